#include "Store.h"

#include <exception>
#include <optional>

namespace vm::server {

// ---- group commit --------------------------------------------------------------

// The writers that share one transaction. The first to come leads it: it
// opens the transaction and runs every change of the group on its own
// thread, its own first, then those queued meanwhile, and commits once no
// more wait. The others only queue their change and sleep until the commit
// that holds it is done, so that a change costs no hand-off between threads
// while the group's transaction is open.
struct Database::WriteGroup
{
    struct Entry
    {
        const std::function<void(Connection&)>* change;
        std::exception_ptr failure; // the change's own, when it threw
    };
    std::vector<Entry*> queued; // not yet run
    int changes = 1;            // the leader's included
    bool closed = false;        // takes no more changes
    bool done = false;          // committed or rolled back
    std::exception_ptr failure; // why the group's changes are not kept
};

namespace {

// More changes than this in one group would keep its first writers waiting
// for too long.
constexpr int kMaxGroupedChanges = 64;

// One change inside the group's transaction: its own failure, or null.
// Throws when the savepoint cannot be undone, which breaks the whole group.
std::exception_ptr runInSavepoint(Connection& c, const std::function<void(Connection&)>& change)
{
    c.exec("SAVEPOINT grouped_change");
    try {
        change(c);
    } catch (...) {
        auto failure = std::current_exception();
        c.exec("ROLLBACK TO SAVEPOINT grouped_change");
        c.exec("RELEASE SAVEPOINT grouped_change");
        return failure;
    }
    c.exec("RELEASE SAVEPOINT grouped_change");
    return nullptr;
}

} // namespace

void Database::writeInGroup(const std::function<void(Connection&)>& change)
{
    std::unique_lock lock(m_groupMutex);
    if (!m_openGroup || m_openGroup->closed) {
        leadWriteGroup(lock, change);
        return;
    }
    auto group = m_openGroup;
    WriteGroup::Entry entry{&change, nullptr};
    group->queued.push_back(&entry);
    if (++group->changes >= kMaxGroupedChanges)
        group->closed = true;
    m_groupChanged.wait(lock, [&] { return group->done; });
    if (entry.failure)
        std::rethrow_exception(entry.failure);
    if (group->failure)
        std::rethrow_exception(group->failure);
}

std::size_t Database::waitingInGroup()
{
    std::lock_guard lock(m_groupMutex);
    return m_openGroup ? m_openGroup->queued.size() : 0;
}

void Database::leadWriteGroup(std::unique_lock<std::mutex>& lock,
                              const std::function<void(Connection&)>& change)
{
    auto group = std::make_shared<WriteGroup>();
    m_openGroup = group;
    lock.unlock();
    std::exception_ptr own, failure;
    std::optional<PooledConnection> connection;
    std::optional<Transaction> transaction;
    try {
        connection.emplace(acquire());
        // Holds the store's writer lock on this thread until the commit;
        // changes queue in the group while the one before commits.
        transaction.emplace(**connection, Transaction::Kind::Write);
        own = runInSavepoint(**connection, change);
        std::vector<WriteGroup::Entry*> batch;
        while (true) {
            lock.lock();
            batch.swap(group->queued);
            if (batch.empty()) {
                // Nobody waits: the group takes no more and commits.
                group->closed = true;
                if (m_openGroup == group)
                    m_openGroup.reset();
            }
            lock.unlock();
            if (batch.empty())
                break;
            for (auto* entry : batch)
                entry->failure = runInSavepoint(**connection, *entry->change);
            batch.clear();
        }
        transaction->commit();
    } catch (...) {
        failure = std::current_exception();
    }
    transaction.reset(); // rolls back what was not committed
    connection.reset();
    lock.lock();
    // A failure before every queued change ran leaves those unrun: the
    // group's failure answers them.
    group->closed = true;
    if (m_openGroup == group)
        m_openGroup.reset();
    group->failure = failure;
    group->done = true;
    m_groupChanged.notify_all();
    lock.unlock();
    if (own)
        std::rethrow_exception(own);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace vm::server
