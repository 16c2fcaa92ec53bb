#pragma once
// A temporary program folder for start-up tests: the resource library, the
// test data module and the test plug-ins linked in under their deliverable
// names; parts can be left out or replaced.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

// Lets test failures print texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{' << list.join(", ").toStdString() << '}';
}

class CTestFolder
{
public:
    // Links VM6Res.rcc, VM6Data.so and the three required plug-ins.
    CTestFolder();

    // The folder with a trailing "/".
    QString Path() const;
    std::u16string WidePath() const;
    // Links a file of the test plug-in folder under another name
    // (a relative name is inside the folder).
    void Link(const QString& target, const QString& name);
    void Remove(const QString& name);
    void WriteFile(const QString& name, const QByteArray& contents);

    static QString PluginFile(const QString& name);

private:
    QTemporaryDir m_dir;
};
