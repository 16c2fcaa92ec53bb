/*
 * Runs the server's command line inside the test process and checks the exit code, the output and
 * the error output of its commands. The fixture supplies a temporary folder and a database path;
 * run() passes arguments and input text to runCommandLine and keeps what was printed until the
 * next call. Tests then read those streams, open the store through Database to see what was
 * written, or look at which files exist. Commands that need a store come after a Database was
 * constructed or init or demo was run. The tests expect 0 for success, 2 for a wrong command line
 * and 1 for a well-formed command that is refused or fails. The StoreTest cases at the end use
 * Database without the command line.
 */
#include "CommandLine.h"
#include "Crypto.h"
#include "DataTypes.h"
#include "Store.h"
#include "TestService.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sys/stat.h>
#include <sstream>

namespace vm::server {
namespace {

class CommandLineTest : public ::testing::Test
{
protected:
    // Only the folder is created here. m_db is a path with no file behind it, which the tests of a
    // missing database rely on; the others make the store themselves.
    void SetUp() override
    {
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        std::random_device random;
        m_folder = std::filesystem::temp_directory_path() / ("vm-server-cli-" + std::to_string(random()));
        std::filesystem::create_directories(m_folder);
        m_db = (m_folder / "service.db").string();
    }
    // Takes the store's side files, backups and password files along. A Database declared in a
    // test body is closed by then, because the body's locals are destroyed before TearDown runs.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Returns the exit code. With the default empty input, a command that reads a password meets
    // the end of input at once.
    int run(const std::vector<std::string>& arguments, const std::string& input = "")
    {
        std::istringstream in(input);
        // The streams are members and outlive a call, so without this the exact comparisons of
        // m_out and m_err would also see the text of earlier runs.
        m_out.str("");
        m_err.str("");
        return runCommandLine(arguments, in, m_out, m_err);
    }

    std::filesystem::path m_folder;
    std::string m_db;
    std::ostringstream m_out, m_err;
};

TEST_F(CommandLineTest, HelpAndUsageErrors)
{
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(m_out.str().find("velmora-server serve --db FILE --listen HOST:PORT"), std::string::npos);
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"frobnicate"}), 2);
    // The e-mail address is missing and so is the database file. Exit 2 rather than 1 shows that
    // the options are checked before the store is looked for.
    EXPECT_EQ(run({"user", "add", "--db", m_db}), 2);
    EXPECT_EQ(run({"serve", "--db", m_db}), 2);
    EXPECT_EQ(run({"serve", "--db", m_db, "--listen", "nohost"}), 2);
}

// A MariaDB store's address and password are checked before anything
// connects; a password is never taken from the command line nor repeated.
TEST_F(CommandLineTest, MariaDbStoreOptionsAreChecked)
{
    // Each row needs at least four arguments, since the failure message below prints arguments[3].
    const struct
    {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"user", "list", "--db", m_db, "--db-password-file", m_db}, "is for a mysql:// database"},
        {{"user", "list", "--db", "mysql://planner:Sesame-91@db:3306/store"}, "holds a password"},
        {{"user", "list", "--db", "mysql://planner@db:3306/store;drop"}, "names a schema"},
        {{"user", "list", "--db", "mysql://planner@db:99999/store"}, "invalid port"},
        {{"user", "list", "--db", "mysql://planner@db/store", "--db-password-file",
          (std::filesystem::temp_directory_path() / "vm-no-such-file").string()},
         "cannot read the password file"},
        {{"serve", "--db", "mysql://db/store", "--listen", "127.0.0.1:0"}, "names no user"},
    };
    for (const auto& c : cases) {
        // Exit 2 marks these as wrong command lines; an account that the server refuses gives 1,
        // as the next test shows.
        EXPECT_EQ(run(c.arguments), 2) << c.arguments[3];
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
        // The second row carries this password inside its address, so an error message that quoted
        // the address in full would be caught here.
        EXPECT_EQ(m_err.str().find("Sesame-91"), std::string::npos) << m_err.str();
    }
}

