#pragma once
// The store of the service, SQLite or MariaDB: connections with cached
// statements, a transaction guard, a small connection pool and the schema
// migrations. Every statement binds its parameters; no SQL text is ever built
// from input.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vm::server {

// Raised for every store failure; the text names the failing call.
class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement of a store. Statements of both stores take
// parameters as ?, numbered from 1, and give columns numbered from 0.
class StatementBackend
{
public:
    virtual ~StatementBackend() = default;
    virtual void bind(int index, std::int64_t value) = 0;
    virtual void bind(int index, std::string_view text) = 0;
    virtual void bindNull(int index) = 0;
    // Bytes stored as they are, not as text.
    virtual void bindBlob(int index, std::string_view bytes) = 0;
    virtual bool step() = 0;
    virtual std::int64_t getInt(int column) const = 0;
    virtual std::string_view getTextView(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    // Ready for its next use, its parameters cleared.
    virtual void reset() = 0;
    // Still in the middle of its rows.
    virtual bool busy() const = 0;
};

// A prepared statement in use. A cached one goes back to its connection's
// cache when this ends; one prepared for a second live use of the same SQL
// text is dropped.
class Statement
{
public:
    Statement(StatementBackend* stmt, bool* inUse) : m_stmt(stmt), m_inUse(inUse) {}
    Statement(Statement&& other) noexcept : m_stmt(other.m_stmt), m_inUse(other.m_inUse)
    {
        other.m_stmt = nullptr;
        other.m_inUse = nullptr;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, std::int64_t value)
    {
        m_stmt->bind(index, value);
        return *this;
    }
    Statement& bind(int index, std::string_view text)
    {
        m_stmt->bind(index, text);
        return *this;
    }
    Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Statement& bindNull(int index)
    {
        m_stmt->bindNull(index);
        return *this;
    }
    Statement& bindBlob(int index, std::string_view bytes)
    {
        m_stmt->bindBlob(index, bytes);
        return *this;
    }

    // Advances to the next row; false when the statement is done.
    bool step() { return m_stmt->step(); }
    // Runs the statement to its end.
    void run();

    std::int64_t getInt(int column) const { return m_stmt->getInt(column); }
    std::string getText(int column) const { return std::string(getTextView(column)); }
    std::string_view getTextView(int column) const
    {
        return m_stmt->getTextView(column);
    } // until the next step; the bytes of a blob as well
    bool isNull(int column) const { return m_stmt->isNull(column); }

private:
    StatementBackend* m_stmt;
    bool* m_inUse; // the cache's flag; null for a statement of its own
};

// A failure of a self-hosted schedule's database server (connecting, a
// statement, a lost session), as opposed to one of the service's own store.
class SelfHostedError : public StoreError
{
public:
    using StoreError::StoreError;
};

// The service's own store cannot be reached now (its server is down or
// refuses sessions or the service's account, another program holds a lock
// on it past kStoreLockWait, the file is gone or cannot be read or
// written): a request may be tried again later.
class StoreUnavailable : public StoreError
{
public:
    using StoreError::StoreError;
};

// How long a statement waits for a lock that another program holds on the
// store (on MariaDB: a row another instance or client holds) before it
// fails as StoreUnavailable. The service's own writers queue in the process
// (WriterLock) and never count against it; it bounds what a stranger's lock
// (a shell's open transaction, a backup tool's) costs a request.
inline constexpr std::chrono::seconds kStoreLockWait{5};

// The schema that a MariaDB address names does not exist.
class MissingSchema : public StoreError
{
public:
    using StoreError::StoreError;
};

// The SQLite file is served by another process already.
class StoreInUse : public StoreError
{
public:
    using StoreError::StoreError;
};

// The store's writer lock in the process: every write transaction holds it
// from its start (see Transaction). Writers get it in the order they asked
// for it, so that a writer that asks again at once lets every writer that
// came meanwhile go first. The slices of large writes (lockSlice) queue
// behind every writer that waits, so that another account's change waits
// for the one slice that holds the lock, not for the next slice of every
// large write under way too; once kWritesBeforeASlice writers have gone
// ahead of a waiting slice, it goes next, so that a steady stream of small
// writes cannot hold a large one back for good.
class WriterLock
{
public:
    static constexpr std::uint64_t kWritesBeforeASlice = 8;

