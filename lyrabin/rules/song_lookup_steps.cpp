/*
 * Turns a song number into the 44 field values, either from the web service or from songdata
 * alone. WebLookUp fetches and decodes the reply and accepts it only as a record holding some
 * field element. It then opens the number's rows to decide whether to append a cache row while it
 * fills the fields. Both lookups run the same bound query through OpenSongRows.
 */
#include "lyrabin/rules/song_lookup_steps.h"

#include <exception>
#include <string_view>
#include <vector>

#include "lyrabin/rules/song_reply.h"
#include "platform/text.h"

namespace lyrabin {
namespace {

void OpenSongRows(platform::Query& localDb, int32_t number) {
    // The number is bound as decimal text to the query's single placeholder.
    localDb.SetSql(kSongLookupSql, {std::to_string(number)});
    localDb.Open();
}

// An error page or any other text of the right length that holds no song
// field would give a row of empty values.
bool HoldsAnyField(std::string_view reply, const SongFieldTable& fields) {
    for (const auto& field : fields)
        if (HoldsElement(reply, field.name)) return true;
    return false;
}

}  // namespace

bool WebLookUp(platform::HttpClient& http, platform::Query& localDb, const std::string& host,
               int32_t number, SongFieldTable& fields, std::string& replyText,
               std::string& replyBuffer) {
    std::string body;
    try {
        body = http.Get(SongServiceAddress(host, number));
    } catch (const std::exception&) {
        body.clear();  // any failure of the request reads as an empty reply
    }
    replyBuffer = DecodeSongReply(body);
    if (!IsSongRecord(replyBuffer) || !HoldsAnyField(replyBuffer, fields)) return false;

    OpenSongRows(localDb, number);
    // Eof right after Open means no row has this number, and only then is a cache row written.
    bool cache = localDb.Eof();
    // replyText changes only after the checks pass, so a rejected reply updates replyBuffer alone.
    replyText = replyBuffer;
    if (cache) localDb.Append();
    std::vector<std::string_view> names;
    names.reserve(fields.size());
    for (const auto& field : fields) names.push_back(field.name);
    // elements holds views into replyText and into the field names, and both stay alive through
    // the loop.
    const ReplyElements elements(replyText, names);
    for (auto& field : fields) {
        // Values are converted from code page 936 to UTF-8 before they are stored and cached.
        field.value = platform::Cp936ToUtf8(elements.Value(field.name));
        if (cache) localDb.SetFieldText(field.name, field.value);
    }
    if (cache) localDb.Post();
    return true;
}

bool LocalLookUp(platform::Query& localDb, int32_t number, SongFieldTable& fields) {
    OpenSongRows(localDb, number);
    if (localDb.Eof()) return false;
    for (auto& field : fields) field.value = localDb.FieldAsText(field.name);
    return true;
}

}  // namespace lyrabin
