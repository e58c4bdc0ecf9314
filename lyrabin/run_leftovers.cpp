#include "lyrabin/run_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "lyrabin/logs_aside.h"
#include "platform/lines_file.h"

namespace lyrabin {
namespace {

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
    for (const auto& base : bases)
        if (platform::SplitBesideName(name, base)) return true;
    return false;
}

void ClearRunLeftovers(const std::string& programFolder) {
    LogsAside::Recover(programFolder);
    RemoveStaleTemps(programFolder);
}

}  // namespace lyrabin