    void lock();
    void lockSlice();
    void unlock();
    // Writers and slices waiting for the lock now (for tests, which wait
    // for a state).
    std::size_t waiting() const;

private:
    bool writesWaiting() const { return m_nextWrite != m_servingWrite; }
    bool slicesWaiting() const { return m_nextSlice != m_servingSlice; }
    // Whether the lock, when free, goes to the first waiting slice rather
    // than to the first waiting writer: one answer for both, so that exactly
    // one of them may take it.
    bool sliceGoesNext() const
    {
        return slicesWaiting() && (!writesWaiting() || m_passed >= kWritesBeforeASlice);
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_turn;
    bool m_held = false;
    bool m_heldBySlice = false;
    std::uint64_t m_nextWrite = 0;    // the ticket of the next writer to ask
    std::uint64_t m_servingWrite = 0; // the ticket of the writer that holds the lock or is next to
    std::uint64_t m_nextSlice = 0;    // the same for the slices
    std::uint64_t m_servingSlice = 0;
    std::uint64_t m_passed = 0; // writers that went ahead of the waiting slice
};

enum class Durability
{
    Full,  // every commit reaches the disk before it is acknowledged
    Normal // a power loss may take back the last commits (never corrupts)
};

// Where a MariaDB or MySQL store lives: `mysql://user@host:port/schema`
// (the port defaults to 3306; `mysql://user@/schema?socket=/path` for a
// socket). The password never comes from the address.
struct MariaDbAddress
{
    std::string user, host, schema, socket, password;
    unsigned port = 3306;
};
bool isMariaDbAddress(std::string_view location);
// Throws StoreError naming what is wrong with the address.
MariaDbAddress parseMariaDbAddress(std::string_view location);
// True for a schema or user name that we put into SQL text ourselves:
// 1 to 64 of [A-Za-z0-9_].
bool isPlainIdentifier(std::string_view name);
// The service's SQL (SQLite's) as MariaDB spells it: upserts, INSERT OR
// IGNORE, the two-argument MAX, index hints, NOCASE comparisons.
std::string toMariaDbSql(std::string_view sql);

// One connection to a store. The SQL that the service writes is SQLite's;
// a MariaDB connection turns the few forms that differ (upserts, index
// hints, the two-argument MAX, NOCASE) into its own once per text.
class Connection
{
public:
    enum class Kind
    {
        Sqlite,
        MariaDb
    };
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A statement prepared once per connection and reused; a second live use
    // of the same text gets a statement of its own.
    Statement query(std::string_view sql);
    virtual void exec(const char* sql) = 0;
    virtual std::int64_t lastInsertId() const = 0;
    virtual std::int64_t changes() const = 0;
    virtual Kind kind() const = 0;
    WriterLock* writers() const { return m_writers; }

    // Transactions; see Transaction. A write transaction holds the store's
    // writer lock from its start (in the process and, on MariaDB, across
    // every instance on the store), unless not `queued` (see
    // Transaction::Kind::OwnRows) on a store that locks rows.
    virtual void begin(bool write, bool queued = true) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // After a write transaction's commit, once the store's writer lock is
    // let go: upkeep that its commit asked for and that other writers need
    // not wait for (SQLite's checkpoint of its write-ahead log).
    virtual void afterCommit() {}

    // How this connection's commits reach the disk from now on (SQLite's
    // `synchronous`, outside a transaction); on MariaDB it is the server's
    // setting, and this changes nothing.
    virtual void setDurability(Durability /*durability*/) {}

    // Whether the pool may hand this connection out again after it rested
    // `idle`: false once the server went away or closed the session.
    virtual bool usable(std::chrono::steady_clock::duration /*idle*/) { return true; }
    std::chrono::steady_clock::time_point releasedAt() const { return m_releasedAt; }
    void markReleased() { m_releasedAt = std::chrono::steady_clock::now(); }

    // Statements this connection sent to its store: every execution of a
    // prepared statement, every statement of exec(), and on MariaDB every
    // preparation and ping (each one a round trip to the server there).
    std::uint64_t statementsSent() const { return m_sent.count; }
    // The same summed over every connection of the process.
    static std::uint64_t statementsSentByAll();
    // What the store read for this connection's statements so far, in the
    // store's own unit: on SQLite the pages it fetched (from its cache or
    // the file), on MariaDB the rows the session read (its Handler_read
    // counters; asking for them sends a statement). Only counts of one
    // connection compare with each other.
    virtual std::uint64_t readsSoFar() = 0;
    // Of those, the upkeep of the sessions rather than the work asked of
    // them: a session's setup when it connects, the preparation of a
    // statement, the check of a session that rested. They depend on which
    // session the pool hands out and on how long it rested, not on the work.
    static std::uint64_t upkeepSentByAll();

