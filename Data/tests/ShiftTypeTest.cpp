/*
 * Checks how shift types store their day records, how items of four type collections copy
 * themselves, and how holidays are ordered and found by date. Each test builds its own data, from
 * the shared fixture, from a document in the test or empty, reads it, and in some cases applies an
 * update and reads the same items again. Days are indexes from 0 for Monday to 6 for Sunday, with
 * a further record for holidays, and times are minutes since midnight. Items made with CreateItem
 * stay outside their collection, so each test releases them itself.
 */
#include "ShiftType.h"

#include "EntityTestSupport.h"
#include "Holiday.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

using namespace qmt_data;
using entity_test::Day;
using entity_test::Narrow;

namespace {

// Loads the fixture anew for every test that creates one, so an update applied in one test cannot
// reach another.
struct HoursAndLeave : entity_test::TestData
{
    HoursAndLeave() { Load(test_support::ReadFixture("hours_and_leave.json")); }
};

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The text of a fresh item copied from the item `id` of a collection, and the
// item's own text.
template <class TCollection>
std::pair<std::u16string, std::u16string> CopyAndOriginal(TCollection* items, int id)
{
    // The result is used without a check, so the id must exist in the collection.
    auto* original = items->GetByID(id);
    auto* copy = items->CreateItem();
    copy->CopyFrom(original);
    // One text at a time: both come from one buffer that the next call overwrites.
    std::u16string copied = copy->ToJSONString();
    // Released only after its text has been taken into a string of its own.
    copy->ReleaseIfDetached();
    return {std::move(copied), original->ToJSONString()};
}

// A new item has no id yet, so the full text leaves the member out, while the short text asked for
// with 1 writes it as -1.
TEST(ShiftType, NewShiftTypeWritesItsDefaults)
{
    entity_test::TestData test;
    IShiftType* shiftType = test.data.GetShiftTypes()->CreateItem();
    const std::string json = Narrow(shiftType->ToJSONString());
    EXPECT_FALSE(Contains(json, "\"id\""));
    EXPECT_TRUE(Contains(json, "\"color_bar\": \"0000FF\""));
    EXPECT_TRUE(Contains(json, "\"color_bk\": \"FFFFFF\""));
    EXPECT_TRUE(Contains(json, "\"color_text\": \"000000\""));
    EXPECT_TRUE(Contains(json, "\"holiday_end_at_2\": \"00:00\""));
    EXPECT_TRUE(Contains(json, "\"monday_part_count\": 0"));
    // Counts the times still at their default. The quotes are part of the pattern, so only whole
    // values match.
    std::size_t times = 0;
    for (std::size_t at = json.find("\"00:00\""); at != std::string::npos;
         at = json.find("\"00:00\"", at + 1))
        ++times;
    // Eight day records (seven weekdays and the holiday) with three parts each, and a start and an
    // end per part: 8 * 3 * 2 = 48.
    EXPECT_EQ(times, 48u);
    EXPECT_EQ(Narrow(shiftType->ToJSONString(1)), "{\"id\": -1,\"position\": 0}");
    shiftType->ReleaseIfDetached();
}

TEST(ShiftType, ReadsDayRecordsAndKeepsPartCountsAsStored)
{
    HoursAndLeave test;
    auto* early = static_cast<CShiftType*>(test.data.GetShiftTypes()->GetByID(1));
    ASSERT_NE(early, nullptr);
    // The stored count is returned as it is, although a day has only three parts; the limit
    // applies where the parts are used, as the intervals below show.
    EXPECT_EQ(early->GetPartCount(1), 7);
    // Minutes since midnight: 360 is 06:00, 600 is 10:00, and 1440 is 24:00, the end of the day.
    EXPECT_EQ(early->GetStartAt(1, 0), 360);
    EXPECT_EQ(early->GetEndAt(1, 0), 600);
    EXPECT_EQ(early->GetStartAt(1, 2), 1440);
    EXPECT_DOUBLE_EQ(early->GetActualHours(0), 7.5);
    // A stored count of 7 gives the three parts there are, never more.
    std::vector<WorkInterval> parts;
    EXPECT_EQ(early->AppendDayIntervals(parts, 1), 3u);
    EXPECT_EQ(parts[0].start, 360);
    EXPECT_EQ(parts[0].end, 600);
    // 24:00 is written back as 00:00.
    EXPECT_TRUE(Contains(Narrow(early->ToJSONString()), "\"tuesday_start_at_2\": \"00:00\""));

    // Counts of the wrong kind are converted: 2.9 is cut to 2 and true becomes 1. Tuesday is not
    // named in the update and keeps its 7.
    ASSERT_TRUE(
        test.Apply(u"{\"shift_type\": {\"cu\": [{\"id\": 1, \"monday_part_count\": 2.9, "
                   u"\"sunday_part_count\": true, \"wednesday_part_count\": -4, \"name\": \"Late\"}]}}"));
    // The pointer fetched before the update still serves, because an update changes a loaded item
    // in place.
    EXPECT_EQ(early->GetPartCount(0), 2);
    EXPECT_EQ(early->GetPartCount(6), 1);
    EXPECT_EQ(Narrow(early->GetName()), "Late");
    EXPECT_EQ(early->GetPartCount(1), 7);
    parts.clear();
    // Wednesday's count of -4 is treated as no parts: nothing is appended and the day is not
    // valid.
    EXPECT_EQ(early->AppendDayIntervals(parts, 2), 0u);
    EXPECT_FALSE(early->IsValidOnDay(2));
}

// Setters ignore an index outside the range and getters answer 0 for it, so callers need no check
// of their own. Day 8 is the first past the eight records, and part 3 the first past the three
// parts.
TEST(ShiftType, IndexesOutsideTheirRangesReadEmptyAndAreNotStored)
{
    entity_test::TestData test;
    IShiftType* shiftType = test.data.GetShiftTypes()->CreateItem();
    shiftType->SetPartCount(8, 2);
    shiftType->SetStartAt(0, 3, 480);
    shiftType->SetEndAt(-1, 0, 480);
    shiftType->SetActualHours(9, 8.0);
    EXPECT_EQ(shiftType->GetPartCount(8), 0);
    EXPECT_EQ(shiftType->GetPartCount(-1), 0);
    EXPECT_EQ(shiftType->GetStartAt(0, 3), 0);
    EXPECT_EQ(shiftType->GetEndAt(-1, 0), 0);
    EXPECT_DOUBLE_EQ(shiftType->GetActualHours(9), 0.0);
    EXPECT_FALSE(shiftType->IsValidOnDay(8));
    // The count of usable parts follows the same limit for the day.
    EXPECT_EQ(static_cast<CShiftType*>(shiftType)->UsedParts(12), 0u);
    shiftType->ReleaseIfDetached();
}

TEST(ShiftType, ValidityOnHolidaysUsesTheHolidayRecord)
{
    HoursAndLeave test;
    IShiftType* early = test.data.GetShiftTypes()->GetByID(1);
    // Both this day and the 15th are Mondays. The type is not valid on Mondays, so its validity on
    // the 15th can only come from the holiday record.
    EXPECT_FALSE(early->IsValidOn(Day(2024, 1, 1))); // an ordinary Monday
    EXPECT_TRUE(early->IsValidOn(Day(2024, 1, 15))); // a Monday that is a holiday
    EXPECT_TRUE(early->IsValidOn(Day(2024, 1, 3)));  // a half holiday: the holiday record too
    EXPECT_TRUE(early->IsValidOn(Day(2024, 1, 9)));  // Tuesday
    EXPECT_FALSE(early->IsValidOn(Day(2024, 1, 10)));
}

TEST(ShiftType, CopyFromCopiesEveryField)
{
    HoursAndLeave test;
    IShiftType* copy = test.data.GetShiftTypes()->CreateItem();
    copy->CopyFrom(test.data.GetShiftTypes()->GetByID(1));
    // Kept as a string of its own, because the next call writes into the same buffer; with two
    // bare pointers the text would be compared with itself.
    std::u16string original = test.data.GetShiftTypes()->GetByID(1)->ToJSONString();
    EXPECT_EQ(std::u16string(copy->ToJSONString()), original);
    copy->ReleaseIfDetached();
}

// A copy of a type whose every field differs from a new item's carries each
// of them: a field CopyFrom forgot keeps the new item's value and shows.
TEST(ShiftType, CopyFromCarriesEveryFieldOfEachKindOfType)
{
    entity_test::TestData test;
    // One document holds an item 9 of each of the four kinds, so the same helper and id serve all
    // of them. The numbers for neighbouring days differ, such as 3 hours for Saturday and 2.5 for
    // Sunday, so that mixed-up days show.
    test.Load(
        u"{\"shift_type\": {\"cu\": [{\"id\": 9, \"position\": 4, \"name\": \"Night\", "
        u"\"short_name\": \"N\", \"color_text\": \"112233\", \"color_bar\": \"445566\", "
        u"\"color_bk\": \"778899\", \"bold_text\": true, \"no_surcharge\": true, \"category\": 3, "
        u"\"hidden\": true, \"monday_part_count\": 2, \"monday_start_at_0\": \"22:00\", "
        u"\"monday_end_at_0\": \"02:00\", \"monday_start_at_2\": \"07:00\", \"sunday_end_at_1\": \"09:30\", "
        u"\"holiday_part_count\": 1, \"holiday_end_at_2\": \"05:00\", "
        u"\"holiday_actual_hours\": 4.25}]},\"leave_type\": {\"cu\": [{\"id\": 9, \"position\": 4, "
        u"\"name\": \"Study\", \"short_name\": \"S\", \"color_text\": \"112233\", \"color_bar\": \"445566\", "
        u"\"color_bk\": \"778899\", \"bold_text\": true, \"charge_type\": 2, \"charge_hours\": 7.8, "
        u"\"entitled\": true, \"default_entitlement_in_days\": 12.5, \"entitlement_carry_over\": true, "
        u"\"count_all\": false, \"no_absence\": true, \"deduct_overtime_hours\": true, \"category\": 5, "
        u"\"hidden\": true, \"valid_days\": \"10101010\"}]},\"working_time_model\": {\"cu\": [{\"id\": 9, "
        u"\"position\": 4, \"name\": \"Shifts\", \"basic_type\": 2, \"daily_hours\": 7.5, "
        u"\"weekly_hours\": 37.5, \"monthly_hours\": 160.5, \"total_hours\": 900, "
        u"\"workdays\": \"01111110\", \"subtract_holidays\": false, \"monday_hours\": 1, "
        u"\"saturday_hours\": 3, \"sunday_hours\": 2.5, "
        u"\"hidden\": true}]},\"surcharge_type\": {\"cu\": [{\"id\": 9, \"position\": 4, \"name\": \"Late\", "
        u"\"start_at\": \"20:00\", \"end_at\": \"23:30\", \"on_monday\": false, \"on_sunday\": false, "
        u"\"holiday_rule\": 2, \"date\": \"2024-03-05\", \"hidden\": true}]}}");
    IData& data = test.data;
    const struct
    {
        const char* kind;
        // Hides the collection's type: the helper is a template with a different instance per
        // collection, and this lets all four stand in one table.
        std::function<std::pair<std::u16string, std::u16string>()> copyAndOriginal;
    } cases[] = {
        {"shift type", [&] { return CopyAndOriginal(data.GetShiftTypes(), 9); }},
        {"leave type", [&] { return CopyAndOriginal(data.GetLeaveTypes(), 9); }},
        {"working-time model", [&] { return CopyAndOriginal(data.GetWorkingTimeModels(), 9); }},
        {"surcharge type", [&] { return CopyAndOriginal(data.GetSurchargeTypes(), 9); }},
    };
    for (const auto& entry : cases) {
        const auto [copy, original] = entry.copyAndOriginal();
        // Compares narrow text so that a failure prints readable JSON, in which the member that
        // was not carried over can be spotted.
        EXPECT_EQ(Narrow(copy.c_str()), Narrow(original.c_str())) << entry.kind;
    }
    // Each day's hours come from the day's own member.
    EXPECT_DOUBLE_EQ(data.GetWorkingTimeModels()->GetByID(9)->GetDayHours(5), 3.0);
    // Index 6 is Sunday. Reading Saturday's member by mistake would give 3 here.
    EXPECT_DOUBLE_EQ(data.GetWorkingTimeModels()->GetByID(9)->GetDayHours(6), 2.5);
}

TEST(ShiftType, DeletingOneKeepsTheOrderOfTheOthers)
{
    entity_test::TestData test;
    // The ids are deliberately not in rising order, so a collection sorted by id would not pass.
    test.Load(u"{\"shift_type\": {\"cu\": [{\"id\": 3, \"position\": 1}, {\"id\": 1, \"position\": 2}, "
              u"{\"id\": 2, \"position\": 3}]}}");
    // Removes the middle item and adds another in one update. Items 3 and 2 keep their order, and
    // item 4, which names no position, goes to the end: 3, 2, 4.
    ASSERT_TRUE(test.Apply(u"{\"shift_type\": {\"d\": [{\"id\": 1}], \"cu\": [{\"id\": 4}]}}"));
    IShiftTypes* shiftTypes = test.data.GetShiftTypes();
    EXPECT_EQ(entity_test::QueryIds<IShiftType>([&](IShiftType** out) { return shiftTypes->GetItems(out); }),
              (std::vector<std::int32_t>{3, 2, 4}));
    EXPECT_EQ(shiftTypes->GetByID(1), nullptr);
}

TEST(Holiday, OrderedByDateWithEveryEntryOfADate)
{
    HoursAndLeave test;
    IHolidays* holidays = test.data.GetHolidays();
    ASSERT_NE(holidays, nullptr);
    EXPECT_EQ(holidays->GetCount(), 6u);
    // Both ends of a range belong to it, so a range of a single day finds both entries of the
    // 15th.
    EXPECT_EQ(holidays->GetCountInRange(Day(2024, 1, 15), Day(2024, 1, 15)), 2u);
    EXPECT_EQ(holidays->FindByDate(Day(2024, 1, 15))->GetID(), 5);
    EXPECT_EQ(holidays->FindByDate(Day(2024, 1, 14)), nullptr);
    // A 0 leaves that side of the range open. Five entries from the 4th on and two up to the 4th
    // make seven for six holidays, because the one on the 4th is counted in both.
    EXPECT_EQ(holidays->GetCountInRange(Day(2024, 1, 4), 0), 5u);
    EXPECT_EQ(holidays->GetCountInRange(0, Day(2024, 1, 4)), 2u);
    // A reversed range is empty.
    EXPECT_EQ(holidays->GetCountInRange(Day(2024, 1, 15), Day(2024, 1, 3)), 0u);
    // One past the last index gives null.
    EXPECT_EQ(holidays->GetAt(6), nullptr);
    // The 3rd is only a half holiday and still counts as one.
    EXPECT_TRUE(test.data.IsHoliday(Day(2024, 1, 3)));
    EXPECT_FALSE(test.data.IsHoliday(Day(2024, 1, 2)));
    const auto [text, copied] = entity_test::TextAndCopyText(holidays, 1); // the morning free
    EXPECT_EQ(copied, text);

    // Moving a holiday re-sorts it; a text "1" reads as the number.
    ASSERT_TRUE(test.Apply(u"{\"holiday\": {\"cu\": [{\"id\": 1, \"date\": \"2024-02-01\", "
                           u"\"time_of_day\": \"2\"}, {\"id\": 2, \"name\": \"Renamed\"}]}}"));
    // Holiday 1 was the earliest, on January 3rd. Moved to February 1st it goes to the last place,
    // index 5, and holiday 2 of January 4th becomes the first.
    EXPECT_EQ(holidays->GetAt(5)->GetID(), 1);
    EXPECT_EQ(holidays->GetAt(5)->GetTimeOfDay(), 2);
    EXPECT_EQ(holidays->GetAt(0)->GetID(), 2);
    // The update named only the name, so the date and the time of day keep their loaded values.
    EXPECT_EQ(Narrow(holidays->GetByID(2)->ToJSONString()),
              "{\"date\": \"2024-01-04\",\"id\": 2,\"name\": \"Renamed\",\"time_of_day\": 2}");
}

} // namespace
