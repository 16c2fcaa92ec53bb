/*
 * Loads small JSON documents and checks the hours an employee is expected to work, first from a
 * working time model alone and then through the dated assignments that give an employee one model
 * after another. Models compute target hours from day, week or month values. A model with a total
 * instead spreads it over the employee's assignment, so it needs the employee as well as the
 * range. Assignments form a chain ordered by date in which an item's end is not stored but follows
 * from the next item, so adding, moving or deleting one changes its neighbours. Dates are day
 * numbers, with 0 for an open end or the beginning of time and 1 as the end of an item that is in
 * force on no day.
 */
#include "EntityTestSupport.h"
#include "IndividualWorkingTime.h"
#include "WorkingTimeModel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::Narrow;

namespace {

// 2024-01-01 is a Monday.
struct HolidayEntry
{
    std::uint32_t date;
    // 0 is a whole holiday and takes a full day's hours; 1 and 2 are half holidays and take half.
    // On an 8-hour Wednesday a week of 40 becomes 32 with 0, and 36 with 1 or 2.
    int timeOfDay;
};

// One row of the target hours table. Each row becomes a document of its own, so rows share no
// models or holidays.
struct TargetCase
{
    const char* name;
    // Either empty or starting with a comma, because it is pasted directly behind the id.
    std::u16string model; // members of the model's object, after "id"
    std::vector<HolidayEntry> holidays;
    // Both days belong to the range. A from later than to, or a to of 0, is expected to give 0
    // hours.
    std::uint32_t from, to;
    double expected;
};

// Builds the JSON for one row: a single model with id 1 and, if the row has any, its holidays. The
// holiday section is left out altogether when the list is empty.
std::u16string Document(const TargetCase& c)
{
    // Closes the model section but not the outer object, so that the holiday section can still
    // follow. The last brace is added on return.
    std::u16string document = u"{\"working_time_model\": {\"cu\": [{\"id\": 1" + c.model + u"}]}";
    if (!c.holidays.empty()) {
        document += u", \"holiday\": {\"cu\": [";
        int id = 1;
        for (const HolidayEntry& holiday : c.holidays) {
            // The id also tells whether an entry came before, so the comma goes between entries
            // and not in front of the first.
            if (id > 1)
                document += u",";
            const std::u16string date = FormatDate(holiday.date);
            // Id and time of day are written as one character counted up from '0', which holds for
            // 0 to 9 only. A tenth holiday would get ':' as its id and break the JSON.
            document += u"{\"id\": " + std::u16string(1, char16_t(u'0' + id++)) + u", \"date\": \"" + date +
                        u"\", \"time_of_day\": " + std::u16string(1, char16_t(u'0' + holiday.timeOfDay)) +
                        u"}";
        }
        document += u"]}";
    }
    return document + u"}";
}

TEST(WorkingTimeModel, TargetHoursByBasicType)
{
    // Without a basic_type the model keeps its default, hours per weekday, with 8 hours from
    // Monday to Friday.
    const std::u16string weekdays = u"";
    // The flags run from Monday to Sunday, and the eighth stands for holidays. With 0 there, a
    // whole holiday on a workday is deducted.
    const std::u16string daily = u", \"basic_type\": 1, \"daily_hours\": 8, \"workdays\": \"11111000\"";
    // With the eighth flag set holidays are worked, so a whole holiday on Wednesday leaves the
    // week at 40 instead of 32.
    const std::u16string dailyHolidaysWorked =
        u", \"basic_type\": 1, \"daily_hours\": 8, \"workdays\": \"11111001\"";
    // Full calendar weeks count with the weekly hours, 40 by default, and the days around them
    // with 8 each. January 4 to 23 has Thursday and Friday, two full weeks, then Monday and
    // Tuesday: 4 * 8 + 2 * 40 = 112, less 8 for the holiday on the 19th, is 104, written in the
    // table as 3 * 8 + 2 * 40.
    const std::u16string weekly = u", \"basic_type\": 2, \"workdays\": \"11111000\"";
    const std::u16string weeklyKeep = weekly + u", \"subtract_holidays\": false";
    // A full calendar month counts 154 hours whatever its number of workdays, a part of a month 8
    // hours per workday. So February 1 to 28 gives 20 * 8 = 160, more than the 154 of the whole
    // month. January 29 to March 1 gives 3 * 8 + 154 + 8 = 186.
    const std::u16string monthly = u", \"basic_type\": 4, \"workdays\": \"11111000\"";
    const std::u16string monthlyKeep = monthly + u", \"subtract_holidays\": false";
    // A holiday matters only where it falls on a workday, so the Saturday and Sunday entries
    // change nothing. Two entries on one date are both deducted: 40 - 2 * 8 = 24.
    const TargetCase cases[] = {
        {"per weekday, a plain week", weekdays, {}, Day(2024, 1, 1), Day(2024, 1, 7), 40},
        {"per weekday, whole holiday",
         weekdays,
         {{Day(2024, 1, 3), 0}},
         Day(2024, 1, 1),
         Day(2024, 1, 7),
         32},
        {"per weekday, half holiday", weekdays, {{Day(2024, 1, 3), 1}}, Day(2024, 1, 1), Day(2024, 1, 7), 36},
        {"per weekday, Saturday holiday",
         weekdays,
         {{Day(2024, 1, 6), 0}},
         Day(2024, 1, 1),
         Day(2024, 1, 7),
         40},
        {"per weekday, two entries count twice",
         weekdays,
         {{Day(2024, 1, 3), 0}, {Day(2024, 1, 3), 0}},
         Day(2024, 1, 1),
         Day(2024, 1, 7),
         24},
        {"per weekday, partial week", weekdays, {}, Day(2024, 1, 4), Day(2024, 1, 9), 32},
        {"per weekday, holidays deducted whatever the setting",
         u", \"subtract_holidays\": false",
         {{Day(2024, 1, 3), 0}},
         Day(2024, 1, 1),
         Day(2024, 1, 7),
         32},
        {"daily, whole holiday", daily, {{Day(2024, 1, 3), 0}}, Day(2024, 1, 1), Day(2024, 1, 7), 32},
        {"daily, holidays worked",
         dailyHolidaysWorked,
         {{Day(2024, 1, 3), 0}},
         Day(2024, 1, 1),
         Day(2024, 1, 7),
         40},
        {"daily, Sunday holiday", daily, {{Day(2024, 1, 7), 0}}, Day(2024, 1, 1), Day(2024, 1, 7), 40},
        {"daily, half holiday", daily, {{Day(2024, 1, 3), 2}}, Day(2024, 1, 1), Day(2024, 1, 7), 36},
        {"weekly, two weeks and a holiday",
         weekly,
         {{Day(2024, 1, 2), 0}},
         Day(2024, 1, 1),
         Day(2024, 1, 14),
         72},
        {"weekly, holidays kept", weeklyKeep, {{Day(2024, 1, 2), 0}}, Day(2024, 1, 1), Day(2024, 1, 14), 80},
        {"weekly, one week, holidays kept",
         weeklyKeep,
         {{Day(2024, 1, 2), 0}},
         Day(2024, 1, 1),
         Day(2024, 1, 7),
         40},
        {"weekly, five days", weekly, {}, Day(2024, 1, 1), Day(2024, 1, 5), 40},
        {"weekly, five days with a holiday",
         weekly,
         {{Day(2024, 1, 2), 0}},
         Day(2024, 1, 1),
         Day(2024, 1, 5),
         32},
        {"weekly, Wednesday to Tuesday", weekly, {}, Day(2024, 1, 3), Day(2024, 1, 9), 40},
        {"weekly, partial weeks around a full one",
         weekly,
         {{Day(2024, 1, 19), 0}},
         Day(2024, 1, 4),
         Day(2024, 1, 23),
         3 * 8 + 2 * 40},
        {"monthly, a quarter", monthly, {}, Day(2024, 1, 1), Day(2024, 3, 31), 462},
        {"monthly, a quarter with a holiday",
         monthly,
         {{Day(2024, 1, 3), 0}},
         Day(2024, 1, 1),
         Day(2024, 3, 31),
         454},
        {"monthly, holidays kept",
         monthlyKeep,
         {{Day(2024, 1, 3), 0}},
         Day(2024, 1, 1),
         Day(2024, 3, 31),
         462},
        {"monthly, across two partial months", monthly, {}, Day(2024, 1, 15), Day(2024, 2, 14), 23 * 8},
        {"monthly, February of a leap year", monthly, {}, Day(2024, 2, 1), Day(2024, 2, 29), 154},
        {"monthly, within one month", monthly, {}, Day(2024, 2, 1), Day(2024, 2, 28), 20 * 8},
        {"monthly, partial months around a full one",
         monthly,
         {},
         Day(2024, 1, 29),
         Day(2024, 3, 1),
         3 * 8 + 154 + 8},
        {"type 0", u", \"basic_type\": 0", {}, Day(2024, 1, 1), Day(2024, 1, 7), 0},
        {"type 6", u", \"basic_type\": 6", {}, Day(2024, 1, 1), Day(2024, 1, 7), 0},
        {"a reversed range", weekdays, {}, Day(2024, 1, 7), Day(2024, 1, 1), 0},
        {"a reversed weekly range", weekly, {}, Day(2024, 1, 14), Day(2024, 1, 1), 0},
        {"a reversed monthly range", monthly, {}, Day(2024, 3, 31), Day(2024, 1, 1), 0},
        {"an open range", daily, {}, Day(2024, 1, 1), 0, 0},
    };
    for (const TargetCase& c : cases) {
        // New data for each row, so that a holiday of one row cannot lower the hours of the next.
        entity_test::TestData test;
        test.Load(Document(c));
        IWorkingTimeModel* model = test.data.GetWorkingTimeModels()->GetByID(1);
        ASSERT_NE(model, nullptr) << c.name;
        // No employee is passed, since these types depend on the range and the holidays alone.
        EXPECT_DOUBLE_EQ(model->GetTargetHours(c.from, c.to, nullptr), c.expected) << c.name;
    }
}

TEST(WorkingTimeModel, WorkdaysDailyAndAverageHours)
{
    entity_test::TestData test;
    // The new model is not part of the collection, so the test has to release it itself once it is
    // done with it.
    IWorkingTimeModel* model = test.data.GetWorkingTimeModels()->CreateItem();
    // A new model works 8 hours Monday to Friday; its stored flags stay all
    // true, but the text follows the day hours.
    EXPECT_TRUE(Narrow(model->ToJSONString()).find("\"workdays\": \"11111000\"") != std::string::npos);
    // Index 7 is the holiday flag and 8 lies past the last one. Under the default type 7 reads
    // false although the stored flag is true; the same call gives true after the switch to type 1
    // below.
    EXPECT_FALSE(model->IsWorkday(7));
    EXPECT_FALSE(model->IsWorkday(8));
    // Days count from 0 for Monday, so 4 is Friday. The week becomes 4 * 8 + 4 = 36 hours, and the
    // average over its five workdays 36 / 5 = 7.2.
    model->SetDayHours(4, 4.0);
    EXPECT_DOUBLE_EQ(model->GetAverageDailyHours(), 7.2);
    EXPECT_DOUBLE_EQ(model->GetBasicHours(), 36.0);
    EXPECT_DOUBLE_EQ(model->GetDailyHoursOn(Day(2024, 1, 5)), 4.0);
    EXPECT_DOUBLE_EQ(model->GetDailyHoursOn(Day(2024, 1, 6)), 0.0);
    // Only the seven weekdays hold hours and only eight flags exist, so both calls are ignored.
    // Reading outside the range gives 0.
    model->SetDayHours(7, 5.0);
    model->SetWorkday(9, false);
    EXPECT_DOUBLE_EQ(model->GetDayHours(7), 0.0);
    EXPECT_DOUBLE_EQ(model->GetDayHours(-1), 0.0);

    // The basic hours are those of the period the type names.
    model->SetTotalHours(900.0);
    // Type 3 adds up the weekdays, here 36 because of the short Friday. Type 5 returns the total
    // set just above, and 6, an unknown type, gives 0.
    const std::pair<std::int32_t, double> basicHours[] = {{1, 8.0},   {2, 40.0},  {3, 36.0},
                                                          {4, 154.0}, {5, 900.0}, {6, 0.0}};
    for (const auto& [type, hours] : basicHours) {
        // Changing the type keeps the values of the other types, which is why one model can run
        // through all of them.
        model->SetBasicType(type);
        EXPECT_DOUBLE_EQ(model->GetBasicHours(), hours) << "type " << type;
    }
    // Type 1 reads the stored flags, all true since creation, so the holiday flag now shows.
    model->SetBasicType(1);
    EXPECT_TRUE(model->IsWorkday(7));
    EXPECT_FALSE(model->IsWorkday(8));
    // Type 0 has no workdays: the text is all zeros although the stored flags are not, and the
    // average is 0 and not a division by zero.
    model->SetBasicType(0);
    EXPECT_TRUE(Narrow(model->ToJSONString()).find("\"workdays\": \"00000000\"") != std::string::npos);
    EXPECT_DOUBLE_EQ(model->GetAverageDailyHours(), 0.0);
    model->ReleaseIfDetached();

    // A short text sets only the flags it has.
    test.Load(
        u"{\"working_time_model\": {\"cu\": [{\"id\": 1, \"basic_type\": 1, \"workdays\": \"00000000\"}]}}");
    // The flags start from all zeros so that the result shows which ones were set: "101" changes
    // the first three and leaves the other five at 0.
    ASSERT_TRUE(test.Apply(u"{\"working_time_model\": {\"cu\": [{\"id\": 1, \"workdays\": \"101\"}]}}"));
    model = test.data.GetWorkingTimeModels()->GetByID(1);
    // The workdays are the last member written, so the comparison runs to the closing brace.
    EXPECT_EQ(Narrow(model->ToJSONString()).substr(Narrow(model->ToJSONString()).find("\"workdays\"")),
              "\"workdays\": \"10100000\"}");
    // The short form of a new order: id and position only.
    model->SetPosition(4);
    EXPECT_EQ(Narrow(model->ToJSONString(1)), "{\"id\": 1,\"position\": 4}");
}

// Employee 3 of the fixture: employed through 2024, a total-hours model (100
// hours) from April 1, the per-weekday model from May 1, and from June 1 an
// assignment without a model.
TEST(WorkingTimeModel, TotalHoursSpreadOverTheAssignment)
{
    entity_test::TestData test;
    test.Load(test_support::ReadFixture("hours_and_leave.json"));
    CEmployee* employee = test.Employee(3);
    IWorkingTimeModel* total = test.data.GetWorkingTimeModels()->GetByID(2);
    // The range covers all 22 workdays of April, so the whole total is due.
    EXPECT_DOUBLE_EQ(total->GetTargetHours(Day(2024, 4, 1), Day(2024, 4, 30), employee), 100.0);
    // A range that runs a month past the assignment still gives the total once and not more.
    EXPECT_DOUBLE_EQ(total->GetTargetHours(Day(2024, 4, 1), Day(2024, 5, 31), employee), 100.0);
    // 11 of the 22 workdays.
    EXPECT_DOUBLE_EQ(total->GetTargetHours(Day(2024, 4, 1), Day(2024, 4, 15), employee), 50.0);
    // Without an employee there is no assignment to spread the total over.
    EXPECT_DOUBLE_EQ(total->GetTargetHours(Day(2024, 4, 1), Day(2024, 4, 15), nullptr), 0.0);
    // The assignment in force on the first day, not the next one: 15 of
    // April's 22 workdays.
    EXPECT_DOUBLE_EQ(total->GetTargetHours(Day(2024, 4, 20), Day(2024, 5, 10), employee), 100.0 * 15 / 22);
    // Not in force on the first day.
    EXPECT_DOUBLE_EQ(total->GetTargetHours(Day(2024, 3, 1), Day(2024, 3, 15), employee), 0.0);

    // The employee's target hours: April's total, May by weekday (23
    // workdays), nothing for the assignment without a model.
    EXPECT_DOUBLE_EQ(employee->GetTargetHours(Day(2024, 1, 1), Day(2024, 6, 30)), 100.0 + 23 * 8);
    // April 16 to 30 has the other 11 of 22 workdays, so 50 hours; May 1 and 2 add 8 each from the
    // weekday model.
    EXPECT_DOUBLE_EQ(employee->GetTargetHours(Day(2024, 4, 16), Day(2024, 5, 2)), 50.0 + 16.0);
    // Still employed in July, but the assignment without a model stays in force from June on, and
    // the May model does not come back.
    EXPECT_DOUBLE_EQ(employee->GetTargetHours(Day(2024, 7, 1), Day(2024, 7, 31)), 0.0);
}

TEST(WorkingTimeModel, TotalHoursWithoutADayToSpreadOverGiveZero)
{
    entity_test::TestData test;
    // Employment ends before the assignment begins: no workday and no day of
    // employment inside it.
    test.Load(u"{\"working_time_model\": {\"cu\": [{\"id\": 1, \"basic_type\": 5, \"total_hours\": 100, "
              u"\"workdays\": \"00000000\"}]}, \"employee\": {\"cu\": [{\"id\": 1}]}, "
              u"\"employment_period\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"start\": \"2024-01-01\", "
              u"\"end\": \"2024-03-31\"}]}, \"individual_working_time\": {\"cu\": [{\"id\": 1, "
              u"\"employee_id\": 1, \"date\": \"2024-04-01\", \"working_time_model_id\": 1}, {\"id\": 2, "
              u"\"employee_id\": 1, \"date\": \"2024-05-01\", \"working_time_model_id\": 1}]}}");
    IWorkingTimeModel* total = test.data.GetWorkingTimeModels()->GetByID(1);
    // The second assignment ends the first on April 30, so its span is closed but holds nothing to
    // divide by. Dividing by zero would give NaN or infinity, and the comparison with 0 would fail
    // on either.
    EXPECT_DOUBLE_EQ(total->GetTargetHours(Day(2024, 4, 2), Day(2024, 4, 5), test.Employee(1)), 0.0);

    // Open assignment and open employment: nothing to spread over either.
    test.Load(
        u"{\"working_time_model\": {\"cu\": [{\"id\": 1, \"basic_type\": 5, \"total_hours\": 100}]}, "
        u"\"employee\": {\"cu\": [{\"id\": 1}]}, \"employment_period\": {\"cu\": [{\"id\": 1, "
        u"\"employee_id\": 1, \"start\": \"2024-01-01\", \"end\": null}]}, \"individual_working_time\": "
        u"{\"cu\": [{\"id\": 1, \"employee_id\": 1, \"date\": \"2024-01-01\", \"working_time_model_id\": "
        u"1}]}}");
    // Looked up again after the second load instead of keeping the pointer from the first
    // document.
    total = test.data.GetWorkingTimeModels()->GetByID(1);
    EXPECT_DOUBLE_EQ(total->GetTargetHours(Day(2024, 1, 1), Day(2024, 1, 31), test.Employee(1)), 0.0);
}

TEST(WorkingTimeModel, TotalHoursOfAnOpenAssignmentWithoutADateSpanTheEmployment)
{
    entity_test::TestData test;
    // The assignment has neither a start nor a successor, so only the employment from January 1 to
    // 31 limits the span. Its 23 workdays are what the total is divided by.
    test.Load(u"{\"working_time_model\": {\"cu\": [{\"id\": 1, \"basic_type\": 5, \"total_hours\": 100, "
              u"\"workdays\": \"11111000\"}]}, \"employee\": {\"cu\": [{\"id\": 1}]}, "
              u"\"employment_period\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"start\": \"2024-01-01\", "
              u"\"end\": \"2024-01-31\"}]}, \"individual_working_time\": {\"cu\": [{\"id\": 1, "
              u"\"employee_id\": 1, \"date\": null, \"working_time_model_id\": 1}]}}");
    IWorkingTimeModel* total = test.data.GetWorkingTimeModels()->GetByID(1);
    EXPECT_DOUBLE_EQ(total->GetTargetHours(Day(2024, 1, 1), Day(2024, 1, 31), test.Employee(1)), 100.0);
    // 10 of January's 23 workdays.
    EXPECT_DOUBLE_EQ(total->GetTargetHours(Day(2024, 1, 1), Day(2024, 1, 14), test.Employee(1)),
                     100.0 * 10 / 23);
}

// Items dated 2024-01-01 (model A) and 2024-07-01 (model B).
struct Chain : entity_test::TestData
{
    // The extra text lands inside the array of assignments behind item 2, so it has to start with
    // a comma. Left empty, the chain has just the two items.
    Chain(const std::u16string& extra = u"")
    {
        Load(u"{\"working_time_model\": {\"cu\": [{\"id\": 1, \"name\": \"A\"}, {\"id\": 2, \"name\": "
             u"\"B\"}]}, "
             u"\"employee\": {\"cu\": [{\"id\": 1}]}, \"individual_working_time\": {\"cu\": [{\"id\": 1, "
             u"\"employee_id\": 1, \"date\": \"2024-01-01\", \"working_time_model_id\": 1}, {\"id\": 2, "
             u"\"employee_id\": 1, \"date\": \"2024-07-01\", \"working_time_model_id\": 2}" +
             extra + u"]}}");
    }
    IIndividualWorkingTimes* Items() { return Employee(1)->GetIndividualWorkingTimes(); }
    IWorkingTimeModel* Model(std::int32_t id) { return data.GetWorkingTimeModels()->GetByID(id); }
    // Returns the ids in chain order, by date and not by id, so the expected lists check the order
    // too.
    std::vector<std::int32_t> InRange(std::uint32_t from, std::uint32_t to)
    {
        return entity_test::QueryIds<IIndividualWorkingTime>(
            [&](IIndividualWorkingTime** out) { return Items()->GetItemsInRange(out, from, to); });
    }
};

TEST(IndividualWorkingTimes, TheChainOfModelsOverTime)
{
    Chain chain;
    IIndividualWorkingTimes* items = chain.Items();
    EXPECT_EQ(items->GetWorkingTimeModelAt(Day(2023, 12, 31)), nullptr);
    EXPECT_EQ(items->GetWorkingTimeModelAt(Day(2024, 6, 30)), chain.Model(1));
    EXPECT_EQ(items->GetWorkingTimeModelAt(Day(2024, 7, 1)), chain.Model(2));
    EXPECT_EQ(items->GetWorkingTimeModelAt(Day(2030, 1, 1)), chain.Model(2));
    // The end is the day before the next item starts: July 1 gives June 30. The last item has no
    // successor and stays open.
    EXPECT_EQ(items->GetByID(1)->GetEnd(), Day(2024, 6, 30));
    EXPECT_EQ(items->GetByID(2)->GetEnd(), 0u);
    EXPECT_EQ(chain.InRange(Day(2024, 3, 1), Day(2024, 9, 30)), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(chain.InRange(Day(2024, 3, 1), Day(2024, 5, 31)), (std::vector<std::int32_t>{1}));
    // An end of 0 does not leave the range open here. It acts as the earliest date, and both items
    // start after it.
    EXPECT_EQ(chain.InRange(Day(2024, 3, 1), 0), (std::vector<std::int32_t>{}));
    // An item that starts on the range's last day, or ends on its first, is in it.
    EXPECT_EQ(chain.InRange(Day(2024, 3, 1), Day(2024, 7, 1)), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(chain.InRange(Day(2024, 6, 30), Day(2024, 6, 30)), (std::vector<std::int32_t>{1}));
    // Nothing is in force on the first day, so the search goes on to the first item that starts
    // within the range. If the range ends before any item starts, the result is null.
    EXPECT_EQ(items->GetWorkingTimeModel(Day(2023, 6, 1), Day(2024, 12, 31)), chain.Model(1));
    EXPECT_EQ(items->GetWorkingTimeModel(Day(2023, 6, 1), Day(2023, 12, 31)), nullptr);

    DateIntervals periods;
    // Collects one period for each item in force, ordered by start, with its model as the value.
    static_cast<CIndividualWorkingTimes*>(items)->CollectModelPeriods(periods);
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(periods.begin()->start, Day(2024, 1, 1));
    EXPECT_EQ(periods.begin()->end, Day(2024, 6, 30));
    EXPECT_EQ(periods.rbegin()->end, 0u);

    IIndividualWorkingTime* detached = items->CreateItem();
    // Outside the chain an item has no period. The 1 keeps it apart from 0, which would mean open.
    EXPECT_EQ(detached->GetEnd(), 1u);
    detached->ReleaseIfDetached();
}

TEST(IndividualWorkingTimes, OfTwoItemsOfOneDateTheLargerIdIsInForce)
{
    // Item 7 shares its date with item 2, and item 8 has no date and so comes first in the chain.
    Chain chain(u", {\"id\": 7, \"employee_id\": 1, \"date\": \"2024-07-01\", \"working_time_model_id\": 1}, "
                u"{\"id\": 8, \"employee_id\": 1, \"date\": null, \"working_time_model_id\": 2}");
    IIndividualWorkingTimes* items = chain.Items();
    EXPECT_EQ(items->GetWorkingTimeModelAt(Day(2024, 8, 1)), chain.Model(1));
    // Item 2 would end the day before item 7 starts, which is before its own start, so it is
    // marked as having no period.
    EXPECT_EQ(items->GetByID(2)->GetEnd(), 1u);
    EXPECT_EQ(items->GetByID(7)->GetEnd(), 0u);
    // An item dated 0 applies from the beginning.
    EXPECT_EQ(items->GetWorkingTimeModelAt(Day(2000, 1, 1)), chain.Model(2));
    // Item 8 ended on December 31, 2023, the day before item 1, and item 2 has no period, so
    // neither is found.
    EXPECT_EQ(chain.InRange(Day(2024, 3, 1), Day(2024, 9, 30)), (std::vector<std::int32_t>{1, 7}));
    // The item dated 0 is the only one that starts no later than an end of 0.
    EXPECT_EQ(chain.InRange(Day(2000, 3, 1), 0), (std::vector<std::int32_t>{8}));
    // A range from the beginning still leaves out item 2, which is in force on no day.
    EXPECT_EQ(chain.InRange(0, Day(2024, 9, 30)), (std::vector<std::int32_t>{8, 1, 7}));

    // Of two items dated 0 only the second has a period.
    Chain twice(u", {\"id\": 8, \"employee_id\": 1, \"date\": null, \"working_time_model_id\": 2}, "
                u"{\"id\": 9, \"employee_id\": 1, \"date\": null, \"working_time_model_id\": 1}");
    DateIntervals periods;
    static_cast<CIndividualWorkingTimes*>(twice.Items())->CollectModelPeriods(periods);
    // Four items give three periods, because item 9 displaces item 8 on the same date. The first
    // period is therefore item 9's, with model 1, and ends the day before item 1 starts.
    ASSERT_EQ(periods.size(), 3u);
    EXPECT_EQ(periods.begin()->start, 0u);
    EXPECT_EQ(periods.begin()->end, Day(2023, 12, 31));
    EXPECT_EQ(periods.begin()->value, twice.Model(1));

    // The larger id is in force whatever the order the items were loaded in.
    Chain late(u", {\"id\": 4, \"employee_id\": 1, \"date\": \"2024-09-01\", \"working_time_model_id\": 1}, "
               u"{\"id\": 3, \"employee_id\": 1, \"date\": \"2024-09-01\", \"working_time_model_id\": 2}");
    // Item 4 was loaded before item 3 and still wins, so the id decides and not the order of
    // arrival.
    EXPECT_EQ(late.Items()->GetWorkingTimeModelAt(Day(2024, 9, 1)), late.Model(1));
}

// An update that moves an item later puts it at its new place in the chain,
// and a copy carries its model, date and description.
TEST(IndividualWorkingTimes, AnItemMovedLaterTakesItsNewPlaceAndACopyCarriesItsModel)
{
    Chain chain;
    // The update names no model, and item 1 keeps the one it had; only the members present in the
    // document change.
    ASSERT_TRUE(chain.Apply(u"{\"individual_working_time\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, "
                            u"\"date\": \"2024-10-01\", \"description\": \"later\"}]}}"));
    IIndividualWorkingTimes* items = chain.Items();
    // The chain is sorted again: item 2 is now first, and its open end becomes the day before item
    // 1's new date.
    EXPECT_EQ(items->GetAt(0)->GetID(), 2);
    EXPECT_EQ(items->GetByID(2)->GetEnd(), Day(2024, 9, 30));
    EXPECT_EQ(items->GetWorkingTimeModelAt(Day(2024, 8, 1)), chain.Model(2));
    EXPECT_EQ(items->GetWorkingTimeModelAt(Day(2024, 10, 1)), chain.Model(1));

    IIndividualWorkingTime* copy = items->CreateItem();
    copy->CopyFrom(items->GetByID(1));
    EXPECT_EQ(copy->GetWorkingTimeModel(), chain.Model(1));
    // The text contains the id and the employee, so equal text means that the copy took these over
    // as well.
    EXPECT_EQ(Narrow(copy->ToJSONString()), Narrow(items->GetByID(1)->ToJSONString()));
    copy->ReleaseIfDetached();
}

TEST(IndividualWorkingTimes, UnknownModelFailsAndAMissingOneIsWrittenAsZero)
{
    Chain chain;
    // A model id that does not exist makes the whole call fail with an error code and message,
    // unlike 0 below, which is accepted and means no model.
    EXPECT_FALSE(chain.Apply(u"{\"individual_working_time\": {\"cu\": [{\"id\": 3, \"employee_id\": 1, "
                             u"\"working_time_model_id\": 9}]}}"));
    EXPECT_EQ(chain.data.GetLastErrorCode(), 3002);
    EXPECT_EQ(Narrow(chain.data.GetLastErrorMessage()),
              "Unknown working time model id for individual working time.");

    ASSERT_TRUE(
        chain.Apply(u"{\"individual_working_time\": {\"cu\": [{\"id\": 3, \"employee_id\": 1, \"date\": "
                    u"\"2024-10-01\", \"working_time_model_id\": 0}]}}"));
    IIndividualWorkingTime* without = chain.Items()->GetByID(3);
    EXPECT_EQ(without->GetWorkingTimeModel(), nullptr);
    // An item without a model still takes its place in the chain. From its date on there is no
    // model, and model 2 of the item before does not carry on.
    EXPECT_EQ(chain.Items()->GetWorkingTimeModelAt(Day(2024, 10, 1)), nullptr);
    EXPECT_EQ(Narrow(without->ToJSONString()),
              "{\"date\": \"2024-10-01\",\"description\": \"\",\"employee_id\": 1,\"id\": 3,"
              "\"working_time_model_id\": 0}");
    EXPECT_EQ(Narrow(chain.Items()->GetByID(2)->ToJSONString()),
              "{\"date\": \"2024-07-01\",\"description\": \"\",\"employee_id\": 1,\"id\": 2,"
              "\"working_time_model_id\": 2}");
    // An update with a date of null moves the item to the beginning of time.
    ASSERT_TRUE(chain.Apply(u"{\"individual_working_time\": {\"cu\": [{\"id\": 3, \"employee_id\": 1, "
                            u"\"date\": null}]}}"));
    EXPECT_EQ(chain.Items()->GetByID(3)->GetDate(), 0u);
    // The new date of 0 also moves the item to the front of the chain.
    EXPECT_EQ(chain.Items()->GetAt(0)->GetID(), 3);
    // Deleting a model removes the items that use it.
    ASSERT_TRUE(chain.Apply(u"{\"working_time_model\": {\"d\": [{\"id\": 2}]}}"));
    // Of the three items only item 2 used model 2. Item 3, which has no model, stays.
    EXPECT_EQ(chain.Items()->GetCount(), 2u);
    EXPECT_EQ(chain.Items()->GetByID(2), nullptr);
}

} // namespace
