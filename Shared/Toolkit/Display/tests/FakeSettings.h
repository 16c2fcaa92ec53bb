#pragma once
// An in-memory configuration store for the tests: string values by key (case
// of ASCII letters ignored), typed getters with the caller's default, nothing
// written anywhere. Every typed read is checked against the program's table
// of keys (SettingKeyTable.h): a listed key read as another kind than it
// holds, or read unset with another default, fails the running test.

#include "qmt_settings.h"

#include <SettingKeyTable.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

class CFakeSetting final : public qmt_settings::ISetting
{
public:
    CFakeSetting(std::string key, std::u16string value, bool exists)
        : m_key(std::move(key)), m_value(std::move(value)), m_exists(exists)
    {
    }
    qmt_settings::ISettings* GetSettings() const override { return nullptr; }
    const char* GetKey() const override { return m_key.c_str(); }
    const char16_t* GetValue() const override { return m_value.c_str(); }
    void SetValue(const char16_t* value) override { m_value = value; }
    bool Exists() const override { return m_exists; }
    bool IsTemporary() const override { return false; }
    const char16_t* GetString(const char16_t* defaultValue) const override
    {
        Notice(setting_kinds::Access::Text, defaultValue != nullptr ? defaultValue : u"");
        return m_exists ? m_value.c_str() : defaultValue;
    }
    bool GetBool(bool defaultValue) const override
    {
        Notice(setting_kinds::Access::Flag, setting_kinds::FlagText(defaultValue));
        if (!m_exists)
            return defaultValue;
        return !(m_value.empty() || m_value == u"0" || m_value == u"false" || m_value == u"off" ||
                 m_value == u"no");
    }
    int GetInt(int defaultValue) const override
    {
        Notice(setting_kinds::Access::Number, setting_kinds::NumberText(defaultValue));
        return m_exists ? Int() : defaultValue;
    }
    // A decimal with a point, as the real store keeps it.
    double GetDouble(double defaultValue) const override
    {
        Notice(setting_kinds::Access::Real, setting_kinds::RealText(defaultValue));
        if (!m_exists)
            return defaultValue;
        // Read with a point whatever the process's locale, as the real
        // store reads it.
        const std::string narrow(m_value.begin(), m_value.end());
        double value = 0;
        std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
        return value;
    }
    // Dates are stored as day numbers in these tests.
    int GetDate(int defaultDay) const override
    {
        Notice(setting_kinds::Access::Date, setting_kinds::NumberText(defaultDay));
        return m_exists ? Int() : defaultDay;
    }
    // A decimal COLORREF, or "#RRGGBB" as the real store reads it.
    COLORREF GetColor(COLORREF defaultColor) const override
    {
        Notice(setting_kinds::Access::Colour, setting_kinds::ColourText(defaultColor));
        if (!m_exists)
            return defaultColor;
        if (m_value.size() == 7 && m_value[0] == u'#') {
            const std::string hex(m_value.begin() + 1, m_value.end());
            const unsigned long rgb = std::strtoul(hex.c_str(), nullptr, 16);
            return COLORREF(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
        }
        return COLORREF(Int());
    }
    void Remove() override {}

private:
    int Int() const
    {
        const std::string narrow(m_value.begin(), m_value.end());
        return std::atoi(narrow.c_str());
    }
    void Notice(setting_kinds::Access access, std::u16string given) const
    {
        setting_kinds::NoticeRead(m_key, access, std::move(given), m_exists);
    }

    std::string m_key;
    std::u16string m_value;
    bool m_exists;
};

class CFakeSettings : public qmt_settings::ISettings
{
public:
    // How often NotifyChanged was called.
    int notifications = 0;
    // The open schedule's id that per-schedule keys end in; empty: no
    // schedule is open, and those keys are empty.
    std::string scheduleId;

