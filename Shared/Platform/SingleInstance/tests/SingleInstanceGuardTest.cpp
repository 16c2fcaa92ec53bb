/*
 * Tests the guard in two settings: as separate helper processes, for the hand-over and for a
 * killed instance, and as several guard objects in one process, for the rest. Helper drives a
 * process through its standard output and exit code, while App() supplies the Qt application that
 * the guards in this process need. Tests that need a lock use a temporary folder of their own, so
 * only guards meant to meet do so. Two tests change the owner of a file and skip that part unless
 * run as root.
 */
#include "SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// How long a test waits for a helper program or a hand-over before it gives
// up: a limit that only stops a hung test, far beyond what a busy machine
// needs to start a program.
constexpr int kHangGuardMs = 120000;

// The tests need an event loop for the listening side.
QCoreApplication& App()
{
    // QCoreApplication keeps references to argc and argv, so they are static and outlive the call.
    // The application is created on the first call and shared by later tests.
    static int argc = 1;
    static char name[] = "vm_single_instance_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

const QString Fixed = QString::fromLatin1(qmt_platform::InstanceNameText);

// Starts the helper and waits until it reports that it holds the guard.
class Helper
{
public:
    Helper(const QString& folder, const QString& name, const QStringList& handOver = {})
    {
        // The helper expects the folder before the name, the reverse of the guard's constructor.
        // The start does not block; FirstLine or RestAfterExit does the waiting.
        m_process.start(QStringLiteral(INSTANCE_HELPER), QStringList{folder, name} + handOver);
    }
    ~Helper()
    {
        // A helper that holds the guard waits for a hand-over without a limit, so a test that
        // fails early has to kill it here.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QString FirstLine()
    {
        // Output may arrive in pieces, so this reads on until a whole line is there. If the helper
        // ends or time runs out first, the result is whatever partial text came, often empty, and
        // the caller's comparison fails.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(kHangGuardMs)) {
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QStringList RestAfterExit(int& exitCode)
    {
        EXPECT_TRUE(m_process.waitForFinished(kHangGuardMs));
        exitCode = m_process.exitCode();
        QString rest = QString::fromUtf8(m_process.readAllStandardOutput());
        // Only one newline is removed, so an empty last argument survives: "activated\n-x\n\n"
        // becomes "activated", "-x" and an empty string.
        if (rest.endsWith(u'\n'))
            rest.chop(1);
        return rest.split(u'\n');
    }
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
};

// The guard's lock or socket file (extension ".lock" or ".sock") in a folder
// that is not the runtime folder, where the name carries the user id.
QString GuardFile(const QTemporaryDir& dir, const QString& name, const char* extension)
{
    // This repeats the naming of the guard's constructor. It holds only for names without a slash
    // or control character and short enough that the constructor does not switch to a hash.
    return dir.filePath(name + QStringLiteral("-u") + QString::number(::getuid()) + QLatin1String(extension));
}

// Sets an environment variable, or removes it for null.
void SetVariable(const char* name, const char* value)
{
    if (value)
        qputenv(name, value);
    else
        qunsetenv(name);
}

TEST(SingleInstance, InstanceNameFromTheSession)
{
    const char* variables[] = {"XDG_SESSION_ID", "WAYLAND_DISPLAY", "DISPLAY"};
    // An unset variable is saved as a null array and an empty one as a non-null array, so the end
    // of the test can tell them apart.
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i)
        saved[i] = qgetenv(variables[i]);

    struct Case
    {
        // A null pointer here means that the variable is removed.
        const char* session;
        const char* wayland;
        const char* display;
        QString expected;
    };
    // Each row removes one more variable in the order in which MakeInstanceName looks them up, so
    // the next one has to take over.
    const Case cases[] = {
        {"7", "wayland-0", ":0", Fixed + QStringLiteral("-7")},
        {nullptr, "wayland-0", ":0", Fixed + QStringLiteral("-wayland-0")},
        {nullptr, nullptr, ":1", Fixed + QStringLiteral("-:1")},
        {nullptr, nullptr, nullptr, Fixed + QStringLiteral("-Win9x")},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.session, c.wayland, c.display};
        for (int i = 0; i < 3; ++i)
            SetVariable(variables[i], values[i]);
        EXPECT_EQ(qmt_platform::MakeInstanceName(), c.expected);
    }
    // The fixed text has 40 characters, so with the dash and 400 more the name would have 441
    // before it is cut to 259.
    qputenv("XDG_SESSION_ID", QByteArray(400, 'x'));
    EXPECT_EQ(qmt_platform::MakeInstanceName().size(), 259);

    // Later tests and the helpers they start see this process's environment, so it is put back.
    // The checks above are EXPECT, which lets a failed one still reach this loop.
    for (int i = 0; i < 3; ++i)
        SetVariable(variables[i], saved[i].isNull() ? nullptr : saved[i].constData());
}

TEST(SingleInstance, SecondStartHandsOverItsCommandLineAndEnds)
{
    QTemporaryDir dir;
    const QString name = Fixed + QStringLiteral("-handover");
    Helper first(dir.path(), name);
    // The helper prints "first" after Claim has returned, so the lock is held by now. Without this
    // wait the second helper could win the guard.
    ASSERT_EQ(first.FirstLine(), QStringLiteral("first"));

    // The arguments cover a space, non-ASCII letters and an empty text at the end, which a
    // careless split or encoding would lose.
    const QStringList args{QStringLiteral("-sid"), QStringLiteral("Ab 12"),
                           QStringLiteral("/home/ann/Zoë.cfg"), QString()};
    Helper second(dir.path(), name, args);
    int secondCode = -1;
    EXPECT_EQ(second.RestAfterExit(secondCode), QStringList{QStringLiteral("second handed-over")});
    EXPECT_EQ(secondCode, 3);

    int firstCode = -1;
    EXPECT_EQ(first.RestAfterExit(firstCode), QStringList{QStringLiteral("activated")} + args);
    EXPECT_EQ(firstCode, 0);
}

TEST(SingleInstance, InstanceThatDiedLeavesNoGuardBehind)
{
    QTemporaryDir dir;
    const QString name = Fixed + QStringLiteral("-crash");
    {
        Helper crashed(dir.path(), name);
        ASSERT_EQ(crashed.FirstLine(), QStringLiteral("first"));
        crashed.Process().kill(); // no clean-up: lock and socket files stay
        // A lock counts as stale only once its process is gone, so the next helper must not start
        // before this one has ended.
        ASSERT_TRUE(crashed.Process().waitForFinished(kHangGuardMs));
    }
    Helper next(dir.path(), name);
    EXPECT_EQ(next.FirstLine(), QStringLiteral("first"));
}

TEST(SingleInstance, GuardOfALongRunningInstanceIsNeverTaken)
{
    App();
    QTemporaryDir dir;
    const QString name = QStringLiteral("long-running");
    CSingleInstanceGuard first(name, dir.path());
    ASSERT_EQ(first.Claim({}), CSingleInstanceGuard::Role::First);
    // The instance has run for two days: its lock is old, but its process lives.
    QFile file(GuardFile(dir, name, ".lock"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime twoDaysAgo = QDateTime::currentDateTimeUtc().addDays(-2);
    // Only the age of the lock file changes. With QLockFile's default stale time of 30 seconds it
    // would be a candidate for removal; the guard sets that time to 0, so age does not count.
    ASSERT_TRUE(file.setFileTime(twoDaysAgo, QFileDevice::FileModificationTime));
    file.close();

    CSingleInstanceGuard second(name, dir.path());
    EXPECT_EQ(second.Claim({}), CSingleInstanceGuard::Role::Second);
    // The first guard has not run its event loop yet. The system accepts the connection and
    // buffers the bytes, so this proves delivery to the socket, not that the first guard has read
    // them.
    EXPECT_TRUE(second.HandedOver());
}

TEST(SingleInstance, OtherNamesAndFoldersDoNotMeet)
{
    App();
    QTemporaryDir dir, otherDir;
    // The guards a and b share a folder, a and c share a name. Both parts have to match before two
    // guards compete.
    CSingleInstanceGuard a(QStringLiteral("one"), dir.path());
    CSingleInstanceGuard b(QStringLiteral("two"), dir.path());
    CSingleInstanceGuard c(QStringLiteral("one"), otherDir.path());
    EXPECT_EQ(a.Claim({}), CSingleInstanceGuard::Role::First);
    EXPECT_EQ(b.Claim({}), CSingleInstanceGuard::Role::First);
    EXPECT_EQ(c.Claim({}), CSingleInstanceGuard::Role::First);
    EXPECT_EQ(a.Claim({}), CSingleInstanceGuard::Role::First); // claiming again keeps the guard
}

TEST(SingleInstance, HandOverWithinOneProcess)
{
    App();
    QTemporaryDir dir;
    // Long names still give a socket path that fits.
    const QString name = Fixed + u'-' + QString(200, u's');
    // With this name the path passes the guard's limit of 100 bytes, so both guards fall back to
    // the SHA-1 of the same base name and still meet.
    CSingleInstanceGuard first(name, dir.path());
    ASSERT_EQ(first.Claim({}), CSingleInstanceGuard::Role::First);
    // The spy has to be attached before the event loop runs, or the signal would be missed.
    QSignalSpy activations(&first, &CSingleInstanceGuard::ActivationRequested);

    CSingleInstanceGuard second(name, dir.path());
    ASSERT_EQ(second.Claim({QStringLiteral("-max")}), CSingleInstanceGuard::Role::Second);
    EXPECT_TRUE(second.HandedOver());
    // Accept and the reading of the arguments run only inside this wait, because both guards live
    // in one thread.
    ASSERT_TRUE(activations.wait(kHangGuardMs));
    EXPECT_EQ(activations.at(0).at(0).toStringList(), QStringList{QStringLiteral("-max")});
}

TEST(SingleInstance, SocketOfAnotherUserIsNotTalkedTo)
{
    App();
    QTemporaryDir dir;
    const QString name = QStringLiteral("owned");
    CSingleInstanceGuard first(name, dir.path());
    ASSERT_EQ(first.Claim({}), CSingleInstanceGuard::Role::First);
    const QString socket = GuardFile(dir, name, ".sock");
    // This also shows that GuardFile names the same file as the guard; otherwise the change of
    // owner below would test nothing.
    ASSERT_TRUE(QFile::exists(socket));
    if (::getuid() != 0)
        GTEST_SKIP() << "changing the owner of the socket needs root";
    ASSERT_EQ(::lchown(QFile::encodeName(socket).constData(), 12345, 12345), 0);

    CSingleInstanceGuard second(name, dir.path());
    EXPECT_EQ(second.Claim({QStringLiteral("-p"), QStringLiteral("secret")}),
              CSingleInstanceGuard::Role::Second);
    // The lock is still ours and held, so the role is Second, but HandOver returns before it
    // connects because the socket file has another owner.
    EXPECT_FALSE(second.HandedOver());
}

TEST(SingleInstance, LockOfAnotherUserDoesNotKeepTheProgramFromStarting)
{
    App();
    if (::getuid() != 0)
        GTEST_SKIP() << "making a file of another user needs root";
    QTemporaryDir dir;
    const QString lock = GuardFile(dir, QStringLiteral("planted"), ".lock");
    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1\nplanted\nhost\n");
    file.close();
    // The owner changes last, after the file has been written and closed.
    ASSERT_EQ(::lchown(QFile::encodeName(lock).constData(), 12345, 12345), 0);

    CSingleInstanceGuard guard(QStringLiteral("planted"), dir.path());
    // Claim returns First as soon as it sees the foreign owner, without taking the lock or
    // listening.
    EXPECT_EQ(guard.Claim({}), CSingleInstanceGuard::Role::First);
}

} // namespace
