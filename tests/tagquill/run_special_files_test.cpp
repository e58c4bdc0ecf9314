// Song files that are no regular files, or that are marked read-only: the
// run never waits on them, and each fails as a file that cannot be opened.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/gui/file_list_box.h"
#include "run_fixture.h"
#include "support/special_files.h"

namespace tagquill_test {
namespace {

using Strings = std::vector<std::string>;
using testing_support::HangGuard;
using testing_support::MakeSpecial;
using testing_support::Special;
using NumberWriteSpecial = RunTest;

const char* const kDone = "写入成功！2012/05/03,14:07:09";

// 1.mpg, 3.mpg and 5.mpg, flat in S or with 3 and 5 in a sub-folder. 3.mpg
// is made special either before the listing or after it (then the listing
// cannot have left it out).
TEST_F(NumberWriteSpecial, PipeSocketOrDeviceLinkFailsItsEntryWithoutWaiting) {
    struct Case {
        Special kind;
        bool subFolders;
        bool beforeListing;
    };
    std::vector<Case> cases;
    for (Special kind : {Special::Fifo, Special::Socket, Special::DeviceLink})
        for (bool sub : {false, true})
            for (bool before : {false, true}) cases.push_back({kind, sub, before});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SpecialName(c.kind)) + (c.subFolders ? ", sub-folders" : ", flat") +
                     (c.beforeListing ? ", before the listing" : ", after the listing"));
        form.reset();
        ASSERT_EQ(::chdir(startFolder.path().c_str()), 0);
        std::remove(LogPath().c_str());
        TempDir here;
        const std::string inner = c.subFolders ? "S/sub/" : "S/";
        std::string p1 = here.write("S/1.mpg", "0123456789");
        std::string p3 = here.write(inner + "3.mpg", "0123456789");
        std::string p5 = here.write(inner + "5.mpg", "0123456789");
        for (const std::string& p : {p1, p3, p5}) SetTimes(p, {kMay2012, 0}, {kMay2012, 0});
        if (c.beforeListing) MakeSpecial(c.kind, p3);
        world.dialogs->shown.clear();
        Start();
        Choose(NoSlash(here.file("S")), c.subFolders);
        Strings entries = form->FileListBox1->Entries();
        if (!c.beforeListing) MakeSpecial(c.kind, p3);
        world.dialogs->shown.clear();
        {
            HangGuard guard;
            form->bb2->click();
        }

        const bool listed = std::any_of(entries.begin(), entries.end(), [](const std::string& e) {
            return e.size() >= 5 && e.compare(e.size() - 5, 5, "3.mpg") == 0;
        });
        ASSERT_EQ(entries.size(), listed ? 3u : 2u) << testing::PrintToString(entries);
        EXPECT_EQ(TempDir::read(p1), "0000000001");
        if (listed && c.kind != Special::DeviceLink) {
            // It cannot be opened: the run ends there, as at a locked file.
            EXPECT_EQ(MemoLines(), Strings{std::string("1.mpg   ID:000000001  ") + kDone});
            ASSERT_EQ(world.dialogs->shown.size(), 1u);
            EXPECT_EQ(world.dialogs->shown[0].kind, "error");
            std::string shown = c.subFolders ? entries[1] : p3;
            EXPECT_EQ(world.dialogs->shown[0].text, platform::FileOpenMessage(shown, ENXIO));
            EXPECT_EQ(TempDir::read(p5), "0123456789");
            EXPECT_FALSE(platform::FileExists(LogPath()));
            continue;
        }
        // Left out of the listing, or a link that leads out of the folder.
        Strings lines = {std::string("1.mpg   ID:000000001  ") + kDone};
        if (listed) lines.push_back("3.mpg   ID:3  写入失败。");
        lines.push_back(std::string("5.mpg   ID:000000005  ") + kDone);
        lines.push_back("");
        lines.push_back(listed ? "文件总数：3,写入成功：2,写入失败：1"
                               : "文件总数：2,写入成功：2,写入失败：0");
        EXPECT_EQ(MemoLines(), lines);
        EXPECT_EQ(TempDir::read(p5), "0000000005");
        ASSERT_EQ(world.dialogs->shown.size(), 1u);
        EXPECT_EQ(world.dialogs->shown[0].kind, "plain");
        EXPECT_EQ(TempDir::read(LogPath()), LogBytes(lines));
    }
}

// Running as root writes any file; one with no write bits is read-only all
// the same and ends the run at its open.
TEST_F(NumberWriteSpecial, FileWithNoWriteBitsEndsTheRunAsRoot) {
    std::string p1 = Song("S/1.mpg", "0123456789", {kMay2012, 1});
    std::string p2 = Song("S/2.mpg", "0123456789", {kMay2012, 2});
    std::string p3 = Song("S/3.mpg", "0123456789", {kMay2012, 3});
    ASSERT_EQ(chmod(p2.c_str(), 0444), 0);
    Start();
    Choose(NoSlash(songs.file("S")), false);
    world.dialogs->shown.clear();

    form->bb2->click();

    EXPECT_EQ(MemoLines(), Strings{std::string("1.mpg   ID:000000001  ") + kDone});
    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    EXPECT_EQ(world.dialogs->shown[0].kind, "error");
    EXPECT_EQ(world.dialogs->shown[0].text,
              "Cannot open file \"" + p2 + "\". Permission denied");
    EXPECT_EQ(TempDir::read(p2), "0123456789");
    EXPECT_EQ(TempDir::read(p3), "0123456789");
    EXPECT_TRUE(GetTimes(p2).mtime == (platform::FileTime{kMay2012, 2}));
    struct stat st {};
    ASSERT_EQ(stat(p2.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u) << "the mode stays";
    EXPECT_FALSE(platform::FileExists(LogPath()));
}

}  // namespace
}  // namespace tagquill_test
