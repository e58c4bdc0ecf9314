#pragma once
// The import tool's window on a temporary program folder, with dialogs,
// clock and network state scripted. Each test starts in a fresh current
// folder, since the file list moves the process's current folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>
#include <string>

#include "gui_support/qt_app.h"
#include "gui_support/test_services.h"
#include "lyrabin/form.h"
#include "platform/gui/click_label.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/status_bar.h"
#include "support/temp_dir.h"

namespace testing_support {

class LyrabinWindowTest : public WidgetTest {
protected:
    void SetUp() override { ASSERT_EQ(::chdir(startFolder.path().c_str()), 0); }
    void TearDown() override {
        form.reset();
        // Leave no current folder inside a temporary folder that is removed.
        if (::chdir("/") != 0) ADD_FAILURE() << "cannot leave the test folders";
    }

    // Builds the window (which runs its start-up) on the program folder.
    lyrabin::TForm1& Start() {
        form = std::make_unique<lyrabin::TForm1>(world.Make(program.path()));
        return *form;
    }

    // "config.ini" with these CR LF lines.
    void WriteConfig(const std::string& text) const { program.write("config.ini", text); }
    std::string ReadConfig() const { return TempDir::read(program.file("config.ini")); }

    TempDir startFolder;  // the current folder when the window is made
    TempDir program;      // the program folder
    TempDir songs;        // a place for song folders
    TestWorld world;
    std::unique_ptr<lyrabin::TForm1> form;
};

}  // namespace testing_support
