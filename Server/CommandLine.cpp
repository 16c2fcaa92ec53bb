// The command line: the usage and help texts, the table of commands and
// their options, reading the arguments, and the dispatch to one command.
#include "CommandLine.h"

#include "CommandLineImpl.h"
#include "Service.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace vm::server {

using namespace commandline;

namespace {

// Goes to standard output when help is asked for and to the error stream when no argument is
// given. The command table repeats the usage lines in each command's help, so a changed option has
// to be changed in both.
constexpr const char* kUsage =
    "Usage:\n"
    "  velmora-server init --db FILE\n"
    "  velmora-server serve --db FILE --listen HOST:PORT [--cert FILE --key FILE] [options]\n"
    "  velmora-server user add --db FILE --email ADDRESS [--name NAME]\n"
    "  velmora-server user list --db FILE\n"
    "  velmora-server user passwd --db FILE --email ADDRESS\n"
    "  velmora-server demo --db FILE [--employees N] [--years Y]\n"
    "  velmora-server backup --db FILE --to FILE\n"
    "  velmora-server notification set --db FILE --message JSON [--type TYPE]\n"
    "                 [--successful-request-only 0|1] [--skip-error-message 0|1]\n"
    "  velmora-server notification clear --db FILE\n"
    "  velmora-server notification show --db FILE\n"
    "  velmora-server --version\n"
    "  velmora-server COMMAND --help\n"
    "Options take their value as --option VALUE or --option=VALUE.\n"
    "--db takes a SQLite file or a MariaDB/MySQL address mysql://user@host:port/schema; the\n"
    "password of that account comes from --db-password-file FILE or from the environment\n"
    "variable VELMORA_DB_PASSWORD, never from the command line.\n";
// The help of serve names the wait.
static_assert(kStoreLockWait == std::chrono::seconds(5));

// An option of one command, named without its leading dashes. A missing required option is refused
// once all arguments are read.
struct OptionSpec
{
    const char* name;
    bool required;
};

// One row of the command table. A space in the name makes the command part of a group: "user add"
// is matched against two arguments, "init" against one.
struct Command
{
    const char* name; // "user add"
    std::vector<OptionSpec> options;
    // Must begin with "Usage: " and have a line break after the first usage line: the list of a
    // group's commands is cut out of it by these two.
    const char* help;
};

// The table is built on the first call and lives until the program ends, so pointers to its rows
// stay valid. A new row also needs its own branch in runCommandLine(), where a name without one is
// taken for a notification command.
const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {"init",
         {{"db", true}},
         "Usage: velmora-server init --db FILE\n"
         "Creates an empty database (a SQLite file, or the schema of a mysql:// address)\n"
         "for the accounts and schedules of the service; one that is there is left as it\n"
         "is. Every other command but demo needs it and refuses a database that is not\n"
         "there. A SQLite file is made readable by its owner only.\n"},
        {"serve",
         {{"db", true},
          {"listen", true},
          {"cert", false},
          {"key", false},
          {"sync", false},
          {"login-attempts", false},
          {"login-attempts-per-address", false},
          {"login-window", false},
          {"secret-key-file", false},
          {"shutdown-grace", false}},
         "Usage: velmora-server serve --db FILE --listen HOST:PORT [--cert FILE --key FILE] [options]\n"
         "Serves the schedule service on an existing database (made by init or demo); a\n"
         "SQLite database is served by one service at a time, a second is refused.\n"
         "Without --cert/--key plain HTTP is served, and only on a loopback address.\n"
         "  --sync full|normal              full (default): every acknowledged change is on disk;\n"
         "                                  normal: faster, a power loss may take back the last changes\n"
         "  --login-attempts N              failed logins per e-mail address in the window (10)\n"
         "  --login-attempts-per-address N  failed logins per client address in the window (100)\n"
         "  --login-window SECONDS          the window of failed logins (900)\n"
         "  --secret-key-file FILE          the key that seals the database passwords of self-hosted\n"
         "                                  schedules, kept apart from the database (default:\n"
         "                                  $XDG_CONFIG_HOME/velmora-server/secret.key, else\n"
         "                                  ~/.config/velmora-server/secret.key); created with mode 0600\n"
         "                                  when missing. A key file that others may read or write is\n"
         "                                  refused, and so are self-hosted schedules.\n"
         "  --shutdown-grace SECONDS        how long requests in flight may still run after\n"
         "                                  a signal that stops the service (10)\n"
         "SIGTERM, SIGINT (Ctrl-C), SIGHUP (its terminal closed) and SIGQUIT (Ctrl-\\) stop\n"
         "the service: it logs \"stopping\", accepts no new connection, idle ones close at\n"
         "once, requests in flight get the shutdown grace; what is still open then is\n"
         "closed, and the process logs \"stopped\" and ends with 0 within the grace and one\n"
         "second. SIGUSR1 and SIGUSR2 (log rotation: the log goes to standard error) and\n"
         "SIGPIPE are logged and ignored.\n"
         "A store that cannot be reached, is locked by another program for more than 5 s,\n"
         "or cannot be read is answered server_maintenance with Retry-After: 10; /version\n"
         "then answers HTTP 503, which a monitor sees.\n"
         "--db mysql://user@host:port/schema keeps the store on a MariaDB or MySQL server\n"
         "(made by init); several services may share it. The password: --db-password-file\n"
         "FILE (its first line) or VELMORA_DB_PASSWORD.\n"
         "--sync applies to SQLite; a MariaDB server's durability is its own setting.\n"},
        {"user add",
         {{"db", true}, {"email", true}, {"name", false}},
         "Usage: velmora-server user add --db FILE --email ADDRESS [--name NAME]\n"
         "Creates an account. The password is asked twice at a terminal prompt (without\n"
         "echo), or read from standard input: one line, or two equal lines.\n"
         "The database must exist: 'velmora-server init --db FILE' creates it.\n"},
        {"user list",
         {{"db", true}},
         "Usage: velmora-server user list --db FILE\nLists the accounts: id, e-mail address, name.\n"},
        {"user passwd",
         {{"db", true}, {"email", true}},
         "Usage: velmora-server user passwd --db FILE --email ADDRESS\n"
         "Sets the password of an account (asked twice at a terminal prompt, or read from\n"
         "standard input: one line, or two equal lines) and revokes every login token of\n"
         "the account.\n"},
        {"demo",
         {{"db", true}, {"employees", false}, {"years", false}},
         "Usage: velmora-server demo --db FILE [--employees N] [--years Y]\n"
         "Creates a demo account and a demo schedule with generated data of N employees\n"
         "(default 40) over Y years (default 1) from 1 January of this year, and prints\n"
         "the demo e-mail address and password. The database is created when missing;\n"
         "one that holds the demo account already is refused.\n"},
        {"backup",
         {{"db", true}, {"to", true}},
         "Usage: velmora-server backup --db FILE --to FILE\n"
         "Writes a copy of a SQLite database, also while the service runs and planners\n"
         "write: one consistent state with every change acknowledged before the backup\n"
         "began, in one step that finishes whatever the rate of writes. The copy is\n"
         "readable by its owner only and appears under its name only once it is\n"
         "complete; a file of that name is left as it is and refused. A MariaDB store is\n"
         "backed up with mariadb-dump --single-transaction.\n"},
        {"notification set",
         {{"db", true},
          {"message", true},
          {"type", false},
          {"successful-request-only", false},
          {"skip-error-message", false}},
         "Usage: velmora-server notification set --db FILE --message JSON [--type TYPE]\n"
         "                 [--successful-request-only 0|1] [--skip-error-message 0|1]\n"
         "Sets the notification that every login receives once, with its next answer.\n"
         "JSON holds the texts per language code, e.g. '{\"en\": \"...\"}'; TYPE is\n"
         "information (default), warning or error.\n"},
        {"notification clear",
         {{"db", true}},
         "Usage: velmora-server notification clear --db FILE\nRemoves the notification.\n"},
        {"notification show",
         {{"db", true}},
         "Usage: velmora-server notification show --db FILE\nPrints the notification that is set.\n"},
    };
    return list;
}

