/*
 * Runs WebLookUp and LocalLookUp against a test song service and a temporary local database. The
 * fixture gives each field the value "old <name>" and replyText the value "earlier reply", so any
 * write by a lookup shows. A web lookup that finds a record fills the fields from the reply and
 * puts the decoded record in replyText and buffer. It adds a songdata row only when the replied
 * fno has none. No record, or a failed request, leaves the fields and replyText alone, and
 * database faults reach the caller as a DatabaseError naming the missing file, table or column.
 */
#include <gtest/gtest.h>

#include <functional>

#include "lyrabin/rules/song_lookup_steps.h"
#include "lyrabin/rules/song_reply.h"
#include "platform/text.h"
#include "support/song_databases.h"
#include "support/song_service.h"
#include "support/temp_dir.h"

namespace {

using namespace lyrabin;
using testing_support::ReadRows;
using testing_support::SampleSong;
using testing_support::SongRecordBytes;
using testing_support::SongService;
using testing_support::TempDir;

// A service, a local database and the lookup's state, as the window holds them.
class SongLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.file("data.mdb");
        testing_support::CreateLocalDatabase(path);
        // Names go in before the loop below, because the loop builds each value from its field's
        // name.
        SetSongFieldNames(fields);
        for (auto& f : fields) f.value = "old " + f.name;
        http.SetTimeouts(2000, 3000);
        local.SetConnectionString(platform::SongDatabaseConnectionString(path));
    }

    // Passes the fixture's client, query, field table and both reply strings, so the state one
    // call leaves behind is what the next call sees.
    bool Web(int number) {
        return WebLookUp(http, local, service.host(), number, fields, replyText, buffer);
    }

    // Only the names in song are compared; fields the song leaves out are not checked here.
    void ExpectFieldsAre(const testing_support::SongElements& song) {
        for (const auto& [name, value] : song) EXPECT_EQ(FieldValue(fields, name), value) << name;
    }

    void ExpectFieldsUnchanged() {
        for (const auto& f : fields) EXPECT_EQ(f.value, "old " + f.name);
    }

    TempDir dir;
    std::string path;
    SongService service;
    platform::HttpClient http;
    platform::Query local;
    SongFieldTable fields;
    std::string replyText = "earlier reply", buffer;
};

TEST_F(SongLookup, WebSongMissingLocallyGetsOneCacheRow) {
    auto song = SampleSong(1234);
    service.SetRecord(1234, SongRecordBytes(song));
    ASSERT_TRUE(Web(1234));
    ExpectFieldsAre(song);
    EXPECT_EQ(replyText, SongRecordBytes(song));
    EXPECT_EQ(buffer, replyText);
    EXPECT_EQ(service.requests().at(0).target, "/ktv.aspx?no=1234");

    // Asked again: the service is asked again, the cache row is not repeated.
    ASSERT_TRUE(Web(1234));
    // Two requests show that a web lookup asks the service each time, even for a song already
    // cached locally.
    EXPECT_EQ(service.requests().size(), 2u);
    auto rows = ReadRows(path, "select * from songdata");
    ASSERT_EQ(rows.size(), 1u);
    for (const auto& [name, value] : song) EXPECT_EQ(rows[0][name].text, value) << name;
}

TEST_F(SongLookup, CacheRowTakesTheRepliedFnoNotTheAskedNumber) {
    auto song = SampleSong(77);
    service.SetRecord(5, SongRecordBytes(song));
    ASSERT_TRUE(Web(5));
    auto rows = ReadRows(path, "select fno from songdata");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["fno"].text, "77");
}

// The reply still fills the fields, but the stored row keeps its "stored" title and its null
// fname, so an existing row is neither updated nor repeated.
TEST_F(SongLookup, WebSongStoredLocallyTakesTheReplyAndLeavesTheRow) {
    testing_support::InsertSongdata(path, {{"fno", "42"}, {"fmusicname", "stored"}});
    auto song = SampleSong(42);
    service.SetRecord(42, SongRecordBytes(song));
    ASSERT_TRUE(Web(42));
    ExpectFieldsAre(song);
    auto rows = ReadRows(path, "select * from songdata");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["fmusicname"].text, "stored");
    EXPECT_TRUE(rows[0]["fname"].isNull);
}

