/*
 * Counts failed logins per key in a fixed window that opens with the first failure, and reports a
 * key as blocked once its count reaches the caller's limit. One class holds the counts in a map,
 * with a deque of window starts that eviction walks, both under one mutex. The other holds them in
 * a database table under hashed keys. Asking whether a key is blocked counts nothing; callers
 * record a failure separately.
 */
#include "LoginLimiter.h"

#include "Crypto.h"

namespace vm::server {

bool LoginLimiter::blocked(const std::string& key, int limit, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        return false;
    // The window ends exactly at its length: with a window of 900 and a start of 1000, 1899 still
    // counts and 1900 does not.
    if (now - found->second.windowStart >= m_window) {
        m_entries.erase(found);
        return false;
    }
    return found->second.count >= limit;
}

// Takes no lock itself: the caller holds m_mutex, which is not recursive, and keeps it while using
// the returned reference.
LoginLimiter::Entry& LoginLimiter::current(const std::string& key, int limit, std::int64_t now)
{
    auto found = m_entries.find(key);
    if (found == m_entries.end() || now - found->second.windowStart >= m_window) {
        // Only a key new to the map needs room; an expired entry is overwritten in place.
        if (found == m_entries.end() && m_entries.size() >= m_capacity)
            makeRoom(now);
        auto& entry = m_entries[key];
        entry = {0, limit, now};
        m_order.emplace_back(now, key);
        compactOrder();
        // The earlier iterator may be end(), or invalidated by a rehash on insertion.
        found = m_entries.find(key);
    }
    return found->second;
}

void LoginLimiter::recordFailure(const std::string& key, int limit, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    auto& entry = current(key, limit, now);
    ++entry.count;
    // makeRoom has no caller's limit to go by, so the latest one is stored for it.
    entry.limit = limit;
}

void LoginLimiter::clear(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    // The key's item in m_order stays behind; makeRoom or compactOrder drops it later.
    m_entries.erase(key);
}

// Expired entries count too until a lookup or makeRoom removes them.
std::size_t LoginLimiter::size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void LoginLimiter::makeRoom(std::int64_t now)
{
    // One pass over the order, oldest first: stale order entries and expired
    // or harmless entries go; blocked ones move to the back and stay.
    std::size_t visited = 0;
    // Fixed before the loop, since blocked entries are appended again and would otherwise be
    // visited without end.
    const std::size_t pending = m_order.size();
    while (m_entries.size() >= m_capacity && visited < pending && !m_order.empty()) {
        auto [start, key] = std::move(m_order.front());
        m_order.pop_front();
        ++visited;
        auto found = m_entries.find(key);
        if (found == m_entries.end() || found->second.windowStart != start)
            continue; // cleared, or its window started again later
        const bool expired = now - start >= m_window;
        if (expired || found->second.count < found->second.limit) {
            m_entries.erase(found);
            continue;
        }
        m_order.emplace_back(start, std::move(key));
    }
}

void LoginLimiter::compactOrder()
{
    // Order entries of keys gone meanwhile are dropped as they come up; this
    // keeps the order from growing without bound when keys are cleared often.
    if (m_order.size() > 2 * m_capacity + 16) {
        std::deque<std::pair<std::int64_t, std::string>> live;
        for (auto& item : m_order) {
            auto found = m_entries.find(item.second);
            if (found != m_entries.end() && found->second.windowStart == item.first)
                live.push_back(std::move(item));
        }
        m_order.swap(live);
    }
}

bool SharedLoginLimiter::blocked(const std::string& key, int limit, std::int64_t now)
{
    auto c = m_database.acquire();
    auto row = c->query("SELECT failures FROM login_failures WHERE key_hash = ? AND window_start > ?");
    row.bind(1, tokenIdHash(key)).bind(2, now - m_window);
    // No row means no failures in the window, so the key is not blocked.
    const bool isBlocked = row.step() && row.getInt(0) >= limit;
    row.run();
    return isBlocked;
}

void SharedLoginLimiter::countFailure(Connection& c, const std::string& key, std::int64_t now)
{
    // Must run before the insert: an expired row left in place would be incremented instead of
    // starting again at 1.
    c.query("DELETE FROM login_failures WHERE window_start <= ?").bind(1, now - m_window).run();
    // A conflict leaves window_start alone, so later failures do not extend the window. For
    // MariaDB, toMariaDbSql rewrites this clause by pattern.
    c.query("INSERT INTO login_failures (key_hash, failures, window_start) VALUES (?, 1, ?) "
            "ON CONFLICT (key_hash) DO UPDATE SET failures = failures + 1")
        .bind(1, tokenIdHash(key))
        .bind(2, now)
        .run();
}

// The limit is unused: the table stores none, and blocked compares with its own.
void SharedLoginLimiter::recordFailure(const std::string& key, int, std::int64_t now)
{
    auto c = m_database.acquire();
    Transaction transaction(*c, Transaction::Kind::Write);
    countFailure(*c, key, now);
    transaction.commit();
}

void SharedLoginLimiter::clear(const std::string& key)
{
    auto c = m_database.acquire();
    Transaction transaction(*c, Transaction::Kind::Write);
    c->query("DELETE FROM login_failures WHERE key_hash = ?").bind(1, tokenIdHash(key)).run();
    transaction.commit();
}

} // namespace vm::server
