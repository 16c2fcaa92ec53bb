#include "Store.h"

#include <filesystem>
#include <sodium.h>
#include <sqlite3.h>

namespace vm::server {

namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what)
{
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

// Each entry moves the schema one version up. Never edit an entry that has
// shipped: add a new one.
const char* const kMigrations[] = {
    // 1: accounts, tokens, schedules, collaborators and schedule data.
    R"sql(
    CREATE TABLE meta (key TEXT PRIMARY KEY, value BLOB NOT NULL);
    CREATE TABLE users (
        id INTEGER PRIMARY KEY,
        email TEXT NOT NULL UNIQUE COLLATE NOCASE,
        name TEXT NOT NULL DEFAULT '',
        note TEXT NOT NULL DEFAULT '',
        language_code TEXT NOT NULL DEFAULT 'en',
        timezone TEXT NOT NULL DEFAULT 'UTC',
        date_format TEXT NOT NULL DEFAULT 'Y-m-d',
        time_format TEXT NOT NULL DEFAULT 'H:i',
        week_numbering_system TEXT NOT NULL DEFAULT 'iso8601',
        first_day_of_week INTEGER NOT NULL DEFAULT 0,
        decimal_separator TEXT NOT NULL DEFAULT '.',
        allow_collaboration INTEGER NOT NULL DEFAULT 1,
        activated INTEGER NOT NULL DEFAULT 1,
        blocked INTEGER NOT NULL DEFAULT 0,
        password_hash TEXT NOT NULL,
        revision INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE tokens (
        id_hash TEXT PRIMARY KEY,
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        expires_at INTEGER NOT NULL);
    CREATE INDEX tokens_user ON tokens(user_id);
    CREATE TABLE schedules (
        id INTEGER PRIMARY KEY,
        api_id TEXT NOT NULL UNIQUE,
        owner_id INTEGER NOT NULL REFERENCES users(id),
        name TEXT NOT NULL,
        description TEXT NOT NULL DEFAULT '',
        link TEXT NOT NULL DEFAULT '',
        language_code TEXT NOT NULL DEFAULT '',
        active INTEGER NOT NULL DEFAULT 1,
        suspended INTEGER NOT NULL DEFAULT 0,
        change_log INTEGER NOT NULL DEFAULT 0,
        epoch INTEGER NOT NULL DEFAULT 1,
        epoch_started_by_purge INTEGER NOT NULL DEFAULT 0,
        data_revision INTEGER NOT NULL DEFAULT 0,
        record_revision INTEGER NOT NULL DEFAULT 0,
        kept_deletions_from INTEGER NOT NULL DEFAULT 0,
        next_deletion_batch INTEGER NOT NULL DEFAULT 1);
    CREATE INDEX schedules_owner ON schedules(owner_id);
    CREATE TABLE collaborators (
        id INTEGER PRIMARY KEY,
        schedule_id INTEGER NOT NULL REFERENCES schedules(id) ON DELETE CASCADE,
        email TEXT NOT NULL COLLATE NOCASE,
        user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
        note TEXT NOT NULL DEFAULT '',
        admin INTEGER NOT NULL DEFAULT 0,
        rights TEXT NOT NULL DEFAULT 'full',
        UNIQUE (schedule_id, email));
    CREATE INDEX collaborators_user ON collaborators(user_id);
    CREATE TABLE items (
        schedule_id INTEGER NOT NULL REFERENCES schedules(id) ON DELETE CASCADE,
        type INTEGER NOT NULL,
        id INTEGER NOT NULL,
        owner_id INTEGER NOT NULL,
        revision INTEGER NOT NULL,
        deleted INTEGER NOT NULL DEFAULT 0,
        deleted_at INTEGER NOT NULL DEFAULT 0,
        deletion_batch INTEGER NOT NULL DEFAULT 0,
        deletion_root INTEGER NOT NULL DEFAULT 0,
        body TEXT NOT NULL,
        PRIMARY KEY (schedule_id, type, id)) WITHOUT ROWID;
    CREATE INDEX items_changes ON items(schedule_id, type, revision);
    CREATE INDEX items_batch ON items(schedule_id, deletion_batch) WHERE deletion_batch <> 0;
    CREATE TABLE item_references (
        schedule_id INTEGER NOT NULL REFERENCES schedules(id) ON DELETE CASCADE,
        source_type INTEGER NOT NULL,
        source_id INTEGER NOT NULL,
        target_type INTEGER NOT NULL,
        target_id INTEGER NOT NULL,
        PRIMARY KEY (schedule_id, source_type, source_id, target_type, target_id)) WITHOUT ROWID;
    CREATE INDEX item_references_target ON item_references(schedule_id, target_type, target_id);
    CREATE TABLE change_log (
        id INTEGER PRIMARY KEY,
        schedule_id INTEGER NOT NULL REFERENCES schedules(id) ON DELETE CASCADE,
        table_name TEXT NOT NULL,
        record_id INTEGER NOT NULL,
        collaborator_id INTEGER NOT NULL,
        operation TEXT NOT NULL,
        details TEXT NOT NULL,
        created_at TEXT NOT NULL);
    CREATE INDEX change_log_schedule ON change_log(schedule_id, id);
    CREATE TABLE id_counters (
        schedule_id INTEGER NOT NULL REFERENCES schedules(id) ON DELETE CASCADE,
        type INTEGER NOT NULL,
        last_id INTEGER NOT NULL,
        PRIMARY KEY (schedule_id, type)) WITHOUT ROWID;
    )sql",
    // 2: the administrator's notification and, per token, the notification it
    // has received.
    R"sql(
    CREATE TABLE notification (
        singleton INTEGER PRIMARY KEY CHECK (singleton = 1),
        id TEXT NOT NULL,
        body TEXT NOT NULL);
    ALTER TABLE tokens ADD COLUMN notified_id TEXT NOT NULL DEFAULT '';
    )sql",
    // 3: restores in progress and the items staged under them; change-log
    // pages in their order.
    R"sql(
    CREATE TABLE restores (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        schedule_id INTEGER NOT NULL REFERENCES schedules(id) ON DELETE CASCADE,
        backed_up_schedule_id INTEGER,
        creator TEXT NOT NULL DEFAULT '',
        min_date TEXT,
        started_at INTEGER NOT NULL);
    CREATE INDEX restores_schedule ON restores(schedule_id);
    CREATE TABLE restore_items (
        restore_id INTEGER NOT NULL REFERENCES restores(id) ON DELETE CASCADE,
        type INTEGER NOT NULL,
        id INTEGER NOT NULL,
        body TEXT NOT NULL,
        PRIMARY KEY (restore_id, type, id)) WITHOUT ROWID;
    CREATE INDEX change_log_pages ON change_log(schedule_id, created_at, id);
    )sql",
};

} // namespace

