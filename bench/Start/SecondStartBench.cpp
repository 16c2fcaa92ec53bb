// The second start of the product: `bash tools/run.sh` on a machine where
// every package is installed and the programs are built, timed from the
// command to the moment its schedule service answers on its port (the
// application starts right after that). Goal: a few seconds.
//
// The reference in the same run, ServiceAlone, starts velmora-server itself
// on the same demo folder, as the script does last: what is left above it
// is the script's own share (the package check, the build's check that
// nothing changed, the demo folder's certificates and login).
//
// The first run of each benchmark is a warm-up that makes the demo folder
// (certificates, demo schedule) and is not counted. No display is needed:
// the script starts the application under a virtual one, and every process
// it started is stopped after each run.

#include "../Json/ChildProcess.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::filesystem::path& DemoFolder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("velmora-second-start-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// A port nobody listens on now.
int FreePort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(probe);
        throw std::runtime_error("no free port");
    }
    close(probe);
    return ntohs(address.sin_port);
}

bool Listening(int port)
{
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

// Starts the command in a process group of its own with VELMORA_PORT set,
// waits until the port answers and gives the seconds it took; then stops
// the whole group. Throws when the command ends first or takes over two
// minutes.
double SecondsToListening(const std::string& name, const std::vector<std::string>& command, int port)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string portText = std::to_string(port);
    const pid_t child = vm::bench::startChild(
        command,
        [&] {
            setpgid(0, 0);
            setenv("VELMORA_PORT", portText.c_str(), 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        },
        true);
    if (child < 0)
        throw std::runtime_error("fork failed");
    setpgid(child, child);
    double seconds = -1;
    while (seconds < 0) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            throw std::runtime_error(name + " ended before its service listened");
        if (Listening(port))
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        else if (std::chrono::steady_clock::now() - start > std::chrono::minutes(2))
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(-child, SIGTERM);
    int status = 0;
    for (int i = 0; i < 400 && waitpid(child, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(-child, SIGKILL);
    waitpid(child, &status, 0);
    if (seconds < 0)
        throw std::runtime_error(name + " did not listen within two minutes");
    return seconds;
}

void Measure(benchmark::State& state, const std::string& name, const std::vector<std::string>& command)
{
    try {
        SecondsToListening(name, command, FreePort()); // makes the demo folder, builds what is missing
        for (auto _ : state)
            state.SetIterationTime(SecondsToListening(name, command, FreePort()));
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
    }
}

void RunScript(benchmark::State& state)
{
    Measure(state, "tools/run.sh", {"bash", VM_SOURCE_DIR "/tools/run.sh", DemoFolder().string()});
}

void ServiceAlone(benchmark::State& state)
{
    const std::filesystem::path folder = DemoFolder();
    if (!std::filesystem::exists(folder / "demo.db")) {
        state.SkipWithError("run RunScript first: it makes the demo folder");
        return;
    }
    // What tools/demo-service.sh finally runs, the port given by Measure.
    Measure(
        state, "velmora-server",
        {"sh", "-c",
         "exec \"$0\" serve --db \"$1/demo.db\" --listen 127.0.0.1:$VELMORA_PORT --cert \"$1/server.pem\" "
         "--key \"$1/server.key\"",
         VM_BINARY_DIR "/bin/velmora-server", folder.string()});
}

} // namespace

BENCHMARK(RunScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ServiceAlone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

BENCHMARK_MAIN();
