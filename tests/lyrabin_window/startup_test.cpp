// Start-up from "config.ini" and the close that stores the folder used last.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLineEdit>

#include "gui_support/lyrabin_fixture.h"
#include "platform/gui/file_list_box.h"
#include "platform/gui/status_bar.h"
#include "platform/profile.h"

namespace {

using testing_support::LyrabinWindowTest;
using testing_support::TempDir;
using Names = std::vector<std::string>;

// Each test gets two song files and one non-song file in songs, plus helpers that read back what
// the window stored.
class StartupTest : public LyrabinWindowTest {
protected:
    void SetUp() override {
        LyrabinWindowTest::SetUp();
        songs.write("b.mpg", "x");
        songs.write("A.mp3", "x");
        songs.write("notes.txt", "x");
    }
    // Strips songs.path()'s trailing separator, giving the folder as a dialog would return it.
    std::string SongFolder() const { return songs.path().substr(0, songs.path().size() - 1); }
    std::string LastPathStored() const {
        return platform::Profile(program.file("config.ini"))
            .ReadString("System", "LastPath", "<none>");
    }
};

TEST_F(StartupTest, WithoutConfigFileEverythingTakesItsDefault) {
    auto& f = Start();
    EXPECT_EQ(f.E1->text().toStdString(), "");
    EXPECT_TRUE(f.FileListBox1->isHidden());
    // Without DBPath the local database defaults to data.mdb in the program folder.
    EXPECT_EQ(f.LocalDataPath, program.path() + "data.mdb");
    EXPECT_TRUE(f.ShowUpdatePrompt);
    EXPECT_EQ(f.UpdatePageUrl, "");
    EXPECT_EQ(f.MediaMask, "*.mpg;*.dat;*.wmv;*.rmvb;*.avi;*.rm;*.MKV;*.mp3;*.vob;*.wma;*.divx;");
    EXPECT_EQ(f.FileListBox1->Mask(), f.MediaMask);
    EXPECT_EQ(f.SiteHost, f.services().siteHost);
    EXPECT_EQ(f.lbl2->text().toStdString(), "Tessavine  " + f.SiteHost);
    EXPECT_EQ(f.Panel1->x(), 87);
    EXPECT_EQ(f.Panel1->height(), 193);
    EXPECT_TRUE(f.Panel1->isHidden());
    EXPECT_TRUE(f.SpeedButton2->isHidden());
    EXPECT_EQ(f.SongFields[0].name, lyrabin::kSongFieldNames[0]);
    EXPECT_EQ(f.SongFields[43].name, lyrabin::kSongFieldNames[43]);
    EXPECT_TRUE(world.dialogs->shown.empty());

    // Closing writes the settings file even if it did not exist, with a [System] section and an
    // empty LastPath.
    EXPECT_TRUE(f.close());
    EXPECT_EQ(LastPathStored(), "");
    EXPECT_NE(ReadConfig().find("[System]"), std::string::npos);
    EXPECT_NE(ReadConfig().find("LastPath="), std::string::npos);
}

TEST_F(StartupTest, ShowUpReadsAsBooleanWithTrueAsDefault) {
    // Only zero-valued numbers and "false" in any case give false; any other text, including "no",
    // "off" and an empty value, gives true.
    const std::pair<const char*, bool> cases[] = {
        {"0", false},  {"0.0", false}, {"false", false}, {"FALSE", false},
        {"1", true},   {"-1", true},   {"2", true},      {"True", true},
        {"yes", true}, {"no", true},   {"off", true},    {"", true},
    };
    for (const auto& [value, expected] : cases) {
        WriteConfig(std::string("[Update]\r\nShowUp=") + value + "\r\n");
        EXPECT_EQ(Start().ShowUpdatePrompt, expected) << "ShowUp=" << value;
    }
    // The key the update panel writes, in its own spelling.
    WriteConfig("[update]\r\nShowup=0\r\n");
    EXPECT_FALSE(Start().ShowUpdatePrompt);
}

TEST_F(StartupTest, UpdatePageAndLocalDatabaseComeFromTheSettings) {
    // DBPath is trimmed of spaces and tabs; a value blank after trimming falls back to data.mdb in
    // the program folder.
    const std::pair<std::string, std::string> cases[] = {
        {"  /data/songs.mdb  ", "/data/songs.mdb"},
        {"\t/data/tab.mdb\t", "/data/tab.mdb"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [value, expected] : cases) {
        WriteConfig("[Update]\r\nupLink=http://127.0.0.1:9/page\r\n[System]\r\nDBPath=" + value +
                    "\r\n");
        auto& f = Start();
        EXPECT_EQ(f.LocalDataPath, expected.empty() ? program.path() + "data.mdb" : expected)
            << "DBPath=" << value;
        // upLink is taken as written, whatever DBPath holds.
        EXPECT_EQ(f.UpdatePageUrl, "http://127.0.0.1:9/page");
    }
}

TEST_F(StartupTest, FolderUsedLastIsListedFlatAsStored) {
    // The folder is stored once without and once with its trailing separator; both must list the
    // same folder.
    for (const std::string& stored : {SongFolder(), songs.path()}) {
        WriteConfig("[System]\r\nLastPath=" + stored + "\r\n");
        auto& f = Start();
        // The field shows the stored text unchanged, while the list's Directory always ends with a
        // separator.
        EXPECT_EQ(f.E1->text().toStdString(), stored);
        EXPECT_FALSE(f.FileListBox1->isHidden()) << stored;
        EXPECT_EQ(f.FileListBox1->Entries(), (Names{"A.mp3", "b.mpg"})) << stored;
        EXPECT_EQ(f.FileListBox1->Directory(), songs.path());
        EXPECT_EQ(f.SBar1->PanelText(0).find("歌曲数"), std::string::npos) << "no count at start";
    }
}

TEST_F(StartupTest, FolderUsedLastThatIsNoFolderIsPassedOver) {
    // A file, a missing path and a single space are all passed over without any dialog.
    for (const std::string& stored : {songs.file("b.mpg"), songs.file("gone"), std::string(" ")}) {
        WriteConfig("[System]\r\nLastPath=" + stored + "\r\n");
        auto& f = Start();
        EXPECT_EQ(f.E1->text().toStdString(), "") << stored;
        EXPECT_TRUE(f.FileListBox1->isHidden()) << stored;
        EXPECT_TRUE(world.dialogs->shown.empty()) << stored;
        // Unless the operator fills the field, the next close stores nothing.
        EXPECT_TRUE(f.close());
        EXPECT_EQ(LastPathStored(), "") << stored;
    }
}

TEST_F(StartupTest, CloseStoresTheFieldAsItIsAndKeepsTheOtherLines) {
    WriteConfig(
        "[Update]\r\nupLink=http://127.0.0.1:9/u\r\nShowUp=0\r\nShowVer=1.2\r\n"
        "[System]\r\nDBPath=/d/data.mdb\r\nLastPath=/old\r\n");
    auto& f = Start();
    // Spaces and the trailing slash are kept; no normalising is done before storing.
    f.E1->setText("typed text/");
    EXPECT_TRUE(f.close());
    const platform::Profile config(program.file("config.ini"));
    EXPECT_EQ(LastPathStored(), "typed text/");
    // Every other key in both sections keeps its value after the rewrite.
    EXPECT_EQ(config.ReadString("Update", "upLink", ""), "http://127.0.0.1:9/u");
    EXPECT_EQ(config.ReadString("Update", "ShowUp", ""), "0");
    EXPECT_EQ(config.ReadString("Update", "ShowVer", ""), "1.2");
    EXPECT_EQ(config.ReadString("System", "DBPath", ""), "/d/data.mdb");
}

TEST_F(StartupTest, CloseThatCannotWriteShowsTheErrorAndStaysOpen) {
    // The settings file's place is taken by a folder.
    program.mkdir("config.ini");
    auto& f = Start();
    f.show();
    // close() returns false when the write fails, and the window stays visible.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(world.dialogs->shown.size(), 1u);
    EXPECT_EQ(world.dialogs->shown[0].kind, "error");
    EXPECT_EQ(world.dialogs->shown[0].title, "Error");
    EXPECT_EQ(world.dialogs->shown[0].text, "Unable to write to " + program.file("config.ini"));
}

// Some editors save the file with a lone CR after each line.
TEST_F(StartupTest, SettingsWithLoneCrLinesAreReadAndReplaced) {
    // Lines end with a lone CR, yet both ShowUp and LastPath are read.
    WriteConfig("[Update]\rShowUp=0\r[System]\rLastPath=" + SongFolder() + "\r");
    auto& f = Start();
    EXPECT_FALSE(f.ShowUpdatePrompt);
    EXPECT_EQ(f.E1->text().toStdString(), SongFolder());
    EXPECT_FALSE(f.FileListBox1->isHidden());
    f.E1->setText("/other");
    EXPECT_TRUE(f.close());
    // The rewrite keeps the lone-CR line ends and changes only LastPath's value.
    EXPECT_EQ(ReadConfig(), "[Update]\rShowUp=0\r[System]\rLastPath=/other\r");
}

// A folder name with a line break cannot make a new line or section.
TEST_F(StartupTest, CloseStoresTheFieldUpToItsFirstLineBreak) {
    WriteConfig("[System]\r\nLastPath=/old\r\n[Update]\r\nupLink=http://127.0.0.1:9/u\r\n");
    auto& f = Start();
    // Only "/songs" before the first line break is stored; the rest is dropped, so upLink keeps
    // its value.
    f.E1->setText("/songs\n[Update]\nupLink=http://elsewhere");
    EXPECT_TRUE(f.close());
    EXPECT_EQ(ReadConfig(),
              "[System]\r\nLastPath=/songs\r\n[Update]\r\nupLink=http://127.0.0.1:9/u\r\n");
}

// The settings file is written where it is: through a link, into a file
// with its own mode; a file with no write permission bits is refused.
TEST_F(StartupTest, CloseWritesThroughALinkAndRefusesAReadOnlyFile) {
    const std::string real = songs.write("kept/settings.ini", "[System]\r\nLastPath=/old\r\n");
    // config.ini becomes a symbolic link to a file kept elsewhere.
    ASSERT_EQ(::symlink(real.c_str(), program.file("config.ini").c_str()), 0);
    auto& f = Start();
    f.E1->setText("/new");
    EXPECT_TRUE(f.close());
    // The link's target holds the new value, so the link is followed rather than replaced by a
    // file.
    EXPECT_EQ(TempDir::read(real), "[System]\r\nLastPath=/new\r\n");

    // Without write permission bits the second close must fail and leave the target's content as
    // the first close wrote it.
    ASSERT_EQ(::chmod(real.c_str(), 0444), 0);
    auto& again = Start();
    again.show();
    again.E1->setText("/newer");
    EXPECT_FALSE(again.close());
    // The error names the link's path, not the path of its target.
    EXPECT_EQ(world.dialogs->texts(),
              std::vector<std::string>{"Unable to write to " + program.file("config.ini")});
    EXPECT_EQ(TempDir::read(real), "[System]\r\nLastPath=/new\r\n");
}

}  // namespace
