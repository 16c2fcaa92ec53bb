// The serve command: the listening and login options, the store it serves
// (an existing one, claimed for this service alone when it is a SQLite
// file), and what the signals an operator's tools send do: stop it within
// the shutdown grace, or nothing.
#include "CommandLineImpl.h"
#include "Server.h"
#include "Service.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <thread>

namespace vm::server::commandline {

namespace {

// What each signal that an operator's tools send does. SIGHUP is the
// closed terminal or SSH session the service ran in; SIGQUIT is Ctrl-\.
// Log-rotation set-ups send SIGUSR1 or SIGUSR2 to programs that keep a log
// file: this service writes its log to standard error and has none to
// reopen. SIGPIPE would end the process at a write to a closed pipe or
// socket; such a write fails instead.
struct SignalUse
{
    int signal;
    const char* name;
    bool stops; // with the shutdown grace; otherwise logged and ignored
};
constexpr SignalUse kSignals[] = {
    {SIGTERM, "SIGTERM", true},  {SIGINT, "SIGINT", true},   {SIGHUP, "SIGHUP", true},
    {SIGQUIT, "SIGQUIT", true},  {SIGUSR1, "SIGUSR1", false}, {SIGUSR2, "SIGUSR2", false},
    {SIGPIPE, "SIGPIPE", false},
};

const SignalUse* useOf(int signal)
{
    for (const auto& use : kSignals)
        if (use.signal == signal)
            return &use;
    return nullptr;
}

} // namespace

int serve(const Options& options, std::ostream& out, std::ostream& err)
{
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

    // Every signal of kSignals is taken by one thread that waits for them,
    // blocked in every other thread (before any is started), so that none
    // ends the process without its grace.
    sigset_t signals;
    sigemptyset(&signals);
    for (const auto& use : kSignals)
        sigaddset(&signals, use.signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // A store that is not there is made only by init (or demo): a misspelt
    // file or schema is named, not served empty.
    const auto database =
        openExisting(options, sync == "full" ? Durability::Full : Durability::Normal, Database::Use::Serve);
    Service service(*database, serviceOptions);
    std::optional<HttpServer> server;
    server.emplace(service, listenOptions);
    const int bound = server->bind();
    out << "velmora-server listening on " << (server->tls() ? "https://" : "http://") << listenOptions.host
        << ":" << bound << "/" << std::endl;

    std::mutex stopMutex;
    std::condition_variable stopped;
    bool done = false;
    const auto grace = std::chrono::seconds(listenOptions.shutdownGraceSeconds);
    std::thread waiter([&, signals] {
        while (true) {
            int received = 0;
            sigwait(&signals, &received);
            {
                std::lock_guard lock(stopMutex);
                if (done)
                    return; // woken by the end of run()
            }
            const SignalUse* use = useOf(received);
            if (use && !use->stops) {
                logLine(err, std::string(use->name) + " ignored");
                continue;
            }
            logLine(err, "stopping");
            server->stop();
            // The front closes what is left when the grace ends; a request that
            // still holds a thread a moment later (a long statement) does not
            // keep the process: its transaction is rolled back by the store.
            std::unique_lock lock(stopMutex);
            if (!stopped.wait_for(lock, grace + std::chrono::milliseconds(800), [&] { return done; })) {
                logLine(err, "stopped with requests still running");
                std::_Exit(0);
            }
            return;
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
    // The waiter may still wait for a signal: one of those it waits for,
    // sent to it alone, wakes it.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    logLine(err, "stopped");
    return 0;
}

} // namespace vm::server::commandline
