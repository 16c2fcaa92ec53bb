/*
 * Moves holidays between memory and JSON through one field table and answers date queries on the
 * ordered set. Range turns two dates into set positions, which serve both the range count and the
 * range copy. Date searches first give the collection's key item the wanted date.
 */
#include "Holiday.h"

namespace qmt_data {

void CHoliday::CopyFrom(IHoliday* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetName(other->GetName());
    SetDate(other->GetDate());
    SetTimeOfDay(other->GetTimeOfDay());
}

std::span<const codec::Field<CHoliday>> CHoliday::Fields()
{
    static constexpr codec::Field<CHoliday> fields[] = {
        codec::DateField(u"date", &CHoliday::m_date),
        codec::TextField(u"name", &CHoliday::m_name),
        codec::IntField(u"time_of_day", &CHoliday::m_timeOfDay),
    };
    return fields;
}

void CHoliday::ReadFields(const qmt_json::CJSONObject& object)
{
    codec::ReadFieldTable(object, *this, Fields());
}

void CHoliday::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteFieldTable(object, *this, Fields());
}

std::pair<CHolidays::Iterator, CHolidays::Iterator> CHolidays::Range(std::uint32_t from, std::uint32_t to)
{
    const ItemSet& items = Items();
    // A reversed range could put the first position behind the last. With dates 5, 7, 7 and 9,
    // Range(7, 8) spans both 7s and Range(7, 0) also takes 9.
    if (items.empty() || (to != 0 && from > to))
        return {items.end(), items.end()};
    CHoliday* key = KeyItem();
    key->SetDate(from);
    const Iterator first = items.lower_bound(key);
    if (to == 0)
        return {first, items.end()};
    // The same key item serves both bounds, so `first` has to be found before its date changes.
    key->SetDate(to);
    return {first, items.upper_bound(key)};
}

std::uint32_t CHolidays::GetCountInRange(std::uint32_t from, std::uint32_t to)
{
    return GetItemsInRange(nullptr, from, to);
}

std::uint32_t CHolidays::GetItemsInRange(IHoliday** out, std::uint32_t from, std::uint32_t to)
{
    const auto [first, last] = Range(from, to);
    return std::uint32_t(CopyRange(first, last, out));
}

std::uint32_t CHolidays::GetItems(IHoliday** out)
{
    return std::uint32_t(CopyRange(Items().begin(), Items().end(), out));
}

IHoliday* CHolidays::GetAt(std::uint32_t index)
{
    return RangeAt(Items().begin(), Items().end(), index);
}

IHoliday* CHolidays::FindByDate(std::uint32_t date)
{
    CHoliday* key = KeyItem();
    key->SetDate(date);
    // lower_bound stops at the first holiday not before the date, hence the second comparison:
    // searching 6 among 5 and 7 lands on 7 and gives null.
    const auto found = Items().lower_bound(key);
    return found != Items().end() && (*found)->GetDate() == date ? *found : nullptr;
}

} // namespace qmt_data
