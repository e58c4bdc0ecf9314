#pragma once
// The two ways a song number becomes the 44 song field values: the web song
// service (which also keeps a cache row in songdata) and songdata alone.
#include <cstdint>
#include <string>

#include "lyrabin/rules/song_fields.h"
#include "platform/http_client.h"
#include "platform/query.h"

namespace lyrabin {

// The lookup's query; the song number is its one bound parameter.
inline constexpr const char* kSongLookupSql = "select * from songdata where fno=?";

// Asks the service for the number. replyBuffer receives the decoded reply (code
// page 936 bytes; empty after a failed request). When it is a record (long
// enough, and holding at least one song field's element whole): replyText
// := replyBuffer, every field takes its element's value, and songdata gets a
// cache row of them unless it holds the number already. A failed request
// counts as no record. Database errors pass through.
bool WebLookUp(platform::HttpClient& http, platform::Query& localDb, const std::string& host,
               int32_t number, SongFieldTable& fields, std::string& replyText,
               std::string& replyBuffer);

// Fills the fields from the first songdata row of the number; false, with the
// fields unchanged, when there is none. Database errors pass through.
bool LocalLookUp(platform::Query& localDb, int32_t number, SongFieldTable& fields);

}  // namespace lyrabin
