/*
 * Declares the employee, which owns its child collections as members and answers questions that
 * combine them, and the collection of all employees. Outside callers use interface pointers and
 * plain values, while module code reaches the same members through typed references. Count methods
 * call their list counterpart with null arrays, so a count and a list follow the same rules.
 * Results are kept in maps keyed by the arguments of the question, which makes them valid only
 * while the underlying data stays unchanged.
 */
#pragma once
// Employees (key "employee"): master data, custom fields and colours, the
// child collections that hold everything belonging to the employee, and the
// group, leave-ban and employment questions asked about one employee. The
// group set is cached until the next invalidation (after every Clear, Load and
// Apply); the answers of ranges until then or until ReleaseAnswers.

#include "Absence.h"
#include "AccountEntries.h"
#include "CustomShift.h"
#include "EmploymentPeriod.h"
#include "FieldTable.h"
#include "FixedShift.h"
#include "IndividualWorkingTime.h"
#include "Item.h"
#include "LeaveEntitlement.h"
#include "Membership.h"
#include "ModifiedShift.h"
#include "ScheduleItem.h"
#include "ShiftCycleAssignment.h"
#include "ShiftTypeRestriction.h"
#include "VectorItems.h"
#include "qmt_data_employees.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qmt_data {

// Declared only, since this header uses the class just through pointers; code that calls its
// methods must include its header.
class CGroup;
// A declaration is enough here because the type appears only inside a vector passed by reference.
struct WorkInterval;

// The child collections are members that were given this object's address as their owner, so they
// live and end with the employee and must not be deleted by anyone who gets a pointer to them.
class CEmployee final : public CItem<IEmployee, IEmployees>
{
public:
    CEmployee(IEntityContext* context, IEmployees* collection, CItemsBase* items);

    const char16_t* GetTypeKey() override { return u"employee"; }
    using CItem::ToJSONString;
    const char16_t* ToJSONString(std::int32_t mode) override;

