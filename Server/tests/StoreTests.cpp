#include "Store.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace vm::server
