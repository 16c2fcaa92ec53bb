/*
 * Runs a real server executable for the tests and prepares all it needs in one temporary folder.
 * The constructor works in a fixed order: folder, certificates, store, child process, then the
 * port read from the child's first output line, from which the address is built. The account and
 * demo methods run further commands of the same executable on the same database file, while
 * blocking writes to that file through SQLite. The destructor stops the child before it deletes
 * the folder.
 */
#include "ServiceProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qmt_rest::test {

namespace {

// The text goes through the shell, so callers put paths in single quotes, and a path must not
// contain a single quote itself. Any status other than 0 throws, which includes the -1 for a shell
// that could not be started.
void Run(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("command failed: " + command);
}

} // namespace

// The folder from the environment wins, but only if the file exists there; otherwise the path set
// at build time is used, and without one the bare name.
std::string FindServer()
{
    if (const char* folder = std::getenv("VM_BINARY_DIR")) {
        const std::string path = std::string(folder) + "/velmora-server";
        if (std::filesystem::exists(path))
            return path;
    }
#ifdef VM_SERVER_PATH
    return VM_SERVER_PATH;
#else
    return "velmora-server";
#endif
}

CServiceProcess::CServiceProcess(const std::string& server) : m_server(server)
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vm-rest-service-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("no temporary folder");
    m_folder = pattern;
    m_database = m_folder + "/service.db";
    m_caFile = m_folder + "/ca.pem";
    const std::string f = m_folder;
    // A throw-away CA and a certificate for 127.0.0.1 signed by it.
    Run("cd '" + f +
        "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 "
        "-subj '/CN=Velmora test CA' -keyout ca.key -out ca.pem "
        "-addext 'basicConstraints=critical,CA:TRUE' -addext 'keyUsage=critical,keyCertSign,cRLSign' "
        ">/dev/null 2>&1");
    // The shell's printf turns each \n into a line break of the extension file. The steps are
    // joined with && so that the first failing one decides the status Run sees. The subjectAltName
    // entry is needed because TLS clients check an IP address against it.
    Run("cd '" + f +
        "' && printf "
        "'basicConstraints=critical,CA:FALSE\\nkeyUsage=critical,digitalSignature,keyEncipherment\\n"
        "extendedKeyUsage=serverAuth\\nsubjectAltName=IP:127.0.0.1,DNS:localhost\\n' > server.ext && "
        "openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj '/CN=127.0.0.1' "
        "-keyout server.key -out server.csr >/dev/null 2>&1 && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -sha256 "
        "-extfile server.ext -out server.pem >/dev/null 2>&1");

    // The service serves an existing store only.
    Run("'" + m_server + "' init --db '" + m_database + "' >/dev/null");

    // Carries the child's standard output to this process, which learns the port from it.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("no pipe");
    const std::string cert = f + "/server.pem";
    const std::string key = f + "/server.key";
    // Port 0 lets the system pick a free port, so several services can run side by side. The array
    // holds pointers into m_server, m_database, cert and key, which must stay unchanged until
    // execve, and the null pointer ends the list. Building it before the fork spares the child any
    // allocation.
    const char* argv[] = {m_server.c_str(), "serve",       "--db",   m_database.c_str(),
                          "--listen",       "127.0.0.1:0", "--cert", cert.c_str(),
                          "--key",          key.c_str(),   nullptr};
    // The service ends with the test program: a test that aborts (a
    // sanitizer report, a crash) must not leave it running, holding the
    // test runner's output pipe open so that the run never ends.
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent ended before prctl took effect, no signal would ever come. The child then
        // has another parent already and ends itself.
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execve(m_server.c_str(), const_cast<char**>(argv), environ);
        ::_exit(127);
    }
    // errno is saved at once because the close below may overwrite it.
    const int spawned = m_pid > 0 ? 0 : errno;
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        m_pid = -1;
        throw std::runtime_error("velmora-server cannot be started: " + m_server);
    }
    // "velmora-server listening on https://127.0.0.1:PORT/"
    std::string line;
    char c = 0;
    // Blocks until a full line has come or the pipe ends. The end is only seen because the parent
    // closed its own write end above; a child that exits early therefore gives a short line and
    // the error below, not an endless wait.
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(pipeEnds[0]);
    const auto at = line.find("https://127.0.0.1:");
    if (at == std::string::npos)
        throw std::runtime_error("velmora-server did not start: " + line);
    m_port = std::atoi(line.c_str() + at + 18);
    m_url = "https://127.0.0.1:" + std::to_string(m_port) + "/";
}