    // This getter and those of the other child collections return the address of a member, so the
    // result is not null and stays the same for the life of the employee.
    IMemberships* GetMemberships() override { return &m_memberships; }
    IAbsences* GetAbsences() override { return &m_absences; }
    ILeaveEntitlements* GetLeaveEntitlements() override { return &m_leaveEntitlements; }
    IShiftTypeRestrictions* GetShiftTypeRestrictions() override { return &m_restrictions; }
    IFixedShifts* GetFixedShifts() override { return &m_fixedShifts; }
    IModifiedShifts* GetModifiedShifts() override { return &m_modifiedShifts; }
    IShiftCycleAssignments* GetShiftCycleAssignments() override { return &m_cycleAssignments; }
    ICustomShifts* GetCustomShifts() override { return &m_customShifts; }
    INotes* GetNotes() override { return &m_notes; }
    IBookings* GetBookings() override { return &m_bookings; }
    IEmploymentPeriods* GetEmploymentPeriods() override { return &m_employmentPeriods; }
    IOvertimes* GetOvertimes() override { return &m_overtimes; }
    IIndividualWorkingTimes* GetIndividualWorkingTimes() override { return &m_individualWorkingTimes; }
    std::int32_t GetPosition() override { return m_position; }
    void SetPosition(std::int32_t position) override { m_position = position; }
    std::int32_t GetSex() override { return m_sex; }
    void SetSex(std::int32_t sex) override { m_sex = sex; }
    // The value 1 stands for no birthday; it is the default and is written as null.
    std::uint32_t GetBirthday() override { return m_birthday; }
    void SetBirthday(std::uint32_t birthday) override { m_birthday = birthday; }
    // The text getters return a pointer into the stored string. It holds until the same text is
    // set or read again, so a caller who needs it longer must copy it.
    const char16_t* GetFirstname() override { return Text(Firstname); }
    void SetFirstname(const char16_t* text) override { SetText(Firstname, text); }
    const char16_t* GetLastname() override { return Text(Lastname); }
    void SetLastname(const char16_t* text) override { SetText(Lastname, text); }
    const char16_t* GetAlias() override { return Text(Alias); }
    void SetAlias(const char16_t* text) override { SetText(Alias, text); }
    const char16_t* GetPersonnelNumber() override { return Text(PersonnelNumber); }
    void SetPersonnelNumber(const char16_t* text) override { SetText(PersonnelNumber, text); }
    const char16_t* GetStreet() override { return Text(Street); }
    void SetStreet(const char16_t* text) override { SetText(Street, text); }
    const char16_t* GetZip() override { return Text(Zip); }
    void SetZip(const char16_t* text) override { SetText(Zip, text); }
    const char16_t* GetTown() override { return Text(Town); }
    void SetTown(const char16_t* text) override { SetText(Town, text); }
    const char16_t* GetPhone0() override { return Text(Phone0); }
    void SetPhone0(const char16_t* text) override { SetText(Phone0, text); }
    const char16_t* GetPhone1() override { return Text(Phone1); }
    void SetPhone1(const char16_t* text) override { SetText(Phone1, text); }
    const char16_t* GetSalutation() override { return Text(Salutation); }
    void SetSalutation(const char16_t* text) override { SetText(Salutation, text); }
    const char16_t* GetFunction() override { return Text(Function); }
    void SetFunction(const char16_t* text) override { SetText(Function, text); }
    const char16_t* GetEmail() override { return Text(Email); }
    void SetEmail(const char16_t* text) override { SetText(Email, text); }
    // Valid indexes are 0 to 7. Beyond them the getters return an empty text and the setters do
    // nothing, so a caller can pass an unchecked index.
    const char16_t* GetCustomFieldName(std::uint32_t index) override;
    void SetCustomFieldName(std::uint32_t index, const char16_t* text) override;
    const char16_t* GetCustomFieldValue(std::uint32_t index) override;
    void SetCustomFieldValue(std::uint32_t index, const char16_t* text) override;
    const char16_t* GetNote() override { return m_note.c_str(); }
    void SetNote(const char16_t* text) override { m_note = text ? text : u""; }
    std::uint32_t GetColorNameFg() override { return m_colorNameFg; }
    void SetColorNameFg(std::uint32_t colour) override { m_colorNameFg = colour; }
    std::uint32_t GetColorNameBk() override { return m_colorNameBk; }
    void SetColorNameBk(std::uint32_t colour) override { m_colorNameBk = colour; }
    std::uint32_t GetColorScheduleFg() override { return m_colorScheduleFg; }
    void SetColorScheduleFg(std::uint32_t colour) override { m_colorScheduleFg = colour; }
    std::uint32_t GetColorScheduleBk() override { return m_colorScheduleBk; }
    void SetColorScheduleBk(std::uint32_t colour) override { m_colorScheduleBk = colour; }
    bool GetBoldText() override { return m_boldText; }
    void SetBoldText(bool bold) override { m_boldText = bold; }
    // Runs the full query without an output array. Callers ask for the count, provide that many
    // slots and then call the list method with the same range; the data must not change between
    // the two calls.
    std::uint32_t GetSpecialPeriodCount(std::uint32_t from, std::uint32_t to) override
    {
        return GetSpecialPeriods(nullptr, from, to);
    }
    std::uint32_t GetSpecialPeriods(ISpecialPeriod** out, std::uint32_t from, std::uint32_t to) override;
    bool IsLeaveBannedOn(std::uint32_t date, std::int32_t filter) override;
    std::uint32_t GetLeaveBanCount(std::uint32_t from, std::uint32_t to) override
    {
        return GetLeaveBans(nullptr, from, to);
    }
    std::uint32_t GetLeaveBans(ILeaveBan** out, std::uint32_t from, std::uint32_t to) override;
    double GetTargetHours(std::uint32_t from, std::uint32_t to) override;
    // Hours and days differ only in the last argument passed on, so both follow the same rules for
    // leave type, range and plan type.
    double GetLeaveTakenInHours(ILeaveType* leaveType, std::uint32_t from, std::uint32_t to,
                                std::int32_t planType) override
    {
        return GetLeaveTaken(leaveType, from, to, planType, true);
    }
    double GetLeaveTakenInDays(ILeaveType* leaveType, std::uint32_t from, std::uint32_t to,
                               std::int32_t planType) override
    {
        return GetLeaveTaken(leaveType, from, to, planType, false);
    }
    double GetLeaveEntitlement(ILeaveType* leaveType, std::int32_t year, double* entitlement,
                               double* remaining, bool* inDays) override;
    double ConvertHoursDays(double value, std::int32_t year, bool toDays) override;
    ILeaveEntitlement* CreateNextYearEntitlement(ILeaveType* leaveType, std::int32_t year, bool keep,
                                                 std::int32_t planType) override;
    ILeaveEntitlement* ExpireRemainingLeave(ILeaveType* leaveType, std::uint32_t date,
                                            std::int32_t planType) override;
    double GetPlannedHours(std::uint32_t from, std::uint32_t to, std::int32_t planType, double* shiftHours,
                           double* absenceHours) override;
    double GetOvertimeHours(std::uint32_t from, std::uint32_t to, std::int32_t planType) override;
    std::uint32_t GetShiftDayCount(std::int32_t day, std::uint32_t from, std::uint32_t to,
                                   std::int32_t planType) override;
    std::uint32_t GetCustomShiftCount(std::uint32_t from, std::uint32_t to, std::int32_t planType) override;
    std::uint32_t GetShiftCountOfType(IShiftType* shiftType, std::uint32_t from, std::uint32_t to,
                                      std::int32_t planType) override;
    // The null array turns the list query into a count, so the surcharge flag must be the same in
    // both calls for the sizes to match.
    std::uint32_t GetWorkDayCount(std::uint32_t from, std::uint32_t to, std::int32_t planType,
                                  bool surchargeableOnly) override
    {
        return GetWorkDays(nullptr, from, to, planType, surchargeableOnly);
    }
    std::uint32_t GetWorkDays(std::uint32_t* out, std::uint32_t from, std::uint32_t to, std::int32_t planType,
                              bool surchargeableOnly) override;
    // Both arrays are null for counting. For the list, starts and ends are separate arrays in
    // which the same position belongs to the same interval.
    std::uint32_t GetWorkIntervalCount(std::uint32_t date, std::int32_t planType,
                                       bool surchargeableOnly) override
    {
        return GetWorkIntervals(nullptr, nullptr, date, planType, surchargeableOnly);
    }
    std::uint32_t GetWorkIntervals(std::int32_t* starts, std::int32_t* ends, std::uint32_t date,
                                   std::int32_t planType, bool surchargeableOnly) override;
    std::uint32_t GetSurchargeMinutes(ISurchargeType* surchargeType, std::uint32_t from, std::uint32_t to,
                                      std::int32_t planType, bool ignoreHolidayTimeOfDay) override;
    std::uint32_t GetScheduleItems(IScheduleItem** out, std::uint32_t from, std::uint32_t to,
                                   std::int32_t planType, std::uint32_t kindMask) override;
    std::uint32_t GetScheduleItemCount(std::uint32_t from, std::uint32_t to, std::int32_t planType,
                                       std::uint32_t kindMask) override
    {
        return GetScheduleItems(nullptr, from, to, planType, kindMask);
    }
    // The level is only stored here, not worked out; SetAccessLevel overrides no interface method
    // and is meant for the module.
    std::int32_t GetAccessLevel() override { return m_accessLevel; }
    bool IsEmployed(std::uint32_t from, std::uint32_t to, bool wholeRange) override;
    bool IsEmployedOn(std::uint32_t date) override;
    bool HasLeftBefore(std::uint32_t date) override;
    std::int32_t GetWorkingDayType(std::uint32_t date) override;
    // Answered from the cached group set, which includes the ancestors and the root, so the count
    // can exceed that of GetGroupCount.
    std::uint32_t GetAllGroupCount() override { return GetAllGroups(nullptr); }
    std::uint32_t GetAllGroups(IGroup** out) override;
    // Counts the distinct groups of the memberships alone. It is not cached, so GetGroupCount
    // followed by GetGroups builds the set twice.
    std::uint32_t GetGroupCount() override { return GetGroups(nullptr); }
    std::uint32_t GetGroups(IGroup** out) override;
    void CopyFrom(IEmployee* other) override;
    void ReleaseAnswers() override;
    // Whether any answer of a range is kept (ReleaseAnswers drops them all).
    bool HoldsAnswers() const;

