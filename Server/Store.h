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

class Statement
{
public:
    explicit Statement(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    Statement(Statement&& other) noexcept : m_stmt(other.m_stmt) { other.m_stmt = nullptr; }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement(); // resets the cached statement for the next use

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
};

class Connection
{
public:
    explicit Connection(const std::string& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A statement prepared once per connection and reused.
    Statement query(std::string_view sql);
    void exec(const char* sql);
    std::int64_t lastInsertId() const;
    std::int64_t changes() const;
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_cache;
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
    // Opens (creating when missing) the database file and brings its schema
    // to the current version.
    explicit Database(std::string path);
    PooledConnection acquire();
    const std::string& path() const { return m_path; }
    static int schemaVersion();

private:
    friend class PooledConnection;
    void release(std::unique_ptr<Connection> connection);
    void migrate(Connection& connection);

    std::string m_path;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_idle;
};

} // namespace vm::server
