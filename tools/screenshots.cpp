// Renders each program's window after a run, offscreen, into PNG files:
// tool_screenshots <folder>. The import tool imports the sample folder from
// local data; the number writer stamps a folder of numbered songs.
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "gui_support/test_services.h"
#include "lyrabin/form.h"
#include "platform/gui/translations.h"
#include "sample_folder.h"
#include "support/temp_dir.h"
#include "tagquill/form.h"
#include "tagquill/rules/site_link.h"

namespace {

struct Shot {
    std::string file;
    // Builds the window on services for the program folder, shows it and runs it.
    std::function<std::unique_ptr<QWidget>(testing_support::TestWorld&, const std::string&)> make;
};

std::unique_ptr<QWidget> LyrabinAfterImport(testing_support::TestWorld& world,
                                            const std::string& program) {
    sample::MakeSampleFolder(program);
    gui::Services services = world.Make(program);
    services.siteHost = LYRABIN_SITE_HOST;
    auto form = std::make_unique<lyrabin::TForm1>(std::move(services));
    form->show();
    form->SpeedButton3->click();  // local data
    form->E2->setText(QString::fromStdString(program + "target.mdb"));
    form->bb2->click();
    return form;
}

std::unique_ptr<QWidget> TagquillAfterRun(testing_support::TestWorld& world,
                                          const std::string& program) {
    const std::string songs = program + "songs";
    std::filesystem::create_directories(songs);
    for (const char* name : {"邓丽君-月亮代表我的心-20101.mpg", "邓丽君-甜蜜蜜-20102.mpg",
                             "群星-Happy Birthday-20103.mp3", "新歌-20104.vob", "未编号.mpg"})
        sample::WriteBytes(std::filesystem::path(songs) / name,
                           std::string("sample song media ") + name + "000000000");
    gui::Services services = world.Make(program);
    services.writerSiteUrl = tagquill::kWriterSiteUrl;
    auto form = std::make_unique<tagquill::TForm1>(std::move(services));
    form->show();
    world.dialogs->folderAnswers.push_back(songs);
    form->BB1->click();
    form->bb2->click();
    return form;
}

std::vector<Shot> Shots() {
    return {
        {"lyrabin.png", LyrabinAfterImport},
        {"tagquill.png", TagquillAfterRun},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    gui::LoadQtChineseTranslations();
    // Absolute, since each window is made in a temporary current folder.
    const std::string out =
        QDir(QString::fromLocal8Bit(argc > 1 ? argv[1] : "docs")).absolutePath().toStdString();
    int failures = 0;
    for (const Shot& shot : Shots()) {
        // Offline, in a fresh program folder and an empty current folder.
        testing_support::TempDir program, current;
        if (::chdir(current.path().c_str()) != 0) return 1;
        testing_support::TestWorld world;
        try {
            auto window = shot.make(world, program.path());
            QApplication::processEvents();
            const std::string path = out + "/" + shot.file;
            if (!window->grab().save(QString::fromStdString(path))) {
                std::cerr << "cannot write " << path << "\n";
                ++failures;
            }
        } catch (const std::exception& e) {
            std::cerr << shot.file << ": " << e.what() << "\n";
            ++failures;
        }
        if (::chdir("/") != 0) return 1;
    }
    return failures == 0 ? 0 : 1;
}
