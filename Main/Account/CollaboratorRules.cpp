/*
 * Turns the typed invitation text into checked addresses and JSON bodies, and decides the buttons,
 * columns and row order of the collaborator list, all without touching a widget.
 * ParseInvitationAddresses comes first, and its stringId must be 0 before the addresses go to
 * BuildInvitationBody, which checks nothing itself. The column kind ties the list functions
 * together: one number selects the setting, the first sort direction and the text compared.
 */
#include "CollaboratorRules.h"

#include <Collation.h>
#include <JSONObject.h>
#include <SharedHelpers.h>
#include <StringToolkit.h>
#include <algorithm>
#include <qmt_settings.h>

namespace qmt_account {

namespace {

constexpr int NoAddressStringId = 6750;
constexpr int InvalidAddressStringId = 6751;
constexpr int TooManyAddressesStringId = 6753;

int Sign(std::int64_t value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

} // namespace

// Works in the order trim, validate, remove duplicates, count. The lines "b", "a", an empty one
// and "b" again would, if valid, give the two addresses "a" and "b". Validation runs before
// sorting, so the address reported as invalid is the first bad one as typed.
InvitationAddresses ParseInvitationAddresses(std::u16string_view text, int maximum)
{
    InvitationAddresses result;
    std::vector<std::u16string> pieces;
    stk::SplitString(pieces, text, u'\n');
    for (std::u16string& piece : pieces) {
        stk::TrimString(piece, piece);
        if (!piece.empty())
            result.addresses.push_back(std::move(piece));
    }
    if (result.addresses.empty()) {
        result.stringId = NoAddressStringId;
        return result;
    }
    for (const std::u16string& address : result.addresses) {
        if (!qmt_toolkit::IsValidEmailAddress(address)) {
            result.stringId = InvalidAddressStringId;
            result.invalid = address;
            return result;
        }
    }
    // std::unique removes only neighbouring equals, hence the sort. The comparison is exact, so
    // addresses that differ in case both stay.
    std::sort(result.addresses.begin(), result.addresses.end());
    result.addresses.erase(std::unique(result.addresses.begin(), result.addresses.end()), result.addresses.end());
    // The addresses stay in the result so the caller can show their number. A negative maximum
    // counts as 0, which makes even one address too many.
    if (std::int64_t(result.addresses.size()) > std::max(maximum, 0))
        result.stringId = TooManyAddressesStringId;
    return result;
}

std::u16string InitialRightsText(int choice)
{
    switch (choice) {
    case 0:
        return u"full";
    case 1:
        return u"read-only";
    case 2:
        return u"restricted";
    default:
        return {};
    }
}

std::u16string BuildInvitationBody(const std::vector<std::u16string>& addresses, int rightsChoice,
                                   std::u16string_view note, bool sendEmail, std::optional<bool> admin)
{
    std::u16string body = u"[";
    for (const std::u16string& address : addresses) {
        qmt_json::CJSONObject object;
        object.AddString(u"email", address);
        object.AddString(u"initial_user_rights", InitialRightsText(rightsChoice));
        object.AddString(u"note", note);
        object.AddBool(u"send_email", sendEmail);
        if (admin)
            object.AddBool(u"admin", *admin);
        // The body is longer than "[" only once an object was added, so commas fall between
        // objects: none gives [], two give [{...},{...}].
        if (body.size() > 1)
            body += u",";
        body += object.ToString(false);
    }
    return body + u"]";
}

std::u16string BuildCollaboratorChangeBody(std::optional<bool> admin, std::u16string_view note)
{
    qmt_json::CJSONObject object;
    if (admin)
        object.AddBool(u"admin", *admin);
    // The note is sent even when empty, so that clearing it reaches the service.
    object.AddString(u"note", note);
    return object.ToString(false);
}

// The schedule's owner may edit every row and remove all but the owner's. Another user may edit
// and remove only plain collaborators; on an admin's row both buttons are off.
CollaboratorButtons CollaboratorButtonState(bool selected, bool userIsOwner, CollaboratorRole role)
{
    if (!selected)
        return {};
    CollaboratorButtons buttons;
    buttons.edit = userIsOwner || role == CollaboratorRole::Plain;
    buttons.remove = role != CollaboratorRole::Owner && (userIsOwner || role != CollaboratorRole::Admin);
    return buttons;
}

// The e-mail column has no setting because it is always shown; it gets null here, and
// VisibleCollaboratorColumns adds it without asking.
const char* CollaboratorColumnSetting(int kind)
{
    switch (kind) {
    case CollaboratorColumnName:
        return "CollaboratorsDlgColumnName";
    case CollaboratorColumnRole:
        return "CollaboratorsDlgColumnRole";
    case CollaboratorColumnStatus:
        return "CollaboratorsDlgColumnStatus";
    case CollaboratorColumnNote:
        return "CollaboratorsDlgColumnNote";
    case CollaboratorColumnID:
        return "CollaboratorsDlgColumnCollaboratorID";
    default:
        return nullptr;
    }
}

bool CollaboratorDefaultSortUp(int kind)
{
    return kind != CollaboratorColumnID;
}

std::vector<int> VisibleCollaboratorColumns(qmt_settings::ISettings& settings)
{
    std::vector<int> kinds{CollaboratorColumnEmail};
    for (int kind : {CollaboratorColumnName, CollaboratorColumnRole, CollaboratorColumnStatus, CollaboratorColumnNote,
                     CollaboratorColumnID}) {
        // Without a stored value every column but the id is shown. The order of the loop fixes the
        // order of the columns.
        if (settings.GetSetting(CollaboratorColumnSetting(kind), false)->GetBool(kind != CollaboratorColumnID))
            kinds.push_back(kind);
    }
    return kinds;
}

// The chosen column decides first, then the e-mail address, then the id, so rows with different
// ids never tie. The id column, or a kind outside 0 to 6, goes straight to the ids.
bool CollaboratorRowBefore(const CollaboratorRow& a, const CollaboratorRow& b, int kind, bool ascending,
                           const std::u16string& localeName)
{
    const char16_t* locale = localeName.empty() ? nullptr : localeName.c_str();
    int r = 0;
    if (kind != CollaboratorColumnID && kind >= 0 && kind <= 6) {
        r = Sign(qmt_collation::CompareIgnoreCase(locale, a.texts[std::size_t(kind)], b.texts[std::size_t(kind)]));
        if (r == 0)
            r = Sign(qmt_collation::CompareIgnoreCase(locale, a.texts[CollaboratorColumnEmail],
                                                      b.texts[CollaboratorColumnEmail]));
    }
    // Widening to 64 bits keeps the difference exact: 2147483647 minus -1 does not fit in 32 bits.
    if (r == 0)
        r = Sign(std::int64_t(a.id) - b.id);
    // Equal rows give false in both directions, as std::sort requires. Descending order reverses
    // the tie-breaks too.
    return ascending ? r < 0 : r > 0;
}

} // namespace qmt_account
