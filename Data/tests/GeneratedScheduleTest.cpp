// The shared generated schedule (the service's demo and the benchmarks) loads
// with every type it writes, and the answers built on it are plausible.
#include "DataDocument.h"
#include "EntityTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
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

// The staff's names vary as a real staff's: no full name twice among 500 or
// 5,000 employees, whatever the seed, while first and last names repeat.
TEST(GeneratedSchedule, EveryEmployeeHasAFullNameOfHisOwn)
{
    for (const auto& [employees, seed] : {std::pair{500, 1u}, std::pair{500, 7u}, std::pair{5000, 1u}}) {
        vm::bench::GeneratorOptions options;
        options.employees = employees;
        options.days = 1;
        options.seed = seed;
        std::set<std::string> fullNames;
        std::map<std::string, int> lastNames;
        int written = 0;
        vm::bench::generateSchedule(options, [&](std::string_view key, const nlohmann::json& item) {
            if (key != "employee")
                return;
            ++written;
            fullNames.insert(item.at("lastname").get<std::string>() + ", " +
                             item.at("firstname").get<std::string>());
            ++lastNames[item.at("lastname").get<std::string>()];
        });
        EXPECT_EQ(written, employees);
        EXPECT_EQ(int(fullNames.size()), employees) << employees << " employees, seed " << seed;
        int mostCommon = 0;
        for (const auto& [name, count] : lastNames)
            mostCommon = std::max(mostCommon, count);
        EXPECT_GT(mostCommon, 1) << "a last name is shared";
        EXPECT_LT(mostCommon, employees / 20) << "no last name is one in twenty";
    }
}

} // namespace