    // CItemBase
    void InvalidateCache() override;
    // Null for a type number that has no child collection here, so the result needs a check before
    // use.
    CItemsBase* GetChildCollection(std::int32_t typeNumber) override;

    // Inside the module.
    CMemberships& Memberships() { return m_memberships; }
    // The same object as the interface getter returns, but as its concrete class, which lets
    // module code use the collection's own methods without a cast. This holds for the accessors
    // that follow as well.
    CEmploymentPeriods& EmploymentPeriods() { return m_employmentPeriods; }
    CAbsences& Absences() { return m_absences; }
    CLeaveEntitlements& LeaveEntitlements() { return m_leaveEntitlements; }
    CIndividualWorkingTimes& IndividualWorkingTimes() { return m_individualWorkingTimes; }
    CFixedShifts& FixedShifts() { return m_fixedShifts; }
    CModifiedShifts& ModifiedShifts() { return m_modifiedShifts; }
    CCustomShifts& CustomShifts() { return m_customShifts; }
    CShiftTypeRestrictions& Restrictions() { return m_restrictions; }
    CNotes& Notes() { return m_notes; }
    COvertimes& Overtimes() { return m_overtimes; }
    CBookings& Bookings() { return m_bookings; }
    CShiftCycleAssignments& CycleAssignments() { return m_cycleAssignments; }

