/*
 * Answers the employee dialog's questions apart from its windows: which mode applies, how labels,
 * notes and mail links read, whether a personnel number is missing or taken, whether a user would
 * lose sight of an employee, what a save result means and who may open or edit. The functions keep
 * no state between calls. Some convert text, the others query the data model through its getters.
 * The two note conversions form a pair for loading and storing, and one AccessToEmployeeDialog
 * overload gathers the values that the other judges.
 */
#include "EmployeeRules.h"

#include <InsertTemplate.h>
#include <ItemEditor.h>
#include <RequestResults.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_data_accesses.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_data_transaction_log.h>
#include <qmt_data_users.h>

namespace qmt_staff {

EmployeeDlgMode ModeOf(bool hasEmployee, bool createNew)
{
    // createNew counts only together with an employee; without one the mode is New even when it is
    // set.
    if (!hasEmployee)
        return EmployeeDlgMode::New;
    return createNew ? EmployeeDlgMode::Copy : EmployeeDlgMode::Edit;
}

std::u16string CopyLastName(std::u16string_view lastName, std::u16string_view suffix)
{
    return qmt_masterdata::CopyName(lastName, suffix, kEmployeeTextLimit);
}

std::u16string CustomFieldLabel(std::u16string_view name, int index, std::u16string_view unnamedFormat)
{
    const std::int32_t number = index + 1;
    if (name.empty()) {
        // If the caller's format cannot be expanded, index 2 still gets the label "Field 3:".
        if (auto text = qmt_toolkit::ExpandPrintfTemplate(unnamedFormat, {number}))
            return *text;
        std::u16string fallback = u"Field ";
        for (char c : std::to_string(number))
            fallback.push_back(static_cast<char16_t>(c));
        return fallback + u":";
    }
    std::u16string label;
    for (char16_t c : name) {
        // A single "&" would mark the next character as the shortcut, so those in the name are
        // doubled and just the one before the number acts: "R&D" at index 0 becomes "R&&D (&1):".
        label.push_back(c);
        if (c == u'&')
            label.push_back(u'&');
    }
    label += u" (&";
    for (char c : std::to_string(number))
        label.push_back(static_cast<char16_t>(c));
    return label + u"):";
}

int StartPage(int stored, int pageCount)
{
    // With 5 pages a stored 9 becomes 4 and -1 becomes 0. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow; an empty list therefore
    // answers 0, although no page has that index.
    return std::clamp(stored, 0, std::max(pageCount - 1, 0));
}

std::u16string NoteForPage(std::u16string_view stored)
{
    std::u16string shown;
    shown.reserve(stored.size());
    for (char16_t c : stored) {
        // Dropping each CR and adding one before each LF gives one CR LF per line end, whether the
        // note was stored with LF or CR LF. Copying the CR too would double it.
        if (c == u'\r')
            continue;
        if (c == u'\n')
            shown.push_back(u'\r');
        shown.push_back(c);
    }
    return shown;
}

std::u16string NoteForEmployee(std::u16string_view shown)
{
    std::u16string stored;
    stored.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Only a CR directly before an LF goes; one elsewhere or at the very end stays.
        if (shown[i] == u'\r' && i + 1 < shown.size() && shown[i + 1] == u'\n')
            continue;
        stored.push_back(shown[i]);
    }
    return stored;
}

int NoteEditLimit(std::u16string_view stored)
{
    // A note already longer than kNoteLimit raises the limit to its own length.
    return static_cast<int>(std::max(kNoteLimit, stored.size()));
}

bool EmailButtonEnabled(bool checkAddress, std::u16string_view address)
{
    // Without the check even an empty address enables the button; with it one "@" anywhere is
    // enough.
    return !checkAddress || address.find(u'@') != std::u16string_view::npos;
}

