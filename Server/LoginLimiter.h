#pragma once
// Failed logins counted per key ("email:…", "address:…") within a window.
// The store is bounded: when it is full, entries whose window has passed go
// first, oldest first, then the oldest entries that block nothing. A blocked
// key is never forgotten to make room, so that a flood of new client
// addresses cannot unblock an e-mail address.

#include "Store.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace vm::server {

class LoginLimiter
{
public:
    explicit LoginLimiter(std::int64_t window, std::size_t capacity = 100000)
        : m_window(window), m_capacity(capacity)
    {
    }

    // Whether `key` has reached `limit` failures within the window.
    bool blocked(const std::string& key, int limit, std::int64_t now);
    void recordFailure(const std::string& key, int limit, std::int64_t now);
    void clear(const std::string& key);
    std::size_t size() const;

private:
    struct Entry
    {
        int count = 0;
        int limit = 0;
        std::int64_t windowStart = 0;
    };
    // The entry of `key` in its current window, started when there is none.
    Entry& current(const std::string& key, int limit, std::int64_t now);
    void makeRoom(std::int64_t now);
    void compactOrder();

    std::int64_t m_window;
    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
    std::deque<std::pair<std::int64_t, std::string>> m_order; // window starts, oldest first
};

// The same counting in the store, for services that share one store: every
// instance counts and sees the same failures. Keys are kept as their hash;
// a key's row goes once its window has passed (at the next failure of any
// key), so a blocked key stays blocked for its whole window.
class SharedLoginLimiter
{
public:
    SharedLoginLimiter(Database& database, std::int64_t window) : m_database(database), m_window(window) {}

    bool blocked(const std::string& key, int limit, std::int64_t now);
    void recordFailure(const std::string& key, int limit, std::int64_t now);
    void clear(const std::string& key);

private:
    // Counts one failure of `key` in the caller's write transaction; rows
    // whose window has passed go first.
    void countFailure(Connection& c, const std::string& key, std::int64_t now);

    Database& m_database;
    std::int64_t m_window;
};

} // namespace vm::server