// An account that the MariaDB server refuses without a password is told
// where the password goes; one refused for a wrong password is not.
TEST_F(CommandLineTest, MariaDbAccountRefusedWithoutItsPasswordIsToldWhereItGoes)
{
    std::string why;
    // An empty address means that there is no server to test with, and why then holds the reason.
    // The skip comes before any account is created, so nothing has to be cleaned up.
    const auto server = test::testMariaDbServer(why);
    if (server.empty())
        GTEST_SKIP() << why;
    // One tag names both the account and the schema, so that runs sharing a server do not meet
    // each other's.
    const auto tag = std::to_string(std::random_device{}());
    const std::string account = "vm_cli_" + tag;
    const std::string schema = "vm_cli_" + tag;
    auto root = openMariaDbServer(parseMariaDbAddress(server + "/x"));
    root->exec(("CREATE USER `" + account + "`@'%' IDENTIFIED BY 'pw-cli-1'").c_str());
    // MariaDB accepts a grant on a schema that does not exist yet. The account needs it because
    // the last row's init has to create that schema itself.
    root->exec(("GRANT ALL ON `" + schema + "`.* TO `" + account + "`@'%'").c_str());
    const auto address = parseMariaDbAddress(server + "/" + schema);
    // Built from host and port alone, so that the login in the test server's address is not
    // carried over: the new account is named, without a password.
    const std::string db =
        "mysql://" + account + "@" + address.host + ":" + std::to_string(address.port) + "/" + schema;
    const auto passwordFile = (m_folder / "password").string();
    std::ofstream(m_folder / "password-wrong") << "pw-cli-2\n";
    std::ofstream(passwordFile) << "pw-cli-1\n";
    const char* hint = "no password was given: give it with --db-password-file or VELMORA_DB_PASSWORD";
    // No password gives exit 1 with the hint, a wrong one exit 1 without it, and the right one
    // exit 0.
    const struct
    {
        std::vector<std::string> arguments;
        int exit;
        bool hinted;
    } cases[] = {
        {{"init", "--db", db}, 1, true},
        {{"init", "--db", db, "--db-password-file", (m_folder / "password-wrong").string()}, 1, false},
        {{"init", "--db", db, "--db-password-file", passwordFile}, 0, false},
    };
    ::unsetenv("VELMORA_DB_PASSWORD");
    // The environment variable is removed first, because a value left in it would count as a given
    // password and the first row would lose its hint.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(run(c.arguments), c.exit) << m_err.str();
        EXPECT_EQ(m_err.str().find(hint) != std::string::npos, c.hinted) << m_err.str();
        // "pw-cli" is the common start of the right and the wrong password, so one search covers
        // both.
        EXPECT_EQ(m_err.str().find("pw-cli"), std::string::npos) << m_err.str();
    }
    // The loop uses EXPECT, not ASSERT, so a failed row still reaches this cleanup. IF EXISTS
    // covers a run in which init did not create the schema.
    root->exec(("DROP DATABASE IF EXISTS `" + schema + "`").c_str());
    root->exec(("DROP USER IF EXISTS `" + account + "`@'%'").c_str());
}

TEST_F(CommandLineTest, UserAddReadsThePasswordFromInput)
{
    // The temporary creates the store and closes it at once. The braces matter: Database(m_db);
    // would declare a local variable called m_db and open nothing.
    Database{m_db}; // administration commands work on an existing database
    EXPECT_EQ(
        run({"user", "add", "--db", m_db, "--email", "anna@example.org", "--name", "Anna"}, "secret-1\n"), 0)
        << m_err.str();
    // The address differs from the stored one in case only and still counts as taken, while the
    // message repeats it as typed. The password is acceptable, so it cannot be the cause of the
    // refusal.
    EXPECT_EQ(run({"user", "add", "--db", m_db, "--email", "ANNA@example.org"}, "secret-2\n"), 1);
    EXPECT_EQ(m_err.str(),
              "velmora-server: an account with the e-mail address ANNA@example.org exists already\n");
    EXPECT_EQ(run({"user", "add", "--db", m_db, "--email", "ben@example.org"}, "short\n"), 1);

    Database database(m_db);
    auto c = database.acquire();
    auto row = c->query("SELECT password_hash, name FROM users WHERE email = 'anna@example.org'");
    ASSERT_TRUE(row.step());
    const auto hash = row.getText(0);
    // rfind with position 0 can match at the very start only, so 0 means "begins with". The same
    // idiom checks prefixes in the tests below.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u); // never the password itself
    EXPECT_TRUE(verifyPassword("secret-1", hash));
    EXPECT_EQ(row.getText(1), "Anna");
}

