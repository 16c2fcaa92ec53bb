#include "CommandLine.h"

#include "ApiError.h"
#include "Crypto.h"
#include "Server.h"
#include "Service.h"
#include "Store.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace vm::server {

namespace {

constexpr const char* kUsage =
    "Usage:\n"
    "  velmora-server init --db FILE\n"
    "  velmora-server serve --db FILE --listen HOST:PORT [--cert FILE --key FILE] [options]\n"
    "  velmora-server user add --db FILE --email ADDRESS [--name NAME]\n"
    "  velmora-server user list --db FILE\n"
    "  velmora-server user passwd --db FILE --email ADDRESS\n"
    "  velmora-server demo --db FILE [--employees N] [--years Y]\n"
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

constexpr const char* kDemoEmail = "demo@velmora.invalid";
constexpr const char* kPrefix = "velmora-server: ";

struct OptionSpec
{
    const char* name;
    bool required;
};

struct Command
{
    const char* name; // "user add"
    std::vector<OptionSpec> options;
    const char* help;
};

const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {"init",
         {{"db", true}},
         "Usage: velmora-server init --db FILE\n"
         "Creates an empty database (a SQLite file, or the schema of a mysql:// address)\n"
         "for the accounts and schedules of the service; one that is there is left as it\n"
         "is. The commands that add accounts need it; serve and demo create it as well.\n"},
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
         "Serves the schedule service. The database is created when missing.\n"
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
         "                                  SIGTERM or SIGINT (10)\n"
         "SIGTERM or SIGINT stop the service: it accepts no new connection, idle ones close\n"
         "at once, requests in flight get the shutdown grace; what is still open then is\n"
         "closed, and the process ends within the grace and one second.\n"
         "--db mysql://user@host:port/schema keeps the store on a MariaDB or MySQL server\n"
         "(the schema is created when missing); several services may share it. The\n"
         "password: --db-password-file FILE (its first line) or VELMORA_DB_PASSWORD.\n"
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

// "--name value" and "--name=value"; `help` is set by --help or -h.
Options parseOptions(const Command& command, const std::vector<std::string>& arguments, std::size_t first,
                     bool& help)
{
    Options options;
    for (std::size_t i = first; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
            return options;
        }
        if (argument.rfind("--", 0) != 0)
            throw UsageError("unexpected argument '" + argument + "' for " + command.name);
        std::string name = argument.substr(2);
        std::optional<std::string> value;
        if (const auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        bool known = false;
        for (const auto& spec : command.options)
            known =
                known || name == spec.name || (name == "db-password-file" && std::string(spec.name) == "db");
        if (!known)
            throw UsageError("unknown option --" + name + " for " + command.name);
        if (!value) {
            if (i + 1 >= arguments.size())
                throw UsageError("option --" + name + " needs a value");
            value = arguments[++i];
        }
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
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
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
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    return best > 0 && best <= std::max<std::size_t>(1, nearest.size() / 3) ? nearest : std::string();
}

// Options given before the command ("--db FILE user list") are read as the
// command's own: the command's words come first. Options alone, without a
// command after them, are refused.
std::vector<std::string> commandFirst(const std::vector<std::string>& arguments)
{
    std::size_t i = 0;
    while (i < arguments.size() && arguments[i].rfind("--", 0) == 0 && arguments[i] != "--help" &&
           arguments[i] != "--version")
        i += arguments[i].find('=') == std::string::npos ? 2 : 1;
    if (i == 0)
        return arguments;
    if (i >= arguments.size() || arguments[i].rfind("-", 0) == 0)
        throw UsageError("the options " + arguments[0] + "... are not followed by a command; give the command "
                         "first, e.g. 'velmora-server user list --db FILE'");
    std::size_t words = 1;
    if ((arguments[i] == "user" || arguments[i] == "notification") && i + 1 < arguments.size() &&
        arguments[i + 1].rfind("-", 0) != 0)
        words = 2;
    std::vector<std::string> reordered(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                                       arguments.begin() + static_cast<std::ptrdiff_t>(i + words));
    reordered.insert(reordered.end(), arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(i));
    reordered.insert(reordered.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i + words), arguments.end());
    return reordered;
}

int integerOption(const Options& options, const std::string& name, int fallback, int low, int high)
{
    const auto text = options.get(name);
    if (!text)
        return fallback;
    try {
        std::size_t used = 0;
        const long value = std::stol(*text, &used);
        if (used == text->size() && value >= low && value <= high)
            return static_cast<int>(value);
    } catch (const std::exception&) {
    }
    throw UsageError("--" + name + " takes a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not '" + *text + "'");
}

// The terminal state a password prompt changes, restored also when the
// prompt is ended by a signal.
termios g_savedTerminal{};
volatile std::sig_atomic_t g_terminalChanged = 0;

extern "C" void restoreTerminalAndRaise(int signal)
{
    if (g_terminalChanged)
        tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::string readLine(std::istream& in)
{
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// At a terminal: asked twice without echo. Otherwise one line of `in`; a
// second line, as a script that answers both prompts sends it, must repeat
// the first.
std::string readNewPassword(std::istream& in, std::ostream& out)
{
    const bool terminal = &in == &std::cin && isatty(STDIN_FILENO);
    if (!terminal) {
        const auto first = readLine(in);
        if (in && in.peek() != std::char_traits<char>::eof()) {
            const auto second = readLine(in);
            if (second != first)
                throw std::runtime_error("the two passwords differ");
        }
        return first;
    }
    tcgetattr(STDIN_FILENO, &g_savedTerminal);
    struct sigaction handler
    {
    }, oldInt{}, oldTerm{}, oldHup{};
    handler.sa_handler = restoreTerminalAndRaise;
    sigemptyset(&handler.sa_mask);
    sigaction(SIGINT, &handler, &oldInt);
    sigaction(SIGTERM, &handler, &oldTerm);
    sigaction(SIGHUP, &handler, &oldHup);
    termios silent = g_savedTerminal;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    g_terminalChanged = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    out << "Password: " << std::flush;
    const auto first = readLine(in);
    out << "\nPassword again: " << std::flush;
    const auto second = readLine(in);
    out << "\n";
    tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    g_terminalChanged = 0;
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    if (first != second)
        throw std::runtime_error("the two passwords differ");
    return first;
}

// The password of a MariaDB store: the first line of --db-password-file, or
// VELMORA_DB_PASSWORD. Never an argument: others see the command line.
std::string storePassword(const Options& options)
{
    const auto db = *options.get("db");
    const auto file = options.get("db-password-file");
    if (!isMariaDbAddress(db)) {
        if (file)
            throw UsageError("--db-password-file is for a mysql:// database, not a file");
        return {};
    }
    if (file) {
        std::ifstream in(*file);
        if (!in)
            throw UsageError("cannot read the password file " + *file);
        return readLine(in);
    }
    if (const char* password = std::getenv("VELMORA_DB_PASSWORD"))
        return password;
    return {};
}

// A wrong mysql:// address is a wrong command line.
void checkStoreAddress(const std::string& db)
{
    if (!isMariaDbAddress(db))
        return;
    try {
        parseMariaDbAddress(db);
    } catch (const StoreError& error) {
        throw UsageError(error.what());
    }
}

Database openDatabase(const Options& options, Durability durability, Database::Missing missing)
{
    const auto db = *options.get("db");
    checkStoreAddress(db);
    return Database(db, durability, missing, storePassword(options));
}

// Every administration command works on an existing database only; a
// missing one is named with the command that creates it.
Database openExisting(const Options& options)
{
    const auto db = *options.get("db");
    const auto missing = [&db] {
        return std::runtime_error("the database " + db + " does not exist; create it with 'velmora-server init --db " +
                                  db + "'");
    };
    // A wrong command line is named first.
    checkStoreAddress(db);
    const auto password = storePassword(options);
    std::error_code ignored;
    if (!isMariaDbAddress(db) && !std::filesystem::exists(db, ignored))
        throw missing();
    try {
        return Database(db, Durability::Full, Database::Missing::Refuse, password);
    } catch (const MissingSchema&) {
        throw missing();
    }
}

// --secret-key-file, or the default under the user's configuration folder,
// which is made (private) when missing. Empty when there is no home.
std::filesystem::path secretKeyFile(const Options& options)
{
    if (auto file = options.get("secret-key-file")) {
        if (file->empty())
            throw UsageError("--secret-key-file needs a file name");
        return *file;
    }
    std::filesystem::path folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::filesystem::path(home) / ".config";
    else
        return {};
    folder /= "velmora-server";
    std::error_code error;
    if (!std::filesystem::exists(folder, error) && std::filesystem::create_directories(folder, error))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    return folder / "secret.key";
}

int serve(const Options& options, std::ostream& out, std::ostream& err)
{
    const auto db = *options.get("db");
    const auto listen = *options.get("listen");
    ListenOptions listenOptions;
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0)
        throw UsageError("--listen must be HOST:PORT, not '" + listen + "'");
    listenOptions.host = listen.substr(0, colon);
    Options port;
    port.values["port"] = listen.substr(colon + 1);
    try {
        listenOptions.port = integerOption(port, "port", 0, 0, 65535);
    } catch (const UsageError&) {
        throw UsageError("invalid port in --listen '" + listen + "'");
    }
    listenOptions.certificateFile = options.get("cert").value_or("");
    listenOptions.keyFile = options.get("key").value_or("");
    const auto sync = options.get("sync").value_or("full");
    if (sync != "full" && sync != "normal")
        throw UsageError("--sync takes full or normal, not '" + sync + "'");
    ServiceOptions serviceOptions;
    serviceOptions.maxFailedLogins = integerOption(options, "login-attempts", 10, 1, 1000000);
    serviceOptions.maxFailedLoginsPerAddress =
        integerOption(options, "login-attempts-per-address", 100, 1, 1000000);
    serviceOptions.failedLoginWindow = integerOption(options, "login-window", 15 * 60, 1, 7 * 24 * 3600);
    serviceOptions.secretKeyFile = secretKeyFile(options);
    listenOptions.shutdownGraceSeconds = integerOption(options, "shutdown-grace", 10, 0, 3600);

    // SIGINT and SIGTERM end the service through a thread that waits for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::error_code ignored;
    checkStoreAddress(db);
    const bool existed = isMariaDbAddress(db) || std::filesystem::exists(db, ignored);
    const auto password = storePassword(options);
    std::optional<Database> database;
    std::optional<Service> service;
    std::optional<HttpServer> server;
    int bound = 0;
    try {
        database.emplace(db, sync == "full" ? Durability::Full : Durability::Normal,
                         Database::Missing::Create, password);
        service.emplace(*database, serviceOptions);
        server.emplace(*service, listenOptions);
        bound = server->bind();
    } catch (...) {
        // A start that fails leaves no empty database behind.
        server.reset();
        service.reset();
        database.reset();
        if (!existed)
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                std::filesystem::remove(db + suffix, ignored);
        throw;
    }
    out << "velmora-server listening on " << (server->tls() ? "https://" : "http://") << listenOptions.host
        << ":" << bound << "/" << std::endl;
    std::mutex stopMutex;
    std::condition_variable stopped;
    bool done = false;
    const auto grace = std::chrono::seconds(listenOptions.shutdownGraceSeconds);
    std::thread waiter([&, signals] {
        int received = 0;
        sigwait(&signals, &received);
        if (received == SIGUSR1)
            return;
        err << kPrefix << "stopping\n" << std::flush;
        server->stop();
        // The front closes what is left when the grace ends; a request that
        // still holds a thread a moment later (a long statement) does not
        // keep the process: its transaction is rolled back by the store.
        std::unique_lock lock(stopMutex);
        if (!stopped.wait_for(lock, grace + std::chrono::milliseconds(800), [&] { return done; })) {
            err << kPrefix << "stopped with requests still running\n" << std::flush;
            std::_Exit(0);
        }
    });
    server->run();
    // The workers finish what they run: bounded by the waiter above.
    server.reset();
    {
        std::lock_guard lock(stopMutex);
        done = true;
    }
    stopped.notify_all();
    // The waiter may still wait for a signal: wake it.
    pthread_kill(waiter.native_handle(), SIGUSR1);
    waiter.join();
    err << kPrefix << "stopped\n" << std::flush;
    return 0;
}

int init(const Options& options, std::ostream& out)
{
    const auto db = *options.get("db");
    std::error_code ignored;
    const bool existed = !isMariaDbAddress(db) && std::filesystem::exists(db, ignored);
    Database database = openDatabase(options, Durability::Full, Database::Missing::Create);
    out << "Database " << database.path() << (existed ? " is there already" : " is ready") << "\n";
    return 0;
}

int addUser(const Options& options, std::istream& in, std::ostream& out)
{
    Database database = openExisting(options);
    Service service(database);
    const std::string password = readNewPassword(in, out);
    const auto id = service.addUser(*options.get("email"), options.get("name").value_or(""), password);
    out << "Created account " << id << " for " << *options.get("email") << "\n";
    return 0;
}

int listUsers(const Options& options, std::ostream& out)
{
    Database database = openExisting(options);
    Service service(database);
    for (const auto& user : service.listUsers())
        out << user.id << "\t" << user.email << "\t" << user.name << "\n";
    return 0;
}

int changePassword(const Options& options, std::istream& in, std::ostream& out)
{
    Database database = openExisting(options);
    Service service(database);
    const auto email = *options.get("email");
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
    if (service.userExists(kDemoEmail))
        throw ApiError(409, "forbidden_duplicate",
                       std::string("the demo account ") + kDemoEmail + " exists already in " + database.path() +
                           "; set its password with 'velmora-server user passwd --db " + database.path() +
                           " --email " + kDemoEmail + "', or give another --db");
    const std::string password = randomToken(16);
    const auto owner = service.addUser(kDemoEmail, "Demo Planner", password);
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

bool switchValue(const Options& options, const std::string& name)
{
    const auto value = options.get(name).value_or("0");
    if (value != "0" && value != "1")
        throw UsageError("--" + name + " takes 0 or 1, not '" + value + "'");
    return value == "1";
}

int notification(const std::string& action, const Options& options, std::ostream& out)
{
    if (action == "set") {
        const bool successfulOnly = switchValue(options, "successful-request-only");
        const bool skipErrorMessage = switchValue(options, "skip-error-message");
        const auto messages = nlohmann::json::parse(*options.get("message"), nullptr, false);
        if (messages.is_discarded())
            throw UsageError("--message must be a JSON object of texts per language code");
        Database database = openExisting(options);
        Service service(database);
        const auto id = service.setNotification(messages, options.get("type").value_or("information"),
                                                successfulOnly, skipErrorMessage);
        out << "Notification " << id << " set\n";
        return 0;
    }
    Database database = openExisting(options);
    Service service(database);
    if (action == "clear") {
        service.clearNotification();
        out << "Notification cleared\n";
        return 0;
    }
    if (auto current = service.notification())
        out << current->dump(2) << "\n";
    else
        out << "No notification is set\n";
    return 0;
}

} // namespace

int runCommandLine(const std::vector<std::string>& given, std::istream& in, std::ostream& out,
                   std::ostream& err)
{
    std::vector<std::string> arguments;
    try {
        arguments = commandFirst(given);
    } catch (const UsageError& error) {
        err << kPrefix << error.what() << "\n"
            << "Run 'velmora-server --help' for the usage.\n";
        return 2;
    }
    if (arguments.empty()) {
        err << kUsage;
        return 2;
    }
    if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        out << kUsage;
        return 0;
    }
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
            for (const auto& candidate : commands())
                if (std::string(candidate.name).rfind(arguments[0] + " ", 0) == 0) {
                    const std::string usage = candidate.help;
                    to << "  " << usage.substr(7, usage.find('\n') - 7) << "\n";
                }
            to << "Run 'velmora-server " << arguments[0] << " COMMAND --help' for one command.\n";
            return help ? 0 : 2;
        }
    }
    // The command: one word, or two for the commands of a group.
    const Command* command = nullptr;
    std::size_t words = 0;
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
            const auto what = arguments.size() > 1 && arguments[1].rfind("--", 0) != 0
                                  ? arguments[0] + " " + arguments[1]
                                  : arguments[0];
            const auto nearest = nearestCommand(what);
            throw UsageError("unknown command: " + what +
                             (nearest.empty() ? std::string() : "; did you mean '" + nearest + "'?"));
        }
        bool help = false;
        const Options options = parseOptions(*command, arguments, words, help);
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
        return notification(name.substr(name.find(' ') + 1), options, out);
    } catch (const UsageError& error) {
        err << kPrefix << error.what() << "\n"
            << "Run 'velmora-server " << (command ? command->name : "") << (command ? " " : "")
            << "--help' for the usage.\n";
        return 2;
    } catch (const std::exception& error) {
        // Refusals and failures alike: one prefix for every message.
        err << kPrefix << error.what() << "\n";
        return 1;
    }
}

} // namespace vm::server
