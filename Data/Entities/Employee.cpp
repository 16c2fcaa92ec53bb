/*
 * Implements the employee's master data, its JSON form and the questions that need its groups or
 * employment periods. AllGroups builds the cached group set that the special-period and leave-ban
 * queries walk, while the employment questions go to the child collection of periods. List queries
 * gather their hits in a set first, so an entry reached twice counts once, and then pass through
 * CopySet, which serves both counting and copying. The collection class at the end spreads cache
 * invalidation and access levels over its employees.
 */
#include "Employee.h"

#include "Access.h"
#include "DataTypeKeys.h"
#include "DateRange.h"
#include "EntityCollections.h"
#include "Group.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qmt_data {
namespace {

// Indexed by the TextField enum of the class, so both must keep the same order and length: Phone0
// has the value 7 and finds "phone_0" here. A key moved alone would load and save a text under
// another field's name.
constexpr const char16_t* kTextKeys[] = {
    u"firstname", u"lastname", u"alias",   u"personnel_number", u"street",   u"zip",
    u"town",      u"phone_0",  u"phone_1", u"salutation",       u"function", u"email",
};

// The position in this table is the custom field's index, and the value table below must pair with
// it: entry 3 of both belongs to custom field 3.
constexpr std::u16string_view kCustomFieldNameKeys[8] = {
    u"custom_field_name_0", u"custom_field_name_1", u"custom_field_name_2", u"custom_field_name_3",
    u"custom_field_name_4", u"custom_field_name_5", u"custom_field_name_6", u"custom_field_name_7"};
constexpr std::u16string_view kCustomFieldValueKeys[8] = {
    u"custom_field_value_0", u"custom_field_value_1", u"custom_field_value_2", u"custom_field_value_3",
    u"custom_field_value_4", u"custom_field_value_5", u"custom_field_value_6", u"custom_field_value_7"};

// Copies a set of items into `out` (null: count only).
template <class TItem, class TOut> std::uint32_t CopySet(const std::set<TItem*>& items, TOut** out)
{
    // The caller's array must have room for the whole set, since no capacity is passed. The set is
    // ordered by pointer, so the order of the output carries no meaning.
    if (out != nullptr)
        std::copy(items.begin(), items.end(), out);
    // The full size is returned with or without an array, so a first call with null tells how much
    // room the second one needs.
    return std::uint32_t(items.size());
}

} // namespace

// Each child collection receives this employee as its owner, which is how its entries find their
// way back to the employee. The members are initialised in the order of their declaration in the
// class, whatever the order here.
CEmployee::CEmployee(IEntityContext* context, IEmployees* collection, CItemsBase* items)
    : CItem(context, collection, items), m_memberships(context, this), m_employmentPeriods(context, this),
      m_absences(context, this), m_leaveEntitlements(context, this), m_individualWorkingTimes(context, this),
      m_fixedShifts(context, this), m_modifiedShifts(context, this), m_customShifts(context, this),
      m_restrictions(context, this), m_notes(context, this), m_overtimes(context, this),
      m_bookings(context, this), m_cycleAssignments(context, this)
{
}

const char16_t* CEmployee::ToJSONString(std::int32_t mode)
{
    // Mode 1 gives the short form with the position; every other mode gives the full text.
    return mode == 1 ? ShortFormJSON(m_position) : ToJSONString();
}

const char16_t* CEmployee::GetCustomFieldName(std::uint32_t index)
{
    // The index is unsigned, so one comparison also covers a negative value converted by the
    // caller. The pointer leads into the stored string and holds only until that field is changed.
    return index < m_customFieldNames.size() ? m_customFieldNames[index].c_str() : u"";
}

void CEmployee::SetCustomFieldName(std::uint32_t index, const char16_t* text)
{
    // An index of 8 or more is ignored; a null text clears the field.
    if (index < m_customFieldNames.size())
        m_customFieldNames[index] = text ? text : u"";
}

