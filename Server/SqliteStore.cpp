#include "Store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

// The SQLite connections of the store: WAL, foreign keys, `synchronous`,
// the statements over sqlite3_stmt.

namespace vm::server {

namespace {

// A store that cannot be used now, as opposed to a statement that is wrong:
// the file locked by another program past the wait (kStoreLockWait), gone
// or unreadable, or failing to read or write. A request may be tried again
// later.
bool unavailable(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void raise(int code, std::string message)
{
    if (unavailable(code))
        throw StoreUnavailable(message);
    throw StoreError(message);
}

[[noreturn]] void fail(sqlite3* db, std::string_view what)
{
    raise(db ? sqlite3_errcode(db) : SQLITE_CANTOPEN,
          std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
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
        // Never created here: the store is made once, when it is asked for
        // (Database), so that a file moved away or renamed is answered as
        // such instead of being replaced by an empty one.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
        if (const int code = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr); code != SQLITE_OK) {
            std::string message = "cannot open database " + path + ": " + sqlite3_errmsg(m_db);
            sqlite3_close(m_db);
            m_db = nullptr;
            raise(code, std::move(message));
        }
        sqlite3_busy_timeout(m_db, static_cast<int>(std::chrono::milliseconds(kStoreLockWait).count()));
        // A store locked by another program fails these first statements;
        // the destructor does not run for a constructor that throws, so the
        // handle is closed here.
        try {
            m_setup = true;
            exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;");
            setDurability(durability);
            m_setup = false;
            // In place of SQLite's own checkpoint at the end of a commit.
            sqlite3_wal_hook(m_db, &SqliteConnection::walWritten, this);
        } catch (...) {
            sqlite3_close(m_db);
            m_db = nullptr;
            throw;
        }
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
        if (const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, &error); code != SQLITE_OK) {
            std::string message = error ? error : sqlite3_errstr(code);
            sqlite3_free(error);
            raise(code, "exec: " + message);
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
    void commit() override
    {
        m_inCommit = true;
        try {
            exec("COMMIT");
        } catch (...) {
            m_inCommit = false;
            throw;
        }
        m_inCommit = false;
    }
    void rollback() override { exec("ROLLBACK"); }
    void afterCommit() override
    {
        if (m_checkpointDue)
            checkpoint();
    }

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
    // The write-ahead log is copied into the store once it holds
    // kCheckpointFrames pages (SQLite's own default), as SQLite does at the
    // end of the commit that reaches them: but a commit of a transaction
    // (commit()) is made while the service's writer lock is held, and a
    // checkpoint of a log that a large write filled reads and syncs
    // megabytes, which every other writer would wait for. So such a commit
    // leaves it to afterCommit, once the lock is let go. The checkpoint is
    // passive: it never waits for a reader or a writer, and copies what no
    // reader still needs; the rest goes with a later commit's.
    static constexpr int kCheckpointFrames = 1000;
    static int walWritten(void* self, sqlite3* /*db*/, const char* /*schema*/, int frames)
    {
        auto& connection = *static_cast<SqliteConnection*>(self);
        connection.m_checkpointDue = frames >= kCheckpointFrames;
        if (connection.m_checkpointDue && !connection.m_inCommit)
            connection.checkpoint();
        return SQLITE_OK;
    }
    void checkpoint()
    {
        m_checkpointDue = false;
        // SQLite's own checkpoint at a commit ignores its outcome too: one
        // that could not copy every page (a reader needs them, another
        // checkpoint runs, the disk failed) leaves them to the next one.
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

    sqlite3* m_db = nullptr;
    std::uint64_t m_reads = 0;    // pages fetched until the last readsSoFar
    bool m_setup = false;         // the connection's own settings while it opens
    bool m_inCommit = false;      // in commit(): its checkpoint waits for afterCommit
    bool m_checkpointDue = false; // the log reached kCheckpointFrames at the last commit
};

} // namespace

std::unique_ptr<Connection> openSqlite(const std::string& path, Durability durability, WriterLock* writers)
{
    return std::make_unique<SqliteConnection>(path, durability, writers);
}

std::uint64_t copySqliteStore(const std::string& path, const std::string& copy)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(fs::symlink_status(copy, error)))
        throw StoreError("the backup " + copy + " exists already; it is left as it is: give another name");
    const fs::path target(copy);
    std::string partial = (target.parent_path() / (target.filename().string() + ".partial-XXXXXX")).string();
    // mkstemp makes it for its owner alone: the copy holds every schedule,
    // the password hashes and the token secret.
    const int fd = ::mkstemp(partial.data());
    if (fd < 0)
        throw StoreError("cannot write the backup " + copy + ": " + std::strerror(errno));
    struct Partial
    {
        int fd;
        const std::string& path;
        bool done = false;
        ~Partial()
        {
            ::close(fd);
            if (!done)
                ::unlink(path.c_str());
        }
    } written{fd, partial};

    // The store is never created nor written here; the copy takes every
    // page of it in one step, which keeps one read transaction from its
    // first page to its last. The copy needs no journal: it is written
    // whole or removed.
    sqlite3* source = nullptr;
    sqlite3* destination = nullptr;
    sqlite3_backup* backup = nullptr;
    const auto fail = [&](sqlite3* db, std::string_view what) {
        std::string message = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection");
        const int code = db ? sqlite3_errcode(db) : SQLITE_CANTOPEN;
        sqlite3_backup_finish(backup);
        sqlite3_close(destination);
        sqlite3_close(source);
        raise(code, std::move(message));
    };
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &source, kFlags, nullptr) != SQLITE_OK)
        fail(source, "cannot open database " + path);
    sqlite3_busy_timeout(source, static_cast<int>(std::chrono::milliseconds(kStoreLockWait).count()));
    if (sqlite3_open_v2(partial.c_str(), &destination, kFlags, nullptr) != SQLITE_OK ||
        sqlite3_exec(destination, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        fail(destination, "cannot write the backup " + copy);
    backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup)
        fail(destination, "cannot copy database " + path);
    if (sqlite3_backup_step(backup, -1) != SQLITE_DONE)
        fail(destination, "cannot copy database " + path + " to " + copy);
    const int finished = sqlite3_backup_finish(backup);
    backup = nullptr;
    if (finished != SQLITE_OK)
        fail(destination, "cannot copy database " + path + " to " + copy);
    sqlite3_close(destination);
    sqlite3_close(source);

    // The copy is on disk before it takes its name, and its name before
    // this returns.
    struct stat status{};
    if (::fsync(fd) != 0 || ::fstat(fd, &status) != 0)
        throw StoreError("cannot write the backup " + copy + ": " + std::strerror(errno));
    if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, copy.c_str(), RENAME_NOREPLACE) != 0)
        throw StoreError("cannot name the backup " + copy + ": " + std::strerror(errno));
    written.done = true;
    const auto folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return static_cast<std::uint64_t>(status.st_size);
}

} // namespace vm::server
