// The serve command: the listening and login options, the start that leaves
// no new database behind when it fails, and the stop on SIGTERM, SIGINT or
// SIGHUP within the shutdown grace.
#include "CommandLineImpl.h"
#include "Server.h"
#include "Service.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <thread>

namespace vm::server::commandline {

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

    // SIGINT, SIGTERM and SIGHUP (the terminal it runs in was closed) end the
    // service through a thread that waits for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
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

} // namespace vm::server::commandline
