#pragma once
// The configuration store of the running application (one per process) and
// its settings: a map from narrow key to wide value, filled from the
// configuration files at start-up, read through typed getters with a default
// at each call, and written back for the marked keys on close.
//
// Keys are compared with their ASCII letters upper-cased; a stored setting
// keeps the letter case of the call that created it. User-interface thread
// only: the temporary setting and the schedule-key text are shared by all
// callers and valid until the next call that changes them.

#include "SettingsHost.h"

#include <map>
#include <memory>
#include <qmt_app_api.h>
#include <qmt_settings.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CMessageLogger;
class CSettings;

class CSetting final : public qmt_settings::ISetting
{
public:
    enum class Kind
    {
        Stored,
        Missing,
        Temporary
    };

    CSetting(CSettings* owner, Kind kind, std::string key = {}, std::u16string value = {});

    qmt_settings::ISettings* GetSettings() const override;
    const char* GetKey() const override { return m_key.c_str(); }
    const char16_t* GetValue() const override { return m_value.c_str(); }
    // Ignored on the shared missing setting, so that a value set through a
    // refused key never shows up as the raw value of another missing key.
    void SetValue(const char16_t* value) override;
    bool Exists() const override { return !m_key.empty(); }
    bool IsTemporary() const override { return m_kind == Kind::Temporary; }
    const char16_t* GetString(const char16_t* defaultValue) const override;
    bool GetBool(bool defaultValue) const override;
    int GetInt(int defaultValue) const override;
    double GetDouble(double defaultValue) const override;
    int GetDate(int defaultDay) const override;
    COLORREF GetColor(COLORREF defaultColor) const override;
    void Remove() override;

private:
    friend class CSettings;

    CSettings* m_owner; // null for the shared settings
    Kind m_kind;
    std::string m_key;
    std::u16string m_value;
};

class CSettings : public qmt_settings::ISettings
{
public:
    // The log receives the configuration file errors; the events the
    // "settings changed" notification. Either may be null.
    explicit CSettings(CMessageLogger* log = nullptr, qmt_app_api::IAppEvents* events = nullptr);
    ~CSettings() override;
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // The open schedule's user settings and id; without a host no value is
    // user-specific and no schedule is open.
    void SetHost(ISettingsHost* host) { m_host = host; }

    qmt_settings::ISetting* WrapUserSetting(qmt_data::IUserSetting* item) override;
    qmt_settings::ISetting* GetSettingOr(const char* key, const char* fallbackKey,
                                         bool userSpecific) override;
    // With userSpecific, a value of the open schedule's user replaces the
    // local one for keys that the user-setting rule allows, unless the local
    // key followed by "OverwriteUserSetting" exists: that setting is then the
    // result.
    qmt_settings::ISetting* GetSetting(const char* key, bool userSpecific) override;
    int GetCount() const override;
    int GetAll(qmt_settings::ISetting** settings) const override;
    bool Exists(const char* key, bool userSpecific) override;
    bool ListContains(const char* key, const char16_t* element) override;
    qmt_settings::ISetting* SetDouble(const char* key, double value) override;
    qmt_settings::ISetting* SetInt(const char* key, int value) override;
    qmt_settings::ISetting* SetBool(const char* key, bool value) override;
    qmt_settings::ISetting* SetString(const char* key, const char16_t* value) override;
    qmt_settings::ISetting* SetDate(const char* key, int day) override;
    qmt_settings::ISetting* SetColor(const char* key, COLORREF color) override;
    qmt_settings::ISetting* AppendToList(const char* key, const char16_t* element) override;
    void Remove(const char* key) override;
    const char* GetScheduleKey(const char* key) override;
    bool LoadFile(const char16_t* path) override;
    // The same, with what was wrong with the file: when it is refused
    // (false), why; when it is read (true), each line left out or value
    // replaced, by its line. Each is also written to the log.
    bool LoadFile(const char16_t* path, std::vector<std::u16string>& problems);
    void MarkKeyToSave(const char* key) override;
    void MarkKeysWithPrefixToSave(const char* prefix) override;
    void ClearKeysToSave() override;
    bool SaveFile(const char16_t* path) override;
    void DeleteAll() override;
    void NotifyChanged() override;
    int Reserved() override { return 0; }

    // Applies one configuration line (also used by the setting edit dialog).
    void ParseConfigLine(std::u16string_view line);
    // "<nl>" becomes a line feed, then "<|>" the list separator.
    static std::u16string DecodeConfigValue(std::u16string_view value);
    // The value as a configuration line writes it: CRs dropped, line feeds
    // and list separators escaped, quoted when blanks or quotes at its ends
    // would otherwise be lost.
    static std::u16string EncodeConfigValue(std::u16string_view value);
    // Whether a key passes the test of SetString.
    static bool IsValidKey(std::string_view key);

    const std::set<std::string>& GetKeysToSave() const { return m_keysToSave; }

private:
    friend class CSetting;

    struct KeyLess
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    // A configuration line taken apart: what it does, to which key, with
    // which value (SettingsFile.cpp).
    struct ConfigLine;
    static ConfigLine ReadConfigLine(std::u16string_view line);
    void ApplyConfigLine(const ConfigLine& line);

    CSetting* Find(std::string_view key) const;
    void Erase(const CSetting* setting);
    void Log(std::u16string_view text);
    void LogFileError(std::u16string_view message, std::u16string_view path, std::u16string_view errorText);

    std::map<std::string, std::unique_ptr<CSetting>, KeyLess> m_settings;
    CSetting m_null{nullptr, CSetting::Kind::Missing};
    CSetting m_temporary{nullptr, CSetting::Kind::Temporary};
    std::set<std::string> m_keysToSave;
    std::string m_scheduleKey;
    CMessageLogger* m_log;
    qmt_app_api::IAppEvents* m_events;
    ISettingsHost* m_host = nullptr;
};
