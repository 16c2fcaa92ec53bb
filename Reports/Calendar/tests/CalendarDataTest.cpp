// The calendar report's data: the year kept in range, the leave types and
// values it lists and for whom, the one-line value text, and the legend of
// the calendar's span.

#include "CalendarFixture.h"
#include "CalendarReports.h"

#include <ReportSelection.h>
#include <Employee.h>
#include <gtest/gtest.h>

using namespace qmt_reports;
using namespace calendar_test;

namespace {

// Keeps order and duplicates, so comparing the result with a list checks the sorting as well as
// the content.
std::vector<std::u16string> Names(const std::vector<qmt_data::ILeaveType*>& types)
{
    std::vector<std::u16string> names;
    for (qmt_data::ILeaveType* type : types)
        names.emplace_back(type->GetName());
    return names;
}

TEST(CalendarYear, StaysWithinTheCalendarsRange)
{
    // Pairs of stored and expected year: both limits themselves, one step beyond each, an ordinary
    // year and a negative one, which ends at the lower limit like 1500.
    const std::pair<int, int> cases[] = {{1500, 1601}, {1601, 1601}, {2024, 2024}, {9999, 9999}, {10000, 9999},
                                         {-5, 1601}};
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(ClampCalendarYear(stored), shown) << stored;

    // The same limit has to hold for a year read from the settings, so a stored 12000 must reach
    // the report's drawing base as 9999.
    CalendarEnvironment m;
    m.env.settings.SetInt("ReportCalendarYear", 12000);
    CReportCalendarBase report(qmt_app_api::ReportOutputPrint, m.Host());
    EXPECT_EQ(report.m_year, 9999);
}

TEST(CalendarLeaveRights, SkipRulesFollowTheUsersRestrictions)
{
    // The numbers follow the field order of LeaveValueRights: master-data visibility, statistics,
    // read-only absences, access level. Access level 2 is writable, 1 read-only and 0 none. For
    // example {true, 1, 0, 0, 2} shows the values because the employee is writable, while {true,
    // 1, 0, 0, 1} hides them, and a restriction of 2 hides them even at access level 2.
    struct Case
    {
        LeaveValueRights rights;
        bool shown;
    } cases[] = {
        {{false, 0, 0, 0, 2}, false}, // no current user
        {{true, 0, 0, 0, 2}, true},
        {{true, 0, 0, 0, 1}, true},
        {{true, 0, 0, 0, 0}, false}, // no access to the employee
        {{true, 2, 0, 0, 2}, false},
        {{true, 1, 0, 0, 2}, true},
        {{true, 1, 0, 0, 1}, false},
        {{true, 0, 2, 0, 2}, false},
        {{true, 0, 1, 0, 2}, true},
        {{true, 0, 1, 0, 1}, false},
        {{true, 0, 0, 1, 2}, true},
        {{true, 0, 0, 1, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AreLeaveValuesShown(c.rights), c.shown)
            << c.rights.hasUser << c.rights.masterDataVisibility << c.rights.statistics
            << c.rights.readOnlyAbsencesDisplay << c.rights.accessLevel;
}

TEST(CalendarLeaveTypes, CollectedByPositionNameAndIdAfterThoseGiven)
{
    CalendarEnvironment m;
    qmt_data::ILeaveTypes* types = m.env.data.GetLeaveTypes();
    std::vector<qmt_data::ILeaveType*> visible;
    // With true as the last argument the hidden Archive is left out, so four of the five types
    // remain. Overtime off leads with position 1, Annual leave and Vacation share position 2 and
    // are ordered by name although their IDs are 5 and 1, and Training follows with position 3.
    EXPECT_EQ(CollectLeaveTypes(types, visible, true), 4u);
    EXPECT_EQ(Names(visible),
              (std::vector<std::u16string>{u"Overtime off", u"Annual leave", u"Vacation", u"Training"}));

    // The list starts with Training to show that collecting appends: the given entry stays in
    // front and is not sorted in, and Training is added a second time. The returned count covers
    // the whole list, one given plus five collected, and Archive now appears because hidden types
    // are asked for.
    std::vector<qmt_data::ILeaveType*> all{types->GetByID(2)};
    EXPECT_EQ(CollectLeaveTypes(types, all, false), 6u);
    EXPECT_EQ(Names(all), (std::vector<std::u16string>{u"Training", u"Archive", u"Overtime off", u"Annual leave",
                                                       u"Vacation", u"Training"}));
}

// Names of equal position compare in the locale of "LocaleName", not the
// environment's: Swedish sorts "Ö" after "Z", German beside "O". The
// statistics reports and the leave request form take the same list.
TEST(CalendarLeaveTypes, NamesCompareInTheLocaleOfTheSetting)
{
    plan_test::CFixtureSchedule schedule = CalendarSchedule();
    // All three types get position 9, behind the fixture's highest position of 3. They therefore
    // form the end of the list, and only their names decide the order among them.
    const auto leaveType = [&schedule](int id, const char* name) {
        schedule.Add("leave_type", "\"id\": " + std::to_string(id) + ", \"name\": \"" + name +
                                       "\", \"short_name\": \"x\", \"position\": 9");
    };
    leaveType(11, "Zebra");
    leaveType(12, "\\u00d6l"); // the JSON escape of an O with diaeresis
    leaveType(13, "Ost");
    CalendarEnvironment m(std::move(schedule));
    // Collects the list afresh on each call, so a locale changed in the settings takes effect
    // within the same environment. Stepping back three entries is valid because the schedule has
    // seven visible types.
    const auto lastThree = [&m] {
        std::vector<std::u16string> names = Names(VisibleLeaveTypes(&m.env.data));
        return std::vector<std::u16string>(names.end() - 3, names.end());
    };
    m.env.settings.SetString("LocaleName", u"sv-SE");
    EXPECT_EQ(lastThree(), (std::vector<std::u16string>{u"Ost", u"Zebra", u"\u00d6l"}));
    // German treats the umlaut like a plain O, so the second letter decides and "l" comes before
    // "s".
    m.env.settings.SetString("LocaleName", u"de-DE");
    EXPECT_EQ(lastThree(), (std::vector<std::u16string>{u"\u00d6l", u"Ost", u"Zebra"}));
}

TEST(CalendarLeaveValues, OnlyEntitledVisibleTypesAndOnlyWhenListed)
{
    CalendarEnvironment m;
    {
        // Without the setting the report has neither leave types nor values. The constructor reads
        // the settings, so the change below needs a second report to show.
        CReportCalendarBase report(qmt_app_api::ReportOutputPrint, m.Host());
        EXPECT_TRUE(report.leaveTypes.empty());
        EXPECT_FALSE(report.HasLeaveValues(m.env.Employee(1)));
    }
    m.env.settings.SetBool("ReportCalendarListLeaveEntitlements", true);
    CReportCalendarBase report(qmt_app_api::ReportOutputPrint, m.Host());
    // Training and Annual leave drop out because they are not entitled, Archive because it is
    // hidden although entitled.
    EXPECT_EQ(Names(report.leaveTypes), (std::vector<std::u16string>{u"Overtime off", u"Vacation"}));

    qmt_data::ILeaveType* vacation = m.env.data.GetLeaveTypes()->GetByID(1);
    const LeaveEntitlementValues* ash = report.GetLeaveValues(m.env.Employee(1), vacation);
    ASSERT_NE(ash, nullptr);
    EXPECT_DOUBLE_EQ(ash->entitlement, 25);
    EXPECT_DOUBLE_EQ(ash->carryOver, 5);
    EXPECT_DOUBLE_EQ(ash->total, 30);
    // Checked as a relation here; the exact figures for several years are in
    // FiguresOfTheReportYear.
    EXPECT_DOUBLE_EQ(ash->remaining, ash->total - ash->taken);
    EXPECT_GT(ash->taken, 0);
    EXPECT_TRUE(ash->inDays);

    // Without a record of its own the leave type's default applies.
    const LeaveEntitlementValues* birch = report.GetLeaveValues(m.env.Employee(2), vacation);
    ASSERT_NE(birch, nullptr);
    EXPECT_DOUBLE_EQ(birch->entitlement, 20);
    EXPECT_DOUBLE_EQ(birch->carryOver, 0);
    EXPECT_TRUE(birch->inDays);
}

// Every employee the user has access to gets a calendar, whatever the
// master-data visibility restriction (it hides the leave values); never one
// without access.
TEST(CalendarStaff, EveryEmployeeWithAccessUnderEachVisibilityRestriction)
{
    for (int restriction : {0, 1, 2}) {
        plan_test::CFixtureSchedule schedule = CalendarSchedule();
        // Cedar has the same employment start and group as the others, so only the missing access
        // can keep this employee out of the report.
        schedule.Employee(3, "Cedar").Employment(3, 3, Day(2020, 1, 1)).Membership(3, 3, 1, Day(2020, 1, 1));
        schedule
            .User(1, 40, "restricted",
                  "\"employee_master_data_visibility_restriction\": " + std::to_string(restriction))
            .EmployeeAccess(1, 40, 1, "read-and-write")
            .EmployeeAccess(2, 40, 2, "read-only");
        CalendarEnvironment m(std::move(schedule));
        // Has to happen before the report is built, because the constructor already picks the
        // employees.
        static_cast<qmt_data::CEmployee*>(m.env.Employee(3))->SetAccessLevel(qmt_data::AccessNone);
        CReportCalendarBase report(qmt_app_api::ReportOutputPrint, m.Host());
        std::vector<int> ids;
        for (qmt_data::IEmployee* employee : report.employees)
            ids.push_back(employee->GetID());
        EXPECT_EQ(ids, (std::vector<int>{1, 2})) << "restriction " << restriction;
    }
}

TEST(CalendarStaff, NobodyWithoutACurrentUser)
{
    CalendarEnvironment m;
    m.env.settings.SetBool("ReportCalendarListLeaveEntitlements", true);
    {
        // Two employees while logged in is the baseline: it shows that the empty list further down
        // comes from the log-out and not from the selection.
        CReportCalendarBase report(qmt_app_api::ReportOutputPrint, m.Host());
        EXPECT_EQ(report.employees.size(), 2u);
    }
    m.env.LogOut();
    CReportCalendarBase report(qmt_app_api::ReportOutputPrint, m.Host());
    EXPECT_TRUE(report.employees.empty());
}

TEST(CalendarLeaveText, LabelsSeparatorAndHoursSuffix)
{
    CalendarEnvironment m;
    m.env.settings.SetBool("ReportCalendarListLeaveEntitlements", true);
    // Ash's Overtime off has 16 hours entitled with nothing carried over or taken, which gives 16,
    // 16, 0, 0 and 16, each with the hours suffix. Birch's Vacation uses the default of 20 days
    // and has no suffix. An empty separator is used as it stands, so the values then run together
    // instead of falling back to "; ".
    struct Case
    {
        const char16_t* separator;
        int leaveType;
        std::u16string text;
    } cases[] = {
        {u"; ", 3,
         u"text 55122: 16.00h; text 55121: 16.00h; text 55120: 0.00h; text 55123: 0.00h; text 55124: 16.00h"},
        {u"", 3,
         u"text 55122: 16.00htext 55121: 16.00htext 55120: 0.00htext 55123: 0.00htext 55124: 16.00h"},
        {u" / ", 1,
         u"text 55122: 20.00 / text 55121: 20.00 / text 55120: 0.00 / text 55123: 0.00 / text 55124: 20.00"},
    };
    for (const Case& c : cases) {
        m.env.settings.SetString("ReportCalendarListLeaveEntitlementValueSeparator", c.separator);
        CReportCalendarBase report(qmt_app_api::ReportOutputPrint, m.Host());
        qmt_data::ILeaveType* type = m.env.data.GetLeaveTypes()->GetByID(c.leaveType);
        // Type 3 is paired with Ash, who has a record in hours, and type 1 with Birch, who has no
        // record and no absences.
        qmt_data::IEmployee* employee = m.env.Employee(c.leaveType == 3 ? 1 : 2);
        EXPECT_EQ(report.FormatLeaveEntitlementText(employee, type), c.text);
    }
}

TEST(CalendarLegend, CollectsExactlyTheCalendarsSpan)
{
    CalendarEnvironment m;
    // The month start counts from 0, so 3 means April. Starting in January, the span holds Ash's
    // shift and the Vacation days of 3 January and 5 February 2024, and Vacation is still listed
    // once. Starting in April, those days lie before the span, but the Training of 10 February
    // 2025 falls inside it.
    struct Case
    {
        int monthStart;
        std::vector<std::u16string> captions;
    } cases[] = {
        {0, {u"Early", u"Vacation"}},    // January to December 2024
        {3, {u"Training"}},              // April 2024 to March 2025
    };
    for (const Case& c : cases) {
        m.env.settings.SetInt("CalendarViewMonthStart", c.monthStart);
        CReportCalendarBase report(qmt_app_api::ReportOutputPrint, m.Host());
        CReportPlanLegend* legend = report.GetEmployeeLegend(m.env.Employee(1));
        ASSERT_NE(legend, nullptr);
        // A second call must return the same object, since the legend is built once per employee
        // and kept by the report.
        EXPECT_EQ(report.GetEmployeeLegend(m.env.Employee(1)), legend);
        std::vector<const CReportPlanLegendItem*> items;
        legend->GetItems(items);
        std::vector<std::u16string> captions;
        for (const CReportPlanLegendItem* item : items)
            captions.push_back(item->caption);
        EXPECT_EQ(captions, c.captions) << c.monthStart;
    }
}

} // namespace

namespace {

// The five figures of a leave type in the report year, for the year of the
// entitlement and the leave taken from 1 January to 31 December only: Ash
// takes Vacation on 29 December 2023, 3 January, 5 February and 31 December
// 2024 and 2 January 2025.
TEST(CalendarLeaveValues, FiguresOfTheReportYear)
{
    plan_test::CFixtureSchedule schedule = CalendarSchedule();
    // The added days lie just outside or on the edge of 2024, so a wrong year boundary would
    // change the taken figure of at least one case.
    schedule.Absence(4, 1, 1, Day(2023, 12, 29)).Absence(5, 1, 1, Day(2024, 12, 31)).Absence(6, 1, 1, Day(2025, 1, 2));
    schedule.Add("leave_entitlement", "\"id\": 3, \"employee_id\": 1, \"leave_type_id\": 1, \"year\": 2025, "
                                      "\"entitlement\": 26, \"remaining_from_previous_year\": 4, \"in_days\": true");
    CalendarEnvironment m(std::move(schedule));
    m.env.settings.SetBool("ReportCalendarListLeaveEntitlements", true);
    // For 2024, 25 plus 5 gives 30, and the days of 3 January, 5 February and 31 December leave
    // 27. For 2025 the carry-over is the 4 of the record, not the 27 left in 2024, so 26 plus 4
    // less 2 January leaves 29. For 2023 there is no record, so the default of 20 less 29 December
    // leaves 19.
    struct Case
    {
        int year, employee, leaveType;
        double total, entitlement, carryOver, taken, remaining;
        bool inDays;
    } cases[] = {
        {2024, 1, 1, 30, 25, 5, 3, 27, true},
        {2024, 1, 3, 16, 16, 0, 0, 16, false},
        {2024, 2, 1, 20, 20, 0, 0, 20, true},  // the leave type's default
        {2025, 1, 1, 30, 26, 4, 1, 29, true},  // the training of February is no vacation
        {2023, 1, 1, 20, 20, 0, 1, 19, true},
    };
    for (const Case& c : cases) {
        m.env.settings.SetInt("ReportCalendarYear", c.year);
        CReportCalendarBase report(qmt_app_api::ReportOutputPrint, m.Host());
        const LeaveEntitlementValues* values =
            report.GetLeaveValues(m.env.Employee(c.employee), m.env.data.GetLeaveTypes()->GetByID(c.leaveType));
        // Stops the test here, because the next checks dereference the pointer.
        ASSERT_NE(values, nullptr) << c.year << " " << c.employee << " " << c.leaveType;
        // Exact comparison of doubles works because all the figures are small whole numbers, which
        // a double holds without rounding.
        EXPECT_EQ((std::vector<double>{values->total, values->entitlement, values->carryOver, values->taken,
                                       values->remaining}),
                  (std::vector<double>{c.total, c.entitlement, c.carryOver, c.taken, c.remaining}))
            << c.year << " " << c.employee << " " << c.leaveType;
        EXPECT_EQ(values->inDays, c.inDays) << c.year << " " << c.employee << " " << c.leaveType;
    }
}

// A restricted user sees the values of the employees he may write only:
// Ash is read-and-write, Birch read-only.
TEST(CalendarLeaveValues, OnlyForTheEmployeesTheUsersRestrictionsLeave)
{
    // The flag tells whether Birch's values are expected; Ash is writable, so a restriction of 1
    // never hides his.
    struct Case
    {
        const char* restriction;
        bool birch;
    } cases[] = {
        {"\"statistics_restriction\": 0", true},
        {"\"statistics_restriction\": 1", false},
        {"\"employee_master_data_visibility_restriction\": 1", false},
        {"\"read_only_absences_display\": 1", false},
    };
    for (const Case& c : cases) {
        plan_test::CFixtureSchedule schedule = CalendarSchedule();
        // User 40 is the one the environment logs in, so the restriction and both access levels
        // apply to the current user.
        schedule.User(1, 40, "restricted", c.restriction)
            .EmployeeAccess(1, 40, 1, "read-and-write")
            .EmployeeAccess(2, 40, 2, "read-only");
        CalendarEnvironment m(std::move(schedule));
        m.env.settings.SetBool("ReportCalendarListLeaveEntitlements", true);
        CReportCalendarBase report(qmt_app_api::ReportOutputPrint, m.Host());
        // Both employees stay listed in each case: these restrictions take away the leave values,
        // not the calendar.
        ASSERT_EQ(report.employees.size(), 2u) << c.restriction;
        EXPECT_TRUE(report.HasLeaveValues(m.env.Employee(1))) << c.restriction;
        EXPECT_EQ(report.HasLeaveValues(m.env.Employee(2)), c.birch) << c.restriction;
        // The text follows the values: it is empty exactly when none were computed for Birch.
        EXPECT_EQ(report.FormatLeaveEntitlementText(m.env.Employee(2), m.env.data.GetLeaveTypes()->GetByID(1)).empty(),
                  !c.birch)
            << c.restriction;
    }
}

// The chosen filter leaves out the leave types it hides; the view filter
// hides none.
TEST(CalendarLeaveValues, TheFilterLeavesOutTheLeaveTypesItHides)
{
    CalendarEnvironment m;
    m.env.settings.SetBool("ReportCalendarListLeaveEntitlements", true);
    // Selection 1 takes the fixture's reports filter, which hides leave type 3, Overtime off.
    // Selection 2 takes the view filter, and 0 gives the same full list.
    struct Case
    {
        int filterSelection;
        std::vector<std::u16string> names;
    } cases[] = {
        {0, {u"Overtime off", u"Vacation"}},
        {1, {u"Vacation"}},
        {2, {u"Overtime off", u"Vacation"}},
    };
    for (const Case& c : cases) {
        m.env.settings.SetInt("ReportCalendarFilterSelection", c.filterSelection);
        CReportCalendarBase report(qmt_app_api::ReportOutputPrint, m.Host());
        EXPECT_EQ(Names(report.leaveTypes), c.names) << c.filterSelection;
        // Two names mean that Overtime off is listed. When the filter hides the type, its values
        // must be missing too, not just its entry in the list.
        EXPECT_EQ(report.GetLeaveValues(m.env.Employee(1), m.env.data.GetLeaveTypes()->GetByID(3)) != nullptr,
                  c.names.size() == 2)
            << c.filterSelection;
    }
}

// Print and HTML name each employee by the display-name format; the export
// builds no names.
TEST(CalendarNames, DisplayNamesByTheFormatExceptForTheExport)
{
    CalendarEnvironment m;
    m.env.settings.SetString("ReportCalendarDisplayNameFormat", u"%{firstname} %{lastname}");
    struct Case
    {
        qmt_app_api::ReportOutputKind kind;
        std::u16string ash;
    } cases[] = {
        {qmt_app_api::ReportOutputPrint, u"Alex Ash"},
        {qmt_app_api::ReportOutputHtml, u"Alex Ash"},
        {qmt_app_api::ReportOutputExport, u""},
    };
    for (const Case& c : cases) {
        CReportCalendarBase report(c.kind, m.Host());
        // For the export the lookup finds no name and returns an empty text, so callers there
        // cannot rely on it.
        EXPECT_EQ(report.GetDisplayName(m.env.Employee(1)), c.ash) << c.kind;
    }
}

} // namespace
