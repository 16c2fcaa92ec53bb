#include "Store.h"

#include <atomic>
#include <exception>
#include <filesystem>
#include <sodium.h>
#include <sqlite3.h>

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

// Each entry moves the schema one version up. Never edit an entry that has
// shipped: add a new one.
const char* const kSqliteMigrations[] = {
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
    // 4: what several instances on one store share: failed logins (by the
    // hash of their key) and the claim of an answer that carries a token's
    // notification.
    R"sql(
    CREATE TABLE login_failures (
        key_hash TEXT PRIMARY KEY,
        failures INTEGER NOT NULL,
        window_start INTEGER NOT NULL) WITHOUT ROWID;
    CREATE INDEX login_failures_window ON login_failures(window_start);
    ALTER TABLE tokens ADD COLUMN notification_claim INTEGER NOT NULL DEFAULT 0;
    )sql",
    // 5: the state of a schedule's data (epoch, revisions, deletion batches)
    // moves to a table of its own, which lives with the data: here for the
    // schedules of this store, in its own schema for a self-hosted one. The
    // schedule keeps the settings of its self-hosted server (the password
    // sealed under the service's secret key).
    R"sql(
    CREATE TABLE schedule_data (
        schedule_id INTEGER PRIMARY KEY REFERENCES schedules(id) ON DELETE CASCADE,
        epoch INTEGER NOT NULL DEFAULT 1,
        epoch_started_by_purge INTEGER NOT NULL DEFAULT 0,
        data_revision INTEGER NOT NULL DEFAULT 0,
        kept_deletions_from INTEGER NOT NULL DEFAULT 0,
        next_deletion_batch INTEGER NOT NULL DEFAULT 1);
    INSERT INTO schedule_data (schedule_id, epoch, epoch_started_by_purge, data_revision, kept_deletions_from,
        next_deletion_batch)
        SELECT id, epoch, epoch_started_by_purge, data_revision, kept_deletions_from, next_deletion_batch
        FROM schedules;
    ALTER TABLE schedules DROP COLUMN epoch;
    ALTER TABLE schedules DROP COLUMN epoch_started_by_purge;
    ALTER TABLE schedules DROP COLUMN data_revision;
    ALTER TABLE schedules DROP COLUMN kept_deletions_from;
    ALTER TABLE schedules DROP COLUMN next_deletion_batch;
    ALTER TABLE schedules ADD COLUMN schema_name TEXT NOT NULL DEFAULT '';
    ALTER TABLE schedules ADD COLUMN sh_server_name TEXT NOT NULL DEFAULT '';
    ALTER TABLE schedules ADD COLUMN sh_server_description TEXT NOT NULL DEFAULT '';
    ALTER TABLE schedules ADD COLUMN sh_server_address TEXT NOT NULL DEFAULT '';
    ALTER TABLE schedules ADD COLUMN sh_server_port INTEGER NOT NULL DEFAULT 3306;
    ALTER TABLE schedules ADD COLUMN sh_server_username TEXT NOT NULL DEFAULT '';
    ALTER TABLE schedules ADD COLUMN sh_server_password TEXT NOT NULL DEFAULT '';
    )sql",
    // 6: a restore stages what its finish needs to move the items into place
    // with a few statements: per item its owner (or the parent whose owner
    // it takes), the end that the minimum date is compared with and the
    // slice that staged it last, and the references of every staged item.
    // Restores in progress were staged without them and go.
    R"sql(
    DELETE FROM restore_items;
    DELETE FROM restores;
    ALTER TABLE restores ADD COLUMN slices INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE restore_items ADD COLUMN owner_id INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE restore_items ADD COLUMN owner_type INTEGER;
    ALTER TABLE restore_items ADD COLUMN end_date TEXT;
    ALTER TABLE restore_items ADD COLUMN slice INTEGER NOT NULL DEFAULT 0;
    CREATE TABLE restore_references (
        restore_id INTEGER NOT NULL REFERENCES restores(id) ON DELETE CASCADE,
        source_type INTEGER NOT NULL,
        source_id INTEGER NOT NULL,
        slice INTEGER NOT NULL,
        target_type INTEGER NOT NULL,
        target_id INTEGER NOT NULL,
        PRIMARY KEY (restore_id, source_type, source_id, slice, target_type, target_id)) WITHOUT ROWID;
    )sql",
};

