/*
 * Lets tests run against in-memory settings and real files, with failed file operations reported
 * through gtest.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtText.h>
#include <gtest/gtest.h>

bool CFakeSettingsHost::FindUserValue(const char* key, std::u16string& value)
{
    // Without a collaborator the lookup fails even if userValues is filled, and value stays
    // untouched.
    if (collaborator < 0)
        return false;
    std::string upper(key);
    // A request for "Theme" looks up "THEME", so an entry stored as "Theme" is never found. The
    // cast to unsigned char matters because toupper is undefined for negative chars.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto it = userValues.find(upper);
    if (it == userValues.end())
        return false;
    value = it->second;
    return true;
}

CFakeUserSetting::CFakeUserSetting(std::string key, std::u16string value)
    : m_key(std::move(key)), m_value(std::move(value))
{
}

bool CFakeSettingsHost::GetOpenScheduleId(int& id)
{
    // Written even when the result is false; id is then the negative scheduleId.
    id = scheduleId;
    return scheduleId >= 0;
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT leaves only this function; the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QString DataFile(const char* name)
{
    // The tests run in the tests folder (see vm_add_test).
    return QDir::current().absoluteFilePath(QStringLiteral("data/") + QString::fromUtf8(name));
}

std::vector<std::u16string> LogTexts(const CMessageLogger& log)
{
    std::vector<std::u16string> texts;
    for (const CMessageLogger::Entry& entry : log.GetEntries())
        texts.push_back(entry.text);
    return texts;
}

std::u16string U16(const QString& text)
{
    return qmt_platform::FromQString(text);
}

QString Q(const std::u16string& text)
{
    return qmt_platform::ToQString(text);
}
