/*
 * Answers which groups an employee belongs to, when, and whether the employee was employed at the
 * time. Group questions first gather the memberships of the group and of those below it, then test
 * or merge their dates; the root group is answered without looking at memberships. The counting
 * calls in the header run the same code with null output arrays. Throughout, an end of 0 means
 * open. Reading and writing resolve the group by id, while the employee comes from the owning
 * collection.
 */
#include "Membership.h"

#include "DataError.h"
#include "DateRange.h"
#include "Employee.h"
#include "EntityCollections.h"
#include "Group.h"

#include <algorithm>

namespace qmt_data {

// Only the employee and the membership's own group count as referred to; a group above it does
// not.
bool CMembership::References(IItem* other)
{
    return other != nullptr &&
           (other == static_cast<IItem*>(GetEmployee()) || (m_group != nullptr && other == m_group));
}

// Takes over the id and the pointer to the group, not a copy of the group. Group, start and end
// form the sort key, so copying also changes where the item belongs in the order.
void CMembership::CopyFrom(IMembership* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetGroup(other->GetGroup());
    SetStart(other->GetStart());
    SetEnd(other->GetEnd());
    SetRate(other->GetRate());
}

std::span<const codec::Field<CMembership>> CMembership::Fields()
{
    // An open end and a missing start are null.
    static constexpr codec::Field<CMembership> fields[] = {
        codec::DateField(u"end", &CMembership::m_end, true),
        codec::IntField(u"rate", &CMembership::m_rate),
        codec::DateField(u"start", &CMembership::m_start, true),
    };
    return fields;
}

void CMembership::ReadFields(const qmt_json::CJSONObject& object)
{
    codec::ReadFieldTable(object, *this, Fields());
    // A missing group_id keeps the present group, so a partial update works; a present one must
    // name a known group.
    if (codec::FindValue(object, u"group_id") != nullptr) {
        CGroups* groups = GroupsOf(m_context);
        IGroup* group = groups != nullptr ? groups->GetByID(object.GetInt(u"group_id", 0)) : nullptr;
        if (group == nullptr)
            throw CDataException(u"Unknown group id for Membership.", ErrorInvalidData);
        // Assigned only after the check, so a failed lookup leaves the old group in place.
        m_group = group;
    }
}

void CMembership::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteFieldTable(object, *this, Fields());
    codec::WriteInt(object, u"employee_id", GetEmployee()->GetID());
    // A membership without a group (a fresh detached one) names group 0, an
    // id the service never gives.
    codec::WriteInt(object, u"group_id", m_group != nullptr ? m_group->GetID() : 0);
}

const CEmploymentPeriods& CMemberships::Employment() const
{
    // The casts rest on two facts: GetOwner cannot be called on a const collection, and the owner
    // of memberships is a CEmployee.
    return static_cast<CEmployee*>(const_cast<CMemberships*>(this)->GetOwner())->EmploymentPeriods();
}

// Meant for two calls: with a null out it only counts, then the caller passes an array with room
// for that many pointers. The array's size is not checked.
std::uint32_t CMemberships::GetItemsInRange(IMembership** out, std::uint32_t from, std::uint32_t to,
                                            bool employedOnly)
{
    List list;
    CollectInRange(list, from, to, employedOnly);
    if (out != nullptr)
        std::copy(list.begin(), list.end(), out);
    return std::uint32_t(list.size());
}

bool CMemberships::IsMemberOn(IGroup* group, std::uint32_t date)
{
    if (group == nullptr)
        return false;
    // Everybody belongs to the root on any date, even an employee with no membership at all, so
    // this must come before the search.
    if (group->IsRoot())
        return true;
    List list;
    CollectOfGroupTree(list, group);
    for (CMembership* membership : list)
        if (days::Contains(membership->GetStart(), membership->GetEnd(), date))
            return true;
    return false;
}

bool CMemberships::IsMemberOf(IGroup* group)
{
    if (group == nullptr)
        return false;
    if (group->IsRoot())
        return true;
    List list;
    // The list starts empty, so a size other than 0 means at least one membership was found,
    // whatever its dates.
    return CollectOfGroupTree(list, group) != 0;
}

