#pragma once
// The rules of the user-rights dialogs, apart from their widgets: the rights
// a collaborator has, who may change them, the columns and order of the
// rights list, the options of a read-only user, and the change document that
// a confirmed user permit posts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_data {
class IEmployeeAccess;
class IGroupAccess;
class IUserPermit;
} // namespace qmt_data
namespace qmt_rest {
class CScheduleDataChanges;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_account {

// UserRights: 0 full, 1 read-only, 2 restricted.
enum UserRights : std::int32_t
{
    RightsFull = 0,
    RightsReadOnly = 1,
    RightsRestricted = 2,
};

// The rights of a collaborator: full for the owner and the admins; else
// those of the user permit when there is one; else the initial
// rights text ("full", "read-only", anything else restricted).
std::int32_t CollaboratorUserRights(bool ownerOrAdmin, qmt_data::IUserPermit* permit,
                                    std::u16string_view initialRights);

// Whether the logged-in user may change the collaborator's rights: only the
// schedule's owner or an admin, and never for the owner's or an admin's own
// record (they always have full rights). Checked before anything is made or
// posted, not only shown on the button.
bool MayEditUserRights(bool userIsOwnerOrAdmin, bool targetIsOwnerOrAdmin);

// ---- the rights list
enum UserRightsColumn : int
{
    UserRightsColumnEmail = 0,
    UserRightsColumnName = 1,
    UserRightsColumnRights = 2,
    UserRightsColumnDescription = 3,
    UserRightsColumnID = 4,
};
// The e-mail column, then the others whose setting is on, in kind order.
std::vector<int> VisibleUserRightsColumns(qmt_settings::ISettings& settings);
// Ascending for every column but the id.
inline bool UserRightsDefaultSortUp(int kind)
{
    return kind != UserRightsColumnID;
}
// The place of a column's text in a CollaboratorRow (the rows of both lists
// sort alike: by the text, then the e-mail, then the id).
int UserRightsRowSlot(int kind);
// String ids of the rights cell: 858 owner, 850 admin, 851 to 853 by rights.
int UserRightsStringId(bool owner, bool admin, std::int32_t rights);

// ---- the read-only user's options, as the read-only dialog shows them
struct ReadOnlyOptions
{
    std::int32_t absencesDisplay = 0;
    bool showNotes = false;
    bool statistics = false;         // no statistics restriction
    bool employeeMasterData = false; // no master-data restriction
};
ReadOnlyOptions ReadOnlyOptionsOf(qmt_data::IUserPermit& permit);
// Writes what the user changed: a box left as it was keeps the stored value
// (a restriction of 1 stays 1), a box changed writes 0 or 2.
void ApplyReadOnlyOptions(qmt_data::IUserPermit& permit, const ReadOnlyOptions& shown,
                          const ReadOnlyOptions& confirmed);

// ---- the change document
// Adds the differences between the stored access entries and the edited
// ones, matched by employee: removed entries are deleted, another level is
// an update under the stored id, new entries are created. The items added
// are detached copies that the document releases. True when it added
// anything.
bool AddAccessChanges(qmt_rest::CScheduleDataChanges& changes,
                      const std::vector<qmt_data::IEmployeeAccess*>& stored,
                      const std::vector<qmt_data::IEmployeeAccess*>& edited);
// The same for group entries, matched by group.
bool AddAccessChanges(qmt_rest::CScheduleDataChanges& changes, const std::vector<qmt_data::IGroupAccess*>& stored,
                      const std::vector<qmt_data::IGroupAccess*>& edited);

} // namespace qmt_account
