/*
 * Holds decisions of the password and profile dialogs that need neither controls nor requests, so
 * each function works from its arguments alone. BuildProfileChoices turns the user's values into
 * lists, and the string id functions supply labels for the entries that have one. On the way back,
 * one ProfileUpdate goes first through CheckProfileInput and then into BuildProfileBody, which
 * does not check it again.
 */
#include "UserAccountRules.h"

#include <GroupDisplay.h>
#include <JSONObject.h>
#include <SharedHelpers.h>
#include <StringFormatter.h>
#include <algorithm>

namespace qmt_account {

namespace {

constexpr const char16_t* kDateFormats[] = {u"m-d-Y", u"m/d/Y", u"m.d.Y", u"d/m/Y", u"d-m-Y",
                                            u"d.m.Y", u"Y/m/d", u"Y-m-d", u"Y.m.d"};
constexpr const char16_t* kTimeFormats[] = {u"h:i a", u"h:i A", u"H:i"};
// The order is tied to the string ids: WeekNumberingStringId adds the index to 1050, so iso8601 is
// 1050 and mixed is 1053. A reordered or extended list needs matching strings.
constexpr const char16_t* kWeekNumberings[] = {u"iso8601", u"american", u"arabic", u"mixed"};
constexpr char16_t kDecimalSeparators[] = {u'.', u','};

constexpr int FirstWeekdayStringId = 1020;
constexpr int FirstWeekNumberingStringId = 1050;
constexpr int PointStringId = 1060;
constexpr int CommaStringId = 1061;
constexpr int ProfileEmailInvalidStringId = 6511;
constexpr int ProfilePasswordMissingStringId = 6512;

// The known entries, then the user's value when it is not among them; the
// user's value selected.
template <class Value, class Known> Choice<Value> MakeChoice(const Known& known, const Value& user)
{
    Choice<Value> choice;
    for (const auto& entry : known)
        choice.values.push_back(Value(entry));
    const auto found = std::find(choice.values.begin(), choice.values.end(), user);
    // For the date formats, d.m.Y is found at index 5, while an unlisted Y.d.m is appended as
    // index 9 and selected. An empty value is treated the same way and becomes an entry of its
    // own, so the list has a valid selection in each case.
    if (found == choice.values.end()) {
        choice.values.push_back(user);
        choice.selected = int(choice.values.size()) - 1;
    } else {
        choice.selected = int(found - choice.values.begin());
    }
    return choice;
}

} // namespace

std::u16string PasswordAccountText(std::u16string_view templateText, std::int32_t id, std::u16string_view email,
                                   std::u16string_view name)
{
    stk::CStringFormatter formatter;
    try {
        formatter.SetFormat(std::u16string(templateText), kPasswordAccountTextFormat);
    } catch (...) {
        // Only the given template is guarded; an exception thrown while setting the default would
        // reach the caller.
        formatter.SetFormat(kPasswordAccountTextFormat, kPasswordAccountTextFormat);
    }
    return qmt_toolkit::FormatUserName(formatter, id, email, name);
}

bool IsPasswordTooShort(std::u16string_view password, int minimumLength)
{
    // The size counts UTF-16 units, so a character outside the basic plane, such as an emoji,
    // counts as two. The cast keeps the comparison with the int signed.
    return std::int64_t(password.size()) < std::max(minimumLength, 0);
}

ProfileChoices BuildProfileChoices(const ProfileValues& user)
{
    ProfileChoices choices;
    choices.dateFormats = MakeChoice(kDateFormats, user.dateFormat);
    choices.timeFormats = MakeChoice(kTimeFormats, user.timeFormat);
    choices.weekNumberings = MakeChoice(kWeekNumberings, user.weekNumbering);
    choices.decimalSeparators = MakeChoice(kDecimalSeparators, user.decimalSeparator);
    const bool known = user.firstDayOfWeek >= 0 && user.firstDayOfWeek <= 6;
    const std::int32_t start = known ? user.firstDayOfWeek : 0;
    // The modulo wraps the week round: day 6 gives 6, 0, 1, 2, 3, 4, 5 with index 0 selected. An
    // unknown day 9 gives 0 to 6 followed by 9, with index 7 selected.
    for (std::int32_t i = 0; i < 7; ++i)
        choices.firstDays.values.push_back((start + i) % 7);
    if (!known)
        choices.firstDays.values.push_back(user.firstDayOfWeek);
    choices.firstDays.selected = known ? 0 : 7;
    return choices;
}

int WeekNumberingStringId(std::u16string_view system)
{
    for (std::size_t i = 0; i < std::size(kWeekNumberings); ++i)
        if (system == kWeekNumberings[i])
            return FirstWeekNumberingStringId + int(i);
    return 0;
}

int DecimalSeparatorStringId(char16_t separator)
{
    return separator == u'.' ? PointStringId : separator == u',' ? CommaStringId : 0;
}

int FirstDayStringId(std::int32_t day)
{
    // Day 0 gives 1020 and day 6 gives 1026.
    return day >= 0 && day <= 6 ? FirstWeekdayStringId + day : 0;
}

std::u16string BuildProfileBody(const ProfileUpdate& update)
{
    qmt_json::CJSONObject body;
    body.AddString(u"name", update.name);
    body.AddString(u"date_format", update.values.dateFormat);
    body.AddString(u"time_format", update.values.timeFormat);
    body.AddNumber(u"first_day_of_week", update.values.firstDayOfWeek);
    body.AddString(u"week_numbering_system", update.values.weekNumbering);
    body.AddString(u"decimal_separator", std::u16string(1, update.values.decimalSeparator));
    body.AddNumber(u"allow_collaboration", update.allowCollaboration ? 1 : 0);
    // Without a new address both keys are left out altogether rather than sent empty.
    if (!update.newEmail.empty()) {
        body.AddString(u"email", update.newEmail);
        body.AddString(u"authentication", update.password);
    }
    return body.ToString(false);
}

ProfileProblem CheckProfileInput(const ProfileUpdate& update)
{
    // Without a new address the password does not matter. With one, the address is judged before
    // the password, so when both are wrong the user hears about the address first.
    if (update.newEmail.empty())
        return {};
    if (!qmt_toolkit::IsValidEmailAddress(update.newEmail))
        return {ProfileEmailInvalidStringId, 1456};
    if (update.password.empty())
        return {ProfilePasswordMissingStringId, 1017};
    return {};
}

} // namespace qmt_account
