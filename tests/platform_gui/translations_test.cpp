// Qt's own texts read Chinese once its translations are loaded.
#include "platform/gui/translations.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "gui_support/qt_app.h"

namespace {

class QtTranslationsTest : public testing_support::WidgetTest {};

// The load must succeed, which needs the qtbase_zh_CN catalogue. After that, standard button texts
// and the line edit's menu read Chinese.
TEST_F(QtTranslationsTest, StandardButtonsAndMenusReadChinese) {
    ASSERT_TRUE(gui::LoadQtChineseTranslations()) << "qtbase_zh_CN must be installed";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text().toStdString(), "确定");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "取消");

    QMessageBox box(QMessageBox::Question, "Confirm", "?", QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), "取消");

    // The edit field's context menu.
    QLineEdit edit("text");
    // createStandardContextMenu hands the menu to the caller, so unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    // Separators are skipped, and only the copy entry is checked, not the whole list of items.
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_TRUE(items.join(' ').contains(QStringLiteral("复制"))) << items.join(' ').toStdString();
}

}  // namespace