    struct SentCounter
    {
        std::uint64_t count = 0;
        void add();
        void addUpkeep();
    };

protected:
    explicit Connection(WriterLock* writers) : m_writers(writers) {}
    SentCounter& sentCounter() { return m_sent; }
    virtual std::unique_ptr<StatementBackend> prepare(std::string_view sql) = 0;
    // Drops the cached statements (before the handle goes).
    void clearCache() { m_cache.clear(); }

private:
    struct Cached
    {
        std::unique_ptr<StatementBackend> stmt;
        bool inUse = false;
    };
    WriterLock* m_writers = nullptr;
    SentCounter m_sent;
    std::unordered_map<std::string, Cached> m_cache;
    std::chrono::steady_clock::time_point m_releasedAt = std::chrono::steady_clock::now();
};

// SQLite: one file, WAL, foreign keys, `synchronous` by durability.
// `writers`: held by every write transaction of this connection, so that
// the service's writers queue in the process instead of backing off in
// SQLite's busy handler.
std::unique_ptr<Connection> openSqlite(const std::string& path, Durability durability = Durability::Full,
                                       WriterLock* writers = nullptr);
// Writes a copy of the SQLite store `path` to `copy`, which must not exist:
// one consistent state, with every change committed before the copy began,
// SQLite's online backup of every page in one step, which keeps one read
// transaction from the first page to the last: it never waits for writers
// nor starts over for them (in steps, as the sqlite3 shell's .backup takes
// it, it starts over whenever another process commits between two steps).
// The copy is made readable by its owner only, written to a temporary file
// beside it and renamed to `copy` only once it is complete and on disk; a
// failure leaves no file. Returns the copy's size in bytes.
std::uint64_t copySqliteStore(const std::string& path, const std::string& copy);
// MariaDB or MySQL: one session in the address's schema (utf8mb4, strict
// mode). Throws StoreError with the server's message when it cannot connect.
// `selfHosted`: the server of a self-hosted schedule, whose failures are
// raised as SelfHostedError.
std::unique_ptr<Connection> openMariaDb(const MariaDbAddress& address, WriterLock* writers = nullptr,
                                        bool selfHosted = false);
// The same for a server without a schema chosen (administration: creating
// schemas, asking for grants). `waitSeconds`, when not 0, bounds the connect
// and every wait for the server's answer.
std::unique_ptr<Connection> openMariaDbServer(const MariaDbAddress& address, bool selfHosted = false,
                                              unsigned waitSeconds = 0);

// Commits on commit(), rolls back when left without it. Writers are
// serialised from their start so that two writers never deadlock.
class Transaction
{
public:
    enum class Kind
    {
        Read,
        Write,
        // A write of rows that no other writer touches meanwhile (the new
        // items of a large change, whose schedule it holds): on MariaDB,
        // which locks rows, it queues neither in the process nor for the
        // writer row, so that other writers never wait for it; on SQLite,
        // which writes one transaction at a time, it queues behind the
        // writers that wait (WriterLock::lockSlice).
        OwnRows
    };
    Transaction(Connection& connection, Kind kind);
    ~Transaction();
    void commit();

private:
    Connection& m_connection;
    std::unique_lock<WriterLock> m_writer;
    bool m_open = true;
};

class Database;

// A pooled connection; goes back to the pool when released.
class PooledConnection
{
public:
    PooledConnection(Database* owner, std::unique_ptr<Connection> connection)
        : m_owner(owner), m_connection(std::move(connection))
    {
    }
    PooledConnection(PooledConnection&&) noexcept = default;
    ~PooledConnection();
    Connection& operator*() const { return *m_connection; }
    Connection* operator->() const { return m_connection.get(); }

private:
    Database* m_owner;
    std::unique_ptr<Connection> m_connection;
};

// Held while a large change of one schedule is written a slice per
// transaction (see Database::lockStaging); released when it goes.
class StagingLock
{
public:
    StagingLock(StagingLock&& other) noexcept
        : m_database(other.m_database), m_session(other.m_session), m_schedule(other.m_schedule)
    {
        other.m_database = nullptr;
    }
    StagingLock(const StagingLock&) = delete;
    StagingLock& operator=(const StagingLock&) = delete;
    ~StagingLock();

private:
    friend class Database;
    StagingLock(Database* database, Connection* session, std::int64_t schedule)
        : m_database(database), m_session(session), m_schedule(schedule)
    {
    }
    Database* m_database;
    Connection* m_session;
    std::int64_t m_schedule;
};

class Database
{
public:
    enum class Missing
    {
        Create,
        Refuse
    };
    enum class Use
    {
        Shared, // administration beside a running service, tests
        // The one service of a SQLite file: refused (StoreInUse) while
        // another process serves it, before anything is read or migrated,
        // and the file stays claimed as long as this object lives. Several
        // services share a MariaDB store; there it changes nothing.
        Serve
    };
    // Opens the store at `location` (creating it when missing, unless
    // refused) and brings its schema to the current version: a file name for
    // SQLite, or a `mysql://` address (see MariaDbAddress) with `password`.
    // A SQLite file is created readable and writable by its owner only
    // (SQLite gives its -wal and -shm files the mode of the file); one
    // created here that cannot be set up is removed again.
    explicit Database(std::string location, Durability durability = Durability::Full,
                      Missing missing = Missing::Create, std::string password = {}, Use use = Use::Shared);
    // The schema of a self-hosted schedule's data on a MariaDB/MySQL server:
    // only the data tables (their own migrations), created when missing
    // unless refused. Every failure is a SelfHostedError.
    Database(const MariaDbAddress& selfHosted, Missing missing);
    ~Database();
    PooledConnection acquire();
    // The file name, or the MariaDB address without its password.
    const std::string& path() const { return m_path; }
    Durability durability() const { return m_durability; }
    Connection::Kind kind() const { return m_mariaDb ? Connection::Kind::MariaDb : Connection::Kind::Sqlite; }
    static int schemaVersion();
    // Whether this is the schema of a self-hosted schedule.
    bool selfHosted() const { return m_selfHosted; }

