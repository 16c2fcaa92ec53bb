/*
 * Answers the questions of the user-rights dialogs from the arguments alone, with no state kept
 * between calls. Access entries are compared in two passes of one template, and the KeyOf
 * overloads let it serve employee and group entries alike. The read-only options work as a pair:
 * ReadOnlyOptionsOf takes a snapshot of the permit, and ApplyReadOnlyOptions writes back only what
 * differs between that snapshot and the confirmed values.
 */
#include "RightsRules.h"

#include "CollaboratorRules.h"

#include <ScheduleDataChanges.h>
#include <qmt_data_accesses.h>
#include <qmt_data_users.h>
#include <qmt_settings.h>

namespace qmt_account {

namespace {

// Entries are matched by the employee or group they grant.
const void* KeyOf(qmt_data::IEmployeeAccess* entry)
{
    return entry->GetEmployee();
}

const void* KeyOf(qmt_data::IGroupAccess* entry)
{
    return entry->GetGroup();
}

// Keys are compared as pointers, so both lists must refer to the same employee or group objects.
// Null entries are skipped, and with duplicate keys the first entry wins.
template <typename Entry> Entry* FindByKey(const std::vector<Entry*>& entries, const void* key)
{
    for (Entry* entry : entries)
        if (entry != nullptr && KeyOf(entry) == key)
            return entry;
    return nullptr;
}

// With A at level 1 and B at 2 stored, and A at 3 and C at 1 edited, the first pass updates A and
// deletes B, and the second creates C.
template <typename Entry>
bool AddChanges(qmt_rest::CScheduleDataChanges& changes, const std::vector<Entry*>& stored,
                const std::vector<Entry*>& edited)
{
    bool added = false;
    for (Entry* old : stored) {
        if (old == nullptr)
            continue;
        Entry* now = FindByKey(edited, KeyOf(old));
        if (now == nullptr) {
            qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, old);
            added = true;
        } else if (now->GetPermissions() != old->GetPermissions()) {
            // A fresh item carries the update, so the edited entry keeps its own id. SetID comes
            // after CopyFrom so that the stored id stands whatever the copy brought along.
            Entry* update = old->GetCollection()->CreateItem();
            update->CopyFrom(now);
            update->SetID(old->GetID());
            qmt_rest::CScheduleDataChanges::AddItem(changes.updated, update);
            added = true;
        }
    }
    // Entries with a stored counterpart were settled in the first pass, so only unmatched ones are
    // left to create.
    for (Entry* now : edited) {
        if (now == nullptr || FindByKey(stored, KeyOf(now)) != nullptr)
            continue;
        Entry* create = now->GetCollection()->CreateItem();
        create->CopyFrom(now);
        qmt_rest::CScheduleDataChanges::AddItem(changes.created, create);
        added = true;
    }
    return added;
}

} // namespace

std::int32_t CollaboratorUserRights(bool ownerOrAdmin, qmt_data::IUserPermit* permit,
                                    std::u16string_view initialRights)
{
    if (ownerOrAdmin)
        return RightsFull;
    if (permit != nullptr)
        return permit->GetRights();
    if (initialRights == u"full")
        return RightsFull;
    if (initialRights == u"read-only")
        return RightsReadOnly;
    return RightsRestricted;
}

bool MayEditUserRights(bool userIsOwnerOrAdmin, bool targetIsOwnerOrAdmin)
{
    return userIsOwnerOrAdmin && !targetIsOwnerOrAdmin;
}

std::vector<int> VisibleUserRightsColumns(qmt_settings::ISettings& settings)
{
    std::vector<int> kinds{UserRightsColumnEmail};
    const struct
    {
        int kind;
        const char* key;
        bool fallback;
    } optional[] = {
        {UserRightsColumnName, "UserRightsDlgColumnName", true},
        {UserRightsColumnRights, "UserRightsDlgColumnRights", true},
        {UserRightsColumnDescription, "UserRightsDlgColumnDescription", true},
        {UserRightsColumnID, "UserRightsDlgColumnCollaboratorID", false},
    };
    // The id column has the fallback false, so it is the one that must be switched on explicitly.
    for (const auto& column : optional)
        if (settings.GetSetting(column.key, false)->GetBool(column.fallback))
            kinds.push_back(column.kind);
    return kinds;
}

int UserRightsRowSlot(int kind)
{
    // The other kinds double as their own slot; only the id has a separate place in the row.
    return kind == UserRightsColumnID ? CollaboratorColumnID : kind;
}

int UserRightsStringId(bool owner, bool admin, std::int32_t rights)
{
    if (owner)
        return 858;
    if (admin)
        return 850;
    // Read-only gives 852 and restricted 853. Any other value, even one outside the enum, gives
    // 851 like full rights.
    return 851 + (rights == RightsReadOnly ? 1 : rights == RightsRestricted ? 2 : 0);
}

ReadOnlyOptions ReadOnlyOptionsOf(qmt_data::IUserPermit& permit)
{
    ReadOnlyOptions options;
    options.absencesDisplay = permit.GetReadOnlyAbsencesDisplay();
    options.showNotes = permit.GetShowReadOnlyNotes();
    // The permit stores restrictions while the options store permissions, so 0 reads as true and
    // both 1 and 2 read as false.
    options.statistics = permit.GetStatisticsRestriction() == 0;
    options.employeeMasterData = permit.GetEmployeeMasterDataVisibilityRestriction() == 0;
    return options;
}

void ApplyReadOnlyOptions(qmt_data::IUserPermit& permit, const ReadOnlyOptions& shown,
                          const ReadOnlyOptions& confirmed)
{
    if (confirmed.absencesDisplay != shown.absencesDisplay)
        permit.SetReadOnlyAbsencesDisplay(confirmed.absencesDisplay);
    if (confirmed.showNotes != shown.showNotes)
        permit.SetShowReadOnlyNotes(confirmed.showNotes);
    if (confirmed.statistics != shown.statistics)
        permit.SetStatisticsRestriction(confirmed.statistics ? 0 : 2);
    if (confirmed.employeeMasterData != shown.employeeMasterData)
        permit.SetEmployeeMasterDataVisibilityRestriction(confirmed.employeeMasterData ? 0 : 2);
}

bool AddAccessChanges(qmt_rest::CScheduleDataChanges& changes,
                      const std::vector<qmt_data::IEmployeeAccess*>& stored,
                      const std::vector<qmt_data::IEmployeeAccess*>& edited)
{
    return AddChanges(changes, stored, edited);
}

bool AddAccessChanges(qmt_rest::CScheduleDataChanges& changes, const std::vector<qmt_data::IGroupAccess*>& stored,
                      const std::vector<qmt_data::IGroupAccess*>& edited)
{
    return AddChanges(changes, stored, edited);
}

} // namespace qmt_account
