#include "platform/query.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <variant>

namespace platform {
namespace {

std::string Lower(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The file named by "Data Source=": the text between the quote after it and
// the quote before ";Persist Security Info=False", so a path may itself hold
// quotes; otherwise quoted or up to the next ";".
std::string DataSource(const std::string& cs) {
    const std::string key = "data source=";
    const std::string lower = Lower(cs);
    size_t at = lower.find(key);
    if (at == std::string::npos)
        throw DatabaseError("The connection string names no Data Source: " + cs);
    size_t from = at + key.size();
    if (from < cs.size() && cs[from] == '"') {
        const std::string tail = "\";persist security info=false";
        size_t end = lower.rfind(tail);
        if (end != std::string::npos && end > from) return cs.substr(from + 1, end - from - 1);
        end = cs.find('"', from + 1);
        if (end == std::string::npos)
            throw DatabaseError("The connection string's Data Source is not closed: " + cs);
        return cs.substr(from + 1, end - from - 1);
    }
    size_t end = cs.find(';', from);
    return cs.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// Table of "select * from <table>" (a where clause may follow), the only
// results that take appended rows.
std::string AppendTable(const std::string& sql) {
    std::string s = Lower(sql);
    size_t i = 0;
    auto blanks = [&] {
        size_t start = i;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        return i > start;
    };
    auto word = [&](const char* w) {
        size_t n = std::strlen(w);
        if (s.compare(i, n, w) != 0) return false;
        i += n;
        return true;
    };
    blanks();
    if (!word("select") || !blanks() || !word("*") || !blanks() || !word("from") || !blanks())
        return {};
    size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != ';' &&
           s[i] != ',')
        ++i;
    std::string table = sql.substr(start, i - start);
    bool gap = blanks();
    if (i == s.size() || s[i] == ';' || (gap && word("where") && (i == s.size() || blanks())))
        return table;
    return {};
}

// Whether name lower-cased is lowered.
bool SameLowered(std::string_view name, const std::string& lowered) {
    if (name.size() != lowered.size()) return false;
    // Names are mostly asked for as the table spells them, in lower case, and
    // are short: a byte that is the same needs no lowering, and no call.
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const auto l = static_cast<unsigned char>(lowered[i]);
        if (c != l && std::tolower(c) != l) return false;
    }
    return true;
}

std::string QuoteName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

bool IsJetFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[19] = {};
    in.read(head, sizeof head);
    return in.gcount() == sizeof head && std::memcmp(head + 4, "Standard Jet DB", 15) == 0;
}

}  // namespace

std::string SongDatabaseConnectionString(const std::string& path) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + path +
           "\";Persist Security Info=False";
}

namespace {

// One connection per database file, shared by every query on it: the import
// run holds the target's write transaction open while the lookup may add a
// cache row, and two connections to one file would lock each other out.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() {
        if (db) sqlite3_close_v2(db);
    }
};

std::mutex connectionsMutex;
std::map<std::string, std::weak_ptr<Connection>> connections;

std::shared_ptr<Connection> SharedConnection(const std::string& key) {
    std::lock_guard<std::mutex> lock(connectionsMutex);
    auto it = connections.find(key);
    if (it != connections.end())
        if (auto c = it->second.lock()) return c;
    return nullptr;
}

void RememberConnection(const std::string& key, const std::shared_ptr<Connection>& c) {
    std::lock_guard<std::mutex> lock(connectionsMutex);
    for (auto it = connections.begin(); it != connections.end();)
        it = it->second.expired() ? connections.erase(it) : std::next(it);
    connections[key] = c;
}

}  // namespace

struct Query::Impl {
    using Value = std::variant<std::string, int64_t>;

    // A statement kept by its SQL text and reset for the next use, as the run
    // repeats the same lookup and insert for every file; with what is known
    // of its result, worked out again only when SQLite prepared it anew.
    struct Kept {
        sqlite3_stmt* stmt = nullptr;
        int prepared = -1;  // the statement's count of automatic new preparations
        std::vector<std::string> columns;
        std::vector<std::string> lower;              // each column's name lower-cased
        std::vector<int> first;                      // each column's first namesake
        std::unordered_map<std::string, int> index;  // lower-cased name, first column
        std::optional<std::string> appendTable;
        std::vector<int> insertColumns;  // the last insert built for this result
        // The column of each name in the order last asked for since the result
        // opened or a row was begun: the run asks the same names every time.
        std::vector<int> asked;
        std::string insertSql;
    };

    std::string connectionString;
    std::string path;
    std::shared_ptr<Connection> connection;
    sqlite3* db = nullptr;  // the connection's handle

