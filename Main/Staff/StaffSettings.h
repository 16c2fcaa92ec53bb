/*
 * Inline getters, one per value type, that pass the caller's fallback to the setting they find and
 * return it themselves when there is no store or no setting, so callers need no null checks.
 */
#pragma once
// Reading the staff dialogs' settings: a user-specific value allowed, the
// default at the getter, the default alone without a settings store.

#include <qmt_settings.h>
#include <string>

namespace qmt_staff {

inline bool SettingBool(qmt_settings::ISettings* settings, const char* key, bool fallback)
{
    qmt_settings::ISetting* setting = settings != nullptr ? settings->GetSetting(key, true) : nullptr;
    return setting != nullptr ? setting->GetBool(fallback) : fallback;
}
inline int SettingInt(qmt_settings::ISettings* settings, const char* key, int fallback)
{
    qmt_settings::ISetting* setting = settings != nullptr ? settings->GetSetting(key, true) : nullptr;
    return setting != nullptr ? setting->GetInt(fallback) : fallback;
}
inline std::uint32_t SettingColor(qmt_settings::ISettings* settings, const char* key, std::uint32_t fallback)
{
    qmt_settings::ISetting* setting = settings != nullptr ? settings->GetSetting(key, true) : nullptr;
    return setting != nullptr ? setting->GetColor(fallback) : fallback;
}
// The text is returned as a string of its own, so the caller does not depend on how long the
// setting's pointer stays valid. A null from the setting or from the fallback becomes empty text,
// because a string must not be built from null.
inline std::u16string SettingText(qmt_settings::ISettings* settings, const char* key,
                                  const char16_t* fallback)
{
    qmt_settings::ISetting* setting = settings != nullptr ? settings->GetSetting(key, true) : nullptr;
    const char16_t* text = setting != nullptr ? setting->GetString(fallback) : fallback;
    return text != nullptr ? text : u"";
}

} // namespace qmt_staff
