/*
 * Tests number-write runs started by clicking bb2 on a chosen folder. Each song's last nine bytes
 * become the number from its name, zero-padded to nine digits, and its last-write time is kept.
 * The memo and the log get one line per entry, then a blank line and a summary. The tests cover
 * flat and sub-folder listings, repeated runs and an empty listing. They also cover what the
 * window allows while a run is still under way.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include "platform/gui/file_list_box.h"
#include "platform/gui/memo.h"
#include "run_fixture.h"

namespace tagquill_test {
namespace {

using Strings = std::vector<std::string>;
using NumberWrite = RunTest;

TEST_F(NumberWrite, FlatRunStampsTailsAndKeepsTimes) {
    const std::string body(100, 'x');
    // A nonzero nanosecond part shows whether the kept time is restored to the nanosecond.
    std::string p12345 = Song("S/12345.mpg", body, {kMay2012, 123456789});
    std::string pTen = Song("S/1234567890.mpg", std::string(50, 'y'), {kMay2012, 1});
    std::string p777 = Song("S/777.mpg", "deleted", {kMay2012, 0});
    std::string p88 = Song("S/88.mpg", "becomes a folder", {kMay2012, 0});
    std::string pA = Song("S/a.mpg", std::string(20, 'z'), {kMay2012, 2});
    // The success line prints the file's own last-write time in Shanghai time. For example,
    // 1561910400 is 16:00 UTC on the previous day, which the line shows as 2019/07/01,00:00:00.
    std::string pShort = Song("S/short-42.mp3", "12345", {1561910400, 1});
    std::string pSinger =
        Song("S/singer-title-012345.mpg", std::string(30, 'w'), {1577905445, 999999999});
    // The mask does not match this file, so the listing holds seven entries.
    songs.write("S/notes.txt", "not a song");

    tagquill::TForm1& f = Start();
    Choose(NoSlash(songs.file("S")), false);
    ASSERT_EQ(f.FileListBox1->Count(), 7);
    // These two are removed after the listing, so the run meets a missing file and a folder under
    // listed names. Both fail, and their lines still show the number.
    ASSERT_EQ(std::remove(p777.c_str()), 0);
    ASSERT_EQ(std::remove(p88.c_str()), 0);
    songs.mkdir("S/88.mpg");
    world.dialogs->shown.clear();

    f.bb2->click();

    // A name with no digits gives an empty ID. Ten digits do not fit the nine-byte tail and fail
    // unchanged.
    const Strings lines = {
        "12345.mpg   ID:000012345  写入成功！2012/05/03,14:07:09",
        "1234567890.mpg   ID:1234567890  写入失败。",
        "777.mpg   ID:777  写入失败。",
        "88.mpg   ID:88  写入失败。",
        "a.mpg   ID:  写入失败。",
        "short-42.mp3   ID:000000042  写入成功！2019/07/01,00:00:00",
        "singer-title-012345.mpg   ID:000012345  写入成功！2020/01/02,03:04:05",
        "",
        "文件总数：7,写入成功：3,写入失败：4",
    };
    EXPECT_EQ(MemoLines(), lines);
    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    EXPECT_EQ(world.dialogs->shown[0].kind, "plain");
    EXPECT_EQ(world.dialogs->shown[0].title, "编号写入工具");
    EXPECT_EQ(world.dialogs->shown[0].text, "写入操作完成！\r文件总数：7,写入成功：3,写入失败：4");
    // After a run the log memo is in front and the file list is hidden.
    EXPECT_TRUE(f.Memo1->isVisibleTo(&f));
    EXPECT_FALSE(f.FileListBox1->isVisibleTo(&f));
    EXPECT_EQ(f.FileListBox1->Count(), 7) << "the run leaves the entries alone";

    // Times first: reading the bodies below could touch the access times.
    struct Kept {
        std::string path;
        platform::FileTime mtime;
    };
    for (const Kept& k :
         {Kept{p12345, {kMay2012, 123456789}}, Kept{pTen, {kMay2012, 1}}, Kept{pA, {kMay2012, 2}},
          Kept{pShort, {1561910400, 1}}, Kept{pSinger, {1577905445, 999999999}}}) {
        Times t = GetTimes(k.path);
        EXPECT_TRUE(t.mtime == k.mtime) << k.path << " " << t.mtime.sec << "." << t.mtime.nsec;
        // The access time stays at the value Song set, not the time of the run.
        EXPECT_TRUE(t.atime == (platform::FileTime{1000000000, 500000000})) << k.path;
    }
    // For a 100-byte body, 100 - 9 = 91 bytes stay and the nine-digit number replaces the rest.
    EXPECT_EQ(TempDir::read(p12345), std::string(91, 'x') + "000012345");
    EXPECT_EQ(TempDir::read(pSinger), std::string(21, 'w') + "000012345");
    // A five-byte file grows to exactly the nine-byte tail.
    EXPECT_EQ(TempDir::read(pShort), "000000042") << "a short file becomes the tail alone";
    EXPECT_EQ(TempDir::read(pTen), std::string(50, 'y')) << "ten digits do not fit the tail";
    EXPECT_EQ(TempDir::read(pA), std::string(20, 'z'));
    EXPECT_EQ(TempDir::read(LogPath()), LogBytes(lines));
}

TEST_F(NumberWrite, SubFolderRunWritesEachFileInItsOwnFolder) {
    // 1614834367 is 05:06:07 UTC, which the line shows as 13:06:07 in Shanghai.
    std::string p1 = Song("R/1-11.mpg", "0123456789ab", {1614834367, 7});
    std::string p2 = Song("R/x/22.dat", "0123456789ab", {1561910400, 8});
    std::string p3 = Song("R/x/y/33.vob", "0123456789ab", {kMay2012, 9});
    tagquill::TForm1& f = Start();
    Choose(NoSlash(songs.file("R")), true);
    ASSERT_EQ(f.FileListBox1->Count(), 3);

    f.bb2->click();

    EXPECT_EQ(MemoLines(), (Strings{
                               "1-11.mpg   ID:000000011  写入成功！2021/03/04,13:06:07",
                               "22.dat   ID:000000022  写入成功！2019/07/01,00:00:00",
                               "33.vob   ID:000000033  写入成功！2012/05/03,14:07:09",
                               "",
                               "文件总数：3,写入成功：3,写入失败：0",
                           }));
    EXPECT_TRUE(GetTimes(p1).mtime == (platform::FileTime{1614834367, 7}));
    EXPECT_TRUE(GetTimes(p2).mtime == (platform::FileTime{1561910400, 8}));
    EXPECT_TRUE(GetTimes(p3).mtime == (platform::FileTime{kMay2012, 9}));
    // Of the twelve bytes "0123456789ab", the first three stay and nine digits follow.
    EXPECT_EQ(TempDir::read(p1), "012000000011");
    EXPECT_EQ(TempDir::read(p2), "012000000022");
    EXPECT_EQ(TempDir::read(p3), "012000000033");
    // Files in sub-folders are written where they lie, and no copy appears in the chosen folder.
    EXPECT_FALSE(platform::FileExists(songs.file("R/22.dat")));
    EXPECT_FALSE(platform::FileExists(songs.file("R/33.vob")));
}

TEST_F(NumberWrite, TwoRunsKeepTheFirstTimesAndTheLogHoldsBoth) {
    std::string p = Song("S/5.mpg", std::string(12, 'q'), {kMay2012, 42});
    Song("S/none.mpg", "q", {kMay2012, 0});
    tagquill::TForm1& f = Start();
    Choose(NoSlash(songs.file("S")), false);

    f.bb2->click();
    // The second run meets the tail already written and the same kept time, so it adds an
    // identical block of four lines.
    f.bb2->click();

    const Strings one = {
        "5.mpg   ID:000000005  写入成功！2012/05/03,14:07:09",
        "none.mpg   ID:  写入失败。",
        "",
        "文件总数：2,写入成功：1,写入失败：1",
    };
    Strings both = one;
    both.insert(both.end(), one.begin(), one.end());
    EXPECT_EQ(MemoLines(), both);
    EXPECT_EQ(TempDir::read(LogPath()), LogBytes(both));
    EXPECT_TRUE(GetTimes(p).mtime == (platform::FileTime{kMay2012, 42}));
    // Twelve bytes give three kept bytes plus the nine-digit tail, the same after both runs.
    EXPECT_EQ(TempDir::read(p), "qqq000000005");
}

TEST_F(NumberWrite, EmptyListStillSummarisesLogsAndCloses) {
    songs.mkdir("empty");
    tagquill::TForm1& f = Start();
    Choose(NoSlash(songs.file("empty")), false);
    world.dialogs->shown.clear();
    f.bb2->click();
    // With nothing listed the run still adds the blank line and a zero summary, writes the log and
    // shows the closing message.
    EXPECT_EQ(MemoLines(), (Strings{"", "文件总数：0,写入成功：0,写入失败：0"}));
    EXPECT_EQ(TempDir::read(LogPath()), LogBytes(MemoLines()));
    ASSERT_EQ(world.dialogs->texts(),
              Strings{"写入操作完成！\r文件总数：0,写入成功：0,写入失败：0"});
}

TEST_F(NumberWrite, TickingTheOptionDuringARunChangesNothingForIt) {
    std::string p1 = Song("S/1.mpg", "0123456789", {kMay2012, 0});
    std::string p2 = Song("S/2.mpg", "0123456789", {kMay2012, 0});
    tagquill::TForm1& f = Start();
    Choose(NoSlash(songs.file("S")), false);
    bool fired = false;
    // A zero-delay timer fires only if the run lets events through. It then ticks chk2 mid-run,
    // but p1 and p2 are still written as a flat run.
    QTimer::singleShot(0, &f, [&] {
        fired = true;
        f.chk2->setChecked(true);
    });
    f.bb2->click();
    ASSERT_TRUE(fired) << "the run let no events through";
    EXPECT_EQ(TempDir::read(p1), "0000000001");
    EXPECT_EQ(TempDir::read(p2), "0000000002");
    EXPECT_EQ(MemoLines().back(), "文件总数：2,写入成功：2,写入失败：0");
}

// Answers the closing message after looking at the window it belongs to.
class WatchingDialogs : public testing_support::ScriptedDialogs {
  public:
    std::function<void()> onMessage;
    void ShowMessage(QWidget* owner, const std::string& title, const std::string& text) override {
        // The hook runs before the message is recorded, while the run that shows it is still under
        // way.
        if (onMessage) onMessage();
        ScriptedDialogs::ShowMessage(owner, title, text);
    }
};

TEST_F(NumberWrite, NoListingNoSecondRunAndNoClosingUntilTheRunEnds) {
    auto dialogs = std::make_shared<WatchingDialogs>();
    world.dialogs = dialogs;
    Song("S/5.mpg", "0123456789", {kMay2012, 0});
    tagquill::TForm1& f = Start();
    f.show();
    Choose(NoSlash(songs.file("S")), false);
    bool closed = true, browse = true, write = true, field = true;
    // At the closing message the window must refuse to close and keep BB1, bb2 and E1 disabled. A
    // direct bb2Click must add nothing.
    dialogs->onMessage = [&] {
        closed = f.close();
        browse = f.BB1->isEnabled();
        write = f.bb2->isEnabled();
        field = f.E1->isEnabled();
        f.bb2Click();  // a second run that slipped through would add lines
    };
    f.bb2->click();
    EXPECT_FALSE(closed);
    EXPECT_FALSE(browse);
    EXPECT_FALSE(write);
    EXPECT_FALSE(field);
    // Three lines means one entry, the blank line and the summary, so the nested bb2Click added no
    // second block.
    EXPECT_EQ(f.Memo1->Count(), 3);
    EXPECT_TRUE(f.isVisible());
    // Once the run ends, all three controls are enabled again.
    EXPECT_TRUE(f.BB1->isEnabled() && f.bb2->isEnabled() && f.E1->isEnabled());
}

}  // namespace
}  // namespace tagquill_test