// What a restore's finish needs staged, on MariaDB: the same in the
// service's store and in a self-hosted schema.
const char* const kRestoreStagingMariaDb = R"sql(
    DELETE FROM restore_items;
    DELETE FROM restores;
    ALTER TABLE restores ADD COLUMN slices BIGINT NOT NULL DEFAULT 0;
    ALTER TABLE restore_items ADD COLUMN owner_id BIGINT NOT NULL DEFAULT 0,
        ADD COLUMN owner_type BIGINT NULL,
        ADD COLUMN end_date VARCHAR(32) NULL,
        ADD COLUMN slice BIGINT NOT NULL DEFAULT 0;
    CREATE TABLE restore_references (
        restore_id BIGINT NOT NULL,
        source_type BIGINT NOT NULL,
        source_id BIGINT NOT NULL,
        slice BIGINT NOT NULL,
        target_type BIGINT NOT NULL,
        target_id BIGINT NOT NULL,
        PRIMARY KEY (restore_id, source_type, source_id, slice, target_type, target_id),
        FOREIGN KEY (restore_id) REFERENCES restores(id) ON DELETE CASCADE) ENGINE=InnoDB
    )sql";

// The same schema on MariaDB, version for version: InnoDB tables in
// utf8mb4 compared byte for byte, e-mail addresses compared without case (as
// NOCASE does in SQLite), and the meta row "writer" that write transactions
// lock so that writers queue across every instance on the store.
const char* const kMariaDbMigrations[] = {
    // 1
    R"sql(
    CREATE TABLE meta (`key` VARCHAR(64) PRIMARY KEY, value TEXT NOT NULL) ENGINE=InnoDB;
    INSERT INTO meta (`key`, value) VALUES ('writer', '');
    CREATE TABLE users (
        id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
        email VARCHAR(255) NOT NULL COLLATE utf8mb4_general_ci UNIQUE,
        name TEXT NOT NULL DEFAULT '',
        note TEXT NOT NULL DEFAULT '',
        language_code VARCHAR(32) NOT NULL DEFAULT 'en',
        timezone VARCHAR(64) NOT NULL DEFAULT 'UTC',
        date_format VARCHAR(32) NOT NULL DEFAULT 'Y-m-d',
        time_format VARCHAR(32) NOT NULL DEFAULT 'H:i',
        week_numbering_system VARCHAR(32) NOT NULL DEFAULT 'iso8601',
        first_day_of_week BIGINT NOT NULL DEFAULT 0,
        decimal_separator VARCHAR(8) NOT NULL DEFAULT '.',
        allow_collaboration BIGINT NOT NULL DEFAULT 1,
        activated BIGINT NOT NULL DEFAULT 1,
        blocked BIGINT NOT NULL DEFAULT 0,
        password_hash TEXT NOT NULL,
        revision BIGINT NOT NULL DEFAULT 0) ENGINE=InnoDB;
    CREATE TABLE tokens (
        id_hash VARCHAR(128) PRIMARY KEY,
        user_id BIGINT NOT NULL,
        expires_at BIGINT NOT NULL,
        INDEX tokens_user (user_id),
        FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE) ENGINE=InnoDB;
    CREATE TABLE schedules (
        id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
        api_id VARCHAR(64) NOT NULL UNIQUE,
        owner_id BIGINT NOT NULL,
        name TEXT NOT NULL,
        description TEXT NOT NULL DEFAULT '',
        link TEXT NOT NULL DEFAULT '',
        language_code VARCHAR(32) NOT NULL DEFAULT '',
        active BIGINT NOT NULL DEFAULT 1,
        suspended BIGINT NOT NULL DEFAULT 0,
        change_log BIGINT NOT NULL DEFAULT 0,
        epoch BIGINT NOT NULL DEFAULT 1,
        epoch_started_by_purge BIGINT NOT NULL DEFAULT 0,
        data_revision BIGINT NOT NULL DEFAULT 0,
        record_revision BIGINT NOT NULL DEFAULT 0,
        kept_deletions_from BIGINT NOT NULL DEFAULT 0,
        next_deletion_batch BIGINT NOT NULL DEFAULT 1,
        INDEX schedules_owner (owner_id),
        FOREIGN KEY (owner_id) REFERENCES users(id)) ENGINE=InnoDB;
    CREATE TABLE collaborators (
        id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
        schedule_id BIGINT NOT NULL,
        email VARCHAR(255) NOT NULL COLLATE utf8mb4_general_ci,
        user_id BIGINT NULL,
        note TEXT NOT NULL DEFAULT '',
        admin BIGINT NOT NULL DEFAULT 0,
        rights VARCHAR(32) NOT NULL DEFAULT 'full',
        UNIQUE (schedule_id, email),
        INDEX collaborators_user (user_id),
        FOREIGN KEY (schedule_id) REFERENCES schedules(id) ON DELETE CASCADE,
        FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE SET NULL) ENGINE=InnoDB;
    CREATE TABLE items (
        schedule_id BIGINT NOT NULL,
        type BIGINT NOT NULL,
        id BIGINT NOT NULL,
        owner_id BIGINT NOT NULL,
        revision BIGINT NOT NULL,
        deleted BIGINT NOT NULL DEFAULT 0,
        deleted_at BIGINT NOT NULL DEFAULT 0,
        deletion_batch BIGINT NOT NULL DEFAULT 0,
        deletion_root BIGINT NOT NULL DEFAULT 0,
        body LONGTEXT NOT NULL,
        PRIMARY KEY (schedule_id, type, id),
        INDEX items_changes (schedule_id, type, revision),
        INDEX items_batch (schedule_id, deletion_batch),
        FOREIGN KEY (schedule_id) REFERENCES schedules(id) ON DELETE CASCADE) ENGINE=InnoDB;
    CREATE TABLE item_references (
        schedule_id BIGINT NOT NULL,
        source_type BIGINT NOT NULL,
        source_id BIGINT NOT NULL,
        target_type BIGINT NOT NULL,
        target_id BIGINT NOT NULL,
        PRIMARY KEY (schedule_id, source_type, source_id, target_type, target_id),
        INDEX item_references_target (schedule_id, target_type, target_id),
        FOREIGN KEY (schedule_id) REFERENCES schedules(id) ON DELETE CASCADE) ENGINE=InnoDB;
    CREATE TABLE change_log (
        id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
        schedule_id BIGINT NOT NULL,
        table_name VARCHAR(64) NOT NULL,
        record_id BIGINT NOT NULL,
        collaborator_id BIGINT NOT NULL,
        operation VARCHAR(16) NOT NULL,
        details LONGTEXT NOT NULL,
        created_at VARCHAR(32) NOT NULL,
        INDEX change_log_schedule (schedule_id, id),
        FOREIGN KEY (schedule_id) REFERENCES schedules(id) ON DELETE CASCADE) ENGINE=InnoDB;
    CREATE TABLE id_counters (
        schedule_id BIGINT NOT NULL,
        type BIGINT NOT NULL,
        last_id BIGINT NOT NULL,
        PRIMARY KEY (schedule_id, type),
        FOREIGN KEY (schedule_id) REFERENCES schedules(id) ON DELETE CASCADE) ENGINE=InnoDB
    )sql",
    // 2
    R"sql(
    CREATE TABLE notification (
        singleton BIGINT PRIMARY KEY CHECK (singleton = 1),
        id VARCHAR(64) NOT NULL,
        body TEXT NOT NULL) ENGINE=InnoDB;
    ALTER TABLE tokens ADD COLUMN notified_id VARCHAR(64) NOT NULL DEFAULT ''
    )sql",
    // 3
    R"sql(
    CREATE TABLE restores (
        id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
        schedule_id BIGINT NOT NULL,
        backed_up_schedule_id BIGINT NULL,
        creator TEXT NOT NULL DEFAULT '',
        min_date VARCHAR(32) NULL,
        started_at BIGINT NOT NULL,
        INDEX restores_schedule (schedule_id),
        FOREIGN KEY (schedule_id) REFERENCES schedules(id) ON DELETE CASCADE) ENGINE=InnoDB;
    CREATE TABLE restore_items (
        restore_id BIGINT NOT NULL,
        type BIGINT NOT NULL,
        id BIGINT NOT NULL,
        body LONGTEXT NOT NULL,
        PRIMARY KEY (restore_id, type, id),
        FOREIGN KEY (restore_id) REFERENCES restores(id) ON DELETE CASCADE) ENGINE=InnoDB;
    CREATE INDEX change_log_pages ON change_log(schedule_id, created_at, id)
    )sql",
    // 4
    R"sql(
    CREATE TABLE login_failures (
        key_hash VARCHAR(64) PRIMARY KEY,
        failures BIGINT NOT NULL,
        window_start BIGINT NOT NULL,
        INDEX login_failures_window (window_start)) ENGINE=InnoDB;
    ALTER TABLE tokens ADD COLUMN notification_claim BIGINT NOT NULL DEFAULT 0
    )sql",
    // 5
    R"sql(
    CREATE TABLE schedule_data (
        schedule_id BIGINT NOT NULL PRIMARY KEY,
        epoch BIGINT NOT NULL DEFAULT 1,
        epoch_started_by_purge BIGINT NOT NULL DEFAULT 0,
        data_revision BIGINT NOT NULL DEFAULT 0,
        kept_deletions_from BIGINT NOT NULL DEFAULT 0,
        next_deletion_batch BIGINT NOT NULL DEFAULT 1,
        FOREIGN KEY (schedule_id) REFERENCES schedules(id) ON DELETE CASCADE) ENGINE=InnoDB;
    INSERT INTO schedule_data (schedule_id, epoch, epoch_started_by_purge, data_revision, kept_deletions_from,
        next_deletion_batch)
        SELECT id, epoch, epoch_started_by_purge, data_revision, kept_deletions_from, next_deletion_batch
        FROM schedules;
    ALTER TABLE schedules DROP COLUMN epoch, DROP COLUMN epoch_started_by_purge, DROP COLUMN data_revision,
        DROP COLUMN kept_deletions_from, DROP COLUMN next_deletion_batch,
        ADD COLUMN schema_name VARCHAR(64) NOT NULL DEFAULT '',
        ADD COLUMN sh_server_name TEXT NOT NULL DEFAULT '',
        ADD COLUMN sh_server_description TEXT NOT NULL DEFAULT '',
        ADD COLUMN sh_server_address VARCHAR(255) NOT NULL DEFAULT '',
        ADD COLUMN sh_server_port BIGINT NOT NULL DEFAULT 3306,
        ADD COLUMN sh_server_username VARCHAR(128) NOT NULL DEFAULT '',
        ADD COLUMN sh_server_password TEXT NOT NULL DEFAULT ''
    )sql",
    // 6
    kRestoreStagingMariaDb,
};