// What a new operator meets first: creating the store, the groups' help,
// one prefix on every message, the password twice from a script, and a
// demo database that has its demo account already.
TEST_F(CommandLineTest, FirstStepsOfAnOperator)
{
    const std::string prefix = "velmora-server: ";
    // A missing database is named with the command that creates it.
    EXPECT_EQ(run({"user", "add", "--db", m_db, "--email", "anna@example.org"}, "secret-1\n"), 1);
    // The whole message is compared, so the suggested command has to carry the same path that the
    // operator gave.
    EXPECT_EQ(m_err.str(), prefix + "the database " + m_db + " does not exist; create it with 'velmora-server init --db " +
                               m_db + "'\n");
    ASSERT_EQ(run({"init", "--db", m_db}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), "Database " + m_db + " is ready\n");
    // A second init is no failure: it exits with 0 and differs from the first in its message only.
    ASSERT_EQ(run({"init", "--db", m_db}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), "Database " + m_db + " is there already\n");

    // Help that was asked for exits with 0 and goes to the output; a group without its command
    // exits with 2 and lists its commands in the error output.
    const struct
    {
        std::vector<std::string> arguments;
        int exit;
        std::vector<std::string> listed; // in the output (exit 0) or the error output
    } groups[] = {
        {{"user", "--help"}, 0, {"velmora-server user add --db", "velmora-server user list", "user passwd"}},
        {{"notification", "-h"}, 0, {"notification set", "notification clear", "notification show"}},
        {{"user"}, 2, {"velmora-server user add --db"}},
    };
    for (const auto& group : groups) {
        EXPECT_EQ(run(group.arguments), group.exit) << group.arguments[0];
        const auto text = group.exit == 0 ? m_out.str() : m_err.str();
        for (const auto& line : group.listed)
            EXPECT_NE(text.find(line), std::string::npos) << text;
    }

    // One line is enough, but a second line has to repeat the first. An empty second line counts
    // as a differing repetition, which is why "secret-1\n\n" is refused while "secret-1\n" is
    // taken.
    const struct
    {
        std::string input;
        int exit;
        std::string error;
    } passwords[] = {
        {"secret-1\n", 0, ""},
        {"secret-1\nsecret-1\n", 0, ""},
        {"secret-1\nsecret-2\n", 1, prefix + "the two passwords differ\n"},
        {"secret-1\n\n", 1, prefix + "the two passwords differ\n"},
    };
    for (const auto& p : passwords) {
        // The pointer difference is the row's index, giving p0 to p3. Each row needs an address of
        // its own, or its add would be refused as a duplicate.
        const auto email = "p" + std::to_string(&p - passwords) + "@example.org";
        EXPECT_EQ(run({"user", "add", "--db", m_db, "--email", email}, p.input), p.exit) << p.input;
        EXPECT_EQ(m_err.str(), p.error) << p.input;
        // Changes the password of p0, the account that row 0 has just added, so the row that
        // succeeds has to stay first.
        EXPECT_EQ(run({"user", "passwd", "--db", m_db, "--email", "p0@example.org"}, p.input), p.exit) << p.input;
        EXPECT_EQ(m_err.str(), p.error) << p.input;
    }
    // Refusals and failures carry the same prefix as wrong command lines.
    EXPECT_EQ(run({"user", "passwd", "--db", m_db, "--email", "nobody@example.org"}, "secret-1\n"), 1);
    EXPECT_EQ(m_err.str().rfind(prefix, 0), 0u) << m_err.str();
    EXPECT_EQ(run({"frobnicate"}), 2);
    EXPECT_EQ(m_err.str().rfind(prefix, 0), 0u) << m_err.str();

    const auto demoDb = (m_folder / "demo.db").string();
    ASSERT_EQ(run({"demo", "--db", demoDb, "--employees", "2"}), 0) << m_err.str();
    EXPECT_EQ(run({"demo", "--db", demoDb, "--employees", "2"}), 1);
    // Compared as a beginning, which leaves the message free to go on after the path.
    EXPECT_EQ(m_err.str().rfind(prefix + "the demo account demo@velmora.invalid exists already in " + demoDb, 0), 0u)
        << m_err.str();
}