    std::unordered_map<std::string, Kept> statements;
    static constexpr size_t kMaxStatements = 32;

    std::string sql;
    std::vector<std::string> params;
    sqlite3_stmt* stmt = nullptr;  // the open result
    Kept* result = nullptr;        // its kept statement
    mutable size_t hint = 0;       // the column to try first
    mutable size_t asks = 0;       // names asked for since the result opened or a row was begun
    bool eof = true;

    bool appending = false;
    std::vector<std::pair<int, Value>> pending;  // fields set on the new row, by column
    std::vector<int> pendingSlot;                // per column: its place in pending, or -1

    ~Impl() {
        CloseResult();
        CloseDatabase();
    }

    void CloseResult() {
        if (stmt) sqlite3_reset(stmt);
        stmt = nullptr;
        result = nullptr;
        asks = 0;
        eof = true;
        appending = false;
        pending.clear();
    }

    // A connection with statements left is only closed with the last of
    // them, so all go first and the file is let go of.
    void FinalizeStatements() {
        for (auto& [text, kept] : statements) sqlite3_finalize(kept.stmt);
        statements.clear();
    }

    void CloseDatabase() {
        CloseResult();
        FinalizeStatements();
        connection.reset();
        db = nullptr;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "no database") + " (" + path +
                            ")");
    }

    void OpenDatabase() {
        if (db) return;
        path = DataSource(connectionString);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            throw DatabaseError("Could not find file '" + path + "'.");
        if (IsJetFile(path))
            throw DatabaseError("“" + path +
                                "”是 Microsoft Access 数据库文件，本工具只能打开 SQLite 数据库。");
        std::string key = std::filesystem::canonical(path, ec).string();
        if (ec) key = path;
        if (auto shared = SharedConnection(key)) {
            connection = shared;
            db = shared->db;
            return;
        }
        auto fresh = std::make_shared<Connection>();
        // Every query runs on the one GUI thread: SQLite need not lock the
        // connection around each call.
        int rc = sqlite3_open_v2(path.c_str(), &fresh->db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string msg = fresh->db ? sqlite3_errmsg(fresh->db) : sqlite3_errstr(rc);
            throw DatabaseError("Cannot open database '" + path + "': " + msg);
        }
        sqlite3_busy_timeout(fresh->db, 5000);
        // SQLite reads the header only now; a file of another kind fails here.
        rc = sqlite3_exec(fresh->db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            std::string msg =
                rc == SQLITE_NOTADB ? "not an SQLite database" : sqlite3_errmsg(fresh->db);
            throw DatabaseError("Cannot open database '" + path + "': " + msg);
        }
        RememberConnection(key, fresh);
        connection = fresh;
        db = fresh->db;
    }

    // The kept statement for the text, reset; the caller binds its values and
    // resets it again when done.
    Kept& Prepare(const std::string& text) {
        if (auto it = statements.find(text); it != statements.end()) {
            sqlite3_reset(it->second.stmt);
            return it->second;
        }
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &s, nullptr) !=
            SQLITE_OK)
            Fail(text);
        if (!s) throw DatabaseError("The query has no SQL text (" + path + ")");
        if (statements.size() >= kMaxStatements) Forget();
        Kept& kept = statements[text];
        kept.stmt = s;
        return kept;
    }

    // Parameters beyond the values are null, as in a statement prepared afresh.
    static void BindTexts(sqlite3_stmt* s, const std::vector<std::string>& values) {
        if (sqlite3_bind_parameter_count(s) > static_cast<int>(values.size()))
            sqlite3_clear_bindings(s);
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(s, static_cast<int>(i + 1), values[i].data(),
                              static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
    }

    // Makes room among the kept statements; the open result stays.
    void Forget() {
        for (auto it = statements.begin(); it != statements.end();) {
            if (it->second.stmt == stmt) {
                ++it;
            } else {
                sqlite3_finalize(it->second.stmt);
                it = statements.erase(it);
            }
        }
    }

    void Step() {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            eof = false;
        } else if (rc == SQLITE_DONE) {
            eof = true;
        } else {
            eof = true;
            Fail(sql);
        }
    }

    // A statement is prepared again at its step when the schema changed, so
    // this comes after the step.
    void ReadColumns() {
        Kept& k = *result;
        int prepared = sqlite3_stmt_status(k.stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (prepared == k.prepared) return;
        k.prepared = prepared;
        k.columns.clear();
        k.lower.clear();
        k.first.clear();
        k.index.clear();
        k.insertColumns.clear();
        k.insertSql.clear();
        k.asked.clear();
        int n = sqlite3_column_count(k.stmt);
        for (int i = 0; i < n; ++i) {
            k.columns.emplace_back(sqlite3_column_name(k.stmt, i));
            k.lower.push_back(Lower(k.columns.back()));
            k.first.push_back(k.index.emplace(k.lower.back(), i).first->second);
        }
    }

    // Fields are mostly asked for in column order, so the column after the
    // last one found is tried first.
    int Column(std::string_view name) const {
        if (result && asks < result->asked.size()) {
            const int c = result->asked[asks];
            if (SameLowered(name, result->lower[static_cast<size_t>(c)])) {
                ++asks;
                return result->first[static_cast<size_t>(c)];
            }
        }
        return NewlyAskedColumn(name);
    }

    // Kept apart from the short way above, which is taken for nearly every
    // field of every row and so wants to be inlined.
    [[gnu::noinline]] int NewlyAskedColumn(std::string_view name) const {
        if (!result) throw DatabaseError("Field '" + std::string(name) + "' not found");
        Kept& k = *result;
        const int c = FindColumn(k, name);
        static constexpr size_t kMaxAsked = 256;
        if (asks < k.asked.size())
            k.asked[asks] = c;
        else if (asks == k.asked.size() && asks < kMaxAsked)
            k.asked.push_back(c);
        ++asks;
        return k.first[static_cast<size_t>(c)];
    }

    // The column holding the name: the first of its namesakes is the one
    // read and set, so the caller takes first[] of what this gives.
    int FindColumn(const Kept& k, std::string_view name) const {
        if (hint < k.lower.size() && SameLowered(name, k.lower[hint])) return static_cast<int>(hint++);
        auto it = k.index.find(Lower(name));
        if (it == k.index.end())
            throw DatabaseError("Field '" + std::string(name) + "' not found");
        hint = static_cast<size_t>(it->second) + 1;
        return it->second;
    }

    int RowColumn(std::string_view name) const {
        if (stmt && !eof) return Column(name);
        return ColumnWithoutRow(name);
    }

    // The errors of a field asked for with no row, in the order they come.
    [[gnu::noinline]] int ColumnWithoutRow(std::string_view name) const {
        if (!stmt) throw DatabaseError("Cannot perform this operation on a closed dataset");
        Column(name);  // an unknown name is the error to raise first
        throw DatabaseError("Field '" + std::string(name) + "': no current record");
    }

    const std::string& AppendTableOfResult() {
        if (!result->appendTable) result->appendTable = AppendTable(sql);
        return *result->appendTable;
    }

    void SetPending(std::string_view name, Value v) {
        if (!appending) throw DatabaseError("Dataset not in edit or insert mode");
        int column = Column(name);
        int& slot = pendingSlot[static_cast<size_t>(column)];
        if (slot >= 0) {
            pending[static_cast<size_t>(slot)].second = std::move(v);
            return;
        }
        slot = static_cast<int>(pending.size());
        pending.emplace_back(column, std::move(v));
    }

    // The insert for the fields set, built once for each set of fields in turn.
    const std::string& InsertSql(const std::string& table) {
        Kept& k = *result;
        bool same = !k.insertSql.empty() && k.insertColumns.size() == pending.size();
        for (size_t i = 0; same && i < pending.size(); ++i)
            same = k.insertColumns[i] == pending[i].first;
        if (same) return k.insertSql;
        k.insertColumns.clear();
        std::string sql = "INSERT INTO " + QuoteName(table);
        if (pending.empty()) {
            sql += " DEFAULT VALUES";
        } else {
            std::string names, marks;
            for (const auto& [column, value] : pending) {
                k.insertColumns.push_back(column);
                names += (names.empty() ? "" : ", ") + QuoteName(k.columns[column]);
                marks += marks.empty() ? "?" : ", ?";
            }
            sql += " (" + names + ") VALUES (" + marks + ")";
        }
        k.insertSql = std::move(sql);
        return k.insertSql;
    }
};

