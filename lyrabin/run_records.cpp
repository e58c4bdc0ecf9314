#include "lyrabin/run_records.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "lyrabin/rules/rollback.h"
#include "lyrabin/rules/run_entry.h"
#include "lyrabin/step_hook.h"
#include "platform/errors.h"
#include "platform/lines_file.h"
#include "platform/text.h"

namespace lyrabin {
namespace {

[[noreturn]] void Fail(const std::string& path, int err) {
    throw platform::Error(LogWriteFailedMessage(path, std::strerror(err)));
}

// A new file beside path holding bytes, on disk; its name.
std::string WriteBeside(const std::string& path, const std::string& bytes) {
    std::string temp;
    int fd = platform::CreateBeside(path, temp);
    if (fd < 0) Fail(path, errno);
    bool ok = platform::WriteAll(fd, bytes) && fdatasync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Fail(path, err);
    }
    return temp;
}

}  // namespace

RunRecords::RunRecords(std::string folder, std::string target)
    : folder_(std::move(folder)),
      target_(platform::Utf8ToCp936(target)),
      targetLine_(target_ + "\r\n"),
      aside_(folder_) {
    renames_.path = folder_ + kRollbackRenameFile;
    rows_.path = folder_ + kRollbackRowFile;
}

void RunRecords::SetRowMark(int64_t rowid) {
    targetLine_ = target_ + "\r\n" + std::to_string(rowid) + "\r\n";
}

RunRecords::~RunRecords() { CloseFiles(); }

void RunRecords::CloseFiles() {
    for (File* f : {&renames_, &rows_}) {
        if (f->fd >= 0) ::close(f->fd);
        f->fd = -1;
    }
}

void RunRecords::Begin() {
    if (begun_) return;
    aside_.Move();
    try {
        const std::string target = folder_ + kRollbackTargetFile;
        std::vector<std::string> temps;
        auto dropTemps = [&temps](size_t from) {
            for (size_t k = from; k < temps.size(); ++k) ::unlink(temps[k].c_str());
        };
        try {
            temps.push_back(WriteBeside(rows_.path, ""));
            temps.push_back(WriteBeside(target, targetLine_));
            temps.push_back(WriteBeside(renames_.path, ""));
        } catch (...) {
            dropTemps(0);
            throw;
        }
        // The rename file comes last: a run killed before it left no record
        // of a rename.
        const std::string* places[] = {&rows_.path, &target, &renames_.path};
        for (size_t i = 0; i < temps.size(); ++i) {
            if (std::rename(temps[i].c_str(), places[i]->c_str()) != 0) {
                int err = errno;
                dropTemps(i);
                Fail(*places[i], err);
            }
        }
        platform::SyncFolderOf(folder_);
        for (File* f : {&renames_, &rows_}) {
            f->fd = ::open(f->path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (f->fd < 0) Fail(f->path, errno);
        }
    } catch (...) {
        CloseFiles();
        try {
            aside_.PutBack();
        } catch (...) {
            // The next run or undo puts them back.
        }
        throw;
    }
    begun_ = true;
    Step("records begun");
}

void RunRecords::PutBack() {
    if (!begun_) return;
    CloseFiles();
    begun_ = false;
    aside_.PutBack();
}

// Bytes appended whole, or the file cut back to its last whole line.
void RunRecords::Write(File& file, const std::string& bytes) {
    if (broken_ || file.fd < 0) Fail(file.path, EIO);
    if (!platform::WriteAll(file.fd, bytes)) {
        const int err = errno;
        broken_ = true;
        // A line cut by a full disk is taken off again; should that fail
        // too, the undo skips a cut last line.
        [[maybe_unused]] const int cut = ftruncate(file.fd, static_cast<off_t>(file.size));
        Fail(file.path, err);
    }
    file.size += bytes.size();
}

// Held lines a failed write leaves stay held: WriteFinal writes what of them
// stands.
void RunRecords::WriteHeld(File& file) {
    if (file.held.empty()) return;
    Write(file, file.held);
    file.held.clear();
}

RunRecords::Line RunRecords::AddRename(const std::string& newPath, const std::string& songPath) {
    record_.clear();
    platform::AppendLine(record_, RenameRollbackLine(newPath, songPath));
    const Line line{true, renames_.size, record_.size()};
    Write(renames_, record_);
    ++live_;
    Step("rename recorded");
    return line;
}

RunRecords::Line RunRecords::AddRow(const std::string& bh) {
    if (broken_ || rows_.fd < 0) Fail(rows_.path, EIO);
    const size_t before = rows_.held.size();
    platform::AppendLine(rows_.held, RowRollbackLine(bh));
    ++live_;
    return Line{false, rows_.size + before, rows_.held.size() - before};
}

void RunRecords::Drop(const Line& line) {
    (line.rename ? renames_ : rows_).dropped.emplace_back(line.offset, line.size);
    if (live_ > 0) --live_;
}

void RunRecords::Sync() {
    WriteHeld(rows_);
    for (File* f : {&renames_, &rows_}) {
        if (f->fd >= 0 && fdatasync(f->fd) != 0) {
            broken_ = true;
            Fail(f->path, errno);
        }
    }
}

namespace {

// The bytes appended, without anything a failed write left after them.
std::string ReadBack(const std::string& path, size_t size) {
    std::string bytes(size, '\0');
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(path, errno);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n == 0 ? EIO : errno;
            ::close(fd);
            Fail(path, err);
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return bytes;
}

}  // namespace

std::string RunRecords::File::Final() const {
    std::string bytes = ReadBack(path, size) + held;
    if (dropped.empty()) return bytes;
    auto ranges = dropped;
    std::sort(ranges.begin(), ranges.end());
    std::string out;
    out.reserve(bytes.size());
    size_t at = 0;
    for (const auto& [offset, size] : ranges) {
        if (offset < at) continue;
        out.append(bytes, at, offset - at);
        at = offset + size;
    }
    out.append(bytes, at, std::string::npos);
    return out;
}

void RunRecords::WriteFinal() {
    Begin();
    std::exception_ptr first;
    auto keep = [&first](const std::exception& e, const std::string& path) {
        if (!first)
            first = std::make_exception_ptr(platform::Error(LogWriteFailedMessage(path, e.what())));
    };
    // A file that holds just the lines that stand needs only to be on disk;
    // any other is rewritten whole.
    for (File* f : {&renames_, &rows_}) {
        try {
            if (!broken_ && f->dropped.empty() && f->held.empty() && f->fd >= 0) {
                if (fdatasync(f->fd) != 0) Fail(f->path, errno);
            } else {
                const std::string final = f->Final();
                platform::ReplaceFileContents(f->path, final);
                // The file now holds just the lines that stand.
                f->dropped.clear();
                f->held.clear();
                f->size = final.size();
            }
        } catch (const std::exception& e) {
            keep(e, f->path);
        }
    }
    CloseFiles();
    try {
        platform::ReplaceFileContents(folder_ + kRollbackTargetFile, targetLine_);
    } catch (const std::exception& e) {
        keep(e, folder_ + kRollbackTargetFile);
    }
    // On a failure the logs aside stay for the next run or undo, which puts
    // them back when the files written show no change that may stand.
    if (first) std::rethrow_exception(first);
    try {
        aside_.Drop();
    } catch (...) {
        // Left for the next run or undo; this run's logs are in place.
    }
}

}  // namespace lyrabin
