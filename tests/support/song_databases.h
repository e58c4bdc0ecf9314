#pragma once
// SQLite files shaped like the two song databases: the target database with
// table song (the 28 row columns) and the local database with table songdata
// (the 44 song field columns, all text).
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The columns of song, in the order the row sets them.
extern const std::vector<std::string> kSongColumns;
// The columns of songdata, in song field order.
extern const std::vector<std::string> kSongdataColumns;

struct SongTableOptions {
    bool integerBh = false;         // bh an integer column instead of text
    std::vector<std::string> omit;  // columns left out of the table
    bool realBh = false;            // bh a floating-point column
};

// Creates path with an empty table song.
void CreateTargetDatabase(const std::string& path, const SongTableOptions& options = {});

// Creates path with an empty table songdata; optionally an index on fno.
void CreateLocalDatabase(const std::string& path, bool indexOnFno = false);

// One cell as stored.
struct Cell {
    bool isNull = true;
    bool isInteger = false;
    std::string text;
};
using Row = std::map<std::string, Cell>;

// Runs a statement with text parameters (nullopt binds null); creates the
// file when it is missing.
void Exec(const std::string& path, const std::string& sql,
          const std::vector<std::optional<std::string>>& params = {});

// Inserts a songdata row: the named columns get their values, the rest null.
void InsertSongdata(const std::string& path, const std::map<std::string, std::string>& values);

// All rows of a query, as stored.
std::vector<Row> ReadRows(const std::string& path, const std::string& sql);

}  // namespace testing_support
