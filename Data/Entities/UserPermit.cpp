/*
 * Copies a user permit, moves it to and from JSON and answers whether the user may change nothing.
 * Most fields pass through one table that reading and writing share, while rights and categories
 * are handled beside it because they have text forms of their own. Two matters go to the shared
 * context: whether a restricted user has write access somewhere, and what follows from the removal
 * of a permit.
 */
#include "UserPermit.h"

#include <array>

namespace qmt_data {
namespace {

// The categories covered by WriteFields and CopyFrom run from 1 to this number, although the set
// accepts others.
constexpr std::int32_t kShownCategories = 20;

// Rights as written in JSON, indexed by UserRights.
constexpr std::array<std::u16string_view, 3> kRightsTexts = {u"full", u"read-only", u"restricted"};

} // namespace

void CUserPermit::SetCategory(std::int32_t category, bool on)
{
    if (on)
        m_categories.insert(category);
    else
        m_categories.erase(category);
}

// Full rights give false at once. Restricted rights depend on the context: one access that grants
// read-write is enough for false.
bool CUserPermit::IsReadOnlyEverywhere()
{
    if (m_rights == RightsFull)
        return false;
    // Read-only rights, and rights the module does not know, are read-only.
    if (m_rights != RightsRestricted)
        return true;
    return !m_context->AnyAccessGrantsReadWrite();
}

void CUserPermit::CopyFrom(IUserPermit* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetCollaboratorID(other->GetCollaboratorID());
    SetRights(other->GetRights());
    SetDescription(other->GetDescription());
    SetCreateReports(other->GetCreateReports());
    SetStatisticsRestriction(other->GetStatisticsRestriction());
    SetEmployeeMasterDataVisibilityRestriction(other->GetEmployeeMasterDataVisibilityRestriction());
    SetOpenGroupWindowRestriction(other->GetOpenGroupWindowRestriction());
    SetOpenSettingsWindow(other->GetOpenSettingsWindow());
    SetOpenStaffAdministrationWindow(other->GetOpenStaffAdministrationWindow());
    SetStaffTableMinimized(other->GetStaffTableMinimized());
    SetReadOnlyAbsencesDisplay(other->GetReadOnlyAbsencesDisplay());
    SetShowReadOnlyNotes(other->GetShowReadOnlyNotes());
    SetCreateEmployees(other->GetCreateEmployees());
    SetUpdateEmployeeMasterData(other->GetUpdateEmployeeMasterData());
    SetDeleteEmployees(other->GetDeleteEmployees());
    SetScheduleCustomShifts(other->GetScheduleCustomShifts());
    SetScheduleOvertimes(other->GetScheduleOvertimes());
    // Sets or clears each number from 1 to 20 to match the source. Other numbers already in this
    // permit stay.
    for (std::int32_t category = 1; category <= kShownCategories; ++category)
        SetCategory(category, other->HasCategory(category));
}

// Takes the defaults from a newly built permit, so the member initialisers are their single
// source. A setting left out of CopyFrom would not be reset either.
void CUserPermit::ResetFields()
{
    // CopyFrom also takes over the id of the fresh permit, so the own id is saved first and put
    // back at the end.
    const std::int32_t id = m_id;
    CUserPermit fresh(m_context, m_collection, m_items);
    CopyFrom(&fresh);
    // The copy above touches categories 1 to 20; this removes those outside that range too.
    m_categories.clear();
    m_id = id;
}

std::span<const codec::Field<CUserPermit>> CUserPermit::Fields()
{
    using Self = CUserPermit;
    // Static storage keeps the returned span valid after the call.
    static constexpr codec::Field<Self> fields[] = {
        codec::IntField(u"collaborator_id", &Self::m_collaboratorId),
        codec::BoolField(u"create_employees", &Self::m_createEmployees),
        codec::BoolField(u"create_reports", &Self::m_createReports),
        codec::BoolField(u"delete_employees", &Self::m_deleteEmployees),
        codec::TextField(u"description", &Self::m_description),
        codec::IntField(u"employee_master_data_visibility_restriction", &Self::m_masterDataVisibility),
        codec::IntField(u"open_group_window_restriction", &Self::m_openGroupWindowRestriction),
        codec::BoolField(u"open_settings_window", &Self::m_openSettingsWindow),
        codec::BoolField(u"open_staff_administration_window", &Self::m_openStaffAdministrationWindow),
        codec::IntField(u"read_only_absences_display", &Self::m_readOnlyAbsencesDisplay),
        codec::BoolField(u"schedule_custom_shifts", &Self::m_scheduleCustomShifts),
        codec::BoolField(u"schedule_overtimes", &Self::m_scheduleOvertimes),
        codec::BoolField(u"show_read_only_notes", &Self::m_showReadOnlyNotes),
        codec::BoolField(u"staff_table_minimized", &Self::m_staffTableMinimized),
        codec::IntField(u"statistics_restriction", &Self::m_statisticsRestriction),
        codec::BoolField(u"update_employee_master_data", &Self::m_updateEmployeeMasterData),
    };
    return fields;
}

void CUserPermit::ReadFields(const qmt_json::CJSONObject& object)
{
    // A non-empty category text replaces the set: every character other than
    // "0" sets the category of its position (1-based), also beyond 20.
    if (const std::u16string categories = codec::ReadText(object, u"categories", u""); !categories.empty()) {
        // Clearing first makes the text the full new state: "0110" leaves exactly 2 and 3. A
        // missing or empty text skips this block and keeps the old set.
        m_categories.clear();
        for (std::size_t i = 0; i < categories.size(); ++i)
            SetCategory(std::int32_t(i + 1), categories[i] != u'0');
    }
    codec::ReadFieldTable(object, *this, Fields());
    // Only the exact texts change the rights.
    const std::u16string rights = codec::ReadText(object, u"rights", u"");
    // The index of the matching text is the stored value, so "read-only" gives 1. Without a match
    // the current rights stay.
    for (std::size_t value = 0; value < kRightsTexts.size(); ++value)
        if (rights == kRightsTexts[value])
            m_rights = std::int32_t(value);
}

void CUserPermit::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    // The text has 20 characters even when no category is set. That matters on reading, where a
    // row of zeros empties the set but an empty text would leave it unchanged.
    std::u16string categories(kShownCategories, u'0');
    for (std::int32_t category = 1; category <= kShownCategories; ++category)
        if (HasCategory(category))
            categories[std::size_t(category - 1)] = u'1';
    codec::WriteText(object, u"categories", categories);
    codec::WriteFieldTable(object, *this, Fields());
    // The check guards the array index. Rights outside the table are written as an empty text,
    // which ReadFields matches with no entry.
    const bool known = m_rights >= 0 && m_rights < std::int32_t(kRightsTexts.size());
    codec::WriteText(object, u"rights", known ? kRightsTexts[std::size_t(m_rights)] : u"");
}

// Searches from the front, so if several permits carry the same collaborator id the first one is
// returned; null means none was found.
IUserPermit* CUserPermits::FindByCollaboratorID(std::int32_t collaboratorId)
{
    for (CUserPermit* permit : Items())
        if (permit->GetCollaboratorID() == collaboratorId)
            return permit;
    return nullptr;
}

void CUserPermits::RemoveDependants(CUserPermit* permit)
{
    m_context->UserPermitRemoved(permit);
}

} // namespace qmt_data
