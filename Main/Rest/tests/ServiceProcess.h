#pragma once
// A real velmora-server for tests and benchmarks: the built executable
// started as a child process on a free loopback port, with a temporary
// database and a certificate of its own throw-away CA (made with openssl),
// stopped and cleaned up by the destructor.

#include <string>
#include <sys/types.h>

namespace qmt_rest::test {

class CServiceProcess
{
public:
    // Starts the service; `server` is the path of velmora-server. Throws
    // std::runtime_error when anything fails.
    explicit CServiceProcess(const std::string& server);
    ~CServiceProcess();
    CServiceProcess(const CServiceProcess&) = delete;
    CServiceProcess& operator=(const CServiceProcess&) = delete;

    // Creates an account with "velmora-server user add".
    void AddUser(const std::string& email, const std::string& password, const std::string& name = "Tester");

    // Blocks an account the way its operator does: no command of the
    // service blocks one, so the flag is set in the service's store.
    void BlockUser(const std::string& email);

    // The demo account and its generated schedule ("velmora-server demo"),
    // once per service; employees and years above 0 size the schedule (else
    // the service's own demo size).
    struct DemoLogin
    {
        std::string email;
        std::string password;
        std::string scheduleApiId;
    };
    DemoLogin AddDemo(int employees = 0, int years = 0);

    const std::string& Url() const { return m_url; }       // https://127.0.0.1:<port>/
    const std::string& CaFile() const { return m_caFile; } // PEM of the CA
    const std::string& Folder() const { return m_folder; }
    int Port() const { return m_port; }

private:
    std::string m_server;
    std::string m_folder;
    std::string m_database;
    std::string m_caFile;
    std::string m_url;
    int m_port = 0;
    pid_t m_pid = -1;
};

// velmora-server beside the test programs (VM_BINARY_DIR) or in build/bin.
std::string FindServer();

} // namespace qmt_rest::test
