// The shared generated schedule (the service's demo and the benchmarks) loads
// with every type it writes, and the answers built on it are plausible.
#include "DataDocument.h"
#include "EntityTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace qmt_data;
using entity_test::Day;

namespace {

TEST(GeneratedSchedule, LoadsEveryKindItWritesWithPlausibleAnswers)
{
    vm::bench::GeneratorOptions options;
    options.employees = 40; // two teams
    options.days = 400;
    options.seed = 3;
    std::map<std::string, int> written;
    vm::bench::generateSchedule(options, [&](std::string_view key, const nlohmann::json&) {
        ++written[std::string(key)];
    });
    for (const char* key : {"working_time_model", "individual_working_time", "shift_requirement",
                            "special_shift_requirement", "special_weekday_requirement", "shift_cycle_exception"})
        EXPECT_GT(written[key], 0) << key;
    // Two of about thirty cycle days a month are called off.
    EXPECT_NEAR(double(written["shift_cycle_exception"]) / (20 * 400), 2.0 / 30, 0.02);

    entity_test::TestData test;
    const std::string document = vm::bench::generateDataDocument(options);
    ASSERT_TRUE(test.data.LoadUtf8(document.data(), document.size(), true, nullptr, nullptr))
        << entity_test::Narrow(test.data.GetLastErrorMessage());

    std::uint32_t exceptions = 0;
    std::uint32_t models = 0;
    for (CEmployee* employee : test.Employees().Items()) {
        for (std::uint32_t i = 0; i < employee->GetShiftCycleAssignments()->GetCount(); ++i)
            exceptions += employee->GetShiftCycleAssignments()->GetAt(i)->GetExceptions()->GetCount();
        models += employee->GetIndividualWorkingTimes()->GetCount();
        EXPECT_GT(employee->GetTargetHours(Day(2024, 1, 1), Day(2024, 12, 31)), 0.0) << employee->GetID();
    }
    EXPECT_EQ(int(exceptions), written["shift_cycle_exception"]);
    EXPECT_EQ(int(models), written["individual_working_time"]);

    // A team of 25 needs 8 on a weekday and has every member employed; the
    // fixed-shift workers and the cycle fill the shifts.
    CGroup* team = test.Group(2);
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team->GetShiftRequirements()->GetCount(), 24u);
    const std::uint32_t monday = Day(2024, 3, 4);
    EXPECT_EQ(team->GetRequirementOn(monday), 8u);
    EXPECT_EQ(team->GetRequirementOn(Day(2024, 7, 1)), 12u) << "the summer season asks for half as many again";
    const std::uint32_t available = team->GetAvailableStaffCount(monday, 0, 7);
    EXPECT_GT(available, 10u);
    EXPECT_LE(available, 25u);
    std::uint32_t shifts = 0;
    for (std::int32_t s = 0; s < test.data.GetShiftTypes()->GetCount(); ++s)
        shifts += team->GetShiftCount(monday, test.data.GetShiftTypes()->GetAt(s), 0, 7);
    EXPECT_GT(shifts, 10u);
    EXPECT_LE(shifts, 25u);
}

} // namespace
