// The import tool: one window, run until it closes.
#include <QApplication>

#include "lyrabin/form.h"
#include "platform/gui/translations.h"

// Starts Qt with Chinese translations, gives the real services site, update-page and download
// addresses from macros, shows the form and returns 0 once the event loop ends.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::LoadQtChineseTranslations();
    gui::Services services = gui::RealServices();
    services.siteHost = LYRABIN_SITE_HOST;
    services.defaultUpdatePageUrl =
        "http://" LYRABIN_UPDATE_PAGE_HOST "/forum.php?mod=viewthread&tid=4475";
    services.downloadPrefix = "http://" LYRABIN_DOWNLOAD_HOST;
    lyrabin::TForm1 form(services);
    form.show();
    app.exec();
    return 0;
}