    // The day schedule of one range without an employment check, and of the
    // employment within [from, to]; both append and return the list's size.
    void CollectScheduleEntries(ScheduleEntries& entries, std::uint32_t from, std::uint32_t to,
                                std::int32_t planType, std::uint32_t mask);
    // Entries are added behind those already in the list, so the returned size includes what the
    // caller put there before the call.
    std::size_t CollectScheduleInEmployment(ScheduleEntries& entries, std::uint32_t from, std::uint32_t to,
                                            std::int32_t planType, std::uint32_t mask);
    // The work days of [from, to] (GetWorkDays) and the merged working minutes
    // of one date (GetWorkIntervals), appended to the caller's set or list.
    void CollectWorkDays(std::set<std::uint32_t>& days, std::uint32_t from, std::uint32_t to,
                         std::int32_t planType, bool surchargeableOnly);
    void CollectWorkIntervals(std::vector<WorkInterval>& intervals, std::uint32_t date, std::int32_t planType,
                              bool surchargeableOnly);
    // Leave of the type taken on days of employment in [from, to], in hours
    // or in days; every leave type's sum of the range is cached at once.
    double GetLeaveTaken(ILeaveType* leaveType, std::uint32_t from, std::uint32_t to, std::int32_t planType,
                         bool inHours);
    // Set by the data object and the employees collection only.
    void SetAccessLevel(std::int32_t level) { m_accessLevel = level; }

protected:
    // Reads the scalar fields through the table and the text arrays by key, so a new field needs a
    // place in one of the two and the same place in WriteFields.
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    // The values are positions in m_texts and in the key table of the source file. A new text
    // needs an entry at the same place in both lists, before the count.
    enum TextField
    {
        Firstname,
        Lastname,
        Alias,
        PersonnelNumber,
        Street,
        Zip,
        Town,
        Phone0,
        Phone1,
        Salutation,
        Function,
        Email,
        // Must stay last: counting from 0, it is the number of texts, 12, and sizes the array. The
        // loops over the texts run to that size and index the key table with it.
        TextFieldCount
    };
    // The index is not checked; callers pass one of the named constants, never the count.
    const char16_t* Text(TextField field) const { return m_texts[field].c_str(); }
    // Null is stored as an empty text, so the getters have a valid string to return in every case.
    void SetText(TextField field, const char16_t* text) { m_texts[field] = text ? text : u""; }
    // Fills m_allGroups on first use and returns that member itself. Iterate over it at once
    // rather than keeping the reference, since an invalidation changes the set underneath.
    const std::set<CGroup*>& AllGroups();
    // The simple fields with their JSON keys; reading and writing share this one table, so their
    // keys cannot drift apart.
    static std::span<const codec::Field<CEmployee>> Fields();

