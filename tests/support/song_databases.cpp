/*
 * Creates SQLite files shaped like the target song table and the local songdata table, and runs
 * statements and queries on them for tests. Each helper opens its own short-lived Db, which opens
 * the file, prepares statements with text or null parameters, steps them to completion, and closes
 * the handle when it goes out of scope. CreateTargetDatabase picks column types from an integer
 * list and the options, while CreateLocalDatabase makes every column text. ReadRows returns each
 * row as a map from column name to the cell's type flags and text.
 */
#include "support/song_databases.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace testing_support {

// 28 names. This order is the column order of CREATE TABLE song.
const std::vector<std::string> kSongColumns = {
    "bc",   "yc",    "gm",  "yl",   "ycyl", "yz",   "qz",  "zs",  "rs", "gx",
    "zt",   "cs",    "bb",  "ok",   "gl",   "wjgs", "ml",  "zht", "bh", "bihua",
    "zzzt", "路径1", "wjm", "wjdx", "bhd",  "ld",   "dbd", "xg"};

// 44 names, all created as TEXT columns.
const std::vector<std::string> kSongdataColumns = {
    "id",           "fname",        "fno",        "fsize",          "format",
    "fmusicname",   "fmusiclength", "fmusicpy",   "fsinger",        "fsingerlength",
    "flanguage",    "fserver",      "fsingcom",   "fstyle",         "ftracksnum",
    "fisoldsinger", "fdvdorvcd",    "fsingerpy",  "fsingerpyfirst", "fhide",
    "fdim",         "fcoderath",    "fremark",    "fpic",           "fagainst",
    "fsupport",     "ffava",        "fvolpos",    "fmusicvol",      "fmtvorvcd",
    "ftag",         "istg",         "flocal",     "flevel",         "fnote",
    "fshooting",    "ftheme",       "fproducers", "popular",        "spyshort",
    "spy",          "area",         "spic",       "catename"};

namespace {

// These columns are created as INTEGER in song. All others are TEXT, except that the options can
// change bh.
const std::vector<std::string> kIntegerSongColumns = {"rs",   "cs",  "ok", "bihua", "zzzt",
                                                      "wjdx", "bhd", "ld", "dbd"};

class Db {
  public:
    // Without create, the file must already exist, since SQLITE_OPEN_CREATE is left out. A failed
    // open throws.
    explicit Db(const std::string& path, bool create = false) {
        int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
        // On a locked database, waits up to 5 s before failing.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Db() { sqlite3_close_v2(db_); }

    // Parameters bind by position starting at 1, and nullopt binds NULL. SQLITE_TRANSIENT makes
    // SQLite copy the text. The caller must finalize the returned statement.
    sqlite3_stmt* Prepare(const std::string& sql,
                          const std::vector<std::optional<std::string>>& params) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        for (size_t i = 0; i < params.size(); ++i) {
            if (params[i])
                sqlite3_bind_text(s, static_cast<int>(i + 1), params[i]->c_str(), -1,
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(s, static_cast<int>(i + 1));
        }
        return s;
    }

    void Run(const std::string& sql, const std::vector<std::optional<std::string>>& params = {}) {
        sqlite3_stmt* s = Prepare(sql, params);
        int rc;
        // Steps through any result rows, discarding them, until the statement finishes.
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        }
        sqlite3_finalize(s);
        // Finalizing before the check means a failed statement is still released before the throw.
        if (rc != SQLITE_DONE) throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    }

  private:
    sqlite3* db_ = nullptr;
};

// Double quotes let a name such as "路径1" be used as a column identifier.
std::string Quote(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

void CreateTargetDatabase(const std::string& path, const SongTableOptions& options) {
    std::string columns;
    for (const auto& c : kSongColumns) {
        // An omitted column gets no definition at all.
        if (std::count(options.omit.begin(), options.omit.end(), c)) continue;
        bool integer = std::count(kIntegerSongColumns.begin(), kIntegerSongColumns.end(), c) ||
                       (c == "bh" && options.integerBh);
        // If both integerBh and realBh are set, bh becomes INTEGER, because the integer test comes
        // first.
        const char* type = integer ? " INTEGER" : c == "bh" && options.realBh ? " REAL" : " TEXT";
        columns += (columns.empty() ? "" : ", ") + Quote(c) + type;
    }
    // Opens with create, so a missing file is made. If the table song already exists, the CREATE
    // fails and throws.
    Db(path, true).Run("CREATE TABLE song (" + columns + ")");
}

void CreateLocalDatabase(const std::string& path, bool indexOnFno) {
    std::string columns;
    // These names are not quoted, since every songdata name is a plain ASCII identifier.
    for (const auto& c : kSongdataColumns) columns += (columns.empty() ? "" : ", ") + c + " TEXT";
    Db db(path, true);
    db.Run("CREATE TABLE songdata (" + columns + ")");
    if (indexOnFno) db.Run("CREATE INDEX songdata_fno ON songdata (fno)");
}

void Exec(const std::string& path, const std::string& sql,
          const std::vector<std::optional<std::string>>& params) {
    // Opens with create, so a missing path becomes a new empty database.
    Db(path, true).Run(sql, params);
}

void InsertSongdata(const std::string& path, const std::map<std::string, std::string>& values) {
    std::string names, marks;
    std::vector<std::optional<std::string>> params;
    for (const auto& [name, value] : values) {
        names += (names.empty() ? "" : ", ") + Quote(name);
        marks += marks.empty() ? "?" : ", ?";
        params.emplace_back(value);
    }
    // Opens without create, so the file must already exist. Columns not named get NULL. The
    // std::map keeps names sorted, and the values are bound in the same order.
    Db(path).Run("INSERT INTO songdata (" + names + ") VALUES (" + marks + ")", params);
}

std::vector<Row> ReadRows(const std::string& path, const std::string& sql) {
    Db db(path);
    sqlite3_stmt* s = db.Prepare(sql, {});
    std::vector<Row> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            Cell cell;
            int type = sqlite3_column_type(s, i);
            cell.isNull = type == SQLITE_NULL;
            // A REAL or BLOB cell has neither flag set.
            cell.isInteger = type == SQLITE_INTEGER;
            // For a NULL cell the text pointer is null and text stays empty. Integers and reals
            // come back as their text form, with the byte count read after the conversion.
            if (const unsigned char* t = sqlite3_column_text(s, i))
                cell.text.assign(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s, i));
            // Cells are keyed by column name, so when two result columns share a name, only the
            // last is kept.
            row[sqlite3_column_name(s, i)] = cell;
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    return rows;
}

}  // namespace testing_support
