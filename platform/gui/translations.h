#pragma once
// Qt's own texts (standard buttons, dialogs, context menus) in Chinese.

namespace gui {

// Loads Qt's Chinese (China) translations from Qt's translations folder into
// the application; false when they are not installed (the texts stay English).
bool LoadQtChineseTranslations();

}  // namespace gui