    // Runs `change` as one write that shares its transaction and its commit
    // (one fsync) with the writes that arrive while it waits or runs. Each
    // runs in a savepoint of its own on the group's connection, one after
    // the other and on the thread that leads the group (the first writer to
    // come), which may be another than the caller's: a change that throws is
    // undone alone and its exception rethrown here; one that returns is
    // acknowledged (this returns) only once the commit that holds it
    // succeeded, and a failed commit is thrown to every change of the group.
    // `change` must not open a transaction of its own on any connection of
    // this store, nor rely on the thread it runs on.
    void writeInGroup(const std::function<void(Connection&)>& change);
    // The changes queued in the group that is open now and not run yet (0
    // without an open group).
    std::size_t waitingInGroup();

    // The lock of the large changes of schedule `scheduleId`: one of them at
    // a time writes its slices, and other writers of the schedule wait for
    // it. Waits until no one else holds it: in the process on SQLite (one
    // process holds the file), on the server across every instance on the
    // store on MariaDB (a named lock of `session`, which must outlive the
    // lock and be the session that writes the slices, so that the lock goes
    // when that session does).
    StagingLock lockStaging(Connection& session, std::int64_t scheduleId);
    // The callers of lockStaging in this process that wait for it now, or
    // are about to take it (for tests, which wait for a state).
    static std::size_t waitingForStaging();

private:
    friend class PooledConnection;
    std::unique_ptr<Connection> open();
    void release(std::unique_ptr<Connection> connection);
    void migrate(Connection& connection);
    void openMariaDbStore(Missing missing);
    void migrateMariaDb(Connection& connection, const char* const* migrations, std::size_t count);
    struct WriteGroup;
    void leadWriteGroup(std::unique_lock<std::mutex>& lock, const std::function<void(Connection&)>& change);

    void claimForService();

    // The claim of a served SQLite file (Use::Serve), or -1. Closed after
    // every connection: closing a descriptor of the file ends the locks
    // that SQLite holds on it in this process.
    struct Claim
    {
        int fd = -1;
        ~Claim();
    } m_claim;
    std::string m_path;
    Durability m_durability;
    std::optional<MariaDbAddress> m_mariaDb;
    bool m_selfHosted = false;
    std::mutex m_mutex;
    WriterLock m_writers;
    std::vector<std::unique_ptr<Connection>> m_idle;
    // The write group that takes changes now (null when none does).
    std::mutex m_groupMutex;
    std::condition_variable m_groupChanged;
    std::shared_ptr<WriteGroup> m_openGroup;
    // The schedules whose staging lock is held in this process (SQLite).
    friend class StagingLock;
    void unlockStaging(Connection& session, std::int64_t scheduleId) noexcept;
    std::mutex m_stagingMutex;
    std::condition_variable m_stagingChanged;
    std::set<std::int64_t> m_staging;
};

} // namespace vm::server