namespace {

// RFC 3986 unreserved characters and "@" stay; every other UTF-16 unit is
// written as the percent-encoded bytes of its UTF-8 form.
std::u16string EncodeAddress(std::u16string_view address)
{
    static const char* hex = "0123456789ABCDEF";
    std::u16string out;
    auto put = [&](unsigned byte) {
        out.push_back(u'%');
        out.push_back(static_cast<char16_t>(hex[byte >> 4]));
        out.push_back(static_cast<char16_t>(hex[byte & 15]));
    };
    for (std::size_t i = 0; i < address.size(); ++i) {
        char32_t c = address[i];
        // A surrogate pair must be joined before encoding, as UTF-8 writes it as one character:
        // D83D DE00 becomes U+1F600 and then %F0%9F%98%80. The extra step of i skips the second
        // half.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < address.size() && address[i + 1] >= 0xDC00 &&
            address[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (address[i + 1] - 0xDC00);
            ++i;
        }
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'-' || c == u'.' || c == u'_' || c == u'~' || c == u'@';
        if (plain) {
            out.push_back(static_cast<char16_t>(c));
        } else if (c < 0x80) {
            put(static_cast<unsigned>(c));
        } else if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | (c >> 18));
            put(0x80 | ((c >> 12) & 0x3F));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

std::optional<std::u16string> MailLink(std::u16string_view format, std::u16string_view address)
{
    // The address is encoded before it enters the format, so a "?" or "&" in it cannot start
    // further mail fields. A format that does not expand with the address gets a second try
    // without arguments.
    std::optional<std::u16string> link = qmt_toolkit::ExpandPrintfTemplate(format, {EncodeAddress(address)});
    if (!link)
        link = qmt_toolkit::ExpandPrintfTemplate(format, {});
    if (!link)
        return std::nullopt;
    constexpr std::u16string_view scheme = u"mailto:";
    if (link->size() < scheme.size())
        return std::nullopt;
    // The scheme is compared without regard to ASCII case, so "MAILTO:" passes while a format
    // leading to another scheme yields no link.
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char16_t c = (*link)[i];
        const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        if (lower != scheme[i])
            return std::nullopt;
    }
    // Line breaks and other control characters would let a link carry
    // more than the address.
    if (std::any_of(link->begin(), link->end(), [](char16_t c) { return c < 0x20 || c == 0x7F; }))
        return std::nullopt;
    return link;
}

bool LacksPersonnelNumber(std::u16string_view number, const qmt_data::IEmployee* loaded,
                          std::u16string_view storedNumber)
{
    // An employee stored without a number may stay without one; clearing an existing number, or
    // leaving it empty when loaded is null, counts as lacking.
    return number.empty() && (loaded == nullptr || !storedNumber.empty());
}

bool DuplicatesPersonnelNumber(std::u16string_view number, bool hasLoaded, std::u16string_view storedNumber,
                               qmt_data::IEmployees* employees)
{
    // An unchanged number is accepted before the search, which would otherwise find the employee's
    // own entry.
    if (number.empty() || (hasLoaded && number == storedNumber) || employees == nullptr)
        return false;
    std::vector<qmt_data::IEmployee*> all(static_cast<std::size_t>(std::max(employees->GetCount(), 0)));
    // The list shrinks to the number of items actually delivered, so no unfilled null entry is
    // dereferenced below.
    all.resize(static_cast<std::size_t>(std::max(employees->GetItems(all.data()), 0)));
    return std::any_of(all.begin(), all.end(), [&](qmt_data::IEmployee* other) {
        const char16_t* text = other->GetPersonnelNumber();
        return text != nullptr && number == text;
    });
}

bool LosesFutureAccess(qmt_data::IData* data, qmt_data::IEmployee* loaded,
                       const std::vector<qmt_data::IMembership*>& working)
{
    if (data == nullptr || !data->IsCurrentUserRestricted())
        return false;
    qmt_data::IUserPermit* user = data->GetCurrentUser();
    // An access entry of the user's own for this employee settles it, whatever the memberships
    // say.
    if (loaded != nullptr && user != nullptr && data->GetEmployeeAccesses() != nullptr &&
        data->GetEmployeeAccesses()->Find(loaded, user->GetCollaboratorID()) != nullptr)
        return false;
    auto readable = [&](qmt_data::IGroup* group) {
        const std::int32_t level = group != nullptr ? data->GetGroupAccessLevel(group) : qmt_data::AccessNone;
        return level == qmt_data::AccessReadOnly || level == qmt_data::AccessReadWrite;
    };
    // Without memberships the root group decides; otherwise one readable group among them is
    // enough to keep access.
    if (working.empty()) {
        qmt_data::IGroups* groups = data->GetGroups();
        return !readable(groups != nullptr ? groups->GetRootGroup() : nullptr);
    }
    return std::none_of(working.begin(), working.end(),
                        [&](qmt_data::IMembership* membership) { return readable(membership->GetGroup()); });
}

EmployeeSaveReaction ReactToEmployeeSave(int result)
{
    const qmt_results::ResultRule rule = qmt_results::RuleForResult(result);
    EmployeeSaveReaction reaction;
    reaction.saved = rule.success;
    reaction.endCode = rule.dialogEndCode;
    if (!rule.success && rule.dialogShowsFailure) {
        // The duplicate result has its own message, 27045, without a code; other shown failures
        // use 27046 with it. On success, or when the rule shows nothing, the message fields keep
        // their defaults.
        reaction.messageHasCode = result != qmt_results::kDuplicate;
        reaction.messageId = reaction.messageHasCode ? 27046 : 27045;
    }
    return reaction;
}

std::int32_t NewEmployeeId(qmt_data::ITransactionLog* log)
{
    return log != nullptr ? log->GetFirstCreatedID(u"employee") : -1;
}

EmployeeDialogAccess AccessToEmployeeDialog(bool hasUser, int rights, int visibilityRestriction,
                                            bool mayUpdateMasterData, int employeeAccessLevel)
{
    // Restriction 2 refuses regardless of access, while 1 refuses unless the access level is
    // read-write. The second value of the result means read-only.
    if (!hasUser || visibilityRestriction == 2 ||
        (visibilityRestriction == 1 && employeeAccessLevel != qmt_data::AccessReadWrite))
        return {false, true};
    // Read-write access alone is not enough: read-only rights rule out editing, and restricted
    // rights need mayUpdateMasterData as well.
    const bool writable = employeeAccessLevel == qmt_data::AccessReadWrite &&
                          rights != qmt_data::RightsReadOnly &&
                          (rights != qmt_data::RightsRestricted || mayUpdateMasterData);
    return {true, !writable};
}

EmployeeDialogAccess AccessToEmployeeDialog(qmt_data::IData* data, qmt_data::IEmployee* employee)
{
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    if (user == nullptr || employee == nullptr)
        return {false, true};
    return AccessToEmployeeDialog(true, user->GetRights(), user->GetEmployeeMasterDataVisibilityRestriction(),
                                  user->GetUpdateEmployeeMasterData(),
                                  data->GetEmployeeAccessLevel(employee));
}

std::int32_t NextEmployeePosition(qmt_data::IEmployees* employees)
{
    // Starting at 0 makes the first position 1 for a null or empty collection. Gaps are not
    // reused: 1, 2 and 7 lead to 8.
    std::int32_t largest = 0;
    if (employees != nullptr) {
        for (std::int32_t i = 0;; ++i) {
            qmt_data::IEmployee* employee = employees->GetAt(i);
            if (employee == nullptr)
                break;
            largest = std::max(largest, employee->GetPosition());
        }
    }
    return largest + 1;
}

} // namespace qmt_staff
