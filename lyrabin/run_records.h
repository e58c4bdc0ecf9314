#pragma once
// The import run's record of what it changes, kept in the rollback files as
// it goes: each line is written to its file (write(2), so a killed process
// keeps it) before the change it describes takes hold, and both files reach
// the disk before each commit. A rename line goes out before its rename; row
// lines wait for the commit, as a row not committed dies with the process.
// At the end the files are rewritten with exactly the lines of what stands.
// The last complete run's logs are kept aside until this run's stand.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lyrabin/logs_aside.h"

namespace lyrabin {

class RunRecords {
public:
    // folder: the program folder with its separator; target: the database
    // path as the run's connection string names it.
    RunRecords(std::string folder, std::string target);
    ~RunRecords();
    RunRecords(const RunRecords&) = delete;
    RunRecords& operator=(const RunRecords&) = delete;

    // The largest rowid of table song before the run's first row: the
    // target record's second line, so that the undo leaves older rows alone.
    void SetRowMark(int64_t rowid);

    // Moves the run before's logs aside, puts empty rollback files in their
    // place and writes the target record; done right before the run's first
    // change.
    void Begin();
    bool Begun() const { return begun_; }
    // A line could not be written whole; nothing more may be changed.
    bool Broken() const { return broken_; }

    struct Line {
        bool rename = false;
        size_t offset = 0;
        size_t size = 0;
    };
    // Paths and bh are UTF-8; the lines go out in code page 936. A rename
    // line is written at once, a row line with the next Sync.
    Line AddRename(const std::string& newPath, const std::string& songPath);
    Line AddRow(const std::string& bh);
    // The change the line describes did not happen or was taken back.
    void Drop(const Line& line);
    // Whether any line added is not dropped: a change of the run may stand.
    bool Stands() const { return live_ > 0; }

    // The row lines held written, then both rollback files flushed to disk;
    // done right before each commit.
    void Sync();

    // The rollback files and the target record with the lines that stand;
    // begins first when no change was made. Every file is tried; the first
    // failure is raised.
    void WriteFinal();
    // The run ends with nothing of it standing: the run before's logs go
    // back in place, byte for byte.
    void PutBack();

private:
    struct File {
        std::string path;
        int fd = -1;
        // What was appended stays in the file only, read back when lines
        // are to be taken out: a long run keeps no copy in memory.
        size_t size = 0;
        // Lines added after those, not written yet; a line's offset counts
        // them in.
        std::string held;
        std::vector<std::pair<size_t, size_t>> dropped;
        std::string Final() const;
    };
    void Write(File& file, const std::string& bytes);
    void WriteHeld(File& file);
    void CloseFiles();

    std::string folder_;
    std::string target_;
    std::string targetLine_;
    LogsAside aside_;
    size_t live_ = 0;
    File renames_;
    File rows_;
    std::string record_;  // the rename line being written, its room kept
    bool begun_ = false;
    bool broken_ = false;
};

}  // namespace lyrabin
