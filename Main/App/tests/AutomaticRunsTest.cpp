// The program Velmora6 started as an unattended job would start it, against
// a real velmora-server, offscreen: an automatic report or import that is
// refused still ends the program when its quit setting says so, and the
// program ends by itself with exit code 0 (a program left running is killed
// after a generous wait and fails the test).

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <RestTestSupport.h>
#include <ServiceProcess.h>
#include <gtest/gtest.h>
#include <qmt_rest_api.h>

#include <memory>
#include <string>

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

// Runs the program with its own configuration folder; the exit code, or -1
// when it was still running after two minutes (and was killed).
int RunProgram(const QTemporaryDir& home, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    process.setProcessEnvironment(environment);
    process.start(Program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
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
        EXPECT_EQ(RunProgram(home, arguments), 0) << c.what << ": the program did not end by itself";
    }
}
