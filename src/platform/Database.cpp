/*
 * Wraps SQLite connections, prepared statements and editable table snapshots, and turns SQLite
 * failures into exceptions. Upgrade checks an existing file through a read-only connection, tries
 * the schema script on a copy in memory and opens the file for writing only if its mode allows it;
 * BringUpToDate makes the actual changes within one transaction. Query, Execute and OpenTable
 * share PrepareBound and ColumnValue. A Recordset holds its rows in memory and writes its changes
 * back by rowid through the Database that opened it, which must therefore outlive it.
 */
#include "platform/Database.h"

#include "platform/StateRegistry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <strings.h>

namespace Platform {
namespace {

// One hook for all connections. It receives the SQL text, without the bound values, before the
// text is run by PrepareBound, ExecScript or Statement::Execute; the direct ROLLBACK calls pass it
// by.
std::function<void(const std::string&)> statementHook;

// Finalizes the statement on every way out, also when Fail throws between prepare and the last
// step.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { if (s) sqlite3_finalize(s); }
};

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    const std::string message = what + ": " + (db ? sqlite3_errmsg(db) : "no database");
    // The low byte is the primary result code: the extended code 267 (a form of SQLITE_CORRUPT)
    // gives 11, so all forms of damage are recognised.
    const int code = db ? (sqlite3_errcode(db) & 0xff) : SQLITE_ERROR;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) throw DbDamaged(message);
    throw DbError(message);
}

// The columns of a table as the database describes them.
struct Column {
    // type and defaultSql are SQL text that goes unchanged into ALTER TABLE. hasDefault is kept
    // apart because a missing default also reads as empty text.
    std::string name, type, defaultSql;
    bool notNull = false, key = false, hasDefault = false;
};

void Bind(sqlite3* db, sqlite3_stmt* s, const DbParams& params) {
    // SQLite numbers its placeholders from 1, not 0.
    int i = 1;
    for (const auto& p : params) {
        int rc = SQLITE_OK;
        const auto& raw = p.Raw();
        if (std::holds_alternative<std::monostate>(raw)) rc = sqlite3_bind_null(s, i);
        else if (auto* n = std::get_if<int64_t>(&raw)) rc = sqlite3_bind_int64(s, i, *n);
        else if (auto* d = std::get_if<double>(&raw)) rc = sqlite3_bind_double(s, i, *d);
        else {
            const auto& t = std::get<std::string>(raw);
            // SQLITE_TRANSIENT makes SQLite copy the text, so the parameters need not live until
            // the statement runs. The explicit length keeps text with a zero byte whole.
            rc = sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) Fail(db, "bind");
        ++i;
    }
}

void PrepareBound(sqlite3* db, const std::string& sql, const DbParams& params, Stmt& st) {
    if (statementHook) statementHook(sql);
    // Compiles just the first statement of the text; several at once have to go through
    // ExecScript. The handle lands in the caller's Stmt, which frees it even if Bind throws.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st.s, nullptr) != SQLITE_OK) Fail(db, "prepare");
    Bind(db, st.s, params);
}

DbValue ColumnValue(sqlite3_stmt* s, int c) {
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER: return DbValue(static_cast<long long>(sqlite3_column_int64(s, c)));
    case SQLITE_FLOAT: return DbValue(sqlite3_column_double(s, c));
    case SQLITE_NULL: return DbValue();
    default: {
        // Text and blobs both arrive here. The byte count is asked after the text, since fetching
        // the text may convert the value and change its length.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        return DbValue(std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, c))));
    }
    }
}

}  // namespace

// Reals are rounded, halves away from zero: 2.5 gives 3 and -2.5 gives -3. Text is read up to the
// first character that is no digit, so "12abc" gives 12 and "abc" gives 0; ifNull stands in for
// null and for empty text.
int64_t DbValue::ToInt(int64_t ifNull) const {
    if (auto* n = std::get_if<int64_t>(&v_)) return *n;
    if (auto* d = std::get_if<double>(&v_)) return static_cast<int64_t>(std::llround(*d));
    if (auto* t = std::get_if<std::string>(&v_)) return t->empty() ? ifNull : std::strtoll(t->c_str(), nullptr, 10);
    return ifNull;
}

