#pragma once
// SQLite store of the service: connections with cached statements, a
// transaction guard, a small connection pool and the schema migrations.
// Every statement binds its parameters; no SQL text is ever built from input.

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vm::server {

// Raised for every SQLite failure; the text names the failing call.
class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A prepared statement in use. A cached one goes back to its connection's
// cache when this ends; one prepared for a second live use of the same SQL
// text is finalised.
class Statement
{
public:
    Statement(sqlite3_stmt* stmt, bool* inUse) : m_stmt(stmt), m_inUse(inUse) {}
    Statement(Statement&& other) noexcept : m_stmt(other.m_stmt), m_inUse(other.m_inUse)
    {
        other.m_stmt = nullptr;
        other.m_inUse = nullptr;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Statement& bindNull(int index);

    // Advances to the next row; false when the statement is done.
    bool step();
    // Runs the statement to its end.
    void run();

    std::int64_t getInt(int column) const;
    std::string getText(int column) const;
    std::string_view getTextView(int column) const; // valid until the next step
    bool isNull(int column) const;

private:
    sqlite3_stmt* m_stmt;
    bool* m_inUse; // the cache's flag; null for a statement of its own
};

enum class Durability
{
    Full,  // every commit reaches the disk before it is acknowledged
    Normal // a power loss may take back the last commits (never corrupts)
};

class Connection
{
public:
    // `writers`: held by every write transaction of this connection, so that
    // the service's writers queue in the process instead of backing off in
    // SQLite's busy handler.
    Connection(const std::string& path, Durability durability = Durability::Full,
               std::mutex* writers = nullptr);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A statement prepared once per connection and reused; a second live use
    // of the same text gets a statement of its own.
    Statement query(std::string_view sql);
    void exec(const char* sql);
    std::int64_t lastInsertId() const;
    std::int64_t changes() const;
    sqlite3* handle() const { return m_db; }
    std::mutex* writers() const { return m_writers; }

private:
    struct Cached
    {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    sqlite3* m_db = nullptr;
    std::mutex* m_writers = nullptr;
    std::unordered_map<std::string, Cached> m_cache;
};

// Commits on commit(), rolls back when left without it. Writers start with
// IMMEDIATE so that two writers never deadlock on lock upgrades.
class Transaction
{
public:
    enum class Kind
    {
        Read,
        Write
    };
    Transaction(Connection& connection, Kind kind);
    ~Transaction();
    void commit();

private:
    Connection& m_connection;
    std::unique_lock<std::mutex> m_writer;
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

class Database
{
public:
    enum class Missing
    {
        Create,
        Refuse
    };
    // Opens the database file (creating it when missing, unless refused) and
    // brings its schema to the current version. A file created here that
    // cannot be set up is removed again.
    explicit Database(std::string path, Durability durability = Durability::Full,
                      Missing missing = Missing::Create);
    PooledConnection acquire();
    const std::string& path() const { return m_path; }
    static int schemaVersion();

private:
    friend class PooledConnection;
    void release(std::unique_ptr<Connection> connection);
    void migrate(Connection& connection);

    std::string m_path;
    Durability m_durability;
    std::mutex m_mutex;
    std::mutex m_writers;
    std::vector<std::unique_ptr<Connection>> m_idle;
};

} // namespace vm::server
