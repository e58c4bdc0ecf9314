// The update check and the song lookups go through the window's one HTTP
// client, so what the update page sets (cookies) goes with later lookups.
#include <QAbstractButton>

#include "platform/query.h"
#include "platform/text.h"
#include "support/song_databases.h"
#include "support/song_service.h"
#include "update_fixture.h"

namespace testing_support {
namespace {

std::string Header(const SeenRequest& r, const std::string& name) {
    auto it = r.headers.find(name);
    return it == r.headers.end() ? "<none>" : it->second;
}

// The song service also serves the update page and sets a cookie there. The page request comes
// first, when the window starts, and the song lookup follows. The cookie coming back on the lookup
// shows that both requests go through one client with one cookie store.
TEST_F(UpdateWindowTest, CookieOfTheUpdatePageGoesWithTheLookups) {
    SongService service;
    service.On("/forum.php", [](const SeenRequest&, std::string& body, int&, auto& headers) {
        headers.emplace("Set-Cookie", "visit=lyrabin; Path=/");
        body = platform::Utf8ToCp936(UpdatePage("1.20"));
    });
    service.SetRecord(1234, SongRecordBytes(SampleSong(1234)));

    *world.online = true;
    gui::Services services = world.Make(program.path());
    services.defaultUpdatePageUrl = service.url("/forum.php?mod=viewthread&tid=4475");
    services.siteHost = service.host();
    services.downloadPrefix = kDownloadPrefix;
    services.programFile = kTool;
    form = std::make_unique<lyrabin::TForm1>(services);
    ASSERT_TRUE(ButtonShown());
    // The window keeps the client that the services hand it, rather than making its own.
    EXPECT_EQ(form->IdHTTP1, services.http.get());

    // The lookup runs with the query component pointed at a local song database that has just been
    // created.
    CreateLocalDatabase(form->LocalDataPath);
    form->AQ1.SetConnectionString(platform::SongDatabaseConnectionString(form->LocalDataPath));
    ASSERT_EQ(form->LookUpSong(1234), lyrabin::LookupOutcome::Found);

    const auto seen = service.requests();
    // There are exactly two requests, in this order. The first carries no Cookie header, because
    // nothing had set one yet.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target, "/forum.php?mod=viewthread&tid=4475");
    EXPECT_EQ(Header(seen[0], "Cookie"), "<none>");
    EXPECT_EQ(seen[1].target, "/ktv.aspx?no=1234");
    EXPECT_EQ(Header(seen[1], "Cookie"), "visit=lyrabin");
    EXPECT_EQ(Header(seen[1], "User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    // One client, one connection for both.
    EXPECT_EQ(service.connectionCount(), 1u);
}

}  // namespace
}  // namespace testing_support
