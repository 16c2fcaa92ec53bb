/*
 * Builds the folder out of links instead of copies, with the constructor going through the same
 * PluginFile and Link calls that a test uses later to swap a part. Names resolve against Path(),
 * whose trailing slash lets them simply be appended.
 */
#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtText.h>

CTestFolder::CTestFolder()
{
    Link(QStringLiteral(RESOURCE_LIBRARY), QStringLiteral("VM6Res.rcc"));
    Link(QStringLiteral(TEST_DATA_MODULE), QStringLiteral("VM6Data.so"));
    for (const char* name : {"VM6V.so", "VM6I.so", "VM6R.so"})
        Link(PluginFile(QString::fromLatin1(name)), QString::fromLatin1(name));
}

QString CTestFolder::Path() const
{
    return m_dir.path() + QLatin1Char('/');
}

std::u16string CTestFolder::WidePath() const
{
    return qmt_platform::FromQString(Path());
}

QString CTestFolder::PluginFile(const QString& name)
{
    return QStringLiteral(TEST_PLUGIN_FOLDER "/") + name;
}

void CTestFolder::Link(const QString& target, const QString& name)
{
    const QString path = QFileInfo(name).isAbsolute() ? name : Path() + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::link does not overwrite an existing name, so the old one goes first. This lets a test
    // point "VM6V.so" at another file after the constructor has linked it.
    QFile::remove(path);
    QFile::link(target, path);
}

void CTestFolder::Remove(const QString& name)
{
    QFile::remove(Path() + name);
}

void CTestFolder::WriteFile(const QString& name, const QByteArray& contents)
{
    const QString path = Path() + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path); // never write through a link into the linked file
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(contents);
}
