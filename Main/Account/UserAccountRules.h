#pragma once
// The rules of the password and profile dialogs, apart from their widgets:
// the account text and the length check of a new password, the choice lists
// of the profile with the user's values (unknown ones appended and
// selected, never an index of -1), and the profile's update body.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_account {

// ---- password update
inline constexpr char16_t kPasswordAccountTextFormat[] = u"${name!=\"\";\"%{name} (%{email})\";\"%{email}\"}";
// The account text by the template ("SetPasswordDlgUserDisplayNameFormat");
// a template that cannot be parsed gives the default's text.
std::u16string PasswordAccountText(std::u16string_view templateText, std::int32_t id, std::u16string_view email,
                                   std::u16string_view name);
// Whether a new password is shorter than the minimum (a negative minimum
// counts as 0). The password is counted as typed, blanks included.
bool IsPasswordTooShort(std::u16string_view password, int minimumLength);

// ---- profile
// One choice list with the selected entry; the user's own value is among
// the entries (appended when it is not one of the known ones).
template <class Value> struct Choice
{
    std::vector<Value> values;
    int selected = 0;
    const Value& Selected() const { return values[std::size_t(selected)]; }
};

struct ProfileValues
{
    std::u16string dateFormat;
    std::u16string timeFormat;
    std::int32_t firstDayOfWeek = 0;
    std::u16string weekNumbering;
    char16_t decimalSeparator = u'.';
};

struct ProfileChoices
{
    Choice<std::u16string> dateFormats;
    Choice<std::u16string> timeFormats;
    // Starts at the user's day (0 Monday to 6 Sunday); a day outside 0 to 6
    // follows the week, which starts on Monday then.
    Choice<std::int32_t> firstDays;
    Choice<std::u16string> weekNumberings;
    Choice<char16_t> decimalSeparators;
};

ProfileChoices BuildProfileChoices(const ProfileValues& user);

// Texts of entries that are not shown by a format: the string id of a week
// numbering system or a decimal separator, 0 for an unknown one (shown as
// it stands).
int WeekNumberingStringId(std::u16string_view system);
int DecimalSeparatorStringId(char16_t separator);
// The string id of a weekday (0 Monday to 6 Sunday), 0 outside.
int FirstDayStringId(std::int32_t day);

// What the profile dialog sends.
struct ProfileUpdate
{
    std::u16string name; // as typed
    ProfileValues values;
    bool allowCollaboration = false;
    std::u16string newEmail; // trimmed; empty: no e-mail change
    std::u16string password; // as typed; sent only with a new e-mail
};
std::u16string BuildProfileBody(const ProfileUpdate& update);

// The profile dialog's check before any request: 0 when it passes, else the
// message (6511 invalid address, 6512 a new address without the password)
// and the control to focus.
struct ProfileProblem
{
    int stringId = 0;
    int controlId = 0;
};
ProfileProblem CheckProfileInput(const ProfileUpdate& update);

} // namespace qmt_account