const char16_t* CEmployee::GetCustomFieldValue(std::uint32_t index)
{
    return index < m_customFieldValues.size() ? m_customFieldValues[index].c_str() : u"";
}

void CEmployee::SetCustomFieldValue(std::uint32_t index, const char16_t* text)
{
    if (index < m_customFieldValues.size())
        m_customFieldValues[index] = text ? text : u"";
}

// The groups of all memberships together with their ancestors and the root. The result is a
// reference to the cached set, so it must not be used across an invalidation.
const std::set<CGroup*>& CEmployee::AllGroups()
{
    // Emptiness is the mark for "not built yet", so an employee for whom no group was found runs
    // through the search again on each call.
    if (!m_allGroups.empty())
        return m_allGroups;
    CGroups* groups = GroupsOf(m_context);
    if (groups == nullptr)
        return m_allGroups;
    // The root is added before any membership is looked at, so an employee without memberships
    // still gets the periods and bans of the root group.
    if (IGroup* root = groups->GetRootGroup())
        m_allGroups.insert(static_cast<CGroup*>(root));
    // Shared ancestors merge in the set: memberships in A and B, both below C and the root, give
    // A, B, C and the root.
    for (CMembership* membership : m_memberships.Items()) {
        // In the tree the parent links form no cycle, so each walk ends at the
        // root; a group outside the tree stops it.
        for (auto* group = static_cast<CGroup*>(membership->GetGroup());
             group != nullptr && group->IsInTree(); group = group->Parent())
            m_allGroups.insert(group);
    }
    return m_allGroups;
}

std::uint32_t CEmployee::GetAllGroups(IGroup** out)
{
    return CopySet(AllGroups(), out);
}

std::uint32_t CEmployee::GetGroups(IGroup** out)
{
    // Only the groups of the memberships themselves, without ancestors, root or the check for
    // being in the tree. Two memberships in the same group count once, and the set is built anew
    // on each call.
    std::set<IGroup*> groups;
    for (CMembership* membership : m_memberships.Items())
        if (membership->GetGroup() != nullptr)
            groups.insert(membership->GetGroup());
    return CopySet(groups, out);
}

std::uint32_t CEmployee::GetSpecialPeriods(ISpecialPeriod** out, std::uint32_t from, std::uint32_t to)
{
    // A period counts as soon as it overlaps the range, even if it begins before or ends after it.
    // Ancestors are included, so a period of a parent group reaches the members of its subgroups.
    std::set<ISpecialPeriod*> periods;
    for (CGroup* group : AllGroups())
        for (CSpecialPeriod* period : static_cast<CSpecialPeriods*>(group->GetSpecialPeriods())->Items())
            if (days::Overlaps(period->GetStart(), period->GetEnd(), from, to))
                periods.insert(period);
    return CopySet(periods, out);
}

std::uint32_t CEmployee::GetLeaveBans(ILeaveBan** out, std::uint32_t from, std::uint32_t to)
{
    std::set<ILeaveBan*> bans;
    for (CGroup* group : AllGroups())
        for (CLeaveBan* ban : static_cast<CLeaveBans*>(group->GetLeaveBans())->Items())
            if (days::Overlaps(ban->GetStart(), ban->GetEnd(), from, to))
                bans.insert(ban);
    return CopySet(bans, out);
}

// Stops at the first ban that fits. A ban with filter 0 applies to every request, any other only
// to its own value: asked with filter 2, bans with 0 or 2 count and one with 3 does not.
bool CEmployee::IsLeaveBannedOn(std::uint32_t date, std::int32_t filter)
{
    for (CGroup* group : AllGroups())
        for (CLeaveBan* ban : static_cast<CLeaveBans*>(group->GetLeaveBans())->Items())
            if (days::Contains(ban->GetStart(), ban->GetEnd(), date) &&
                (ban->GetFilter() == 0 || ban->GetFilter() == filter))
                return true;
    return false;
}

