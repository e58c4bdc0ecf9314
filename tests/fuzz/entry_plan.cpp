// The number writer's entry plan: whatever the entry's text, the name is the
// text after its last "/", and a file to write is only ever one below the
// folder of the listing, never one reached by climbing out of it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "check.h"
#include "tagquill/rules/entry_plan.h"

namespace {

// A song folder with a sub-folder, made once, and a sibling whose name
// begins with its name.
const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz-entry-plan-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        std::string root = std::string(made) + "/songs";
        mkdir(root.c_str(), 0755);
        mkdir((root + "/sub").c_str(), 0755);
        mkdir((root + "2").c_str(), 0755);
        return root;
    }();
    return folder;
}

bool Below(const std::string& file, const std::string& folder) {
    if (file.compare(0, folder.size() + 1, folder + "/") != 0) return false;
    const std::string rest = file.substr(folder.size() + 1);
    return !rest.empty() && rest.find("/../") == std::string::npos && rest.rfind("../", 0) != 0 &&
           rest != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string& folder = Folder();
    const bool sub = data[0] & 1;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Half the inputs name entries under the folder, as a listing gives them.
    const std::string entry = (sub && (data[0] & 2)) ? folder + "/" + text : text;
    tagquill::RunMode mode;
    mode.subFolders = sub;
    if (sub)
        mode.searchRoot = tagquill::MakeSearchRoot(folder);
    else
        mode.flatFolder = folder, mode.listedFolder = folder + "/";

    tagquill::EntryPlan plan = tagquill::PlanEntry(entry, mode);
    const size_t slash = entry.rfind('/');
    FUZZ_CHECK(plan.name == (slash == std::string::npos ? entry : entry.substr(slash + 1)));
    if (!plan.file.empty()) {
        FUZZ_CHECK(Below(plan.file, folder));
        FUZZ_CHECK(plan.file.size() >= plan.name.size() &&
                   plan.file.compare(plan.file.size() - plan.name.size(), plan.name.size(),
                                     plan.name) == 0);
        if (!sub) FUZZ_CHECK(slash == std::string::npos && plan.file == folder + "/" + entry);
    }
    return 0;
}
