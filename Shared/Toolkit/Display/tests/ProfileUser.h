#pragma once
// A logged-in user of the REST client with the display fields of a profile,
// and the host's display sources over it for the life of a scope: the tests
// of every component that shows dates and times run under the same two
// profiles (ISO with 24 hours; month/day/year with AM/PM).

#include "HostDisplaySources.h"
#include "UserFormats.h"

#include <qmt_rest_api.h>
#include <string>

namespace toolkit_test {

class CProfileUser final : public qmt_rest_api::IApiUser
{
public:
    CProfileUser(std::u16string date, std::u16string time) : m_date(std::move(date)), m_time(std::move(time))
    {
    }
    std::int32_t GetID() override { return 7; }
    const char16_t* GetEmail() override { return u"ann@example.org"; }
    const char16_t* GetName() override { return u"Ann"; }
    const char16_t* GetNote() override { return u""; }
    const char16_t* GetLanguageCode() override { return u"en"; }
    const char16_t* GetTimezone() override { return u"UTC"; }
    const char16_t* GetDateFormat() override { return m_date.c_str(); }
    const char16_t* GetTimeFormat() override { return m_time.c_str(); }
    const char16_t* GetWeekNumberingSystem() override { return u"american"; }
    std::int32_t GetFirstDayOfWeek() override { return 6; }
    char16_t GetDecimalSeparator() override { return u'.'; }
    bool IsCollaborationAllowed() override { return true; }
    bool FromJSON(qmt_json::CJSONValue*) override { return false; }
    void Release() override {}
    std::int32_t Reserved() override { return 0; }

private:
    std::u16string m_date;
    std::u16string m_time;
};

// The two profiles of the format tables.
struct DisplayProfile
{
    const char16_t* dateFormat;
    const char16_t* timeFormat;
};
inline constexpr DisplayProfile kIsoProfile{u"Y-m-d", u"H:i"};
inline constexpr DisplayProfile kUsProfile{u"m/d/Y", u"h:i A"};

// The host's sources with a user of the profile logged in, while it lives;
// no sources after it.
class CScopedProfile
{
public:
    CScopedProfile(qmt_settings::ISettings* settings, const DisplayProfile& profile)
        : m_user(profile.dateFormat, profile.timeFormat)
    {
        qmt_toolkit::SetDisplaySources(qmt_toolkit::HostDisplaySources(settings, [this] { return &m_user; }));
    }
    ~CScopedProfile() { qmt_toolkit::SetDisplaySources({}); }
    CScopedProfile(const CScopedProfile&) = delete;
    CScopedProfile& operator=(const CScopedProfile&) = delete;

private:
    CProfileUser m_user;
};

} // namespace toolkit_test
