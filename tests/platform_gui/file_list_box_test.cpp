// The list widget over the file list: rows mirror the entries and the
// selection, rows are 16 pixels high.
#include "platform/gui/file_list_box.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/media_mask.h"
#include "gui_support/qt_app.h"
#include "platform/errors.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using Names = std::vector<std::string>;

Names Rows(const QListWidget& list) {
    Names rows;
    for (int i = 0; i < list.count(); ++i) rows.push_back(list.item(i)->text().toStdString());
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
    EXPECT_EQ(Rows(*box), (Names{"A.dat", "b.mpg", "歌曲.mp3"}));
    EXPECT_EQ(box->Entries(), Rows(*box));
    EXPECT_EQ(box->ItemIndex(), 1);
    songs.write("0.vob", "x");
    box->Update();
    EXPECT_EQ(Rows(*box), (Names{"0.vob", "A.dat", "b.mpg", "歌曲.mp3"}));
    EXPECT_EQ(box->ItemIndex(), 2);
}

TEST_F(FileListBoxTest, AFailedPathOperationKeepsTheRows) {
    box->ApplyFilePath(songs.path());
    EXPECT_THROW(box->ApplyFilePath(songs.path() + "missing"), platform::Error);
    EXPECT_EQ(Rows(*box), (Names{"A.dat", "b.mpg", "歌曲.mp3"}));
}

TEST_F(FileListBoxTest, GivenEntriesReplaceTheRows) {
    box->SetEntries({"/z/b.mpg", "/a/c.mp3"});
    EXPECT_EQ(Rows(*box), (Names{"/a/c.mp3", "/z/b.mpg"}));
    EXPECT_EQ(box->Entry(1), "/z/b.mpg");
    box->ClearEntries();
    EXPECT_EQ(box->count(), 0);
}

TEST_F(FileListBoxTest, RowsAreSixteenPixelsHigh) {
    box->resize(463, 113);
    box->show();
    box->ApplyFilePath(songs.path());
    ASSERT_GT(box->count(), 1);
    EXPECT_EQ(box->visualItemRect(box->item(0)).height(), 16);
    EXPECT_EQ(box->visualItemRect(box->item(1)).top(),
              16 + box->visualItemRect(box->item(0)).top());
}

}  // namespace
