// The rollback lines: trimming, the rename split and the row value each
// give back pieces of the line that put together make it again.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "check.h"
#include "lyrabin/rules/rollback.h"

namespace {


bool Trimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);

    std::string t = lyrabin::TrimRollbackLine(line);
    FUZZ_CHECK(line.find(t) != std::string_view::npos);
    FUZZ_CHECK(t.empty() || (!Trimmed(t.front()) && !Trimmed(t.back())));
    size_t lead = 0;
    while (lead < line.size() && Trimmed(line[lead])) ++lead;
    FUZZ_CHECK(t.empty() ? lead == line.size() : line.substr(lead, t.size()) == t);
    FUZZ_CHECK(lyrabin::TrimRollbackLine(t) == t);

    if (auto r = lyrabin::SplitRenameLine(t)) {
        FUZZ_CHECK(r->left + " --> " + r->right == t);
        FUZZ_CHECK(r->left.find(" --> ") == std::string::npos);
        FUZZ_CHECK(!lyrabin::UndoRenameDoneLine(*r).empty() && !lyrabin::UndoRenameFailedLine(*r).empty());
    } else {
        FUZZ_CHECK(t.find(" --> ") == std::string::npos);
    }

    std::optional<std::string> value = lyrabin::QuotedBhValue(t);
    if (value) {
        size_t at = t.find("bh=\"");
        FUZZ_CHECK(at != std::string::npos);
        FUZZ_CHECK(t.substr(at + 4) == *value + "\"");
    }
    std::optional<std::string> runValue;
    bool runs = lyrabin::IsDeleteLine(t, runValue);
    FUZZ_CHECK(runValue == value);
    FUZZ_CHECK(runs == (value && t.find("delete from") != std::string::npos));
    return 0;
}
