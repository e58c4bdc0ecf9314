#pragma once
// The query component over SQLite: SQL text, open, rows, append and post.
// The connection string names the file in its Data Source.
// Values are always bound, never spliced into the SQL text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace platform {

class DatabaseError : public Error {
public:
    using Error::Error;
};

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source="<path>";Persist Security Info=False"
std::string SongDatabaseConnectionString(const std::string& path);

class Query {
public:
    Query();
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // A new connection string closes the query and the connection first; the
    // same text again changes nothing.
    void SetConnectionString(const std::string& connectionString);
    const std::string& ConnectionString() const;

    // A new SQL text closes an open result. Text parameters bind to "?" in order.
    void SetSql(std::string_view sql, std::vector<std::string> textParams = {});

    void Open();  // opens the database when needed, runs the SQL, stands on the first row
    void Close();
    bool Active() const;
    bool Eof() const;
    void Next();

    std::string FieldAsText(std::string_view name) const;  // null gives ""
    int64_t FieldAsInteger(std::string_view name) const;
    // How the current row stores the field, and its value as a number.
    enum class FieldType { Null, Integer, Real, Text, Blob };
    FieldType FieldKind(std::string_view name) const;
    double FieldAsReal(std::string_view name) const;

    // Append a row to the table of the open "select * from <table>" result;
    // set fields; post inserts one row with the fields that were set.
    void Append();
    void SetFieldText(std::string_view name, const std::string& value);
    void SetFieldText(std::string_view name, std::string&& value);
    void SetFieldInteger(std::string_view name, int64_t value);
    void Post();

    // Runs one statement with text parameters; returns the rows changed.
    int64_t Execute(const std::string& sql, const std::vector<std::string>& textParams = {});

    // Whether a transaction is open on the query's database: false also when
    // SQLite ended one by itself after a failure (a full disk, say).
    bool InTransaction() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