// A reply long enough for a record that holds no song field element whole
// (an error page sent with status 200, whose letters decode as Base64) is no
// record: nothing is cached and no value changes.
TEST_F(SongLookup, ReplyWithoutAWholeElementIsNoRecord) {
    const std::string errorPage =
        "<html><head><title>Runtime Error</title></head><body><h1>Server Error in "
        "'/' Application.</h1><p>Object reference not set to an instance of an object.</p>"
        "</body></html>";
    // The decoded page is long enough for a record, so only the lack of a whole element can turn
    // it down.
    ASSERT_GE(DecodeSongReply(errorPage).size(), kMinRecordBytes);
    struct Case {
        const char* name;
        std::function<void(int)> serve;
        bool found;
    } cases[] = {
        {"error page, status 200", [&](int n) { service.SetBody(n, errorPage); }, false},
        {"31 bytes of no element", [&](int n) { service.SetRecord(n, std::string(31, '-')); },
         false},
        {"opening tag only", [&](int n) { service.SetRecord(n, "<fmusicname>a song title that never ends"); },
         false},
        {"closing tag before the opening one",
         [&](int n) { service.SetRecord(n, "</fno>1234<fno> and some more bytes"); }, false},
        {"elements of other names",
         [&](int n) { service.SetRecord(n, "<title>x</title><FNO>12</FNO><fnox>1</fnox>"); },
         false},
        {"one song field whole",
         [&](int n) { service.SetRecord(n, "<fnote>n</fnote> and padding bytes"); }, true},
    };
    // Numbers from 101 upward give each case its own song, so one case's record is never served
    // for another.
    int number = 100;
    for (const auto& c : cases) {
        c.serve(++number);
        EXPECT_EQ(Web(number), c.found) << c.name;
        // The one accepted case changes the fields on purpose, so the unchanged checks are skipped
        // for it.
        if (c.found) continue;
        ExpectFieldsUnchanged();
        EXPECT_EQ(replyText, "earlier reply") << c.name;
        EXPECT_FALSE(buffer.empty()) << c.name;  // the reply buffer still shows what came
    }
    auto rows = ReadRows(path, "select fnote from songdata");
    ASSERT_EQ(rows.size(), 1u);  // only the reply that held a field
    EXPECT_EQ(rows[0]["fnote"].text, "n");
    // The accepted reply held no fmusicname, and the field became empty rather than keeping "old
    // fmusicname": fields absent from a record are cleared.
    EXPECT_EQ(FieldValue(fields, "fmusicname"), "");
}

TEST_F(SongLookup, NoRecordOrFailedRequestChangesNothing) {
    testing_support::InsertSongdata(path, {{"fno", "9"}});
    // Song 9 is stored locally but the service has no record for it. Song 30 gets a 30-byte
    // record, one byte short of a record.
    service.SetRecord(30, std::string(30, '-'));
    struct Case {
        const char* name;
        int number;
        bool failed;
        std::function<void()> arrange;
    } cases[] = {
        {"unknown song, stored locally", 9, false, [] {}},
        {"30-byte record", 30, false, [] {}},
        {"status 404", 9, true, [&] { service.SetStatus(404); }},
        {"status 500", 9, true, [&] { service.SetStatus(500); }},
        {"body over the cap", 9, true,
         [&] {
             service.SetStatus(200);
             service.SetBodySize(platform::HttpClient::kMaxBody + 1);
         }},
        {"never answers", 9, true, [&] { service.SetHang(true); }},
    };
    for (const auto& c : cases) {
        // Arrangements last into later cases: a status stays until a later case sets another, and
        // the hang holds until after the loop.
        c.arrange();
        // A failed request must empty the buffer, which "stale" makes visible. After a reply that
        // is no record, the buffer is not checked.
        buffer = "stale";
        EXPECT_FALSE(Web(c.number)) << c.name;
        ExpectFieldsUnchanged();
        EXPECT_EQ(replyText, "earlier reply") << c.name;
        if (c.failed) {
            EXPECT_EQ(buffer, "") << c.name;
        }
    }
    service.SetHang(false);
    // Only the row inserted for song 9 is left, so none of the cases cached anything.
    EXPECT_EQ(ReadRows(path, "select * from songdata").size(), 1u);
}

