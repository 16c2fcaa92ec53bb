#pragma once
// PlanSettings.h: typed reads of one key of the configuration store for the
// plan drawing classes. Each read allows the schedule user's override unless
// told otherwise, and gives the default without a store or without the key.
// Index-like values are clamped here, where they are read, so that a stored
// value out of range never reaches an array.

#include <algorithm>
#include <qmt_drawing.h>
#include <qmt_settings.h>
#include <string>

namespace qmt_plan::settings_detail {

inline int ReadInt(qmt_settings::ISettings* settings, const char* key, int defaultValue, bool user = true)
{
    return settings != nullptr ? settings->GetSetting(key, user)->GetInt(defaultValue) : defaultValue;
}

inline int ReadClampedInt(qmt_settings::ISettings* settings, const char* key, int defaultValue, int low,
                          int high, bool user = true)
{
    return std::clamp(ReadInt(settings, key, defaultValue, user), low, high);
}

inline double ReadDouble(qmt_settings::ISettings* settings, const char* key, double defaultValue,
                         bool user = true)
{
    return settings != nullptr ? settings->GetSetting(key, user)->GetDouble(defaultValue) : defaultValue;
}

inline bool ReadBool(qmt_settings::ISettings* settings, const char* key, bool defaultValue, bool user = true)
{
    return settings != nullptr ? settings->GetSetting(key, user)->GetBool(defaultValue) : defaultValue;
}

inline COLORREF ReadColor(qmt_settings::ISettings* settings, const char* key, COLORREF defaultValue,
                          bool user = true)
{
    return settings != nullptr ? settings->GetSetting(key, user)->GetColor(defaultValue) & 0xFFFFFF
                               : defaultValue;
}

inline std::u16string ReadString(qmt_settings::ISettings* settings, const char* key,
                                 const std::u16string& defaultValue, bool user = true)
{
    if (settings == nullptr)
        return defaultValue;
    const char16_t* text = settings->GetSetting(key, user)->GetString(defaultValue.c_str());
    return text != nullptr ? std::u16string(text) : defaultValue;
}

} // namespace qmt_plan::settings_detail
