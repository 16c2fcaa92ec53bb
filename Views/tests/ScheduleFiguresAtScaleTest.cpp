// The statistics column on the generated schedule of 500 employees over two
// years: for every employee its planned hours of a year agree with the hours
// of the days its cells show and with those of the year's months (as the
// statistics reports cut a period into months), its target with the year's
// target as a statistics report of the one period gives it. (The target of a
// weekly model is not the sum of its months: whole weeks count the weekly
// hours, a week cut by a month's end its workdays.)

#include "ScheduleStatisticsWnd.h"

#include "DataDocument.h"
#include "PlanTestKit.h"
#include "ScheduleGenerator.h"
#include "ScheduleTopWnd.h"
#include "ScheduleView.h"
#include "ScheduleWnd.h"
#include "ViewFrameFixture.h"

#include <DayNumber.h>
#include <gtest/gtest.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <string>

using namespace plan_test;

namespace {

CFixtureSchedule GeneratedSchedule()
{
    vm::bench::GeneratorOptions options;
    options.employees = 500;
    options.days = 2 * 365 + 1; // 2024 and 2025
    options.firstYear = 2024;
    CFixtureSchedule schedule;
    vm::bench::generateSchedule(options, [&schedule](std::string_view typeKey, const nlohmann::json& item) {
        const std::string text = item.dump();
        schedule.Add(std::string(typeKey), text.substr(1, text.size() - 2));
    });
    return schedule;
}

class ScheduleFiguresAtScaleTest
    : public view_test::ViewFrameFixture<CScheduleView, ScheduleViewIndex>
{
protected:
    ScheduleFiguresAtScaleTest() : ViewFrameFixture("vm_schedule_view_tests", GeneratedSchedule, 40, 0)
    {
        env.settings.SetDate("ScheduleWndFirstVisibleDate", int(Day(2025, 1, 1)));
        env.settings.SetDate("ViewEvaluationPeriodStart", int(Day(2025, 1, 1)));
        env.settings.SetDate("ViewEvaluationPeriodEnd", int(Day(2025, 12, 31)));
        env.settings.SetBool("ScheduleTopWndShowStatisticsWindow", true);
    }
};

TEST_F(ScheduleFiguresAtScaleTest, EveryEmployeesYearAgreesWithItsDaysAndItsMonths)
{
    ASSERT_TRUE(env.Loaded());
    Show();
    CScheduleStatisticsWnd& column = *frame->GetScheduleWnd()->GetTopWnd()->GetStatisticsWnd();
    const qmt_toolkit::CNumberFormatter& format = column.m_valueFormatter;
    qmt_data::IEmployees* employees = env.data.GetEmployees();
    ASSERT_EQ(employees->GetCount(), 500);
    int employeesWithHours = 0;
    for (std::int32_t i = 0; i < employees->GetCount(); ++i) {
        qmt_data::IEmployee* employee = employees->GetAt(i);
        double byDay = 0, byMonth = 0;
        for (std::uint32_t month = 1; month <= 12; ++month) {
            const std::uint32_t first = DateToDayNumber(month, 1, 2025);
            const std::uint32_t last = month < 12 ? DateToDayNumber(month + 1, 1, 2025) - 1 : Day(2025, 12, 31);
            byMonth += employee->GetPlannedHours(first, last, 0, nullptr, nullptr);
            for (std::uint32_t day = first; day <= last; ++day)
                byDay += employee->GetPlannedHours(day, day, 0, nullptr, nullptr);
        }
        StatisticsFigures figures;
        ASSERT_TRUE(column.GetFigures(employee, 0, figures));
        SCOPED_TRACE(testing::Message() << "employee " << employee->GetID());
        EXPECT_EQ(figures.planned, format.Format(byDay));
        EXPECT_EQ(figures.planned, format.Format(byMonth));
        const double target = employee->GetTargetHours(Day(2025, 1, 1), Day(2025, 12, 31));
        EXPECT_EQ(figures.target, format.Format(target));
        EXPECT_EQ(figures.difference, format.Format(byDay - target));
        employeesWithHours += byDay > 0 ? 1 : 0;
    }
    EXPECT_GT(employeesWithHours, 400) << "the generated staff works";
}

} // namespace