// The schema of a self-hosted schedule on the customer's MariaDB/MySQL
// server: only the data tables, with the same columns and indexes as in the
// service's MariaDB store (a test compares them), the data state keyed by
// schedule in place of the schedules table, and the meta row "writer" that
// write transactions lock.
const char* const kSelfHostedMigrations[] = {
    // 1
    R"sql(
    CREATE TABLE meta (`key` VARCHAR(64) PRIMARY KEY, value TEXT NOT NULL) ENGINE=InnoDB;
    INSERT INTO meta (`key`, value) VALUES ('writer', '');
    CREATE TABLE schedule_data (
        schedule_id BIGINT NOT NULL PRIMARY KEY,
        epoch BIGINT NOT NULL DEFAULT 1,
        epoch_started_by_purge BIGINT NOT NULL DEFAULT 0,
        data_revision BIGINT NOT NULL DEFAULT 0,
        kept_deletions_from BIGINT NOT NULL DEFAULT 0,
        next_deletion_batch BIGINT NOT NULL DEFAULT 1) ENGINE=InnoDB;
    CREATE TABLE items (
        schedule_id BIGINT NOT NULL,
        type BIGINT NOT NULL,
        id BIGINT NOT NULL,
        owner_id BIGINT NOT NULL,
        revision BIGINT NOT NULL,
        deleted BIGINT NOT NULL DEFAULT 0,
        deleted_at BIGINT NOT NULL DEFAULT 0,
        deletion_batch BIGINT NOT NULL DEFAULT 0,
        deletion_root BIGINT NOT NULL DEFAULT 0,
        body LONGTEXT NOT NULL,
        PRIMARY KEY (schedule_id, type, id),
        INDEX items_changes (schedule_id, type, revision),
        INDEX items_batch (schedule_id, deletion_batch),
        FOREIGN KEY (schedule_id) REFERENCES schedule_data(schedule_id) ON DELETE CASCADE) ENGINE=InnoDB;
    CREATE TABLE item_references (
        schedule_id BIGINT NOT NULL,
        source_type BIGINT NOT NULL,
        source_id BIGINT NOT NULL,
        target_type BIGINT NOT NULL,
        target_id BIGINT NOT NULL,
        PRIMARY KEY (schedule_id, source_type, source_id, target_type, target_id),
        INDEX item_references_target (schedule_id, target_type, target_id),
        FOREIGN KEY (schedule_id) REFERENCES schedule_data(schedule_id) ON DELETE CASCADE) ENGINE=InnoDB;
    CREATE TABLE change_log (
        id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
        schedule_id BIGINT NOT NULL,
        table_name VARCHAR(64) NOT NULL,
        record_id BIGINT NOT NULL,
        collaborator_id BIGINT NOT NULL,
        operation VARCHAR(16) NOT NULL,
        details LONGTEXT NOT NULL,
        created_at VARCHAR(32) NOT NULL,
        INDEX change_log_schedule (schedule_id, id),
        INDEX change_log_pages (schedule_id, created_at, id),
        FOREIGN KEY (schedule_id) REFERENCES schedule_data(schedule_id) ON DELETE CASCADE) ENGINE=InnoDB;
    CREATE TABLE id_counters (
        schedule_id BIGINT NOT NULL,
        type BIGINT NOT NULL,
        last_id BIGINT NOT NULL,
        PRIMARY KEY (schedule_id, type),
        FOREIGN KEY (schedule_id) REFERENCES schedule_data(schedule_id) ON DELETE CASCADE) ENGINE=InnoDB;
    CREATE TABLE restores (
        id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
        schedule_id BIGINT NOT NULL,
        backed_up_schedule_id BIGINT NULL,
        creator TEXT NOT NULL DEFAULT '',
        min_date VARCHAR(32) NULL,
        started_at BIGINT NOT NULL,
        INDEX restores_schedule (schedule_id),
        FOREIGN KEY (schedule_id) REFERENCES schedule_data(schedule_id) ON DELETE CASCADE) ENGINE=InnoDB;
    CREATE TABLE restore_items (
        restore_id BIGINT NOT NULL,
        type BIGINT NOT NULL,
        id BIGINT NOT NULL,
        body LONGTEXT NOT NULL,
        PRIMARY KEY (restore_id, type, id),
        FOREIGN KEY (restore_id) REFERENCES restores(id) ON DELETE CASCADE) ENGINE=InnoDB
    )sql",
    // 2: what a restore's finish needs staged (the store's version 6)
    kRestoreStagingMariaDb,
};
static_assert(std::size(kSqliteMigrations) == std::size(kMariaDbMigrations),
              "both stores have every schema version");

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
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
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
    SqliteConnection(const std::string& path, Durability durability, std::mutex* writers)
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
        exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;");
        exec(durability == Durability::Full ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;");
    }
    ~SqliteConnection() override
    {
        clearCache();
        sqlite3_close(m_db);
    }

    void exec(const char* sql) override
    {
        sentCounter().add();
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw StoreError("exec: " + message);
        }
    }
    std::int64_t lastInsertId() const override { return sqlite3_last_insert_rowid(m_db); }
    std::int64_t changes() const override { return sqlite3_changes64(m_db); }
    Kind kind() const override { return Kind::Sqlite; }
    // Writers start with IMMEDIATE so that two writers never deadlock on lock
    // upgrades.
    void begin(bool write) override { exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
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
};

} // namespace

