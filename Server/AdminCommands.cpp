// The administration commands: init, the accounts (user add, list, passwd),
// the demo account and schedule, the backup of a SQLite store, and the
// notification.
#include "ApiError.h"
#include "CommandLineImpl.h"
#include "Crypto.h"
#include "Service.h"

#include <ctime>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

namespace vm::server::commandline {

namespace {

constexpr const char* kDemoEmail = "demo@velmora.invalid";

// An option that is not given counts as "0", so a switch left out is off. Only the exact texts "0"
// and "1" pass; "true" or "01" is refused rather than quietly read as off.
bool switchValue(const Options& options, const std::string& name)
{
    const auto value = options.get(name).value_or("0");
    if (value != "0" && value != "1")
        throw UsageError("--" + name + " takes 0 or 1, not '" + value + "'");
    return value == "1";
}

} // namespace

int init(const Options& options, std::ostream& out)
{
    const auto db = *options.get("db");
    std::error_code ignored;
    // Asked before openDatabase, which creates a missing store: afterwards the file would exist in
    // either case and the message could not tell the two apart. A MariaDB address is no path, so
    // it skips the test and is reported as ready. A file system error lands in `ignored` and
    // counts as not existing.
    const bool existed = !isMariaDbAddress(db) && std::filesystem::exists(db, ignored);
    Database database = openDatabase(options, Durability::Full, Database::Missing::Create);
    out << "Database " << database.path() << (existed ? " is there already" : " is ready") << "\n";
    return 0;
}

int addUser(const Options& options, std::istream& in, std::ostream& out)
{
    const auto database = openExisting(options);
    Service service(*database);
    // The store is opened before the password is asked for, so a failure to open it ends the
    // command before the user has typed anything.
    const std::string password = readNewPassword(in, out);
    const auto id = service.addUser(*options.get("email"), options.get("name").value_or(""), password);
    out << "Created account " << id << " for " << *options.get("email") << "\n";
    return 0;
}

int listUsers(const Options& options, std::ostream& out)
{
    const auto database = openExisting(options);
    Service service(*database);
    for (const auto& user : service.listUsers())
        out << user.id << "\t" << user.email << "\t" << user.name << "\n";
    return 0;
}

int changePassword(const Options& options, std::istream& in, std::ostream& out)
{
    const auto database = openExisting(options);
    Service service(*database);
    const auto email = *options.get("email");
    // Tested before the prompt, so that a mistyped address is refused without asking for a new
    // password first.
    if (!service.userExists(email))
        throw ApiError(404, "resource_not_found", "no account has the e-mail address " + email);
    const std::string password = readNewPassword(in, out);
    service.setPassword(email, password);
    out << "Password of " << email << " set; its login tokens are revoked\n";
    return 0;
}

int demo(const Options& options, std::ostream& out)
{
    const int employees = integerOption(options, "employees", 40, 1, 100000);
    const int years = integerOption(options, "years", 1, 1, 20);
    Database database = openDatabase(options, Durability::Full, Database::Missing::Create);
    Service service(database);
    initialiseCrypto();
    // A second run against the same store stops here, before an account or schedule is added. The
    // message points to a password change because the password of the first run was random and
    // printed only then.
    if (service.userExists(kDemoEmail))
        throw ApiError(409, "forbidden_duplicate",
                       std::string("the demo account ") + kDemoEmail + " exists already in " +
                           database.path() + "; set its password with 'velmora-server user passwd --db " +
                           database.path() + " --email " + kDemoEmail + "', or give another --db");
    const std::string password = randomToken(16);
    const auto owner = service.addUser(kDemoEmail, "Demo Planner", password);
    // The year of the sample data is the current one in UTC, not in local time. tm_year counts
    // from 1900, so 125 gives 2025. The length is in days of plain 365-day years: --years 2 asks
    // for 730 days, with no leap day added.
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    const auto apiId = service.createSchedule(owner, "Demo schedule", "Generated demo data",
                                              SampleData{employees, years * 365, parts.tm_year + 1900});
    out << "Demo e-mail: " << kDemoEmail << "\n"
        << "Demo password: " << password << "\n"
        << "Demo schedule: " << apiId << "\n";
    return 0;
}

int backup(const Options& options, std::ostream& out)
{
    const auto db = *options.get("db");
    const auto to = *options.get("to");
    if (isMariaDbAddress(db))
        throw UsageError("backup copies a SQLite database; a MariaDB store is backed up with "
                         "'mariadb-dump --single-transaction'");
    std::error_code ignored;
    // The error_code overload does not throw: a path that cannot be examined is reported like a
    // missing database.
    if (!std::filesystem::exists(db, ignored))
        throw std::runtime_error("the database " + db + " does not exist");
    const auto bytes = copySqliteStore(db, to);
    out << "Backup of " << db << " written to " << to << " (" << bytes << " bytes)\n";
    return 0;
}

int notification(const std::string& action, const Options& options, std::ostream& out)
{
    if (action == "set") {
        // Both switches and the message are checked before the store is opened, so a usage error
        // touches no database.
        const bool successfulOnly = switchValue(options, "successful-request-only");
        const bool skipErrorMessage = switchValue(options, "skip-error-message");
        // With exceptions switched off, malformed JSON comes back as a discarded value, which the
        // next test turns into a UsageError instead of a parse exception.
        const auto messages = nlohmann::json::parse(*options.get("message"), nullptr, false);
        if (messages.is_discarded())
            throw UsageError("--message must be a JSON object of texts per language code");
        const auto database = openExisting(options);
        Service service(*database);
        const auto id = service.setNotification(messages, options.get("type").value_or("information"),
                                                successfulOnly, skipErrorMessage);
        out << "Notification " << id << " set\n";
        return 0;
    }
    const auto database = openExisting(options);
    Service service(*database);
    if (action == "clear") {
        service.clearNotification();
        out << "Notification cleared\n";
        return 0;
    }
    // Reached for every action other than "set" and "clear", so showing the current notification
    // is the default.
    if (auto current = service.notification())
        out << current->dump(2) << "\n";
    else
        out << "No notification is set\n";
    return 0;
}

} // namespace vm::server::commandline
