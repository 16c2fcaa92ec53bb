/*
 * Computes what the holiday dialogs show and post, without posting anything itself. HolidayDates
 * turns one date into the list of dates that AddHolidayChanges then fills into the caller's change
 * document. The other functions read the collection for the list of a year and for the name
 * suggestions. A null collection gives an empty result or leaves the document as it was.
 */
#include "HolidayRules.h"

#include <Collation.h>
#include <algorithm>
#include <qmt_data_shift_types.h>
#include <set>

namespace qmt_organisation {

int ClampHolidayYear(int year)
{
    return std::clamp(year, kFirstHolidayYear, kLastHolidayYear);
}

std::vector<qmt_data::IHoliday*> HolidaysOfYear(qmt_data::IHolidays* holidays, int year)
{
    std::vector<qmt_data::IHoliday*> items;
    if (holidays == nullptr)
        return items;
    const std::uint32_t y = std::uint32_t(ClampHolidayYear(year));
    const DayNumber first = DateToDayNumber(1, 1, y);
    const DayNumber last = DateToDayNumber(12, 31, y);
    items.resize(holidays->GetCountInRange(first, last));
    // The second call may deliver fewer items than were counted. Cutting the vector to that number
    // leaves no null pointers at its end.
    items.resize(std::min<std::size_t>(items.size(), holidays->GetItemsInRange(items.data(), first, last)));
    // Holidays on the same date keep the order in which the collection delivered them.
    std::stable_sort(items.begin(), items.end(),
                     [](qmt_data::IHoliday* a, qmt_data::IHoliday* b) { return a->GetDate() < b->GetDate(); });
    return items;
}

std::vector<DayNumber> HolidayDates(DayNumber date, bool recurrent, int followingYears)
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(date, month, day, year);
    // A setting of 5 gives up to six dates, the first one included; a negative one counts as 0.
    const int count = recurrent ? std::clamp(followingYears, 0, kMaxRecurrentYears) : 0;
    std::vector<DayNumber> dates;
    for (int i = 0; i <= count; ++i) {
        const std::uint32_t y = year + std::uint32_t(i);
        if (y > std::uint32_t(kLastHolidayYear))
            break;
        // 29 February 2024 with five following years gives 2024 and 2028 only.
        if (month == 2 && day == 29 && !IsLeapYear(y))
            continue;
        dates.push_back(DateToDayNumber(month, day, y));
    }
    return dates;
}

void AddHolidayChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IHolidays* holidays,
                       const std::u16string& name, const std::vector<DayNumber>& dates, std::int32_t timeOfDay)
{
    if (holidays == nullptr)
        return;
    for (DayNumber date : dates) {
        if (qmt_data::IHoliday* existing = holidays->FindByDate(date))
            qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, existing);
        qmt_data::IHoliday* holiday = holidays->CreateItem();
        if (holiday == nullptr)
            continue;
        holiday->SetName(name.c_str());
        holiday->SetDate(date);
        holiday->SetTimeOfDay(timeOfDay);
        qmt_rest::CScheduleDataChanges::AddItem(changes.created, holiday);
    }
}

std::vector<std::u16string> HolidayNameSuggestions(qmt_data::IHolidays* holidays, const char16_t* localeName)
{
    std::set<std::u16string> distinct;
    if (holidays != nullptr) {
        // The first null item ends the loop.
        for (std::uint32_t index = 0; qmt_data::IHoliday* holiday = holidays->GetAt(index); ++index) {
            if (holiday->GetName() != nullptr && holiday->GetName()[0] != 0)
                distinct.insert(holiday->GetName());
        }
    }
    std::vector<std::pair<std::string, std::u16string>> keyed;
    // The sort key is built once for each name instead of in every comparison.
    for (const std::u16string& name : distinct)
        keyed.emplace_back(qmt_collation::GetSortKeyIgnoreCase(localeName, name), name);
    // Names that differ only in case can share a key; they keep the set's order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::u16string> names;
    for (auto& [key, name] : keyed)
        names.push_back(std::move(name));
    return names;
}

} // namespace qmt_organisation