TEST_F(CommandLineTest, NotificationSetAndClear)
{
    Database{m_db};
    EXPECT_EQ(run({"notification", "set", "--db", m_db}), 2);
    EXPECT_EQ(run({"notification", "set", "--db", m_db, "--message", "not json"}), 2);
    // A flag takes "1", as the successful call below shows, but not "yes".
    EXPECT_EQ(run({"notification", "set", "--db", m_db, "--message", "{\"en\": \"x\"}",
                   "--skip-error-message", "yes"}),
              2);
    // The JSON is well formed, so this is no usage error; the empty text is refused with 1.
    EXPECT_EQ(run({"notification", "set", "--db", m_db, "--message", "{\"en\": \"\"}"}), 1);
    ASSERT_EQ(run({"notification", "set", "--db", m_db, "--message", "{\"en\": \"Maintenance\"}", "--type",
                   "error", "--successful-request-only", "1"}),
              0)
        << m_err.str();
    {
        // The block closes this connection before clear is run on the same store.
        Database database(m_db);
        auto c = database.acquire();
        auto row = c->query("SELECT body FROM notification");
        ASSERT_TRUE(row.step());
        const auto body = nlohmann::json::parse(row.getText(0));
        EXPECT_EQ(body["message"]["en"], "Maintenance");
        EXPECT_EQ(body["type"], "error");
        // The option's "1" is stored as a JSON true, and the flag that was not given is stored as
        // false rather than left out.
        EXPECT_EQ(body["successful_request_only"], true);
        EXPECT_EQ(body["skip_error_message"], false);
    }
    ASSERT_EQ(run({"notification", "clear", "--db", m_db}), 0);
    Database database(m_db);
    auto c = database.acquire();
    EXPECT_FALSE(c->query("SELECT 1 FROM notification").step());
}

TEST_F(CommandLineTest, DemoPrintsItsLogin)
{
    ASSERT_EQ(run({"demo", "--db", m_db}), 0) << m_err.str();
    std::smatch match;
    // The match holds iterators into the searched string, so the text needs a named copy that
    // lives as long as match; the temporary from m_out.str() would be gone.
    const std::string out = m_out.str();
    ASSERT_TRUE(std::regex_search(out, match, std::regex("Demo e-mail: (\\S+)\nDemo password: (\\S+)\n")));
    Database database(m_db);
    auto c = database.acquire();
    auto row = c->query("SELECT password_hash FROM users WHERE email = ?");
    row.bind(1, match[1].str());
    ASSERT_TRUE(row.step());
    // The printed password is checked against the stored hash, so the login shown to the operator
    // is one that works.
    EXPECT_TRUE(verifyPassword(match[2].str(), row.getText(0)));
    auto items = c->query("SELECT COUNT(*) FROM items");
    // COUNT(*) yields one row even for an empty table, so the result of step() needs no check.
    items.step();
    EXPECT_GT(items.getInt(0), 1000);
}

TEST_F(CommandLineTest, PlainHttpIsRefusedOffLoopback)
{
    Database{m_db};
    EXPECT_EQ(run({"serve", "--db", m_db, "--listen", "0.0.0.0:0"}), 1);
    EXPECT_NE(m_err.str().find("loopback"), std::string::npos);
}