    // Not in the field table, so it is neither loaded from nor saved to the employee's JSON; it
    // keeps 1 until SetAccessLevel is called.
    std::int32_t m_accessLevel = 1;
    std::int32_t m_position = 0;
    std::int32_t m_sex = 0;
    // Starts as "no birthday", so a new employee is written with null rather than with a date.
    std::uint32_t m_birthday = 1;
    std::array<std::u16string, TextFieldCount> m_texts;
    // The size 8 is repeated in the key tables and in the loops that copy, read and write these
    // fields; all of them have to change together.
    std::array<std::u16string, 8> m_customFieldNames;
    std::array<std::u16string, 8> m_customFieldValues;
    std::u16string m_note;
    // The name and the schedule each have their own pair of colours, both black on white by
    // default.
    std::uint32_t m_colorNameFg = 0x000000;
    std::uint32_t m_colorNameBk = 0xFFFFFF;
    std::uint32_t m_colorScheduleFg = 0x000000;
    std::uint32_t m_colorScheduleBk = 0xFFFFFF;
    bool m_boldText = false;
    // The collections are declared before the caches, so on destruction the caches go first and
    // the collections after them.
    CMemberships m_memberships;
    CEmploymentPeriods m_employmentPeriods;
    CAbsences m_absences;
    CLeaveEntitlements m_leaveEntitlements;
    CIndividualWorkingTimes m_individualWorkingTimes;
    CFixedShifts m_fixedShifts;
    CModifiedShifts m_modifiedShifts;
    CCustomShifts m_customShifts;
    CShiftTypeRestrictions m_restrictions;
    CNotes m_notes;
    COvertimes m_overtimes;
    CBookings m_bookings;
    CShiftCycleAssignments m_cycleAssignments;
    // Points to groups owned elsewhere. Empty means not built, so clearing the set is all it takes
    // to have it built again; a group that is deleted while its address is still in here would
    // leave a dangling pointer.
    std::set<CGroup*> m_allGroups;
    using RangeKey = std::pair<std::uint32_t, std::uint32_t>;
    using LeaveKey = std::tuple<ILeaveType*, std::uint32_t, std::uint32_t, std::int32_t>;
    using PlanRangeKey = std::tuple<std::uint32_t, std::uint32_t, std::int32_t>;
    // Matches the three results of GetPlannedHours, the returned value and the two handed out
    // through pointers, so a single entry can serve all of them.
    struct PlannedHours
    {
        double total;
        double shifts;
        double absences;
    };
    // The key is the exact range and plan type. An answer for 10 to 20 in plan type 0 serves
    // neither 10 to 19 nor plan type 1; each of these gets an entry of its own.
    std::map<PlanRangeKey, PlannedHours> m_plannedHours;
    // Without a plan type in the key, because GetTargetHours takes only a range.
    std::map<RangeKey, double> m_targetHours;
    std::map<PlanRangeKey, double> m_overtimeHours;
    // Eight counters for the day indexes 0 to 7, the last being the holiday. A day from a caller
    // has to be checked against that range before it addresses the array.
    std::map<PlanRangeKey, std::array<std::uint32_t, 8>> m_shiftDays;
    std::map<PlanRangeKey, std::uint32_t> m_customShiftCounts;
    // The outer key is the range, the inner one the shift type, so the counts of several types for
    // one range sit in a single entry and are dropped together.
    std::map<PlanRangeKey, std::map<IShiftType*, std::uint32_t>> m_shiftCounts;
    using SurchargeKey = std::tuple<std::uint32_t, std::uint32_t, std::int32_t, bool>;
    // The bool in the key corresponds to the holiday flag of GetSurchargeMinutes; without it,
    // answers asked with different flags would share one entry.
    std::map<SurchargeKey, std::map<ISurchargeType*, std::uint32_t>> m_surchargeMinutes;
    // The leave type is part of the key by its address, so an entry has a meaning only while that
    // object exists. Hours and days have separate maps because the same key has a different value
    // in each unit.
    std::map<LeaveKey, double> m_leaveTakenHours;
    std::map<LeaveKey, double> m_leaveTakenDays;
};

// The top-level collection of employees. Besides the queries over several employees it passes
// changes of the whole document on to each of them: dropped caches, new access levels and the
// removal of entries that refer to an employee.
class CEmployees final : public CTopLevelItems<CEmployee, IEmployee, IEmployees>
{
public:
    using CTopLevelItems::CTopLevelItems;

    std::uint32_t CountAvailableStaffOf(IEmployee* const* employees, std::uint32_t count, std::uint32_t date,
                                        std::int32_t planType) override;
    std::uint32_t GetScheduleItemsOf(IEmployee* const* employees, const std::uint32_t* kindMasks,
                                     std::uint32_t count, std::uint32_t from, std::uint32_t to,
                                     std::int32_t planType, IScheduleItem** out, std::uint32_t capacity,
                                     std::uint32_t* ends) override;

    // CItemsBase
    void InvalidateCaches() override;
    // Sets every employee's access level from the current user's rights,
    // unless the user is restricted (the document's access list sets them).
    void TypesChanged(const TypeKeySet& changedKeys) override;

protected:
    // Covers what refers to the employee from outside; the entries the employee owns sit in its
    // own members.
    void RemoveDependants(CEmployee* employee) override;
};

} // namespace qmt_data
