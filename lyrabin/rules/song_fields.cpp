/*
 * Names a song field table in kSongFieldNames order and finds values by a linear scan over the
 * names, so with duplicate names the first one wins. The non-const FieldValue delegates to the
 * const scan.
 */
#include "lyrabin/rules/song_fields.h"

#include <stdexcept>

namespace lyrabin {

void SetSongFieldNames(SongFieldTable& fields) {
    for (size_t i = 0; i < kSongFieldCount; ++i) fields[i].name = kSongFieldNames[i];
}

const std::string& FieldValue(const SongFieldTable& fields, std::string_view name) {
    for (const auto& f : fields)
        if (f.name == name) return f.value;
    throw std::out_of_range("no song field " + std::string(name));
}

std::string& FieldValue(SongFieldTable& fields, std::string_view name) {
    return const_cast<std::string&>(FieldValue(static_cast<const SongFieldTable&>(fields), name));
}

}  // namespace lyrabin
