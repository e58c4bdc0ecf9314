/*
 * Checks how AppendSongRow writes one row into the song table of a target database made for each
 * test, under the clock and time zone the test sets. StartOnTarget opens AQ2 on that table, clears
 * every field and sets fno. The row's number columns therefore come from fno, its folder from E1
 * and its file name from fno plus the given extension.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "gui_support/lyrabin_fixture.h"
#include "support/song_databases.h"
#include "support/tz_guard.h"

namespace {

using testing_support::ReadRows;

class SongRowWindow : public testing_support::LyrabinWindowTest {
  protected:
    // The window with AQ2 open on a fresh target database, as the run leaves it.
    lyrabin::TForm1& StartOnTarget(const testing_support::SongTableOptions& options = {}) {
        auto& f = Start();
        target = songs.file("ktv.mdb");
        testing_support::CreateTargetDatabase(target, options);
        f.AQ2.SetConnectionString(platform::SongDatabaseConnectionString(target));
        f.AQ2.SetSql("select * from  song");
        f.AQ2.Open();
        for (auto& field : f.SongFields) field.value = "";
        lyrabin::FieldValue(f.SongFields, "fno") = "1235";
        return f;
    }

    // 2026-03-04 16:30 UTC, already 5 March in Shanghai.
    void SetClock() {
        // tm_year counts from 1900 and tm_mon from 0. timegm reads the fields as UTC, so only the
        // zone set in the test moves the local day.
        std::tm utc{};
        utc.tm_year = 126;
        utc.tm_mon = 2;
        utc.tm_mday = 4;
        utc.tm_hour = 16;
        utc.tm_min = 30;
        *world.now = std::chrono::system_clock::from_time_t(timegm(&utc));
    }

    std::string target;
};

TEST_F(SongRowWindow, RowTakesTheFolderFieldTheExtensionAndTheLocalDate) {
    test_support::TzGuard tz("Asia/Shanghai");
    test_support::LocaleGuard locale(LC_TIME, "C");
    SetClock();
    auto& f = StartOnTarget();
    f.E1->setText(QString::fromStdString(songs.path() + "歌曲/"));
    f.AppendSongRow("MPG");
    lyrabin::FieldValue(f.SongFields, "fno") = "1236";
    // An empty extension still leaves the dot, as the second row's wjm shows.
    f.AppendSongRow("");

    auto rows = ReadRows(target, "select * from song order by bh");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["路径1"].text, songs.path() + "歌曲/");
    EXPECT_EQ(rows[0]["wjm"].text, "/1235.MPG");
    EXPECT_EQ(rows[1]["wjm"].text, "/1236.");
    // xg holds the local date in the zone set above rather than the UTC day, written without
    // leading zeros.
    EXPECT_EQ(rows[0]["xg"].text, "2026/3/5");
    EXPECT_EQ(rows[0]["gm"].text, "()()()");
    EXPECT_EQ(rows[0]["rs"].text, "1");
    EXPECT_EQ(rows[0]["bc"].text, "右");
}

TEST_F(SongRowWindow, IntegerBhColumnStoresTheNumber) {
    // The options ask for an integer bh column, as the isInteger check shows.
    auto& f = StartOnTarget({true, {}});
    f.AppendSongRow("mpg");
    auto rows = ReadRows(target, "select bh from song");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0]["bh"].isInteger);
    EXPECT_EQ(rows[0]["bh"].text, "1235");
}

TEST_F(SongRowWindow, TableWithoutXgStoresNoRow) {
    // A table lacking the xg column makes the insert throw, and no partial row is left behind.
    auto& f = StartOnTarget({false, {"xg"}});
    EXPECT_THROW(f.AppendSongRow("mpg"), platform::DatabaseError);
    EXPECT_TRUE(ReadRows(target, "select * from song").empty());
}

}  // namespace