bool CEmployee::IsEmployed(std::uint32_t from, std::uint32_t to, bool wholeRange)
{
    DateIntervals intervals;
    m_employmentPeriods.CollectIntervals(intervals, from, to);
    if (!wholeRange)
        return !intervals.empty();
    // Relies on the intervals being merged and cut to the range. For 10 to 20, the single interval
    // 10 to 20 passes, while 10 to 14 and 16 to 20 are two intervals and fail.
    return intervals.size() == 1 && intervals.begin()->start == from && intervals.begin()->end == to;
}

bool CEmployee::IsEmployedOn(std::uint32_t date)
{
    // A single day cannot be covered in part, so the overlap test is enough.
    return IsEmployed(date, date, false);
}

bool CEmployee::HasLeftBefore(std::uint32_t date)
{
    // Without any employment period the employee counts as having left, whatever the date.
    if (m_employmentPeriods.GetCount() == 0)
        return true;
    const std::uint32_t lastEnd = m_employmentPeriods.GetLastEnd();
    // The last day itself still belongs to the employment: with a last end of 100, day 100 gives
    // false and day 101 true. A last end of 0 gives false for every date.
    return lastEnd != 0 && date > lastEnd;
}

// Copies the id and the master data through the interface, so the source need not be a CEmployee.
// Child collections and the access level are left as they are; a new master-data field has to be
// added here as well as to the reading and writing.
void CEmployee::CopyFrom(IEmployee* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetPosition(other->GetPosition());
    SetSex(other->GetSex());
    SetBirthday(other->GetBirthday());
    SetFirstname(other->GetFirstname());
    SetLastname(other->GetLastname());
    SetAlias(other->GetAlias());
    SetPersonnelNumber(other->GetPersonnelNumber());
    SetStreet(other->GetStreet());
    SetZip(other->GetZip());
    SetTown(other->GetTown());
    SetPhone0(other->GetPhone0());
    SetPhone1(other->GetPhone1());
    SetSalutation(other->GetSalutation());
    SetFunction(other->GetFunction());
    SetEmail(other->GetEmail());
    for (std::uint32_t index = 0; index < 8; ++index) {
        SetCustomFieldName(index, other->GetCustomFieldName(index));
        SetCustomFieldValue(index, other->GetCustomFieldValue(index));
    }
    SetNote(other->GetNote());
    SetColorNameFg(other->GetColorNameFg());
    SetColorNameBk(other->GetColorNameBk());
    SetColorScheduleFg(other->GetColorScheduleFg());
    SetColorScheduleBk(other->GetColorScheduleBk());
    SetBoldText(other->GetBoldText());
}

// Maps a type number to the member that holds such entries, or null for a type that is no child of
// an employee. A new child collection needs its case here besides the member and its constructor
// entry.
CItemsBase* CEmployee::GetChildCollection(std::int32_t typeNumber)
{
    switch (typeNumber) {
    case TypeMembership:
        return &m_memberships;
    case TypeEmploymentPeriod:
        return &m_employmentPeriods;
    case TypeAbsence:
        return &m_absences;
    case TypeLeaveEntitlement:
        return &m_leaveEntitlements;
    case TypeIndividualWorkingTime:
        return &m_individualWorkingTimes;
    case TypeFixedShift:
        return &m_fixedShifts;
    case TypeModifiedShift:
        return &m_modifiedShifts;
    case TypeCustomShift:
        return &m_customShifts;
    case TypeShiftTypeRestriction:
        return &m_restrictions;
    case TypeNote:
        return &m_notes;
    case TypeOvertime:
        return &m_overtimes;
    case TypeBooking:
        return &m_bookings;
    case TypeShiftCycleAssignment:
        return &m_cycleAssignments;
    default:
        return nullptr;
    }
}