// Follows the same rules as ToInt: null and empty text give ifNull, text without a leading number
// gives 0.
double DbValue::ToDouble(double ifNull) const {
    if (auto* n = std::get_if<int64_t>(&v_)) return static_cast<double>(*n);
    if (auto* d = std::get_if<double>(&v_)) return *d;
    if (auto* t = std::get_if<std::string>(&v_)) return t->empty() ? ifNull : std::strtod(t->c_str(), nullptr);
    return ifNull;
}

std::string DbValue::ToText() const {
    if (auto* n = std::get_if<int64_t>(&v_)) return std::to_string(*n);
    if (auto* d = std::get_if<double>(&v_)) {
        char buf[64];
        // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 gives "0.3", and 1.0 gives
        // "1".
        std::snprintf(buf, sizeof buf, "%.15g", *d);
        return buf;
    }
    if (auto* t = std::get_if<std::string>(&v_)) return *t;
    return {};
}

// ------------------------------------------------------------------ Database

namespace {

// A file the program must not write: no write permission in its mode (even
// for a user the system would let write), or none for this process.
bool IsReadOnlyFile(const struct stat& st, const std::string& path) {
    // Mode 0444 has no write bit and counts as read-only even for root; 0644 leaves 0200, so
    // access decides.
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// A database in memory; throws DbError.
sqlite3* OpenMemory() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite may hand out a connection even when opening fails, and it has to be closed;
        // closing null does nothing.
        sqlite3_close(db);
        throw DbError("cannot open a scratch database");
    }
    return db;
}

}  // namespace

std::unique_ptr<Database> Database::Open(const std::string& path) {
    struct stat st {};
    // Gives a missing file its own message before SQLite is asked to open it.
    if (::stat(path.c_str(), &st) != 0) throw DbError("database not found: " + path);
    return Open(path, IsReadOnlyFile(st, path));
}

std::unique_ptr<Database> Database::Open(const std::string& path, bool readOnly) {
    sqlite3* db = nullptr;
    // SQLITE_OPEN_CREATE is left out on purpose of neither mode: a missing file is an error here
    // and is not created.
    if (sqlite3_open_v2(path.c_str(), &db, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        // Copied before the close, because the message belongs to the connection.
        std::string msg = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        throw DbError("cannot open database " + path + ": " + msg);
    }
    // Waits up to two seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 2000);
    // From here on the unique_ptr closes the connection if one of the following statements throws.
    std::unique_ptr<Database> d(new Database(db, path));
    d->readOnly_ = readOnly;
    // A file that is not a database fails here rather than at the first read.
    d->Query("SELECT count(*) FROM sqlite_master");
    // Holds for this connection alone and has no effect inside a transaction, so it is set right
    // after opening.
    d->Execute("PRAGMA foreign_keys = OFF");
    return d;
}

// An existing file goes to Upgrade with all its checks. Otherwise an empty file is created first,
// with O_EXCL so that a file appearing in between is not taken over, and the schema script then
// fills it.
std::unique_ptr<Database> Database::CreateOrUpgrade(const std::string& path, const std::string& schemaSql) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return Upgrade(path, schemaSql);
    // The file holds device passwords: only its owner may read it.
    int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd < 0) throw DbError("cannot create database " + path);
    ::close(fd);
    auto d = Open(path);
    d->BringUpToDate(schemaSql);
    return d;
}

