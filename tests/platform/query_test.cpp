/*
 * These tests cover Query over an SQLite file, named through a Jet-style connection string. The
 * flow is: connect, set SQL with bound text parameters, Open, walk rows with Eof and Next, and
 * read fields by name regardless of case. New rows go in through Append, SetField and Post. Each
 * test builds its own database in a temporary folder, so no test depends on another. Failures come
 * as DatabaseError, whose message must name the file, table or field at fault.
 */
#include "platform/query.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/song_databases.h"
#include "support/temp_dir.h"

namespace {

using platform::DatabaseError;
using platform::Query;
using platform::SongDatabaseConnectionString;
using testing_support::ReadRows;
using testing_support::TempDir;

// A small table with a text, an integer and a nullable column.
std::string MakeDb(const TempDir& dir, const std::string& name = "t.mdb") {
    // The file is created here first, since Query refuses to open a path that does not exist.
    std::string path = dir.file(name);
    testing_support::CreateLocalDatabase(path);
    testing_support::Exec(path, "CREATE TABLE song (bh TEXT, rs INTEGER, gm TEXT)");
    testing_support::Exec(path, "INSERT INTO song VALUES ('7', 3, NULL), ('8', 4, 'b')");
    return path;
}

// Returns the message of a DatabaseError, and lets other exception types through. It returns "<no
// error>" when f finishes, which then fails any search for an expected text.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DatabaseError& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(Query, ConnectionStringKeepsTheJetText) {
    // The path goes in between quotes exactly as given, with its blank kept.
    EXPECT_EQ(SongDatabaseConnectionString("/d/x y.mdb"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/d/x y.mdb\";Persist Security "
              "Info=False");
}

TEST(Query, ReadsRowsWithBoundParameters) {
    TempDir dir;
    std::string path = MakeDb(dir);
    Query q;
    q.SetConnectionString(SongDatabaseConnectionString(path));
    q.SetSql("select * from song where bh=?", {"7"});
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldAsText("bh"), "7");
    EXPECT_EQ(q.FieldAsText("GM"), "");  // null reads empty; names ignore case
    EXPECT_EQ(q.FieldAsInteger("rs"), 3);
    // The text column's "7" also reads as the integer 7.
    EXPECT_EQ(q.FieldAsInteger("bh"), 7);
    q.Next();
    EXPECT_TRUE(q.Eof());

    // A parameter is a value, never SQL.
    q.SetSql("select * from song where bh=?", {"7\" or \"1\"=\"1"});
    q.Open();
    // The quotes inside the value are compared literally, so no row matches.
    EXPECT_TRUE(q.Eof());

    q.SetSql("select max(rs) as maxid from song");
    q.Open();
    EXPECT_EQ(q.FieldAsInteger("maxid"), 4);
    q.SetSql("select max(rs) as maxid from song where bh='none'");
    q.Open();
    // max over no rows is NULL, which reads as the integer 0.
    EXPECT_EQ(q.FieldAsInteger("maxid"), 0);
}

