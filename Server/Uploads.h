#pragma once
// The memory that request bodies hold: bounded for all connections together
// (UploadBudget), and the part of it that one connection's request holds
// (UploadShare).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace vm::server {

// The bytes of request bodies held by all connections together, bounded.
class UploadBudget
{
public:
    explicit UploadBudget(std::size_t bound) : m_bound(bound) {}

    // Counts `bytes` more, unless that would pass the bound.
    bool take(std::size_t bytes)
    {
        auto held = m_held.load();
        do {
            if (bytes > m_bound || held > m_bound - bytes)
                return false;
        } while (!m_held.compare_exchange_weak(held, held + bytes));
        const auto now = held + bytes;
        auto peak = m_peak.load();
        while (now > peak && !m_peak.compare_exchange_weak(peak, now)) {
        }
        m_read += bytes;
        return true;
    }
    void release(std::size_t bytes) { m_held -= bytes; }

    std::size_t held() const { return m_held; }
    std::size_t peak() const { return m_peak; }
    std::uint64_t read() const { return m_read; }

private:
    const std::size_t m_bound;
    std::atomic<std::size_t> m_held{0};
    std::atomic<std::size_t> m_peak{0};
    std::atomic<std::uint64_t> m_read{0};
};

// The part of the budget that one connection's request holds: taken as its
// body arrives, given back once the answer has left (the handler reads the
// body until then).
class UploadShare
{
public:
    explicit UploadShare(UploadBudget& budget) : m_budget(budget) {}
    ~UploadShare() { release(); }
    UploadShare(const UploadShare&) = delete;
    UploadShare& operator=(const UploadShare&) = delete;

    bool take(std::size_t bytes)
    {
        if (!m_budget.take(bytes)) {
            m_refused = true;
            return false;
        }
        m_held += bytes;
        return true;
    }
    void release()
    {
        m_budget.release(std::exchange(m_held, 0));
        m_refused = false;
    }
    // Whether the last body was refused for the budget, not for its route's limit.
    bool refused() const { return m_refused; }

private:
    UploadBudget& m_budget;
    std::size_t m_held = 0;
    bool m_refused = false;
};

} // namespace vm::server
