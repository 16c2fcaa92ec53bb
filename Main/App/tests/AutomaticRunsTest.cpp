// The program Velmora6 started as an unattended job would start it, against
// a real velmora-server, offscreen and on a virtual screen: an automatic
// report or import ends the program by itself when its quit setting says
// so, whatever it has to say, and says it on standard error; its exit code
// tells whether the run did its work (a program left running is killed
// after a generous wait and fails the test).

#include <CommandLineInfoEx.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <RestTestSupport.h>
#include <ServiceProcess.h>
#include <gtest/gtest.h>
#include <qmt_rest_api.h>

#include <chrono>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace qmt_rest::test;

namespace {

const QString Program = QStringLiteral(PROGRAM_FOLDER "/Velmora6");

const std::string kUser = "night.job@velmora.test";
const std::string kPassword = "job password";
// A user whose only schedule is deleted before the run: none to open.
const std::string kUserWithoutSchedules = "no.schedules@velmora.test";

struct Account
{
    std::u16string scheduleApiId; // empty: the schedule was deleted again
    std::int32_t userId = -1;
};

Account MakeAccount(const CServiceProcess& service, const std::string& email, bool deleteSchedule)
{
    Account account;
    ClientRig rig(service.Url(), service.CaFile());
    if (rig.client->Login(Wide(email).c_str(), Wide(kPassword).c_str(), false) != 0)
        return account;
    account.userId = rig.client->GetUser() != nullptr ? rig.client->GetUser()->GetID() : -1;
    const std::u16string body = u"{\"name\":\"Nightly\",\"description\":\"\",\"active\":true}";
    char16_t apiId[101] = {};
    if (rig.client->CreateSchedule(body.c_str(), apiId) != 0)
        return account;
    account.scheduleApiId = apiId;
    if (deleteSchedule && rig.client->DeleteSchedule(apiId, Wide(kPassword).c_str()) == 0)
        account.scheduleApiId.clear();
    return account;
}

// A virtual X screen (Xvfb) on a free display for the lifetime of the
// object, with a window manager as a user has one (openbox, where it is
// installed); empty name when no screen could be started.
class CVirtualScreen
{
public:
    CVirtualScreen()
    {
        for (int display = 91; display < 160 && m_name.isEmpty(); ++display) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
                continue;
            m_server.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(display), "-screen", "0", "1280x800x24",
                                                    "-nolisten", "tcp"});
            if (!m_server.waitForStarted(-1))
                return;
            // Waits for the display's socket while the server runs; the
            // limit only stops a server that hangs before it listens.
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
            const QDeadlineTimer hangGuard(std::chrono::minutes(5));
            while (m_server.state() == QProcess::Running && !hangGuard.hasExpired()) {
                if (QFile::exists(socket)) {
                    m_name = QStringLiteral(":%1").arg(display);
                    break;
                }
                m_server.waitForFinished(100);
            }
            if (m_name.isEmpty() && m_server.state() == QProcess::Running) {
                m_server.kill();
                m_server.waitForFinished();
            }
        }
        if (!m_name.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("DISPLAY"), m_name);
            m_windowManager.setProcessEnvironment(environment);
            m_windowManager.start(QStringLiteral("openbox"), {});
            m_windowManager.waitForStarted(-1);
        }
    }
    ~CVirtualScreen()
    {
        if (m_windowManager.state() == QProcess::Running) {
            m_windowManager.terminate();
            if (!m_windowManager.waitForFinished(5000)) {
                m_windowManager.kill();
                m_windowManager.waitForFinished();
            }
        }
        if (m_server.state() == QProcess::Running) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished();
            }
        }
    }
    CVirtualScreen(const CVirtualScreen&) = delete;
    CVirtualScreen& operator=(const CVirtualScreen&) = delete;

    const QString& Name() const { return m_name; }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
};

struct Ending
{
    int code = 0;   // the exit code, -1 when still running after five minutes, -2 after a crash
    QString errors; // what it wrote to standard error
};

// The environment of the program with its own configuration folder,
// offscreen or on the X display named, where message boxes wait for a click
// as on a real screen; `more` adds or replaces variables.
QProcessEnvironment ProgramEnvironment(const QTemporaryDir& home, const QString& display = {},
                                       const QProcessEnvironment& more = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(more);
    return environment;
}

