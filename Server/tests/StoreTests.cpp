#include "Store.h"
#include "TestService.h"

#include <atomic>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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

// The slices of large writes let the writers that wait go first, up to a
// bound, so that another account's change waits for one slice, not for one
// of every large write under way; past the bound the slice goes next.
TEST(WriterLockTest, SlicesQueueBehindWaitingWritersUpToABound)
{
    struct Case
    {
        const char* name;
        std::string queued;   // in the order they ask: W a writer, S a slice
        std::string expected; // the order they get the lock in
    };
    const std::string bound(WriterLock::kWritesBeforeASlice, 'W');
    const std::vector<Case> cases = {
        {"a writer after a slice goes first", "SW", "WS"},
        {"slices keep their order among themselves", "SSW", "WSS"},
        {"writers keep their order among themselves", "WSW", "WWS"},
        {"a slice alone goes next", "S", "S"},
        {"the bound's writers, then the slice", "S" + bound + "W", bound + "SW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriterLock lock;
        std::mutex mutex;
        std::string order;
        const auto waitForWaiting = [&](std::size_t count) {
            while (lock.waiting() != count)
                std::this_thread::yield();
        };
        lock.lock();
        std::vector<std::thread> threads;
        for (const char kind : c.queued) {
            threads.emplace_back([&, kind] {
                if (kind == 'S')
                    lock.lockSlice();
                else
                    lock.lock();
                {
                    std::lock_guard guard(mutex);
                    order += kind;
                }
                lock.unlock();
            });
            waitForWaiting(threads.size());
        }
        lock.unlock();
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(order, c.expected);
        EXPECT_EQ(lock.waiting(), 0u);
    }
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

// While it lives, the files this thread opens are opened as a user without
// rights on them: root reads any file whatever its mode, the service's
// account does not.
class AsAnotherUser
{
public:
    AsAnotherUser()
    {
        if (::geteuid() == 0) {
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
    }
    ~AsAnotherUser()
    {
        if (::geteuid() == 0) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    AsAnotherUser(const AsAnotherUser&) = delete;
    AsAnotherUser& operator=(const AsAnotherUser&) = delete;
};

// SQLite's write-ahead log is copied into the store once it holds a
// thousand pages, after a transaction's commit (once the store's writer
// lock is let go, so that other writers do not wait for the copy) as after
// a statement outside one: a log that large writes fill is not left to grow.
TEST(SqliteStoreTest, TheLogIsCopiedIntoTheStoreOnceItHoldsAThousandPages)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("vm-store-log-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const auto path = (folder / "service.db").string();
    {
        Database database(path);
        auto c = database.acquire();
        c->exec("CREATE TABLE texts (t TEXT)");
        const auto storeSize = [&path] { return std::filesystem::file_size(path); };
        // Some 1,500 pages of 4 KiB.
        const std::string text(4000, 'x');
        auto before = storeSize();
        {
            Transaction transaction(*c, Transaction::Kind::Write);
            for (int i = 0; i < 1500; ++i)
                c->query("INSERT INTO texts VALUES (?)").bind(1, text).run();
            transaction.commit();
        }
        EXPECT_GT(storeSize(), before + 1000 * 4096) << "a transaction's pages stayed in the log";
        before = storeSize();
        c->exec("INSERT INTO texts SELECT t FROM texts");
        EXPECT_GT(storeSize(), before + 1000 * 4096) << "a statement's pages stayed in the log";
    }
    std::filesystem::remove_all(folder);
}

// A SQLite store that another program locks, that is moved away or that
// cannot be read any more fails as unavailable (a request is answered
// "maintenance, try again"), not as a wrong statement, and a store moved
// away is not made again, empty, under its name.
TEST(SqliteStoreTest, AStoreLockedGoneOrUnreadableIsUnavailable)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("vm-store-faults-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const auto path = (folder / "service.db").string();
    Database database(path);
    database.acquire()->exec("CREATE TABLE numbers (n INTEGER PRIMARY KEY); INSERT INTO numbers VALUES (1)");

    std::unique_ptr<Connection> other; // another program's connection
    const auto write = [&path] {
        auto c = openSqlite(path);
        Transaction transaction(*c, Transaction::Kind::Write);
        c->query("INSERT INTO numbers (n) SELECT MAX(n) + 1 FROM numbers").run();
        transaction.commit();
    };
    const auto read = [&path] {
        auto c = openSqlite(path);
        auto row = c->query("SELECT COUNT(*) FROM numbers");
        return row.step() && row.getInt(0) > 0;
    };
    const struct
    {
        const char* fault;
        std::function<void()> make, mend;
        bool readable;     // while the fault lasts
        bool unprivileged; // opened as the service's account, not as root
    } cases[] = {
        {"another program holds the write lock",
         [&] {
             other = openSqlite(path);
             other->exec("BEGIN IMMEDIATE");
         },
         [&] {
             other->exec("ROLLBACK");
             other.reset();
         },
         true, false},
        {"moved away", [&] { std::filesystem::rename(path, path + ".moved"); },
         [&] { std::filesystem::rename(path + ".moved", path); }, false, false},
        {"unreadable", [&] { std::filesystem::permissions(path, std::filesystem::perms::none); },
         [&] {
             std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write);
         },
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        c.make();
        {
            std::optional<AsAnotherUser> unprivileged;
            if (c.unprivileged)
                unprivileged.emplace();
            EXPECT_THROW(write(), StoreUnavailable);
            if (c.readable)
                EXPECT_TRUE(read());
            else
                EXPECT_THROW(read(), StoreUnavailable);
        }
        EXPECT_EQ(std::filesystem::exists(path), std::string(c.fault) != "moved away") << "made again";
        c.mend();
        EXPECT_NO_THROW(write());
    }
    std::filesystem::remove_all(folder);
}

// What planners and an operator's monitor meet while another program holds
// the store's write lock, or while the store is gone: a login and a change
// (and, with the store gone, every request) are answered server_maintenance
// (503) with Retry-After: 10, never an internal error; a write waits at
// most kStoreLockWait for a stranger's lock; reads go on beside a lock;
// /version says in its status line whether the store answers. Once the
// store is back, so is the service.
class StoreFaultTest : public test::BothStoresFixture
{
};

TEST_P(StoreFaultTest, ALockedOrGoneStoreIsAnsweredAsMaintenance)
{
    using test::Json;
    addUser("anna@example.org");
    const auto token = login("anna@example.org");
    const auto apiId = createSchedule(token, "Plan", true);
    const auto markers = call("GET", "schedules/" + apiId + "/data", token).json.at("timestamps");
    unsigned day = 0;
    const auto change = [&] {
        char date[32];
        std::snprintf(date, sizeof date, "2030-01-%02u", ++day % 28 + 1);
        const Json body = {
            {"schedule_data",
             {{"absence", {{"c", Json::array({{{"employee_id", 1}, {"leave_type_id", 1}, {"date", date}}})}}}}},
            {"update_query",
             {{"admin", true}, {"rights", "full"}, {"tsadb", markers.at("adb")}, {"tssdb", markers.at("sdb")}}}};
        return call("POST", "schedules/" + apiId + "/data", token, body);
    };
    const auto version = [this] {
        httplib::Client client = test::serviceClient(m_port);
        return client.Get("/version");
    };
    const auto isMaintenance = [](const test::Answer& answer) {
        return answer.httpStatus == 200 && answer.errorCode() == "server_maintenance" &&
               answer.json["error"]["status_code"] == 503 &&
               answer.headers.find("Retry-After") != answer.headers.end() &&
               answer.headers.find("Retry-After")->second == "10";
    };

    const bool sqlite = GetParam() == test::StoreKind::Sqlite;
    const auto path = m_store->location();
    std::unique_ptr<Connection> stranger; // another program's connection, holding the write lock
    std::vector<PooledConnection> held;   // so that the service opens connections of its own
    const struct
    {
        const char* fault;
        std::function<void()> make, mend;
        bool readable;
    } sqliteFaults[] =
        {
            {"another program holds the write lock",
             [&] {
                 stranger = openSqlite(path);
                 stranger->exec("BEGIN IMMEDIATE");
             },
             [&] { stranger.reset(); }, true},
            {"moved away",
             [&] {
                 while (held.size() < 40)
                     held.push_back(m_database->acquire());
                 std::filesystem::rename(path, path + ".moved");
             },
             [&] {
                 std::filesystem::rename(path + ".moved", path);
                 held.clear();
             },
             false},
        },
      mariaDbFaults[] = {
          {"a client holds the writer row",
           [&] {
               stranger = openMariaDb(parseMariaDbAddress(path));
               stranger->exec("START TRANSACTION");
               stranger->query("SELECT value FROM meta WHERE `key` = 'writer' FOR UPDATE").run();
           },
           [&] { stranger.reset(); }, true},
      };
    for (const auto& fault : sqlite ? std::vector(std::begin(sqliteFaults), std::end(sqliteFaults))
                                    : std::vector(std::begin(mariaDbFaults), std::end(mariaDbFaults))) {
        SCOPED_TRACE(fault.fault);
        fault.make();
        // A login and a change side by side: each waits for the lock alone.
        auto loggingIn = std::async(std::launch::async, [&] {
            return call("POST", "login", "", Json{{"email", "anna@example.org"}, {"password", "secret-1"}});
        });
        const auto changed = change();
        const auto loggedIn = loggingIn.get();
        EXPECT_TRUE(isMaintenance(loggedIn)) << loggedIn.body;
        EXPECT_TRUE(isMaintenance(changed)) << changed.body;
        const auto read = call("GET", "user", token);
        const auto page = version();
        ASSERT_TRUE(page);
        if (fault.readable) {
            EXPECT_EQ(read.qmtStatus, "success") << read.body;
            EXPECT_EQ(page->status, 200) << page->body;
        } else {
            EXPECT_TRUE(isMaintenance(read)) << read.body;
            EXPECT_EQ(page->status, 503) << page->body;
            EXPECT_EQ(page->get_header_value("Retry-After"), "10");
            EXPECT_NE(page->body.find("server_maintenance"), std::string::npos) << page->body;
        }
        if (sqlite) {
            EXPECT_EQ(std::filesystem::exists(path), fault.readable) << "made again";
        }
        fault.mend();
        EXPECT_EQ(change().qmtStatus, "success");
        EXPECT_EQ(call("POST", "login", "", Json{{"email", "anna@example.org"}, {"password", "secret-1"}}).qmtStatus,
                  "success");
        const auto back = version();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->status, 200);
        EXPECT_EQ(back->body, "6.0.0");
    }
}

VM_ON_BOTH_STORES(StoreFaultTest);

// A SQLite file is served by one service at a time, under whatever name;
// the administration commands work beside it. Several services share a
// MariaDB store.
class ServiceClaimTest : public ::testing::TestWithParam<test::StoreKind>
{
};

TEST_P(ServiceClaimTest, ASecondServiceIsRefusedOnlyOnOneSqliteFile)
{
    test::TestStore store(GetParam());
    if (!store.ready())
        GTEST_SKIP() << store.skipReason();
    const bool sqlite = GetParam() == test::StoreKind::Sqlite;
    const auto serve = [&](const std::string& location) {
        return std::make_unique<Database>(location, Durability::Full, Database::Missing::Create, "",
                                          Database::Use::Serve);
    };
    auto first = serve(store.location());
    std::vector<std::string> names = {store.location()};
    if (sqlite) {
        const auto link = store.folder() / "link.db";
        std::filesystem::create_symlink(store.location(), link);
        names.push_back(link.string());
        names.push_back((store.folder() / "." / "service.db").string());
    }
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        if (sqlite) {
            try {
                serve(name);
                ADD_FAILURE() << "a second service was let in";
            } catch (const StoreInUse& refusal) {
                EXPECT_NE(std::string(refusal.what()).find("is served by another velmora-server already"),
                          std::string::npos)
                    << refusal.what();
            }
        } else {
            EXPECT_NO_THROW(serve(name));
        }
        // An administration command beside the service.
        Database beside(name);
        EXPECT_TRUE(beside.acquire()->query("SELECT version FROM schema_version").step());
    }
    first.reset();
    EXPECT_NO_THROW(serve(store.location())) << "the claim outlived its service";
}

INSTANTIATE_TEST_SUITE_P(Stores, ServiceClaimTest,
                         ::testing::Values(test::StoreKind::Sqlite, test::StoreKind::MariaDb),
                         test::storeName);

} // namespace
} // namespace vm::server
