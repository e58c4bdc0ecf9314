/*
 * Drives the window's song lookup against a loopback song service and a local database made for
 * each test. StartOnService points the site host at the service and binds AQ1 to a freshly created
 * local database. The tests then check which source a lookup uses and what it leaves in
 * SongFields, ReplyText, DeMemo and the local songdata table. They also check how the radio
 * buttons rb1 and rb2 follow the toggle SpeedButton3.
 */
#include <gtest/gtest.h>

#include "gui_support/lyrabin_fixture.h"
#include "platform/text.h"
#include "support/song_databases.h"
#include "support/song_service.h"

namespace {

using lyrabin::LookupOutcome;
using testing_support::ReadRows;
using testing_support::SampleSong;
using testing_support::SongRecordBytes;

class LookupWindow : public testing_support::LyrabinWindowTest {
  protected:
    // The window on the loopback service, with AQ1 on a local database as the run sets it.
    lyrabin::TForm1& StartOnService() {
        // The services are built by hand instead of through Start, so siteHost is replaced before
        // the window's start-up runs.
        gui::Services s = world.Make(program.path());
        s.siteHost = service.host();
        form = std::make_unique<lyrabin::TForm1>(s);
        // The database is created after the window exists because its path comes from the window's
        // LocalDataPath.
        testing_support::CreateLocalDatabase(form->LocalDataPath);
        form->AQ1.SetConnectionString(platform::SongDatabaseConnectionString(form->LocalDataPath));
        return *form;
    }

    std::string Value(const char* name) { return lyrabin::FieldValue(form->SongFields, name); }
    // Each check also requires the other radio button to be off, so a state with both or neither
    // checked fails both checks.
    bool Local() { return form->rb1->isChecked() && !form->rb2->isChecked(); }
    bool Web() { return form->rb2->isChecked() && !form->rb1->isChecked(); }

    testing_support::SongService service;
};

TEST_F(LookupWindow, StartupNamesTheFortyFourFieldsAndChoosesWebData) {
    auto& f = StartOnService();
    std::vector<std::string> names;
    for (const auto& field : f.SongFields) {
        names.push_back(field.name);
        EXPECT_EQ(field.value, "");
    }
    // kSongdataColumns fixes both the count and the order of the names.
    EXPECT_EQ(names, testing_support::kSongdataColumns);
    EXPECT_TRUE(Web());
    EXPECT_FALSE(f.SpeedButton3->isChecked());
}

TEST_F(LookupWindow, ToggleSwitchesTheDataSource) {
    auto& f = StartOnService();
    f.SpeedButton3->click();
    EXPECT_TRUE(f.SpeedButton3->isChecked());
    EXPECT_TRUE(Local());
    f.SpeedButton3->click();
    EXPECT_TRUE(Web());

    // After the run's offline question chose local data, the toggle is still up.
    f.rb1->setChecked(true);
    // Setting rb1 directly leaves SpeedButton3 up, and the next click still yields local data, so
    // the toggle follows its own state.
    f.SpeedButton3->click();
    EXPECT_TRUE(Local());
    f.SpeedButton3->click();
    EXPECT_TRUE(Web());
}

TEST_F(LookupWindow, WebLookupFillsTheFieldsTheBufferAndTheCache) {
    auto& f = StartOnService();
    auto song = SampleSong(1234);
    service.SetRecord(1234, SongRecordBytes(song));
    ASSERT_EQ(f.LookUpSong(1234), LookupOutcome::Found);
    EXPECT_EQ(Value("fmusicname"), "歌曲1234");
    EXPECT_EQ(Value("fsinger"), "歌手甲^歌手乙");
    // ReplyText keeps the raw reply bytes, while DeMemo shows the same bytes passed through
    // Cp936ToUtf8.
    EXPECT_EQ(f.ReplyText, SongRecordBytes(song));
    EXPECT_EQ(f.DeMemo->toPlainText().toStdString(), platform::Cp936ToUtf8(f.ReplyText));
    // A found web record is also cached as exactly one row in the local songdata table.
    EXPECT_EQ(ReadRows(f.LocalDataPath, "select * from songdata where fno='1234'").size(), 1u);
    EXPECT_EQ(service.requests().back().target, "/ktv.aspx?no=1234");

    // Unknown: the buffer shows the short reply, the values stay.
    ASSERT_EQ(f.LookUpSong(5), LookupOutcome::NoWebRecord);
    EXPECT_EQ(f.DeMemo->toPlainText().toStdString(), "<none/>");
    EXPECT_EQ(Value("fmusicname"), "歌曲1234");

    // A failed request leaves the buffer empty.
    service.SetStatus(500);
    // A server error also counts as NoWebRecord; the earlier ReplyText and the single cached row
    // both survive it.
    ASSERT_EQ(f.LookUpSong(1234), LookupOutcome::NoWebRecord);
    EXPECT_EQ(f.DeMemo->toPlainText().toStdString(), "");
    EXPECT_EQ(f.ReplyText, SongRecordBytes(song));
    EXPECT_EQ(ReadRows(f.LocalDataPath, "select * from songdata").size(), 1u);
}

TEST_F(LookupWindow, LocalLookupFollowsTheToggleAtEachCall) {
    auto& f = StartOnService();
    // Only the local database holds song 77; the loopback service has no record set for it.
    testing_support::InsertSongdata(f.LocalDataPath, {{"fno", "77"}, {"fmusicname", "本地"}});
    f.SpeedButton3->click();
    ASSERT_EQ(f.LookUpSong(77), LookupOutcome::Found);
    EXPECT_EQ(Value("fmusicname"), "本地");
    // A local miss keeps the values of the previous hit, and no request reaches the service while
    // local data is chosen.
    EXPECT_EQ(f.LookUpSong(78), LookupOutcome::NoLocalRecord);
    EXPECT_EQ(Value("fmusicname"), "本地");
    EXPECT_TRUE(service.requests().empty());

    f.SpeedButton3->click();
    // Toggled back, the same number goes to the web, where it is unknown, and exactly one request
    // is made.
    EXPECT_EQ(f.LookUpSong(77), LookupOutcome::NoWebRecord);
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST_F(LookupWindow, LocalDatabaseMissingFailsNamingIt) {
    auto& f = StartOnService();
    // A path in the songs folder that is never created.
    std::string missing = songs.file("gone.mdb");
    f.AQ1.SetConnectionString(platform::SongDatabaseConnectionString(missing));
    f.SpeedButton3->click();
    try {
        f.LookUpSong(1);
        ADD_FAILURE() << "no error";
    } catch (const platform::DatabaseError& e) {
        // The error text must contain the missing path itself.
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}

}  // namespace
