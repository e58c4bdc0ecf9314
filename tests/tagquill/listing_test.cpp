/*
 * Tests of the window's song list. The fixture lays out folder A with two song files (one in Sub)
 * and a text file, and folder B with two song files. Each test picks folders through BB1, Choose
 * or Enter in E1, then checks the list entries, E1's text and the count in status panel 0. Flat
 * listings hold bare names and listings with sub-folders hold full paths. The count changes on a
 * choice, a cancel or an Enter with sub-folders, but not on a flat Enter.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "platform/gui/file_list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/status_bar.h"
#include "tagquill_fixture.h"

namespace tagquill_test {
namespace {

using Strings = std::vector<std::string>;

// Drops one trailing '/' but leaves "/" alone, so ".../A/" becomes ".../A", the form E1 shows
// after a flat choice.
std::string NoSlash(std::string folder) {
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

class WriterListing : public TagquillWindowTest {
  protected:
    void SetUp() override {
        TagquillWindowTest::SetUp();
        // notes.txt must never be listed and b.MKV must be, so extensions are matched without
        // regard to case.
        songs.write("A/a.mpg", "1");
        songs.write("A/Sub/b.MKV", "2");
        songs.write("A/notes.txt", "3");
        songs.write("B/c.mp3", "4");
        songs.write("B/D.mpg", "5");
        a = NoSlash(songs.file("A"));
        b = NoSlash(songs.file("B"));
    }
    std::string E1Text() const { return form->E1->text().toStdString(); }
    std::string Count() const { return form->sbar1->PanelText(0); }

    std::string a, b;
};

TEST_F(WriterListing, CancelShowsTheStartFolderListAndItsCount) {
    startFolder.write("1.mpg", "x");
    startFolder.write("2.DAT", "x");
    startFolder.write("x.txt", "x");
    startFolder.write(".hidden.mpg", "x");
    tagquill::TForm1& f = Start();
    f.show();
    f.BB1->click();  // no answer scripted: Cancel
    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    EXPECT_EQ(world.dialogs->shown[0].title, "请选择歌曲所在目录");
    EXPECT_EQ(world.dialogs->offeredFolders, Strings{" "});
    EXPECT_TRUE(f.FileListBox1->isVisible());
    // x.txt and .hidden.mpg stay out while 2.DAT is listed, so both a non-song extension and a
    // hidden name are skipped.
    EXPECT_EQ(f.FileListBox1->Entries(), (Strings{"1.mpg", "2.DAT"}));
    EXPECT_EQ(Count(), "  歌曲数：2");
    EXPECT_EQ(E1Text(), "");
}

// The start folder is read when the list first shows or is asked for its
// entries, so song files added after the window was made are counted.
TEST_F(WriterListing, TheStartFolderIsReadWhenFirstShownOrAsked) {
    startFolder.write("early.mpg", "x");
    {
        tagquill::TForm1& f = Start();
        f.show();
        startFolder.write("late.vob", "x");
        f.BB1->click();  // Cancel
        EXPECT_EQ(f.FileListBox1->Entries(), (Strings{"early.mpg", "late.vob"}));
        EXPECT_EQ(Count(), "  歌曲数：2");
    }
    // A second window over the same start folder. Its list is read on Count() without ever being
    // shown, so the file written after Start makes three.
    tagquill::TForm1& f = Start();
    startFolder.write("later.wmv", "x");
    EXPECT_EQ(f.FileListBox1->Count(), 3) << "asked before it ever showed";
}

TEST_F(WriterListing, FlatReChoiceOfTheSameFolderKeepsTheListingWithSubFolders) {
    tagquill::TForm1& f = Start();
    Choose(a, false);
    EXPECT_EQ(E1Text(), a) << "no separator appended when flat";
    EXPECT_EQ(f.FileListBox1->Entries(), Strings{"a.mpg"});
    EXPECT_EQ(Count(), "  歌曲数：1");

    Choose(a, true);
    EXPECT_EQ(E1Text(), a + "/");
    const Strings full = {a + "/a.mpg", a + "/Sub/b.MKV"};
    EXPECT_EQ(f.FileListBox1->Entries(), full);
    EXPECT_EQ(Count(), "  歌曲数：2");

    // A flat choice of the folder already listed with sub-folders keeps the full-path entries and
    // the count. The flat choice of B below replaces them with bare names.
    Choose(a, false);
    EXPECT_EQ(E1Text(), a);
    EXPECT_EQ(f.FileListBox1->Entries(), full);
    EXPECT_EQ(Count(), "  歌曲数：2");

    Choose(b, false);
    EXPECT_EQ(f.FileListBox1->Entries(), (Strings{"c.mp3", "D.mpg"}));
    EXPECT_EQ(Count(), "  歌曲数：2");
}

TEST_F(WriterListing, CancelAfterAListingCountsWhatTheListHolds) {
    tagquill::TForm1& f = Start();
    Choose(a, true);
    // Clearing the panel shows that a cancel recomputes the count from the list's entries instead
    // of keeping the one from the choice.
    f.sbar1->SetPanelText(0, "");
    f.BB1->click();  // Cancel
    EXPECT_EQ(E1Text(), a + "/");
    EXPECT_EQ(f.FileListBox1->Count(), 2);
    EXPECT_EQ(Count(), "  歌曲数：2");
}

TEST_F(WriterListing, EveryKeyInE1ShowsTheListAndReachesTheField) {
    tagquill::TForm1& f = Start();
    f.show();
    f.bb2->click();  // a run shows the log
    ASSERT_FALSE(f.FileListBox1->isVisible());
    QTest::keyClick(f.E1, Qt::Key_X);
    EXPECT_TRUE(f.FileListBox1->isVisible());
    EXPECT_EQ(E1Text(), "x");

    f.bb2->click();
    ASSERT_FALSE(f.FileListBox1->isVisible());
    // Enter on an empty field must neither reread the folder nor fill the still-empty count panel.
    f.E1->clear();
    Strings before = f.FileListBox1->Entries();
    QTest::keyClick(f.E1, Qt::Key_Return);  // Enter with an empty field only shows the list
    EXPECT_TRUE(f.FileListBox1->isVisible());
    EXPECT_EQ(f.FileListBox1->Entries(), before);
    EXPECT_EQ(Count(), "");
}

TEST_F(WriterListing, EnterFlatReReadsAndLeavesTheCount) {
    tagquill::TForm1& f = Start();
    f.show();
    Choose(a, false);
    songs.write("A/new.vob", "6");
    f.E1->setText(QString::fromStdString(a));
    // new.vob shows up, but the count keeps the "1" from the choice. Key_Enter on B below behaves
    // the same way.
    QTest::keyClick(f.E1, Qt::Key_Return);
    EXPECT_EQ(f.FileListBox1->Entries(), (Strings{"a.mpg", "new.vob"}));
    EXPECT_EQ(Count(), "  歌曲数：1");

    f.E1->setText(QString::fromStdString(b));
    QTest::keyClick(f.E1, Qt::Key_Enter);
    EXPECT_EQ(f.FileListBox1->Entries(), (Strings{"c.mp3", "D.mpg"}));
    EXPECT_EQ(Count(), "  歌曲数：1");
}

TEST_F(WriterListing, EnterWithSubFolders) {
    tagquill::TForm1& f = Start();
    f.show();
    f.chk2->setChecked(true);
    f.E1->setText(QString::fromStdString(a));
    QTest::keyClick(f.E1, Qt::Key_Return);
    EXPECT_EQ(E1Text(), a + "/");
    EXPECT_EQ(f.FileListBox1->Entries(), (Strings{a + "/a.mpg", a + "/Sub/b.MKV"}));
    EXPECT_EQ(Count(), "  歌曲数：2");

    // With sub-folders, a missing folder gives an empty list and a zero count. The flat case
    // further down shows an error and keeps the list instead.
    f.E1->setText(QString::fromStdString(songs.file("missing")));
    QTest::keyClick(f.E1, Qt::Key_Return);
    EXPECT_EQ(f.FileListBox1->Count(), 0);
    EXPECT_EQ(Count(), "  歌曲数：0");
}

// Signs and digits, Latin with case ignored, Chinese in pinyin order; names
// equal but for case by their bytes; in both modes.
TEST_F(WriterListing, ListOrderPutsLatinBeforeChineseInBothModes) {
    const Strings flatOrder = {"(Live) 演唱会.mpg", "10 周年.mpg", "apple.mpg",
                               "Happy Birthday.mp3", "SONG.mpg",   "song.mpg",
                               "阿杜.mpg",           "刘德华.mpg", "周杰伦.mpg"};
    // Written in reverse so the expected order cannot come from creation order.
    for (auto it = flatOrder.rbegin(); it != flatOrder.rend(); ++it) songs.write("C/" + *it, "x");
    songs.write("C/sub/阿杜 2.mpg", "x");
    songs.write("C/sub/Zebra.mpg", "x");
    const std::string c = NoSlash(songs.file("C"));
    tagquill::TForm1& f = Start();
    f.show();

    Choose(c, false);
    EXPECT_EQ(f.FileListBox1->Entries(), flatOrder) << "flat";

    Strings withSub;
    for (const std::string& name : flatOrder) withSub.push_back(c + "/" + name);
    // Entries are sorted by whole path: "sub/Zebra.mpg" follows "song.mpg", and "sub/阿杜 2.mpg"
    // still precedes the Chinese top-level names. Both therefore go in at index 6, after the six
    // Latin names.
    withSub.insert(withSub.begin() + 6, {c + "/sub/Zebra.mpg", c + "/sub/阿杜 2.mpg"});
    Choose(c, true);
    EXPECT_EQ(f.FileListBox1->Entries(), withSub) << "with sub-folders";
}

TEST_F(WriterListing, EnterFlatOnAMissingFolderShowsTheErrorAndKeepsTheList) {
    tagquill::TForm1& f = Start();
    f.show();
    Choose(a, false);
    f.E1->setText(QString::fromStdString(songs.file("missing/x")));
    QTest::keyClick(f.E1, Qt::Key_Return);
    ASSERT_EQ(world.dialogs->shown.back().kind, "error");
    EXPECT_EQ(world.dialogs->shown.back().title, "编号写入工具");
    EXPECT_EQ(world.dialogs->shown.back().text, "File not found");
    EXPECT_EQ(f.FileListBox1->Entries(), Strings{"a.mpg"});
    EXPECT_EQ(Count(), "  歌曲数：1");
}

TEST_F(WriterListing, CommandsAreBlockedWhileTheSearchProcessesEvents) {
    tagquill::TForm1& f = Start();
    f.show();
    struct Seen {
        bool busy = false, browse = true, write = true, field = true, closed = true;
    } seen;
    bool fired = false;
    // Fires only if Choose processes events during its search; f.close() called there must be
    // refused.
    QTimer::singleShot(0, &f, [&] {
        fired = true;
        seen = {f.busy(), f.BB1->isEnabled(), f.bb2->isEnabled(), f.E1->isEnabled(), f.close()};
    });
    Choose(a, true);
    ASSERT_TRUE(fired) << "the search let no events through";
    EXPECT_TRUE(seen.busy);
    EXPECT_FALSE(seen.browse);
    EXPECT_FALSE(seen.write);
    EXPECT_FALSE(seen.field);
    EXPECT_FALSE(seen.closed);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.busy());
    EXPECT_TRUE(f.BB1->isEnabled() && f.bb2->isEnabled() && f.E1->isEnabled());
}

}  // namespace
}  // namespace tagquill_test
