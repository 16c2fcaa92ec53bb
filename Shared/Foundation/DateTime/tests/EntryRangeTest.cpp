/*
 * Checks the limits on one entry: the number of days it spans, and days times rows as its number
 * of cells. Both ends of a range count as days, the order of the ends does not matter, and the day
 * limit is tested before the cell limit.
 */
#include "DateRange.h"
#include "DayNumber.h"

#include <gtest/gtest.h>

namespace {

using namespace qmt_date_time::days;

TEST(EntryRange, TheBoundsOfOneEntryAtTheirEdges)
{
    const DayNumber start = DateToDayNumber(1, 1, 2025);
    const struct
    {
        const char* what;
        DayNumber first, last;
        // 64 bits wide for the last row: cut to 32 bits, 1 << 33 would become 0 rows and pass.
        std::uint64_t rows;
        EntryRange expected;
    } cases[] = {
        {"one day", start, start, 1, EntryRange::Within},
        {"ten years to the day", start, start + MaximumEntryDays - 1, 1, EntryRange::Within},
        {"a day more", start, start + MaximumEntryDays, 1, EntryRange::TooManyDays},
        {"reversed, a day more", start + MaximumEntryDays, start, 1, EntryRange::TooManyDays},
        {"reversed, at the bound", start + MaximumEntryDays - 1, start, 1, EntryRange::Within},
        {"2025 to 2205", start, DateToDayNumber(12, 31, 2205), 1, EntryRange::TooManyDays},
        {"to the last date", start, LastDay, 1, EntryRange::TooManyDays},
        {"from no date", 0, start, 1, EntryRange::TooManyDays},
        {"from the empty date", 1, start, 1, EntryRange::TooManyDays},
        {"cells at the bound", start, start + 3332, 150, EntryRange::Within},           // 499,950
        {"a column of cells more", start, start + 3333, 150, EntryRange::TooManyCells}, // 500,100
        {"no rows", start, start + 100, 0, EntryRange::Within},
        {"days count before cells", start, start + MaximumEntryDays, 1000, EntryRange::TooManyDays},
        {"rows that would overflow 32 bits", start, start + 9, std::uint64_t(1) << 33,
         EntryRange::TooManyCells},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckEntryRange(c.first, c.last, c.rows), c.expected) << c.what;
    EXPECT_EQ(DaysSpanned(start, start), 1u);
    // The ten years from 2025 hold only the leap days of 2028 and 2032, 3652 days; one more for a
    // third leap day makes the limit 3653.
    EXPECT_EQ(DaysSpanned(start + 9, start), 10u);
    // Ten years hold at most three leap days.
    EXPECT_EQ(MaximumEntryDays, DateToDayNumber(1, 1, 2035) - DateToDayNumber(1, 1, 2025) + 1);
}

} // namespace
