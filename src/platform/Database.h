#pragma once
// The program's database (Network.mdb, an SQLite 3 file) in the manner of the
// recordsets the program was written around: tables opened by name, rows walked,
// edited, appended and deleted, fields read and written by name. Values always
// travel as bound parameters; table and column names come from the program only.
// Every failure throws DbError, so a caller traps a whole operation at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform {

class DbError : public std::runtime_error {
public:
    explicit DbError(const std::string& what) : std::runtime_error(what) {}
};

// The file is not an SQLite database, or its contents are damaged.
class DbDamaged : public DbError {
public:
    using DbError::DbError;
};

// The file is a sound SQLite database, but not the program's: it holds none
// of the tables the program's schema makes (a database without tables too).
class DbForeign : public DbError {
public:
    using DbError::DbError;
};

class DbValue {
public:
    DbValue() = default;
    DbValue(std::nullptr_t) {}
    DbValue(int v) : v_(static_cast<int64_t>(v)) {}
    DbValue(long v) : v_(static_cast<int64_t>(v)) {}
    DbValue(long long v) : v_(static_cast<int64_t>(v)) {}
    DbValue(double v) : v_(v) {}
    DbValue(const char* v) : v_(std::string(v)) {}
    DbValue(std::string v) : v_(std::move(v)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool IsInt() const { return std::holds_alternative<int64_t>(v_); }
    bool IsReal() const { return std::holds_alternative<double>(v_); }
    bool IsText() const { return std::holds_alternative<std::string>(v_); }
    int64_t ToInt(int64_t ifNull = 0) const;     // numbers rounded, texts parsed
    double ToDouble(double ifNull = 0) const;
    std::string ToText() const;                  // null gives the empty text
    bool operator==(const DbValue& o) const { return v_ == o.v_; }

    const std::variant<std::monostate, int64_t, double, std::string>& Raw() const { return v_; }

private:
    std::variant<std::monostate, int64_t, double, std::string> v_;
};

using DbParams = std::vector<DbValue>;
using DbRow = std::vector<DbValue>;

class Database;

// One statement prepared once and run again and again with new values bound,
// for many rows written alike (inside one transaction). Made by
// Database::Prepare; it must not outlive its database.
class Statement {
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Binds the values (in the order of the ? placeholders), runs the
    // statement and makes it ready for the next run; returns the number of
    // changed rows.
    int Execute(const DbParams& params = {});

private:
    friend class Database;
    Statement(Database& db, std::string sql, sqlite3_stmt* s) : db_(db), sql_(std::move(sql)), s_(s) {}
    Database& db_;
    std::string sql_;
    sqlite3_stmt* s_;
};

// A snapshot of the rows of one table (optionally filtered and ordered), with a
// current row. Edits go straight to the database on Update and Delete.
class Recordset {
public:
    bool Eof() const { return pos_ >= rows_.size(); }
    size_t RecordCount() const { return rows_.size(); }
    void MoveFirst() { pos_ = 0; }
    void MoveNext() { if (pos_ < rows_.size()) ++pos_; }
    void MoveLast() { pos_ = rows_.empty() ? 0 : rows_.size() - 1; }
    size_t Position() const { return pos_; }

    bool HasField(const std::string& name) const;
    const std::vector<std::string>& FieldNames() const { return columns_; }
    const DbValue& Field(const std::string& name) const;  // current row
    const DbValue& Field(size_t index) const;
    void SetField(const std::string& name, const DbValue& value);

    void AddNew();   // starts a new row (all fields null) to be written by Update
    void Edit();     // starts editing the current row
    void Update();   // writes the row started by AddNew or Edit
    void CancelUpdate();
    void Delete();   // deletes the current row; the position moves to the next row

private:
    friend class Database;
    Recordset(Database& db, std::string table) : db_(db), table_(std::move(table)) {}
    size_t ColumnIndex(const std::string& name) const;

    Database& db_;
    std::string table_;
    std::vector<std::string> columns_;
    std::vector<int64_t> rowids_;
    std::vector<DbRow> rows_;
    size_t pos_ = 0;
    enum class Mode { None, Adding, Editing } mode_ = Mode::None;
    DbRow pending_;
    std::vector<bool> dirty_;
};

class Database {
public:
    // Opens an existing database file; throws DbError when it is missing or not a database.
    // A read-only file (no write permission in its mode, or none for this
    // process) is opened for reading only: whatever would store fails.
    static std::unique_ptr<Database> Open(const std::string& path);
    // Makes the file (readable by its owner only) when missing and applies the
    // schema script to it; an existing file is handled as by Upgrade.
    static std::unique_ptr<Database> CreateOrUpgrade(const std::string& path, const std::string& schemaSql);
    // Opens an existing file and brings it up to date, having checked it
    // without writing: DbDamaged when it is not a sound database (empty, not
    // SQLite, failing its integrity check), DbForeign when it holds none of the
    // script's tables, DbError when it lacks something and is read-only or
    // cannot be brought up to date; in each case the file is left as it was,
    // mode included. Only what is missing is written (BringUpToDate), and only
    // then is a writable file that others may read made readable by its owner
    // only. A read-only file that is up to date is used as it is.
    static std::unique_ptr<Database> Upgrade(const std::string& path, const std::string& schemaSql);
    // Adds what the schema script makes and this database lacks: tables, the
    // columns of existing tables (with their types and defaults), indexes and the
    // rows the script inserts with OR IGNORE. Stored rows are kept as they are.
    // The script's statements must be safe to run again (IF NOT EXISTS, OR IGNORE).
    // All or nothing: on a failure the database is left as it was.
    void BringUpToDate(const std::string& schemaSql);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& Path() const { return path_; }

    // Opens table by name; where is a condition with ? placeholders for params,
    // orderBy a column list; both are written by the program, never from input.
    std::unique_ptr<Recordset> OpenTable(const std::string& table, const std::string& where = {},
                                         const DbParams& params = {}, const std::string& orderBy = {});
    std::vector<DbRow> Query(const std::string& sql, const DbParams& params = {});
    // Runs one statement with bound parameters; returns the number of changed rows.
    int Execute(const std::string& sql, const DbParams& params = {});
    // Prepares one statement to be run many times (see Statement).
    std::unique_ptr<Statement> Prepare(const std::string& sql);
    void ExecScript(const std::string& sql);  // several statements, no parameters
    bool TableExists(const std::string& table);
    int64_t LastInsertRowId() const;

    void BeginTrans();
    void CommitTrans();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }
    bool ReadOnly() const { return readOnly_; }

    // Called with the text of every statement before it runs; a test may throw
    // from it to make a chosen step fail.
    static void SetStatementHook(std::function<void(const std::string&)> hook);

    static std::string QuoteName(const std::string& name);

private:
    friend class Recordset;
    friend class Statement;
    explicit Database(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    static std::unique_ptr<Database> Open(const std::string& path, bool readOnly);
    // Whether BringUpToDate would change anything, found on a copy in memory.
    bool WouldChange(const std::string& schemaSql);
    sqlite3* db_;
    std::string path_;
    bool inTransaction_ = false;
    bool readOnly_ = false;
};

}  // namespace Platform
