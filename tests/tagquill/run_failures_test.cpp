/*
 * Tests of runs started with bb2 that fail: a song file locked by another handle, a log path that
 * cannot be created, listed entries that do not fit the current mode or folder, and a run before
 * any listing. Song writes a file with a given modification time. A written file gets its ID over
 * its last nine bytes, so "aaaaaaaaaa" in 1.mpg becomes "a000000001". Unchanged contents and times
 * therefore show which files a run left alone.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <cerrno>
#include <functional>

#include "platform/files.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/memo.h"
#include "run_fixture.h"

namespace tagquill_test {
namespace {

using Strings = std::vector<std::string>;
using NumberWriteFailure = RunTest;

TEST_F(NumberWriteFailure, FileLockedByAnotherHandleEndsTheRunWithoutLog) {
    std::string p1 = Song("S/1.mpg", "aaaaaaaaaa", {kMay2012, 1});
    std::string p2 = Song("S/2.mpg", "bbbbbbbbbb", {kMay2012, 2});
    std::string p3 = Song("S/3.mpg", "cccccccccc", {kMay2012, 3});
    tagquill::TForm1& f = Start();
    Choose(NoSlash(songs.file("S")), false);
    // Cleared so that only the dialogs of the run itself are counted.
    world.dialogs->shown.clear();
    {
        // The exclusive handle lives only for the click, so 2.mpg is locked exactly while the run
        // reaches it. 1.mpg before it gets written, while 3.mpg after it and the log file do not.
        platform::ExclusiveFile lock(p2, platform::ExclusiveFile::Mode::ReadWrite);
        f.bb2->click();
    }
    EXPECT_EQ(MemoLines(), Strings{"1.mpg   ID:000000001  写入成功！2012/05/03,14:07:09"});
    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    EXPECT_EQ(world.dialogs->shown[0].kind, "error");
    EXPECT_EQ(world.dialogs->shown[0].title, "编号写入工具");
    EXPECT_EQ(world.dialogs->shown[0].text, platform::FileOpenMessage(p2, EWOULDBLOCK));
    EXPECT_FALSE(platform::FileExists(LogPath()));
    EXPECT_TRUE(GetTimes(p2).mtime == (platform::FileTime{kMay2012, 2}));
    EXPECT_TRUE(GetTimes(p3).mtime == (platform::FileTime{kMay2012, 3}));
    EXPECT_EQ(TempDir::read(p2), "bbbbbbbbbb");
    EXPECT_EQ(TempDir::read(p3), "cccccccccc") << "nothing after the failure is written";
    EXPECT_EQ(TempDir::read(p1), "a000000001");
    EXPECT_FALSE(f.busy());
    EXPECT_TRUE(f.bb2->isEnabled() && f.BB1->isEnabled() && f.E1->isEnabled());
}

TEST_F(NumberWriteFailure, LogThatCannotBeCreatedEndsTheRunAfterTheSummary) {
    std::string aFile = songs.write("plain-file", "x");
    struct Case {
        const char* what;
        std::string logPath;
        const char* reason;
    };
    // The first path is a folder and the second goes through a regular file, so each create fails
    // with its own errno text.
    const Case cases[] = {
        {"a folder where the log should be", songs.mkdir("qvo-folder"), "Is a directory"},
        {"a path through a regular file", aFile + "/qvo.txt", "Not a directory"},
    };
    Song("S/9.mpg", "0123456789", {kMay2012, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.dialogs->shown.clear();
        gui::Services services = world.Make(logFolder.path());
        services.writerLogPath = c.logPath;
        // A fresh window per case, built from services whose log path is the case's path.
        form = std::make_unique<tagquill::TForm1>(services);
        Choose(NoSlash(songs.file("S")), false);
        world.dialogs->shown.clear();
        form->bb2->click();
        EXPECT_EQ(MemoLines(), (Strings{"9.mpg   ID:000000009  写入成功！2012/05/03,14:07:09", "",
                                        "文件总数：1,写入成功：1,写入失败：0"}));
        // The summary still reaches the memo; the single error dialog takes the place of any
        // closing message.
        ASSERT_EQ(world.dialogs->shown.size(), 1u) << "no closing message";
        EXPECT_EQ(world.dialogs->shown[0].kind, "error");
        EXPECT_EQ(world.dialogs->shown[0].title, "编号写入工具");
        EXPECT_EQ(world.dialogs->shown[0].text,
                  "Cannot create file \"" + c.logPath + "\". " + c.reason);
    }
}

// Entries that do not fit the run's mode, and files outside the listed
// folder, are never written.
TEST_F(NumberWriteFailure, EntriesThatDoNotFitTheModeAreNotWritten) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string line;
    };
    const std::string folder = NoSlash(songs.file("S"));
    const std::string other = NoSlash(songs.file("T"));
    const Case cases[] = {
        {"bare names while sub-folders are ticked",
         [&] {
             Choose(folder, false);
             form->chk2->setChecked(true);
         },
         "5.mpg   ID:5  写入失败。"},
        {"full paths while flat",
         [&] {
             Choose(folder, true);
             form->chk2->setChecked(false);
         },
         "5.mpg   ID:5  写入失败。"},
        {"E1 changed to another folder after the listing",
         [&] {
             Choose(folder, false);
             form->E1->setText(QString::fromStdString(other));
         },
         "5.mpg   ID:5  写入失败。"},
        {"E1 naming a listed song file",
         [&] {
             form->E1->setText(QString::fromStdString(folder + "/5.mpg"));
             QTest::keyClick(form->E1, Qt::Key_Return);
         },
         "5.mpg   ID:5  写入失败。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewritten for each case so every case starts from unwritten content and time 5. T/5.mpg
        // has the same name in another folder and must stay untouched as well.
        std::string mine = Song("S/5.mpg", "0123456789", {kMay2012, 5});
        std::string theirs = Song("T/5.mpg", "0123456789", {kMay2012, 6});
        Start();
        c.prepare();
        // Each preparation leaves exactly one listed entry, so the summary counts one file and one
        // failure.
        ASSERT_EQ(form->FileListBox1->Count(), 1);
        form->bb2->click();
        // A failure line shows the ID unpadded as 5, where a success shows nine digits.
        EXPECT_EQ(MemoLines(), (Strings{c.line, "", "文件总数：1,写入成功：0,写入失败：1"}));
        EXPECT_EQ(TempDir::read(mine), "0123456789");
        EXPECT_EQ(TempDir::read(theirs), "0123456789");
        EXPECT_TRUE(GetTimes(mine).mtime == (platform::FileTime{kMay2012, 5}));
    }
}

TEST_F(NumberWriteFailure, RunBeforeAnyListingWritesNothingInTheStartFolder) {
    std::string p = startFolder.write("5.mpg", "0123456789");
    tagquill::TForm1& f = Start();
    // No folder has been chosen, so the list comes from the start folder, and its file must stay
    // unwritten.
    ASSERT_EQ(f.E1->text(), "");
    f.bb2->click();
    EXPECT_EQ(MemoLines(),
              (Strings{"5.mpg   ID:5  写入失败。", "", "文件总数：1,写入成功：0,写入失败：1"}));
    EXPECT_EQ(TempDir::read(p), "0123456789");
}

}  // namespace
}  // namespace tagquill_test
