// The list widget over the file list: rows mirror the entries and the
// selection, rows are 16 pixels high, and the folder is read when the list is
// first shown or asked for its entries.
#include "platform/gui/file_list_box.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>

#include "common/media_mask.h"
#include "gui_support/qt_app.h"
#include "platform/errors.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using Names = std::vector<std::string>;

Names Rows(const QListView& list) {
    Names rows;
    for (int i = 0; i < list.model()->rowCount(); ++i)
        rows.push_back(list.model()->index(i, 0).data().toString().toStdString());
    return rows;
}

class FileListBoxTest : public testing_support::WidgetTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(::chdir(start.path().c_str()), 0);
        for (const char* name : {"b.mpg", "A.dat", "歌曲.mp3", "note.txt"}) songs.write(name, "x");
        box = std::make_unique<gui::FileListBox>();
        box->SetMask(common::kMediaMask);
    }
    void TearDown() override {
        box.reset();
        ASSERT_EQ(::chdir("/"), 0);
    }
    TempDir start, songs;
    std::unique_ptr<gui::FileListBox> box;
};

TEST_F(FileListBoxTest, RowsShowTheSortedEntriesAndTheSelection) {
    box->ApplyFilePath(songs.path() + "b.mpg");
    EXPECT_EQ(box->Entries(), (Names{"A.dat", "b.mpg", "歌曲.mp3"}));
    EXPECT_EQ(Rows(*box), box->Entries());
    EXPECT_EQ(box->ItemIndex(), 1);
    songs.write("0.vob", "x");
    box->Update();
    EXPECT_EQ(box->Entries(), (Names{"0.vob", "A.dat", "b.mpg", "歌曲.mp3"}));
    EXPECT_EQ(Rows(*box), box->Entries());
    EXPECT_EQ(box->ItemIndex(), 2);
}

TEST_F(FileListBoxTest, AFailedPathOperationKeepsTheRows) {
    box->ApplyFilePath(songs.path());
    ASSERT_EQ(box->Count(), 3);
    EXPECT_THROW(box->ApplyFilePath(songs.path() + "missing"), platform::Error);
    EXPECT_EQ(Rows(*box), (Names{"A.dat", "b.mpg", "歌曲.mp3"}));
}

TEST_F(FileListBoxTest, GivenEntriesReplaceTheRows) {
    box->SetEntries({"/z/b.mpg", "/a/c.mp3"});
    EXPECT_EQ(Rows(*box), (Names{"/a/c.mp3", "/z/b.mpg"}));
    EXPECT_EQ(box->Entry(1), "/z/b.mpg");
    box->ClearEntries();
    EXPECT_EQ(box->model()->rowCount(), 0);
}

TEST_F(FileListBoxTest, RowsAreSixteenPixelsHigh) {
    box->resize(463, 113);
    box->ApplyFilePath(songs.path());
    box->show();
    ASSERT_GT(box->model()->rowCount(), 1);
    const QRect first = box->visualRect(box->model()->index(0, 0));
    EXPECT_EQ(first.height(), 16);
    EXPECT_EQ(box->visualRect(box->model()->index(1, 0)).top(), 16 + first.top());
}

// A list that was never shown nor asked holds the start folder's files as
// they are when it is, not as they were when it was made.
TEST_F(FileListBoxTest, FirstReadWaitsUntilShownOrAsked) {
    start.write("early.mpg", "x");
    gui::FileListBox asked, shown;
    asked.SetMask(common::kMediaMask);
    shown.SetMask(common::kMediaMask);
    QCoreApplication::processEvents();
    start.write("late.mpg", "x");
    EXPECT_EQ(asked.Entries(), (Names{"early.mpg", "late.mpg"}));
    EXPECT_EQ(asked.Directory(), start.path());
    shown.show();
    EXPECT_EQ(Rows(shown), (Names{"early.mpg", "late.mpg"}));
}

// A list in view shows a new listing once control is back in the event loop.
TEST_F(FileListBoxTest, ListInViewShowsANewFolderOnceEventsRun) {
    box->show();
    box->ApplyFilePath(songs.path());
    QCoreApplication::processEvents();
    EXPECT_EQ(Rows(*box), (Names{"A.dat", "b.mpg", "歌曲.mp3"}));
    songs.write("c.wma", "x");
    box->Update();
    QCoreApplication::processEvents();
    EXPECT_EQ(Rows(*box), (Names{"A.dat", "b.mpg", "c.wma", "歌曲.mp3"}));
}

// A re-read of a hidden list that was listed before is done once events
// run: what it holds is the folder as it was then.
TEST_F(FileListBoxTest, HiddenListReadsAgainOnceEventsRun) {
    box->ApplyFilePath(songs.path());
    ASSERT_EQ(box->Count(), 3);
    songs.write("c.wma", "x");
    box->Update();
    QCoreApplication::processEvents();
    songs.write("d.vob", "x");
    EXPECT_EQ(box->Entries(), (Names{"A.dat", "b.mpg", "c.wma", "歌曲.mp3"}));
}

}  // namespace
