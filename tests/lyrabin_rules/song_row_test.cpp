/*
 * Checks how a song's source fields become the 28 columns of a target song row, and how that row
 * is stored. Small rules cover the singer text and count, channels, genre, format, recording kind,
 * length, size in MiB and file name. BuildSongRow puts them together in the order of kSongColumns.
 * PostSongRow must store the same cells as appending a built row column by column. On a table
 * missing a column it must throw a DatabaseError naming the first missing column in that order,
 * and leave no row.
 */
#include <gtest/gtest.h>

#include "lyrabin/rules/song_row_rules.h"
#include "platform/text.h"
#include "support/song_databases.h"
#include "support/temp_dir.h"

namespace {

using namespace lyrabin;

// SingerText turns each "^" into "/". SingerCount counts the "/" in that text plus one, so "A/B^C"
// counts 3 with its own slash, "^" counts 2 and the empty text 1.
TEST(SongRow, SingerText) {
    struct Case {
        std::string fsinger, text;
        int64_t count;
    } cases[] = {
        {"A^B^C", "A/B/C", 3},
        {"A/B^C", "A/B/C", 3},
        {"", "", 1},
        {"张学友", "张学友", 1},
        {"^", "/", 2},
        // A double-byte character whose second byte is the byte of "^".
        {platform::Cp936ToUtf8("\x81\x5E"), platform::Cp936ToUtf8("\x81\x5E"), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SingerText(c.fsinger), c.text) << c.fsinger;
        EXPECT_EQ(SingerCount(SingerText(c.fsinger)), c.count) << c.fsinger;
    }
}

TEST(SongRow, ChannelTable) {
    struct Case {
        std::string tracks, vocal, bc, yc;
    } cases[] = {
        {"2", "0", "3", "2"}, {"2", "1", "2", "3"},   {"02", "0", "左", "右"},
        {"", "", "右", "左"}, {"1", "0", "左", "右"}, {"2 ", "0", "左", "右"},
    };
    // Only tracks of exactly "2" gives the digit pair, ordered by whether vocal is "0" or "1".
    // "02", "2 " and "1" all give the same text pair, and empty tracks give that pair swapped.
    for (const auto& c : cases) {
        auto [bc, yc] = ChannelColumns(c.tracks, c.vocal);
        EXPECT_EQ(bc, c.bc) << c.tracks << "/" << c.vocal;
        EXPECT_EQ(yc, c.yc) << c.tracks << "/" << c.vocal;
    }
}

TEST(SongRow, GenreTable) {
    struct Case {
        std::string theme, qz, zht;
    } cases[] = {
        {"戏曲", "戏剧", "戏剧"},
        {"disco", "慢摇", "迪曲"},
        {"DISCO", "慢摇", "迪曲"},
        {"Disco", "慢摇", "迪曲"},
        {" disco", "通俗", " disco"},
        {"革命", "革命歌曲", "革命歌曲"},
        {"民歌", "民族", "民族歌曲"},
        {"军歌", "革命歌曲", "军歌"},
        {"儿歌", "通俗", "儿童歌曲"},
        {"合唱", "通俗", "对唱"},
        {"怀旧", "通俗", "经典老歌"},
        {"喜庆", "通俗", "祝福歌"},
        {"影视", "通俗", "影视插曲"},
        {"网络", "通俗", "网络歌曲"},
        {"", "通俗", ""},
        {"流行", "通俗", "流行"},
    };
    // "disco" matches in any letter case but not with a leading blank. A theme with no match gets
    // the default genre in qz and passes through unchanged to zht. Some themes map in only one of
    // the two.
    for (const auto& c : cases) {
        EXPECT_EQ(GenreQz(c.theme), c.qz) << c.theme;
        EXPECT_EQ(GenreZht(c.theme), c.zht) << c.theme;
    }
}

TEST(SongRow, FormatRecordingKindAndLength) {
    struct Case {
        std::string in, out;
    } formats[] = {{"dvd", "MPG2"},  {"Vcd", "MPG1"}, {"DVD", "MPG2"},     {"mpeg", "MPEG"},
                   {" DVD", " DVD"}, {"", ""},        {"高清hd", "高清HD"}};
    // dvd and vcd match in any case. Any other text has only its ASCII letters upper-cased, and
    // the leading blank keeps " DVD" from matching.
    for (const auto& c : formats) EXPECT_EQ(FileFormat(c.in), c.out) << c.in;

    EXPECT_EQ(RecordingKind("现场版"), "演唱会");
    EXPECT_EQ(RecordingKind("现场版 "), "现场版 ");
    EXPECT_EQ(RecordingKind("MTV"), "MTV");

    EXPECT_EQ(TrimmedLength(" 3:45 "), "3:45");
    // Blanks and control bytes such as \x01 are stripped from both ends, while blanks inside are
    // kept.
    EXPECT_EQ(TrimmedLength("\t\r\n3:45\x01"), "3:45");
    EXPECT_EQ(TrimmedLength("3 : 45"), "3 : 45");
    EXPECT_EQ(TrimmedLength("  "), "");
}

// The size is divided by 1048576 and rounded half to even: 524288 is 0.5 and gives 0, 1572864 is
// 1.5 and gives 2, 2621440 is 2.5 and gives 2, and 3670016 is 3.5 and gives 4. A leading blank is
// accepted. A trailing blank, other text, or 2147483648 (one past the largest int) gives 0.
// "$100000" gives 1, so it is not read as decimal 100000, which would round to 0.
TEST(SongRow, SizeInMiBRoundsHalfToEven) {
    struct Case {
        std::string fsize;
        int64_t mib;
    } cases[] = {
        {"524288", 0},        {"524289", 1},  {"1572864", 2},   {"2621440", 2}, {"3670016", 4},
        {"2147483647", 2048}, {"-524288", 0}, {"-1572864", -2}, {"$100000", 1}, {" 1048576", 1},
        {"1048576 ", 0},      {"abc", 0},     {"12MB", 0},      {"", 0},        {"2147483648", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SizeInMiB(c.fsize), c.mib) << c.fsize;
}

TEST(SongRow, FileNameKeepsTheDotForAnEmptyExtension) {
    EXPECT_EQ(SongFileName("1235", "MPG"), "/1235.MPG");
    EXPECT_EQ(SongFileName("1235", ""), "/1235.");
}

// Fills the fields the row draws on, leaving blanks and mixed case in to show which columns trim
// or map. fname gets a value that none of the checks below expects.
SongFieldTable Song() {
    SongFieldTable f;
    SetSongFieldNames(f);
    auto set = [&](const char* name, const char* value) { FieldValue(f, name) = value; };
    set("fno", "1235");
    set("fsize", "3670016");
    set("fmusicname", "月亮代表我的心");
    set("fmusiclength", " 3:45 ");
    set("fmusicpy", "YLDBWDX");
    set("fsinger", "邓丽君^张学友");
    set("flanguage", " 国语");
    set("ftracksnum", "2");
    set("fdvdorvcd", "vcd");
    set("fvolpos", " 50");
    set("fmusicvol", "60 ");
    set("fmtvorvcd", "0");
    set("fshooting", "现场版");
    set("ftheme", "怀旧");
    set("fname", "not read");
    return f;
}

TEST(SongRow, BuildsTheTwentyEightColumnsInOrder) {
    SongRow row = BuildSongRow(Song(), "/ktv/songs/", "MPG", "2026/3/5");
    std::vector<std::string> names;
    for (const auto& c : row) names.emplace_back(c.name);
    EXPECT_EQ(names, testing_support::kSongColumns);

    auto text = [&](const std::string& name) {
        for (const auto& c : row)
            if (c.name == name) {
                EXPECT_FALSE(c.isInteger) << name;
                return c.text;
            }
        return std::string("<none>");
    };
    auto integer = [&](const std::string& name) -> int64_t {
        for (const auto& c : row)
            if (c.name == name) {
                EXPECT_TRUE(c.isInteger) << name;
                return c.integer;
            }
        return -999;
    };
    // gm joins the title with the raw language, the singer text and the raw fshooting in brackets,
    // while bb takes the mapped kind. yl, ycyl and yz keep their blanks, and zs is trimmed.
    EXPECT_EQ(text("gm"), "月亮代表我的心( 国语)(邓丽君/张学友)(现场版)");
    EXPECT_EQ(text("bb"), "演唱会");
    EXPECT_EQ(text("yl"), " 50");
    EXPECT_EQ(text("ycyl"), "60 ");
    EXPECT_EQ(text("yz"), " 国语");
    EXPECT_EQ(text("zs"), "3:45");
    EXPECT_EQ(text("gx"), "邓丽君/张学友");
    // rs is the singer count, 2 for two singers. wjdx comes from 3670016 bytes, 3.5 MiB rounded to
    // 4. bc and yc come from tracks "2" with vocal "0".
    EXPECT_EQ(integer("rs"), 2);
    EXPECT_EQ(text("bc"), "3");
    EXPECT_EQ(text("yc"), "2");
    EXPECT_EQ(text("qz"), "通俗");
    EXPECT_EQ(text("zht"), "经典老歌");
    EXPECT_EQ(text("wjgs"), "MPG1");
    EXPECT_EQ(text("bh"), "1235");
    EXPECT_EQ(text("路径1"), "/ktv/songs/");
    EXPECT_EQ(text("wjm"), "/1235.MPG");
    EXPECT_EQ(integer("wjdx"), 4);
    EXPECT_EQ(text("xg"), "2026/3/5");
    EXPECT_EQ(text("gl"), "常唱");
    EXPECT_EQ(text("ml"), "2.5");
    EXPECT_EQ(text("zt"), "YLDBWDX");
    for (auto [name, value] : {std::pair{"cs", 0},
                               {"ok", 1},
                               {"bihua", 0},
                               {"zzzt", 0},
                               {"bhd", 600},
                               {"ld", 550},
                               {"dbd", 700}})
        EXPECT_EQ(integer(name), value) << name;
}

TEST(SongRow, EmptySingerLeavesEmptyBrackets) {
    SongFieldTable f = Song();
    FieldValue(f, "fsinger") = "";
    SongRow row = BuildSongRow(f, "", "", "");
    // In column order, index 2 is gm and index 8 is rs; an empty singer still counts as one.
    EXPECT_EQ(row[2].text, "月亮代表我的心( 国语)()(现场版)");
    EXPECT_EQ(row[8].integer, 1);
}

// Posts a row built beforehand, column by column in its order.
void PostBuiltRow(platform::Query& target, SongRow row) {
    // Append opens the new row first, and nothing is stored until Post. The row is taken by value,
    // so its texts can be moved into the cursor.
    target.Append();
    for (auto& column : row) {
        if (column.isInteger)
            target.SetFieldInteger(column.name, column.integer);
        else
            target.SetFieldText(column.name, std::move(column.text));
    }
    target.Post();
}

class SongRowPost : public ::testing::Test {
  protected:
    // A fresh target database, with the run's cursor open on song.
    void Open(const testing_support::SongTableOptions& options, const std::string& name = "t.mdb") {
        path = dir.file(name);
        testing_support::CreateTargetDatabase(path, options);
        q.SetConnectionString(platform::SongDatabaseConnectionString(path));
        q.SetSql("select * from  song");
        q.Open();
    }
    testing_support::TempDir dir;
    std::string path;
    platform::Query q;
};

TEST_F(SongRowPost, StoresTextAndIntegerColumns) {
    for (bool integerBh : {false, true}) {
        Open({integerBh, {}}, integerBh ? "integer.mdb" : "text.mdb");
        PostSongRow(q, Song(), "/ktv/", "mpg", "2026/3/5");
        auto rows = testing_support::ReadRows(path, "select * from song");
        ASSERT_EQ(rows.size(), 1u);
        auto& r = rows[0];
        // In the two tables, bh is stored as an integer or as text according to the column's type,
        // holding 1235 either way, while wjdx is an integer in both.
        EXPECT_EQ(r["bh"].isInteger, integerBh);
        EXPECT_EQ(r["bh"].text, "1235");
        EXPECT_TRUE(r["wjdx"].isInteger);
        EXPECT_EQ(r["wjdx"].text, "4");
        EXPECT_EQ(r["路径1"].text, "/ktv/");
        EXPECT_EQ(r["wjm"].text, "/1235.mpg");
        EXPECT_EQ(r["xg"].text, "2026/3/5");
        for (const auto& name : testing_support::kSongColumns) EXPECT_FALSE(r[name].isNull) << name;
    }
}

TEST_F(SongRowPost, MissingColumnFailsAtItsTurnAndStoresNothing) {
    Open({false, {"xg"}});
    try {
        PostSongRow(q, Song(), "/ktv/", "mpg", "2026/3/5");
        ADD_FAILURE() << "no error";
    } catch (const platform::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("xg"), std::string::npos) << e.what();
    }
    // The columns set before xg are not stored either, so the failure leaves no half-built row in
    // the table.
    EXPECT_TRUE(testing_support::ReadRows(path, "select * from song").empty());

    // The cursor takes the next row once the table is fit for it.
    PostBuiltRow(q, {{"bh", false, "1", 0}});
    EXPECT_EQ(testing_support::ReadRows(path, "select * from song").size(), 1u);
}

TEST_F(SongRowPost, FirstMissingColumnInOrderIsNamed) {
    // gm comes before wjm in column order, so gm is the one named. The quotes around it are part
    // of the text checked.
    Open({false, {"wjm", "gm"}});
    try {
        PostSongRow(q, Song(), "/ktv/", "mpg", "2026/3/5");
        ADD_FAILURE() << "no error";
    } catch (const platform::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("'gm'"), std::string::npos) << e.what();
    }
}

