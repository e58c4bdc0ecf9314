#pragma once
// The floor of an import run: a plain loop doing the run's essential work
// for each stamped file of an ImportWorld (open, lock and stat the file and
// read its 9-byte tail; an indexed songdata lookup reading the 44 columns; a
// rename that never replaces; a 28-column insert, all rows in one
// transaction), the three logs in code page 936 written as it goes, and at
// the end a new listing in the list's order.
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/collation_sort.h"
#include "bench/import_world.h"
#include "platform/text.h"

namespace bench_support {

// A log whose lines go out as they come, a few pages at a time, so the
// floor holds no copy of a long run's lines.
class LogStream {
public:
    explicit LogStream(std::string path) : path_(std::move(path)) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) throw std::runtime_error("cannot create " + path_);
    }
    ~LogStream() {
        if (fd_ >= 0) ::close(fd_);
    }
    LogStream(const LogStream&) = delete;
    LogStream& operator=(const LogStream&) = delete;

    void Add(const std::string& line) {
        bytes_ += platform::Utf8ToCp936(line);
        bytes_ += "\r\n";
        if (bytes_.size() >= 65536) Flush();
    }
    void Finish() {
        Flush();
        ::close(fd_);
        fd_ = -1;
    }

private:
    void Flush() {
        if (::write(fd_, bytes_.data(), bytes_.size()) != static_cast<ssize_t>(bytes_.size()))
            throw std::runtime_error("cannot write " + path_);
        bytes_.clear();
    }
    std::string path_;
    std::string bytes_;
    int fd_ = -1;
};

// Runs the floor over the world's files; logs go to logFolder.
inline void ImportFloor(const WorldPaths& world, const std::string& logFolder) {
    sqlite3* local = nullptr;
    sqlite3* target = nullptr;
    // As the project opens them: one thread, no per-call lock.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(world.local.c_str(), &local, flags, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(world.target.c_str(), &target, flags, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the databases");
    sqlite3_exec(local, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(target, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* lookup = nullptr;
    sqlite3_prepare_v2(local, "select * from songdata where fno=?", -1, &lookup, nullptr);
    std::string names, marks;
    for (const auto& c : testing_support::kSongColumns) {
        names += (names.empty() ? "\"" : ", \"") + c + "\"";
        marks += marks.empty() ? "?" : ", ?";
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(target, ("insert into song (" + names + ") values (" + marks + ")").c_str(),
                       -1, &insert, nullptr);

    LogStream results(logFolder + "opdetail.txt");
    LogStream renames(logFolder + "rollback_ren.txt");
    LogStream rows(logFolder + "rollback_db.txt");
    std::string fields[44];
    for (int n = 1; n <= world.files; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "s%06d.mpg", n);
        const std::string from = world.folder + name;
        int fd = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) throw std::runtime_error("open");
        struct stat st {};
        ::fstat(fd, &st);
        char tail[10] = {};
        if (::pread(fd, tail, 9, st.st_size - 9) != 9) throw std::runtime_error("tail");
        ::close(fd);
        const std::string number = std::to_string(std::atoi(tail));

        sqlite3_bind_text(lookup, 1, number.c_str(), static_cast<int>(number.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(lookup) != SQLITE_ROW) throw std::runtime_error("not found");
        for (int i = 0; i < 44; ++i) {
            const auto* text = sqlite3_column_text(lookup, i);
            fields[i].assign(text ? reinterpret_cast<const char*>(text) : "",
                             static_cast<size_t>(sqlite3_column_bytes(lookup, i)));
        }
        sqlite3_reset(lookup);

        const std::string bh = std::to_string(n);
        const std::string to = world.folder + bh + ".mpg";
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
            throw std::runtime_error("rename");
        for (int i = 1; i <= 28; ++i) {
            const std::string& v = i == 19 ? bh : fields[i % 44];
            sqlite3_bind_text(insert, i, v.c_str(), static_cast<int>(v.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error("insert");
        sqlite3_reset(insert);
        results.Add(bh + " 数据添加成功");
        renames.Add(to + " --> " + from);
        rows.Add("delete from song where bh=\"" + bh + "\"");
    }
    sqlite3_finalize(lookup);
    sqlite3_finalize(insert);
    sqlite3_exec(target, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(local, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(target);
    sqlite3_close_v2(local);

    results.Add("");
    results.Add("操作完成，操作总数：" + std::to_string(world.files));
    results.Finish();
    renames.Finish();
    rows.Finish();

    std::vector<std::string> listing;
    if (DIR* d = ::opendir(world.folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_type == DT_REG) listing.emplace_back(e->d_name);
        ::closedir(d);
    }
    // In the list's own order, as the window shows it.
    listing = bench::SortedByCollationKeys(std::move(listing));
    if (listing.size() != static_cast<size_t>(world.files)) throw std::runtime_error("listing");
}

}  // namespace bench_support