// The cases are a missing path, a text file, a file whose header holds "Standard Jet DB", and a
// folder. Each message must contain the path, a fixed Jet message, or the folder's name. The Query
// must stay inactive, and the missing file must not be created.
TEST(Query, OpeningNeverCreatesAndNamesWhatIsWrong) {
    TempDir dir;
    std::string missing = dir.file("none.mdb");
    std::string text = dir.write("notes.mdb", std::string(200, 'x'));
    std::string jet = dir.write(
        "jet.mdb", std::string("\0\1\0\0Standard Jet DB\0\0\0\0", 23) + std::string(2000, '\0'));
    struct Case {
        std::string path, expected;
    } cases[] = {
        {missing, missing},
        {text, text},
        {jet, "是 Microsoft Access 数据库文件，本工具只能打开 SQLite 数据库。"},
        {dir.mkdir("folder.mdb"), "folder.mdb"},
    };
    for (const auto& c : cases) {
        Query q;
        q.SetConnectionString(SongDatabaseConnectionString(c.path));
        q.SetSql("select * from song");
        std::string message = ErrorOf([&] { q.Open(); });
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.path << ": " << message;
        EXPECT_FALSE(q.Active());
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// The path runs from the quote after "Data Source=" to the quote before
// ";Persist Security Info=False", so quotes and semicolons inside it stay.
TEST(Query, DataSourceIsEverythingBetweenTheOuterQuotes) {
    TempDir dir;
    // The names hold a quote, and a quote followed by ";". These only work if the path is taken
    // between the outer quotes.
    for (const std::string name : {"a\"b.mdb", "x\";y.mdb", "plain.mdb"}) {
        std::string path = MakeDb(dir, name);
        Query q;
        q.SetConnectionString(SongDatabaseConnectionString(path));
        q.SetSql("select * from song where bh=?", {"8"});
        q.Open();
        ASSERT_FALSE(q.Eof()) << name;
        EXPECT_EQ(q.FieldAsText("gm"), "b");
    }
    Query old;  // a string without the closing part still names its file
    old.SetConnectionString("Data Source=\"" + MakeDb(dir, "old.mdb") + "\"");
    old.SetSql("select * from song");
    old.Open();
    EXPECT_FALSE(old.Eof());
}

TEST(Query, MissingTableOrFieldIsNamed) {
    TempDir dir;
    std::string path = MakeDb(dir);
    Query q;
    q.SetConnectionString(SongDatabaseConnectionString(path));
    q.SetSql("select * from nosuch");
    // The missing table, and then the missing field, are named at Open. A missing column is named
    // by FieldAsText and by SetFieldText.
    EXPECT_NE(ErrorOf([&] { q.Open(); }).find("nosuch"), std::string::npos);
    q.SetSql("select * from song where nofield=?", {"1"});
    EXPECT_NE(ErrorOf([&] { q.Open(); }).find("nofield"), std::string::npos);
    q.SetSql("select * from song");
    q.Open();
    EXPECT_NE(ErrorOf([&] { q.FieldAsText("xg"); }).find("xg"), std::string::npos);
    q.Append();
    EXPECT_NE(ErrorOf([&] { q.SetFieldText("xg", "1"); }).find("xg"), std::string::npos);
}

TEST(Query, PostInsertsTheFieldsThatWereSet) {
    TempDir dir;
    std::string path = MakeDb(dir);
    Query q;
    q.SetConnectionString(SongDatabaseConnectionString(path));
    q.SetSql("select * from  song");  // the run's text, two blanks
    q.Open();
    q.Append();
    q.SetFieldText("bh", "9");
    q.SetFieldInteger("rs", 5);
    // SetFieldInteger stores rs as an integer, and gm, never set, stays NULL.
    q.Post();

    // A row whose field failed is never stored; the next one goes in.
    q.Append();
    q.SetFieldText("bh", "lost");
    EXPECT_THROW(q.SetFieldText("nosuch", "x"), DatabaseError);
    // This Append drops the unfinished "lost" row.
    q.Append();
    q.SetFieldText("bh", "10");
    q.SetFieldText("rs", "6");
    q.Post();

    // Ordering by rs puts 5 before 6, so rows[0] is '9'.
    auto rows = ReadRows(path, "select * from song where bh in ('9', '10', 'lost') order by rs");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["bh"].text, "9");
    EXPECT_TRUE(rows[0]["rs"].isInteger);
    EXPECT_EQ(rows[0]["rs"].text, "5");
    EXPECT_TRUE(rows[0]["gm"].isNull);  // never set
    EXPECT_EQ(rows[1]["bh"].text, "10");
}

TEST(Query, RowTheDatabaseRefusesFailsAtThePost) {
    TempDir dir;
    std::string path = MakeDb(dir);
    testing_support::Exec(path, "CREATE UNIQUE INDEX song_bh ON song (bh)");
    Query q;
    q.SetConnectionString(SongDatabaseConnectionString(path));
    q.SetSql("select * from song");
    q.Open();
    q.Append();
    q.SetFieldText("bh", "7");
    EXPECT_THROW(q.Post(), DatabaseError);
    EXPECT_THROW(q.Post(), DatabaseError);  // nothing left to post
    EXPECT_EQ(ReadRows(path, "select * from song").size(), 2u);
}

// An empty lookup result still allows Append, into songdata, the table in its FROM clause. The
// result of "select bh from song" refuses Append.
TEST(Query, AppendsToTheTableOfALookupResult) {
    TempDir dir;
    std::string path = MakeDb(dir);
    Query q;
    q.SetConnectionString(SongDatabaseConnectionString(path));
    q.SetSql("select * from songdata where fno=?", {"12"});
    q.Open();
    ASSERT_TRUE(q.Eof());
    q.Append();
    q.SetFieldText("fno", "12");
    q.SetFieldText("fname", "名字");
    q.Post();
    auto rows = ReadRows(path, "select fno, fname from songdata");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["fname"].text, "名字");

    q.SetSql("select bh from song");
    q.Open();
    EXPECT_THROW(q.Append(), DatabaseError);
}

TEST(Query, ExecuteBindsTextAndClosesTheOpenResult) {
    TempDir dir;
    std::string path = MakeDb(dir);
    Query q;
    q.SetConnectionString(SongDatabaseConnectionString(path));
    q.SetSql("select * from song");
    q.Open();
    // Execute returns the number of rows changed and closes the open result. The second delete
    // finds nothing and returns 0.
    EXPECT_EQ(q.Execute("delete from song where bh=?", {"7"}), 1);
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.Execute("delete from song where bh=?", {"7"}), 0);
    EXPECT_EQ(ReadRows(path, "select * from song").size(), 1u);
}

TEST(Query, NewConnectionStringClosesFirstAndTheSameTextChangesNothing) {
    TempDir dir;
    std::string first = MakeDb(dir, "a.mdb");
    std::string second = MakeDb(dir, "b.mdb");
    testing_support::Exec(second, "DELETE FROM song");
    Query q;
    q.SetConnectionString(SongDatabaseConnectionString(first));
    q.SetSql("select * from song");
    q.Open();
    // The same text again leaves the open result, and its current row, as they were.
    q.SetConnectionString(SongDatabaseConnectionString(first));
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.FieldAsText("bh"), "7");

    // A different text closes the result. The next Open reads b.mdb, whose song table is empty.
    q.SetConnectionString(SongDatabaseConnectionString(second));
    EXPECT_FALSE(q.Active());
    q.Open();
    EXPECT_TRUE(q.Eof());
}

}  // namespace