std::span<const codec::Field<CEmployee>> CEmployee::Fields()
{
    // Static, so the returned span stays valid after the call.
    static constexpr codec::Field<CEmployee> fields[] = {
        codec::BoolField(u"bold_text", &CEmployee::m_boldText),
        codec::ColourField(u"color_name_bk", &CEmployee::m_colorNameBk),
        codec::ColourField(u"color_name_fg", &CEmployee::m_colorNameFg),
        codec::ColourField(u"color_schedule_bk", &CEmployee::m_colorScheduleBk),
        codec::ColourField(u"color_schedule_fg", &CEmployee::m_colorScheduleFg),
        codec::TextField(u"note", &CEmployee::m_note),
        codec::IntField(u"position", &CEmployee::m_position),
        codec::IntField(u"sex", &CEmployee::m_sex),
    };
    return fields;
}

// The twelve texts and the custom fields are arrays, read and written by key
// beside the table; "birthday" has a null and an empty form of its own.
void CEmployee::ReadFields(const qmt_json::CJSONObject& object)
{
    codec::ReadFieldTable(object, *this, Fields());
    // A missing key leaves the birthday unchanged. JSON null becomes 1, the value that WriteFields
    // turns back into null, so an absent birthday survives saving and loading.
    if (const qmt_json::CJSONValue* birthday = codec::FindValue(object, u"birthday"))
        m_birthday = codec::IsNull(birthday) ? 1 : codec::ReadDate(object, u"birthday", 1, false);
    for (std::size_t i = 0; i < m_texts.size(); ++i)
        m_texts[i] = codec::ReadText(object, kTextKeys[i], std::move(m_texts[i]));
    // In key order: the object finds the next key beside the last one.
    for (std::size_t i = 0; i < 8; ++i)
        m_customFieldNames[i] =
            codec::ReadText(object, kCustomFieldNameKeys[i], std::move(m_customFieldNames[i]));
    // A loop of its own, because all name keys sort before the value keys; reading name and value
    // in pairs would jump between the two runs of keys.
    for (std::size_t i = 0; i < 8; ++i)
        m_customFieldValues[i] =
            codec::ReadText(object, kCustomFieldValueKeys[i], std::move(m_customFieldValues[i]));
}

void CEmployee::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteFieldTable(object, *this, Fields());
    if (m_birthday == 1)
        object.AddNull(u"birthday");
    else
        codec::WriteDate(object, u"birthday", m_birthday, false);
    for (std::size_t i = 0; i < m_texts.size(); ++i)
        codec::WriteText(object, kTextKeys[i], m_texts[i]);
    for (std::size_t i = 0; i < 8; ++i) {
        codec::WriteText(object, kCustomFieldNameKeys[i], m_customFieldNames[i]);
        codec::WriteText(object, kCustomFieldValueKeys[i], m_customFieldValues[i]);
    }
}

void CEmployees::InvalidateCaches()
{
    for (CEmployee* employee : Items())
        employee->InvalidateCache();
}

// The changed keys are not looked at, so each call sets the levels of all employees again. The
// level is asked once and is the same for everybody.
void CEmployees::TypesChanged(const TypeKeySet& /*changedKeys*/)
{
    IEntityContext& data = *m_context;
    // Returning here keeps the levels already set for a restricted user instead of overwriting
    // them with one common level.
    if (data.Data()->IsCurrentUserRestricted())
        return;
    // Without a current user every employee is read-only.
    const std::int32_t level = data.UnrestrictedEmployeeAccessLevel();
    for (CEmployee* employee : Items())
        employee->SetAccessLevel(level);
}

void CEmployees::RemoveDependants(CEmployee* employee)
{
    // Access entries live in a collection outside the employee, so they are not among its child
    // collections and have to be removed separately.
    if (CEmployeeAccesses* accesses = EmployeeAccessesOf(m_context))
        accesses->RemoveReferring(employee);
}

} // namespace qmt_data
