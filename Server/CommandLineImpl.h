#pragma once
// What the files of the command line share: the options of one command as
// given, the error of a wrong command line, and the commands themselves
// (CommandLine.cpp reads the arguments and calls one of them).

#include "Store.h"

#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vm::server::commandline {

inline constexpr const char* kPrefix = "velmora-server: ";

// Writes one line of the service's own log, its prefix included, in one
// write: while it serves, the front's threads log requests to the same
// stream, and a line written in pieces can be cut by one of theirs.
inline void logLine(std::ostream& err, std::string_view text)
{
    std::string line = kPrefix;
    line += text;
    line += '\n';
    err << line << std::flush;
}

struct Options
{
    std::map<std::string, std::string> values;
    std::optional<std::string> get(const std::string& name) const
    {
        auto found = values.find(name);
        if (found == values.end())
            return std::nullopt;
        return found->second;
    }
};

// Thrown for a wrong command line: the message names what is wrong; the
// usage is not repeated.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The whole number of option `name` within [low, high], `fallback` when it is
// not given; anything else is a wrong command line.
int integerOption(const Options& options, const std::string& name, int fallback, int low, int high);

// One line of `in` without its line end.
std::string readLine(std::istream& in);
// At a terminal: asked twice without echo. Otherwise one line of `in`; a
// second line, as a script that answers both prompts sends it, must repeat
// the first.
std::string readNewPassword(std::istream& in, std::ostream& out);

// The password of a MariaDB store: the first line of --db-password-file, or
// VELMORA_DB_PASSWORD. Never an argument: others see the command line.
std::string storePassword(const Options& options);
// A wrong mysql:// address is a wrong command line.
void checkStoreAddress(const std::string& db);
// The database of --db, created when missing (init, demo).
Database openDatabase(const Options& options, Durability durability, Database::Missing missing);
// Every command but init and demo works on an existing database only: a
// missing one (a misspelt file or schema) is named with the command that
// creates it, never made empty.
std::unique_ptr<Database> openExisting(const Options& options, Durability durability = Durability::Full,
                                       Database::Use use = Database::Use::Shared);
// --secret-key-file, or the default under the user's configuration folder,
// which is made (private) when missing. Empty when there is no home.
std::filesystem::path secretKeyFile(const Options& options);

// The commands; each returns the process exit code or throws: UsageError for
// a wrong command line, any other exception for a refusal or a failure.
int serve(const Options& options, std::ostream& out, std::ostream& err);
int init(const Options& options, std::ostream& out);
int addUser(const Options& options, std::istream& in, std::ostream& out);
int listUsers(const Options& options, std::ostream& out);
int changePassword(const Options& options, std::istream& in, std::ostream& out);
int demo(const Options& options, std::ostream& out);
int backup(const Options& options, std::ostream& out);
// `action` is set, clear or show.
int notification(const std::string& action, const Options& options, std::ostream& out);

} // namespace vm::server::commandline
