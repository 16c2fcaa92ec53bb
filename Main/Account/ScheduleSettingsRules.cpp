/*
 * Turns a service record into editable settings, checks what the user entered and turns the
 * settings into a request body. Each check stops at the first problem and answers its message
 * together with the control to focus; an empty answer means the input passes. BuildScheduleBody
 * does no checking of its own, so callers trim and check first. Nothing is kept between calls.
 */
#include "ScheduleSettingsRules.h"

#include <ApiRecords.h>
#include <algorithm>
#include <qmt_rest_api.h>

namespace qmt_account {

namespace {

constexpr int ScheduleNameEmptyStringId = 11420;
// The same three gaps in the server details have two sets of messages: this one for the schedule
// dialog's check, the 1150x one for the check of the self-hosting dialog.
constexpr int ScheduleServerAddressEmptyStringId = 11450;
constexpr int ScheduleServerUserEmptyStringId = 11451;
constexpr int ScheduleServerPasswordEmptyStringId = 11452;
constexpr int ServerAddressEmptyStringId = 11500;
constexpr int ServerUserEmptyStringId = 11501;
constexpr int ServerPasswordEmptyStringId = 11502;

bool PasswordMissing(const SelfHostedServer& server, bool passwordStored)
{
    return server.password.empty() && !passwordStored;
}

} // namespace

// Dropping each carriage return before adding new ones keeps existing pairs from doubling: "a\nb"
// and "a\r\nb" both give "a\r\nb". A lone carriage return disappears, so "a\rb" gives "ab".
std::u16string ToEditLines(std::u16string_view text)
{
    std::u16string out;
    // Only an estimate of one line feed in 16 characters; a text with more of them still fits, as
    // the string grows.
    out.reserve(text.size() + text.size() / 16);
    for (char16_t c : text) {
        if (c == u'\r')
            continue;
        if (c == u'\n')
            out += u'\r';
        out += c;
    }
    return out;
}

std::u16string FromEditLines(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a carriage return directly before a line feed is dropped. A lone one, or one at the
        // very end, stays in the text.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        out += text[i];
    }
    return out;
}

// Skips outer blanks, reads an optional sign and then digits only. The default comes back for a
// blank text, a sign alone or a stray character, so "33x" gives 3306, not 33.
std::int32_t PortFromText(std::u16string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    if (begin == end)
        return kDefaultServerPort;
    bool negative = false;
    if (text[begin] == u'-' || text[begin] == u'+') {
        negative = text[begin] == u'-';
        ++begin;
    }
    if (begin == end)
        return kDefaultServerPort;
    std::int64_t value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return kDefaultServerPort;
        // Capping at each step keeps a long row of digits from overflowing, and the cap is still
        // far above the highest port: "99999999999" ends as 65535.
        value = std::min<std::int64_t>(value * 10 + (text[i] - u'0'), 1'000'000);
    }
    if (negative)
        value = -value;
    // Zero and negative numbers become 1, so "-5" gives 1; "70000" gives 65535.
    return std::int32_t(std::clamp<std::int64_t>(value, 1, 65535));
}

InputProblem CheckServerInput(const SelfHostedServer& server, bool passwordStored)
{
    if (server.address.empty())
        return {ServerAddressEmptyStringId, kServerAddressEditId};
    if (server.userName.empty())
        return {ServerUserEmptyStringId, kServerUserEditId};
    if (PasswordMissing(server, passwordStored))
        return {ServerPasswordEmptyStringId, kServerPasswordEditId};
    return {};
}

ScheduleSettings ScheduleSettingsFromRecord(qmt_rest_api::IApiSchedule& schedule)
{
    ScheduleSettings settings;
    settings.name = schedule.GetName();
    settings.description = schedule.GetDescription();
    settings.changeLog = schedule.IsChangeLogEnabled();
    settings.selfHosted = schedule.IsSelfHosted();
    // The record says "active" while the dialog's box says "not active"; BuildScheduleBody turns
    // the value round again.
    settings.notActive = !schedule.IsActive();
    // Without self-hosting the server keeps its defaults, that is empty texts and port 3306.
    if (settings.selfHosted) {
        SelfHostedServer& server = settings.server;
        server.schemaName = schedule.GetSchemaName();
        server.name = schedule.GetSelfHostedServerName();
        server.description = schedule.GetSelfHostedServerDescription();
        server.address = schedule.GetSelfHostedServerAddress();
        server.port = schedule.GetSelfHostedServerPort();
        server.userName = schedule.GetSelfHostedServerUsername();
    }
    return settings;
}

InputProblem CheckScheduleInput(const ScheduleSettings& settings, bool passwordStored)
{
    if (settings.name.empty())
        return {ScheduleNameEmptyStringId, kScheduleNameEditId};
    // Server details left over after the box was unticked must not block OK, so they are not
    // looked at.
    if (!settings.selfHosted)
        return {};
    // The missing values are entered in the nested dialog, so the focus goes to the button that
    // opens it.
    if (settings.server.address.empty())
        return {ScheduleServerAddressEmptyStringId, kSelfHostingSettingsButtonId};
    if (settings.server.userName.empty())
        return {ScheduleServerUserEmptyStringId, kSelfHostingSettingsButtonId};
    if (PasswordMissing(settings.server, passwordStored))
        return {ScheduleServerPasswordEmptyStringId, kSelfHostingSettingsButtonId};
    return {};
}

std::u16string BuildScheduleBody(const ScheduleSettings& settings, std::int32_t scheduleId,
                                 std::u16string_view languageCode)
{
    qmt_rest::CApiSchedule record{std::u16string(languageCode)};
    // Every negative id is sent as -1, the mark of a new schedule.
    record.m_id = scheduleId < 0 ? -1 : scheduleId;
    record.m_name = settings.name;
    record.m_description = FromEditLines(settings.description);
    record.m_active = !settings.notActive;
    record.m_changeLog = settings.changeLog;
    record.m_selfHosted = settings.selfHosted;
    // The flag is ignored for an existing schedule, even when the settings have it set.
    record.m_sampleData = scheduleId < 0 && settings.sampleData;
    // Details typed before the box was unticked stay out of the request.
    if (settings.selfHosted) {
        const SelfHostedServer& server = settings.server;
        record.m_serverName = server.name;
        record.m_serverDescription = server.description;
        record.m_serverAddress = server.address;
        record.m_serverPort = server.port;
        record.m_serverUsername = server.userName;
        record.m_serverPassword = server.password;
    }
    std::u16string body;
    // The body can now hold the password too, so the caller has to wipe it after sending.
    record.ToJSON(body);
    std::fill(record.m_serverPassword.begin(), record.m_serverPassword.end(), u'\0');
    return body;
}

} // namespace qmt_account
