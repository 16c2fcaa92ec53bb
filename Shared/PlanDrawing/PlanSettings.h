#pragma once
// PlanSettings.h: reading a setting into a field of a drawing class. Every
// read allows the user-specific override and passes the field's current
// value as the default, so a missing key (or a missing store) leaves the
// field as it is.

#include "qmt_settings.h"

#include <string>

namespace qmt_plan_drawing {

inline void ReadSetting(qmt_settings::ISettings* settings, const char* key, int& value)
{
    if (settings)
        value = settings->GetSetting(key, true)->GetInt(value);
}

inline void ReadSetting(qmt_settings::ISettings* settings, const char* key, bool& value)
{
    if (settings)
        value = settings->GetSetting(key, true)->GetBool(value);
}

inline void ReadSetting(qmt_settings::ISettings* settings, const char* key, double& value)
{
    if (settings)
        value = settings->GetSetting(key, true)->GetDouble(value);
}

inline void ReadSetting(qmt_settings::ISettings* settings, const char* key, std::u16string& value)
{
    if (settings)
        value = settings->GetSetting(key, true)->GetString(value.c_str());
}

inline void ReadColorSetting(qmt_settings::ISettings* settings, const char* key, COLORREF& value)
{
    if (settings)
        value = settings->GetSetting(key, true)->GetColor(value);
}

// An index-like setting kept within [low, high]: a value outside falls back
// to the nearest end, so a hand-edited configuration cannot index past a table.
inline void ReadClampedSetting(qmt_settings::ISettings* settings, const char* key, int& value, int low, int high)
{
    ReadSetting(settings, key, value);
    if (value < low)
        value = low;
    if (value > high)
        value = high;
}

} // namespace qmt_plan_drawing
