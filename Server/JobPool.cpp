/*
 * Runs queued jobs on a fixed set of threads, oldest first but passing over keys that already run
 * as many as they may. Submitting counts a job as pending and wakes a worker; the worker takes it
 * off the queue, runs it or its give-up callback without the lock, then lowers the counts. One
 * mutex guards the queue, the counts and the stop flag.
 */
#include "JobPool.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace vm::server {

JobPool::JobPool(Limits limits) : m_limits(limits)
{
    // With zero threads or zero running jobs per key, ordinary jobs would never start.
    m_limits.threads = std::max(1, m_limits.threads);
    m_limits.runningPerKey = std::max<std::size_t>(1, m_limits.runningPerKey);
    for (int i = 0; i < m_limits.threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

JobPool::~JobPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // Idle workers wake and leave; a busy one sees the flag after its job.
    m_wake.notify_all();
    for (auto& thread : m_threads)
        thread.join();
    // Queued jobs are dropped with their closures (and what those hold).
}

bool JobPool::submit(const std::string& key, std::size_t perKey, std::function<void()> job,
                     std::function<void()> givenUp)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_queuedFresh >= m_limits.queued)
            return false;
        auto& pending = m_pending[key];
        if (perKey != 0 && pending >= perKey) {
            if (pending == 0)
                m_pending.erase(key);
            return false;
        }
        // Counted until the job has ended, so the bound per key covers queued and running jobs
        // alike.
        ++pending;
        ++m_queuedFresh;
        m_queue.push_back({key, std::move(job), std::move(givenUp), std::chrono::steady_clock::now(), false});
    }
    m_wake.notify_one();
    return true;
}

void JobPool::submitAdmitted(const std::string& key, std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        // Admitted jobs skip the queue's bound but still count towards their key, so they can make
        // a later submit for it fail.
        ++m_pending[key];
        m_queue.push_back({key, std::move(job), {}, std::chrono::steady_clock::now(), true});
    }
    m_wake.notify_one();
}

std::size_t JobPool::pending(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_pending.find(key);
    return found == m_pending.end() ? 0 : found->second;
}

void JobPool::work()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        if (m_stopping)
            return;
        // The oldest job that may run now: one waiting past its time is given
        // up, one whose key has room runs.
        const auto now = std::chrono::steady_clock::now();
        auto chosen = m_queue.end();
        bool giveUp = false;
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            // Checked before the key's room, so a job stuck behind a busy key is still given up in
            // time.
            if (it->givenUp && now - it->queuedAt > m_limits.maxWait) {
                chosen = it;
                giveUp = true;
                break;
            }
            const auto running = m_running.find(it->key);
            if (running == m_running.end() || running->second < m_limits.runningPerKey) {
                chosen = it;
                break;
            }
        }
        if (chosen == m_queue.end()) {
            // Woken by a new job or a finished one; the wait also notices
            // jobs that have waited too long.
            m_wake.wait_for(lock, std::chrono::milliseconds(100));
            continue;
        }
        Job job = std::move(*chosen);
        m_queue.erase(chosen);
        const std::string key = job.key;
        if (!job.admitted)
            --m_queuedFresh;
        // A given-up job takes none of its key's running places.
        if (!giveUp)
            ++m_running[job.key];
        lock.unlock();
        try {
            if (giveUp)
                job.givenUp();
            else
                job.run();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "velmora-server: a background job failed: %s\n", error.what());
        }
        // The closures are destroyed before the lock is taken again, as what they hold may call
        // the pool when released.
        job = Job();
        lock.lock();
        if (!giveUp && --m_running[key] == 0)
            m_running.erase(key);
        if (auto found = m_pending.find(key); found != m_pending.end() && --found->second == 0)
            m_pending.erase(found);
        // A finished job may make room for a queued one of its key that other workers passed over.
        m_wake.notify_all();
    }
}

} // namespace vm::server