Statement::~Statement()
{
    if (!m_stmt)
        return;
    if (!m_inUse) {
        sqlite3_finalize(m_stmt);
        return;
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    *m_inUse = false;
}

Statement& Statement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(sqlite3_db_handle(m_stmt), "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view text)
{
    if (sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK)
        fail(sqlite3_db_handle(m_stmt), "bind");
    return *this;
}

Statement& Statement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail(sqlite3_db_handle(m_stmt), "bind");
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(sqlite3_db_handle(m_stmt), "step");
}

void Statement::run()
{
    while (step()) {
    }
}

std::int64_t Statement::getInt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

std::string Statement::getText(int column) const
{
    return std::string(getTextView(column));
}

std::string_view Statement::getTextView(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!text)
        return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))};
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Connection::Connection(const std::string& path, Durability durability, std::mutex* writers)
    : m_writers(writers)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        std::string message = "cannot open database " + path + ": " + sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError(message);
    }
    sqlite3_busy_timeout(m_db, 30000);
    exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;");
    exec(durability == Durability::Full ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;");
}

Connection::~Connection()
{
    for (auto& [sql, cached] : m_cache)
        sqlite3_finalize(cached.stmt);
    sqlite3_close(m_db);
}

Statement Connection::query(std::string_view sql)
{
    auto found = m_cache.find(std::string(sql));
    if (found != m_cache.end() && !found->second.inUse && !sqlite3_stmt_busy(found->second.stmt)) {
        found->second.inUse = true;
        return Statement(found->second.stmt, &found->second.inUse);
    }
    sqlite3_stmt* stmt = nullptr;
    const unsigned flags = found == m_cache.end() ? SQLITE_PREPARE_PERSISTENT : 0;
    if (sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), flags, &stmt, nullptr) !=
        SQLITE_OK)
        fail(m_db, "prepare");
    if (found != m_cache.end())
        return Statement(stmt, nullptr); // the cached one is in use
    auto& cached = m_cache[std::string(sql)];
    cached.stmt = stmt;
    cached.inUse = true;
    return Statement(stmt, &cached.inUse);
}

