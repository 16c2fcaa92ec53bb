#pragma once
// A pool of threads of its own for work that waits on something outside the
// service (a password hash, another database server), so that such waits
// never hold the front's worker pool. Everything about it is bounded: the
// threads, the queue, the jobs of one key (an account, a server) that may
// wait or run at once, and how long a job may wait in the queue.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vm::server {

class JobPool
{
public:
    struct Limits
    {
        int threads = 4;
        std::size_t queued = 64;          // jobs waiting for a thread, all keys together
        std::size_t runningPerKey = 4;    // jobs of one key running at once
        std::chrono::milliseconds maxWait{10000}; // in the queue, before a job is given up
    };

    explicit JobPool(Limits limits);
    // Runs no further queued job (their closures are dropped) and waits for
    // the running ones.
    ~JobPool();
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    // Queues `job` under `key`. Refused (false, nothing queued) when the
    // queue is full, or when `perKey` is not 0 and `key` already has that
    // many jobs queued or running. `givenUp` runs instead of `job` when the
    // job waited longer than the pool's maxWait; without it the job waits as
    // long as it takes.
    bool submit(const std::string& key, std::size_t perKey, std::function<void()> job,
                std::function<void()> givenUp = {});
    // The same for the next step of work already admitted (a piece of a
    // streamed answer): never refused for the queue's size, never given up.
    void submitAdmitted(const std::string& key, std::function<void()> job);

    // Jobs of `key` queued or running now.
    std::size_t pending(const std::string& key) const;

private:
    struct Job
    {
        std::string key;
        std::function<void()> run, givenUp;
        std::chrono::steady_clock::time_point queuedAt;
        bool admitted = false;
    };
    void work();

    Limits m_limits;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    std::size_t m_queuedFresh = 0; // queued jobs that count against the queue's bound
    std::map<std::string, std::size_t> m_running, m_pending;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace vm::server
