#pragma once
// CDatedItems: the child collections of dated entries ordered by a
// group key (plan type or account), then date: absences, fixed, modified and
// custom shifts, notes and overtimes (one group), bookings (by account) and
// the exceptions of a shift-cycle assignment. The item gives
// GroupKey()/SetGroupKey() and GetDate()/SetDate(); the range queries share
// the one bounded look-up and the restriction to the owner's employment.

#include "ChildItems.h"
#include "DateInterval.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace qmt_data {

class IEmployee;

// The owner's merged employment intervals that meet [from, to], cut to it.
void CollectEmploymentIntervals(IEmployee* owner, DateIntervals& intervals, std::uint32_t from,
                                std::uint32_t to);

template <class TItem, class TItemInterface, class TCollection, class TOwner = IEmployee>
class CDatedItems : public CChildItems<TItem, TItemInterface, TCollection, TOwner>
{
    using Base = CChildItems<TItem, TItemInterface, TCollection, TOwner>;

public:
    using Base::Base;
    using List = std::vector<TItem*>;
    using Iterator = typename Base::Iterator;

    // The entries of the group with from <= date <= to (to 0: no upper bound)
    // as set positions; a reversed range is empty.
    std::pair<Iterator, Iterator> Range(std::uint32_t from, std::uint32_t to, std::int32_t group)
    {
        const auto& items = this->Items();
        if (items.empty() || (to != 0 && from > to))
            return {items.end(), items.end()};
        TItem* key = this->KeyItem();
        key->SetGroupKey(group);
        key->SetDate(from);
        const Iterator first = items.lower_bound(key);
        key->SetDate(to != 0 ? to : std::numeric_limits<std::uint32_t>::max());
        return {first, items.upper_bound(key)};
    }
    // Appends the entries of the range to the list; returns its size.
    std::size_t CollectInRange(List& list, std::uint32_t from, std::uint32_t to, std::int32_t group)
    {
        const auto [first, last] = Range(from, to, group);
        list.insert(list.end(), first, last);
        return list.size();
    }
    // Appends those on days of the employment within [from, to] (owned by an
    // employee).
    std::size_t CollectInEmployment(List& list, std::uint32_t from, std::uint32_t to, std::int32_t group)
    {
        DateIntervals intervals;
        CollectEmploymentIntervals(this->GetOwner(), intervals, from, to);
        for (const DateInterval& interval : intervals)
            CollectInRange(list, interval.start, interval.end, group);
        return list.size();
    }
    // The dates of the entries of the range, each once; returns the set's size.
    std::size_t CollectDatesInRange(std::set<std::uint32_t>& days, std::uint32_t from, std::uint32_t to,
                                    std::int32_t group)
    {
        const auto [first, last] = Range(from, to, group);
        for (auto it = first; it != last; ++it)
            days.insert((*it)->GetDate());
        return days.size();
    }
    // The sum of the stored actual hours of the entries of the range.
    double SumActualHours(std::uint32_t from, std::uint32_t to, std::int32_t group)
    {
        double hours = 0.0;
        const auto [first, last] = Range(from, to, group);
        for (auto it = first; it != last; ++it)
            hours += (*it)->GetActualHours();
        return hours;
    }
    // The first entry of the group on the date, or null.
    TItem* FindOnDate(std::uint32_t date, std::int32_t group)
    {
        const auto [first, last] = Range(date, date, group);
        return first != last ? *first : nullptr;
    }

protected:
    std::uint32_t CopyInGroupRange(TItemInterface** out, std::uint32_t from, std::uint32_t to,
                                   std::int32_t group)
    {
        const auto [first, last] = Range(from, to, group);
        return std::uint32_t(this->CopyRange(first, last, out));
    }
    std::uint32_t CopyInEmployment(TItemInterface** out, std::uint32_t from, std::uint32_t to,
                                   std::int32_t group)
    {
        List list;
        CollectInEmployment(list, from, to, group);
        if (out != nullptr)
            std::copy(list.begin(), list.end(), out);
        return std::uint32_t(list.size());
    }
};

// The plan-typed collections: absences, fixed, modified and custom shifts.
template <class TItem, class TItemInterface, class TCollection>
class CPlanItems : public CDatedItems<TItem, TItemInterface, TCollection>
{
public:
    using CDatedItems<TItem, TItemInterface, TCollection>::CDatedItems;

    std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to, std::int32_t planType) override
    {
        return this->CopyInGroupRange(nullptr, from, to, planType);
    }
    std::uint32_t GetItemsInRange(TItemInterface** out, std::uint32_t from, std::uint32_t to,
                                  std::int32_t planType) override
    {
        return this->CopyInGroupRange(out, from, to, planType);
    }
    std::uint32_t GetCountInEmployment(std::uint32_t from, std::uint32_t to, std::int32_t planType) override
    {
        return this->CopyInEmployment(nullptr, from, to, planType);
    }
    std::uint32_t GetItemsInEmployment(TItemInterface** out, std::uint32_t from, std::uint32_t to,
                                       std::int32_t planType) override
    {
        return this->CopyInEmployment(out, from, to, planType);
    }
};

} // namespace qmt_data
