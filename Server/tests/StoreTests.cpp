#include "Store.h"
#include "TestService.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vm::server {
namespace {

TEST(MariaDbAddressTest, AddressesAndTheirRefusals)
{
    const auto address = parseMariaDbAddress("mysql://velmora@db.example.org:3307/velmora_store");
    EXPECT_EQ(address.user, "velmora");
    EXPECT_EQ(address.host, "db.example.org");
    EXPECT_EQ(address.port, 3307u);
    EXPECT_EQ(address.schema, "velmora_store");
    EXPECT_TRUE(address.password.empty());

    EXPECT_EQ(parseMariaDbAddress("mysql://u@host/s").port, 3306u);
    const auto v6 = parseMariaDbAddress("mysql://u@[::1]:3310/s");
    EXPECT_EQ(v6.host, "::1");
    EXPECT_EQ(v6.port, 3310u);
    EXPECT_EQ(parseMariaDbAddress("mysql://u@/s?socket=/run/mysqld/mysqld.sock").socket,
              "/run/mysqld/mysqld.sock");

    struct Case
    {
        const char* address;
        const char* why;
    };
    const Case refused[] = {
        {"mysql://host:3306/s", "names no user"},
        {"mysql://u@host:3306", "names no schema"},
        {"mysql://u@host:3306/a-b", "schema"},
        {"mysql://u@host:3306/a`; DROP DATABASE x", "schema"},
        {"mysql://u@host:3306/", "schema"},
        {"mysql://u@host:0/s", "invalid port"},
        {"mysql://u@host:70000/s", "invalid port"},
        {"mysql://u@host:33x/s", "invalid port"},
        {"mysql://u@/s", "neither a host nor a socket"},
        {"mysql://u@host/s?ssl=1", "other than socket"},
        {"postgres://u@host/s", "not a mysql:// address"},
    };
    for (const auto& c : refused) {
        try {
            parseMariaDbAddress(c.address);
            ADD_FAILURE() << c.address << " was accepted";
        } catch (const StoreError& error) {
            EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << error.what();
        }
    }
    // A password in the address is refused without being repeated.
    try {
        parseMariaDbAddress("mysql://u:hunter2@host/s");
        ADD_FAILURE() << "a password in the address was accepted";
    } catch (const StoreError& error) {
        EXPECT_EQ(std::string(error.what()).find("hunter2"), std::string::npos) << error.what();
    }
}

TEST(MariaDbSqlTest, ServiceStatementsInMariaDbsSpelling)
{
    struct Case
    {
        const char* sqlite;
        const char* mariaDb;
    };
    const Case cases[] = {
        {"INSERT INTO id_counters (schedule_id, type, last_id) VALUES (?, ?, 0) ON CONFLICT DO NOTHING",
         "INSERT IGNORE INTO id_counters (schedule_id, type, last_id) VALUES (?, ?, 0)"},
        {"INSERT OR IGNORE INTO item_references (a, b) VALUES (?, ?)",
         "INSERT IGNORE INTO item_references (a, b) VALUES (?, ?)"},
        {"INSERT INTO restore_items (restore_id, type, id, body) VALUES (?, ?, ?, ?) "
         "ON CONFLICT (restore_id, type, id) DO UPDATE SET body = excluded.body",
         "INSERT INTO restore_items (restore_id, type, id, body) VALUES (?, ?, ?, ?) "
         "ON DUPLICATE KEY UPDATE body = VALUES(body)"},
        {"INSERT INTO id_counters (schedule_id, type, last_id) VALUES (?, ?, ?) "
         "ON CONFLICT (schedule_id, type) DO UPDATE SET last_id = MAX(last_id, excluded.last_id)",
         "INSERT INTO id_counters (schedule_id, type, last_id) VALUES (?, ?, ?) "
         "ON DUPLICATE KEY UPDATE last_id = GREATEST(last_id, VALUES(last_id))"},
        {"SELECT MAX(revision) FROM items", "SELECT MAX(revision) FROM items"},
        {"SELECT id FROM items INDEXED BY items_changes WHERE schedule_id = ?",
         "SELECT id FROM items FORCE INDEX (items_changes) WHERE schedule_id = ?"},
        {"SELECT 1 FROM collaborators WHERE email = ? COLLATE NOCASE AND schedule_id = ?",
         "SELECT 1 FROM collaborators WHERE email = ? AND schedule_id = ?"},
        {"SELECT body FROM items WHERE schedule_id = ?", "SELECT body FROM items WHERE schedule_id = ?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toMariaDbSql(c.sqlite), c.mariaDb);
}

TEST(MariaDbSqlTest, PlainIdentifiers)
{
    EXPECT_TRUE(isPlainIdentifier("vm_schedule_12"));
    EXPECT_TRUE(isPlainIdentifier(std::string(64, 'a')));
    for (const char* bad : {"", "a-b", "a b", "a`b", "a;b", "ä", "a.b"})
        EXPECT_FALSE(isPlainIdentifier(bad)) << bad;
    EXPECT_FALSE(isPlainIdentifier(std::string(65, 'a')));
}

// A SQLite store in a folder of its own, with one table of numbered rows.
class WriteGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("vm-write-group-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_folder);
        m_database = std::make_unique<Database>((m_folder / "store.db").string());
        auto c = m_database->acquire();
        c->exec("CREATE TABLE numbers (n INTEGER PRIMARY KEY)");
    }
    void TearDown() override
    {
        m_database.reset();
        std::filesystem::remove_all(m_folder);
    }

    static void insert(Connection& c, std::int64_t n)
    {
        c.query("INSERT INTO numbers (n) VALUES (?)").bind(1, n).run();
    }

    std::set<std::int64_t> stored()
    {
        std::set<std::int64_t> numbers;
        auto c = m_database->acquire();
        auto row = c->query("SELECT n FROM numbers");
        while (row.step())
            numbers.insert(row.getInt(0));
        return numbers;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<Database> m_database;
};

// The writer lock goes to its writers in the order they asked for it: one
// that releases it and asks again at once (a large change between two
// slices) comes after those that waited meanwhile.
TEST(WriterLockTest, WritersGetTheLockInTheOrderTheyAskedForIt)
{
    WriterLock lock;
    std::mutex mutex;
    std::string order;
    const auto take = [&](char writer) {
        lock.lock();
        {
            std::lock_guard guard(mutex);
            order += writer;
        }
        lock.unlock();
    };
    const auto waitForWaiting = [&](std::size_t count) {
        while (lock.waiting() != count)
            std::this_thread::yield();
    };
    lock.lock();
    std::thread second([&] { take('B'); });
    waitForWaiting(1);
    std::thread third([&] { take('C'); });
    waitForWaiting(2);
    lock.unlock();
    take('A');
    second.join();
    third.join();
    EXPECT_EQ(order, "BCA");
    EXPECT_EQ(lock.waiting(), 0u);
}

// A write of rows that no other writer touches (the new items of a large
// change): on MariaDB, which locks rows, it neither waits for another writer
// nor holds one up; on SQLite, which writes one transaction at a time, it
// queues with the others.
class OwnRowsTest : public ::testing::TestWithParam<test::StoreKind>
{
};

TEST_P(OwnRowsTest, AWriteOfItsOwnRowsQueuesOnlyWhereTheStoreWritesOneTransactionAtATime)
{
    test::TestStore store(GetParam());
    if (!store.ready())
        GTEST_SKIP() << store.skipReason();
    Database database(store.location());
    database.acquire()->exec("CREATE TABLE numbers (n BIGINT PRIMARY KEY)");
    auto writer = database.acquire();
    std::optional<Transaction> held;
    held.emplace(*writer, Transaction::Kind::Write);
    writer->query("INSERT INTO numbers (n) VALUES (1)").run();
    auto own = std::async(std::launch::async, [&] {
        auto c = database.acquire();
        Transaction transaction(*c, Transaction::Kind::OwnRows);
        c->query("INSERT INTO numbers (n) VALUES (2)").run();
        transaction.commit();
    });
    const auto done = [&] { return own.wait_for(std::chrono::milliseconds(2)) == std::future_status::ready; };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(test::kHangLimitSeconds);
    while (!done() && writer->writers()->waiting() == 0 && std::chrono::steady_clock::now() < until) {
    }
    if (database.kind() == Connection::Kind::MariaDb)
        EXPECT_TRUE(done()) << "the write of its own rows waited for another writer";
    else
        EXPECT_EQ(writer->writers()->waiting(), 1u) << "the write of its own rows did not queue";
    held->commit();
    own.get();
    auto row = database.acquire()->query("SELECT COUNT(*) FROM numbers");
    ASSERT_TRUE(row.step());
    EXPECT_EQ(row.getInt(0), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, OwnRowsTest,
                         ::testing::Values(test::StoreKind::Sqlite, test::StoreKind::MariaDb),
                         test::storeName);

// Writers at once: each change that returned is stored, each that threw is
// undone alone (its own exception reaches its own caller), whatever group
// it shared.
TEST_F(WriteGroupTest, EveryReturnedChangeIsKeptAndEveryFailedOneUndoneAlone)
{
    constexpr int kWriters = 8;
    constexpr int kRounds = 40;
    std::vector<std::set<std::int64_t>> kept(kWriters), refused(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round) {
                const std::int64_t n = w * 1000 + round;
                try {
                    m_database->writeInGroup([&](Connection& c) {
                        insert(c, n);
                        if (round % 5 == 3)
                            throw std::runtime_error("refused " + std::to_string(n));
                    });
                    kept[w].insert(n);
                } catch (const std::runtime_error& error) {
                    EXPECT_EQ(std::string(error.what()), "refused " + std::to_string(n));
                    refused[w].insert(n);
                }
            }
        });
    for (auto& writer : writers)
        writer.join();
    std::set<std::int64_t> expected;
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_EQ(kept[w].size() + refused[w].size(), static_cast<std::size_t>(kRounds));
        EXPECT_EQ(refused[w].size(), static_cast<std::size_t>(kRounds / 5));
        expected.insert(kept[w].begin(), kept[w].end());
    }
    EXPECT_EQ(stored(), expected);
}

// Writers that come while a group's first change runs join that group: their
// changes run in its transaction (on the thread that leads it) and all are
// stored by its one commit.
TEST_F(WriteGroupTest, WritersArrivingMeanwhileShareTheLeadersTransaction)
{
    constexpr int kFollowers = 6;
    std::atomic<bool> leading{false};
    std::vector<std::thread::id> ranOn(kFollowers + 1);
    std::thread leader([&] {
        m_database->writeInGroup([&](Connection& c) {
            ranOn[0] = std::this_thread::get_id();
            insert(c, 0);
            leading = true;
            // Held open until every follower waits in the group (the limit is
            // only a hang limit).
            const auto hung =
                std::chrono::steady_clock::now() + std::chrono::seconds(test::kHangLimitSeconds);
            while (m_database->waitingInGroup() < kFollowers && std::chrono::steady_clock::now() < hung)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    });
    while (!leading)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<std::thread> followers;
    for (int f = 1; f <= kFollowers; ++f)
        followers.emplace_back([&, f] {
            m_database->writeInGroup([&](Connection& c) {
                ranOn[f] = std::this_thread::get_id();
                insert(c, f);
            });
        });
    leader.join();
    for (auto& follower : followers)
        follower.join();
    for (int f = 1; f <= kFollowers; ++f)
        EXPECT_EQ(ranOn[f], ranOn[0]) << "follower " << f << " ran in a transaction of its own";
    EXPECT_EQ(stored().size(), static_cast<std::size_t>(kFollowers + 1));
}

// A commit that fails answers every change of its group with the failure,
// and none of them is stored.
TEST_F(WriteGroupTest, AFailedCommitFailsEveryChangeOfTheGroup)
{
    {
        auto c = m_database->acquire();
        c->exec("CREATE TABLE parents (id INTEGER PRIMARY KEY)");
        c->exec(
            "CREATE TABLE children (parent INTEGER REFERENCES parents(id) DEFERRABLE INITIALLY DEFERRED)");
    }
    std::atomic<bool> started{false};
    std::exception_ptr leaderFailure, followerFailure;
    std::thread leader([&] {
        try {
            m_database->writeInGroup([&](Connection& c) {
                insert(c, 1);
                started = true;
                // Held open until the follower waits in the group (the
                // limit is only a hang limit).
                const auto hung =
                    std::chrono::steady_clock::now() + std::chrono::seconds(test::kHangLimitSeconds);
                while (m_database->waitingInGroup() < 1 && std::chrono::steady_clock::now() < hung)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        } catch (...) {
            leaderFailure = std::current_exception();
        }
    });
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread follower([&] {
        try {
            // A deferred foreign key that only the commit checks.
            m_database->writeInGroup([&](Connection& c) {
                insert(c, 2);
                c.query("INSERT INTO children (parent) VALUES (99)").run();
            });
        } catch (...) {
            followerFailure = std::current_exception();
        }
    });
    leader.join();
    follower.join();
    EXPECT_TRUE(leaderFailure);
    EXPECT_TRUE(followerFailure);
    EXPECT_TRUE(stored().empty());
}

} // namespace
} // namespace vm::server