CServiceProcess::~CServiceProcess()
{
    // A pid of -1 passed to kill would signal every process the user may signal, hence the test.
    // Waiting for the child makes sure it no longer uses the folder when it is removed.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    // The overload with an error code reports a failed removal without throwing, as a destructor
    // must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

// The e-mail and the name are put in single quotes for the shell, so neither may contain one. The
// password is not part of the command line but is written to the command's standard input.
void CServiceProcess::AddUser(const std::string& email, const std::string& password, const std::string& name)
{
    const std::string command = "'" + m_server + "' user add --db '" + m_database + "' --email '" + email +
                                "' --name '" + name + "' >/dev/null";
    FILE* pipe = ::popen(command.c_str(), "w");
    if (!pipe)
        throw std::runtime_error("user add cannot be started");
    std::fputs((password + "\n").c_str(), pipe);
    // pclose closes the command's input, waits for it to end and returns its status.
    if (::pclose(pipe) != 0)
        throw std::runtime_error("user add failed for " + email);
}

void CServiceProcess::BlockUser(const std::string& email)
{
    sqlite3* db = nullptr;
    // SQLite usually hands out a handle even when opening fails, so it is closed on that path too.
    if (sqlite3_open_v2(m_database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("the service's store cannot be opened: " + m_database);
    }
    // The running service may hold a lock on the store; the update waits up to 300000 ms (5
    // minutes) for it.
    sqlite3_busy_timeout(db, 300000);
    sqlite3_stmt* update = nullptr;
    bool done = sqlite3_prepare_v2(db, "UPDATE users SET blocked = 1 WHERE email = ? COLLATE NOCASE", -1,
                                   &update, nullptr) == SQLITE_OK &&
                sqlite3_bind_text(update, 1, email.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                sqlite3_step(update) == SQLITE_DONE;
    // An UPDATE that matches no row also ends with SQLITE_DONE, so only the count of changed rows
    // shows that the account exists.
    done = done && sqlite3_changes(db) == 1;
    // The statement goes first, since sqlite3_close refuses to close a connection with open
    // statements. Finalizing a null statement does nothing.
    sqlite3_finalize(update);
    sqlite3_close(db);
    if (!done)
        throw std::runtime_error("no account blocked for " + email);
}

// Runs the demo command and picks the login from its output by the label at the start of each
// line. Lines with other beginnings are ignored.
CServiceProcess::DemoLogin CServiceProcess::AddDemo(int employees, int years)
{
    std::string command = "'" + m_server + "' demo --db '" + m_database + "'";
    if (employees > 0)
        command += " --employees " + std::to_string(employees);
    if (years > 0)
        command += " --years " + std::to_string(years);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("demo cannot be started");
    // "Demo e-mail: ...", "Demo password: ...", "Demo schedule: ..."
    DemoLogin login;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        for (auto [prefix, field] :
             {std::pair{"Demo e-mail: ", &login.email}, std::pair{"Demo password: ", &login.password},
              std::pair{"Demo schedule: ", &login.scheduleApiId}}) {
            // rfind with position 0 matches only at the start of the line. "Demo schedule: abc"
            // thus stores "abc" in scheduleApiId.
            if (line.rfind(prefix, 0) == 0)
                *field = line.substr(std::string(prefix).size());
        }
    }
    if (::pclose(pipe) != 0 || login.email.empty() || login.scheduleApiId.empty())
        throw std::runtime_error("demo failed");
    return login;
}

} // namespace qmt_rest::test
