// Choosing and listing the song folder, and choosing the target database.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <climits>

#include "gui_support/lyrabin_fixture.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/status_bar.h"
#include "platform/profile.h"

namespace {

using testing_support::LyrabinWindowTest;
using testing_support::TempDir;
using Names = std::vector<std::string>;

// Each test starts with a song tree in songs and the window already shown. Panel 0 holds a marker
// text, so a test can tell whether a listing wrote a song count over it.
class ListingTest : public LyrabinWindowTest {
  protected:
    void SetUp() override {
        LyrabinWindowTest::SetUp();
        // Only A.mp3 and b.mpg are top-level files with a listed extension and no leading dot; the
        // hidden file, a.mp and the sub-folder files show up only in the recursive listing.
        for (const char* name : {"b.mpg", "A.mp3", "notes.txt", ".hidden.mpg", "a.mp", "sub/c.DAT",
                                 "sub/deeper/d.vob"})
            songs.write(name, "x");
        // Gives the zero-count tests a folder with no files at all.
        songs.mkdir("empty");
        Start().show();
        form->SBar1->SetPanelText(0, "  互联网未连接");
    }

    std::string Folder(const std::string& relative = "") const {
        // songs.path() ends with a separator. Folder() drops it: "/t/s/" becomes "/t/s". With a
        // relative part the cut keeps the full length, so Folder("sub") gives "/t/s/sub" with no
        // trailing separator.
        std::string p = songs.path() + relative;
        return p.substr(0, p.size() - 1 + (relative.empty() ? 0 : 1));
    }
    void PressEnterIn(QWidget* edit) { QTest::keyClick(edit, Qt::Key_Return); }
    // Panel 0 is where a listing writes its song count.
    std::string Count() const { return form->SBar1->PanelText(0); }
    static std::string Cwd() {
        char buf[PATH_MAX];
        // A trailing slash is added so the result compares with songs.path(); if getcwd fails, an
        // empty string is returned.
        return ::getcwd(buf, sizeof buf) ? std::string(buf) + "/" : "";
    }
    Names Entries() const { return form->FileListBox1->Entries(); }
    // The flat listing of songs: bare names in list order, capital A before b because case is
    // ignored.
    const Names flat = {"A.mp3", "b.mpg"};
};

// No folder answer is queued, so the folder dialog is cancelled.
TEST_F(ListingTest, CancelledFolderDialogShowsTheListAndChangesNothing) {
    form->E1->setText("kept");
    form->BB1->click();
    EXPECT_TRUE(form->FileListBox1->isVisible());
    EXPECT_EQ(form->E1->text().toStdString(), "kept");
    EXPECT_EQ(Count(), "  互联网未连接");
    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    EXPECT_EQ(world.dialogs->shown[0].title, "请选择歌曲所在目录");
    // A single space is what the dialog records when no folder is preselected.
    EXPECT_EQ(world.dialogs->offeredFolders, Names{" "}) << "nothing preselected";
}

TEST_F(ListingTest, FolderChosenFlatListsBareNamesAndCounts) {
    world.dialogs->folderAnswers.push_back(Folder());
    form->BB1->click();
    // Folder() has no trailing separator, and a flat listing leaves the field as chosen.
    EXPECT_EQ(form->E1->text().toStdString(), Folder()) << "no separator appended";
    EXPECT_EQ(Entries(), flat);
    EXPECT_EQ(Count(), "  歌曲数：2");
    // The listing also changes the process's current folder to the chosen one.
    EXPECT_EQ(Cwd(), songs.path());
}

// Choosing the folder the list already shows reads it again: copied-in song
// files appear, and a listing with sub-folders gives way to bare names.
TEST_F(ListingTest, FolderChosenAgainIsReadAgain) {
    world.dialogs->folderAnswers.push_back(Folder());
    form->BB1->click();
    ASSERT_EQ(Entries(), flat);
    // Files written after the first listing must show up, so the listing is not served from an
    // earlier read.
    songs.write("c.wmv", "x");
    songs.write("歌.avi", "x");
    world.dialogs->folderAnswers.push_back(Folder());
    form->BB1->click();
    EXPECT_EQ(Entries(), (Names{"A.mp3", "b.mpg", "c.wmv", "歌.avi"}));
    EXPECT_EQ(Count(), "  歌曲数：4");

    form->chk2->setChecked(true);
    world.dialogs->folderAnswers.push_back(Folder());
    form->BB1->click();
    // Recursive count: the four top-level songs plus .hidden.mpg, a.mp, sub/c.DAT and
    // sub/deeper/d.vob make 8.
    ASSERT_EQ(form->FileListBox1->Count(), 8);
    form->chk2->setChecked(false);
    world.dialogs->folderAnswers.push_back(Folder());
    form->BB1->click();
    // After unticking chk2 the same folder lists bare names again, not the full paths of the
    // previous run.
    EXPECT_EQ(Entries(), (Names{"A.mp3", "b.mpg", "c.wmv", "歌.avi"}));
    EXPECT_EQ(Count(), "  歌曲数：4");
}

// The list's order is the run's order: signs and digits, Latin with case
// ignored, Chinese in pinyin order; names equal but for case by their bytes.
TEST_F(ListingTest, ListOrderPutsLatinBeforeChineseInBothModes) {
    // A separate folder keeps the files in songs out of this ordering.
    TempDir order;
    const Names flatOrder = {"_intro.mpg", "10 周年.mpg", "apple.mpg", "Happy Birthday.mp3",
                             "Song.mpg",   "song.mpg",    "阿杜.mpg",  "刘德华.mpg",
                             "张学友.mpg", "周杰伦.mpg"};
    // Files are written in reverse, so a correct result cannot come from creation order.
    for (auto it = flatOrder.rbegin(); it != flatOrder.rend(); ++it) order.write(*it, "x");
    order.write("sub/阿杜 2.mpg", "x");
    order.write("sub/Zebra.mpg", "x");
    const std::string root = order.path();

    // Flat mode is given the folder without its trailing separator and recursive mode with it, so
    // both spellings are exercised.
    world.dialogs->folderAnswers.push_back(root.substr(0, root.size() - 1));
    form->BB1->click();
    EXPECT_EQ(Entries(), flatOrder) << "flat";

    Names withSub;
    for (const std::string& name : flatOrder) withSub.push_back(root + name);
    // Index 6 follows "song.mpg": root+"Song.mpg" sorts before root+"sub/Zebra.mpg" because o
    // comes before u, and every Latin path comes before the Chinese names; within sub, Zebra comes
    // before the Chinese name.
    withSub.insert(withSub.begin() + 6, {root + "sub/Zebra.mpg", root + "sub/阿杜 2.mpg"});
    form->chk2->setChecked(true);
    world.dialogs->folderAnswers.push_back(root);
    form->BB1->click();
    EXPECT_EQ(Entries(), withSub) << "with sub-folders";
}

TEST_F(ListingTest, FolderChosenWithSubFoldersListsFullPathsOfEverySongFile) {
    form->chk2->setChecked(true);
    world.dialogs->folderAnswers.push_back(Folder());
    form->BB1->click();
    // Unlike the flat case, the recursive listing leaves the field with a trailing separator.
    EXPECT_EQ(form->E1->text().toStdString(), songs.path());
    // The hidden file and a.mp pass the extension test of the search.
    EXPECT_EQ(Entries(), (Names{songs.path() + ".hidden.mpg", songs.path() + "a.mp",
                                songs.path() + "A.mp3", songs.path() + "b.mpg",
                                songs.path() + "sub/c.DAT", songs.path() + "sub/deeper/d.vob"}));
    // Six songs: every entry above is counted, including the hidden file and a.mp.
    EXPECT_EQ(Count(), "  歌曲数：6");
    EXPECT_TRUE(form->FileListBox1->isVisible());
}

TEST_F(ListingTest, EmptyFolderCountsZeroInEveryMode) {
    world.dialogs->folderAnswers.push_back(Folder("empty"));
    form->BB1->click();
    EXPECT_EQ(Count(), "  歌曲数：0");

    // The panel is cleared between steps, so each count must be written afresh by that step.
    form->SBar1->SetPanelText(0, "");
    form->chk2->setChecked(true);
    world.dialogs->folderAnswers.push_back(Folder("empty"));
    form->BB1->click();
    EXPECT_EQ(Count(), "  歌曲数：0");

    form->SBar1->SetPanelText(0, "");
    // chk2 is still ticked, so Enter runs a recursive listing, appends the separator and writes
    // the count.
    form->E1->setText(QString::fromStdString(Folder("empty")));
    PressEnterIn(form->E1);
    EXPECT_EQ(form->E1->text().toStdString(), Folder("empty") + "/");
    EXPECT_EQ(Count(), "  歌曲数：0");
}

TEST_F(ListingTest, EnterInEitherFieldListsTheSongFolderFlatWithoutCount) {
    for (QLineEdit* field : {form->E2, form->E1}) {
        SCOPED_TRACE(field->objectName().toStdString());
        // Hiding and clearing the list before each press makes the checks below depend only on
        // this press.
        form->FileListBox1->hide();
        form->FileListBox1->ClearEntries();
        form->E1->setText(QString::fromStdString(Folder()));
        form->E2->setText("/db/ktv.mdb");
        // Enter in E2 lists E1's folder too and leaves E2's text unchanged.
        PressEnterIn(field);
        EXPECT_TRUE(form->FileListBox1->isVisible());
        EXPECT_EQ(Entries(), flat);
        EXPECT_EQ(form->E2->text().toStdString(), "/db/ktv.mdb");
        // A flat listing started by Enter writes no count, so the marker text survives.
        EXPECT_EQ(Count(), "  互联网未连接");
    }
    songs.write("0.wma", "x");
    PressEnterIn(form->E1);
    // A digit sorts before letters, so the new file comes first.
    EXPECT_EQ(Entries(), (Names{"0.wma", "A.mp3", "b.mpg"})) << "Enter re-reads";
}

TEST_F(ListingTest, EnterWithSubFoldersAppendsTheSeparatorAndCounts) {
    form->chk2->setChecked(true);
    form->E1->setText(QString::fromStdString(Folder("sub")));
    PressEnterIn(form->E1);
    // In recursive mode the separator is appended, and the entries are full paths that include the
    // deeper sub-folder.
    EXPECT_EQ(form->E1->text().toStdString(), songs.path() + "sub/");
    EXPECT_EQ(Entries(), (Names{songs.path() + "sub/c.DAT", songs.path() + "sub/deeper/d.vob"}));
    EXPECT_EQ(Count(), "  歌曲数：2");

    // A missing folder in recursive mode gives an empty, visible list with a count of 0 and no
    // dialog, unlike the flat case in MissingFolderShowsTheErrorAndLeavesTheList.
    form->E1->setText(QString::fromStdString(songs.file("gone")));
    PressEnterIn(form->E1);
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(form->FileListBox1->isVisible());
    EXPECT_EQ(Count(), "  歌曲数：0");
    EXPECT_TRUE(world.dialogs->shown.empty());
}

TEST_F(ListingTest, OtherKeysAndAnEmptyFieldDoNothing) {
    // Keys other than Return still reach the field but start no listing.
    QTest::keyClicks(form->E1, "ab");
    EXPECT_EQ(form->E1->text().toStdString(), "ab") << "the field still gets its keys";
    EXPECT_TRUE(form->FileListBox1->isHidden());
    form->E1->clear();
    // Return in an empty field must neither show the list nor open a dialog.
    PressEnterIn(form->E1);
    EXPECT_TRUE(form->FileListBox1->isHidden());
    EXPECT_TRUE(world.dialogs->shown.empty());
}

TEST_F(ListingTest, WildcardInTheFieldStaysTheMaskForLaterFlatListings) {
    // A path ending in a wildcard lists the folder with that pattern as mask, so only A.mp3
    // matches.
    form->E1->setText(QString::fromStdString(songs.path() + "*.mp3"));
    PressEnterIn(form->E1);
    EXPECT_EQ(Entries(), Names{"A.mp3"});
    songs.write("other/x.mp3", "x");
    songs.write("other/y.mpg", "x");
    world.dialogs->folderAnswers.push_back(Folder("other"));
    form->BB1->click();
    // The folder chosen later holds x.mp3 and y.mpg; the kept "*.mp3" mask lists only x.mp3,
    // counted as 1.
    EXPECT_EQ(Entries(), Names{"x.mp3"});
    EXPECT_EQ(Count(), "  歌曲数：1");
}

TEST_F(ListingTest, FilePathInTheFieldSelectsItsEntry) {
    form->E1->setText(QString::fromStdString(songs.file("b.mpg")));
    PressEnterIn(form->E1);
    EXPECT_EQ(Entries(), flat);
    // The folder is listed flat and the file's entry selected: index 1 because A.mp3 sorts before
    // b.mpg.
    EXPECT_EQ(form->FileListBox1->ItemIndex(), 1);
    // A plain file path leaves the mask at MediaMask, unlike a wildcard path.
    EXPECT_EQ(form->FileListBox1->Mask(), form->MediaMask);
}

TEST_F(ListingTest, MissingFolderShowsTheErrorAndLeavesTheList) {
    form->E1->setText(QString::fromStdString(songs.file("gone")));
    // In flat mode a missing folder opens an error dialog.
    PressEnterIn(form->E1);
    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    EXPECT_EQ(world.dialogs->shown[0].kind, "error");
    EXPECT_EQ(world.dialogs->shown[0].title, "Error");
    EXPECT_EQ(world.dialogs->shown[0].text, "File not found");
    // The error does not show a list that was hidden before.
    EXPECT_TRUE(form->FileListBox1->isHidden()) << "not shown when it was hidden";

    // A successful listing first, so the second error can be shown to leave both the entries and
    // the list's folder untouched.
    form->E1->setText(QString::fromStdString(Folder()));
    PressEnterIn(form->E1);
    form->E1->setText(QString::fromStdString(songs.file("gone/deeper")));
    PressEnterIn(form->E1);
    EXPECT_EQ(world.dialogs->shown.size(), 2u);
    EXPECT_EQ(Entries(), flat);
    EXPECT_EQ(form->FileListBox1->Directory(), songs.path());
}

// Each listing changes the current folder, so "sub" is resolved against songs and then "deeper"
// against songs/sub.
TEST_F(ListingTest, RelativeFolderTextFollowsTheCurrentFolder) {
    form->E1->setText(QString::fromStdString(Folder()));
    PressEnterIn(form->E1);
    form->E1->setText("sub");
    PressEnterIn(form->E1);
    EXPECT_EQ(Entries(), Names{"c.DAT"});
    EXPECT_EQ(Cwd(), songs.path() + "sub/");
    form->E1->setText("deeper");
    PressEnterIn(form->E1);
    EXPECT_EQ(Entries(), Names{"d.vob"});
}

TEST_F(ListingTest, DatabaseChoiceFillsTheFieldAndIsOfferedAgain) {
    // The first answer is a chosen file; nullopt is a cancelled dialog, which must leave the field
    // as it is.
    world.dialogs->fileAnswers = {"/db/ktv.mdb", std::nullopt};
    form->BitBtn1->click();
    EXPECT_EQ(form->E2->text().toStdString(), "/db/ktv.mdb");
    form->BitBtn1->click();
    EXPECT_EQ(form->E2->text().toStdString(), "/db/ktv.mdb");
    // The dialog preselects the field's text: "" the first time, then the file chosen before.
    EXPECT_EQ(world.dialogs->offeredFiles, (Names{"", "/db/ktv.mdb"}));
}

TEST_F(ListingTest, WhileASubFolderListingRunsNothingElseStartsAndCloseIsRefused) {
    // Thirty files make the recursive listing long enough to let queued events run.
    for (int i = 0; i < 30; ++i) songs.write("many/" + std::to_string(i) + ".mpg", "x");
    form->chk2->setChecked(true);
    form->E1->setText(QString::fromStdString(Folder("many")));
    bool ranDuringListing = false, buttonsDisabled = false, closed = true, nestedListing = false;
    // The timer can fire only while something processes events, so its body runs inside the
    // listing, if at all.
    QTimer::singleShot(0, form.get(), [&] {
        ranDuringListing = true;
        buttonsDisabled =
            !form->BB1->isEnabled() && !form->bb2->isEnabled() && !form->SpeedButton1->isEnabled();
        closed = form->close();
        // Setting "sub" without a separator means the field gains "sub/" only if a nested
        // recursive listing actually ran.
        form->E1->setText(QString::fromStdString(Folder("sub")));
        PressEnterIn(form->E1);
        nestedListing = form->E1->text().toStdString() == songs.path() + "sub/";
    });
    PressEnterIn(form->E1);
    // Without this the flags below would still hold their initial values and prove nothing.
    ASSERT_TRUE(ranDuringListing);
    EXPECT_TRUE(buttonsDisabled);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(nestedListing);
    EXPECT_TRUE(form->isVisible());
    // Thirty entries show the nested Enter on "sub" did not replace the listing.
    EXPECT_EQ(form->FileListBox1->Count(), 30);
    EXPECT_TRUE(form->BB1->isEnabled() && form->bb2->isEnabled() &&
                form->SpeedButton1->isEnabled());
    // Once the listing is over, closing is allowed again.
    EXPECT_TRUE(form->close());
}

// A flat listing long enough to let events through holds the commands back
// as the search does.
TEST_F(ListingTest, WhileALongFlatListingReadsNothingElseStarts) {
    // Fifty thousand empty files make a flat read long enough to let events through.
    for (int i = 0; i < 50000; ++i) songs.write("big/歌曲 " + std::to_string(i) + ".mpg", "");
    form->E1->setText(QString::fromStdString(Folder("big")));
    bool ranDuringListing = false, buttonsDisabled = false, closed = true;
    QTimer::singleShot(0, form.get(), [&] {
        ranDuringListing = true;
        buttonsDisabled =
            !form->BB1->isEnabled() && !form->bb2->isEnabled() && !form->SpeedButton1->isEnabled();
        closed = form->close();
    });
    PressEnterIn(form->E1);
    ASSERT_TRUE(ranDuringListing);
    EXPECT_TRUE(buttonsDisabled);
    EXPECT_FALSE(closed);
    EXPECT_EQ(form->FileListBox1->Count(), 50000);
    // "歌曲 0.mpg" must come first, so the list is sorted, not left in the order the folder is read.
    EXPECT_EQ(form->FileListBox1->Entry(0), "歌曲 0.mpg");
    EXPECT_TRUE(form->BB1->isEnabled() && form->bb2->isEnabled() &&
                form->SpeedButton1->isEnabled());
    // The window must leave its busy state once the listing ends.
    EXPECT_FALSE(form->busy());
}

}  // namespace
