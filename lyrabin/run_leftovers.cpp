#include "lyrabin/run_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "lyrabin/logs_aside.h"

namespace lyrabin {
namespace {

bool AllDigits(const std::string& s, size_t from, size_t to) {
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Regular temporary files of the run's logs; nothing else of the folder is
// touched (config.ini's belong to a closing window, not to a run).
void RemoveStaleTemps(const std::string& folder) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    const int fd = ::dirfd(dir.get());
    while (const dirent* e = ::readdir(dir.get())) {
        const std::string name = e->d_name;
        if (!IsRunLogTemp(name)) continue;
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(fd, name.c_str(), 0);
    }
}

}  // namespace

// "<log>.tmp<pid>_<count>"
bool IsRunLogTemp(const std::string& name) {
    std::vector<std::string> bases = LogsAside::Logs();
    bases.push_back(LogsAside::kMarker);
    for (const auto& base : bases) {
        const std::string head = base + ".tmp";
        if (name.compare(0, head.size(), head) != 0) continue;
        const size_t bar = name.find('_', head.size());
        if (bar != std::string::npos && AllDigits(name, head.size(), bar) &&
            AllDigits(name, bar + 1, name.size()))
            return true;
    }
    return false;
}

void ClearRunLeftovers(const std::string& programFolder) {
    LogsAside::Recover(programFolder);
    RemoveStaleTemps(programFolder);
}

}  // namespace lyrabin
