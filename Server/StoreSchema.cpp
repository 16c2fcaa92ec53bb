#include "Store.h"

#include <sodium.h>

// The schema of both stores, version for version side by side, and the
// migrations that bring a store up to the current version.

namespace vm::server {

namespace {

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
    // 7: a restore stages each slice as one row, its items packed with what
    // the finish needs, and the finish writes them into the schedule's
    // tables itself: the items are written once into place, not staged row
    // by row and copied. Restores in progress were staged the other way and
    // go; their clients start them again.
    R"sql(
    DROP TABLE restore_references;
    DROP TABLE restore_items;
    DELETE FROM restores;
    CREATE TABLE restore_slices (
        restore_id INTEGER NOT NULL REFERENCES restores(id) ON DELETE CASCADE,
        slice INTEGER NOT NULL,
        items BLOB NOT NULL,
        PRIMARY KEY (restore_id, slice));
    )sql",
    // 8: the ids of stored change documents, so that a change sent again is
    // stored once.
    R"sql(
    CREATE TABLE change_ids (
        schedule_id INTEGER NOT NULL REFERENCES schedule_data(schedule_id) ON DELETE CASCADE,
        change_id TEXT NOT NULL,
        stored_at INTEGER NOT NULL,
        PRIMARY KEY (schedule_id, change_id)) WITHOUT ROWID;
    )sql",
    // 9: the revision of a large change being written a slice per
    // transaction (0: none). Its new items are stored with that revision,
    // above the schedule's data revision, and no reader sees them until the
    // data revision reaches it.
    R"sql(
    ALTER TABLE schedule_data ADD COLUMN staged_revision INTEGER NOT NULL DEFAULT 0;
    )sql",
    // 10: every large write (changes of any kind, a restore's finish) is
    // written a slice per transaction. The rows it replaces or removes keep
    // their published version in `replaced_items` (under the revision of the
    // write that replaced them) for the schedule's readers until the write
    // is published; its change-log rows carry its revision, and no reader
    // sees them before the data revision reaches it.
    R"sql(
    CREATE TABLE replaced_items (
        schedule_id INTEGER NOT NULL REFERENCES schedule_data(schedule_id) ON DELETE CASCADE,
        type INTEGER NOT NULL,
        id INTEGER NOT NULL,
        replaced_at INTEGER NOT NULL,
        owner_id INTEGER NOT NULL,
        revision INTEGER NOT NULL,
        deleted INTEGER NOT NULL,
        deleted_at INTEGER NOT NULL,
        deletion_batch INTEGER NOT NULL,
        deletion_root INTEGER NOT NULL,
        body TEXT NOT NULL,
        PRIMARY KEY (schedule_id, type, id, replaced_at)) WITHOUT ROWID;
    CREATE INDEX replaced_items_write ON replaced_items(schedule_id, replaced_at);
    ALTER TABLE change_log ADD COLUMN revision INTEGER NOT NULL DEFAULT 0;
    CREATE INDEX change_log_revision ON change_log(schedule_id, revision);
    )sql",
};

// The ids of stored change documents on MariaDB, the same in the service's
// store and in a self-hosted schema (the store's version 8).
const char* const kChangeIdsMariaDb = R"sql(
    CREATE TABLE change_ids (
        schedule_id BIGINT NOT NULL,
        change_id VARCHAR(128) NOT NULL,
        stored_at BIGINT NOT NULL,
        PRIMARY KEY (schedule_id, change_id),
        FOREIGN KEY (schedule_id) REFERENCES schedule_data(schedule_id) ON DELETE CASCADE) ENGINE=InnoDB
    )sql";

// The revision of a large change being written (the store's version 9), on
// MariaDB: the same in the service's store and in a self-hosted schema.
const char* const kStagedRevisionMariaDb =
    "ALTER TABLE schedule_data ADD COLUMN staged_revision BIGINT NOT NULL DEFAULT 0";

// The published versions of the rows a large write replaces, and the
// revision of change-log rows (the store's version 10), on MariaDB: the same
// in the service's store and in a self-hosted schema.
const char* const kReplacedItemsMariaDb = R"sql(
    CREATE TABLE replaced_items (
        schedule_id BIGINT NOT NULL,
        type BIGINT NOT NULL,
        id BIGINT NOT NULL,
        replaced_at BIGINT NOT NULL,
        owner_id BIGINT NOT NULL,
        revision BIGINT NOT NULL,
        deleted BIGINT NOT NULL,
        deleted_at BIGINT NOT NULL,
        deletion_batch BIGINT NOT NULL,
        deletion_root BIGINT NOT NULL,
        body LONGTEXT NOT NULL,
        PRIMARY KEY (schedule_id, type, id, replaced_at),
        INDEX replaced_items_write (schedule_id, replaced_at),
        FOREIGN KEY (schedule_id) REFERENCES schedule_data(schedule_id) ON DELETE CASCADE) ENGINE=InnoDB;
    ALTER TABLE change_log ADD COLUMN revision BIGINT NOT NULL DEFAULT 0,
        ADD INDEX change_log_revision (schedule_id, revision)
    )sql";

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
    // 7: nothing changes here; on MariaDB a restore stays staged row by
    // row and moved by the finish's set-based statements.
    "DO 0",
    // 8
    kChangeIdsMariaDb,
    // 9
    kStagedRevisionMariaDb,
    // 10
    kReplacedItemsMariaDb,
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
    // 3: the ids of stored change documents (the store's version 8)
    kChangeIdsMariaDb,
    // 4: the revision of a large change being written (the store's version 9)
    kStagedRevisionMariaDb,
    // 5: the published versions of the rows a large write replaces (the
    // store's version 10)
    kReplacedItemsMariaDb,
};
static_assert(std::size(kSqliteMigrations) == std::size(kMariaDbMigrations),
              "both stores have every schema version");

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

int Database::schemaVersion()
{
    return static_cast<int>(std::size(kSqliteMigrations));
}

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
