// The program Velmora6 as a user starts it: its own command line and how it
// ends when start-up fails with nobody to answer a message box.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

ProgramRun Start(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    // The limit only stops a program that hangs: a busy machine may take
    // many seconds to start it.
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

const QString Program = QStringLiteral(PROGRAM_FOLDER "/Velmora6");

TEST(Program, HelpAndVersionAnswerAndEnd)
{
    for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-?")}) {
        const ProgramRun run = Start(Program, {help});
        EXPECT_EQ(run.exitCode, 0) << help.toStdString();
        EXPECT_TRUE(run.out.startsWith("Usage: Velmora6")) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("\n  -res FILE ")) << run.out.toStdString();
    }
    const ProgramRun version = Start(Program, {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Velmora 6 \\d+\\.\\d+\\.\\d+\\.\\d+\n$"))
                    .match(version.out)
                    .hasMatch())
        << version.out.toStdString();
}

// Without a user to answer the box, a failed start-up ends the program with
// exit code 1 and says on standard error what failed and where it looked;
// unknown switches are reported there too.
TEST(Program, FailedStartupEndsWithItsMessageOnStandardError)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(Program, folder.filePath(QStringLiteral("Velmora6"))));
    const ProgramRun run = Start(folder.filePath(QStringLiteral("Velmora6")), {"-mu", "-bogus"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Unknown command line switch ignored: -bogus")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Velmora6: start-up failed: VM6Res.rcc Resources could not be loaded!"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("(path: " + QDir(folder.path()).canonicalPath() + "/VM6Res.rcc)") ||
                run.err.contains("(path: " + folder.path() + "/VM6Res.rcc)"))
        << run.err.toStdString();
}

} // namespace
