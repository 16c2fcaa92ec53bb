/*
 * Stores a user's permit as plain values behind getters and setters, and keeps the permits in a
 * collection searchable by collaborator. The setters check no ranges, so the rights may hold a
 * number that matches none of the three named kinds. The member initialisers define a new permit
 * and also serve ResetFields, which copies a freshly built one. A new setting therefore needs its
 * member, a line in CopyFrom and an entry in the field table to be copied, reset, read and
 * written.
 */
#pragma once
// User permits (key "user_specification"): the rights of one
// collaborator of the schedule, fourteen permission and view settings that
// dialogs and views read, and the categories (numbers) the user belongs to.

#include "FieldTable.h"
#include "Item.h"
#include "VectorItems.h"
#include "qmt_data_users.h"

#include <set>
#include <string>

namespace qmt_data {

class CUserPermit final : public CItem<IUserPermit, IUserPermits>
{
public:
    using CItem::CItem;

    const char16_t* GetTypeKey() override { return u"user_specification"; }

    std::int32_t GetCollaboratorID() override { return m_collaboratorId; }
    void SetCollaboratorID(std::int32_t collaboratorId) override { m_collaboratorId = collaboratorId; }
    const char16_t* GetDescription() override { return m_description.c_str(); }
    void SetDescription(const char16_t* description) override
    {
        // Null is stored as an empty description, so the getter has a valid string to return.
        m_description = description ? description : u"";
    }
    std::int32_t GetRights() override { return m_rights; }
    void SetRights(std::int32_t rights) override { m_rights = rights; }
    bool GetCreateReports() override { return m_createReports; }
    void SetCreateReports(bool value) override { m_createReports = value; }
    std::int32_t GetStatisticsRestriction() override { return m_statisticsRestriction; }
    void SetStatisticsRestriction(std::int32_t value) override { m_statisticsRestriction = value; }
    std::int32_t GetEmployeeMasterDataVisibilityRestriction() override { return m_masterDataVisibility; }
    void SetEmployeeMasterDataVisibilityRestriction(std::int32_t value) override
    {
        m_masterDataVisibility = value;
    }
    std::int32_t GetOpenGroupWindowRestriction() override { return m_openGroupWindowRestriction; }
    void SetOpenGroupWindowRestriction(std::int32_t value) override { m_openGroupWindowRestriction = value; }
    bool GetOpenSettingsWindow() override { return m_openSettingsWindow; }
    void SetOpenSettingsWindow(bool value) override { m_openSettingsWindow = value; }
    bool GetOpenStaffAdministrationWindow() override { return m_openStaffAdministrationWindow; }
    void SetOpenStaffAdministrationWindow(bool value) override { m_openStaffAdministrationWindow = value; }
    bool GetStaffTableMinimized() override { return m_staffTableMinimized; }
    void SetStaffTableMinimized(bool value) override { m_staffTableMinimized = value; }
    std::int32_t GetReadOnlyAbsencesDisplay() override { return m_readOnlyAbsencesDisplay; }
    void SetReadOnlyAbsencesDisplay(std::int32_t value) override { m_readOnlyAbsencesDisplay = value; }
    bool GetShowReadOnlyNotes() override { return m_showReadOnlyNotes; }
    void SetShowReadOnlyNotes(bool value) override { m_showReadOnlyNotes = value; }
    bool GetCreateEmployees() override { return m_createEmployees; }
    void SetCreateEmployees(bool value) override { m_createEmployees = value; }
    bool GetUpdateEmployeeMasterData() override { return m_updateEmployeeMasterData; }
    void SetUpdateEmployeeMasterData(bool value) override { m_updateEmployeeMasterData = value; }
    bool GetDeleteEmployees() override { return m_deleteEmployees; }
    void SetDeleteEmployees(bool value) override { m_deleteEmployees = value; }
    bool GetScheduleCustomShifts() override { return m_scheduleCustomShifts; }
    void SetScheduleCustomShifts(bool value) override { m_scheduleCustomShifts = value; }
    bool GetScheduleOvertimes() override { return m_scheduleOvertimes; }
    void SetScheduleOvertimes(bool value) override { m_scheduleOvertimes = value; }
    // Any number can be asked for; one that was never set gives false.
    bool HasCategory(std::int32_t category) override { return m_categories.count(category) != 0; }
    // Setting a category twice or clearing an absent one changes nothing, as the numbers are kept
    // in a set.
    void SetCategory(std::int32_t category, bool on) override;
    // This and the next two queries compare the stored number exactly. For an unknown value all
    // three are false, while IsReadOnlyEverywhere is true.
    bool IsFull() override { return m_rights == RightsFull; }
    bool IsReadOnly() override { return m_rights == RightsReadOnly; }
    bool IsRestricted() override { return m_rights == RightsRestricted; }
    // Wider than IsReadOnly: it can also be true for restricted rights, when no access grants
    // read-write. Code that wants to know whether anything can be edited needs this one.
    bool IsReadOnlyEverywhere() override;
    void CopyFrom(IUserPermit* other) override;

    // Back to the defaults of a new permit; the id stays.
    void ResetFields();

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    // One entry per member that is read and written by its plain type. Rights and categories are
    // missing from it because ReadFields and WriteFields convert them to text.
    static std::span<const codec::Field<CUserPermit>> Fields();

    // -1 marks a permit not yet given a collaborator. FindByCollaboratorID does not treat it
    // specially, so a search for -1 finds such a permit.
    std::int32_t m_collaboratorId = -1;
    // A new permit starts with full rights, and ReadFields keeps them if the JSON holds no known
    // rights text.
    std::int32_t m_rights = RightsFull;
    std::u16string m_description;
    bool m_createReports = true;
    std::int32_t m_statisticsRestriction = 0;
    std::int32_t m_masterDataVisibility = 0;
    std::int32_t m_openGroupWindowRestriction = 0;
    bool m_openSettingsWindow = true;
    bool m_openStaffAdministrationWindow = true;
    bool m_staffTableMinimized = false;
    std::int32_t m_readOnlyAbsencesDisplay = 0;
    bool m_showReadOnlyNotes = true;
    // Creating and deleting employees are off by default, unlike the other editing permissions,
    // which start as on.
    bool m_createEmployees = false;
    bool m_updateEmployeeMasterData = true;
    bool m_deleteEmployees = false;
    bool m_scheduleCustomShifts = true;
    bool m_scheduleOvertimes = true;
    // Holds just the numbers that are switched on, so an empty set means no category.
    std::set<std::int32_t> m_categories;
};

class CUserPermits final : public CTopLevelItems<CUserPermit, IUserPermit, IUserPermits>
{
public:
    using CTopLevelItems::CTopLevelItems;

    IUserPermit* FindByCollaboratorID(std::int32_t collaboratorId) override;

protected:
    // Passes the removed permit on to the context, where its dependants are dealt with.
    void RemoveDependants(CUserPermit* permit) override;
};

} // namespace qmt_data
