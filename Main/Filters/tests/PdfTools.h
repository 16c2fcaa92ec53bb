#pragma once
// The poppler tools the printing tests check their PDF files with
// (tools/install-deps.sh installs poppler-utils).

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// The standard output of the tool run with the arguments; empty when the
// tool is missing or does not answer within 30 seconds.
inline QString RunPdfTool(const char* name, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(300000);
    return QString::fromUtf8(process.readAllStandardOutput());
}
