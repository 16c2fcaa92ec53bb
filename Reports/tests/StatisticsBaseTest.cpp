// The statistics engine: periods cut by subdivision, who is counted under the
// user's statistics rights, zero rows side by side and stacked, period
// captions under the week numbering systems, the display texts, the rows of
// the two table layouts, the HTML pages and the export rows written from
// them.

#include <Employee.h>
#include <EmployeeStatisticsTableBase.h>
#include <HtmlEmployeeStatisticsTableBase.h>
#include <ReportExportBase.h>
#include <ReportsApp.h>
#include <StatisticsExport.h>
#include <PlanTestKit.h>
#include <ResourceLibrary.h>
#include <StatisticsBase.h>
#include <Unicode.h>
#include <WrittenFiles.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using plan_test::Day;

namespace {

using Periods = std::vector<StatisticsPeriod>;

// CutStatisticsPeriods gives the pieces in date order, the first and last clipped to the range,
// and then the whole range again as the total if there is more than one piece. Weeks to Sunday
// from 3 to 16 January 2024 give 3-7, 8-14, 15-16 and the total 3-16, while March alone by months
// gives one period and no total. A reversed range gives no periods once it is subdivided, but with
// subdivision 0 it comes back as it is.
TEST(StatisticsPeriods, CutBySubdivision)
{
    struct Case
    {
        const char* what;
        DayNumber start, end;
        // The cases use 0 for the whole range, 1 for days, 2 for weeks, 3 for months and 4 for
        // years; an unknown number such as 7 cuts days.
        int subdivision;
        // Weekdays count from Monday as 0, so 2 is Wednesday, 5 Saturday and 6 Sunday. If the
        // start falls on the last day of the week, the first period is that single day: Wednesday
        // 3 January with 2 gives 3, then 4-10.
        int lastDayOfWeek;
        Periods expected;
    };
    const DayNumber jan3 = Day(2024, 1, 3); // a Wednesday
    const Case cases[] = {
        {"whole range", Day(2024, 3, 1), Day(2024, 3, 31), 0, 6, {{Day(2024, 3, 1), Day(2024, 3, 31)}}},
        {"whole range reversed", Day(2024, 3, 31), Day(2024, 3, 1), 0, 6, {{Day(2024, 3, 31), Day(2024, 3, 1)}}},
        {"days reversed", Day(2024, 3, 31), Day(2024, 3, 1), 1, 6, {}},
        {"weeks reversed", Day(2024, 3, 31), Day(2024, 3, 1), 2, 6, {}},
        {"months reversed", Day(2024, 3, 31), Day(2024, 3, 1), 3, 6, {}},
        {"years reversed", Day(2024, 3, 31), Day(2023, 3, 1), 4, 6, {}},
        {"one day alone has no total", Day(2024, 1, 5), Day(2024, 1, 5), 1, 6, {{Day(2024, 1, 5), Day(2024, 1, 5)}}},
        {"days across a month end",
         Day(2024, 1, 30),
         Day(2024, 2, 1),
         1,
         6,
         {{Day(2024, 1, 30), Day(2024, 1, 30)},
          {Day(2024, 1, 31), Day(2024, 1, 31)},
          {Day(2024, 2, 1), Day(2024, 2, 1)},
          {Day(2024, 1, 30), Day(2024, 2, 1)}}},
        {"an unknown subdivision cuts days",
         Day(2024, 1, 1),
         Day(2024, 1, 2),
         7,
         6,
         {{Day(2024, 1, 1), Day(2024, 1, 1)}, {Day(2024, 1, 2), Day(2024, 1, 2)}, {Day(2024, 1, 1), Day(2024, 1, 2)}}},
        {"weeks to Sunday from a Wednesday",
         jan3,
         Day(2024, 1, 16),
         2,
         6,
         {{jan3, Day(2024, 1, 7)},
          {Day(2024, 1, 8), Day(2024, 1, 14)},
          {Day(2024, 1, 15), Day(2024, 1, 16)},
          {jan3, Day(2024, 1, 16)}}},
        {"weeks ending on the start's own weekday",
         jan3,
         Day(2024, 1, 10),
         2,
         2,
         {{jan3, jan3}, {Day(2024, 1, 4), Day(2024, 1, 10)}, {jan3, Day(2024, 1, 10)}}},
        {"weeks ending on Saturday across a year end",
         Day(2023, 12, 28),
         Day(2024, 1, 8),
         2,
         5,
         {{Day(2023, 12, 28), Day(2023, 12, 30)},
          {Day(2023, 12, 31), Day(2024, 1, 6)},
          {Day(2024, 1, 7), Day(2024, 1, 8)},
          {Day(2023, 12, 28), Day(2024, 1, 8)}}},
        {"a last day of week that is no weekday ends weeks on Sunday",
         jan3,
         Day(2024, 1, 9),
         2,
         -3,
         {{jan3, Day(2024, 1, 7)}, {Day(2024, 1, 8), Day(2024, 1, 9)}, {jan3, Day(2024, 1, 9)}}},
        {"months from mid-January, leap February",
         Day(2024, 1, 15),
         Day(2024, 3, 10),
         3,
         6,
         {{Day(2024, 1, 15), Day(2024, 1, 31)},
          {Day(2024, 2, 1), Day(2024, 2, 29)},
          {Day(2024, 3, 1), Day(2024, 3, 10)},
          {Day(2024, 1, 15), Day(2024, 3, 10)}}},
        {"months across a year end",
         Day(2023, 12, 20),
         Day(2024, 1, 5),
         3,
         6,
         {{Day(2023, 12, 20), Day(2023, 12, 31)}, {Day(2024, 1, 1), Day(2024, 1, 5)}, {Day(2023, 12, 20), Day(2024, 1, 5)}}},
        {"one whole month", Day(2024, 3, 1), Day(2024, 3, 31), 3, 6, {{Day(2024, 3, 1), Day(2024, 3, 31)}}},
        {"years from mid-year",
         Day(2023, 7, 1),
         Day(2024, 2, 10),
         4,
         6,
         {{Day(2023, 7, 1), Day(2023, 12, 31)}, {Day(2024, 1, 1), Day(2024, 2, 10)}, {Day(2023, 7, 1), Day(2024, 2, 10)}}},
        {"one whole year", Day(2024, 1, 1), Day(2024, 12, 31), 4, 6, {{Day(2024, 1, 1), Day(2024, 12, 31)}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutStatisticsPeriods(c.start, c.end, c.subdivision, c.lastDayOfWeek), c.expected) << c.what;
}

// Month and weekday names, the week number and the total caption as a
// language library holds them; every other string "S<id>".
class CCaptionStrings : public qmt_app_api::IResourceModule
{
public:
    // Known ids are answered from the static map, whose texts last for the whole run. Any other id
    // is built into m_last, so its pointer is good until the next unknown id is asked for; a
    // caller that needs two such texts at once has to copy the first. Id 51029 gives "S51029".
    const char16_t* GetString(int id) override
    {
        static const std::map<int, std::u16string> strings = {
            {920, u"January"},  {921, u"February"}, {1000, u"Monday"},  {1001, u"Tuesday"}, {1002, u"Wednesday"},
            {1003, u"Thursday"}, {1004, u"Friday"}, {1005, u"Saturday"}, {1006, u"Sunday"},
            {1040, u"Week %1"}, {51061, u"Period"}, {51080, u"Total"},
        };
        const auto found = strings.find(id);
        if (found != strings.end())
            return found->second.c_str();
        const std::string text = "S" + std::to_string(id);
        m_last.assign(text.begin(), text.end());
        return m_last.c_str();
    }
    const char16_t* GetRoot() override { return u":"; }
    int Reserved() override { return 0; }

private:
    std::u16string m_last;
};

// A report of two columns whose values the test gives per employee and
// period; the row total is the row's sum, the totals the employees' sums.
struct TestOptions
{
    // 1 January to 29 February 2024 by months makes three periods: January at index 0, February at
    // 1 and the total at 2. The tests that keep these defaults count on that numbering.
    DayNumber start = Day(2024, 1, 1);
    DayNumber end = Day(2024, 2, 29);
    int subdivision = StatisticsMonths;
    qmt_app_api::ReportOutputKind kind = qmt_app_api::ReportOutputPrint;
    bool sideBySide = false;
    bool hideZeroRows = false;
    bool amountPerEmployee = false;
    bool amountTotal = false;
    bool individualPages = false;
    std::vector<std::u16string> columns = {u"A", u"B"};
    int periodLabelId = 0;
    std::set<std::int32_t> leftOut; // narrowed by the report itself
    // Asked for one employee and one period index at a time, and must return one number per
    // column. The total period is asked for like the others, under the last index, and is not
    // added up from the periods before it: a function that returns the index gives 0, 1 and 2 for
    // two months and the total. Left empty, it stands for zeros in two columns.
    std::function<std::vector<double>(std::int32_t employee, std::size_t period)> values;
};

class CNumberValue : public CReportStatisticsBase::CValueSetBase
{
public:
    explicit CNumberValue(double value) : m_value(value) {}
    // A tolerance instead of an exact comparison, so a sum that floating point leaves at, say,
    // 1e-9 still counts as zero and goes with the hidden zero rows.
    bool IsZero() const override { return std::fabs(m_value) < 1e-6; }
    std::size_t AppendText(std::vector<std::u16string>& texts) const override
    {
        // lround rounds halves away from zero, so 2.5 reads "3". A value of 0.4 reads "0" and is
        // still not zero for IsZero, which looks at the unrounded number.
        const std::string digits = std::to_string(static_cast<long long>(std::lround(m_value)));
        texts.emplace_back(digits.begin(), digits.end());
        return texts.size();
    }
    double Value() const { return m_value; }

private:
    double m_value;
};

// Runs the engine of CReportStatisticsBase on invented figures. The constructor puts the options
// into the base's members and computes at once; the overrides answer who is left out and what an
// employee or the totals come to in a period. The object can be asked for results as soon as it is
// built.
class CTestStatistics : public CReportStatisticsBase
{
public:
    // The base class is built before m_options, so options.kind and options.periodLabelId are read
    // before the move empties options.
    CTestStatistics(CPlanTestEnvironment& environment, TestOptions options)
        : CReportStatisticsBase("ReportTestStatistics", options.kind, Host(environment), options.periodLabelId),
          m_options(std::move(options))
    {
        // Comes first because the assignments below must win over the stored settings. A value no
        // option covers, such as the last day of the week, stays as the settings gave it, so a
        // test has to store it before it builds the report.
        LoadStatisticsSettings();
        m_startDate = m_options.start;
        m_endDate = m_options.end;
        m_subdivision = m_options.subdivision;
        m_layoutSideBySide = m_options.sideBySide;
        m_hideZeroRows = m_options.hideZeroRows;
        m_amountPerEmployee = m_options.amountPerEmployee;
        m_amountTotal = m_options.amountTotal;
        m_individualPages = m_options.individualPages;
        m_columnCaptions = m_options.columns;
        m_firstColumnHeader = u"Type";
        m_valueHeaders = {u"Value"};
        // Has to be last: it works from the members set above and calls the overrides below, which
        // read m_options. The calls reach this class because its base and members are complete by
        // now. An export that is too large leaves from here as a CReportsException, so no report
        // object comes into being.
        ComputeStatistics();
    }

protected:
    bool IncludeEmployee(qmt_data::IEmployee* employee) override
    {
        return m_options.leftOut.count(employee->GetID()) == 0;
    }
    double ComputeEmployeeValueSets(CPeriodValueSets& valueSets, qmt_data::IEmployee* employee,
                                    std::size_t periodIndex) const override
    {
        std::vector<double> values = m_options.values ? m_options.values(employee->GetID(), periodIndex)
                                                      : std::vector<double>{0, 0};
        return Fill(valueSets, values);
    }
    double ComputeTotalValueSets(CPeriodValueSets& valueSets, std::size_t periodIndex) const override
    {
        // Adds the employees' sets by position, so each must still hold a set for every column,
        // zero or not, in column order. For January in TableOptions, 12 has {2, 0} and 15 has {0,
        // 5}, which makes {2, 5} and a row total of 7. The cast holds because Fill puts in nothing
        // but CNumberValue.
        std::vector<double> sums(m_columnCaptions.size(), 0.0);
        for (const CPeriodValueSets* employee : EmployeeValueSetsOfPeriod(periodIndex))
            for (std::size_t column = 0; column < sums.size(); ++column)
                sums[column] += static_cast<const CNumberValue&>(*employee->valueSets[column]).Value();
        return Fill(valueSets, sums);
    }

private:
    static ReportHost Host(CPlanTestEnvironment& environment)
    {
        // Static, as it runs for an argument of the base's constructor, before this object is
        // built. The host points into the environment, which has to outlive the report.
        ReportHost host;
        host.settings = &environment.settings;
        host.data = &environment.data;
        return host;
    }
    double Fill(CPeriodValueSets& valueSets, const std::vector<double>& values) const
    {
        // Makes one value set per number and stores its column in it, because the position no
        // longer tells the column once zero cells are dropped: a stacked {0, 5} keeps one set, at
        // position 0 but of column 1. The row total is made only when amounts per employee are
        // wanted, while the sum is returned either way.
        double sum = 0;
        for (std::size_t column = 0; column < values.size(); ++column) {
            valueSets.valueSets.push_back(std::make_unique<CNumberValue>(values[column]));
            valueSets.valueSets.back()->SetColumn(static_cast<std::int64_t>(column));
            sum += values[column];
        }
        if (m_options.amountPerEmployee)
            valueSets.rowTotal = std::make_unique<CNumberValue>(sum);
        return sum;
    }

    TestOptions m_options;
};

// Employees 12, 15 and 20 in one ward; collaborator 7 may edit 12, read 15
// and has no access to 20.
CFixtureSchedule BaseSchedule(const std::string& statisticsRestriction)
{
    // The restriction is pasted unquoted behind its JSON key, so it must be the text of a JSON
    // value such as "0". Employee 20 is employed and in the ward like the others but gets no
    // access entry; StatisticsFixture sets that access level by hand.
    CFixtureSchedule schedule;
    schedule.Group(1, "All")
        .Group(2, "Ward", 1, 1)
        .Employee(12, "Adams", "Ann")
        .Employee(15, "Baker", "Bob")
        .Employee(20, "Clark")
        .Employment(1, 12, Day(2023, 1, 1))
        .Employment(2, 15, Day(2023, 1, 1))
        .Employment(3, 20, Day(2023, 1, 1))
        .Membership(1, 12, 2)
        .Membership(2, 15, 2)
        .Membership(3, 20, 2)
        .User(1, 7, "restricted", "\"statistics_restriction\": " + statisticsRestriction)
        .EmployeeAccess(1, 7, 12, "read-and-write")
        .EmployeeAccess(2, 7, 15, "read-only");
    return schedule;
}

// Logs collaborator 7 in over the base schedule and fixes what the expected texts depend on, the
// date format and the strings. Both members have to stay alive while a report is in use, since its
// host and the current resources point to them.
struct StatisticsFixture
{
    explicit StatisticsFixture(const std::string& restriction = "0") : environment(BaseSchedule(restriction))
    {
        environment.LogIn(7, 2);
        static_cast<qmt_data::CEmployee*>(environment.Employee(20))->SetAccessLevel(qmt_data::AccessNone);
        environment.settings.SetString("DateFormatAlways", u"Y-m-d");
        // The current resources are one pointer for the whole process. Two fixtures alive together
        // would share the later one's strings, and whichever ended first would clear the pointer
        // for both, so the loops below make one fixture per case and let it go before the next.
        qmt_platform::SetCurrentResources(&strings);
    }
    // Runs before the members are destroyed, so the pointer is cleared while strings still exists
    // and does not dangle afterwards.
    ~StatisticsFixture() { qmt_platform::SetCurrentResources(nullptr); }

    CPlanTestEnvironment environment;
    CCaptionStrings strings;
};

std::vector<std::int32_t> Ids(const std::vector<qmt_data::IEmployee*>& employees)
{
    std::vector<std::int32_t> ids;
    for (qmt_data::IEmployee* employee : employees)
        ids.push_back(employee->GetID());
    return ids;
}

// period index -> the columns whose value sets are left
using Layout = std::map<std::uint64_t, std::vector<std::int64_t>>;

// A period dropped by the engine has no key here, whereas an entry with no value sets left would
// show with an empty list, since the lookup creates the key before the sets are read.
Layout LayoutOf(const CReportStatisticsBase::CPeriods& periods)
{
    Layout layout;
    for (const auto& entry : periods.entries) {
        std::vector<std::int64_t>& columns = layout[entry->periodIndex];
        for (const auto& valueSet : entry->valueSets)
            columns.push_back(valueSet->GetColumn());
    }
    return layout;
}

} // namespace

TEST(StatisticsEmployees, CountedByRestrictionAccessAndTheReport)
{
    struct Case
    {
        const char* restriction;
        std::set<std::int32_t> leftOutByReport;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"0", {}, {12, 15}}, // 20: no access, never counted
        {"1", {}, {12}},     // only the employees the user may edit
        {"2", {}, {}},
        {"3", {}, {}}, // a value no client writes: nobody, as 2
        {"0", {12}, {15}},
        {"1", {15}, {12}},
    };
    for (const Case& c : cases) {
        StatisticsFixture f(c.restriction);
        TestOptions options;
        options.leftOut = c.leftOutByReport;
        options.values = [](std::int32_t, std::size_t) { return std::vector<double>{1, 2}; };
        CTestStatistics report(f.environment, options);
        EXPECT_EQ(Ids(report.GetIncludedEmployees()), c.expected) << "restriction " << c.restriction;
        // ComputeEntryPeriods must answer null for an employee who is not counted, 20 included.
        // The count is 1 or 0 here, as an id stands at most once in an expected list.
        for (std::int32_t id : {12, 15, 20})
            EXPECT_EQ(report.ComputeEntryPeriods(f.environment.Employee(id)) != nullptr,
                      std::count(c.expected.begin(), c.expected.end(), id) == 1)
                << "restriction " << c.restriction << ", employee " << id;
    }
    StatisticsFixture f;
    f.environment.LogOut();
    CTestStatistics report(f.environment, {});
    EXPECT_TRUE(report.GetIncludedEmployees().empty()) << "no current user";
}

// What the data module keeps of an employee (its answers of the run's
// periods) is released once the run has finished with the employee: while
// the run adds the employees up for the totals and while an output asks for
// one employee after another, no other employee holds answers, and none
// does when the run has ended. The figures are the same when asked again.
TEST(StatisticsEmployees, TheRunHoldsOneEmployeesAnswersAtATime)
{
    StatisticsFixture f;
    const auto holds = [&f](std::int32_t id) {
        return static_cast<qmt_data::CEmployee*>(f.environment.Employee(id))->HoldsAnswers();
    };
    // Filled from inside the value function, which the engine calls while it works on one
    // employee. The id of any other employee still holding answers at that moment is noted, and
    // none must turn up.
    std::set<std::int32_t> othersHolding;
    TestOptions options;
    options.subdivision = StatisticsDays;
    options.start = Day(2024, 1, 1);
    options.end = Day(2024, 1, 7);
    options.amountTotal = true;
    options.values = [&](std::int32_t id, std::size_t period) {
        // Periods 0 to 6 are 1 to 7 January. The total period has index 7 and so asks for 8
        // January, which does not matter, as the test looks at who holds answers and not at the
        // number of hours.
        const DayNumber day = Day(2024, 1, 1) + static_cast<DayNumber>(period);
        // Called for its side effect as well: asking for hours makes the employee hold answers.
        // Without it nobody would hold any, and an empty othersHolding would prove nothing.
        const double hours = f.environment.Employee(id)->GetPlannedHours(day, day, 0, nullptr, nullptr);
        for (std::int32_t other : {12, 15, 20})
            if (other != id && holds(other))
                othersHolding.insert(other);
        return std::vector<double>{hours, double(id)};
    };
    {
        // The inner block ends the report's life before the last two checks, which look at the
        // employees once the run is over.
        CTestStatistics report(f.environment, options);
        ASSERT_EQ(Ids(report.GetIncludedEmployees()), (std::vector<std::int32_t>{12, 15}));
        EXPECT_TRUE(othersHolding.empty()) << "while the totals are added up";
        EXPECT_FALSE(holds(12));
        EXPECT_FALSE(holds(15)) << "the last one added up";
        for (std::int32_t id : {12, 15, 12}) {
            const CReportStatisticsBase::CPeriods* periods = report.ComputeEntryPeriods(f.environment.Employee(id));
            ASSERT_NE(periods, nullptr);
            // Seven days and the total make 8 entries. Column B carries the employee's id, so
            // figures mixed up between two employees would show in the next check.
            EXPECT_EQ(periods->entries.size(), 8u) << id;
            EXPECT_EQ(static_cast<const CNumberValue&>(*periods->entries.front()->valueSets[1]).Value(), double(id));
            EXPECT_TRUE(holds(id)) << id << " asked for";
        }
        EXPECT_TRUE(othersHolding.empty()) << "while an output asks for one after another";
    }
    EXPECT_FALSE(holds(12)) << "the run's last, when it ends";
    EXPECT_FALSE(holds(15));
}

TEST(StatisticsEmployees, OneEmployeeLeftShowsNoTotals)
{
    StatisticsFixture f("1");
    TestOptions options;
    options.amountTotal = true;
    options.values = [](std::int32_t employee, std::size_t) { return std::vector<double>{double(employee), 1}; };
    CTestStatistics report(f.environment, options);
    // Only 12 is left: a single employee gets no totals shown.
    EXPECT_FALSE(report.GetAmountTotal());
    // Null stands for the totals entry. The options ask for totals, but with the engine having
    // switched them off the entry has no texts.
    EXPECT_TRUE(report.GetEntryTexts(nullptr).cells.empty());
}

TEST(StatisticsZeroRows, SideBySideStackedAndExport)
{
    // 31 January, 1 February and the total: 12 is zero throughout; 15 has
    // a value in column B on 31 January (and so in the total period).
    const auto values = [](std::int32_t employee, std::size_t period) {
        // Index 1 is 1 February, the day on which both employees are zero, and index 2 is the
        // total. Were 15 zero there too, hiding zero rows would take the total period away as
        // well.
        if (employee == 15 && period != 1)
            return std::vector<double>{0, 3};
        return std::vector<double>{0, 0};
    };
    struct Case
    {
        const char* what;
        qmt_app_api::ReportOutputKind kind;
        bool sideBySide;
        bool hide;
        bool hideInExport;
        std::vector<std::int32_t> employees;
        Layout baker;
        Layout totals;
    };
    const Layout full = {{0, {0, 1}}, {1, {0, 1}}, {2, {0, 1}}};
    const auto print = qmt_app_api::ReportOutputPrint;
    const auto html = qmt_app_api::ReportOutputHtml;
    const auto exported = qmt_app_api::ReportOutputExport;
    // Side by side a row holds both columns, so the zero in A stays beside the 3 in B and just the
    // row of 1 February goes. Stacked, each column is a row of its own and A goes too, which
    // leaves {0, {1}} and {2, {1}}. An export keeps zero rows although the report hides them,
    // unless its own setting says otherwise.
    const Case cases[] = {
        {"shown", print, true, false, false, {12, 15}, full, full},
        {"side by side", print, true, true, false, {15}, {{0, {0, 1}}, {2, {0, 1}}}, {{0, {0, 1}}, {2, {0, 1}}}},
        {"stacked", html, false, true, false, {15}, {{0, {1}}, {2, {1}}}, {{0, {1}}, {2, {1}}}},
        {"export keeps zero rows", exported, false, true, false, {12, 15}, full, full},
        {"export told to hide them", exported, false, true, true, {15}, {{0, {1}}, {2, {1}}}, {{0, {1}}, {2, {1}}}},
    };
    for (const Case& c : cases) {
        StatisticsFixture f;
        TestOptions options;
        options.kind = c.kind;
        options.sideBySide = c.sideBySide;
        options.hideZeroRows = c.hide;
        options.amountTotal = true;
        options.subdivision = StatisticsDays;
        options.start = Day(2024, 1, 31);
        options.end = Day(2024, 2, 1);
        options.values = values;
        f.environment.settings.SetBool("ReportsEmployeeStatisticsHideZeroRowsExport", c.hideInExport);
        CTestStatistics report(f.environment, options);
        EXPECT_EQ(Ids(report.GetIncludedEmployees()), c.employees) << c.what;
        qmt_data::IEmployee* baker = f.environment.Employee(15);
        const CReportStatisticsBase::CPeriods* bakers = report.ComputeEntryPeriods(baker);
        ASSERT_NE(bakers, nullptr) << c.what;
        EXPECT_EQ(LayoutOf(*bakers), c.baker) << c.what;
        EXPECT_EQ(LayoutOf(report.GetTotalPeriods()), c.totals) << c.what;
        // With zero rows hidden nothing of 12 is left, so his periods are null, just as for
        // somebody without access.
        EXPECT_EQ(report.ComputeEntryPeriods(f.environment.Employee(12)) != nullptr, c.employees.size() == 2)
            << c.what;
        // Totals are reported when at least two employees are left. The check of GetTotalPeriods
        // above shows that the total periods are still worked out when there is one.
        EXPECT_EQ(report.GetAmountTotal(), c.employees.size() >= 2) << c.what;
    }
}

// A workbook that cannot hold the rows of the range as the bound cuts it is
// refused (code 2) before any value is computed: two employees of a column
// whose figures the data module keeps nothing of, by day with a million days
// stored: 436,906 days, 1,310,718 rows with the totals.
TEST(StatisticsPeriods, AWorkbookThatCannotHoldTheRowsIsRefusedBeforeComputing)
{
    StatisticsFixture f;
    f.environment.settings.SetInt("ReportsExportFormat", qmt_app_api::ReportExportXlsx);
    f.environment.settings.SetInt("ReportsEmployeeStatisticsMaximumDays", 1000000);
    TestOptions options;
    options.kind = qmt_app_api::ReportOutputExport;
    options.subdivision = StatisticsDays;
    options.amountTotal = true;
    options.columns = {u"A"};
    // An xlsx sheet ends at row 1,048,576. Two employees and the totals are three entries of
    // 436,906 rows, too many together, while the two employees alone would make 873,812 and fit,
    // so amountTotal matters here.
    options.start = Day(1601, 1, 1);
    options.end = Day(9999, 12, 31);
    std::size_t computed = 0;
    options.values = [&computed](std::int32_t, std::size_t) {
        ++computed;
        return std::vector<double>{1};
    };
    int code = 0;
    // The constructor does the computing, so the refusal comes out of it as an exception. If none
    // came, code would stay 0 and the check below would fail.
    try {
        CTestStatistics report(f.environment, options);
    } catch (const CReportsException& e) {
        code = e.GetCode();
    }
    EXPECT_EQ(code, qmt_app_api::ReportResultXlsxLimitExceeded);
    EXPECT_EQ(computed, 0u);
}

TEST(StatisticsTexts, PresentValuesRowTotalsAndTotals)
{
    StatisticsFixture f;
    TestOptions options;
    options.hideZeroRows = true; // stacked: zero cells go
    options.amountPerEmployee = true;
    options.amountTotal = true;
    options.periodLabelId = 51061;
    options.values = [](std::int32_t employee, std::size_t period) {
        // 12 has 2 and 0 in each period, 15 the period's index and 5. In January the index is 0,
        // so the A cell of 15 is hidden and just B is left, while in February both stay.
        return employee == 12 ? std::vector<double>{2, 0} : std::vector<double>{double(period), 5};
    };
    CTestStatistics report(f.environment, options);
    qmt_data::IEmployee* adams = f.environment.Employee(12);
    qmt_data::IEmployee* baker = f.environment.Employee(15);
    using Cells = std::map<std::int64_t, std::vector<std::u16string>>;
    // Periods: January, February, the total; 12's zero column B is hidden.
    const auto adamsTexts = report.GetEntryTexts(adams);
    const auto bakerTexts = report.GetEntryTexts(baker);
    const auto totalTexts = report.GetEntryTexts(nullptr);
    EXPECT_EQ(adamsTexts.cells.at(0), (Cells{{0, {u"2"}}}));
    EXPECT_EQ(bakerTexts.cells.at(0), (Cells{{1, {u"5"}}}));
    EXPECT_EQ(bakerTexts.cells.at(1), (Cells{{0, {u"1"}}, {1, {u"5"}}}));
    EXPECT_EQ(bakerTexts.rowTotals.at(1), std::vector<std::u16string>{u"6"});
    // February comes to 2 + 1 = 3 in A and 0 + 5 = 5 in B, and so to 8 for the row. The zero
    // hidden for 12 changes nothing in the sums.
    EXPECT_EQ(totalTexts.cells.at(1), (Cells{{0, {u"3"}}, {1, {u"5"}}}));
    EXPECT_EQ(totalTexts.rowTotals.at(1), std::vector<std::u16string>{u"8"});
    ASSERT_EQ(report.GetCaptionLines().size(), 1u);
    EXPECT_EQ(report.GetCaptionLines()[0].first, u"Period:");
    EXPECT_EQ(report.GetCaptionLines()[0].second, u"2024-01-01 - 2024-02-29");

    // The same figures again as an export. The engine still computes the value sets, which the
    // export rows are written from, but makes no display texts, period captions or caption lines.
    options.kind = qmt_app_api::ReportOutputExport;
    CTestStatistics exported(f.environment, options);
    EXPECT_EQ(exported.GetIncludedEmployees().size(), 2u);
    ASSERT_NE(exported.ComputeEntryPeriods(adams), nullptr) << "the export has the values";
    EXPECT_EQ(LayoutOf(*exported.ComputeEntryPeriods(adams)), (Layout{{0, {0, 1}}, {1, {0, 1}}, {2, {0, 1}}}))
        << "zero rows hidden in print only";
    EXPECT_TRUE(exported.GetEntryTexts(adams).cells.empty()) << "and reads them itself";
    EXPECT_TRUE(exported.GetPeriodCaptions().empty());
    EXPECT_TRUE(exported.GetCaptionLines().empty());
}

TEST(StatisticsCaptions, ByPeriodAndWeekNumbering)
{
    struct Case
    {
        const char* what;
        DayNumber start, end;
        int subdivision;
        int lastDayOfWeek;
        // The cases use 0 for ISO weeks, which start on Monday, and 1 for weeks that start on
        // Sunday.
        int weekNumbering;
        std::vector<std::u16string> expected;
    };
    // In these cases a full year or month goes by its name, a single day by weekday and date, a
    // full week by its dates with the number behind, and a cut month or week by its two dates. A
    // week has no number if it does not start on the numbering's first day, as with
    // Sunday-to-Saturday weeks under ISO numbering. The last caption is Total, also for a single
    // period.
    const Case cases[] = {
        {"one month alone", Day(2024, 3, 1), Day(2024, 3, 31), 3, 6, 0, {u"Total"}},
        {"reversed whole range", Day(2024, 3, 31), Day(2024, 3, 1), 0, 6, 0, {u"Total"}},
        {"months",
         Day(2024, 1, 15),
         Day(2024, 3, 10),
         3,
         6,
         0,
         {u"2024-01-15 - 2024-01-31", u"February 2024", u"2024-03-01 - 2024-03-10", u"Total"}},
        {"ISO weeks",
         Day(2024, 1, 3),
         Day(2024, 1, 21),
         2,
         6,
         0,
         {u"2024-01-03 - 2024-01-07", u"2024-01-08 - 2024-01-14 (Week 2)", u"2024-01-15 - 2024-01-21 (Week 3)",
          u"Total"}},
        {"Sunday-start weeks",
         Day(2024, 1, 3),
         Day(2024, 1, 21),
         2,
         5,
         1,
         {u"2024-01-03 - 2024-01-06", u"2024-01-07 - 2024-01-13 (Week 2)", u"2024-01-14 - 2024-01-20 (Week 3)",
          u"Sunday 2024-01-21", u"Total"}},
        {"weeks cut to another day than the numbering's",
         Day(2024, 1, 7),
         Day(2024, 1, 20),
         2,
         5,
         0,
         {u"2024-01-07 - 2024-01-13", u"2024-01-14 - 2024-01-20", u"Total"}},
        {"years", Day(2023, 1, 1), Day(2024, 12, 31), 4, 6, 0, {u"2023", u"2024", u"Total"}},
        {"days over a leap day",
         Day(2024, 2, 28),
         Day(2024, 3, 1),
         1,
         6,
         0,
         {u"Wednesday 2024-02-28", u"Thursday 2024-02-29", u"Friday 2024-03-01", u"Total"}},
    };
    for (const Case& c : cases) {
        StatisticsFixture f;
        f.environment.settings.SetInt("WeekNumberingSystemAlways", c.weekNumbering);
        f.environment.settings.SetInt("ReportsEmployeeStatisticsSubdivisionLastDayOfWeek", c.lastDayOfWeek);
        TestOptions options;
        options.start = c.start;
        options.end = c.end;
        options.subdivision = c.subdivision;
        CTestStatistics report(f.environment, options);
        EXPECT_EQ(report.GetPeriodCaptions(), c.expected) << c.what;
    }
}

TEST(StatisticsCaptions, FormatsFromSettingsFallBackWhenTheyDoNotFit)
{
    struct Case
    {
        const char16_t* monthFormat;
        const char16_t* weekFormat;
        std::u16string month;
        std::u16string week;
    };
    // For months %1 is the name and %2 the year, for weeks %1 is the dates and %2 the week text,
    // so "%2!d!/%1" gives "2024/February". The second pair has inserts that do not fit, such as %3
    // and %s, and the captions then come out in the usual form.
    const Case cases[] = {
        {u"%2!d!/%1", u"%2: %1", u"2024/February", u"Week 2: 2024-01-08 - 2024-01-14"},
        {u"%1 %s %3", u"%n%x %08x", u"February 2024", u"2024-01-08 - 2024-01-14 (Week 2)"},
    };
    for (const Case& c : cases) {
        StatisticsFixture f;
        f.environment.settings.SetInt("WeekNumberingSystemAlways", 0);
        f.environment.settings.SetString("ReportsEmployeeStatisticsSubdivisionFormatCalendarMonth", c.monthFormat);
        f.environment.settings.SetString("ReportsEmployeeStatisticsSubdivisionFormatCalendarWeek", c.weekFormat);
        TestOptions months;
        months.start = Day(2024, 1, 15);
        months.end = Day(2024, 3, 10);
        // Index 1 is February, the first full month; index 0, 15 to 31 January, is a cut one and
        // would not show the format. For the weeks below, index 1 is likewise the first full one,
        // 8 to 14 January.
        EXPECT_EQ(CTestStatistics(f.environment, months).GetPeriodCaptions()[1], c.month);
        TestOptions weeks;
        weeks.start = Day(2024, 1, 3);
        weeks.end = Day(2024, 1, 21);
        weeks.subdivision = StatisticsWeeks;
        EXPECT_EQ(CTestStatistics(f.environment, weeks).GetPeriodCaptions()[1], c.week);
    }
}

namespace {

// Ann Adams (12) has 2 in column A and 0 in B, Bob Baker (15) the period's
// index in A and 5 in B; January, February and the total period.
TestOptions TableOptions()
{
    TestOptions options;
    options.amountPerEmployee = true;
    options.amountTotal = true;
    options.values = [](std::int32_t employee, std::size_t period) {
        return employee == 12 ? std::vector<double>{2, 0} : std::vector<double>{double(period), 5};
    };
    return options;
}

} // namespace

TEST(StatisticsTable, SideBySideRows)
{
    struct Case
    {
        const char* what;
        // Ends the range on 31 January, which leaves one period and so no separate total row.
        bool oneMonth;
        bool amountPerEmployee;
        std::vector<StatisticsSideBySideRow> baker;
        std::vector<StatisticsSideBySideRow> totals;
    };
    const Case cases[] = {
        {"periods with amounts",
         false,
         true,
         {{u"January 2024", u"0", u"5", u"5"}, {u"February 2024", u"1", u"5", u"6"}, {u"Total", u"2", u"5", u"7"}},
         {{u"January 2024", u"2", u"5", u"7"}, {u"February 2024", u"3", u"5", u"8"}, {u"Total", u"4", u"5", u"9"}}},
        {"without amounts",
         false,
         false,
         {{u"January 2024", u"0", u"5"}, {u"February 2024", u"1", u"5"}, {u"Total", u"2", u"5"}},
         {{u"January 2024", u"2", u"5"}, {u"February 2024", u"3", u"5"}, {u"Total", u"4", u"5"}}},
        {"one period has no period cell", true, true, {{u"0", u"5", u"5"}}, {{u"2", u"5", u"7"}}},
    };
    for (const Case& c : cases) {
        StatisticsFixture f;
        TestOptions options = TableOptions();
        options.sideBySide = true;
        options.amountPerEmployee = c.amountPerEmployee;
        if (c.oneMonth)
            options.end = Day(2024, 1, 31);
        CTestStatistics report(f.environment, options);
        const CReportEmployeeStatisticsTableBase table(report, &f.environment.settings);
        std::vector<StatisticsSideBySideRow> rows;
        bool lastIsTotal = false;
        EXPECT_EQ(table.BuildSideBySideRows(f.environment.Employee(15), rows, lastIsTotal), c.baker.size()) << c.what;
        EXPECT_EQ(rows, c.baker) << c.what;
        // Holds for the single period too: its one row covers the whole range and counts as the
        // total.
        EXPECT_TRUE(lastIsTotal) << c.what;
        rows.clear();
        table.BuildSideBySideRows(nullptr, rows, lastIsTotal);
        EXPECT_EQ(rows, c.totals) << c.what;
    }
}

TEST(StatisticsTable, StackedRowsAndTheAmountRow)
{
    using Kind = StatisticsRowKind;
    struct Case
    {
        bool showAmountAlways;
        std::vector<StatisticsStackedRow> adams;
    };
    // Column B of Adams is zero and hidden: one value row per period, so no
    // amount row unless it always shows.
    const Case cases[] = {
        {false,
         {{Kind::Period, {u"January 2024"}, false},
          {Kind::Value, {u"A", u"2"}, false},
          {Kind::Period, {u"February 2024"}, false},
          {Kind::Value, {u"A", u"2"}, false},
          {Kind::Period, {u"Total"}, true},
          {Kind::Value, {u"A", u"2"}, true}}},
        {true,
         {{Kind::Period, {u"January 2024"}, false},
          {Kind::Value, {u"A", u"2"}, false},
          {Kind::Amount, {u"Sum", u"2"}, false},
          {Kind::Period, {u"February 2024"}, false},
          {Kind::Value, {u"A", u"2"}, false},
          {Kind::Amount, {u"Sum", u"2"}, false},
          {Kind::Period, {u"Total"}, true},
          {Kind::Value, {u"A", u"2"}, true},
          {Kind::Amount, {u"Sum", u"2"}, true}}},
    };
    for (const Case& c : cases) {
        StatisticsFixture f;
        f.environment.settings.SetBool("ReportsEmployeeStatisticsTableShowAmountRowAlways", c.showAmountAlways);
        TestOptions options = TableOptions();
        options.hideZeroRows = true;
        CTestStatistics report(f.environment, options);
        const CReportEmployeeStatisticsTableBase table(report, &f.environment.settings);
        std::vector<StatisticsStackedRow> rows;
        table.BuildStackedRows(f.environment.Employee(12), rows, u"Sum");
        EXPECT_EQ(rows, c.adams) << "always " << c.showAmountAlways;
        rows.clear();
        table.BuildStackedRows(f.environment.Employee(15), rows, u"Sum");
        // January: its period row and column B; the other periods: period
        // row, A, B and the amount.
        ASSERT_EQ(rows.size(), c.showAmountAlways ? 11u : 10u);
        EXPECT_EQ(rows[1], (StatisticsStackedRow{Kind::Value, {u"B", u"5"}, false}));
        // January gives 2 rows, or 3 with the amount, and February and the total give 4 each, so
        // 10 or 11 in all. Index 2 is therefore January's amount when that row always shows, and
        // February's period row when not.
        EXPECT_EQ(rows[2].kind, c.showAmountAlways ? Kind::Amount : Kind::Period);
        // The last row belongs to the total period, which has two value rows, 2 and 5, and so
        // shows its amount of 7 under both settings; true marks the row as part of the total
        // period.
        EXPECT_EQ(rows.back(), (StatisticsStackedRow{Kind::Amount, {u"Sum", u"7"}, true}));
    }
}

TEST(StatisticsTable, EntriesEndWithTheTotalsOfSeveralEmployees)
{
    StatisticsFixture f;
    CTestStatistics both(f.environment, TableOptions());
    const CReportEmployeeStatisticsTableBase table(both, &f.environment.settings);
    EXPECT_EQ(table.GetTableEntries(), (std::vector<qmt_data::IEmployee*>{f.environment.Employee(12),
                                                                         f.environment.Employee(15), nullptr}));
    EXPECT_EQ(table.GetDisplayName(f.environment.Employee(15)), u"Baker, Bob");

    TestOptions narrowed = TableOptions();
    // The options still ask for totals, but with 15 alone left the list must not end with null,
    // the entry that stands for the totals.
    narrowed.leftOut = {12};
    CTestStatistics one(f.environment, narrowed);
    const CReportEmployeeStatisticsTableBase single(one, &f.environment.settings);
    EXPECT_EQ(single.GetTableEntries(), (std::vector<qmt_data::IEmployee*>{f.environment.Employee(15)}));
}

namespace {

// Gives each test an empty folder of its own, runs the HTML output or the export into it and reads
// the files back. Process id and test name make up the folder's name, so test processes that run
// side by side keep apart.
class StatisticsOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("vm_statistics_output_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder may be left from an ended process that had the same id. It is removed first
        // because Files() lists everything in the folder.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Maps caption indexes to string ids. Where CCaptionStrings has no text of its own for an
        // id, it gives S and the number, which is why 50910 reads "S50910" in the expected
        // exports.
        ids.captions = {{0, 50901},  {2, 51200},  {3, 51201},  {4, 51100},  {5, 51101},  {7, 51251},
                        {8, 51252},  {10, 50910}, {11, 51085}, {12, 51061}, {13, 51010}, {14, 51013}};
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Runs the HTML output into statistics.html and answers the result code.
    int Write(StatisticsFixture& f, const TestOptions& options)
    {
        f.environment.settings.SetString("ReportsHtmlPath",
                                         (folder / "statistics.html").u16string().c_str());
        // The page writer works on the finished report and, declared after it, is destroyed before
        // it. Further pages go beside the path set above, as statistics-1.html and so on.
        CTestStatistics report(f.environment, options);
        CReportHtmlEmployeeStatisticsTableBase html(&f.environment.settings, &f.strings, &ids, report);
        return html.Run();
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives the files in no set order, while the tests compare with a
        // sorted list. The hyphen sorts before the dot, so statistics-1.html comes before
        // statistics.html.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Read(const std::string& name) const
    {
        // A file that does not exist gives an empty text and no error; the export test relies on
        // that for the folder that is not there.
        std::ifstream file(folder / name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static std::size_t Count(const std::string& text, const std::string& what)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }

    std::filesystem::path folder;
    ReportResourceIds ids;
};

} // namespace

TEST_F(StatisticsOutput, FilesPerModeAndNumbering)
{
    struct Case
    {
        const char* what;
        const char* restriction;
        bool individual;
        std::set<std::int32_t> leftOut;
        std::vector<std::string> files;
    };
    // Individual pages number the two employees 1 and 2 and the totals 3, and statistics.html
    // becomes the index. With one employee left there are no totals and no index, so that page is
    // written under the plain name, as is the page for nobody.
    const Case cases[] = {
        {"all employees on one page", "0", false, {}, {"statistics.html"}},
        {"individual pages, then the totals",
         "0",
         true,
         {},
         {"statistics-1.html", "statistics-2.html", "statistics-3.html", "statistics.html"}},
        {"one employee: his page alone", "0", true, {12}, {"statistics.html"}},
        {"nobody counted", "2", true, {}, {"statistics.html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp emptied the folder once for the whole test. Without this the numbered pages of the
        // second case would still be listed in the third, which expects a single file.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        StatisticsFixture f(c.restriction);
        TestOptions options = TableOptions();
        options.individualPages = c.individual;
        options.leftOut = c.leftOut;
        ASSERT_EQ(Write(f, options), 0);
        EXPECT_EQ(Files(), c.files);
    }
    StatisticsFixture f("2");
    ASSERT_EQ(Write(f, TableOptions()), 0);
    const std::string page = Read("statistics.html");
    EXPECT_NE(page.find("no-data"), std::string::npos) << page;
    EXPECT_EQ(page.find("<table class=\"statistics\""), std::string::npos) << page;
}

TEST_F(StatisticsOutput, SideBySideAndStackedTables)
{
    StatisticsFixture f;
    TestOptions options = TableOptions();
    options.sideBySide = true;
    options.columns = {u"<b>Night & day</b>", u"B"};
    ASSERT_EQ(Write(f, options), 0);
    std::string page = Read("statistics.html");
    EXPECT_NE(page.find("&lt;b&gt;Night &amp; day&lt;/b&gt;"), std::string::npos) << page;
    EXPECT_EQ(page.find("<b>Night"), std::string::npos);
    // Two employees and the totals, each with January, February and the
    // total period: the total period's four cells (period, A, B, amount)
    // are marked on three rows; every row ends with its amount.
    EXPECT_EQ(Count(page, "total-period\""), 3u * 4u) << page;
    // Three entries of three rows give 9 amount cells. The pattern has no closing quote, so amount
    // cells that also carry total-period count too; the pattern for total-period above has one,
    // which keeps the style rule of that name out of its count.
    EXPECT_EQ(Count(page, "class=\"amount"), 9u) << page;
    // Two cells of each employee span the three rows, and one cell of the totals does, which makes
    // 5.
    EXPECT_EQ(Count(page, "rowspan=\"3\""), 2u * 2u + 1u) << page;
    EXPECT_EQ(Count(page, "<tr class=\"total-amount\""), 3u) << page;

    options.sideBySide = false;
    ASSERT_EQ(Write(f, options), 0);
    page = Read("statistics.html");
    // Stacked: a period row per entry and period spanning the value header
    // and the column's caption.
    EXPECT_EQ(Count(page, "class=\"period"), 9u) << page;
    EXPECT_NE(page.find("Type"), std::string::npos);
    EXPECT_NE(page.find("Value"), std::string::npos);
}

namespace {

// The rules of a page's style element: selector -> property -> value, with
// the blanks of the selectors and values as they stand.
using StyleRules = std::map<std::string, std::map<std::string, std::string>>;

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \n\t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \n\t") - first + 1);
}

// Takes the text of the first style element apart at }, then {, then ; and :, so "td.amount {
// font-weight: bold; text-align: right }" becomes one selector with two properties. It expects
// flat rules, with no block inside another. A page without a style element gives an empty map.
StyleRules RulesOf(const std::string& page)
{
    StyleRules rules;
    const std::size_t begin = page.find("<style>");
    const std::size_t end = page.find("</style>");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return rules;
    std::istringstream blocks(page.substr(begin + 7, end - begin - 7));
    std::string block;
    while (std::getline(blocks, block, '}')) {
        const std::size_t open = block.find('{');
        if (open == std::string::npos)
            continue;
        // A selector that comes again adds to its earlier properties, and a property given twice
        // keeps the later value.
        auto& properties = rules[Trimmed(block.substr(0, open))];
        std::istringstream declarations(block.substr(open + 1));
        std::string declaration;
        while (std::getline(declarations, declaration, ';')) {
            const std::size_t colon = declaration.find(':');
            if (colon != std::string::npos)
                properties[Trimmed(declaration.substr(0, colon))] = Trimmed(declaration.substr(colon + 1));
        }
    }
    return rules;
}

} // namespace

// Every page that holds a statistics table (all employees, one employee, the
// totals) carries the tables' style; the index page and the page without
// data hold no such table and none of its rules.
TEST_F(StatisticsOutput, TheTablesStyleOnEveryPageWithATable)
{
    struct Rule
    {
        const char* selector;
        const char* property;
        const char* value;
    };
    const Rule rules[] = {
        {"table.statistics", "border-collapse", "collapse"},
        {"table.statistics", "margin-bottom", "1em"},
        {"table.statistics th, table.statistics td", "padding-top", "5px"},
        {"table.statistics th, table.statistics td", "padding-left", "10px"},
        {"table.statistics th, table.statistics td", "padding-right", "10px"},
        {"table.statistics th, table.statistics td", "vertical-align", "top"},
        {"table.statistics th, table.statistics td", "border", "1px solid"},
        {"table.statistics tr:last-child th", "border-bottom", "2px solid #000000"},
        {"table.statistics tr.total-amount td", "font-weight", "bold"},
        {"table.statistics td.amount", "font-weight", "bold"},
        {"table.statistics td.amount", "text-align", "right"},
        {"table.statistics td.period", "text-align", "center"},
        {"table.statistics td.period", "background-color", "#eeeeee"},
        {"table.statistics td.total-period", "font-weight", "bold"},
        {"table.statistics tbody tr:hover", "background-color", "#cccccc"},
        {"div.total-amount", "font-weight", "bold"},
        {"div.total-amount", "margin-bottom", "1em"},
    };
    struct Page
    {
        const char* what;
        const char* restriction;
        bool individualPages;
        const char* file;
        bool styled;
    };
    const Page pages[] = {
        {"all employees", "0", false, "statistics.html", true},
        {"the index", "0", true, "statistics.html", false},
        {"the first employee", "0", true, "statistics-1.html", true},
        {"the second employee", "0", true, "statistics-2.html", true},
        {"the totals", "0", true, "statistics-3.html", true},
        {"nobody counted", "2", false, "statistics.html", false},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.what);
        StatisticsFixture f(page.restriction);
        TestOptions options = TableOptions();
        options.individualPages = page.individualPages;
        ASSERT_EQ(Write(f, options), 0);
        const std::string text = Read(page.file);
        const StyleRules written = RulesOf(text);
        // The index and the page without data have style rules too. Without this check an empty or
        // missing file would pass the loop below, as no table rule is found in it.
        ASSERT_FALSE(written.empty()) << text;
        for (const Rule& rule : rules) {
            const auto selector = written.find(rule.selector);
            if (!page.styled) {
                EXPECT_EQ(selector, written.end()) << rule.selector;
                continue;
            }
            ASSERT_NE(selector, written.end()) << rule.selector << "\n" << text;
            const auto property = selector->second.find(rule.property);
            ASSERT_NE(property, selector->second.end()) << rule.selector << " " << rule.property;
            EXPECT_EQ(property->second, rule.value) << rule.selector << " " << rule.property;
        }
    }
}

namespace {

// Joins the statistics to the export writer: Run hands WriteStatisticsExportRows one function for
// the column headers and one for the values of a period, and RunExport wraps the writing and gives
// back the result code. The report is held by reference and must outlive the export.
class CTestStatisticsExport : public CReportExportBase
{
public:
    CTestStatisticsExport(StatisticsFixture& f, const CReportStatisticsBase& statistics,
                          const ReportResourceIds* ids, bool failingCells = false)
        : CReportExportBase(&f.environment.settings, &f.strings, ids), m_statistics(statistics),
          m_failingCells(failingCells)
    {
    }
    int Run() override
    {
        StatisticsExportCells cells;
        cells.header = [](CReportExportBase& out) {
            out.AddCell(u"A");
            out.AddCell(u"B");
        };
        cells.values = [this](CReportExportBase& out, const CReportStatisticsBase::CPeriodValueSets& valueSets) {
            // Fails in the middle of writing a row. It is no CReportsException, and the run must
            // still end with code 3 and leave the older file as it was.
            if (m_failingCells)
                throw std::runtime_error("a value the report cannot write");
            for (const auto& valueSet : valueSets.valueSets)
                out.AddNumberCell(static_cast<const CNumberValue&>(*valueSet).Value());
        };
        return RunExport([&] { WriteStatisticsExportRows(*this, m_statistics, cells); });
    }

private:
    const CReportStatisticsBase& m_statistics;
    bool m_failingCells;
};

} // namespace

TEST_F(StatisticsOutput, ExportRowsPerEmployeePeriodAndTotals)
{
    struct Case
    {
        const char* what;
        bool oneMonth;
        bool hideZeroRows;
        std::string expected; // the file's text, or the workbook's cells
        int format = qmt_app_api::ReportExportText;
        bool caption = false;
        bool headerRow = true;
        bool databaseId = true;
        bool extraTextFlag = true;
        const char16_t* extraText = u"Checked by hand";
        // 65001 is UTF-8. Under 1252 the letter ü is the single byte FC, which the expected text
        // of that case spells out.
        int codePage = 65001;
        const char* file = "statistics.txt"; // empty: no path
        bool failingCells = false;
        // 0 is success; the cases expect 3 when writing a cell throws, 5 when the folder does not
        // exist and 6 when no path is set.
        int code = 0;
    };
    // A full row holds the id, the names, a cell left empty here, the first and last day of the
    // period and then A and B. In the rows of the totals the id is empty and the caption S50910
    // stands in the place of the surname. The row before the extra text is blank, so in the text
    // format it consists of 7 tabs for the 8 columns.
    const Case cases[] = {
        {"two months and the total",
         false,
         false,
         "S51029\tS51011\tS51012\tS51013\tS51050\tS51051\tA\tB\n"
         "12\tAdams\tAnn\t\t2024-01-01\t2024-01-31\t2\t0\n"
         "12\tAdams\tAnn\t\t2024-02-01\t2024-02-29\t2\t0\n"
         "12\tAdams\tAnn\t\t2024-01-01\t2024-02-29\t2\t0\n"
         "15\tBaker\tBob\t\t2024-01-01\t2024-01-31\t0\t5\n"
         "15\tBaker\tBob\t\t2024-02-01\t2024-02-29\t1\t5\n"
         "15\tBaker\tBob\t\t2024-01-01\t2024-02-29\t2\t5\n"
         "\tS50910\t\t\t2024-01-01\t2024-01-31\t2\t5\n"
         "\tS50910\t\t\t2024-02-01\t2024-02-29\t3\t5\n"
         "\tS50910\t\t\t2024-01-01\t2024-02-29\t4\t5\n"
         "\t\t\t\t\t\t\t\n" // the text writer fills every row to the widest
         "Checked by hand\t\t\t\t\t\t\t"},
        {"one period: no period columns; zero rows kept",
         true,
         true,
         "S51029\tS51011\tS51012\tS51013\tA\tB\n"
         "12\tAdams\tAnn\t\t2\t0\n"
         "15\tBaker\tBob\t\t0\t5\n"
         "\tS50910\t\t\t2\t5\n"
         "\t\t\t\t\t\n"
         "Checked by hand\t\t\t\t\t"},
        {.what = "caption rows of the groups and the range; no ids, no extra text",
         .oneMonth = false,
         .hideZeroRows = false,
         .expected = "S51200:\tWard\t\t\t\t\t\n"
                     "S51251:\t2024-01-01\t\t\t\t\t\n"
                     "S51252:\t2024-02-29\t\t\t\t\t\n"
                     "\t\t\t\t\t\t\n"
                     "S51011\tS51012\tS51013\tS51050\tS51051\tA\tB\n"
                     "Adams\tAnn\t\t2024-01-01\t2024-01-31\t2\t0\n"
                     "Adams\tAnn\t\t2024-02-01\t2024-02-29\t2\t0\n"
                     "Adams\tAnn\t\t2024-01-01\t2024-02-29\t2\t0\n"
                     "Baker\tBob\t\t2024-01-01\t2024-01-31\t0\t5\n"
                     "Baker\tBob\t\t2024-02-01\t2024-02-29\t1\t5\n"
                     "Baker\tBob\t\t2024-01-01\t2024-02-29\t2\t5\n"
                     "S50910\t\t\t2024-01-01\t2024-01-31\t2\t5\n"
                     "S50910\t\t\t2024-02-01\t2024-02-29\t3\t5\n"
                     "S50910\t\t\t2024-01-01\t2024-02-29\t4\t5",
         .caption = true,
         .databaseId = false,
         .extraTextFlag = false},
        {.what = "no header row; an empty extra text writes no rows",
         .oneMonth = true,
         .hideZeroRows = false,
         .expected = "12\tAdams\tAnn\t\t2\t0\n"
                     "15\tBaker\tBob\t\t0\t5\n"
                     "\tS50910\t\t\t2\t5",
         .headerRow = false,
         .extraText = u""},
        {.what = "CSV: separated and quoted",
         .oneMonth = true,
         .hideZeroRows = false,
         .expected = "S51029,S51011,S51012,S51013,A,B\n"
                     "12,Adams,Ann,,2,0\n"
                     "15,Baker,Bob,,0,5\n"
                     ",S50910,,,2,5\n"
                     ",,,,,\n"
                     "\"Checked, \"\"twice\"\"\",,,,,",
         .format = qmt_app_api::ReportExportCsv,
         .extraText = u"Checked, \"twice\""},
        {.what = "CSV in code page 1252",
         .oneMonth = true,
         .hideZeroRows = false,
         .expected = "12,Adams,Ann,,2,0\n"
                     "15,Baker,Bob,,0,5\n"
                     ",S50910,,,2,5\n"
                     ",,,,,\n"
                     "Gepr\xFC" "ft,,,,,",
         .format = qmt_app_api::ReportExportCsv,
         .headerRow = false,
         .extraText = u"Gepr\u00fcft",
         .codePage = 1252},
        {.what = "xlsx: ids as integers, periods as dates, values as numbers",
         .oneMonth = false,
         .hideZeroRows = false,
         .expected = "sS51029\tsS51011\tsS51012\tsS51013\tsS51050\tsS51051\tsA\tsB\n"
                     "i12\tsAdams\tsAnn\ts\td45292\td45322\tn2\tn0\n"
                     "i12\tsAdams\tsAnn\ts\td45323\td45351\tn2\tn0\n"
                     "i12\tsAdams\tsAnn\ts\td45292\td45351\tn2\tn0\n"
                     "i15\tsBaker\tsBob\ts\td45292\td45322\tn0\tn5\n"
                     "i15\tsBaker\tsBob\ts\td45323\td45351\tn1\tn5\n"
                     "i15\tsBaker\tsBob\ts\td45292\td45351\tn2\tn5\n"
                     "s\tsS50910\ts\ts\td45292\td45322\tn2\tn5\n"
                     "s\tsS50910\ts\ts\td45323\td45351\tn3\tn5\n"
                     "s\tsS50910\ts\ts\td45292\td45351\tn4\tn5\n"
                     "\t\t\t\t\t\t\t\n"
                     "sChecked by hand\t\t\t\t\t\t\t",
         .format = qmt_app_api::ReportExportXlsx,
         .file = "statistics.xlsx"},
        {.what = "no path: nothing written", .oneMonth = true, .hideZeroRows = false, .expected = "older",
         .file = "", .code = 6},
        {.what = "a folder that is not there",
         .oneMonth = true,
         .hideZeroRows = false,
         .expected = "",
         .file = "missing/statistics.txt",
         .code = 5},
        {.what = "a cell the report cannot write: the older file stays",
         .oneMonth = true,
         .hideZeroRows = false,
         .expected = "older",
         .failingCells = true,
         .code = 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // An older file, which a failed run must keep.
            std::ofstream older(folder / "statistics.txt", std::ios::binary | std::ios::trunc);
            older << "older";
        }
        StatisticsFixture f;
        f.environment.settings.SetInt("ReportsExportFormat", c.format);
        f.environment.settings.SetBool("ReportsExportCaption", c.caption);
        f.environment.settings.SetBool("ReportsExportHeaderRow", c.headerRow);
        f.environment.settings.SetBool("ReportsExportExportDatabaseID", c.databaseId);
        f.environment.settings.SetBool("ReportsExportExportExtraText", c.extraTextFlag);
        f.environment.settings.SetInt("ReportsExportCsvCodepage", c.codePage);
        // Group 2 is the ward of the schedule; its name stands in the first caption row of the
        // case that switches the caption on.
        f.environment.settings.SetString("ReportsSelectedGroupsByID", u"2");
        // With no path there is no output to read, so the older file is read instead, to show that
        // it was left alone.
        const std::string file = *c.file ? c.file : "statistics.txt";
        f.environment.settings.SetString("ReportsExportPath",
                                         *c.file ? (folder / c.file).u16string().c_str() : u"");
        // This key and the next begin with the name that CTestStatistics gives its base class; a
        // new name there without a change here would lose the extra text.
        f.environment.settings.SetBool("ReportTestStatisticsShowExtraText", true);
        f.environment.settings.SetString("ReportTestStatisticsExtraText", c.extraText);
        TestOptions options = TableOptions();
        options.kind = qmt_app_api::ReportOutputExport;
        options.hideZeroRows = c.hideZeroRows;
        if (c.oneMonth)
            options.end = Day(2024, 1, 31);
        CTestStatistics report(f.environment, options);
        CTestStatisticsExport out(f, report, &ids, c.failingCells);
        ASSERT_EQ(out.Run(), c.code);
        if (c.format == qmt_app_api::ReportExportXlsx) {
            // WorkbookRows puts a letter for the kind before each cell: s for text, i for an
            // integer, d for a date and n for a number. Dates are the sheet's day numbers: 45292
            // is 1 January 2024, and 45322, 30 days later, is 31 January. A workbook is no plain
            // text, so the comparison further down is skipped.
            EXPECT_EQ(written_files::WorkbookRows(folder / c.file), c.expected);
            continue;
        }
        std::string text = Read(file);
        std::erase(text, '\r');
        EXPECT_EQ(text, c.expected);
    }
}
