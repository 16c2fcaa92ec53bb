#pragma once
// The rules of the schedule settings and self-hosted server dialogs, apart
// from their widgets: how multi-line texts go into and out of the edits, the
// port's range, the input checks in their order with the control that gets
// the focus, and the settings body of a create or update request.
//
// Passwords are never trimmed: blanks at either end may belong to them.

#include <cstdint>
#include <string>
#include <string_view>

namespace qmt_rest_api {
class IApiSchedule;
}

namespace qmt_account {

// The connection details of a self-hosted database server.
struct SelfHostedServer
{
    std::u16string schemaName; // assigned by the service; shown only, never sent
    std::u16string name;
    std::u16string description; // as the multi-line edit holds it (CR LF pairs)
    std::u16string address;
    std::int32_t port = 3306;
    std::u16string userName;
    // Write-only: empty unless the user typed one; an empty password keeps
    // the one the service stores for an already self-hosted schedule.
    std::u16string password;
};

// A stored text for a multi-line edit: carriage returns removed, every line
// feed a CR LF pair. Never cut: a longer stored text stays whole until the
// user edits it (the edit limits what is typed).
std::u16string ToEditLines(std::u16string_view text);
// The edit's text for the service: every CR LF pair a single line feed.
std::u16string FromEditLines(std::u16string_view text);

inline constexpr std::int32_t kDefaultServerPort = 3306;
// The port edit's text as a port: blank gives 3306, a number outside 1 to
// 65535 is clamped into it; text that is no number gives 3306.
std::int32_t PortFromText(std::u16string_view text);

// A failed input check: the message and the control that gets the focus.
struct InputProblem
{
    int stringId = 0; // 0: the input passes
    int controlId = 0;
    explicit operator bool() const { return stringId != 0; }
};

// The self-hosted settings dialog's check (address, user name, password in
// this order, each with its own edit). Address and user name are trimmed
// by the caller; `passwordStored`: the service already holds a password for
// this schedule, so an empty one keeps it.
InputProblem CheckServerInput(const SelfHostedServer& server, bool passwordStored);

// What the schedule dialog edits.
struct ScheduleSettings
{
    std::u16string name;        // at most 200 characters
    std::u16string description; // as the edit holds it
    bool changeLog = false;
    bool selfHosted = false;
    bool sampleData = false; // create mode only
    bool notActive = false;
    SelfHostedServer server;
};

// The settings of a schedule record that the service sent (with its
// self-hosted server when it is self-hosted); the password stays empty, as
// the service never sends the stored one.
ScheduleSettings ScheduleSettingsFromRecord(qmt_rest_api::IApiSchedule& schedule);

// The schedule dialog's check: the name (focus on the name edit), then for a
// self-hosted schedule address, user name and password (focus on the
// settings button). Name and description are trimmed by the caller.
InputProblem CheckScheduleInput(const ScheduleSettings& settings, bool passwordStored);

// The body of the create request (`scheduleId` < 0, with "link" empty,
// "language_code" and "sample_data") or of the update request of the
// schedule with that id (no "link", so that the stored one stays; no
// language or sample data).
std::u16string BuildScheduleBody(const ScheduleSettings& settings, std::int32_t scheduleId,
                                 std::u16string_view languageCode);

// String and control ids of the checks.
inline constexpr int kScheduleNameEditId = 1041;
inline constexpr int kSelfHostingSettingsButtonId = 1438;
inline constexpr int kServerAddressEditId = 1445;
inline constexpr int kServerUserEditId = 1448;
inline constexpr int kServerPasswordEditId = 1017;

} // namespace qmt_account
