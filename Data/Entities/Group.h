#pragma once
// Groups (key "group"): the nodes of the organisation tree. A group names its
// parent by id; the groups collection turns the ids into parent pointers and
// marks the root and the groups below it after every document that changed
// groups. A group owns its special periods and leave bans, answers which
// employees belong to it (memberships in it or below it; everybody for the
// root) and which periods and bans apply to it (its own and those above it).

#include "DateInterval.h"
#include "FieldTable.h"
#include "GroupPeriod.h"
#include "Item.h"
#include "LeaveBan.h"
#include "Membership.h"
#include "Requirement.h"
#include "VectorItems.h"
#include "qmt_data_groups.h"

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

class CEmployee;

class CGroup final : public CItem<IGroup, IGroups>
{
public:
    CGroup(IEntityContext* context, IGroups* collection, CItemsBase* items);

    const char16_t* GetTypeKey() override { return u"group"; }
    using CItem::ToJSONString;
    const char16_t* ToJSONString(std::int32_t mode) override;

    std::uint32_t GetEffectiveSpecialPeriods(ISpecialPeriod** out, std::uint32_t from,
                                             std::uint32_t to) override;
    ISpecialPeriods* GetSpecialPeriods() override { return &m_specialPeriods; }
    std::uint32_t GetEffectiveLeaveBans(ILeaveBan** out, std::uint32_t from, std::uint32_t to) override;
    ILeaveBans* GetLeaveBans() override { return &m_leaveBans; }
    ISpecialWeekdayRequirements* GetSpecialWeekdayRequirements() override
    {
        return &m_specialWeekdayRequirements;
    }
    IShiftRequirements* GetShiftRequirements() override { return &m_shiftRequirements; }
    ISpecialShiftRequirements* GetSpecialShiftRequirements() override { return &m_specialShiftRequirements; }
    std::int32_t GetPosition() override { return m_position; }
    void SetPosition(std::int32_t position) override { m_position = position; }
    IGroup* GetParentGroup() override { return m_parent; }
    void SetParentGroup(IGroup* parent) override { m_parent = static_cast<CGroup*>(parent); }
    const char16_t* GetName() override { return m_name.c_str(); }
    void SetName(const char16_t* name) override { m_name = name ? name : u""; }
    const char16_t* GetShortName() override { return m_shortName.c_str(); }
    void SetShortName(const char16_t* shortName) override { m_shortName = shortName ? shortName : u""; }
    const char16_t* GetDescription() override { return m_description.c_str(); }
    void SetDescription(const char16_t* description) override
    {
        m_description = description ? description : u"";
    }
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
    std::int32_t GetRequirement(std::uint32_t day) override;
    void SetRequirement(std::uint32_t day, std::int32_t value) override;
    bool IsRoot() override { return m_isRoot; }
    bool IsInTree() override { return m_isInTree; }
    bool IsWithin(IGroup* group) override;
    std::uint32_t GetChildGroupCount() override { return GetChildGroups(nullptr); }
    std::uint32_t GetChildGroups(IGroup** out) override;
    std::uint32_t GetMembershipCount() override { return GetMemberships(nullptr); }
    std::uint32_t GetMemberships(IMembership** out) override;
    std::uint32_t GetMemberCount(std::uint32_t from, std::uint32_t to, bool employedOnly) override
    {
        return GetMembers(nullptr, from, to, employedOnly);
    }
    std::uint32_t GetAllMemberCount() override { return GetAllMembers(nullptr); }
    std::uint32_t GetMembers(IEmployee** out, std::uint32_t from, std::uint32_t to,
                             bool employedOnly) override;
    std::uint32_t GetAllMembers(IEmployee** out) override { return GetMembers(out, 0, 0, false); }
    IGroupIterator* CreateIterator(const char16_t* localeName) override;
    std::uint32_t GetEffectiveSpecialPeriodCount(std::uint32_t from, std::uint32_t to) override
    {
        return GetEffectiveSpecialPeriods(nullptr, from, to);
    }
    bool IsLeaveBanned(std::uint32_t date, std::int32_t filter) override;
    std::uint32_t GetEffectiveLeaveBanCount(std::uint32_t from, std::uint32_t to) override
    {
        return GetEffectiveLeaveBans(nullptr, from, to);
    }
    void GetAvailableStaffCounts(std::uint32_t* out, std::uint32_t from, std::uint32_t to,
                                 std::int32_t planType, IAbsence* const* ignored, std::uint32_t ignoredCount,
                                 IAbsence* const* extra, std::uint32_t extraCount) override;
    std::uint32_t GetAvailableStaffCount(std::uint32_t date, std::int32_t planType,
                                         std::uint32_t prefetchDays) override;
    std::uint32_t GetDailyRequirements(std::uint32_t* out, std::uint32_t from, std::uint32_t to) override;
    std::uint32_t GetRequirementOn(std::uint32_t date) override;
    void GetShiftCountsAtWorkplace(std::uint32_t* out, IShiftType* shiftType, IWorkplace* workplace,
                                   std::uint32_t from, std::uint32_t to, std::int32_t planType) override;
    void GetShiftCounts(std::uint32_t* out, IShiftType* shiftType, std::uint32_t from, std::uint32_t to,
                        std::int32_t planType) override;
    std::uint32_t GetShiftCountAtWorkplace(std::uint32_t date, IShiftType* shiftType, IWorkplace* workplace,
                                           std::int32_t planType) override
    {
        std::uint32_t count = 0;
        GetShiftCountsAtWorkplace(&count, shiftType, workplace, date, date, planType);
        return count;
    }
    std::uint32_t GetShiftCount(std::uint32_t date, IShiftType* shiftType, std::int32_t planType,
                                std::uint32_t prefetchDays) override;
    std::int32_t GetShiftRequirementOn(std::uint32_t date, IShiftType* shiftType,
                                       std::int32_t* maximum) override;
    std::uint32_t GetAbsentCount(ILeaveType* const* leaveTypes, std::uint32_t count, std::uint32_t date,
                                 std::int32_t planType) override;
    void GetLeaveCounts(std::uint32_t* out, ILeaveType* leaveType, std::uint32_t from, std::uint32_t to,
                        std::int32_t planType) override;
    std::uint32_t GetLeaveCount(std::uint32_t date, ILeaveType* leaveType, std::int32_t planType,
                                std::uint32_t prefetchDays) override;
    void CopyFrom(IGroup* other) override;