void Connection::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError("exec: " + message);
    }
}

std::int64_t Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

std::int64_t Connection::changes() const
{
    return sqlite3_changes64(m_db);
}

Transaction::Transaction(Connection& connection, Kind kind) : m_connection(connection)
{
    if (kind == Kind::Write && connection.writers())
        m_writer = std::unique_lock(*connection.writers());
    m_connection.exec(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_connection.exec("ROLLBACK");
        } catch (const StoreError&) {
            // Nothing more can be done: SQLite rolls back on close anyway.
        }
    }
}

void Transaction::commit()
{
    m_connection.exec("COMMIT");
    m_open = false;
    if (m_writer.owns_lock())
        m_writer.unlock();
}

PooledConnection::~PooledConnection()
{
    if (m_owner && m_connection)
        m_owner->release(std::move(m_connection));
}

Database::Database(std::string path, Durability durability, Missing missing)
    : m_path(std::move(path)), m_durability(durability)
{
    std::error_code error;
    const bool existed = std::filesystem::exists(m_path, error);
    if (!existed && missing == Missing::Refuse)
        throw StoreError("the database " + m_path + " does not exist");
    try {
        auto connection = std::make_unique<Connection>(m_path, m_durability, &m_writers);
        migrate(*connection);
        m_idle.push_back(std::move(connection));
    } catch (const StoreError& failure) {
        if (!existed) {
            // No empty database is left behind by a start that failed.
            m_idle.clear();
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                std::filesystem::remove(m_path + suffix, error);
        }
        if (existed)
            throw;
        const auto folder = std::filesystem::path(m_path).parent_path();
        throw StoreError(std::string(failure.what()) + " (the folder " +
                         (folder.empty() ? "." : folder.string()) + " must exist and be writable)");
    }
}

int Database::schemaVersion()
{
    return static_cast<int>(std::size(kMigrations));
}

PooledConnection Database::acquire()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            auto connection = std::move(m_idle.back());
            m_idle.pop_back();
            return PooledConnection(this, std::move(connection));
        }
    }
    return PooledConnection(this, std::make_unique<Connection>(m_path, m_durability, &m_writers));
}

void Database::release(std::unique_ptr<Connection> connection)
{
    std::lock_guard lock(m_mutex);
    if (m_idle.size() < 32)
        m_idle.push_back(std::move(connection));
}

void Database::migrate(Connection& connection)
{
    Transaction transaction(connection, Transaction::Kind::Write);
    connection.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    std::int64_t version = 0;
    {
        auto row = connection.query("SELECT version FROM schema_version");
        if (row.step())
            version = row.getInt(0);
        else
            connection.query("INSERT INTO schema_version (version) VALUES (0)").run();
    }
    if (version > schemaVersion())
        throw StoreError("the database was written by a newer service (schema version " +
                         std::to_string(version) + ")");
    for (auto next = version; next < schemaVersion(); ++next)
        connection.exec(kMigrations[next]);
    connection.query("UPDATE schema_version SET version = ?").bind(1, schemaVersion()).run();

    // The token secret is made once, at the first start, and kept here.
    bool hasSecret = false;
    {
        auto row = connection.query("SELECT 1 FROM meta WHERE key = 'token_secret'");
        hasSecret = row.step();
    }
    if (!hasSecret) {
        if (sodium_init() < 0)
            throw StoreError("libsodium cannot be initialised");
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        char hex[sizeof secret * 2 + 1];
        sodium_bin2hex(hex, sizeof hex, secret, sizeof secret);
        connection.query("INSERT INTO meta (key, value) VALUES ('token_secret', ?)").bind(1, hex).run();
        sodium_memzero(secret, sizeof secret);
    }
    transaction.commit();
}

} // namespace vm::server
