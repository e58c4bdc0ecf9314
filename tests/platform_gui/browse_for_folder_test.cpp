// The shared folder choice and the open dialog component over scripted dialogs.
#include "common/browse_for_folder.h"

#include <gtest/gtest.h>

#include "gui_support/scripted_dialogs.h"
#include "platform/gui/open_dialog.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TempDir;

// No answers are scripted, so each call returns false. An empty or missing folder is offered as "
// " and written back as " ". An existing folder is offered as it is, and kept.
TEST(BrowseForFolder, OnlyAnExistingFolderIsPreselected) {
    TempDir dir;
    ScriptedDialogs dialogs;
    std::string empty, missing = dir.file("gone"), existing = dir.path();
    EXPECT_FALSE(
        common::BrowseForFolder(dialogs, "请选择歌曲所在目录", "我的电脑", empty, nullptr));
    EXPECT_FALSE(
        common::BrowseForFolder(dialogs, "请选择歌曲所在目录", "我的电脑", missing, nullptr));
    EXPECT_FALSE(
        common::BrowseForFolder(dialogs, "请选择歌曲所在目录", "我的电脑", existing, nullptr));
    EXPECT_EQ(dialogs.offeredFolders, (std::vector<std::string>{" ", " ", dir.path()}));
    EXPECT_EQ(empty, " ");
    EXPECT_EQ(missing, " ");
    EXPECT_EQ(existing, dir.path());
    EXPECT_EQ(dialogs.shown.at(0).title, "请选择歌曲所在目录");
}

// A scripted answer makes the call return true and ends up in the folder variable.
TEST(BrowseForFolder, ChoiceComesBack) {
    ScriptedDialogs dialogs;
    dialogs.folderAnswers.push_back("/srv/songs");
    std::string folder;
    EXPECT_TRUE(common::BrowseForFolder(dialogs, "t", "我的电脑", folder, nullptr));
    EXPECT_EQ(folder, "/srv/songs");
}

// The first Execute offers "" and returns the chosen file. The second offers that file again. Its
// cancel (nullopt) returns false and leaves FileName as it was.
TEST(OpenDialog, OffersTheFileChosenLastAndKeepsItOnCancel) {
    ScriptedDialogs dialogs;
    gui::OpenDialog od("*.mdb|*.mdb|*.*|*.*");
    dialogs.fileAnswers = {"/db/one.mdb", std::nullopt};
    EXPECT_TRUE(od.Execute(dialogs, nullptr));
    EXPECT_FALSE(od.Execute(dialogs, nullptr));
    EXPECT_EQ(dialogs.offeredFiles, (std::vector<std::string>{"", "/db/one.mdb"}));
    EXPECT_EQ(od.FileName(), "/db/one.mdb");
}

}  // namespace