TEST_F(CommandLineTest, VersionHelpAndOptionErrors)
{
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(m_out.str(), "velmora-server 6.0.0\n");
    // The first element spells out its type because the element type of the list is deduced from
    // it; the plain braces after it are converted to that type.
    for (const std::vector<std::string>& command : {std::vector<std::string>{"serve"},
                                                    {"user", "add"},
                                                    {"user", "list"},
                                                    {"user", "passwd"},
                                                    {"demo"},
                                                    {"notification", "set"},
                                                    {"notification", "clear"},
                                                    {"notification", "show"}}) {
        auto arguments = command;
        arguments.push_back("--help");
        // None of these commands is given its required options, so --help has to be answered
        // before they are checked.
        EXPECT_EQ(run(arguments), 0) << command[0];
        EXPECT_EQ(m_out.str().rfind("Usage: velmora-server " + command[0], 0), 0u) << m_out.str();
    }
    // The rows mix "--db FILE" with "--db=FILE", since both forms have to lead to the same
    // messages. In the fourth, --listen is the last argument and has no value to take.
    const struct
    {
        std::vector<std::string> arguments;
        std::string message;
    } errors[] = {
        {{"user", "add", "--db", m_db, "--emial", "a@b.c"}, "unknown option --emial for user add"},
        {{"user", "add", "--db=" + m_db, "--mail=a@b.c"}, "unknown option --mail for user add"},
        {{"demo", "--db", m_db, "--employees", "many"}, "--employees takes a whole number"},
        {{"serve", "--db", m_db, "--listen"}, "option --listen needs a value"},
        {{"serve", "--db", m_db, "--listen", "127.0.0.1:0", "--sync", "sometimes"},
         "--sync takes full or normal"},
        {{"user", "frobnicate"}, "unknown command: user frobnicate"},
    };
    for (const auto& e : errors) {
        EXPECT_EQ(run(e.arguments), 2) << e.message;
        EXPECT_NE(m_err.str().find(e.message), std::string::npos) << m_err.str();
        EXPECT_EQ(m_err.str().find("Usage:"), std::string::npos) << "usage repeated after an error";
    }
    // Most rows name m_db. That no file appeared shows that the errors are found before a store is
    // opened.
    EXPECT_FALSE(std::filesystem::exists(m_db));
}

// Every wrong command line exits with 2, says what is wrong and points to
// --help; a mistyped command gets the nearest one; options before the
// command are read as its own.
TEST_F(CommandLineTest, UsageErrorsPointToHelpAndSuggestTheNearestCommand)
{
    // "frobnicate" resembles no command, and the newline right after it in the expected text shows
    // that no suggestion follows. In the row with --email the options before the command are read
    // as its own, so --email is reported and --db is accepted.
    const struct
    {
        std::vector<std::string> arguments;
        std::string message;
    } errors[] = {
        {{"srve", "--db", "x.db"}, "unknown command: srve; did you mean 'serve'?"},
        {{"usr", "list"}, "unknown command: usr list; did you mean 'user list'?"},
        {{"user", "lst", "--db", "x.db"}, "unknown command: user lst; did you mean 'user list'?"},
        {{"notifcation"}, "unknown command: notifcation; did you mean 'notification'?"},
        {{"frobnicate"}, "unknown command: frobnicate\n"},
        {{"--db", "x.db"}, "the options --db... are not followed by a command"},
        {{"--db=x.db", "--help"}, "the options --db=x.db... are not followed by a command"},
        {{"--db", "x.db", "user", "list", "--email", "a@b.c"}, "unknown option --email for user list"},
        {{"user", "list"}, "user list needs --db"},
    };
    for (const auto& e : errors) {
        EXPECT_EQ(run(e.arguments), 2) << e.message;
        EXPECT_EQ(m_err.str().rfind("velmora-server: ", 0), 0u) << m_err.str();
        EXPECT_NE(m_err.str().find(e.message), std::string::npos) << m_err.str();
        EXPECT_NE(m_err.str().find("--help' for the usage."), std::string::npos) << m_err.str();
    }
    // x.db is relative to the working directory, outside m_folder, so TearDown would not remove it
    // if a command had created it.
    EXPECT_FALSE(std::filesystem::exists("x.db"));

    // Options before the command, as its own.
    ASSERT_EQ(run({"--db", m_db, "init"}), 0) << m_err.str();
    ASSERT_EQ(run({"--db=" + m_db, "user", "add", "--email", "anna@example.org"}, "secret-1\n"), 0) << m_err.str();
    ASSERT_EQ(run({"--db", m_db, "user", "list"}), 0) << m_err.str();
    // The columns are id, address and name, separated by tabs. Anna was added without a name, so
    // the line ends with a tab.
    EXPECT_EQ(m_out.str(), "1\tanna@example.org\t\n");
}

