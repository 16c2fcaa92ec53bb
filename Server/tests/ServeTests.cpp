// The velmora-server executable run as an operator runs it: start-up
// errors, a busy address, the stop by signal, and a crash.
#include "Crypto.h"
#include "DataTypes.h"
#include "Service.h"
#include "Store.h"
#include "TestService.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <iostream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using vm::server::test::kHangLimitSeconds;
using vm::server::test::serviceClient;

class ServeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* folder = std::getenv("VM_BINARY_DIR");
        ASSERT_NE(folder, nullptr) << "VM_BINARY_DIR is not set";
        m_binary = std::string(folder) + "/velmora-server";
        m_folder =
            std::filesystem::temp_directory_path() / ("vm-serve-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        for (auto pid : m_children) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(m_folder);
    }

    // Starts the service; its output goes to `name`.out and `name`.err.
    pid_t start(const std::vector<std::string>& arguments, const std::string& name)
    {
        const auto out = (m_folder / (name + ".out")).string();
        const auto err = (m_folder / (name + ".err")).string();
        // Emptied before the service starts: a file of an earlier service of
        // the same name would otherwise give its port to the wait until the
        // new one opens it.
        for (const auto& file : {out, err})
            close(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
        const pid_t pid = fork();
        if (pid == 0) {
            const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(outFd, 1);
            dup2(errFd, 2);
            std::vector<char*> argv{const_cast<char*>(m_binary.c_str())};
            for (const auto& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(m_binary.c_str(), argv.data());
            _exit(127);
        }
        m_children.push_back(pid);
        return pid;
    }

    // The exit code, or -1 when the process is still running after `seconds`.
    int waitFor(pid_t pid, double seconds)
    {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                m_children.erase(std::remove(m_children.begin(), m_children.end(), pid), m_children.end());
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    std::string read(const std::string& file)
    {
        std::ifstream in(m_folder / file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The port the service printed once it listens.
    int listeningPort(const std::string& name)
    {
        // A sanitizer build on a busy machine starts slowly; the wait ends
        // as soon as the port is printed.
        for (const auto end = Clock::now() + std::chrono::seconds(kHangLimitSeconds); Clock::now() < end;) {
            const auto out = read(name + ".out");
            const auto at = out.find("http://127.0.0.1:");
            if (at != std::string::npos)
                return std::atoi(out.c_str() + at + 17);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

    // Logs Anna in over the client's connection: her token, or empty when
    // the login failed.
    static std::string loginAnna(httplib::Client& client)
    {
        auto login = client.Post("/v1/login", R"({"email": "anna@example.org", "password": "secret-1"})",
                                 "application/json");
        if (!login || login->status != 200) {
            ADD_FAILURE() << "login: " << (login ? std::to_string(login->status) + " " + login->body : "no answer");
            return {};
        }
        const auto answer = nlohmann::json::parse(login->body, nullptr, false);
        if (!answer.is_object() || !answer.contains("data") || !answer["data"].contains("token"))
            return {};
        return answer["data"]["token"].get<std::string>();
    }

    // A database with Anna's account and a small generated schedule, served
    // as "serve": the schedule's api id, the process and its port (0 when it
    // did not start listening).
    struct Served
    {
        std::string apiId;
        pid_t pid = 0;
        int port = 0;
    };
    Served serveAnnasPlan(const std::string& db)
    {
        Served served;
        {
            vm::server::Database database(db);
            vm::server::ServiceOptions options;
            options.passwordCost = vm::server::PasswordCost::minimal();
            vm::server::Service service(database, options);
            const auto owner = service.addUser("anna@example.org", "Anna", "secret-1");
            served.apiId = service.createSchedule(owner, "Plan", "", vm::server::SampleData{3, 31, 2024});
        }
        served.pid = start({"serve", "--db", db, "--listen", "127.0.0.1:0"}, "serve");
        served.port = listeningPort("serve");
        return served;
    }

    // Posts a change of one absence of employee 1 on `date` to `schedule`
    // over the client's markers: the answer's markers, or null when the
    // change was not acknowledged (a failure of the test).
    static nlohmann::json postAbsence(httplib::Client& client, const httplib::Headers& headers,
                                      const std::string& schedule, const char* date,
                                      const nlohmann::json& markers)
    {
        using Json = nlohmann::json;
        const Json change = {
            {"schedule_data",
             {{"absence",
               {{"c", Json::array({{{"employee_id", 1}, {"leave_type_id", 1}, {"date", date}}})}}}}},
            {"update_query",
             {{"admin", true}, {"rights", "full"}, {"tsadb", markers["adb"]}, {"tssdb", markers["sdb"]}}}};
        auto answer =
            client.Post("/v1/schedules/" + schedule + "/data", headers, change.dump(), "application/json");
        EXPECT_TRUE(answer) << date;
        if (!answer || answer->get_header_value("QMT-Status") != "success") {
            ADD_FAILURE() << date << ": " << (answer ? answer->body : "no answer");
            return Json();
        }
        return Json::parse(answer->body)["timestamps"];
    }

    // Runs `arguments` (the program found on PATH) with standard input and
    // output from and to the files named (none when empty) and waits for
    // it: its exit code, 127 when it cannot be run.
    int runTool(const std::vector<std::string>& arguments, const std::string& input = "",
                const std::string& output = "")
    {
        const pid_t pid = fork();
        if (pid == 0) {
            if (!input.empty())
                dup2(open(input.c_str(), O_RDONLY), 0);
            if (!output.empty())
                dup2(open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            std::vector<char*> argv;
            for (const auto& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string m_binary;
    std::filesystem::path m_folder;
    std::vector<pid_t> m_children;
};

int connectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The tests' client waits for a service that answers later than the
// library's default time-out of five seconds (a login on a loaded machine):
// only a hang ends its wait. The service here answers its one request after
// six seconds.
TEST(TestClient, WaitsForAServiceSlowerThanTheLibrarysDefault)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::thread slowService([listener] {
        const int fd = accept(listener, nullptr, nullptr);
        std::string request;
        char buffer[1024];
        for (ssize_t got;
             request.find("\r\n\r\n") == std::string::npos && (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            request.append(buffer, static_cast<std::size_t>(got));
        std::this_thread::sleep_for(std::chrono::seconds(6));
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\n6.0.0";
        send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        close(fd);
    });
    httplib::Client client = serviceClient(ntohs(address.sin_port));
    const auto version = client.Get("/version");
    slowService.join();
    close(listener);
    ASSERT_TRUE(version) << httplib::to_string(version.error());
    EXPECT_EQ(version->body, "6.0.0");
}

// A second service is refused, and says why: on an address that another
// holds, and on a SQLite file that another serves (under whatever name). A
// store that is not there (a misspelt file) is named, not made: only init
// makes one. Nothing is left behind by a refused start.
TEST_F(ServeTest, SecondServiceOrAMissingStoreIsRefused)
{
    const auto db = (m_folder / "first.db").string();
    const auto other = (m_folder / "second.db").string();
    for (const auto& store : {db, other})
        ASSERT_EQ(runTool({m_binary, "init", "--db", store}, "", "/dev/null"), 0);
    const auto first = start({"serve", "--db", db, "--listen", "127.0.0.1:0"}, "first");
    const int port = listeningPort("first");
    ASSERT_GT(port, 0) << read("first.err");
    std::filesystem::create_symlink(db, m_folder / "link.db");
    std::ofstream(m_folder / "bad.pem") << "not a certificate\n";
    const auto missing = (m_folder / "frist.db").string();
    const struct
    {
        const char* why;
        std::vector<std::string> arguments;
        const char* message;
    } refused[] = {
        {"address in use", {"--db", other, "--listen", "127.0.0.1:" + std::to_string(port)},
         "ddress already in use"},
        {"store in use", {"--db", db, "--listen", "127.0.0.1:0"}, "is served by another velmora-server already"},
        {"store in use under another name", {"--db", (m_folder / "link.db").string(), "--listen", "127.0.0.1:0"},
         "is served by another velmora-server already"},
        {"store misspelt", {"--db", missing, "--listen", "127.0.0.1:0"},
         "does not exist; create it with 'velmora-server init --db "},
        // A certificate that cannot be loaded is named with OpenSSL's reason.
        {"certificate",
         {"--db", other, "--listen", "127.0.0.1:0", "--cert", (m_folder / "bad.pem").string(), "--key",
          (m_folder / "bad.pem").string()},
         "cannot load the certificate"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        auto arguments = c.arguments;
        arguments.insert(arguments.begin(), "serve");
        const auto pid = start(arguments, "second");
        // Only a hang limit: a sanitizer build on a busy machine starts
        // slowly, and the wait ends as soon as the process does.
        EXPECT_EQ(waitFor(pid, kHangLimitSeconds), 1);
        EXPECT_NE(read("second.err").find(c.message), std::string::npos) << read("second.err");
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
    // The first one serves on.
    httplib::Client client = serviceClient(port);
    const auto version = client.Get("/version");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->body, "6.0.0");
    kill(first, SIGTERM);
    EXPECT_EQ(waitFor(first, kHangLimitSeconds), 0);
}

// A TLS handshake that fails is logged with its reason: a client that does
// not trust the certificate, and one that speaks plain HTTP to the port.
TEST_F(ServeTest, FailedTlsHandshakesAreLogged)
{
    const auto cert = (m_folder / "cert.pem").string();
    const auto key = (m_folder / "key.pem").string();
    if (runTool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                 "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key,
                 "-out", cert},
                "/dev/null", "/dev/null") != 0)
        GTEST_SKIP() << "openssl is not available";
    const auto db = (m_folder / "service.db").string();
    ASSERT_EQ(runTool({m_binary, "init", "--db", db}, "", "/dev/null"), 0);
    const auto pid =
        start({"serve", "--db", db, "--listen", "127.0.0.1:0", "--cert", cert, "--key", key}, "serve");
    int port = 0;
    ASSERT_TRUE(vm::server::test::waitUntil([&] {
        const auto out = read("serve.out");
        const auto at = out.find("https://127.0.0.1:");
        port = at == std::string::npos ? 0 : std::atoi(out.c_str() + at + 18);
        return port > 0;
    })) << read("serve.err");
    const auto failures = [&] {
        const auto log = read("serve.err");
        std::size_t count = 0;
        for (auto at = log.find("TLS handshake failed: "); at != std::string::npos;
             at = log.find("TLS handshake failed: ", at + 1))
            ++count;
        return count;
    };
    const struct
    {
        const char* client;
        std::function<bool()> connect; // whether it got an answer
        const char* reason;
    } clients[] = {
        // OpenSSL's client, as the application's libcurl: it ends the
        // handshake with an alert when it finds no CA it trusts.
        {"a client that does not trust the certificate",
         [&] {
             return runTool({"openssl", "s_client", "-connect", "127.0.0.1:" + std::to_string(port),
                             "-verify_return_error"},
                            "/dev/null", "/dev/null") == 0;
         },
         "unknown ca"},
        {"plain HTTP", [&] { return static_cast<bool>(serviceClient(port).Get("/version")); }, "http request"},
    };
    for (const auto& c : clients) {
        SCOPED_TRACE(c.client);
        const auto before = failures();
        EXPECT_FALSE(c.connect());
        ASSERT_TRUE(vm::server::test::waitUntil([&] { return failures() > before; })) << read("serve.err");
        EXPECT_NE(read("serve.err").find(c.reason), std::string::npos) << read("serve.err");
    }
    kill(pid, SIGTERM);
    EXPECT_EQ(waitFor(pid, kHangLimitSeconds), 0) << read("serve.err");
}

// No signal that an operator's tools send leaves the service unstoppable or
// ends it without its grace: it stops ("stopping", "stopped", exit 0) or
// logs the signal as ignored and serves on, and then SIGTERM still stops it.
TEST_F(ServeTest, EverySignalOfAnOperatorsToolsStopsTheServiceOrIsIgnored)
{
    const auto db = (m_folder / "service.db").string();
    ASSERT_EQ(runTool({m_binary, "init", "--db", db}, "", "/dev/null"), 0);
    const struct
    {
        int signal;
        const char* name;
        bool stops;
    } signals[] = {
        {SIGTERM, "SIGTERM", true}, {SIGINT, "SIGINT", true},    {SIGHUP, "SIGHUP", true},
        {SIGQUIT, "SIGQUIT", true}, {SIGUSR1, "SIGUSR1", false}, {SIGUSR2, "SIGUSR2", false},
        {SIGPIPE, "SIGPIPE", false},
    };
    for (const auto& s : signals) {
        SCOPED_TRACE(s.name);
        const auto pid = start({"serve", "--db", db, "--listen", "127.0.0.1:0"}, s.name);
        const int port = listeningPort(s.name);
        ASSERT_GT(port, 0) << read(std::string(s.name) + ".err");
        kill(pid, s.signal);
        const auto log = [&] { return read(std::string(s.name) + ".err"); };
        if (!s.stops) {
            ASSERT_TRUE(vm::server::test::waitUntil(
                [&] { return log().find(std::string(s.name) + " ignored\n") != std::string::npos; }))
                << log();
            httplib::Client client = serviceClient(port);
            const auto version = client.Get("/version");
            ASSERT_TRUE(version) << "the service ended on " << s.name << ": " << log();
            EXPECT_EQ(version->body, "6.0.0");
            kill(pid, SIGTERM);
        }
        EXPECT_EQ(waitFor(pid, kHangLimitSeconds), 0) << log();
        EXPECT_NE(log().find("velmora-server: stopping\n"), std::string::npos) << log();
        EXPECT_NE(log().find("velmora-server: stopped\n"), std::string::npos) << log();
    }
}

// A client that asked for the whole document and reads it slowly: on
// SIGTERM its answer is given the shutdown grace to finish, and a reader
// that stops reading keeps the service no longer than the grace.
TEST_F(ServeTest, TerminationWithASlowReaderEndsWithinTheGrace)
{
    const auto db = (m_folder / "demo.db").string();
    const auto demo = start({"demo", "--db", db, "--employees", "500"}, "demo");
    ASSERT_EQ(waitFor(demo, kHangLimitSeconds), 0) << read("demo.err");
    const auto printed = read("demo.out");
    const auto field = [&printed](const std::string& name) {
        const auto at = printed.find(name + ": ");
        return at == std::string::npos
                   ? std::string()
                   : printed.substr(at + name.size() + 2, printed.find('\n', at) - at - name.size() - 2);
    };
    // Serves the demo with `grace` and starts a reader with a tiny window on
    // the whole document; it has read the first bytes when this returns.
    const auto serveToASlowReader = [&](const std::string& grace, const std::string& name, pid_t& pid,
                                        int& fd) {
        pid = start({"serve", "--db", db, "--listen", "127.0.0.1:0", "--shutdown-grace", grace}, name);
        const int port = listeningPort(name);
        ASSERT_GT(port, 0) << read(name + ".err");
        httplib::Client client = serviceClient(port);
        const auto login = client.Post(
            "/v1/login",
            nlohmann::json{{"email", field("Demo e-mail")}, {"password", field("Demo password")}}.dump(),
            "application/json");
        ASSERT_TRUE(login);
        const auto token = nlohmann::json::parse(login->body)["data"]["token"].get<std::string>();
        fd = socket(AF_INET, SOCK_STREAM, 0);
        const int window = 4096;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const std::string request = "POST /v1/schedules/" + field("Demo schedule") +
                                    "/data?rok=1 HTTP/1.1\r\nHost: x\r\nX-HTTP-Method-Override: GET\r\n"
                                    "Authorization: Bearer " +
                                    token + "\r\nContent-Length: 0\r\n\r\n";
        ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        char buffer[1024];
        ASSERT_GT(recv(fd, buffer, sizeof buffer, 0), 0);
    };

    // A grace far longer than the test waits: the reader reads on after the
    // stop and gets the whole document, and then the service ends without
    // waiting for the rest of its grace.
    {
        pid_t pid = 0;
        int fd = -1;
        serveToASlowReader("3600", "reading", pid, fd);
        if (HasFatalFailure())
            return;
        const int port = listeningPort("reading");
        // Not a limit on the service: only ends the test if the answer never ends.
        const timeval hung{kHangLimitSeconds, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &hung, sizeof hung);
        kill(pid, SIGTERM);
        // The stop has closed the listener before the reader reads on.
        ASSERT_TRUE(vm::server::test::waitUntil([port] {
            const int probe = connectTo(port);
            if (probe >= 0)
                close(probe);
            return probe < 0;
        })) << read("reading.err");
        std::string rest;
        char buffer[65536];
        for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            rest.append(buffer, static_cast<std::size_t>(got));
        close(fd);
        ASSERT_GE(rest.size(), 5u);
        EXPECT_EQ(rest.substr(rest.size() - 5), "0\r\n\r\n") << "the answer in flight was cut off";
        EXPECT_EQ(waitFor(pid, kHangLimitSeconds), 0) << read("reading.err");
        const auto log = read("reading.err");
        EXPECT_NE(log.find("velmora-server: stopped\n"), std::string::npos) << log;
    }
    // A reader that reads no more: its write time-out is far longer than the
    // test waits, so a service that ends at all ended with its grace.
    {
        pid_t pid = 0;
        int fd = -1;
        serveToASlowReader("1", "stalled", pid, fd);
        if (HasFatalFailure())
            return;
        kill(pid, SIGTERM);
        EXPECT_EQ(waitFor(pid, 60), 0) << read("stalled.err");
        close(fd);
        const auto log = read("stalled.err");
        EXPECT_NE(log.find("velmora-server: stopping\n"), std::string::npos) << log;
    }
}

// The grace is far longer than the test waits: a service that ends at all
// closed its idle connection at once instead of waiting for it. Every signal
// that asks a service to end does so alike: Ctrl-C, systemd's SIGTERM, and
// the SIGHUP of a closed terminal (an operator's SSH session).
TEST_F(ServeTest, TerminationWithAnIdleKeepAliveClientEndsWithoutItsTimeOuts)
{
    for (const auto& [signal, name] : {std::pair{SIGTERM, "term"}, {SIGINT, "int"}, {SIGHUP, "hup"}}) {
        SCOPED_TRACE(name);
        const auto db = (m_folder / (std::string(name) + ".db")).string();
        ASSERT_EQ(runTool({m_binary, "init", "--db", db}, "", "/dev/null"), 0);
        const auto pid =
            start({"serve", "--db", db, "--listen", "127.0.0.1:0", "--shutdown-grace", "3600"}, name);
        const int port = listeningPort(name);
        ASSERT_GT(port, 0) << read(std::string(name) + ".err");
        const int fd = connectTo(port);
        ASSERT_GE(fd, 0);
        const std::string request = "GET /version HTTP/1.1\r\nHost: x\r\n\r\n";
        ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        char buffer[1024];
        ASSERT_GT(recv(fd, buffer, sizeof buffer, 0), 0);
        kill(pid, signal);
        // Well within its idle time-out (a minute), which would close it too.
        pollfd closing{fd, POLLIN, 0};
        ASSERT_EQ(poll(&closing, 1, 45000), 1) << "the idle connection was left open";
        EXPECT_EQ(recv(fd, buffer, sizeof buffer, 0), 0) << "the idle connection was left open";
        close(fd);
        // Nothing is left to wait for: the grace of an hour is not.
        EXPECT_EQ(waitFor(pid, kHangLimitSeconds), 0);
        const auto log = read(std::string(name) + ".err");
        EXPECT_NE(log.find("stopping\n"), std::string::npos) << log;
        EXPECT_NE(log.find("stopped\n"), std::string::npos) << log;
        EXPECT_NE(log.find("GET /version 200 - "), std::string::npos) << log;
    }
}

TEST_F(ServeTest, AcknowledgedChangesSurviveAKill)
{
    using Json = nlohmann::json;
    const auto db = (m_folder / "service.db").string();
    const auto [apiId, pid, port] = serveAnnasPlan(db);
    ASSERT_GT(port, 0) << read("serve.err");
    httplib::Client client = serviceClient(port);
    client.set_keep_alive(true);
    const auto token = loginAnna(client);
    ASSERT_FALSE(token.empty());
    const httplib::Headers headers = {{"Authorization", "Bearer " + token}};
    auto document = client.Post("/v1/schedules/" + apiId + "/data",
                                {{"Authorization", "Bearer " + token}, {"X-HTTP-Method-Override", "GET"}}, "",
                                "application/json");
    ASSERT_TRUE(document);
    auto markers = Json::parse(document->body)["timestamps"];
    int acknowledged = 0;
    for (int day = 1; day <= 20; ++day) {
        char date[16];
        std::snprintf(date, sizeof date, "2025-03-%02d", day);
        markers = postAbsence(client, headers, apiId, date, markers);
        ASSERT_FALSE(markers.is_null());
        ++acknowledged;
    }
    kill(pid, SIGKILL);
    waitFor(pid, kHangLimitSeconds);
    vm::server::Database database(db);
    auto c = database.acquire();
    auto row = c->query("SELECT COUNT(*) FROM items WHERE type = ? AND body LIKE '%2025-03-%'");
    row.bind(1, static_cast<std::int64_t>(vm::server::type::Absence));
    ASSERT_TRUE(row.step());
    EXPECT_EQ(row.getInt(0), acknowledged);
}

// The backup that the service's README gives for each store, taken while the
// service runs, restores every change the service acknowledged before it: a
// new schedule and its changes included, which a plain copy of a SQLite
// store without its write-ahead log loses.
TEST_F(ServeTest, BackupTakenWhileServingRestoresEveryAcknowledgedChange)
{
    using Json = nlohmann::json;
    std::string why;
    const auto mariaDb = vm::server::test::testMariaDbServer(why);
    const auto tag = std::to_string(std::random_device{}());
    struct Store
    {
        std::string name;
        std::string db, copy; // the store served and the one restored from its backup
    };
    std::vector<Store> stores{
        {"sqlite", (m_folder / "service.db").string(), (m_folder / "restored.db").string()}};
    if (!mariaDb.empty())
        stores.push_back({"mariadb", mariaDb + "/vm_backup_" + tag, mariaDb + "/vm_restored_" + tag});
    else
        std::cerr << "the MariaDB store is left out: " << why << "\n";
    for (const auto& store : stores) {
        SCOPED_TRACE(store.name);
        const auto [apiId, pid, port] = serveAnnasPlan(store.db);
        ASSERT_GT(port, 0) << read("serve.err");
        httplib::Client client = serviceClient(port);
        client.set_keep_alive(true);
        const auto token = loginAnna(client);
        ASSERT_FALSE(token.empty());
        const httplib::Headers headers = {{"Authorization", "Bearer " + token}};
        const auto load = [](httplib::Client& on, const httplib::Headers& with, const std::string& schedule) {
            auto loading = with;
            loading.emplace("X-HTTP-Method-Override", "GET");
            auto document = on.Post("/v1/schedules/" + schedule + "/data", loading, "", "application/json");
            return document ? Json::parse(document->body, nullptr, false) : Json();
        };
        // Changes to the served schedule and to one made after the start.
        auto created =
            client.Post("/v1/schedules", headers,
                        R"({"name": "Made later", "active": true, "sample_data": true})", "application/json");
        ASSERT_TRUE(created);
        ASSERT_EQ(created->get_header_value("QMT-Status"), "success") << created->body;
        const auto later = Json::parse(created->body)["data"]["api_id"].get<std::string>();
        std::map<std::string, std::set<std::string>> acknowledged; // dates of absences per schedule
        for (const auto& schedule : {apiId, later}) {
            auto markers = load(client, headers, schedule)["timestamps"];
            for (int day = 1; day <= 10; ++day) {
                char date[16];
                std::snprintf(date, sizeof date, "2031-04-%02d", day);
                markers = postAbsence(client, headers, schedule, date, markers);
                ASSERT_FALSE(markers.is_null());
                acknowledged[schedule].insert(date);
            }
        }

        // The backup while the service runs and a planner goes on writing,
        // then the restore into a store of its own. The writer's changes
        // acknowledged before the backup began are in it; later ones may be.
        std::mutex mutex;
        std::vector<std::string> writes;   // acknowledged, in order
        std::size_t beforeTheBackup = 0;   // how many of them came before it
        std::atomic<bool> writing{true};
        std::thread writer([&] {
            httplib::Client own = serviceClient(port);
            own.set_keep_alive(true);
            auto markers = load(own, headers, apiId)["timestamps"];
            for (int n = 0; writing && n < 3000; ++n) {
                using namespace std::chrono;
                const year_month_day day{sys_days{2040y / January / 1} + days{n}};
                char date[16];
                std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(day.year()),
                              static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
                markers = postAbsence(own, headers, apiId, date, markers);
                if (markers.is_null())
                    return;
                std::lock_guard lock(mutex);
                writes.push_back(date);
            }
        });
        struct Joined
        {
            std::atomic<bool>& writing;
            std::thread& writer;
            ~Joined()
            {
                writing = false;
                if (writer.joinable())
                    writer.join();
            }
        } joined{writing, writer};
        ASSERT_TRUE(vm::server::test::waitUntil([&] {
            std::lock_guard lock(mutex);
            return writes.size() >= 5;
        }));
        {
            std::lock_guard lock(mutex);
            beforeTheBackup = writes.size();
        }
        if (store.name == "sqlite") {
            ASSERT_EQ(runTool({m_binary, "backup", "--db", store.db, "--to", store.copy}, "", "/dev/null"), 0);
            // It holds every schedule, the password hashes and the token secret.
            EXPECT_EQ(std::filesystem::status(store.copy).permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        } else {
            const auto from = vm::server::parseMariaDbAddress(store.db);
            const auto to = vm::server::parseMariaDbAddress(store.copy);
            const auto dump = (m_folder / "backup.sql").string();
            const std::vector<std::string> account = {"-h", from.host, "-P", std::to_string(from.port),
                                                      "-u", from.user};
            auto command = std::vector<std::string>{"mariadb-dump", "--single-transaction"};
            command.insert(command.end(), account.begin(), account.end());
            command.push_back(from.schema);
            ASSERT_EQ(runTool(command, "", dump), 0) << "mariadb-dump made no backup";
            command = {"mariadb"};
            command.insert(command.end(), account.begin(), account.end());
            auto create = command;
            create.insert(create.end(), {"-e", "CREATE DATABASE `" + to.schema + "`"});
            ASSERT_EQ(runTool(create), 0);
            command.push_back(to.schema);
            ASSERT_EQ(runTool(command, dump), 0) << "the backup was not read back";
        }
        writing = false;
        writer.join();
        kill(pid, SIGTERM);
        EXPECT_EQ(waitFor(pid, kHangLimitSeconds), 0) << read("serve.err");

        const auto restored = start({"serve", "--db", store.copy, "--listen", "127.0.0.1:0"}, "restored");
        const int restoredPort = listeningPort("restored");
        ASSERT_GT(restoredPort, 0) << read("restored.err");
        httplib::Client reader = serviceClient(restoredPort);
        const auto readerToken = loginAnna(reader);
        ASSERT_FALSE(readerToken.empty()) << read("restored.err");
        for (const auto& [schedule, dates] : acknowledged) {
            const auto document = load(reader, {{"Authorization", "Bearer " + readerToken}}, schedule);
            std::set<std::string> kept, keptWhileWriting;
            for (const auto& absence : document.value("absence", Json::object()).value("cu", Json::array())) {
                const auto date = absence.value("date", "");
                if (date.starts_with("2031-04-"))
                    kept.insert(date);
                else if (date >= "2040")
                    keptWhileWriting.insert(date);
            }
            EXPECT_EQ(kept, dates) << schedule << ": " << document.dump().substr(0, 300);
            if (schedule != apiId)
                continue;
            for (std::size_t n = 0; n < beforeTheBackup; ++n) {
                EXPECT_EQ(keptWhileWriting.count(writes[n]), 1u) << "acknowledged before the backup: " << writes[n];
            }
            for (const auto& date : keptWhileWriting)
                EXPECT_NE(std::find(writes.begin(), writes.end(), date), writes.end()) << "never written: " << date;
        }
        kill(restored, SIGTERM);
        EXPECT_EQ(waitFor(restored, kHangLimitSeconds), 0) << read("restored.err");
        if (store.name == "mariadb") {
            auto root = vm::server::openMariaDbServer(vm::server::parseMariaDbAddress(store.db));
            for (const auto& schema : {store.db, store.copy})
                root->exec(
                    ("DROP DATABASE IF EXISTS `" + vm::server::parseMariaDbAddress(schema).schema + "`")
                        .c_str());
        }
    }
}

// The slices of a restore that the service acknowledged are kept across a
// kill: the restore goes on in the next process, and its finish brings
// every item of them.
TEST_F(ServeTest, AcknowledgedRestoreSlicesSurviveAKill)
{
    using Json = nlohmann::json;
    const auto db = (m_folder / "service.db").string();
    const auto [apiId, pid, port] = serveAnnasPlan(db);
    ASSERT_GT(port, 0) << read("serve.err");
    std::string restore;
    {
        httplib::Client client = serviceClient(port);
        client.set_keep_alive(true);
        const auto token = loginAnna(client);
        ASSERT_FALSE(token.empty());
        const httplib::Headers headers = {{"Authorization", "Bearer " + token}};
        auto started =
            client.Post("/v1/schedules/" + apiId + "/restore/start", headers,
                        R"({"backed_up_schedule_id": null, "creator": "vm6"})", "application/json");
        ASSERT_TRUE(started);
        restore = "/v1/schedules/" + apiId + "/restore/" +
                  std::to_string(Json::parse(started->body)["data"]["id"].get<std::int64_t>());
        for (
            const char* slice :
            {R"({"employee": {"c": [{"id": 7, "firstname": "Eva"}]}})",
             R"({"leave_type": {"c": [{"id": 3, "name": "Sick"}]}})",
             R"({"absence": {"c": [{"id": 4, "employee_id": 7, "leave_type_id": 3, "date": "2024-05-05"}]}})"}) {
            auto answer = client.Post(restore + "/data", headers,
                                      std::string("{\"schedule_data\": ") + slice + "}", "application/json");
            ASSERT_TRUE(answer);
            ASSERT_EQ(answer->get_header_value("QMT-Status"), "success") << answer->body;
        }
    }
    kill(pid, SIGKILL);
    waitFor(pid, kHangLimitSeconds);

    const auto next = start({"serve", "--db", db, "--listen", "127.0.0.1:0"}, "again");
    const auto nextPort = listeningPort("again");
    ASSERT_GT(nextPort, 0) << read("again.err");
    httplib::Client client = serviceClient(nextPort);
    const auto token = loginAnna(client);
    ASSERT_FALSE(token.empty());
    auto finished =
        client.Post(restore + "/finish", {{"Authorization", "Bearer " + token}}, "", "application/json");
    ASSERT_TRUE(finished);
    ASSERT_EQ(finished->get_header_value("QMT-Status"), "success") << finished->body;
    auto document = client.Post("/v1/schedules/" + apiId + "/data",
                                {{"Authorization", "Bearer " + token}, {"X-HTTP-Method-Override", "GET"}}, "",
                                "application/json");
    ASSERT_TRUE(document);
    const auto data = Json::parse(document->body);
    for (const auto& [key, id] : {std::pair{"employee", 7}, {"leave_type", 3}, {"absence", 4}}) {
        ASSERT_TRUE(data.contains(key)) << key;
        ASSERT_EQ(data[key]["cu"].size(), 1u) << key;
        EXPECT_EQ(data[key]["cu"][0]["id"], id) << key;
    }
    kill(next, SIGTERM);
    EXPECT_EQ(waitFor(next, kHangLimitSeconds), 0);
}

// Writers that share commits lose nothing they were told was kept, and keep
// nothing half: eight clients post changes of two absences each (one date
// per change) until the service is killed in their midst.
TEST_F(ServeTest, ConcurrentWritersKeepEveryAcknowledgedChangeWholeAcrossAKill)
{
    using Json = nlohmann::json;
    const auto db = (m_folder / "service.db").string();
    const auto [apiId, pid, port] = serveAnnasPlan(db);
    ASSERT_GT(port, 0) << read("serve.err");

    constexpr int kClients = 8;
    constexpr int kRounds = 90; // per client; the kill comes long before
    // The date of client c's change r: one day each, from 2026-01-01.
    const auto dateOf = [](int client, int round) {
        using namespace std::chrono;
        const year_month_day day{sys_days{2026y / January / 1} + days{client * 100 + round}};
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                      static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
        return std::string(text);
    };
    std::mutex mutex;
    std::set<std::string> acknowledged;
    std::atomic<bool> stop{false};
    std::atomic<int> ready{0};
    std::atomic<int> ended{0}; // clients that gave up before the kill
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client = serviceClient(port);
            client.set_keep_alive(true);
            struct Ended
            {
                std::atomic<int>& count;
                ~Ended() { ++count; }
            } counted{ended};
            const auto token = loginAnna(client);
            const httplib::Headers headers = {{"Authorization", "Bearer " + token}};
            auto document =
                client.Post("/v1/schedules/" + apiId + "/data",
                            {{"Authorization", "Bearer " + token}, {"X-HTTP-Method-Override", "GET"}}, "",
                            "application/json");
            ++ready;
            if (token.empty() || !document)
                return;
            auto markers = Json::parse(document->body, nullptr, false)["timestamps"];
            for (int round = 0; round < kRounds && !stop; ++round) {
                const auto date = dateOf(c, round);
                Json absences = Json::array();
                for (int employee : {1, 2})
                    absences.push_back({{"employee_id", employee}, {"leave_type_id", 1}, {"date", date}});
                const Json change = {{"schedule_data", {{"absence", {{"c", absences}}}}},
                                     {"update_query",
                                      {{"admin", true},
                                       {"rights", "full"},
                                       {"tsadb", markers["adb"]},
                                       {"tssdb", markers["sdb"]}}}};
                auto answer = client.Post("/v1/schedules/" + apiId + "/data", headers, change.dump(),
                                          "application/json");
                if (!answer || answer->get_header_value("QMT-Status") != "success")
                    return;
                markers = Json::parse(answer->body, nullptr, false)["timestamps"];
                std::lock_guard lock(mutex);
                acknowledged.insert(date);
            }
        });
    // The kill comes once the writers are well under way, however long
    // that takes; a writer that is refused or gets no answer ends early,
    // and once all have ended there is nothing more to wait for.
    while (ended < kClients) {
        {
            std::lock_guard lock(mutex);
            if (ready == kClients && acknowledged.size() >= 60)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid, SIGKILL);
    stop = true;
    for (auto& client : clients)
        client.join();
    waitFor(pid, kHangLimitSeconds);
    ASSERT_GE(acknowledged.size(), 60u) << read("serve.err");

    std::map<std::string, int> kept; // absences per date
    {
        vm::server::Database database(db);
        auto c = database.acquire();
        auto row = c->query("SELECT body FROM items WHERE type = ? AND deleted = 0");
        row.bind(1, static_cast<std::int64_t>(vm::server::type::Absence));
        while (row.step()) {
            const auto date = Json::parse(row.getText(0))["date"].get<std::string>();
            if (date >= "2026")
                ++kept[date];
        }
    }
    for (const auto& date : acknowledged)
        EXPECT_EQ(kept[date], 2) << "acknowledged change of " << date;
    for (const auto& [date, count] : kept)
        EXPECT_EQ(count, 2) << "change of " << date << " is kept in part";
}

// A database password sent for a connection test appears in no answer and
// in no log line.
TEST_F(ServeTest, DatabasePasswordIsNeitherAnsweredNorLogged)
{
    using Json = nlohmann::json;
    const auto db = (m_folder / "service.db").string();
    {
        vm::server::Database database(db);
        vm::server::ServiceOptions options;
        options.passwordCost = vm::server::PasswordCost::minimal();
        vm::server::Service(database, options).addUser("anna@example.org", "Anna", "secret-1");
    }
    const auto pid = start({"serve", "--db", db, "--listen", "127.0.0.1:0"}, "serve");
    const int port = listeningPort("serve");
    ASSERT_GT(port, 0) << read("serve.err");
    httplib::Client client = serviceClient(port);
    const auto token = loginAnna(client);
    ASSERT_FALSE(token.empty());
    const std::string password = "Db-Pw-41c7-never-shown";
    std::string answers;
    for (const int serverPort : {1, 0}) {
        const Json body = {{"sh_server_address", "127.0.0.1"},
                           {"sh_server_port", serverPort},
                           {"sh_server_username", "planner"},
                           {"sh_server_password", password}};
        auto answer = client.Post("/v1/schedules/test-connection", {{"Authorization", "Bearer " + token}},
                                  body.dump(), "application/json");
        ASSERT_TRUE(answer);
        answers += answer->body;
    }
    kill(pid, SIGTERM);
    EXPECT_EQ(waitFor(pid, kHangLimitSeconds), 0);
    const auto log = read("serve.err") + read("serve.out");
    EXPECT_NE(log.find("/v1/schedules/test-connection 200"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos) << log;
    EXPECT_EQ(answers.find(password), std::string::npos) << answers;
    EXPECT_NE(answers.find("connection_error"), std::string::npos) << answers;
}

// The database password of a self-hosted schedule: sealed in the service's
// store, and neither answered nor logged while the schedule is created,
// read, loaded, tested and its settings changed (a wrong new one included).
TEST_F(ServeTest, SelfHostedPasswordIsSealedAndNeitherAnsweredNorLogged)
{
    using Json = nlohmann::json;
    std::string why;
    const auto serverAddress = vm::server::test::testMariaDbServer(why);
    if (serverAddress.empty())
        GTEST_SKIP() << why;
    const auto root = vm::server::parseMariaDbAddress(serverAddress + "/x");
    const std::string account = "vm_log_" + std::to_string(std::random_device{}());
    const std::string password = "Sh-Pw-5b2e-never-logged";
    const std::string wrong = "Sh-Pw-wrong-7d1a-never-logged";
    auto server = vm::server::openMariaDbServer(root);
    server->exec(("CREATE USER `" + account + "`@'%' IDENTIFIED BY '" + password + "'").c_str());
    server->exec(("GRANT ALL ON `velmora\\_%`.* TO `" + account + "`@'%'").c_str());
    const auto db = (m_folder / "service.db").string();
    {
        vm::server::Database database(db);
        vm::server::ServiceOptions options;
        options.passwordCost = vm::server::PasswordCost::minimal();
        vm::server::Service(database, options).addUser("anna@example.org", "Anna", "secret-1");
    }
    const auto keyFile = (m_folder / "keys" / "secret.key").string();
    std::filesystem::create_directories(m_folder / "keys");
    const auto pid =
        start({"serve", "--db", db, "--listen", "127.0.0.1:0", "--secret-key-file", keyFile}, "serve");
    const int port = listeningPort("serve");
    ASSERT_GT(port, 0) << read("serve.err");
    // Creating the schedule fills a remote schema with sample data: on a
    // busy machine under the sanitizers that takes far longer than the
    // library's default five seconds.
    httplib::Client client = serviceClient(port);
    const auto token = loginAnna(client);
    ASSERT_FALSE(token.empty());
    const httplib::Headers headers = {{"Authorization", "Bearer " + token}};
    const Json settings = {{"sh_server_address", root.host},
                           {"sh_server_port", root.port},
                           {"sh_server_username", account},
                           {"sh_server_password", password}};
    Json create = {{"name", "Remote"}, {"active", true}, {"sample_data", true}};
    create.update(settings);
    auto created = client.Post("/v1/schedules", headers, create.dump(), "application/json");
    ASSERT_TRUE(created);
    ASSERT_EQ(created->get_header_value("QMT-Status"), "success") << created->body;
    const auto apiId = Json::parse(created->body)["data"]["api_id"].get<std::string>();
    std::string answers = created->body;
    const auto post = [&](const std::string& path, const Json& body, const char* method = nullptr) {
        auto withMethod = headers;
        if (method)
            withMethod.emplace("X-HTTP-Method-Override", method);
        auto answer = client.Post(path, withMethod, body.is_null() ? "" : body.dump(), "application/json");
        EXPECT_TRUE(answer);
        answers += answer ? answer->body : "";
        return answer ? answer->get_header_value("QMT-Status") : "";
    };
    EXPECT_EQ(post("/v1/schedules/" + apiId + "?rshd=1&rsrc=1", Json(), "GET"), "success");
    EXPECT_EQ(post("/v1/schedules/" + apiId + "/data", Json(), "GET"), "success");
    auto stored = settings;
    stored["sh_server_password"] = "";
    EXPECT_EQ(post("/v1/schedules/" + apiId + "/test-connection", stored), "success");
    EXPECT_EQ(post("/v1/schedules/" + apiId, Json{{"sh_server_password", wrong}}, "PUT"), "error");
    EXPECT_EQ(post("/v1/schedules/" + apiId, Json{{"name", "Renamed"}}, "PUT"), "success");
    EXPECT_NE(answers.find("grants"), std::string::npos) << answers;
    kill(pid, SIGTERM);
    EXPECT_EQ(waitFor(pid, kHangLimitSeconds), 0);
    server->exec(("DROP USER IF EXISTS `" + account + "`@'%'").c_str());
    std::string schema;
    {
        vm::server::Database database(db);
        auto c = database.acquire();
        auto row = c->query("SELECT schema_name, sh_server_password FROM schedules");
        ASSERT_TRUE(row.step());
        schema = row.getText(0);
        EXPECT_EQ(row.getText(1).find(password), std::string::npos);
    }
    if (vm::server::isPlainIdentifier(schema))
        server->exec(("DROP DATABASE IF EXISTS `" + schema + "`").c_str());
    const auto log = read("serve.err") + read("serve.out");
    EXPECT_NE(log.find("self_hosted_server_error"), std::string::npos) << log;
    for (const auto& secret : {password, wrong}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << log;
        EXPECT_EQ(answers.find(secret), std::string::npos) << answers;
    }
    // The file holds the key, readable by its owner only; the database
    // file holds the password only sealed.
    EXPECT_EQ(std::filesystem::status(keyFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ifstream file(db, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(password), std::string::npos);
}

} // namespace
