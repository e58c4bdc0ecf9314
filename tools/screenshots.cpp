// Renders each program's window as it looks at start, offscreen, into PNG
// files: tool_screenshots <folder>.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "gui_support/test_services.h"
#include "lyrabin/form.h"
#include "tagquill/form.h"
#include "tagquill/rules/site_link.h"
#include "support/temp_dir.h"

namespace {

struct Shot {
    std::string file;
    // Builds the window on services for a fresh program folder.
    std::function<std::unique_ptr<QWidget>(gui::Services)> make;
};

std::unique_ptr<QWidget> MakeLyrabin(gui::Services services) {
    services.siteHost = LYRABIN_SITE_HOST;
    return std::make_unique<lyrabin::TForm1>(std::move(services));
}

std::unique_ptr<QWidget> MakeTagquill(gui::Services services) {
    services.writerSiteUrl = tagquill::kWriterSiteUrl;
    return std::make_unique<tagquill::TForm1>(std::move(services));
}

std::vector<Shot> Shots() {
    return {
        {"lyrabin.png", MakeLyrabin},
        {"tagquill.png", MakeTagquill},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Absolute, since each window is made in a temporary current folder.
    const std::string out =
        QDir(QString::fromLocal8Bit(argc > 1 ? argv[1] : "docs")).absolutePath().toStdString();
    int failures = 0;
    for (const Shot& shot : Shots()) {
        // Offline, in an empty program folder and an empty current folder.
        testing_support::TempDir program, current;
        if (::chdir(current.path().c_str()) != 0) return 1;
        testing_support::TestWorld world;
        auto window = shot.make(world.Make(program.path()));
        window->show();
        QApplication::processEvents();
        const std::string path = out + "/" + shot.file;
        if (!window->grab().save(QString::fromStdString(path))) {
            std::cerr << "cannot write " << path << "\n";
            ++failures;
        }
        window.reset();
        if (::chdir("/") != 0) return 1;
    }
    return failures == 0 ? 0 : 1;
}
