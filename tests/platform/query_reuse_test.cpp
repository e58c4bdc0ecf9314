// The query keeps its statements between uses; a statement used again must
// act as a fresh one, and a closed connection must let go of its file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/query.h"
#include "support/song_databases.h"
#include "support/temp_dir.h"

namespace {

using platform::DatabaseError;
using platform::Query;
using platform::SongDatabaseConnectionString;
using testing_support::ReadRows;
using testing_support::TempDir;

// Before each test, the song table gets two rows: bh '7' with rs 3 and gm NULL, and bh '8' with rs
// 4 and gm 'b'. Then q is pointed at the file. The members are declared in the order dir, path, q.
// So path can use dir when it is built, and q is destroyed before the temporary folder is.
class QueryReuse : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::Exec(path, "CREATE TABLE song (bh TEXT, rs INTEGER, gm TEXT)");
        testing_support::Exec(path, "INSERT INTO song VALUES ('7', 3, NULL), ('8', 4, 'b')");
        q.SetConnectionString(SongDatabaseConnectionString(path));
    }

    // Sets the same SQL text with new parameters and reopens. It returns true when at least one
    // row matches.
    bool Found(const std::vector<std::string>& params) {
        q.SetSql("select * from song where bh=?", params);
        q.Open();
        return !q.Eof();
    }

    TempDir dir;
    std::string path = dir.file("t.mdb");
    Query q;
};

// Whether this process still holds the file open.
bool HeldOpen(const std::string& path) {
    // Each /proc/self/fd entry is a link to an absolute, resolved path, so the target is made
    // canonical before comparing. Errors from read_symlink go to ec, so an entry that cannot be
    // read is skipped instead of throwing.
    const auto target = std::filesystem::canonical(path);
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        auto link = std::filesystem::read_symlink(fd.path(), ec);
        if (!ec && link == target) return true;
    }
    return false;
}

// The values run 7, 9, 8, none, 7. With an empty list, "?" must not keep the earlier '8', so
// nothing is found.
TEST_F(QueryReuse, SameTextAgainTakesOnlyTheNewValues) {
    struct Case {
        std::vector<std::string> params;
        bool found;
    } cases[] = {{{"7"}, true}, {{"9"}, false}, {{"8"}, true}, {{}, false}, {{"7"}, true}};
    for (const auto& c : cases)
        EXPECT_EQ(Found(c.params), c.found) << (c.params.empty() ? "no value" : c.params[0]);
}

TEST_F(QueryReuse, ResultReadsColumnsAddedMeanwhile) {
    // Run to its end, the result holds no lock that would stop the change.
    EXPECT_FALSE(Found({"none"}));
    testing_support::Exec(path, "ALTER TABLE song ADD COLUMN xg TEXT");
    testing_support::Exec(path, "UPDATE song SET xg = 'new' WHERE bh = '7'");
    ASSERT_TRUE(Found({"7"}));
    EXPECT_EQ(q.FieldAsText("xg"), "new");
}

// "gm as BH" is a second column named bh in another case. Lookups ignore case and take the first
// column with that name, so "bh" reads "8", not "b". "gm" is no longer a column name, so asking
// for it throws. A second round reuses the same text.
TEST_F(QueryReuse, FieldNamesIgnoreCaseAndTheFirstOfTwoCounts) {
    for (int round = 0; round < 2; ++round) {
        q.SetSql("select bh, gm as BH, rs, rs + 1 as Next from song where bh=?", {"8"});
        q.Open();
        struct Case {
            const char* name;
            const char* value;
        } cases[] = {{"bh", "8"}, {"Bh", "8"}, {"RS", "4"}, {"next", "5"}, {"NEXT", "5"}};
        for (const auto& c : cases) EXPECT_EQ(q.FieldAsText(c.name), c.value) << c.name;
        EXPECT_THROW(q.FieldAsText("gm"), DatabaseError);
    }
}