std::unique_ptr<Database> Database::Upgrade(const std::string& path, const std::string& schemaSql) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw DbError("database not found: " + path);
    // SQLite takes an empty file for an empty database; here it is a file
    // whose contents are lost.
    if (st.st_size == 0) throw DbDamaged("the file is empty");
    // Everything is checked through a connection that cannot write.
    auto d = Open(path, true);  // a file that is not a database throws DbDamaged here
    // A sound database answers with a single row "ok"; otherwise the rows describe what was found.
    const auto check = d->Query("PRAGMA integrity_check");
    if (check.size() != 1 || check[0].empty() || check[0][0].ToText() != "ok")
        throw DbDamaged("integrity check failed: " + (check.empty() || check[0].empty() ? "" : check[0][0].ToText()));
    {
        std::unique_ptr<Database> wanted(new Database(OpenMemory(), ":memory:"));
        wanted->ExecScript(schemaSql);
        // A single table name shared with the script is enough to accept the file as the program's
        // own.
        bool ours = false;
        for (const auto& row : wanted->Query("SELECT name FROM sqlite_master WHERE type = 'table'"))
            ours = ours || d->TableExists(row[0].ToText());
        if (!ours) throw DbForeign("the file holds none of the program's tables");
    }
    const bool readOnly = IsReadOnlyFile(st, path);
    // Decided on a copy, so a read-only file that is already up to date can still be used.
    if (d->WouldChange(schemaSql)) {
        if (readOnly) throw DbError("the database is read-only and must be brought up to date first");
        // The assignment closes the read-only connection before the upgrade begins to write.
        d = Open(path, false);
        d->BringUpToDate(schemaSql);
    } else if (!readOnly) {
        d = Open(path, false);
    }
    // Best effort: a file of another user stays as it is and is still used.
    if (!readOnly && (st.st_mode & 077) != 0) ::chmod(path.c_str(), st.st_mode & 0700);
    return d;
}

// Runs the whole upgrade on a copy in memory and compares two counters, so this database itself is
// not written. An upgrade that fails on the copy throws here, before the file is touched.
bool Database::WouldChange(const std::string& schemaSql) {
    std::unique_ptr<Database> copy(new Database(OpenMemory(), ":memory:"));
    sqlite3_backup* backup = sqlite3_backup_init(copy->db_, "main", db_, "main");
    if (!backup) Fail(copy->db_, "copy of the database");
    // -1 copies all pages in one step, so a result other than SQLITE_DONE means failure.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) Fail(copy->db_, "copy of the database");
    // schema_version grows with changes to tables or indexes, total_changes with rows inserted,
    // updated or deleted. Both are needed, since a script may add rows without touching the
    // schema.
    const int64_t schemaBefore = copy->Query("PRAGMA schema_version")[0][0].ToInt();
    const int64_t changesBefore = sqlite3_total_changes64(copy->db_);
    copy->BringUpToDate(schemaSql);
    return copy->Query("PRAGMA schema_version")[0][0].ToInt() != schemaBefore ||
           sqlite3_total_changes64(copy->db_) != changesBefore;
}

