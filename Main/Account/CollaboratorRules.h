#pragma once
// The rules of the collaborators dialogs, apart from their widgets: the
// addresses of an invitation, the request bodies, the roles and what the
// logged-in user may do with a selected collaborator, the visible columns,
// and the order of the rows.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_settings {
class ISettings;
}

namespace qmt_account {

// ---- invitations
struct InvitationAddresses
{
    // Trimmed, without empty lines, sorted by character codes, exact
    // duplicates removed (another letter case is another address).
    std::vector<std::u16string> addresses;
    // 0 when the text passes; else 6750 (no address), 6751 (the invalid
    // address in `invalid`) or 6753 (more than the maximum).
    int stringId = 0;
    std::u16string invalid;
};
InvitationAddresses ParseInvitationAddresses(std::u16string_view text, int maximum);

// Rights of new collaborators: 0 "full", 1 "read-only", 2 "restricted".
std::u16string InitialRightsText(int choice);
// The invitation body: one object per address; "admin" only when given.
std::u16string BuildInvitationBody(const std::vector<std::u16string>& addresses, int rightsChoice,
                                   std::u16string_view note, bool sendEmail, std::optional<bool> admin);
// The body of a collaborator change: "admin" only when given, "note" always.
std::u16string BuildCollaboratorChangeBody(std::optional<bool> admin, std::u16string_view note);

// ---- roles and buttons
enum class CollaboratorRole
{
    Owner,
    Admin,
    Plain,
};
struct CollaboratorButtons
{
    bool edit = false;
    bool remove = false;
};
// Without a selection nothing; the owner edits everyone and deletes all but
// the owner's record; an admin edits and deletes plain collaborators only.
CollaboratorButtons CollaboratorButtonState(bool selected, bool userIsOwner, CollaboratorRole role);

// ---- columns and rows
enum CollaboratorColumn : int
{
    CollaboratorColumnEmail = 0,
    CollaboratorColumnName = 1,
    CollaboratorColumnRole = 2,
    CollaboratorColumnStatus = 3,
    CollaboratorColumnNote = 5,
    CollaboratorColumnID = 6,
};
// The e-mail column, then the others whose setting is on, in kind order.
std::vector<int> VisibleCollaboratorColumns(qmt_settings::ISettings& settings);
const char* CollaboratorColumnSetting(int kind);
// Ascending for every column but the id.
bool CollaboratorDefaultSortUp(int kind);

struct CollaboratorRow
{
    std::int32_t id = -1;
    CollaboratorRole role = CollaboratorRole::Plain;
    bool hasUser = false;
    // The cell texts by column kind (index 0 to 6).
    std::array<std::u16string, 7> texts;
    void* data = nullptr;
};
// By the column's text ignoring case in the locale, then the e-mail, then
// the id; the id column by the id alone.
bool CollaboratorRowBefore(const CollaboratorRow& a, const CollaboratorRow& b, int kind, bool ascending,
                           const std::u16string& localeName);

} // namespace qmt_account