Query::Query() : impl_(std::make_unique<Impl>()) {}
Query::~Query() = default;

void Query::SetConnectionString(const std::string& connectionString) {
    if (connectionString == impl_->connectionString) return;
    impl_->CloseResult();
    impl_->CloseDatabase();
    impl_->connectionString = connectionString;
}

const std::string& Query::ConnectionString() const { return impl_->connectionString; }

void Query::SetSql(std::string_view sql, std::vector<std::string> textParams) {
    impl_->CloseResult();
    impl_->sql = sql;
    impl_->params = std::move(textParams);
}

void Query::Open() {
    impl_->CloseResult();
    impl_->OpenDatabase();
    Impl::Kept& kept = impl_->Prepare(impl_->sql);
    Impl::BindTexts(kept.stmt, impl_->params);
    impl_->stmt = kept.stmt;
    impl_->result = &kept;
    try {
        impl_->Step();
    } catch (...) {
        impl_->ReadColumns();
        throw;
    }
    impl_->ReadColumns();
}

void Query::Close() {
    impl_->CloseResult();
    impl_->FinalizeStatements();
}

bool Query::Active() const { return impl_->stmt != nullptr; }

bool Query::Eof() const { return impl_->eof; }

void Query::Next() {
    if (impl_->stmt && !impl_->eof) impl_->Step();
}

