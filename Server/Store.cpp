#include "Store.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <sodium.h>
#include <unistd.h>

// The store's seam as both stores share it: statements, transactions, the
// pool of connections.

namespace vm::server {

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
std::atomic<std::uint64_t> g_upkeepSent{0};
}

void Connection::SentCounter::add()
{
    ++count;
    g_statementsSent.fetch_add(1, std::memory_order_relaxed);
}

void Connection::SentCounter::addUpkeep()
{
    add();
    g_upkeepSent.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t Connection::statementsSentByAll()
{
    return g_statementsSent.load(std::memory_order_relaxed);
}

std::uint64_t Connection::upkeepSentByAll()
{
    return g_upkeepSent.load(std::memory_order_relaxed);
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

void WriterLock::lock()
{
    std::unique_lock lock(m_mutex);
    const auto ticket = m_nextWrite++;
    m_turn.wait(lock, [&] {
        return !m_held && m_servingWrite == ticket && !sliceGoesNext();
    });
    m_held = true;
    m_heldBySlice = false;
    if (slicesWaiting())
        ++m_passed;
}

void WriterLock::lockSlice()
{
    std::unique_lock lock(m_mutex);
    const auto ticket = m_nextSlice++;
    m_turn.wait(lock, [&] {
        return !m_held && m_servingSlice == ticket && sliceGoesNext();
    });
    m_held = true;
    m_heldBySlice = true;
    m_passed = 0;
}

void WriterLock::unlock()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_heldBySlice)
            ++m_servingSlice;
        else
            ++m_servingWrite;
        m_held = false;
    }
    m_turn.notify_all();
}

std::size_t WriterLock::waiting() const
{
    std::lock_guard lock(m_mutex);
    // The holder (if any) still counts among the asked and not yet served.
    return static_cast<std::size_t>((m_nextWrite - m_servingWrite) + (m_nextSlice - m_servingSlice)) -
           (m_held ? 1 : 0);
}

Transaction::Transaction(Connection& connection, Kind kind) : m_connection(connection)
{
    const bool queued =
        kind == Kind::Write || (kind == Kind::OwnRows && connection.kind() == Connection::Kind::Sqlite);
    if (queued && connection.writers()) {
        if (kind == Kind::OwnRows) {
            connection.writers()->lockSlice();
            m_writer = std::unique_lock(*connection.writers(), std::adopt_lock);
        } else {
            m_writer = std::unique_lock(*connection.writers());
        }
    }
    try {
        m_connection.begin(kind != Kind::Read, queued);
    } catch (...) {
        // A begin that fails after its transaction started (MariaDB's wait
        // for the writer row timing out ends the statement, not the
        // transaction) must not hand the connection back to the pool with
        // that transaction still open: the next caller's begin would fail.
        try {
            m_connection.rollback();
        } catch (const StoreError&) {
            // No transaction was open.
        }
        throw;
    }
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
    m_connection.afterCommit();
}

PooledConnection::~PooledConnection()
{
    if (m_owner && m_connection)
        m_owner->release(std::move(m_connection));
}

Database::Database(std::string location, Durability durability, Missing missing, std::string password, Use use)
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
    const auto folderMustBeWritable = [this](const std::string& why) {
        const auto folder = std::filesystem::path(m_path).parent_path();
        return StoreError(why + " (the folder " + (folder.empty() ? "." : folder.string()) +
                          " must exist and be writable)");
    };
    if (!existed) {
        // Made here, for its owner alone: the store holds every schedule,
        // the password hashes and the token secret. SQLite takes an empty
        // file for a new database.
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw folderMustBeWritable("cannot create database " + m_path + ": " + std::strerror(errno));
        ::close(fd);
    }
    try {
        if (use == Use::Serve)
            claimForService();
        auto connection = open();
        migrate(*connection);
        m_idle.push_back(std::move(connection));
    } catch (const StoreError& failure) {
        if (existed)
            throw;
        // No empty database is left behind by a start that failed.
        m_idle.clear();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(m_path + suffix, error);
        throw folderMustBeWritable(failure.what());
    }
}

// An open file description's lock (not the process's: those SQLite's own
// locks would merge with) on one byte far past the bytes SQLite locks, so
// that it meets neither SQLite's locks nor those of other programs that use
// the file (the shell, a backup): only a second service asks for it.
void Database::claimForService()
{
    constexpr off_t kClaimByte = 0x7fff0000;
    m_claim.fd = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
    if (m_claim.fd < 0)
        throw StoreUnavailable("cannot open database " + m_path + ": " + std::strerror(errno));
    struct flock claim{};
    claim.l_type = F_WRLCK;
    claim.l_whence = SEEK_SET;
    claim.l_start = kClaimByte;
    claim.l_len = 1;
    if (::fcntl(m_claim.fd, F_OFD_SETLK, &claim) != 0) {
        if (errno == EAGAIN || errno == EACCES)
            throw StoreInUse("the database " + m_path +
                             " is served by another velmora-server already; a SQLite database is served "
                             "by one service at a time (several share a MariaDB store)");
        throw StoreError("cannot claim database " + m_path + ": " + std::strerror(errno));
    }
}

Database::Claim::~Claim()
{
    if (fd >= 0)
        ::close(fd);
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

namespace {

// The server's named lock of a schedule's large changes, one per schema and
// schedule (the name as a hash: a schema's name may fill a lock name alone).
constexpr const char* kStagingLockName = "SHA1(CONCAT(DATABASE(), '/staged change/', ?))";

} // namespace

namespace {
std::atomic<std::size_t> g_stagingWaiters{0};
}

std::size_t Database::waitingForStaging()
{
    return g_stagingWaiters.load();
}

StagingLock Database::lockStaging(Connection& session, std::int64_t scheduleId)
{
    struct Waiting
    {
        Waiting() { ++g_stagingWaiters; }
        ~Waiting() { --g_stagingWaiters; }
    } waiting;
    if (m_mariaDb) {
        // A minute per wait, again until it is ours: a large change may
        // take longer than the server's longest wait.
        while (true) {
            auto row = session.query(std::string("SELECT GET_LOCK(") + kStagingLockName + ", 60)");
            row.bind(1, scheduleId);
            if (!row.step() || row.isNull(0))
                throw StoreError("the lock of the large changes of schedule " + std::to_string(scheduleId) +
                                 " cannot be taken");
            if (row.getInt(0) == 1)
                break;
        }
    } else {
        std::unique_lock lock(m_stagingMutex);
        m_stagingChanged.wait(lock, [&] { return m_staging.count(scheduleId) == 0; });
        m_staging.insert(scheduleId);
    }
    return StagingLock(this, &session, scheduleId);
}

void Database::unlockStaging(Connection& session, std::int64_t scheduleId) noexcept
{
    if (m_mariaDb) {
        try {
            auto row = session.query(std::string("SELECT RELEASE_LOCK(") + kStagingLockName + ")");
            row.bind(1, scheduleId).run();
        } catch (const StoreError&) {
            // The session is gone, and its lock with it.
        }
        return;
    }
    {
        std::lock_guard lock(m_stagingMutex);
        m_staging.erase(scheduleId);
    }
    m_stagingChanged.notify_all();
}

StagingLock::~StagingLock()
{
    if (m_database)
        m_database->unlockStaging(*m_session, m_schedule);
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

} // namespace vm::server