TEST_F(CommandLineTest, AdministrationRefusesAMissingDatabase)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"user", "add", "--db", m_db, "--email", "a@b.c"},
          {"user", "list", "--db", m_db},
          {"user", "passwd", "--db", m_db, "--email", "a@b.c"},
          {"notification", "show", "--db", m_db},
          {"notification", "clear", "--db", m_db}}) {
        // A password is supplied to all five commands, so that a missing one cannot be the reason
        // for exit 1.
        EXPECT_EQ(run(arguments, "secret-1\n"), 1) << arguments[1];
        EXPECT_NE(m_err.str().find("does not exist"), std::string::npos) << m_err.str();
        // Checked inside the loop, so that a failure names the command that created the file.
        EXPECT_FALSE(std::filesystem::exists(m_db)) << arguments[1];
    }
}

TEST_F(CommandLineTest, UserListAndPasswordChangeRevokingTokens)
{
    Database{m_db};
    ASSERT_EQ(run({"user", "add", "--db", m_db, "--email", "anna@example.org", "--name=Anna"}, "secret-1\n"),
              0);
    ASSERT_EQ(run({"user", "add", "--db=" + m_db, "--email=ben@example.org"}, "secret-2\n"), 0);
    ASSERT_EQ(run({"user", "list", "--db", m_db}), 0);
    EXPECT_EQ(m_out.str(), "1\tanna@example.org\tAnna\n2\tben@example.org\t\n");
    {
        Database database(m_db);
        // The token is planted directly in the store. User 1 is Anna, the first account added, as
        // the listing above confirms.
        database.acquire()->exec(
            "INSERT INTO tokens (id_hash, user_id, expires_at) VALUES ('x', 1, 9999999999)");
    }
    ASSERT_EQ(run({"user", "passwd", "--db", m_db, "--email", "anna@example.org"}, "secret-3\n"), 0)
        << m_err.str();
    EXPECT_EQ(run({"user", "passwd", "--db", m_db, "--email", "nobody@example.org"}, "secret-3\n"), 1);
    Database database(m_db);
    auto c = database.acquire();
    // Changing the password has to delete the tokens of that user, so sessions opened with the old
    // password end with it.
    EXPECT_FALSE(c->query("SELECT 1 FROM tokens WHERE user_id = 1").step());
    auto row = c->query("SELECT password_hash FROM users WHERE id = 1");
    ASSERT_TRUE(row.step());
    EXPECT_TRUE(verifyPassword("secret-3", row.getText(0)));
}

TEST_F(CommandLineTest, NotificationShow)
{
    Database{m_db};
    // Having no notification is a normal answer with exit 0, not a failure.
    ASSERT_EQ(run({"notification", "show", "--db", m_db}), 0);
    EXPECT_EQ(m_out.str(), "No notification is set\n");
    ASSERT_EQ(run({"notification", "set", "--db", m_db, "--message", "{\"en\": \"Maintenance\"}"}), 0);
    ASSERT_EQ(run({"notification", "show", "--db", m_db}), 0);
    EXPECT_NE(m_out.str().find("\"Maintenance\""), std::string::npos);
}

TEST_F(CommandLineTest, DemoTakesTheSizeOfItsSchedule)
{
    ASSERT_EQ(run({"demo", "--db", m_db, "--employees", "3", "--years=2"}), 0) << m_err.str();
    Database database(m_db);
    auto c = database.acquire();
    auto employees = c->query("SELECT COUNT(*) FROM items WHERE type = ?");
    employees.bind(1, static_cast<std::int64_t>(type::Employee));
    ASSERT_TRUE(employees.step());
    // The number of employees is exact. Of --years the test shows just that the "=" form is
    // accepted.
    EXPECT_EQ(employees.getInt(0), 3);
}

