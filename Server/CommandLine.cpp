#include "CommandLine.h"

#include "ApiError.h"
#include "Crypto.h"
#include "Server.h"
#include "Service.h"
#include "Store.h"

#include <csignal>
#include <ctime>
#include <iostream>
#include <map>
#include <optional>
#include <pthread.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace vm::server {

namespace {

constexpr const char* kUsage =
    "Usage:\n"
    "  velmora-server serve --db FILE --listen HOST:PORT [--cert FILE --key FILE]\n"
    "      Serves the schedule service. The database is created when missing.\n"
    "      Without --cert/--key plain HTTP is served, and only on a loopback address.\n"
    "  velmora-server user add --db FILE --email ADDRESS [--name NAME]\n"
    "      Creates an account. The password is read from standard input\n"
    "      (prompted without echo on a terminal).\n"
    "  velmora-server demo --db FILE\n"
    "      Creates a demo account and a demo schedule with generated data and\n"
    "      prints the demo e-mail address and password.\n"
    "  velmora-server notification set --db FILE --message JSON [--type TYPE]\n"
    "                 [--successful-request-only 0|1] [--skip-error-message 0|1]\n"
    "      Sets the notification that every login receives once, with its next\n"
    "      answer. JSON holds the texts per language code, e.g. '{\"en\": \"...\"}';\n"
    "      TYPE is information (default), warning or error.\n"
    "  velmora-server notification clear --db FILE\n"
    "      Removes the notification.\n"
    "  velmora-server --help\n";

constexpr const char* kDemoEmail = "demo@velmora.invalid";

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

// "--name value" pairs; anything else is an error.
bool parseOptions(const std::vector<std::string>& arguments, std::size_t first, Options& options,
                  std::ostream& err)
{
    for (std::size_t i = first; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        if (argument.rfind("--", 0) != 0 || i + 1 >= arguments.size()) {
            err << "unexpected argument: " << argument << "\n" << kUsage;
            return false;
        }
        options.values[argument.substr(2)] = arguments[++i];
    }
    return true;
}

std::string readPassword(std::istream& in, std::ostream& out, const char* prompt)
{
    const bool terminal = &in == &std::cin && isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        out << prompt << std::flush;
        tcgetattr(STDIN_FILENO, &saved);
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::string password;
    std::getline(in, password);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        out << "\n";
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return password;
}

int serve(const Options& options, std::ostream& out, std::ostream& err)
{
    const auto db = options.get("db");
    const auto listen = options.get("listen");
    if (!db || !listen) {
        err << "serve needs --db and --listen\n" << kUsage;
        return 2;
    }
    ListenOptions listenOptions;
    const auto colon = listen->rfind(':');
    if (colon == std::string::npos) {
        err << "--listen must be HOST:PORT\n";
        return 2;
    }
    listenOptions.host = listen->substr(0, colon);
    try {
        listenOptions.port = std::stoi(listen->substr(colon + 1));
    } catch (const std::exception&) {
        listenOptions.port = -1;
    }
    if (listenOptions.port < 0 || listenOptions.port > 65535) {
        err << "invalid port in --listen\n";
        return 2;
    }
    listenOptions.certificateFile = options.get("cert").value_or("");
    listenOptions.keyFile = options.get("key").value_or("");

    // SIGINT and SIGTERM end the service through a thread that waits for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    Database database(*db);
    Service service(database);
    HttpServer server(service, listenOptions);
    const int port = server.bind();
    if (port <= 0) {
        err << "cannot listen on " << *listen << "\n";
        return 1;
    }
    out << "velmora-server listening on " << (server.tls() ? "https://" : "http://") << listenOptions.host
        << ":" << port << "/" << std::endl;
    std::thread waiter([&server, signals] {
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    });
    server.run();
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}

int addUser(const Options& options, std::istream& in, std::ostream& out, std::ostream& err)
{
    const auto db = options.get("db");
    const auto email = options.get("email");
    if (!db || !email) {
        err << "user add needs --db and --email\n" << kUsage;
        return 2;
    }
    const std::string password = readPassword(in, out, "Password: ");
    Database database(*db);
    Service service(database);
    const auto id = service.addUser(*email, options.get("name").value_or(""), password);
    out << "Created account " << id << " for " << *email << "\n";
    return 0;
}

int demo(const Options& options, std::ostream& out, std::ostream& err)
{
    const auto db = options.get("db");
    if (!db) {
        err << "demo needs --db\n" << kUsage;
        return 2;
    }
    Database database(*db);
    Service service(database);
    initialiseCrypto();
    const std::string password = randomToken(16);
    const auto owner = service.addUser(kDemoEmail, "Demo Planner", password);
    const auto apiId = service.createSchedule(owner, "Demo schedule", "Generated demo data");
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    service.fillWithSampleData(apiId, 40, 365, parts.tm_year + 1900);
    out << "Demo e-mail: " << kDemoEmail << "\n"
        << "Demo password: " << password << "\n"
        << "Demo schedule: " << apiId << "\n";
    return 0;
}

std::optional<bool> switchValue(const Options& options, const std::string& name, std::ostream& err)
{
    const auto value = options.get(name).value_or("0");
    if (value != "0" && value != "1") {
        err << "--" << name << " takes 0 or 1\n" << kUsage;
        return std::nullopt;
    }
    return value == "1";
}

int notification(bool set, const Options& options, std::ostream& out, std::ostream& err)
{
    const auto db = options.get("db");
    const auto message = options.get("message");
    if (!db || (set && !message)) {
        err << (set ? "notification set needs --db and --message\n" : "notification clear needs --db\n")
            << kUsage;
        return 2;
    }
    Database database(*db);
    Service service(database);
    if (!set) {
        service.clearNotification();
        out << "Notification cleared\n";
        return 0;
    }
    const auto successfulOnly = switchValue(options, "successful-request-only", err);
    const auto skipErrorMessage = switchValue(options, "skip-error-message", err);
    if (!successfulOnly || !skipErrorMessage)
        return 2;
    const auto messages = nlohmann::json::parse(*message, nullptr, false);
    if (messages.is_discarded()) {
        err << "--message must be a JSON object of texts per language code\n";
        return 2;
    }
    const auto id = service.setNotification(messages, options.get("type").value_or("information"),
                                            *successfulOnly, *skipErrorMessage);
    out << "Notification " << id << " set\n";
    return 0;
}

} // namespace

int runCommandLine(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                   std::ostream& err)
{
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        (arguments.empty() ? err : out) << kUsage;
        return arguments.empty() ? 2 : 0;
    }
    try {
        Options options;
        if (arguments[0] == "serve") {
            if (!parseOptions(arguments, 1, options, err))
                return 2;
            return serve(options, out, err);
        }
        if (arguments[0] == "user" && arguments.size() > 1 && arguments[1] == "add") {
            if (!parseOptions(arguments, 2, options, err))
                return 2;
            return addUser(options, in, out, err);
        }
        if (arguments[0] == "notification" && arguments.size() > 1 &&
            (arguments[1] == "set" || arguments[1] == "clear")) {
            if (!parseOptions(arguments, 2, options, err))
                return 2;
            return notification(arguments[1] == "set", options, out, err);
        }
        if (arguments[0] == "demo") {
            if (!parseOptions(arguments, 1, options, err))
                return 2;
            return demo(options, out, err);
        }
        err << "unknown command: " << arguments[0] << "\n" << kUsage;
        return 2;
    } catch (const ApiError& error) {
        err << "refused: " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << "error: " << error.what() << "\n";
        return 1;
    }
}

} // namespace vm::server