// "--name value" and "--name=value"; `help` is set by --help or -h.
Options parseOptions(const Command& command, const std::vector<std::string>& arguments, std::size_t first,
                     bool& help)
{
    Options options;
    // `first` is the number of words in the command's name, so reading starts behind it.
    for (std::size_t i = first; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        // Returns before the required options are checked, so "init --help" works without --db.
        // Options before it are still read: an unknown one is refused first, and in "init --db
        // --help" the word is the value of --db.
        if (argument == "--help" || argument == "-h") {
            help = true;
            return options;
        }
        // A lone word or a single dash is refused: everything behind the command is an option or
        // an option's value.
        if (argument.rfind("--", 0) != 0)
            throw UsageError("unexpected argument '" + argument + "' for " + command.name);
        std::string name = argument.substr(2);
        std::optional<std::string> value;
        // Splits at the first equals sign only, so --name=a=b gives the value "a=b", and --name=
        // gives an empty value rather than taking the next argument.
        if (const auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        bool known = false;
        // --db-password-file is accepted wherever --db is, without a row of its own in the table.
        for (const auto& spec : command.options)
            known =
                known || name == spec.name || (name == "db-password-file" && std::string(spec.name) == "db");
        if (!known)
            throw UsageError("unknown option --" + name + " for " + command.name);
        if (!value) {
            if (i + 1 >= arguments.size())
                throw UsageError("option --" + name + " needs a value");
            // The next argument is taken whatever it looks like, even when it begins with dashes;
            // the ++i keeps the loop from reading it again as an option.
            value = arguments[++i];
        }
        // An option given twice keeps its last value.
        options.values[name] = *value;
    }
    for (const auto& spec : command.options)
        if (spec.required && !options.get(spec.name))
            throw UsageError(std::string(command.name) + " needs --" + spec.name);
    return options;
}

// The edits (insertions, deletions, substitutions) that turn `a` into `b`.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    // One row of the distance table is enough: after round i, row[j] is the distance between the
    // first i letters of `a` and the first j of `b`. It starts with the empty `a`, where j
    // insertions are needed.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous round's value one column to the left, which row[] itself no longer
        // has once that column is overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three ways are deleting from `a`, inserting from `b`, and keeping or replacing a
            // letter. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, so the distance is 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The command (or group) nearest to a mistyped one, or "" when none is near
// enough to be meant: at most a third of its letters differ.
std::string nearestCommand(const std::string& typed)
{
    // Holds the full names and the first words of the groups, so a mistyped group alone finds its
    // match too. A group's word is listed once per command, which does no harm to the search.
    std::vector<std::string> names;
    for (const auto& command : commands()) {
        const std::string name = command.name;
        names.push_back(name);
        if (const auto space = name.find(' '); space != std::string::npos)
            names.push_back(name.substr(0, space));
    }
    std::string nearest;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (const auto& name : names) {
        const auto distance = editDistance(typed, name);
        // On a tie the name that comes first in the table stays.
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    // "bakcup" is 2 edits from "backup", whose 6 letters allow 2, so it is suggested; names of up
    // to 5 letters allow 1. A distance of 0 gives no suggestion: it comes up when a group's name
    // is followed by an option, and repeating the name would not help.
    return best > 0 && best <= std::max<std::size_t>(1, nearest.size() / 3) ? nearest : std::string();
}

// Options given before the command ("--db FILE user list") are read as the
// command's own: the command's words come first. Options alone, without a
// command after them, are refused.
std::vector<std::string> commandFirst(const std::vector<std::string>& arguments)
{
    // Becomes the number of leading arguments that are options and their values. With "--db a.db
    // user list" it is 2, and the result is "user list --db a.db".
    std::size_t i = 0;
    // "--name value" takes two places and "--name=value" one. --help and --version end the run,
    // since they take no value.
    while (i < arguments.size() && arguments[i].rfind("--", 0) == 0 && arguments[i] != "--help" &&
           arguments[i] != "--version")
        i += arguments[i].find('=') == std::string::npos ? 2 : 1;
    // Also the way out for an empty list, so arguments[0] in the message below exists.
    if (i == 0)
        return arguments;
    // A last option without its value moves i one past the end, hence >= rather than ==.
    if (i >= arguments.size() || arguments[i].rfind("-", 0) == 0)
        throw UsageError("the options " + arguments[0] + "... are not followed by a command; give the command "
                         "first, e.g. 'velmora-server user list --db FILE'");
    // The second word counts only for the two groups and only when it is no option. A new group
    // has to be added here and in runCommandLine().
    std::size_t words = 1;
    if ((arguments[i] == "user" || arguments[i] == "notification") && i + 1 < arguments.size() &&
        arguments[i + 1].rfind("-", 0) != 0)
        words = 2;
    std::vector<std::string> reordered(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                                       arguments.begin() + static_cast<std::ptrdiff_t>(i + words));
    // The leading options go in before the later ones, so in "--db a init --db b" the later b
    // wins, as parseOptions() keeps the last value.
    reordered.insert(reordered.end(), arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(i));
    reordered.insert(reordered.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i + words), arguments.end());
    return reordered;
}

} // namespace