    // CItemBase
    void InvalidateCache() override;
    CItemsBase* GetChildCollection(std::int32_t typeNumber) override;

    // Inside the module.
    using GroupSet = std::set<CGroup*>;
    using MemberIntervals = std::map<IEmployee*, DateIntervals>;
    // The group and every group below it (the group alone outside the tree);
    // cached until the next invalidation.
    const GroupSet& GetSubTreeGroups();
    // Appends the memberships of every employee whose group is in the sub-tree.
    std::size_t GetSubTreeMemberships(CMemberships::List& list);
    // For every employee, the days on which it is a member of this group (or
    // below it) and employed, within [from, to]. Returns the number of entries.
    std::size_t BuildMemberIntervals(MemberIntervals& intervals, std::uint32_t from, std::uint32_t to);
    // The same, only for the employees with at least one such day: those
    // with a membership in the sub-tree (every employee for the root).
    using MemberDayList = std::vector<std::pair<CEmployee*, DateIntervals>>;
    std::size_t CollectMemberDays(MemberDayList& members, std::uint32_t from, std::uint32_t to);
    // The parent id as last read; the tree build resolves it.
    std::int32_t PendingParentID() const { return m_pendingParentId; }
    void SetTreeFlags(bool isRoot, bool isInTree)
    {
        m_isRoot = isRoot;
        m_isInTree = isInTree;
    }
    CGroup* Parent() const { return m_parent; }

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    static std::span<const codec::Field<CGroup>> Fields();
    // Calls the function for the group and each group above it, nearest first,
    // while the group is in the tree.
    template <class TFunction> void ForEachAncestor(TFunction&& function);

    bool m_isRoot = false;
    bool m_isInTree = false;
    std::int32_t m_position = 0;
    CGroup* m_parent = nullptr;
    std::u16string m_name;
    std::u16string m_shortName;
    std::u16string m_description;
    std::uint32_t m_colorNameFg = 0x000000;
    std::uint32_t m_colorNameBk = 0xE0E0E0;
    std::uint32_t m_colorScheduleFg = 0x000000;
    std::uint32_t m_colorScheduleBk = 0xE0E0E0;
    bool m_boldText = false;
    std::array<std::int32_t, 8> m_requirements{};
    CSpecialPeriods m_specialPeriods;
    CLeaveBans m_leaveBans;
    CShiftRequirements m_shiftRequirements;
    CSpecialShiftRequirements m_specialShiftRequirements;
    CSpecialWeekdayRequirements m_specialWeekdayRequirements;
    std::int32_t m_pendingParentId = 0;
    GroupSet m_subTreeGroups;
    // Staffing counts of single days, filled by the range queries. Only counts
    // of the data as it stands are kept, never those asked with adjustments.
    using StaffKey = std::pair<std::uint32_t, std::int32_t>; // date, plan type
    template <class TType> using TypedKey = std::tuple<TType*, std::uint32_t, std::int32_t>;
    std::map<StaffKey, std::uint32_t> m_availableStaff;
    std::map<TypedKey<IShiftType>, std::uint32_t> m_shiftCounts;
    std::map<TypedKey<ILeaveType>, std::uint32_t> m_leaveCounts;
};

// The employees of the list who are available on the date for the plan type:
// the smallest number of them present at any minute of the day. Absences in
// `ignored` are left out, those in `extra` count as if they were in the data.
struct AbsenceAdjustments
{
    std::span<IAbsence* const> ignored;
    std::span<IAbsence* const> extra;
    bool Empty() const { return ignored.empty() && extra.empty(); }
};
std::uint32_t CountAvailableStaff(IEntityContext* context, const AbsenceAdjustments& adjustments,
                                  std::span<IEmployee* const> employees, std::uint32_t date,
                                  std::int32_t planType);

class CGroups final : public CTopLevelItems<CGroup, IGroup, IGroups>
{
public:
    using CTopLevelItems::CTopLevelItems;

    IGroup* GetRootGroup() override;

    // CItemsBase
    void InvalidateCaches() override;
    void TypesChanged(const TypeKeySet& changedKeys) override;

    // Resolves the parent ids, then marks the root (the parentless group with
    // the smallest id) and every group below it.
    void BuildTree();

protected:
    void RemoveDependants(CGroup* group) override;
};

} // namespace qmt_data