    qmt_settings::ISetting* WrapUserSetting(qmt_data::IUserSetting*) override { return &m_missing; }
    qmt_settings::ISetting* GetSettingOr(const char* key, const char* fallbackKey, bool userSpecific) override
    {
        return Exists(key, userSpecific) ? GetSetting(key, userSpecific)
                                         : GetSetting(fallbackKey, userSpecific);
    }
    qmt_settings::ISetting* GetSetting(const char* key, bool userSpecific) override
    {
        if (userSpecific) {
            const auto user = m_userValues.find(Upper(key));
            if (user != m_userValues.end())
                return user->second.get();
        }
        const auto found = m_values.find(Upper(key));
        return found != m_values.end() ? found->second.get() : Missing(key);
    }
    // A value of the open schedule's user: it wins for readers that let a
    // user's value override the local one.
    void SetUserString(const char* key, const char16_t* value)
    {
        m_userValues[Upper(key)] = std::make_unique<CFakeSetting>(key, value, true);
    }
    int GetCount() const override { return int(m_values.size()); }
    int GetAll(qmt_settings::ISetting**) const override { return GetCount(); }
    bool Exists(const char* key, bool userSpecific) override
    {
        return m_values.count(Upper(key)) != 0 || (userSpecific && m_userValues.count(Upper(key)) != 0);
    }
    bool ListContains(const char*, const char16_t*) override { return false; }
    qmt_settings::ISetting* SetDouble(const char* key, double value) override
    {
        char text[32];
        const auto [end, error] = std::to_chars(text, text + sizeof text, value);
        return SetString(key, std::u16string(text, error == std::errc() ? end : text).c_str());
    }
    qmt_settings::ISetting* SetInt(const char* key, int value) override
    {
        const std::string text = std::to_string(value);
        return SetString(key, std::u16string(text.begin(), text.end()).c_str());
    }
    qmt_settings::ISetting* SetBool(const char* key, bool value) override
    {
        return SetString(key, value ? u"1" : u"0");
    }
    qmt_settings::ISetting* SetString(const char* key, const char16_t* value) override
    {
        auto& slot = m_values[Upper(key)];
        slot = std::make_unique<CFakeSetting>(key, value, true);
        return slot.get();
    }
    qmt_settings::ISetting* SetDate(const char* key, int day) override { return SetInt(key, day); }
    qmt_settings::ISetting* SetColor(const char* key, COLORREF color) override
    {
        return SetInt(key, int(color));
    }
    qmt_settings::ISetting* AppendToList(const char* key, const char16_t*) override
    {
        return GetSetting(key, false);
    }
    void Remove(const char* key) override { m_values.erase(Upper(key)); }
    const char* GetScheduleKey(const char* key) override
    {
        m_scheduleKey = scheduleId.empty() ? std::string() : std::string(key) + "-" + scheduleId;
        return m_scheduleKey.c_str();
    }
    bool LoadFile(const char16_t*) override { return false; }
    void MarkKeyToSave(const char*) override {}
    void MarkKeysWithPrefixToSave(const char*) override {}
    void ClearKeysToSave() override {}
    bool SaveFile(const char16_t*) override { return false; }
    void DeleteAll() override { m_values.clear(); }
    void NotifyChanged() override { ++notifications; }
    int Reserved() override { return 0; }

private:
    std::string m_scheduleKey;

    // A missing setting that knows its key, so that its reads are checked.
    qmt_settings::ISetting* Missing(const char* key)
    {
        if (key == nullptr || *key == 0)
            return &m_missing;
        auto& missing = m_missingByKey[Upper(key)];
        if (!missing)
            missing = std::make_unique<CFakeSetting>(key, u"", false);
        return missing.get();
    }

    static std::string Upper(std::string key)
    {
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        return key;
    }
    std::map<std::string, std::unique_ptr<CFakeSetting>> m_values;
    std::map<std::string, std::unique_ptr<CFakeSetting>> m_userValues;
    std::map<std::string, std::unique_ptr<CFakeSetting>> m_missingByKey;
    CFakeSetting m_missing{"", u"", false};
};