namespace commandline {

// Reads a whole number with both limits included. The fallback is returned as it is, without a
// check against them.
int integerOption(const Options& options, const std::string& name, int fallback, int low, int high)
{
    const auto text = options.get(name);
    if (!text)
        return fallback;
    try {
        std::size_t used = 0;
        // stol() stops at the first character that is no digit, so `used` must reach the end:
        // "10s" gives 10 with 2 of 3 characters used and is refused. The range is checked while
        // the value is still a long, so the cast to int loses nothing as both limits are ints.
        const long value = std::stol(*text, &used);
        if (used == text->size() && value >= low && value <= high)
            return static_cast<int>(value);
    } catch (const std::exception&) {
    }
    // Reached by text with something left over, by a number out of range, and by text that stol()
    // throws on, such as an empty one, so all of them get the same message.
    throw UsageError("--" + name + " takes a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not '" + *text + "'");
}

} // namespace commandline

// Runs one command and returns the exit status: 2 for a wrong command line, 1 when the command
// throws another exception, otherwise what the command returns. The streams are passed in, so what
// is written here goes to `out` or `err` and no global stream is touched.
int runCommandLine(const std::vector<std::string>& given, std::istream& in, std::ostream& out,
                   std::ostream& err)
{
    std::vector<std::string> arguments;
    // Has a handler of its own because no command is known yet that the hint could name.
    try {
        arguments = commandFirst(given);
    } catch (const UsageError& error) {
        err << kPrefix << error.what() << "\n"
            << "Run 'velmora-server --help' for the usage.\n";
        return 2;
    }
    // Nothing was asked for, so the usage counts as an error here: error stream and status 2,
    // against standard output and 0 for --help below.
    if (arguments.empty()) {
        err << kUsage;
        return 2;
    }
    if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        out << kUsage;
        return 0;
    }
    // Recognised only as the first argument; what follows it is not looked at.
    if (arguments[0] == "--version") {
        out << "velmora-server " << ServiceOptions().version << "\n";
        return 0;
    }
    // A group of commands alone, or with --help: its commands.
    if (arguments[0] == "user" || arguments[0] == "notification") {
        const bool help = arguments.size() > 1 && (arguments[1] == "--help" || arguments[1] == "-h");
        if (arguments.size() == 1 || help) {
            auto& to = help ? out : err;
            to << "Usage:\n";
            // The space after the group's name keeps out a command that merely begins with the
            // same letters.
            for (const auto& candidate : commands())
                if (std::string(candidate.name).rfind(arguments[0] + " ", 0) == 0) {
                    const std::string usage = candidate.help;
                    // Skips the 7 characters of "Usage: " and stops before the first line break,
                    // so "notification set", whose usage takes two lines, shows only the first.
                    to << "  " << usage.substr(7, usage.find('\n') - 7) << "\n";
                }
            to << "Run 'velmora-server " << arguments[0] << " COMMAND --help' for one command.\n";
            return help ? 0 : 2;
        }
    }
    // The command: one word, or two for the commands of a group.
    const Command* command = nullptr;
    // Set together with `command`; parseOptions() starts reading at this index.
    std::size_t words = 0;
    // The loop runs to the end without a break, which is fine as long as names in the table are
    // unique; of two equal ones the last would be taken.
    for (const auto& candidate : commands()) {
        const std::string name = candidate.name;
        const auto space = name.find(' ');
        if (space == std::string::npos ? arguments[0] == name
                                       : arguments.size() > 1 && arguments[0] == name.substr(0, space) &&
                                             arguments[1] == name.substr(space + 1)) {
            command = &candidate;
            words = space == std::string::npos ? 1 : 2;
        }
    }
    try {
        if (!command) {
            // A second word that is no option is part of what was typed: "user ad" is compared as
            // a whole and leads to "user add".
            const auto what = arguments.size() > 1 && arguments[1].rfind("--", 0) != 0
                                  ? arguments[0] + " " + arguments[1]
                                  : arguments[0];
            const auto nearest = nearestCommand(what);
            throw UsageError("unknown command: " + what +
                             (nearest.empty() ? std::string() : "; did you mean '" + nearest + "'?"));
        }
        bool help = false;
        const Options options = parseOptions(*command, arguments, words, help);
        // Comes before the dispatch, so a command with --help touches no database.
        if (help) {
            out << command->help;
            return 0;
        }
        const std::string name = command->name;
        if (name == "init")
            return init(options, out);
        if (name == "serve")
            return serve(options, out, err);
        if (name == "user add")
            return addUser(options, in, out);
        if (name == "user list")
            return listUsers(options, out);
        if (name == "user passwd")
            return changePassword(options, in, out);
        if (name == "demo")
            return demo(options, out);
        if (name == "backup")
            return backup(options, out);
        // The names left are the three of the notification group; what follows the space, "set",
        // "clear" or "show", is passed on.
        return notification(name.substr(name.find(' ') + 1), options, out);
    } catch (const UsageError& error) {
        // `command` is declared outside the try so that the hint can name it: "velmora-server user
        // add --help" for a known command, "velmora-server --help" for an unknown one.
        err << kPrefix << error.what() << "\n"
            << "Run 'velmora-server " << (command ? command->name : "") << (command ? " " : "")
            << "--help' for the usage.\n";
        return 2;
    } catch (const std::exception& error) {
        // Refusals and failures alike: one prefix for every message.
        err << kPrefix << error.what() << "\n";
        // Differs from the 2 above, so a calling script can tell a failed command from a mistyped
        // one.
        return 1;
    }
}

} // namespace vm::server
