// The data of period lists per employee and of the statistics tables: names
// by the display format (a broken format falls back), which employee gets an
// amount row, and the employee subheadings with their personnel numbers.

#include <EmployeeStatisticsTableBase.h>
#include <FakeHost.h>
#include <PeriodEmployeeListTableBase.h>
#include <PlanTestKit.h>
#include <ReportOutputBase.h>
#include <gtest/gtest.h>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;

namespace {

CFixtureSchedule Staff()
{
    CFixtureSchedule schedule;
    schedule.Group(1, "All").Employee(1, "Adams", "Ann").Employee(2, "Baker").Employee(3, "Clark", "Cy");
    return schedule;
}

struct ListFixture
{
    ListFixture() : environment(Staff())
    {
        for (int id : {1, 2, 3})
            employees.push_back(environment.Employee(id));
        // Adams two rows, Baker one, Clark none.
        rows[employees[0]] = {{u"1", u"a"}, {u"2", u"b"}};
        rows[employees[1]] = {{u"3", u"c"}};
    }
    std::unique_ptr<CReportPeriodEmployeeListTableBase> Make()
    {
        auto list = std::make_unique<CReportPeriodEmployeeListTableBase>(
            &environment.settings, employees, u"2024", false, columns, rows, u"Title", u"", false, false);
        PeriodListAmounts amounts{{employees[0], {u"", u"3"}}, {employees[1], {u"", u"3"}},
                                  {employees[2], {u"", u"0"}}};
        std::vector<std::u16string> totals{u"", u"6"};
        list->SetItems(true, true, amounts, totals);
        EXPECT_TRUE(amounts.empty()) << "taken over";
        EXPECT_TRUE(totals.empty());
        return list;
    }

    CPlanTestEnvironment environment;
    std::vector<qmt_data::IEmployee*> employees;
    std::vector<PeriodListColumn> columns{{u"No.", 2}, {u"Text", 0}};
    PeriodListRows rows;
};

} // namespace

TEST(PeriodListData, AmountRowsForTwoRowsOrOneWhenAlwaysShown)
{
    struct Case
    {
        bool always;
        bool amountsPerEmployee;
        bool adams, baker, clark; // two rows, one row, none
    };
    const Case cases[] = {
        {false, true, true, false, false},
        {true, true, true, true, false}, // an employee without rows never gets one
        {true, false, false, false, false},
    };
    for (const Case& c : cases) {
        ListFixture f;
        f.environment.settings.SetBool("ReportsPeriodEmployeeListTableShowAmountRowAlways", c.always);
        std::unique_ptr<CReportPeriodEmployeeListTableBase> list = f.Make();
        if (!c.amountsPerEmployee) {
            PeriodListAmounts amounts{{f.employees[0], {u"1"}}};
            std::vector<std::u16string> totals;
            list->SetItems(false, false, amounts, totals);
        }
        EXPECT_EQ(list->ShowAmountRow(f.employees[0]), c.adams) << "case " << (&c - cases);
        EXPECT_EQ(list->ShowAmountRow(f.employees[1]), c.baker) << "case " << (&c - cases);
        EXPECT_EQ(list->ShowAmountRow(f.employees[2]), c.clark) << "case " << (&c - cases);
    }

    ListFixture f;
    auto list = std::make_unique<CReportPeriodEmployeeListTableBase>(&f.environment.settings, f.employees, u"",
                                                                     false, f.columns, f.rows, u"", u"", false, false);
    PeriodListAmounts amounts{{f.employees[1], {u"1"}}}; // Adams missing
    std::vector<std::u16string> totals;
    list->SetItems(true, true, amounts, totals);
    EXPECT_FALSE(list->ShowAmountRow(f.employees[0])) << "no amounts: no row, however many rows";
    EXPECT_TRUE(list->GetRows(f.employees[2]).empty());
    EXPECT_EQ(list->GetAmounts(f.employees[0]), nullptr);

    ListFixture unset; // the key not set: Baker's one row stands alone
    EXPECT_FALSE(unset.Make()->ShowAmountRow(unset.employees[1]));
}

