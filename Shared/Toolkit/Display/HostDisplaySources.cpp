/*
 * Connects the display preferences to the settings store and to the REST client's user.
 * HostDisplaySources stores a callback that asks for the user anew on each call and passes the
 * answer through ProfileFormatsOf, so a later login or logout takes effect without installing the
 * sources again.
 */
#include "HostDisplaySources.h"

#include "qmt_rest_api.h"

namespace qmt_toolkit {

std::optional<UserProfileFormats> ProfileFormatsOf(qmt_rest_api::IApiUser* user)
{
    if (user == nullptr)
        return std::nullopt;
    UserProfileFormats formats;
    // A null or empty text leaves the field at its default.
    const auto take = [](const char16_t* text, std::u16string& field) {
        if (text != nullptr && *text != 0)
            field = text;
    };
    take(user->GetDateFormat(), formats.dateFormat);
    take(user->GetTimeFormat(), formats.timeFormat);
    take(user->GetWeekNumberingSystem(), formats.weekNumberingSystem);
    // Copied without a check, whereas the texts and the separator count as not set when empty or
    // zero.
    formats.firstDayOfWeek = user->GetFirstDayOfWeek();
    if (const char16_t separator = user->GetDecimalSeparator(); separator != 0)
        formats.decimalSeparator = separator;
    return formats;
}

DisplaySources HostDisplaySources(qmt_settings::ISettings* settings,
                                  std::function<qmt_rest_api::IApiUser*()> loggedInUser)
{
    DisplaySources sources;
    sources.settings = settings;
    sources.userProfile = [loggedInUser = std::move(loggedInUser)]() -> std::optional<UserProfileFormats> {
        // An empty function is treated like nobody being logged in, as calling it would throw.
        return ProfileFormatsOf(loggedInUser ? loggedInUser() : nullptr);
    };
    return sources;
}

} // namespace qmt_toolkit