std::uint32_t CMemberships::GetIntervals(std::uint32_t* starts, std::uint32_t* ends, IGroup* group,
                                         std::uint32_t from, std::uint32_t to, bool employedOnly)
{
    DateIntervals intervals;
    CollectIntervals(intervals, group, from, to, employedOnly);
    return CopyIntervals(intervals, starts, ends);
}

// Appends to the list and returns its total size, so entries the caller already had are counted
// too. A null group adds nothing.
std::size_t CMemberships::CollectOfGroupTree(List& list, IGroup* group) const
{
    if (group == nullptr)
        return list.size();
    const CGroup::GroupSet& tree = static_cast<CGroup*>(group)->GetSubTreeGroups();
    for (CMembership* membership : Items())
        if (tree.count(static_cast<CGroup*>(membership->GetGroup())) != 0)
            list.push_back(membership);
    return list.size();
}

std::size_t CMemberships::CollectInRange(List& list, std::uint32_t from, std::uint32_t to,
                                         bool employedOnly) const
{
    DateIntervals employment;
    // Worked out once for the whole range and then shared by all membership tests.
    if (employedOnly)
        Employment().CollectIntervals(employment, from, to);
    for (CMembership* membership : Items())
        if (CountsIn(*membership, from, to, employedOnly ? &employment : nullptr))
            list.push_back(membership);
    return list.size();
}

// A null employment means that employment does not matter, not that there is none; an empty list
// makes every membership fail.
bool CMemberships::CountsIn(CMembership& membership, std::uint32_t from, std::uint32_t to,
                            const DateIntervals* employment)
{
    // Only a range with a closed end can be reversed; without the test for 0 an open range would
    // be refused.
    if (to != 0 && from > to)
        return false;
    const std::uint32_t start = membership.GetStart();
    const std::uint32_t end = membership.GetEnd();
    if (!days::Overlaps(start, end, from, to))
        return false;
    if (employment == nullptr)
        return true;
    // Cut as it stands: a reversed membership stays reversed, and the
    // overlap test alone compares it.
    const std::uint32_t first = days::LaterStart(start, from);
    const std::uint32_t last = days::EarlierEnd(end, to);
    // For a membership from day 10 to 20 and a range from 15 to 30, first is 15 and last is 20.
    // Employment from 18 to 25 meets that part and counts; employment from 21 on lies in the range
    // but after the membership, so it does not.
    return std::any_of(employment->begin(), employment->end(), [&](const DateInterval& interval) {
        return !interval.flag && days::Overlaps(interval.start, interval.end, first, last);
    });
}

std::uint32_t CMemberships::CollectIntervals(DateIntervals& intervals, IGroup* group, std::uint32_t from,
                                             std::uint32_t to, bool employedOnly) const
{
    if (group == nullptr)
        return std::uint32_t(intervals.size());
    DateIntervals membership;
    if (group->IsRoot()) {
        // A default interval has no start and no end and so stands for every day.
        InsertInterval(membership, DateInterval{});
    } else {
        List list;
        CollectOfGroupTree(list, group);
        for (CMembership* item : list)
            InsertInterval(membership, DateInterval{false, item->GetStart(), item->GetEnd(), nullptr});
        // Memberships in different groups of the tree may overlap: 1 to 10 and 5 to 20 become 1 to
        // 20.
        MergeIntervals(membership);
    }
    // On this path from and to have no effect, and the intervals are added without merging them
    // with what the list already holds.
    if (!employedOnly) {
        for (const DateInterval& interval : membership)
            InsertInterval(intervals, interval);
        return std::uint32_t(intervals.size());
    }
    DateIntervals employment;
    Employment().CollectIntervals(employment, from, to);
    for (const DateInterval& m : membership) {
        if (m.flag)
            continue;
        for (const DateInterval& e : employment) {
            if (e.flag)
                continue;
            // Each membership interval is cut with each employment interval. Membership from 1 to
            // 20 with employment from 5 to 8 and from 15 to 30 gives 5 to 8 and 15 to 20; pairs
            // with no common day add nothing.
            if (const auto common = days::Clip(m.start, m.end, e.start, e.end))
                InsertInterval(intervals, DateInterval{false, common->start, common->end, nullptr});
        }
    }
    MergeIntervals(intervals);
    return std::uint32_t(intervals.size());
}

} // namespace qmt_data