// The subheading of an employee with rows joins the personnel number when
// there is one; without rows it carries the no-records text (caption 1),
// with the personnel number as well.
TEST(PeriodListData, SubheadingsWithPersonnelNumbersAndTheNoRecordsText)
{
    CFixtureSchedule schedule;
    schedule.Group(1, "All")
        .Employee(1, "Adams", "Ann", 0, "\"personnel_number\": \"A1\"")
        .Employee(2, "Baker", "", 0, "\"personnel_number\": \"\"")
        .Employee(3, "Clark", "Cy", 0, "\"personnel_number\": \"C3\"")
        .Employee(4, "Dunn", "Di", 0, "\"personnel_number\": \"\"");
    CPlanTestEnvironment environment(schedule);
    std::vector<qmt_data::IEmployee*> employees;
    for (int id : {1, 2, 3, 4})
        employees.push_back(environment.Employee(id));
    const std::vector<PeriodListColumn> columns{{u"No.", 2}};
    PeriodListRows rows;
    rows[employees[0]] = {{u"1"}, {u"2"}};
    rows[employees[1]] = {{u"3"}};
    const CReportPeriodEmployeeListTableBase list(&environment.settings, employees, u"", false, columns, rows,
                                                  u"", u"", false, false);
    ReportResourceIds ids;
    ids.captions = {{0, 50901}, {1, 50900}};
    fake_host::CResources resources;
    const CReportOutputBase output(&environment.settings, &resources, &ids);

    const struct
    {
        int employee;
        const char16_t* subheading;
    } cases[] = {
        {0, u"Adams, Ann (A1)"},
        {1, u"Baker"},
        {2, u"Clark, Cy (C3) - text 50900"},
        {3, u"Dunn, Di - text 50900"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.FormatSubheading(output, employees[static_cast<std::size_t>(c.employee)]), c.subheading)
            << "employee " << c.employee;
}

// Rows made an employee at a time by the report: each employee asked gets
// his own, asked again in any order, and an employee without rows none.
TEST(PeriodListData, RowsMadeAnEmployeeAtATimeBelongToTheEmployeeAsked)
{
    ListFixture f;
    std::unique_ptr<CReportPeriodEmployeeListTableBase> list = f.Make();
    const PeriodListRows made = f.rows;
    list->SetRowSource([&made](qmt_data::IEmployee* employee) {
        const auto found = made.find(employee);
        return found != made.end() ? found->second : std::vector<PeriodListRow>{};
    });
    f.rows.clear(); // the rows given are not read any more
    const int order[] = {0, 1, 2, 1, 0, 2, 0};
    for (int i : order) {
        qmt_data::IEmployee* employee = f.employees[static_cast<std::size_t>(i)];
        const auto found = made.find(employee);
        const std::vector<PeriodListRow> expected = found != made.end() ? found->second : std::vector<PeriodListRow>{};
        EXPECT_EQ(list->GetRows(employee), expected) << "employee " << i;
        EXPECT_EQ(list->ShowAmountRow(employee), i == 0) << "employee " << i; // two rows: Adams only
    }
}

TEST(PeriodListData, NamesByTheFormatWithTheDefaultAsFallback)
{
    // Each output reads its own key: the statistics table's format (null:
    // the same as the period list's) names the table's rows.
    struct Case
    {
        const char16_t* format; // null: not set
        const char16_t* adams;
        const char16_t* baker;
        const char16_t* statisticsFormat = nullptr;
        const char16_t* statisticsAdams = nullptr;
        const char16_t* statisticsBaker = nullptr;
    };
    const Case cases[] = {
        {nullptr, u"Adams, Ann", u"Baker"},
        {u"%{firstname} %{lastname}", u"Ann Adams", u" Baker"},
        {u"${firstname!=\"\";", u"Adams, Ann", u"Baker"}, // cannot be parsed
        {u"%{firstname} %{lastname}", u"Ann Adams", u" Baker", u"%{lastname}", u"Adams", u"Baker"},
        {nullptr, u"Adams, Ann", u"Baker", u"%{lastname}/%{firstname}", u"Adams/Ann", u"Baker/"},
    };
    for (const Case& c : cases) {
        ListFixture f;
        const char16_t* statisticsFormat = c.statisticsFormat ? c.statisticsFormat : c.format;
        if (c.format)
            f.environment.settings.SetString("ReportsPeriodListEmployeeDisplayNameFormat", c.format);
        if (statisticsFormat)
            f.environment.settings.SetString("ReportsStatisticsTableEmployeeDisplayNameFormat", statisticsFormat);
        std::unique_ptr<CReportPeriodEmployeeListTableBase> list = f.Make();
        EXPECT_EQ(list->GetName(f.employees[0]), c.adams) << "case " << (&c - cases);
        EXPECT_EQ(list->GetName(f.employees[1]), c.baker) << "case " << (&c - cases);
        const CReportEmployeeStatisticsTableBase table(&f.environment.settings, f.employees);
        EXPECT_EQ(table.GetDisplayName(f.employees[0]), c.statisticsAdams ? c.statisticsAdams : c.adams)
            << "case " << (&c - cases);
        EXPECT_EQ(table.GetDisplayName(f.employees[1]), c.statisticsBaker ? c.statisticsBaker : c.baker)
            << "case " << (&c - cases);
    }
}

TEST(PeriodListData, StatisticsTableWithoutEmployees)
{
    CPlanTestEnvironment environment(Staff());
    environment.settings.SetBool("ReportsEmployeeStatisticsTableShowAmountRowAlways", true);
    const CReportEmployeeStatisticsTableBase table(&environment.settings, {});
    EXPECT_TRUE(table.GetDisplayNames().empty());
    EXPECT_TRUE(table.GetShowAmountRowAlways());
    const CReportEmployeeStatisticsTableBase unset(nullptr, {environment.Employee(1)});
    EXPECT_EQ(unset.GetDisplayName(environment.Employee(1)), u"Adams, Ann");
    // Neither key set: the amount row is not shown for a single row.
    CPlanTestEnvironment defaults(Staff());
    EXPECT_FALSE(CReportEmployeeStatisticsTableBase(&defaults.settings, {}).GetShowAmountRowAlways());
    EXPECT_FALSE(unset.GetShowAmountRowAlways());
}
