#include "Store.h"

#include <sqlite3.h>

// The SQLite connections of the store: WAL, foreign keys, `synchronous`,
// the statements over sqlite3_stmt.

namespace vm::server {

namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what)
{
    std::string message = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection");
    // A file locked past the busy time-out, or one that cannot be read now.
    const int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_CANTOPEN;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_IOERR || code == SQLITE_CANTOPEN)
        throw StoreUnavailable(message);
    throw StoreError(message);
}


// ---- SQLite ------------------------------------------------------------------

class SqliteStatement final : public StatementBackend
{
public:
    SqliteStatement(sqlite3_stmt* stmt, Connection::SentCounter* sent) : m_stmt(stmt), m_sent(sent) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    void bind(int index, std::int64_t value) override
    {
        if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
            fail(sqlite3_db_handle(m_stmt), "bind");
    }
    void bind(int index, std::string_view text) override
    {
        if (sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
            SQLITE_OK)
            fail(sqlite3_db_handle(m_stmt), "bind");
    }
    void bindNull(int index) override
    {
        if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
            fail(sqlite3_db_handle(m_stmt), "bind");
    }
    void bindBlob(int index, std::string_view bytes) override
    {
        if (sqlite3_bind_blob64(m_stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK)
            fail(sqlite3_db_handle(m_stmt), "bind");
    }
    bool step() override
    {
        if (!m_started) {
            m_sent->add();
            m_started = true;
        }
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail(sqlite3_db_handle(m_stmt), "step");
    }
    std::int64_t getInt(int column) const override { return sqlite3_column_int64(m_stmt, column); }
    std::string_view getTextView(int column) const override
    {
        // A blob is read without being turned into text.
        const auto* text = sqlite3_column_type(m_stmt, column) == SQLITE_BLOB
                               ? static_cast<const char*>(sqlite3_column_blob(m_stmt, column))
                               : reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        if (!text)
            return {};
        return {text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))};
    }
    bool isNull(int column) const override { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    void reset() override
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_started = false;
    }
    bool busy() const override { return sqlite3_stmt_busy(m_stmt); }

private:
    sqlite3_stmt* m_stmt;
    Connection::SentCounter* m_sent;
    bool m_started = false;
};

class SqliteConnection final : public Connection
{
public:
    SqliteConnection(const std::string& path, Durability durability, WriterLock* writers)
        : Connection(writers)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            std::string message = "cannot open database " + path + ": " + sqlite3_errmsg(m_db);
            sqlite3_close(m_db);
            m_db = nullptr;
            throw StoreError(message);
        }
        sqlite3_busy_timeout(m_db, 30000);
        m_setup = true;
        exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;");
        setDurability(durability);
        m_setup = false;
    }
    ~SqliteConnection() override
    {
        clearCache();
        sqlite3_close(m_db);
    }

    void exec(const char* sql) override
    {
        if (m_setup)
            sentCounter().addUpkeep();
        else
            sentCounter().add();
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw StoreError("exec: " + message);
        }
    }
    void setDurability(Durability durability) override
    {
        exec(durability == Durability::Full ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;");
    }
    std::int64_t lastInsertId() const override { return sqlite3_last_insert_rowid(m_db); }
    std::int64_t changes() const override { return sqlite3_changes64(m_db); }
    Kind kind() const override { return Kind::Sqlite; }
    std::uint64_t readsSoFar() override
    {
        // Taken and reset each time: SQLite counts in an int.
        for (const int counter : {SQLITE_DBSTATUS_CACHE_HIT, SQLITE_DBSTATUS_CACHE_MISS}) {
            int current = 0, highest = 0;
            sqlite3_db_status(m_db, counter, &current, &highest, 1);
            m_reads += static_cast<std::uint64_t>(current);
        }
        return m_reads;
    }
    // Writers start with IMMEDIATE so that two writers never deadlock on lock
    // upgrades.
    void begin(bool write, bool /*queued*/) override { exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
    void commit() override { exec("COMMIT"); }
    void rollback() override { exec("ROLLBACK"); }

protected:
    std::unique_ptr<StatementBackend> prepare(std::string_view sql) override
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &stmt, nullptr) != SQLITE_OK)
            fail(m_db, "prepare");
        return std::make_unique<SqliteStatement>(stmt, &sentCounter());
    }

private:
    sqlite3* m_db = nullptr;
    std::uint64_t m_reads = 0; // pages fetched until the last readsSoFar
    bool m_setup = false;      // the connection's own settings while it opens
};

} // namespace

std::unique_ptr<Connection> openSqlite(const std::string& path, Durability durability, WriterLock* writers)
{
    return std::make_unique<SqliteConnection>(path, durability, writers);
}

} // namespace vm::server