std::unique_ptr<Connection> openSqlite(const std::string& path, Durability durability, std::mutex* writers)
{
    return std::make_unique<SqliteConnection>(path, durability, writers);
}

// ---- what both stores share ---------------------------------------------------

Statement::~Statement()
{
    if (!m_stmt)
        return;
    if (!m_inUse) {
        delete m_stmt;
        return;
    }
    m_stmt->reset();
    *m_inUse = false;
}

void Statement::run()
{
    while (step()) {
    }
}

Connection::~Connection() = default;

namespace {
std::atomic<std::uint64_t> g_statementsSent{0};
}

void Connection::SentCounter::add()
{
    ++count;
    g_statementsSent.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t Connection::statementsSentByAll()
{
    return g_statementsSent.load(std::memory_order_relaxed);
}

Statement Connection::query(std::string_view sql)
{
    auto found = m_cache.find(std::string(sql));
    if (found != m_cache.end() && !found->second.inUse && !found->second.stmt->busy()) {
        found->second.inUse = true;
        return Statement(found->second.stmt.get(), &found->second.inUse);
    }
    auto stmt = prepare(sql);
    if (found != m_cache.end())
        return Statement(stmt.release(), nullptr); // the cached one is in use
    auto& cached = m_cache[std::string(sql)];
    cached.stmt = std::move(stmt);
    cached.inUse = true;
    return Statement(cached.stmt.get(), &cached.inUse);
}

Transaction::Transaction(Connection& connection, Kind kind) : m_connection(connection)
{
    if (kind == Kind::Write && connection.writers())
        m_writer = std::unique_lock(*connection.writers());
    m_connection.begin(kind == Kind::Write);
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_connection.rollback();
        } catch (const StoreError&) {
            // Nothing more can be done: the store rolls back on close anyway.
        }
    }
}