// Set column by column as worked out, or built first: the same row is
// stored, and a table missing columns fails at the same one, storing nothing.
TEST(SongRowPostAsWorkedOut, StoresWhatTheBuiltRowStores) {
    struct Case {
        testing_support::SongTableOptions table;
    } cases[] = {{{false, {}}}, {{true, {}}}, {{false, {"wjm", "gm"}}}, {{false, {"xg"}}}};
    SongFieldTable song = Song();
    // An fsize that is not a number gives a wjdx of 0, so both ways of posting must agree on that
    // as well.
    FieldValue(song, "fsize") = "abc";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.integerBh ? "integer bh" : "text bh");
        testing_support::TempDir dir;
        std::string stored[2], failure[2];
        // direct 0 posts a built row and 1 calls PostSongRow, each into its own fresh file made
        // from the same table options.
        for (int direct = 0; direct < 2; ++direct) {
            const std::string path = dir.file(direct ? "direct.mdb" : "built.mdb");
            testing_support::CreateTargetDatabase(path, c.table);
            platform::Query q;
            q.SetConnectionString(platform::SongDatabaseConnectionString(path));
            q.SetSql("select * from  song");
            q.Open();
            try {
                if (direct)
                    PostSongRow(q, song, "/ktv/歌曲/", "vob", "2026/3/5");
                else
                    PostBuiltRow(q, BuildSongRow(song, "/ktv/歌曲/", "vob", "2026/3/5"));
            } catch (const platform::DatabaseError& e) {
                failure[direct] = e.what();
            }
            for (auto& row : testing_support::ReadRows(path, "select * from song"))
                for (auto& [name, cell] : row) {
                    const std::string kind = cell.isInteger ? "int:" : "text:";
                    // Each cell is written with its name and whether it is null, integer or text,
                    // so a type difference shows even when the texts agree.
                    stored[direct] += name + "=" + (cell.isNull ? "null" : kind + cell.text) + "\n";
                }
        }
        EXPECT_EQ(stored[1], stored[0]);
        EXPECT_EQ(failure[1], failure[0]);
        // Whichever way the row was posted, a table missing columns stores nothing and fails, and
        // a full table stores a row and does not fail.
        EXPECT_EQ(stored[0].empty(), !c.table.omit.empty());
        EXPECT_EQ(failure[0].empty(), c.table.omit.empty());
    }
}

}  // namespace
