#pragma once
// Helpers shared by the shell's tests: files in temporary folders, a fake of
// the application's user settings and open schedule, the log's texts.

#include "MessageLogger.h"
#include "SettingsHost.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <qmt_data_users.h>
#include <string>
#include <vector>

// A detached user setting of the data module: key and value only.
class CFakeUserSetting : public qmt_data::IUserSetting
{
public:
    CFakeUserSetting(std::string key, std::u16string value);

    qmt_data::IData* GetData() override { return nullptr; }
    void SetID(std::int32_t) override {}
    std::int32_t GetID() override { return -1; }
    bool References(qmt_data::IItem*) override { return false; }
    const char16_t* GetTypeKey() override { return u"user_setting"; }
    const char16_t* ToJSONString() override { return u"{}"; }
    const char16_t* ToJSONString(std::int32_t) override { return u"{}"; }
    void ReleaseIfDetached() override {}
    qmt_data::IUserSettings* GetCollection() override { return nullptr; }
    std::int32_t GetCollaboratorID() override { return 0; }
    void SetCollaboratorID(std::int32_t) override {}
    const char* GetKey() override { return m_key.c_str(); }
    void SetKey(const char* key) override { m_key = key; }
    const char16_t* GetValue() override { return m_value.c_str(); }
    void SetValue(const char16_t* value) override { m_value = value; }
    void CopyFrom(qmt_data::IUserSetting*) override {}

private:
    std::string m_key;
    std::u16string m_value;
};

class CFakeSettingsHost : public ISettingsHost
{
public:
    bool FindUserValue(const char* key, std::u16string& value) override;
    bool GetOpenScheduleId(int& id) override;

    int collaborator = -1;                            // -1: no schedule loaded
    int scheduleId = -1;                              // -1: no schedule open
    std::map<std::string, std::u16string> userValues; // upper-cased keys of the current collaborator
};

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
// The fixture file of tests/data.
QString DataFile(const char* name);
std::vector<std::u16string> LogTexts(const CMessageLogger& log); // newest first
std::u16string U16(const QString& text);
QString Q(const std::u16string& text);
