#pragma once
// Files that are no regular files, named like song files, and a guard that
// ends the test process when an open waits for good.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace testing_support {

enum class Special { Fifo, Socket, DeviceLink };

inline const char* SpecialName(Special kind) {
    switch (kind) {
        case Special::Fifo: return "a named pipe";
        case Special::Socket: return "a socket";
        case Special::DeviceLink: return "a link to /dev/null";
    }
    return "";
}

// Makes the special file at path, replacing a file there.
inline void MakeSpecial(Special kind, const std::string& path) {
    ::unlink(path.c_str());
    bool ok = false;
    if (kind == Special::Fifo) {
        ok = ::mkfifo(path.c_str(), 0644) == 0;
    } else if (kind == Special::DeviceLink) {
        ok = ::symlink("/dev/null", path.c_str()) == 0;
    } else {
        // A socket's address is short: bind the bare name inside its folder.
        size_t slash = path.rfind('/');
        std::string folder = path.substr(0, slash + 1), name = path.substr(slash + 1);
        int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, name.c_str(), sizeof addr.sun_path - 1);
        ok = back >= 0 && fd >= 0 && ::chdir(folder.c_str()) == 0 &&
             ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (back >= 0 && ::fchdir(back) != 0) ok = false;
        if (fd >= 0) ::close(fd);  // the socket file stays
        if (back >= 0) ::close(back);
    }
    if (!ok) throw std::runtime_error("cannot make the special file " + path);
}

// Ends the process with a message when the scope takes longer than the
// given seconds: an open that waits for a pipe's writer never returns.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds = 1) {
        ::signal(SIGALRM, &HangGuard::OnAlarm);
        ::alarm(seconds);
    }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    static void OnAlarm(int) {
        const char text[] = "hang: an operation did not return in time\n";
        if (::write(2, text, sizeof text - 1) < 0) {}
        ::_exit(3);
    }
};

}  // namespace testing_support
