// The rules the list pages share: the year filter, its settings, the
// buttons, the double click and the row after a deletion.

#include "ChildListRules.h"

#include "FakeSettings.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace qmt_staff;

namespace {

// Checks the free functions and the filter behind the list pages without creating a page, mostly
// with tables of inputs and expected results. The year filter is tested first as a date rule, then
// with the clamping of its year and with its way into and out of the settings. The button states
// are then fed into the double click decision, so that both are checked as one chain. The settings
// test is a sequence in which later reads depend on what earlier steps stored.
DayNumber RuleDay(std::uint32_t y, std::uint32_t m, std::uint32_t d)
{
    return DateToDayNumber(m, d, y);
}

TEST(ChildListRules, YearFilterTakesItemsTouchingTheYear)
{
    struct Case
    {
        const char* name;
        DayNumber start, end;
        int year;
        bool shown;
    };
    // A period touches the year when it starts no later than 31 December and ends no earlier than
    // 1 January, both days included; 0 means no date on that side. So 2024-12-01 to 2025-01-01
    // belongs to 2025 through a single day.
    const Case cases[] = {
        {"a booking of 31 Dec", RuleDay(2026, 12, 31), RuleDay(2026, 12, 31), 2026, true},
        {"a booking of 1 Jan after", RuleDay(2027, 1, 1), RuleDay(2027, 1, 1), 2026, false},
        {"a booking of 1 Jan", RuleDay(2026, 1, 1), RuleDay(2026, 1, 1), 2026, true},
        {"a booking of 31 Dec before", RuleDay(2025, 12, 31), RuleDay(2025, 12, 31), 2026, false},
        {"ending on 1 Jan", RuleDay(2024, 12, 1), RuleDay(2025, 1, 1), 2025, true},
        {"starting on 31 Dec", RuleDay(2025, 12, 31), RuleDay(2026, 3, 1), 2025, true},
        {"the whole year before", RuleDay(2024, 1, 1), RuleDay(2024, 12, 31), 2025, false},
        {"an open end reaches later years", RuleDay(2020, 5, 1), 0, 2030, true},
        {"an open end starting later", RuleDay(2031, 1, 1), 0, 2030, false},
        {"no start reaches earlier years", 0, RuleDay(2020, 1, 1), 1999, true},
        {"open on both sides", 0, 0, 1601, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TouchesYear(c.start, c.end, c.year), c.shown);
        // With the full range the year has no say, so even the cases that miss their year are
        // shown.
        EXPECT_TRUE((ChildListFilter{RangeAll, c.year}.Shows(c.start, c.end)));
        EXPECT_EQ((ChildListFilter{RangeOneYear, c.year}.Shows(c.start, c.end)), c.shown);
    }
}

TEST(ChildListRules, FilterYearIsClampedAndAnEmptyEditIs1601)
{
    // Years below 1601 rise to 1601 and years above 9999 fall to 9999: 1600 becomes 1601, 12000
    // becomes 9999.
    const std::tuple<std::optional<int>, int> cases[] = {
        {std::nullopt, 1601}, {0, 1601}, {1600, 1601}, {2026, 2026}, {9999, 9999}, {12000, 9999}, {-5, 1601}};
    for (const auto& [typed, year] : cases)
        EXPECT_EQ(FilterYear(typed), year);
}

TEST(ChildListRules, FilterIsKeptUnderThePagesThreeKeys)
{
    const ChildListRangeKeys keys = RangeKeysOf("EmployeeChildBookingsDlg");
    EXPECT_EQ(keys.range, "EmployeeChildBookingsDlgRange");
    EXPECT_EQ(keys.year, "EmployeeChildBookingsDlgRangeYear");
    EXPECT_EQ(keys.save, "EmployeeChildBookingsDlgSaveRange");

    CFakeSettings settings;
    // Nothing is stored yet, so the filter falls back to the full range and to the year passed in
    // as the third argument.
    ChildListFilter filter = ReadChildListFilter(&settings, keys, 2026);
    EXPECT_EQ(std::tuple(filter.range, filter.year), std::tuple(int(RangeAll), 2026));

    EXPECT_TRUE(StoreChildListFilter(&settings, keys, RangeOneYear, 2030));
    filter = ReadChildListFilter(&settings, keys, 2026);
    EXPECT_EQ(std::tuple(filter.range, filter.year), std::tuple(int(RangeOneYear), 2030));

    // With the save key off, storing reports false and leaves the former pair alone: the next read
    // still gives one year and 2030, not 2040.
    settings.SetBool(keys.save.c_str(), false);
    EXPECT_FALSE(StoreChildListFilter(&settings, keys, RangeAll, 2040));
    filter = ReadChildListFilter(&settings, keys, 2026);
    EXPECT_EQ(std::tuple(filter.range, filter.year), std::tuple(int(RangeOneYear), 2030));

    // Stored values outside what the page knows.
    settings.SetInt(keys.range.c_str(), 7);
    // The two values are repaired differently: the unknown range 7 turns into the full range,
    // while 12000 is clamped to 9999 and not replaced by 2026.
    settings.SetInt(keys.year.c_str(), 12000);
    filter = ReadChildListFilter(&settings, keys, 2026);
    EXPECT_EQ(std::tuple(filter.range, filter.year), std::tuple(int(RangeAll), 9999));
}

TEST(ChildListRules, ButtonsAndDoubleClickFollowTheRightsAndTheSelection)
{
    struct Case
    {
        bool readOnly, selected;
        int range;
        bool canAdd, changeable;
        bool add, edit, year;
        ChildDoubleClick click, ctrlClick;
    };
    using C = ChildDoubleClick;
    const Case cases[] = {
        {false, true, RangeAll, true, true, true, true, false, C::Edit, C::AddFromClicked},
        {false, false, RangeOneYear, true, true, true, false, true, C::Nothing, C::Nothing},
        {true, true, RangeOneYear, true, true, false, false, true, C::Nothing, C::Nothing},
        {false, true, RangeAll, false, false, false, false, false, C::Nothing, C::Nothing},
        {false, true, RangeAll, false, true, false, true, false, C::Edit, C::Nothing},
        // A row the user may not change is not copied either.
        {false, true, RangeAll, true, false, true, false, false, C::Nothing, C::Nothing},
    };
    for (const Case& c : cases) {
        const ChildListButtons b =
            ChildListButtonStates(c.readOnly, c.selected, c.range, c.canAdd, c.changeable);
        // Edit and remove share one expected value, because both need a selected, changeable row
        // on a page that is not read only.
        EXPECT_EQ(std::tuple(b.add, b.edit, b.remove, b.year), std::tuple(c.add, c.edit, c.edit, c.year));
        EXPECT_EQ(ActionForChildDoubleClick(b, false, c.selected), c.click);
        EXPECT_EQ(ActionForChildDoubleClick(b, true, c.selected), c.ctrlClick);
    }
}

TEST(ChildListRules, DeletionSelectsTheRowTakingItsPlaceOrTheNewLast)
{
    // Each entry is removed row, rows left, row to select. Removing row 2 with two left gives 1,
    // the new last row; with none left the result is -1.
    const std::tuple<int, int, int> cases[] = {{1, 2, 1}, {2, 2, 1}, {0, 0, -1}, {0, 2, 0}};
    for (const auto& [removed, left, selected] : cases)
        EXPECT_EQ(RowAfterDeletion(removed, left), selected);
}

} // namespace