// A store that is not there is made only when the operator asks for it
// (init, demo): serve and the administration commands name a misspelt file
// or schema with the command that makes it and leave nothing behind.
TEST_F(CommandLineTest, ServeRefusesAStoreThatIsNotThereOnBothStores)
{
    // The SQLite path is tested on every machine; the MariaDB schema joins it when a test server
    // is there. Its random name makes sure that it does not exist beforehand.
    std::vector<std::string> stores = {m_db};
    std::string why;
    const auto server = test::testMariaDbServer(why);
    const auto schema = "vm_missing_" + std::to_string(std::random_device{}());
    if (!server.empty())
        stores.push_back(server + "/" + schema);
    else
        std::cerr << "the MariaDB store is left out: " << why << "\n";
    for (const auto& db : stores) {
        SCOPED_TRACE(db);
        // An address that is refused after the store, so that a service
        // that made the store never runs.
        EXPECT_EQ(run({"serve", "--db", db, "--listen", "0.0.0.0:0"}), 1);
        // The comparison is exact, so it also proves the order of the checks: had the address been
        // examined first, the message would speak of loopback instead.
        EXPECT_EQ(m_err.str(), "velmora-server: the database " + db +
                                   " does not exist; create it with 'velmora-server init --db " + db + "'\n");
    }
    EXPECT_FALSE(std::filesystem::exists(m_db));
    if (!server.empty()) {
        auto root = openMariaDbServer(parseMariaDbAddress(server + "/x"));
        // Asks the server itself, since a schema that serve had created would leave no trace in
        // m_folder.
        auto found = root->query("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = ?");
        found.bind(1, schema);
        ASSERT_TRUE(found.step());
        EXPECT_EQ(found.getInt(0), 0) << "the schema was made";
    }
}

// The store and the backups the service writes hold every schedule, the
// password hashes and the token secret: readable and writable by their
// owner only, whatever the umask, the files beside the store included.
TEST_F(CommandLineTest, StoreAndItsBackupsAreTheOwnersAlone)
{
    // Under umask 022 a file created with the usual mode ends up as 644, readable by others. The
    // 600 expected below therefore has to come from the service and not from the environment.
    const auto umaskBefore = ::umask(022);
    const auto demoDb = (m_folder / "demo.db").string();
    const auto copy = (m_folder / "backup.db").string();
    ASSERT_EQ(run({"init", "--db", m_db}), 0) << m_err.str();
    ASSERT_EQ(run({"demo", "--db", demoDb, "--employees", "2"}), 0) << m_err.str();
    ASSERT_EQ(run({"user", "add", "--db", m_db, "--email", "anna@example.org"}, "secret-1\n"), 0) << m_err.str();
    std::vector<std::string> files = {m_db, demoDb};
    {
        // A store in use has its log and shared memory beside it.
        Database database(m_db);
        // The write makes SQLite create the -wal and -shm files, which it removes when the last
        // connection closes. That is why database stays open until the loop has looked at them,
        // and the backup is taken from a store in use.
        database.acquire()->exec("UPDATE users SET name = 'Anna'");
        files.push_back(m_db + "-wal");
        files.push_back(m_db + "-shm");
        ASSERT_EQ(run({"backup", "--db", m_db, "--to", copy}), 0) << m_err.str();
        files.push_back(copy);
        for (const auto& file : files) {
            SCOPED_TRACE(file);
            ASSERT_TRUE(std::filesystem::exists(file));
            // The mask drops the set-id and sticky bits; what is left has to be exactly read and
            // write for the owner.
            EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }
    }
    ::umask(umaskBefore);
}

