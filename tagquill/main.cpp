// The number writer: one main window on the GUI thread until it is closed.
#include <QApplication>

#include "platform/gui/services.h"
#include "platform/gui/translations.h"
#include "tagquill/form.h"
#include "tagquill/rules/run_lines.h"
#include "tagquill/rules/site_link.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::LoadQtChineseTranslations();
    // The title names the taskbar entry and the program's message boxes.
    QApplication::setApplicationName(QString::fromUtf8(tagquill::kAppTitle));
    QApplication::setApplicationDisplayName(QString::fromUtf8(tagquill::kAppTitle));

    gui::Services services = gui::RealServices();
    services.writerSiteUrl = tagquill::kWriterSiteUrl;

    tagquill::TForm1 form(std::move(services));
    form.show();
    return app.exec();
}