TEST_F(QueryReuse, InsertRefusedOnceGoesInWithTheNextValues) {
    testing_support::Exec(path, "CREATE UNIQUE INDEX song_bh ON song (bh)");
    q.SetSql("select * from song");
    q.Open();
    struct Case {
        const char* bh;
        bool stored;
    } cases[] = {{"7", false}, {"9", true}, {"9", false}, {"10", true}};
    for (const auto& c : cases) {
        q.Append();
        q.SetFieldText("bh", c.bh);
        q.SetFieldInteger("rs", 1);
        if (c.stored)
            EXPECT_NO_THROW(q.Post()) << c.bh;
        else
            EXPECT_THROW(q.Post(), DatabaseError) << c.bh;
    }
    auto rows = ReadRows(path, "select * from song order by rowid");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2]["bh"].text, "9");
    EXPECT_EQ(rows[3]["bh"].text, "10");
    EXPECT_EQ(rows[3]["rs"].text, "1");
}

TEST_F(QueryReuse, OpenResultOutlastsManyOtherStatements) {
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(q.Execute("update song set rs = rs where rowid = " + std::to_string(i)),
                  i >= 1 && i <= 2 ? 1 : 0);
    q.SetSql("select * from song where rs > 2");
    q.Open();
    // Every row a different set of fields, each its own insert.
    const std::vector<std::vector<std::string>> fieldSets = {
        {"bh"}, {"rs"}, {"gm"}, {"bh", "rs"}, {"rs", "bh"}, {"gm", "bh", "rs"}};
    // That makes 8 rounds × 6 field sets, or 48 inserts, with the result still open. Its two rows
    // must still read '7' and then '8', and the table ends with 2 + 48 rows.
    for (int round = 0; round < 8; ++round)
        for (const auto& fields : fieldSets) {
            q.Append();
            for (const auto& name : fields) q.SetFieldText(name, "9");
            q.Post();
        }
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldAsText("bh"), "7");
    q.Next();
    EXPECT_EQ(q.FieldAsText("bh"), "8");
    EXPECT_EQ(ReadRows(path, "select * from song").size(), 2u + 8 * fieldSets.size());
}

TEST_F(QueryReuse, ClosedConnectionHoldsNoFile) {
    EXPECT_TRUE(Found({"7"}));
    q.Execute("delete from song where bh=?", {"none"});
    q.SetSql("select * from song");
    q.Open();
    q.Append();
    q.SetFieldText("bh", "9");
    q.Post();
    ASSERT_TRUE(HeldOpen(path));
    // Setting an empty connection string must release the file, even after a lookup, an Execute
    // and an insert on it.
    q.SetConnectionString("");
    EXPECT_FALSE(HeldOpen(path));

    q.SetConnectionString(SongDatabaseConnectionString(path));
    EXPECT_TRUE(Found({"9"}));
    q.Close();
    q.SetConnectionString("");
    EXPECT_FALSE(HeldOpen(path));
}

// The import run holds the target's transaction and append cursor open while
// the lookup adds a cache row; with both databases one file, the two queries
// must not lock each other out.
TEST_F(QueryReuse, TwoQueriesOnOneFileDoNotLockEachOtherOut) {
    testing_support::Exec(path, "CREATE TABLE songdata (fno TEXT)");
    Query other;
    other.SetConnectionString(SongDatabaseConnectionString(path));
    // q's explicit transaction stays open, holding an uncommitted insert, while other inserts into
    // the same file.
    q.Execute("begin");
    q.SetSql("select * from  song");
    q.Open();
    q.Append();
    q.SetFieldText("bh", "9");
    q.Post();
    other.SetSql("select * from songdata where fno=?", {"9"});
    other.Open();
    ASSERT_TRUE(other.Eof());
    other.Append();
    other.SetFieldText("fno", "9");
    EXPECT_NO_THROW(other.Post());
    q.Execute("commit");
    q.Close();
    other.Close();
    // After the commit there are 3 song rows (the 2 from setup plus '9') and 1 songdata row.
    EXPECT_EQ(ReadRows(path, "select bh from song").size(), 3u);
    EXPECT_EQ(ReadRows(path, "select fno from songdata").size(), 1u);

    // Either may still be closed alone; the other goes on.
    q.SetConnectionString("");
    // Once q is disconnected, other still reads the committed row '9'.
    other.SetSql("select * from song where bh=?", {"9"});
    other.Open();
    EXPECT_FALSE(other.Eof());
}

}  // namespace
