// Surcharge windows by rule, holiday half and stretch.
#include "SurchargeType.h"

#include "EntityTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::Narrow;

namespace {

// January 2024: the 2nd is a Tuesday, the 3rd a morning-off holiday, the 4th
// an afternoon-off holiday, the 5th a whole-day holiday.
const char16_t* const kSurchargeDocument =
    u"{\"holiday\": {\"cu\": [{\"id\": 1, \"date\": \"2024-01-03\", \"time_of_day\": 1},"
    u"{\"id\": 2, \"date\": \"2024-01-04\", \"time_of_day\": 2},"
    u"{\"id\": 3, \"date\": \"2024-01-05\", \"time_of_day\": 0}]},"
    u"\"surcharge_type\": {\"cu\": ["
    u"{\"id\": 1, \"name\": \"Night\", \"start_at\": \"22:00\", \"end_at\": \"06:00\", \"position\": 2},"
    u"{\"id\": 2, \"name\": \"Holiday\", \"start_at\": \"06:00\", \"end_at\": \"18:00\", \"holiday_rule\": "
    u"1},"
    u"{\"id\": 3, \"name\": \"Workday\", \"start_at\": \"06:00\", \"end_at\": \"18:00\", \"holiday_rule\": "
    u"2},"
    u"{\"id\": 4, \"name\": \"Eve\", \"date\": \"2024-01-02\", \"on_tuesday\": false},"
    u"{\"id\": 5, \"name\": \"Weekend\", \"on_monday\": false, \"on_tuesday\": false, \"on_wednesday\": "
    u"false,"
    u"\"on_thursday\": false, \"on_friday\": false, \"date\": null},"
    u"{\"id\": 6, \"name\": \"Late\", \"start_at\": \"22:00\", \"end_at\": \"00:00\", \"on_sunday\": false},"
    u"{\"id\": 7, \"name\": \"Morning\", \"start_at\": \"06:00\", \"end_at\": \"12:00\", "
    u"\"holiday_rule\": 1},"
    u"{\"id\": 8, \"name\": \"Afternoon\", \"start_at\": \"12:00\", \"end_at\": \"18:00\", \"holiday_rule\": "
    u"1},"
    u"{\"id\": 9, \"name\": \"Other\", \"start_at\": \"06:00\", \"end_at\": \"18:00\", \"holiday_rule\": "
    u"3},"
    u"{\"id\": 10, \"name\": \"Round\", \"start_at\": \"06:00\", \"end_at\": \"06:00\"}]}}";

using Pieces = std::vector<std::pair<int, int>>;

Pieces Intervals(ISurchargeType* type, std::uint32_t date, int from, int to, bool ignoreHalf)
{
    std::int32_t starts[2] = {-1, -1};
    std::int32_t ends[2] = {-1, -1};
    const std::int32_t count = type->GetSurchargeIntervals(starts, ends, date, from, to, ignoreHalf);
    Pieces pieces;
    for (std::int32_t i = 0; i < count; ++i)
        pieces.emplace_back(starts[i], ends[i]);
    return pieces;
}

TEST(SurchargeType, WindowsByRuleHolidayHalfAndStretch)
{
    entity_test::TestData test;
    test.Load(kSurchargeDocument);
    ISurchargeTypes* types = test.data.GetSurchargeTypes();
    ASSERT_EQ(types->GetCount(), 10);
    const struct
    {
        std::int32_t type;
        std::uint32_t date;
        int from, to;
        bool ignoreHalf;
        Pieces expected;
    } cases[] = {
        {1, Day(2024, 1, 2), 0, 0, false, {{0, 360}, {1320, 0}}},
        {1, Day(2024, 1, 2), 1200, 1380, false, {{1320, 1380}}},
        {1, Day(2024, 1, 2), 300, 600, false, {{300, 360}}},
        {1, Day(2024, 1, 5), 0, 0, false, {{0, 360}, {1320, 0}}}, // rule 0: holidays do not matter
        {2, Day(2024, 1, 2), 0, 0, false, {}},
        {2, Day(2024, 1, 5), 0, 0, false, {{360, 1080}}},
        {2, Day(2024, 1, 3), 0, 0, false, {{360, 720}}},
        {2, Day(2024, 1, 3), 0, 0, true, {{360, 1080}}},
        {2, Day(2024, 1, 4), 0, 0, false, {{720, 1080}}},
        {3, Day(2024, 1, 2), 0, 0, false, {{360, 1080}}},
        {3, Day(2024, 1, 5), 0, 0, false, {}},
        {3, Day(2024, 1, 3), 0, 0, false, {{720, 1080}}},
        {3, Day(2024, 1, 4), 0, 0, false, {{360, 720}}},
        {3, Day(2024, 1, 3), 0, 0, true, {}},
        {4, Day(2024, 1, 2), 480, 0, false, {{480, 0}}}, // the single date, whatever the weekday
        {4, Day(2024, 1, 3), 480, 0, false, {}},
        {5, Day(2024, 1, 6), 100, 200, false, {{100, 200}}},
        {5, Day(2024, 1, 2), 100, 200, false, {}},
        // A window that ends at midnight is one piece to the end of the day.
        {6, Day(2024, 1, 2), 0, 0, false, {{1320, 0}}},
        {6, Day(2024, 1, 6), 0, 0, false, {{1320, 0}}},
        {6, Day(2024, 1, 7), 0, 0, false, {}}, // not on Sundays
        // A window that ends at noon lies wholly in a holiday's morning, one
        // that starts at noon wholly in its afternoon.
        {7, Day(2024, 1, 4), 0, 0, false, {}},
        {7, Day(2024, 1, 3), 0, 0, false, {{360, 720}}},
        {8, Day(2024, 1, 3), 0, 0, false, {}},
        {8, Day(2024, 1, 4), 0, 0, false, {{720, 1080}}},
        // Another rule works as "only on holidays" on holidays and as
        // "holidays do not matter" on other days.
        {9, Day(2024, 1, 2), 0, 0, false, {{360, 1080}}},
        {9, Day(2024, 1, 3), 0, 0, false, {{360, 720}}},
        {9, Day(2024, 1, 5), 0, 0, false, {{360, 1080}}},
        // A stretch that only touches a piece (ends where it starts, starts
        // where it ends) has nothing in it; one inside a piece keeps its end.
        {1, Day(2024, 1, 2), 600, 1320, false, {}},
        {1, Day(2024, 1, 2), 360, 600, false, {}},
        {2, Day(2024, 1, 5), 400, 500, false, {{400, 500}}},
        // A window that starts where it ends covers the whole day, also when
        // that is not midnight.
        {10, Day(2024, 1, 2), 0, 0, false, {{0, 0}}},
        {10, Day(2024, 1, 2), 300, 400, false, {{300, 400}}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(Intervals(types->GetByID(entry.type), entry.date, entry.from, entry.to, entry.ignoreHalf),
                  entry.expected)
            << "type " << entry.type << " day " << entry.date;

    EXPECT_EQ(Narrow(types->GetByID(1)->ToJSONString(1)), "{\"id\": 1,\"position\": 2}");
    EXPECT_TRUE(types->GetByID(4)->HasDate());
    EXPECT_FALSE(types->GetByID(5)->HasDate());
    ISurchargeType* fresh = types->CreateItem();
    const std::string json = Narrow(fresh->ToJSONString());
    EXPECT_NE(json.find("\"date\": null"), std::string::npos);
    EXPECT_NE(json.find("\"on_sunday\": true"), std::string::npos);
    EXPECT_FALSE(fresh->IsOnDay(7));
    EXPECT_EQ(Intervals(fresh, Day(2024, 1, 9), 100, 500, false), (Pieces{{100, 500}}));
    fresh->ReleaseIfDetached();

    // An update without "date" keeps the single date; null clears it, and so
    // does a member that is no text.
    ASSERT_TRUE(test.Apply(u"{\"surcharge_type\": {\"cu\": [{\"id\": 4, \"name\": \"Eve\"}]}}"));
    EXPECT_EQ(types->GetByID(4)->GetDate(), Day(2024, 1, 2));
    ASSERT_TRUE(test.Apply(u"{\"surcharge_type\": {\"cu\": [{\"id\": 4, \"date\": null}, "
                           u"{\"id\": 7, \"date\": \"2024-01-09\"}]}}"));
    EXPECT_EQ(types->GetByID(4)->GetDate(), 1u);
    EXPECT_FALSE(types->GetByID(4)->HasDate());
    EXPECT_EQ(types->GetByID(7)->GetDate(), Day(2024, 1, 9));
    ASSERT_TRUE(test.Apply(u"{\"surcharge_type\": {\"cu\": [{\"id\": 7, \"date\": 20240109}]}}"));
    EXPECT_EQ(types->GetByID(7)->GetDate(), 1u);
}

} // namespace
