#pragma once
// The restores whose staged rows are being dropped now: one drop per restore
// at a time (a finish and the next restore's start may both ask for one).

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace vm::server {

class RestoreDrops
{
public:
    // A restore of one store: the store and the restore's id.
    using Key = std::pair<const void*, std::int64_t>;

    // Holds the drop of one restore until it goes.
    class Claim
    {
    public:
        Claim(RestoreDrops& drops, Key key) : m_drops(&drops), m_key(key) {}
        Claim(Claim&& other) noexcept : m_drops(std::exchange(other.m_drops, nullptr)), m_key(other.m_key) {}
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        Claim& operator=(Claim&&) = delete;
        ~Claim()
        {
            if (m_drops) {
                std::lock_guard lock(m_drops->m_mutex);
                m_drops->m_running.erase(m_key);
            }
        }

    private:
        RestoreDrops* m_drops;
        Key m_key;
    };

    // The drop of `key`, or none while another drop of it runs.
    std::optional<Claim> claim(Key key)
    {
        std::lock_guard lock(m_mutex);
        if (!m_running.insert(key).second)
            return std::nullopt;
        return std::optional<Claim>(std::in_place, *this, key);
    }

private:
    std::mutex m_mutex;
    std::set<Key> m_running;
};

} // namespace vm::server