void Transaction::commit()
{
    m_connection.commit();
    m_open = false;
    if (m_writer.owns_lock())
        m_writer.unlock();
}

PooledConnection::~PooledConnection()
{
    if (m_owner && m_connection)
        m_owner->release(std::move(m_connection));
}

Database::Database(std::string location, Durability durability, Missing missing, std::string password)
    : m_path(std::move(location)), m_durability(durability)
{
    if (isMariaDbAddress(m_path)) {
        m_mariaDb = parseMariaDbAddress(m_path);
        m_mariaDb->password = std::move(password);
        openMariaDbStore(missing);
        return;
    }
    std::error_code error;
    const bool existed = std::filesystem::exists(m_path, error);
    if (!existed && missing == Missing::Refuse)
        throw StoreError("the database " + m_path + " does not exist");
    try {
        auto connection = open();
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

Database::Database(const MariaDbAddress& selfHosted, Missing missing)
    : m_durability(Durability::Full), m_mariaDb(selfHosted), m_selfHosted(true)
{
    if (!isPlainIdentifier(selfHosted.schema))
        throw SelfHostedError("the schema name '" + selfHosted.schema +
                              "' is not 1 to 64 letters, digits or _");
    m_path = "mysql://" + selfHosted.user + "@" + selfHosted.host + ":" + std::to_string(selfHosted.port) +
             "/" + selfHosted.schema;
    openMariaDbStore(missing);
}

Database::~Database()
{
    if (m_mariaDb)
        sodium_memzero(m_mariaDb->password.data(), m_mariaDb->password.size());
}

void Database::openMariaDbStore(Missing missing)
{
    std::unique_ptr<Connection> connection;
    try {
        connection = open();
    } catch (const MissingSchema&) {
        if (missing == Missing::Refuse) {
            const std::string message = "the database " + m_path + " does not exist";
            if (m_selfHosted)
                throw SelfHostedError(message);
            throw MissingSchema(message);
        }
        openMariaDbServer(*m_mariaDb, m_selfHosted)
            ->exec(("CREATE DATABASE IF NOT EXISTS `" + m_mariaDb->schema +
                    "` CHARACTER SET utf8mb4 COLLATE utf8mb4_bin")
                       .c_str());
        connection = open();
    }
    migrate(*connection);
    m_idle.push_back(std::move(connection));
}

std::unique_ptr<Connection> Database::open()
{
    if (m_mariaDb)
        return openMariaDb(*m_mariaDb, &m_writers, m_selfHosted);
    return openSqlite(m_path, m_durability, &m_writers);
}

int Database::schemaVersion()
{
    return static_cast<int>(std::size(kSqliteMigrations));
}

PooledConnection Database::acquire()
{
    while (true) {
        std::unique_ptr<Connection> connection;
        {
            std::lock_guard lock(m_mutex);
            if (m_idle.empty())
                break;
            connection = std::move(m_idle.back());
            m_idle.pop_back();
        }
        // A session that the server closed meanwhile is dropped here, not
        // handed to a request that would fail on it.
        if (connection->usable(std::chrono::steady_clock::now() - connection->releasedAt()))
            return PooledConnection(this, std::move(connection));
    }
    return PooledConnection(this, open());
}

// ---- group commit --------------------------------------------------------------

// The writers that share one transaction. The first to come leads it: it
// opens the transaction and runs every change of the group on its own
// thread, its own first, then those queued meanwhile, and commits once no
// more wait. The others only queue their change and sleep until the commit
// that holds it is done, so that a change costs no hand-off between threads
// while the group's transaction is open.
struct Database::WriteGroup
{
    struct Entry
    {
        const std::function<void(Connection&)>* change;
        std::exception_ptr failure; // the change's own, when it threw
    };
    std::vector<Entry*> queued; // not yet run
    int changes = 1;            // the leader's included
    bool closed = false;        // takes no more changes
    bool done = false;          // committed or rolled back
    std::exception_ptr failure; // why the group's changes are not kept
};

namespace {

// More changes than this in one group would keep its first writers waiting
// for too long.
constexpr int kMaxGroupedChanges = 64;

// One change inside the group's transaction: its own failure, or null.
// Throws when the savepoint cannot be undone, which breaks the whole group.
std::exception_ptr runInSavepoint(Connection& c, const std::function<void(Connection&)>& change)
{
    c.exec("SAVEPOINT grouped_change");
    try {
        change(c);
    } catch (...) {
        auto failure = std::current_exception();
        c.exec("ROLLBACK TO SAVEPOINT grouped_change");
        c.exec("RELEASE SAVEPOINT grouped_change");
        return failure;
    }
    c.exec("RELEASE SAVEPOINT grouped_change");
    return nullptr;
}

} // namespace

void Database::writeInGroup(const std::function<void(Connection&)>& change)
{
    std::unique_lock lock(m_groupMutex);
    if (!m_openGroup || m_openGroup->closed) {
        leadWriteGroup(lock, change);
        return;
    }
    auto group = m_openGroup;
    WriteGroup::Entry entry{&change, nullptr};
    group->queued.push_back(&entry);
    if (++group->changes >= kMaxGroupedChanges)
        group->closed = true;
    m_groupChanged.wait(lock, [&] { return group->done; });
    if (entry.failure)
        std::rethrow_exception(entry.failure);
    if (group->failure)
        std::rethrow_exception(group->failure);
}

void Database::leadWriteGroup(std::unique_lock<std::mutex>& lock,
                              const std::function<void(Connection&)>& change)
{
    auto group = std::make_shared<WriteGroup>();
    m_openGroup = group;
    lock.unlock();
    std::exception_ptr own, failure;
    std::optional<PooledConnection> connection;
    std::optional<Transaction> transaction;
    try {
        connection.emplace(acquire());
        // Holds the store's writer lock on this thread until the commit;
        // changes queue in the group while the one before commits.
        transaction.emplace(**connection, Transaction::Kind::Write);
        own = runInSavepoint(**connection, change);
        std::vector<WriteGroup::Entry*> batch;
        while (true) {
            lock.lock();
            batch.swap(group->queued);
            if (batch.empty()) {
                // Nobody waits: the group takes no more and commits.
                group->closed = true;
                if (m_openGroup == group)
                    m_openGroup.reset();
            }
            lock.unlock();
            if (batch.empty())
                break;
            for (auto* entry : batch)
                entry->failure = runInSavepoint(**connection, *entry->change);
            batch.clear();
        }
        transaction->commit();
    } catch (...) {
        failure = std::current_exception();
    }
    transaction.reset(); // rolls back what was not committed
    connection.reset();
    lock.lock();
    // A failure before every queued change ran leaves those unrun: the
    // group's failure answers them.
    group->closed = true;
    if (m_openGroup == group)
        m_openGroup.reset();
    group->failure = failure;
    group->done = true;
    m_groupChanged.notify_all();
    lock.unlock();
    if (own)
        std::rethrow_exception(own);
    if (failure)
        std::rethrow_exception(failure);
}

void Database::release(std::unique_ptr<Connection> connection)
{
    if (!connection->usable(std::chrono::steady_clock::duration::zero()))
        return;
    connection->markReleased();
    std::lock_guard lock(m_mutex);
    if (m_idle.size() < 32)
        m_idle.push_back(std::move(connection));
}

namespace {

std::int64_t readSchemaVersion(Connection& connection)
{
    auto row = connection.query("SELECT version FROM schema_version");
    if (row.step())
        return row.getInt(0);
    row.run();
    connection.query("INSERT INTO schema_version (version) VALUES (0)").run();
    return 0;
}

void checkNotNewer(std::int64_t version)
{
    if (version > Database::schemaVersion())
        throw StoreError("the database was written by a newer service (schema version " +
                         std::to_string(version) + ")");
}

} // namespace

void Database::migrateMariaDb(Connection& connection, const char* const* migrations, std::size_t count)
{
    // DDL commits by itself on MariaDB: each version is recorded as soon as
    // it is in, under a lock that keeps other instances starting at the same
    // moment out.
    connection.exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL) ENGINE=InnoDB");
    const std::string lockName = "velmora_schema_" + m_mariaDb->schema;
    {
        auto lock = connection.query("SELECT GET_LOCK(?, 60)");
        lock.bind(1, lockName);
        if (!lock.step() || lock.getInt(0) != 1)
            throw StoreError("another service has been migrating the database for a minute");
        lock.run();
    }
    try {
        auto version = readSchemaVersion(connection);
        if (version > static_cast<std::int64_t>(count))
            throw StoreError("the database was written by a newer service (schema version " +
                             std::to_string(version) + ")");
        for (auto next = version; next < static_cast<std::int64_t>(count); ++next) {
            connection.exec(migrations[next]);
            connection.query("UPDATE schema_version SET version = ?").bind(1, next + 1).run();
        }
    } catch (...) {
        connection.query("SELECT RELEASE_LOCK(?)").bind(1, lockName).run();
        throw;
    }
    connection.query("SELECT RELEASE_LOCK(?)").bind(1, lockName).run();
}

void Database::migrate(Connection& connection)
{
    if (m_selfHosted) {
        migrateMariaDb(connection, kSelfHostedMigrations, std::size(kSelfHostedMigrations));
        return;
    }
    if (m_mariaDb)
        migrateMariaDb(connection, kMariaDbMigrations, std::size(kMariaDbMigrations));

    Transaction transaction(connection, Transaction::Kind::Write);
    if (!m_mariaDb) {
        connection.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        const auto version = readSchemaVersion(connection);
        checkNotNewer(version);
        for (auto next = version; next < schemaVersion(); ++next)
            connection.exec(kSqliteMigrations[next]);
        connection.query("UPDATE schema_version SET version = ?").bind(1, schemaVersion()).run();
    }

    // The token secret is made once, at the first start, and kept here.
    bool hasSecret = false;
    {
        auto row = connection.query("SELECT 1 FROM meta WHERE `key` = 'token_secret'");
        hasSecret = row.step();
    }
    if (!hasSecret) {
        if (sodium_init() < 0)
            throw StoreError("libsodium cannot be initialised");
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        char hex[sizeof secret * 2 + 1];
        sodium_bin2hex(hex, sizeof hex, secret, sizeof secret);
        connection.query("INSERT INTO meta (`key`, value) VALUES ('token_secret', ?)").bind(1, hex).run();
        sodium_memzero(secret, sizeof secret);
    }
    transaction.commit();
}

} // namespace vm::server