namespace {

std::vector<Column> Columns(Database& db, const std::string& table) {
    std::vector<Column> out;
    // notnull is quoted because it is also an SQL keyword in SQLite.
    for (const auto& r : db.Query("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)", {table})) {
        Column c;
        c.name = r[0].ToText();
        c.type = r[1].ToText();
        c.notNull = r[2].ToInt() != 0;
        c.hasDefault = !r[3].IsNull();
        c.defaultSql = r[3].ToText();
        // pk is the column's place in the key, counted from 1, and 0 outside it, so every column
        // of a compound key counts.
        c.key = r[4].ToInt() != 0;
        out.push_back(std::move(c));
    }
    return out;
}

// SQLite ignores the case of ASCII letters in names, so "Name" and "NAME" are one column.
bool SameName(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

// Adds missing columns to the tables already there, then runs the script for the rest. Existing
// columns are neither removed nor altered, even where their type differs. The script has to
// tolerate tables that exist and must not begin a transaction of its own, as it runs inside this
// one.
void Database::BringUpToDate(const std::string& schemaSql) {
    // What the script makes, learnt from a scratch database in memory.
    std::unique_ptr<Database> wanted(new Database(OpenMemory(), ":memory:"));
    wanted->ExecScript(schemaSql);
    BeginTrans();
    try {
        // Skips SQLite's internal tables; the backslash makes the underscore literal, which LIKE
        // would otherwise match with any character.
        for (const auto& row : wanted->Query("SELECT name FROM sqlite_master WHERE type = 'table' "
                                             "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")) {
            const std::string table = row[0].ToText();
            if (!TableExists(table)) continue;  // the script makes it below
            const auto have = Columns(*this, table);
            for (const Column& c : Columns(*wanted, table)) {
                bool present = false;
                for (const Column& h : have) present = present || SameName(h.name, c.name);
                if (present) continue;
                // ALTER TABLE cannot add a primary key column in SQLite, so this stops with a
                // clear message.
                if (c.key) throw DbError("table " + table + " lacks its key column " + c.name);
                // Builds, for example, ALTER TABLE "T" ADD COLUMN "N" INTEGER NOT NULL DEFAULT 0.
                // For a table with rows SQLite accepts NOT NULL only together with a default that
                // is not null.
                std::string sql = "ALTER TABLE " + QuoteName(table) + " ADD COLUMN " + QuoteName(c.name);
                if (!c.type.empty()) sql += " " + c.type;
                if (c.notNull) sql += " NOT NULL";
                if (c.hasDefault) sql += " DEFAULT " + c.defaultSql;
                Execute(sql);
            }
        }
        // Runs after the columns are added, so that an index in the script can refer to a new
        // column.
        ExecScript(schemaSql);
        // Inside the try block, so a failed commit is rolled back as well.
        CommitTrans();
    } catch (...) {
        // passed on, with nothing of the half-made schema kept.
        Rollback();
        throw;
    }
}

Database::~Database() {
    // Calls SQLite directly because Execute may throw, which a destructor must not do.
    if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // A Statement has to be destroyed before its Database: sqlite3_close refuses while a statement
    // is not finalized.
    sqlite3_close(db_);
}

std::string Database::QuoteName(const std::string& name) {
    std::string q = "\"";
    for (char c : name) {
        // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the name early.
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

// Reads the whole result into memory before returning, so the statement is finished and the caller
// may change the same tables while going through the rows.
std::vector<DbRow> Database::Query(const std::string& sql, const DbParams& params) {
    Stmt st;
    PrepareBound(db_, sql, params, st);
    std::vector<DbRow> rows;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        DbRow row;
        int n = sqlite3_column_count(st.s);
        for (int c = 0; c < n; ++c) row.push_back(ColumnValue(st.s, c));
        rows.push_back(std::move(row));
    }
    // The loop also ends on an error, so rows read before it are dropped rather than returned as a
    // complete result.
    if (rc != SQLITE_DONE) Fail(db_, "query");
    return rows;
}

int Database::Execute(const std::string& sql, const DbParams& params) {
    Stmt st;
    PrepareBound(db_, sql, params, st);
    int rc;
    // Steps through any rows and discards them, so that a statement which returns rows still runs
    // to its end.
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) Fail(db_, "execute");
    // Counts the rows of the latest INSERT, UPDATE or DELETE; after other statements, such as
    // BEGIN, it still holds the earlier count.
    return sqlite3_changes(db_);
}

std::unique_ptr<Statement> Database::Prepare(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) Fail(db_, "prepare");
    // The Statement takes over the handle and finalizes it. The hook is called at each Execute,
    // not here.
    return std::unique_ptr<Statement>(new Statement(*this, sql, s));
}

Statement::~Statement() { sqlite3_finalize(s_); }

int Statement::Execute(const DbParams& params) {
    // Made ready for the next run however this one ends.
    struct Reset {
        sqlite3_stmt* s;
        // Without the reset the next Bind would be refused; clearing keeps one run's values from
        // reaching the next.
        ~Reset() { sqlite3_reset(s); sqlite3_clear_bindings(s); }
    } reset{s_};
    if (statementHook) statementHook(sql_);
    // SQLite treats a placeholder without a value as null, so a short list would otherwise go
    // unnoticed.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(s_))
        throw DbError("bind: " + std::to_string(params.size()) + " values for " +
                      std::to_string(sqlite3_bind_parameter_count(s_)) + " placeholders");
    Bind(db_.db_, s_, params);
    int rc;
    while ((rc = sqlite3_step(s_)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) Fail(db_.db_, "execute");
    return sqlite3_changes(db_.db_);
}

void Database::ExecScript(const std::string& sql) {
    if (statementHook) statementHook(sql);
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The text can be freed unread, since Fail takes the message from the connection.
        sqlite3_free(err);
        Fail(db_, "script");
    }
}

bool Database::TableExists(const std::string& table) {
    return !Query("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE", {table}).empty();
}

int64_t Database::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

void Database::BeginTrans() {
    Execute("BEGIN");
    // Set after BEGIN has succeeded, so a failed start leaves nothing to roll back.
    inTransaction_ = true;
}

void Database::CommitTrans() {
    Execute("COMMIT");
    // If COMMIT throws, the flag stays set, and Rollback or the destructor still ends the
    // transaction.
    inTransaction_ = false;
}

void Database::Rollback() {
    // Without an open transaction this does nothing, so it may be called on any error path. The
    // direct call below ignores failure and so cannot replace the exception being handled.
    if (!inTransaction_) return;
    inTransaction_ = false;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::SetStatementHook(std::function<void(const std::string&)> hook) { statementHook = std::move(hook); }

// where and orderBy enter the SQL as written, so values belong in params; the table name is
// quoted. The rows are a snapshot: later changes made elsewhere do not appear in it.
std::unique_ptr<Recordset> Database::OpenTable(const std::string& table, const std::string& where,
                                               const DbParams& params, const std::string& orderBy) {
    std::unique_ptr<Recordset> rs(new Recordset(*this, table));
    // The rowid comes first, under a name of its own, which is why the loops below start at column
    // 1. Index i in columns_ thus matches index i in a row.
    std::string sql = "SELECT rowid AS \"__rowid\", * FROM " + QuoteName(table);
    if (!where.empty()) sql += " WHERE " + where;
    sql += " ORDER BY " + (orderBy.empty() ? std::string("rowid") : orderBy);
    Stmt st;
    PrepareBound(db_, sql, params, st);
    int n = sqlite3_column_count(st.s);
    for (int c = 1; c < n; ++c) rs->columns_.emplace_back(sqlite3_column_name(st.s, c));
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        // rowids_ and rows_ run in parallel; a row and its rowid share one position.
        rs->rowids_.push_back(sqlite3_column_int64(st.s, 0));
        DbRow row;
        for (int c = 1; c < n; ++c) row.push_back(ColumnValue(st.s, c));
        rs->rows_.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) Fail(db_, "open table " + table);
    return rs;
}

// ------------------------------------------------------------------ Recordset

size_t Recordset::ColumnIndex(const std::string& name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (strcasecmp(columns_[i].c_str(), name.c_str()) == 0) return i;
    throw DbError("no field " + name + " in " + table_);
}

bool Recordset::HasField(const std::string& name) const {
    for (const auto& c : columns_)
        if (strcasecmp(c.c_str(), name.c_str()) == 0) return true;
    return false;
}

// During AddNew or Edit the pending values are returned, so a caller reads back what SetField has
// stored. The reference points into the recordset and does not outlast changes to its rows.
const DbValue& Recordset::Field(size_t index) const {
    if (index >= columns_.size()) throw DbError("field index out of range in " + table_);
    if (mode_ != Mode::None) return pending_[index];
    if (Eof()) throw DbError("no current record in " + table_);
    return rows_[pos_][index];
}

const DbValue& Recordset::Field(const std::string& name) const { return Field(ColumnIndex(name)); }

void Recordset::SetField(const std::string& name, const DbValue& value) {
    if (mode_ == Mode::None) throw DbError("update without AddNew or Edit in " + table_);
    size_t i = ColumnIndex(name);
    pending_[i] = value;
    // Update writes just the marked columns and leaves the others to the database.
    dirty_[i] = true;
}

void Recordset::AddNew() {
    mode_ = Mode::Adding;
    // Starts with nulls and no marks; a column that is never set gets its default from the
    // database.
    pending_.assign(columns_.size(), DbValue());
    dirty_.assign(columns_.size(), false);
}

void Recordset::Edit() {
    if (Eof()) throw DbError("no current record in " + table_);
    mode_ = Mode::Editing;
    // Works on a copy, so CancelUpdate can drop the changes without restoring the row.
    pending_ = rows_[pos_];
    dirty_.assign(columns_.size(), false);
}

void Recordset::CancelUpdate() { mode_ = Mode::None; }

// Writes the marked columns as an INSERT or UPDATE and then brings the rows in memory into line.
// If the statement throws, mode_ and the pending values remain, so the caller can correct a field
// and try again or call CancelUpdate.
void Recordset::Update() {
    if (mode_ == Mode::None) throw DbError("update without AddNew or Edit in " + table_);
    DbParams params;
    std::string sql;
    if (mode_ == Mode::Adding) {
        std::string cols, marks;
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (!dirty_[i]) continue;
            if (!cols.empty()) { cols += ","; marks += ","; }
            cols += Database::QuoteName(columns_[i]);
            marks += "?";
            params.push_back(pending_[i]);
        }
        // An INSERT with an empty column list is not valid SQL, so a row without set fields takes
        // this form.
        sql = cols.empty() ? "INSERT INTO " + Database::QuoteName(table_) + " DEFAULT VALUES"
                           : "INSERT INTO " + Database::QuoteName(table_) + " (" + cols + ") VALUES (" + marks + ")";
        db_.Execute(sql, params);
        // Fetched right after the insert, before another one on this connection can replace it.
        int64_t id = db_.LastInsertRowId();
        // Read the row back so defaults filled by the database are seen.
        auto rows = db_.Query("SELECT * FROM " + Database::QuoteName(table_) + " WHERE rowid=?", {static_cast<long long>(id)});
        rowids_.push_back(id);
        rows_.push_back(rows.empty() ? pending_ : rows.front());
        // The new row becomes the current one and stands at the end, whatever order the table was
        // opened in.
        pos_ = rows_.size() - 1;
    } else {
        std::string sets;
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (!dirty_[i]) continue;
            if (!sets.empty()) sets += ",";
            sets += Database::QuoteName(columns_[i]) + "=?";
            params.push_back(pending_[i]);
        }
        if (!sets.empty()) {
            // Added last to match the last placeholder: with A and C marked, the text is SET
            // "A"=?,"C"=? WHERE rowid=? and takes three values.
            params.push_back(static_cast<long long>(rowids_[pos_]));
            db_.Execute("UPDATE " + Database::QuoteName(table_) + " SET " + sets + " WHERE rowid=?", params);
        }
        // Takes the pending values as they are; unlike a new row, an edited one is not read back.
        rows_[pos_] = pending_;
    }
    mode_ = Mode::None;
}

void Recordset::Delete() {
    if (Eof()) throw DbError("no current record in " + table_);
    db_.Execute("DELETE FROM " + Database::QuoteName(table_) + " WHERE rowid=?", {static_cast<long long>(rowids_[pos_])});
    // Both lists lose the same position. pos_ stays, so it now points at the row that followed,
    // and a loop that deletes must not step forward as well.
    rowids_.erase(rowids_.begin() + static_cast<long>(pos_));
    rows_.erase(rows_.begin() + static_cast<long>(pos_));
    mode_ = Mode::None;
}

}  // namespace Platform

// Removes the hook on a wiring reset, so that a function installed earlier is not called
// afterwards.
KV_REGISTER_WIRING_RESET([] { Platform::statementHook = nullptr; });