std::string Query::FieldAsText(std::string_view name) const {
    int i = impl_->RowColumn(name);
    const unsigned char* text = sqlite3_column_text(impl_->stmt, i);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(impl_->stmt, i)));
}

int64_t Query::FieldAsInteger(std::string_view name) const {
    int i = impl_->RowColumn(name);
    switch (sqlite3_column_type(impl_->stmt, i)) {
        case SQLITE_NULL:
            return 0;
        case SQLITE_INTEGER:
            return sqlite3_column_int64(impl_->stmt, i);
        case SQLITE_FLOAT:
            return std::llround(sqlite3_column_double(impl_->stmt, i));
        default: {
            std::string text = FieldAsText(name);
            char* end = nullptr;
            long long v = std::strtoll(text.c_str(), &end, 10);
            while (end && *end == ' ') ++end;
            if (text.empty() || !end || *end != '\0')
                throw DatabaseError("'" + text + "' is not a valid integer value for field '" +
                                    std::string(name) + "'");
            return v;
        }
    }
}

Query::FieldType Query::FieldKind(std::string_view name) const {
    int i = impl_->RowColumn(name);
    switch (sqlite3_column_type(impl_->stmt, i)) {
        case SQLITE_INTEGER: return FieldType::Integer;
        case SQLITE_FLOAT: return FieldType::Real;
        case SQLITE_TEXT: return FieldType::Text;
        case SQLITE_BLOB: return FieldType::Blob;
        default: return FieldType::Null;
    }
}

double Query::FieldAsReal(std::string_view name) const {
    return sqlite3_column_double(impl_->stmt, impl_->RowColumn(name));
}

void Query::Append() {
    if (!impl_->stmt) throw DatabaseError("Cannot perform this operation on a closed dataset");
    if (impl_->AppendTableOfResult().empty())
        throw DatabaseError("Cannot append to the result of: " + impl_->sql);
    impl_->appending = true;
    impl_->asks = 0;
    impl_->pending.clear();
    impl_->pendingSlot.assign(impl_->result->columns.size(), -1);
}

void Query::SetFieldText(std::string_view name, const std::string& value) {
    impl_->SetPending(name, value);
}

void Query::SetFieldText(std::string_view name, std::string&& value) {
    impl_->SetPending(name, std::move(value));
}

void Query::SetFieldInteger(std::string_view name, int64_t value) {
    impl_->SetPending(name, value);
}

void Query::Post() {
    if (!impl_->appending) throw DatabaseError("Dataset not in edit or insert mode");
    const std::string& table = impl_->AppendTableOfResult();
    sqlite3_stmt* s = impl_->Prepare(impl_->InsertSql(table)).stmt;
    // The texts stay in pending until the step is done, so SQLite need not
    // copy them; they are unbound before pending lets them go.
    int index = 1;
    for (const auto& [column, value] : impl_->pending) {
        if (const auto* text = std::get_if<std::string>(&value))
            sqlite3_bind_text(s, index, text->data(), static_cast<int>(text->size()),
                              SQLITE_STATIC);
        else
            sqlite3_bind_int64(s, index, std::get<int64_t>(value));
        ++index;
    }
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // The row is given up either way, as an unposted row is lost on failure.
    impl_->appending = false;
    impl_->pending.clear();
    if (rc != SQLITE_DONE) impl_->Fail("INSERT INTO " + table);
}

int64_t Query::Execute(const std::string& sql, const std::vector<std::string>& textParams) {
    impl_->CloseResult();
    impl_->OpenDatabase();
    sqlite3_stmt* s = impl_->Prepare(sql).stmt;
    Impl::BindTexts(s, textParams);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) impl_->Fail(sql);
    return sqlite3_changes64(impl_->db);
}

bool Query::InTransaction() const { return impl_->db && !sqlite3_get_autocommit(impl_->db); }

}  // namespace platform