TEST_F(SongLookup, ServerGoneCountsAsNoRecordWithoutTouchingTheDatabase) {
    service.Stop();
    // The local database is not needed for a song the service does not give.
    local.SetConnectionString(platform::SongDatabaseConnectionString(dir.file("none.mdb")));
    // The database file does not exist, so a DatabaseError here would mean the lookup opened it. A
    // false result with no throw shows that it did not.
    EXPECT_FALSE(Web(1));
    ExpectFieldsUnchanged();
}

TEST_F(SongLookup, LocalFindsTheFirstRowWithNullsAsEmptyTexts) {
    testing_support::InsertSongdata(path, {{"fno", "12"}, {"fmusicname", "第一"}, {"id", "1"}});
    testing_support::InsertSongdata(path, {{"fno", "12"}, {"fmusicname", "second"}});
    // The first row, the one given an id, wins over the later row with the same fno. fsinger was
    // never set, so it comes back empty.
    ASSERT_TRUE(LocalLookUp(local, 12, fields));
    EXPECT_EQ(FieldValue(fields, "fmusicname"), "第一");
    EXPECT_EQ(FieldValue(fields, "fno"), "12");
    EXPECT_EQ(FieldValue(fields, "fsinger"), "");
    // A local lookup sends nothing to the service.
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(SongLookup, LocalUnknownNumberLeavesTheValues) {
    // A stored "120" does not match 12, so the match is on the whole value, not on a prefix.
    testing_support::InsertSongdata(path, {{"fno", "120"}});
    EXPECT_FALSE(LocalLookUp(local, 12, fields));
    ExpectFieldsUnchanged();
}

TEST_F(SongLookup, DatabaseErrorsPassThroughNamingWhatIsMissing) {
    std::string noColumn = dir.file("nocol.mdb");
    testing_support::Exec(noColumn, "CREATE TABLE songdata (fno TEXT, id TEXT)", {});
    testing_support::InsertSongdata(noColumn, {{"fno", "3"}});
    std::string noTable = dir.file("notable.mdb");
    testing_support::Exec(noTable, "CREATE TABLE other (fno TEXT)", {});
    // Each database lacks one thing: the file, the songdata table, or its fname column. The error
    // text must hold that path or name.
    struct Case {
        std::string path, named;
    } cases[] = {
        {dir.file("missing.mdb"), dir.file("missing.mdb")},
        {noTable, "songdata"},
        {noColumn, "fname"},
    };
    // Local data reads the stored row of 3; web data caches 4, which no table holds.
    service.SetRecord(4, SongRecordBytes(SampleSong(4)));
    for (const auto& c : cases) {
        platform::Query q;
        q.SetConnectionString(platform::SongDatabaseConnectionString(c.path));
        // Each database is tried by both lookups, so both must pass the same fault through to the
        // caller.
        for (bool web : {false, true}) {
            try {
                if (web)
                    WebLookUp(http, q, service.host(), 4, fields, replyText, buffer);
                else
                    LocalLookUp(q, 3, fields);
                // Reached only when the lookup returned instead of throwing.
                ADD_FAILURE() << c.path << " gave no error";
            } catch (const platform::DatabaseError& e) {
                EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            }
        }
    }
}

}  // namespace