// Runs the program in ProgramEnvironment. A program still running after five
// minutes is killed: only a hang, whatever the machine's load.
Ending RunProgramOn(const QTemporaryDir& home, const QStringList& arguments, const QString& display = {},
                    const QProcessEnvironment& more = {})
{
    QProcess process;
    process.setProcessEnvironment(ProgramEnvironment(home, display, more));
    process.start(Program, arguments);
    Ending ending;
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        ending.code = -1;
    } else {
        ending.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }
    ending.errors = QString::fromUtf8(process.readAllStandardError());
    return ending;
}

int RunProgram(const QTemporaryDir& home, const QStringList& arguments)
{
    return RunProgramOn(home, arguments).code;
}

QString WriteFile(const QTemporaryDir& folder, const char* name, const std::string& text)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text.c_str());
    return path;
}

// The service behind a proxy of the test on plain loopback HTTP: every
// request goes through to it as it came. While holding, the answer to a
// change (a post of schedule data without an override) is held back once the
// service has made it, and the program gets what a gateway in front of a
// service that froze after storing the change gives when it stops waiting:
// 504. No time-out of the program's decides it, so a login as slow as a busy
// machine makes it still gets in.
class CHoldingProxy
{
public:
    explicit CHoldingProxy(const CServiceProcess& service) : m_service("127.0.0.1", service.Port())
    {
        m_service.set_ca_cert_path(service.CaFile().c_str());
        m_service.enable_server_certificate_verification(true);
        m_service.set_read_timeout(300, 0);
        m_service.set_write_timeout(300, 0);
        const auto forward = [this](const httplib::Request& request, httplib::Response& response) {
            httplib::Headers headers;
            for (const auto& [name, value] : request.headers)
                if (!Hop(name))
                    headers.emplace(name, value);
            httplib::Result answer = [&] {
                std::lock_guard lock(m_sending);
                return request.method == "GET"
                           ? m_service.Get(request.target, headers)
                           : m_service.Post(request.target, headers, request.body, request.get_header_value("Content-Type"));
            }();
            if (!answer) {
                response.status = 502;
                return;
            }
            response.status = answer->status;
            for (const auto& [name, value] : answer->headers)
                if (!Hop(name))
                    response.headers.emplace(name, value);
            response.body = answer->body;
            const bool change = request.method == "POST" && !request.has_header("X-HTTP-Method-Override") &&
                                request.path.size() > 5 && request.path.compare(request.path.size() - 5, 5, "/data") == 0;
            std::lock_guard lock(m_mutex);
            if (change && m_holding) {
                ++m_held;
                response.status = 504;
                response.headers.clear();
                response.body.clear();
            }
        };
        m_server.Get(".*", forward);
        m_server.Post(".*", forward);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~CHoldingProxy()
    {
        while (!m_server.is_running())
            std::this_thread::yield();
        m_server.stop();
        m_thread.join();
    }
    CHoldingProxy(const CHoldingProxy&) = delete;
    CHoldingProxy& operator=(const CHoldingProxy&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    void Hold()
    {
        std::lock_guard lock(m_mutex);
        m_holding = true;
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_holding = false;
    }
    // The answers to changes held back so far.
    int Held()
    {
        std::lock_guard lock(m_mutex);
        return m_held;
    }

private:
    // Headers of the connection rather than of the request or answer.
    static bool Hop(const std::string& name)
    {
        for (const char* hop : {"Host", "Connection", "Keep-Alive", "Content-Length", "Transfer-Encoding",
                                "Accept-Encoding", "Content-Encoding", "REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR",
                                "LOCAL_PORT"})
            if (QString::fromStdString(name).compare(QLatin1String(hop), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    httplib::SSLClient m_service;
    std::mutex m_sending;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    bool m_holding = false;
    int m_held = 0;
};

// How many holidays the user's schedule holds.
int CountHolidays(const CServiceProcess& service, const std::u16string& scheduleApiId)
{
    ClientRig rig(service.Url(), service.CaFile());
    if (rig.client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false) != 0 ||
        rig.client->OpenSchedule(scheduleApiId.c_str(), u"", -1) != 0)
        return -1;
    return rig.data->GetHolidays()->GetCount();
}

} // namespace

TEST(AutomaticRuns, RefusedRunsStillEndTheProgram)
{
    CServiceProcess service(FindServer());
    service.AddUser(kUser, kPassword);
    service.AddUser(kUserWithoutSchedules, kPassword);
    const Account account = MakeAccount(service, kUser, false);
    ASSERT_FALSE(account.scheduleApiId.empty());
    const Account empty = MakeAccount(service, kUserWithoutSchedules, true);
    ASSERT_GE(empty.userId, 0);
    ASSERT_TRUE(empty.scheduleApiId.empty());
    const QString schedule = QString::fromStdU16String(account.scheduleApiId);

    struct Case
    {
        const char* what;
        const char* email;
        const char* switchName; // "-r" or "-i"
        const char* config;
        QStringList more;
    };
    const Case cases[] = {
        {"a report while reports are switched off", kUser.c_str(), "-r",
         "ReportName=Employees\r\nReportsOutput=1\r\nReportsExportPath=/nonexistent/list.txt\r\n"
         "DisableReports=1\r\nReportsAutomaticQuit=1\r\n",
         {"-sid", schedule}},
        {"an import into a schedule start-up was not told to open", kUser.c_str(), "-i",
         "ImportAutoName=No such import\r\nImportAutomaticQuit=1\r\n",
         {"-s", "LastOpenScheduleApiID=" + schedule, "-s", "LastUserID=" + QString::number(account.userId)}},
        {"an import when no schedule can be opened at all", kUserWithoutSchedules.c_str(), "-i",
         "ImportAutoName=No such import\r\nImportAutomaticQuit=1\r\n",
         {"-sid", "no-such-schedule"}},
        {"a report when no schedule can be opened at all", kUserWithoutSchedules.c_str(), "-r",
         "ReportName=Employees\r\nReportsOutput=1\r\nReportsAutomaticQuit=1\r\n", {"-sid", "no-such-schedule"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString config = WriteFile(home, "job.cfg", c.config);
        ASSERT_FALSE(config.isEmpty());
        QStringList arguments{"-mu",
                              "-u",
                              QString::fromLatin1(c.email),
                              "-p",
                              QString::fromStdString(kPassword),
                              QString::fromLatin1(c.switchName),
                              config,
                              "-s",
                              QString::fromStdString("ServiceUrl=" + service.Url()),
                              "-s",
                              QString::fromStdString("ServiceCaFile=" + service.CaFile())};
        arguments << c.more;
        // Refused: the run did not do its work, and the exit code says so.
        EXPECT_EQ(RunProgram(home, arguments), ExitCodeAutomaticRunFailed) << c.what;
    }
}

// On a screen where boxes wait for somebody, every road of an automatic
// import and report ends by itself: the host's refusals, the import kind's
// messages (a file that is missing, the list of refused cells, the success)
// and the report's (an unknown name, a file that cannot be written, a file
// written, a file written over a range cut to the report's bound). What each
// says is on standard error, and the exit code tells the job whether the run
// did its work, and whether all of it.
TEST(AutomaticRuns, EveryRoadOnAScreenEndsWithoutAClick)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is needed for a screen";
    const CVirtualScreen screen;
    ASSERT_FALSE(screen.Name().isEmpty()) << "Xvfb did not start";
    CServiceProcess service(FindServer());
    service.AddUser(kUser, kPassword);
    const Account account = MakeAccount(service, kUser, false);
    ASSERT_FALSE(account.scheduleApiId.empty());
    const QString schedule = QString::fromStdU16String(account.scheduleApiId);
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString good = WriteFile(files, "holiday.csv", "Staff party;2026-12-23\n");
    const QString bad = WriteFile(files, "bad.csv", "Staff party;2026-12-23\nNo such day;2026-02-30\n");
    const QString missing = files.filePath(QStringLiteral("missing.csv"));
    const QString written = files.filePath(QStringLiteral("groups.txt"));
    const std::string holidays = "ImportAutoName=DataImportHolidays\r\nImportHolidaysMapping=1,2\r\n"
                                 "ImportFileDelimiter=;\r\nImportDateFormat=Y-m-d\r\nImportAutomaticQuit=1\r\n"
                                 "ImportHolidaysPath=";
    const std::string groups = "ReportName=VM6ReportGroupsGroupStructure\r\nReportsOutput=1\r\n"
                               "ReportsAutomaticQuit=1\r\nReportsExportPath=";
    // Statistics by day over the whole calendar, nothing stored: cut to a
    // year and a day.
    const QString statistics = files.filePath(QStringLiteral("statistics.csv"));
    const std::string wholeCalendar = "ReportName=VM6ReportStatisticsGeneral\r\nReportsOutput=1\r\n"
                                      "ReportsExportFormat=2\r\nReportsAutomaticQuit=1\r\n"
                                      "ReportStatisticsGeneralStartDate=16010101\r\n"
                                      "ReportStatisticsGeneralEndDate=99991231\r\n"
                                      "ReportStatisticsGeneralSubdivision=1\r\nReportsExportPath=";

    struct Case
    {
        const char* what;
        const char* switchName; // "-i" or "-r"
        std::string config;
        QStringList more;
        int code;
        QString says;
    };
    const QStringList named{"-sid", schedule};
    const Case cases[] = {
        {"an import with no schedule named: the last one opens, the import stays out of it", "-i",
         holidays + good.toStdString() + "\r\n",
         {"-s", "LastOpenScheduleApiID=" + schedule, "-s", "LastUserID=" + QString::number(account.userId)},
         ExitCodeAutomaticRunFailed,
         "no schedule was named for it, so it does not go into the open schedule \"Nightly\""},
        {"an import name that no import kind carries", "-i",
         "ImportAutoName=No such import\r\nImportAutomaticQuit=1\r\n", named, ExitCodeAutomaticRunFailed,
         "Unknown auto import name \"No such import\"."},
        {"an import whose file is missing", "-i", holidays + missing.toStdString() + "\r\n", named,
         ExitCodeAutomaticRunFailed, "The import file cannot be found:"},
        {"an import with a refused cell", "-i", holidays + bad.toStdString() + "\r\n", named,
         ExitCodeAutomaticRunFailed, "Row 2, Date \"2026-02-30\": This is not a date"},
        {"an import that succeeds", "-i", holidays + good.toStdString() + "\r\n", named, ExitCodeDone,
         "The import is finished: 1 row was imported."},
        {"a report name that no report carries", "-r",
         "ReportName=No such report\r\nReportsOutput=1\r\nReportsAutomaticQuit=1\r\n", named,
         ExitCodeAutomaticRunFailed, "Unknown auto report name \"No such report\"."},
        {"a report into a folder that does not exist", "-r", groups + missing.toStdString() + "/groups.txt\r\n",
         named, ExitCodeAutomaticRunFailed, "The report file " + missing + "/groups.txt could not be written."},
        {"a report that is written", "-r", groups + written.toStdString() + "\r\n", named, ExitCodeDone,
         "Automatic report \"VM6ReportGroupsGroupStructure\" done."},
        // Written, but its range was cut: the job is told, not only the file.
        {"a report whose range is cut to its bound", "-r", wholeCalendar + statistics.toStdString() + "\r\n",
         named, ExitCodeAutomaticReportNotWhole,
         "Automatic report \"VM6ReportStatisticsGeneral\" done, but not whole: Only the first 367 days of the "
         "range are shown."},
        // Start-up itself asks nobody: neither the login dialog after a
        // refused login nor the schedule list after a schedule that did
        // not open.
        {"an import whose login the service refuses", "-i", holidays + good.toStdString() + "\r\n",
         named + QStringList{"-p", "not the password"}, ExitCodeAutomaticRunFailed, "does not show the login dialog"},
        {"a report whose schedule is gone", "-r", groups + written.toStdString() + "\r\n",
         {"-sid", "gone-before-the-run"}, ExitCodeAutomaticRunFailed, "does not show the schedule list"},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString config = WriteFile(home, "job.cfg", c.config);
        ASSERT_FALSE(config.isEmpty());
        QStringList arguments{"-mu", "-u", QString::fromStdString(kUser), "-p", QString::fromStdString(kPassword),
                              QString::fromLatin1(c.switchName), config, "-s",
                              QString::fromStdString("ServiceUrl=" + service.Url()), "-s",
                              QString::fromStdString("ServiceCaFile=" + service.CaFile())};
        arguments << c.more;
        const Ending ending = RunProgramOn(home, arguments, screen.Name());
        EXPECT_EQ(ending.code, c.code) << c.what << (ending.code == -1 ? ": the program did not end by itself" : "")
                                       << "\n" << ending.errors.toStdString();
        EXPECT_TRUE(ending.errors.contains(c.says)) << c.what << ":\n" << ending.errors.toStdString();
    }
    EXPECT_TRUE(QFile::exists(written)) << "the report that succeeded wrote its file";
    EXPECT_TRUE(QFile::exists(statistics)) << "the report whose range was cut wrote its file";
}

// A copy of the program already open on the same desktop takes no automatic
// run over: an import and a report started beside it without "-mu" run in a
// process of their own and do their work (handed over, they ended at once
// as done, with nothing done). The desktop is one of the test's own: a
// session name and a runtime folder that no other program shares.
TEST(AutomaticRuns, RunsBesideARunningCopyDoTheirWork)
{
    CServiceProcess service(FindServer());
    service.AddUser(kUser, kPassword);
    const Account account = MakeAccount(service, kUser, false);
    ASSERT_FALSE(account.scheduleApiId.empty());
    const QString schedule = QString::fromStdU16String(account.scheduleApiId);
    QTemporaryDir files, runtime, runningHome;
    ASSERT_TRUE(files.isValid() && runtime.isValid() && runningHome.isValid());
    QProcessEnvironment desktop;
    desktop.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    desktop.insert(QStringLiteral("XDG_SESSION_ID"), QStringLiteral("vm-automatic-runs-test"));

    // The running copy, logged out, holds the desktop's guard once its
    // socket is there.
    QProcess running;
    running.setProcessEnvironment(ProgramEnvironment(runningHome, {}, desktop));
    running.start(Program, {"-nologin", "-nos"});
    const auto stopRunning = qScopeGuard([&running] {
        running.kill();
        running.waitForFinished();
    });
    const QDeadlineTimer hangGuard(std::chrono::minutes(5));
    while (running.state() != QProcess::NotRunning && !hangGuard.hasExpired() &&
           QDir(runtime.path()).entryList({QStringLiteral("*.sock")}, QDir::System).isEmpty())
        running.waitForFinished(50);
    ASSERT_EQ(running.state(), QProcess::Running) << running.readAllStandardError().toStdString();
    ASSERT_FALSE(QDir(runtime.path()).entryList({QStringLiteral("*.sock")}, QDir::System).isEmpty())
        << "the running copy holds the guard";

    const QString good = WriteFile(files, "holiday.csv", "Staff party;2026-12-23\n");
    const QString written = files.filePath(QStringLiteral("groups.txt"));
    const struct
    {
        const char* what;
        const char* switchName;
        std::string config;
        QString says;
    } cases[] = {
        {"an import", "-i",
         "ImportAutoName=DataImportHolidays\r\nImportHolidaysMapping=1,2\r\nImportFileDelimiter=;\r\n"
         "ImportDateFormat=Y-m-d\r\nImportAutomaticQuit=1\r\nImportHolidaysPath=" +
             good.toStdString() + "\r\n",
         "The import is finished: 1 row was imported."},
        {"a report", "-r",
         "ReportName=VM6ReportGroupsGroupStructure\r\nReportsOutput=1\r\nReportsAutomaticQuit=1\r\n"
         "ReportsExportPath=" +
             written.toStdString() + "\r\n",
         "Automatic report \"VM6ReportGroupsGroupStructure\" done."},
    };
    for (const auto& c : cases) {
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString config = WriteFile(home, "job.cfg", c.config);
        const Ending ending = RunProgramOn(
            home,
            {"-u", QString::fromStdString(kUser), "-p", QString::fromStdString(kPassword),
             QString::fromLatin1(c.switchName), config, "-sid", schedule, "-s",
             QString::fromStdString("ServiceUrl=" + service.Url()), "-s",
             QString::fromStdString("ServiceCaFile=" + service.CaFile())},
            {}, desktop);
        EXPECT_EQ(ending.code, ExitCodeDone) << c.what << "\n" << ending.errors.toStdString();
        EXPECT_TRUE(ending.errors.contains(c.says)) << c.what << ":\n" << ending.errors.toStdString();
    }
    EXPECT_TRUE(QFile::exists(written)) << "the report wrote its file";
    EXPECT_EQ(running.state(), QProcess::Running) << "the running copy goes on";
}

// The service stores an import's change, and its answer does not come in
// time (a service that froze; here a gateway that gives up waiting): the
// run says that the change was sent and its outcome is not known, and ends
// with the exit code of that, not with "not taken". The job runs it again:
// the same change goes again, and the service does not store it twice.
TEST(AutomaticRuns, AnImportWithoutAnAnswerSaysSoAndRunsAgainOnce)
{
    CServiceProcess service(FindServer());
    service.AddUser(kUser, kPassword);
    const Account account = MakeAccount(service, kUser, false);
    ASSERT_FALSE(account.scheduleApiId.empty());
    CHoldingProxy proxy(service);
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString holidays =
        WriteFile(files, "holidays.csv", "Staff party;2026-12-23\nNew Year;2027-01-01\nSpring day;2027-03-20\n");
    const std::string job = "ImportAutoName=DataImportHolidays\r\nImportHolidaysMapping=1,2\r\n"
                            "ImportFileDelimiter=;\r\nImportDateFormat=Y-m-d\r\nImportAutomaticQuit=1\r\n"
                            "ImportHolidaysPath=" + holidays.toStdString() + "\r\n";
    const auto run = [&] {
        QTemporaryDir home;
        const QString config = WriteFile(home, "job.cfg", job);
        return RunProgramOn(home, {"-mu", "-u", QString::fromStdString(kUser), "-p",
                                   QString::fromStdString(kPassword), "-i", config, "-sid",
                                   QString::fromStdString(Narrow(account.scheduleApiId)), "-s",
                                   QString::fromStdString("ServiceUrl=" + proxy.Url())});
    };

    proxy.Hold();
    const Ending first = run();
    proxy.Release();
    EXPECT_EQ(proxy.Held(), 1) << first.errors.toStdString();
    EXPECT_EQ(first.code, ExitCodeAutomaticRunOutcomeUnknown) << first.errors.toStdString();
    EXPECT_TRUE(first.errors.contains("Automatic import \"DataImportHolidays\" sent its change, but the service did "
                                      "not answer in time: whether the change was stored is not known."))
        << first.errors.toStdString();
    EXPECT_FALSE(first.errors.contains("not taken")) << first.errors.toStdString();
    EXPECT_EQ(CountHolidays(service, account.scheduleApiId), 3) << "the service stored the change";

    const Ending again = run();
    EXPECT_EQ(again.code, ExitCodeDone) << again.errors.toStdString();
    EXPECT_TRUE(again.errors.contains("The service had stored the same change before")) << again.errors.toStdString();
    EXPECT_FALSE(again.errors.contains("were imported"))
        << "the run says one thing: " << again.errors.toStdString();
    EXPECT_EQ(CountHolidays(service, account.scheduleApiId), 3) << "stored once";
}

// A UTF-16 file without a mark holds zero bytes, which no text holds: the
// import refuses it whole and says why on standard error, whose lines stay
// text that grep reads as text.
TEST(AutomaticRuns, RefusedCellsOfAUtf16FileStayTextOnStandardError)
{
    CServiceProcess service(FindServer());
    service.AddUser(kUser, kPassword);
    const Account account = MakeAccount(service, kUser, false);
    ASSERT_FALSE(account.scheduleApiId.empty());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString path = home.filePath(QStringLiteral("holidays.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QString text = QStringLiteral("Staff party;2026-12-23\n");
        file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2); // UTF-16LE, no mark
    }
    const QString config =
        WriteFile(home, "job.cfg",
                  "ImportAutoName=DataImportHolidays\r\nImportHolidaysMapping=1,2\r\nImportFileDelimiter=;\r\n"
                  "ImportDateFormat=Y-m-d\r\nImportAutomaticQuit=1\r\nImportHolidaysPath=" +
                      path.toStdString() + "\r\n");
    QProcess process;
    process.setProcessEnvironment(ProgramEnvironment(home));
    process.start(Program, {"-mu", "-u", QString::fromStdString(kUser), "-p", QString::fromStdString(kPassword), "-i",
                            config, "-sid", QString::fromStdU16String(account.scheduleApiId), "-s",
                            QString::fromStdString("ServiceUrl=" + service.Url()), "-s",
                            QString::fromStdString("ServiceCaFile=" + service.CaFile())});
    ASSERT_TRUE(process.waitForFinished(300000)) << "the program did not end by itself";
    EXPECT_EQ(process.exitCode(), ExitCodeAutomaticRunFailed);
    const QByteArray errors = process.readAllStandardError();
    EXPECT_FALSE(errors.contains('\0')) << "a NUL makes grep take the log for a binary file";
    EXPECT_TRUE(errors.contains("Velmora6: Row 1 holds a zero byte")) << errors.toStdString();
}

// A job whose file was not read whole (refused, a line left out, a value
// replaced, or missing) is not the job its file describes: it is not run,
// standard error says why, the exit code says that it failed, and the
// schedule is as it was.
TEST(AutomaticRuns, AJobWhoseFileIsNotReadWholeIsNotRun)
{
    CServiceProcess service(FindServer());
    service.AddUser(kUser, kPassword);
    const Account account = MakeAccount(service, kUser, false);
    ASSERT_FALSE(account.scheduleApiId.empty());
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString good = WriteFile(files, "holiday.csv", "Staff party;2026-12-23\n");
    const std::string job = "ImportAutoName=DataImportHolidays\r\nImportHolidaysMapping=1,2\r\n"
                            "ImportFileDelimiter=;\r\nImportDateFormat=Y-m-d\r\nImportAutomaticQuit=1\r\n"
                            "ImportHolidaysPath=" +
                            good.toStdString() + "\r\n";
    const auto utf16 = [](const std::string& text) {
        std::string bytes;
        for (const char c : text)
            bytes += std::string{c, '\0'}; // little-endian, no mark
        return bytes;
    };
    struct Case
    {
        const char* what;
        std::string bytes; // of the job file; empty: no file
        QString says;
    };
    const Case cases[] = {
        {"a job saved as UTF-16 without its mark", utf16(job), "Line 1 holds a zero byte"},
        {"a job that sets its mapping twice", job + "ImportHolidaysMapping=2,1\r\n",
         "line 7: \"ImportHolidaysMapping\" is set again"},
        {"a job with a key that is no key", job + "Import Holidays Path=/tmp/other.csv\r\n",
         "\"Import Holidays Path\" is no key"},
        {"a job file that is missing", "", "file not found"},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString config = home.filePath(QStringLiteral("job.cfg"));
        if (!c.bytes.empty()) {
            QFile file(config);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
        }
        const QStringList arguments{"-mu", "-u", QString::fromStdString(kUser), "-p", QString::fromStdString(kPassword),
                                    "-i", config, "-sid", QString::fromStdU16String(account.scheduleApiId), "-s",
                                    QString::fromStdString("ServiceUrl=" + service.Url()), "-s",
                                    QString::fromStdString("ServiceCaFile=" + service.CaFile())};
        const Ending ending = RunProgramOn(home, arguments);
        EXPECT_EQ(ending.code, ExitCodeAutomaticRunFailed) << c.what << "\n" << ending.errors.toStdString();
        EXPECT_TRUE(ending.errors.contains("Automatic import not run: its file was not read whole.")) << c.what;
        EXPECT_TRUE(ending.errors.contains(c.says)) << c.what << ":\n" << ending.errors.toStdString();
        EXPECT_EQ(CountHolidays(service, account.scheduleApiId), 0) << c.what << ": nothing was imported";
    }
}