// The backup of a SQLite store: a copy that the service serves with all it
// held; a name that is taken, a MariaDB store, a store that is not there
// and a folder that is not there are refused, and leave nothing.
TEST_F(CommandLineTest, BackupWritesACopyAndRefusesWhatItCannotDo)
{
    ASSERT_EQ(run({"init", "--db", m_db}), 0);
    ASSERT_EQ(run({"user", "add", "--db", m_db, "--email", "anna@example.org", "--name", "Anna"}, "secret-1\n"), 0);
    const auto copy = (m_folder / "copy.db").string();
    ASSERT_EQ(run({"backup", "--db", m_db, "--to", copy}), 0) << m_err.str();
    EXPECT_EQ(m_out.str().rfind("Backup of " + m_db + " written to " + copy + " (", 0), 0u) << m_out.str();
    // Listing the users of the copy shows that it opens as a store in its own right and holds the
    // account.
    ASSERT_EQ(run({"user", "list", "--db", copy}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), "1\tanna@example.org\tAnna\n");

    // The content is not a database, so any write to this file would show in the comparison below.
    std::ofstream(m_folder / "taken.db") << "an earlier backup\n";
    // The second row names the store as its own target, which is refused like any other existing
    // file. The MariaDB row gets 2 and is pointed to the dump tool; the missing store and the
    // missing folder get 1.
    const struct
    {
        std::vector<std::string> arguments;
        int exit;
        std::string message;
    } refused[] = {
        {{"backup", "--db", m_db, "--to", (m_folder / "taken.db").string()}, 1, "exists already"},
        {{"backup", "--db", m_db, "--to", m_db}, 1, "exists already"},
        {{"backup", "--db", "mysql://velmora@db/store", "--to", (m_folder / "x.db").string()}, 2,
         "mariadb-dump --single-transaction"},
        {{"backup", "--db", (m_folder / "none.db").string(), "--to", (m_folder / "x.db").string()}, 1,
         "does not exist"},
        {{"backup", "--db", m_db, "--to", (m_folder / "no-folder" / "x.db").string()}, 1, "cannot write the backup"},
        {{"backup", "--db", m_db}, 2, "backup needs --to"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.arguments.back());
        EXPECT_EQ(run(r.arguments), r.exit);
        EXPECT_NE(m_err.str().find(r.message), std::string::npos) << m_err.str();
    }
    std::ifstream taken(m_folder / "taken.db");
    std::string kept;
    std::getline(taken, kept);
    EXPECT_EQ(kept, "an earlier backup");
    // Lists the whole folder, so a partial x.db, a new none.db or a created no-folder would be
    // found. The prefix service.db also admits the store's side files.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
        const auto name = entry.path().filename().string();
        EXPECT_TRUE(name.starts_with("service.db") || name == "copy.db" || name == "taken.db")
            << "a refused backup left " << name;
    }
}

// Two queries with the same text on one connection must not share their bindings or position. The
// outer one gives 2 and 3 and the inner one gives 3 each time, hence the pairs (2,3) and (3,3).
TEST(StoreTest, TwoLiveUsesOfTheSameSqlText)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("vm-server-statements-" + std::to_string(std::random_device{}()));
    {
        Database database(path.string());
        auto c = database.acquire();
        c->exec("CREATE TABLE numbers (n INTEGER); INSERT INTO numbers VALUES (1), (2), (3)");
        const char* sql = "SELECT n FROM numbers WHERE n >= ? ORDER BY n";
        auto outer = c->query(sql);
        outer.bind(1, 2);
        std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
        while (outer.step()) {
            auto inner = c->query(sql); // the same text while the first is running
            inner.bind(1, 3);
            while (inner.step())
                pairs.emplace_back(outer.getInt(0), inner.getInt(0));
        }
        EXPECT_EQ(pairs, (std::vector<std::pair<std::int64_t, std::int64_t>>{{2, 3}, {3, 3}}));
        // Bound but not stepped yet is in use too.
        auto first = c->query(sql);
        // Were the statement shared, binding 3 through second would replace this 1, and first
        // would start at 3.
        first.bind(1, 1);
        auto second = c->query(sql);
        second.bind(1, 3);
        ASSERT_TRUE(first.step());
        EXPECT_EQ(first.getInt(0), 1);
    }
    // The block above has closed the database by now. remove() returns false for a file that is
    // not there, so absent side files do no harm.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path.string() + suffix);
}

TEST(StoreTest, NewerSchemaIsRefused)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("vm-server-schema-" + std::to_string(std::random_device{}()));
    {
        // Opening the new file records the current schema version, which is then raised beyond
        // what the service knows. Opening it again has to throw instead of working on an unknown
        // layout.
        Database database(path.string());
        auto c = database.acquire();
        c->exec("UPDATE schema_version SET version = 999");
    }
    EXPECT_THROW(Database database(path.string()), StoreError);
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + "-wal");
    std::filesystem::remove(path.string() + "-shm");
}

} // namespace
} // namespace vm::server
