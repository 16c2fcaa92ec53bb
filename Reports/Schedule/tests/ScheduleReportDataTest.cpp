// The data every schedule report shares, on the small schedule of
// ScheduleFixture.h: the half-year's range, who is listed (rights, empty
// employees), the notes (rights and order) and the statistics rows.

#include "ScheduleFixture.h"
#include "../../tests/ReportTestFilters.h"

#include <Clock.h>

#include <ReportPlanLegend.h>
#include <ScheduleDrawers.h>
#include <SchedulePeriodReports.h>
#include <Settings.h>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>
#include <qmt_filters.h>

#include <gtest/gtest.h>

using namespace qmt_reports;
using namespace schedule_test;

namespace {

// A report with its top grid, prepared as an output prepares it.
struct PreparedReport
{
    // Constructing the report alone reads the settings and fixes the range, which is why several
    // tests below skip this helper. Employees, notes and tables are looked at only after Prepare
    // has run with a grid.
    PreparedReport(qmt_app_api::ReportOutputKind kind, const ReportHost& host) : report(kind, host), grid(report)
    {
        report.Prepare(grid);
    }
    // The ids keep the order of the selection, so comparing the result with a vector checks the
    // order of the staff list as well as who is in it.
    std::vector<int> EmployeeIds()
    {
        std::vector<int> ids;
        for (qmt_data::IEmployee* employee : report.GetSelection().m_employees)
            ids.push_back(employee->GetID());
        return ids;
    }
    // Each UTF-16 unit is narrowed to one char, which keeps the text intact only for ASCII. The
    // notes compared in these tests are plain ASCII, and narrow strings are readable in a failure
    // message.
    std::vector<std::string> NoteTexts()
    {
        std::vector<std::string> texts;
        for (qmt_data::INote* note : report.GetNotes()) {
            const std::u16string text = note->GetText();
            texts.emplace_back(text.begin(), text.end());
        }
        return texts;
    }
    // Must stay declared before the grid: members are initialised in declaration order, whatever
    // the initialiser list says, and the grid is constructed from the report. Destruction runs the
    // other way round, so the grid goes first.
    CReportScheduleHalfYearBase report;
    CReportScheduleTopGrid grid;
};

} // namespace

TEST(ScheduleHalfYear, StoredHalfAndYearGiveTheRange)
{
    // The half counts from 0, so 0 is January to June and 1 is July to December. The days include
    // both ends of the range: 31+29+31+30+31+30 gives the 182 of the first half of 2024.
    struct Case
    {
        int half;
        int year;
        DayNumber start;
        DayNumber end;
        int days;
    };
    const Case cases[] = {
        {0, 2024, Day(2024, 1, 1), Day(2024, 6, 30), 182},  // leap year
        {0, 2023, Day(2023, 1, 1), Day(2023, 6, 30), 181},
        {1, 2023, Day(2023, 7, 1), Day(2023, 12, 31), 184},
        {5, 2023, Day(2023, 1, 1), Day(2023, 6, 30), 181},  // no such half: the first
        {-1, 2023, Day(2023, 1, 1), Day(2023, 6, 30), 181},
        {1, 0, Day(1601, 7, 1), Day(1601, 12, 31), 184},    // years kept within 1601 ... 9999
        {1, 12000, Day(9999, 7, 1), Day(9999, 12, 31), 184},
    };
    for (const Case& c : cases) {
        // A new fixture for each row keeps the settings stored for one case from reaching the
        // next.
        Fixture f;
        f.Set("ReportScheduleHalfYearHalfYear", c.half);
        f.Set("ReportScheduleHalfYearYear", c.year);
        // No Prepare is needed here, because the constructor already turns the stored half and
        // year into the range.
        CReportScheduleHalfYearBase report(qmt_app_api::ReportOutputExport, f.Host());
        EXPECT_EQ(report.m_startDate, c.start) << c.half << " " << c.year;
        EXPECT_EQ(report.m_endDate, c.end) << c.half << " " << c.year;
        EXPECT_EQ(report.GetDayCount(), c.days) << c.half << " " << c.year;
    }
}

TEST(ScheduleHalfYear, NothingStoredGivesTheHalfThatHoldsToday)
{
    struct Case
    {
        int month;
        int day;
        DayNumber start;
        DayNumber end;
    };
    // The rows sit on both sides of the change of half: 30 June still belongs to the first half, 1
    // July opens the second, and 31 December is the last day that gives the second half of the
    // same year.
    const Case cases[] = {
        {3, 15, Day(2025, 1, 1), Day(2025, 6, 30)},
        {6, 30, Day(2025, 1, 1), Day(2025, 6, 30)},
        {7, 1, Day(2025, 7, 1), Day(2025, 12, 31)},
        {12, 31, Day(2025, 7, 1), Day(2025, 12, 31)},
    };
    for (const Case& c : cases) {
        // Nothing refers to the clock after this line; it works by being alive. It therefore needs
        // a name and must come before the report, whose constructor asks for today's date.
        qmt_clock::CFixedClock clock(2025, c.month, c.day);
        Fixture f;
        // The fixture's settings lead to the first half of 2024, as the period caption in the next
        // test shows. Both keys have to go before the report falls back to the clock.
        f.environment.settings.Remove("ReportScheduleHalfYearHalfYear");
        f.environment.settings.Remove("ReportScheduleHalfYearYear");
        CReportScheduleHalfYearBase report(qmt_app_api::ReportOutputExport, f.Host());
        EXPECT_EQ(report.m_startDate, c.start) << c.month << "-" << c.day;
        EXPECT_EQ(report.m_endDate, c.end) << c.month << "-" << c.day;
    }
}

TEST(ScheduleHalfYear, TitleDefaultsToTheReportsOwnAndSettingsAreRead)
{
    Fixture f;
    {
        // This report is built before the test stores anything, so it shows the defaults. The
        // block ends its life before the settings change.
        CReportScheduleHalfYearBase report(qmt_app_api::ReportOutputPrint, f.Host());
        EXPECT_EQ(report.GetTitle(), u"text 55941");
        EXPECT_FALSE(report.m_utilization);
        EXPECT_TRUE(report.m_sortNotesByEmployee);
        EXPECT_TRUE(report.m_showGroupsInCaption);
    }
    f.Set("ReportScheduleHalfYearTitle", u"Wall plan");
    f.Set("ReportScheduleHalfYearUtilization", true);
    f.Set("ReportScheduleSortNotesByEmployee", false);
    f.Set("ReportsExportPlanShowSelectedGroupsInCaption", false);
    // Settings are read while a report is constructed, so each change above needs a new report to
    // become visible.
    CReportScheduleHalfYearBase exported(qmt_app_api::ReportOutputExport, f.Host());
    EXPECT_EQ(exported.GetTitle(), u"Wall plan");
    EXPECT_TRUE(exported.m_utilization);
    EXPECT_FALSE(exported.m_sortNotesByEmployee);
    EXPECT_FALSE(exported.m_showGroupsInCaption); // the export's own caption key
    // Built from the same settings as the exported report, yet it still shows the groups: the key
    // set to false belongs to the export alone.
    CReportScheduleHalfYearBase printed(qmt_app_api::ReportOutputPrint, f.Host());
    EXPECT_TRUE(printed.m_showGroupsInCaption);
    // Each output kind reads its own pair of caption keys.
    f.Set("ReportsHtmlPlanShowActiveFilterInCaption", false);
    // Only the HTML key was set to false, so the print and export reports made from the same
    // settings keep the filter in their captions.
    EXPECT_FALSE(CReportScheduleHalfYearBase(qmt_app_api::ReportOutputHtml, f.Host()).m_showFilterInCaption);
    EXPECT_TRUE(CReportScheduleHalfYearBase(qmt_app_api::ReportOutputPrint, f.Host()).m_showFilterInCaption);
    EXPECT_TRUE(CReportScheduleHalfYearBase(qmt_app_api::ReportOutputExport, f.Host()).m_showFilterInCaption);
    EXPECT_EQ(printed.GetPeriodCaption(), u"2024-01-01 - 2024-06-30");
}

// The requirement line of the utilisation rows follows the schedule user's
// value only while the utilisation list takes its settings from the schedule.
TEST(ScheduleReportData, ShiftRequirementLineFromTheSchedulesUserWhileAsked)
{
    // Three states are needed, because a key that is not stored must behave like a stored true: -1
    // and 1 both expect the line, and only an explicit 0 turns it off.
    struct Case
    {
        int fromSchedule; // -1: not stored
        bool expected;
    } cases[] = {{-1, true}, {1, true}, {0, false}};
    for (const Case& c : cases) {
        Fixture f;
        if (c.fromSchedule >= 0)
            f.Set("StaffUtilizationListGetSettingsFromDatabase", c.fromSchedule == 1);
        // This goes into the schedule user's values, not into the settings that f.Set fills. The
        // line can therefore appear only if the report looks there, and the text "1" has to be
        // read as true.
        f.environment.settings.SetUserString("StaffUtilizationListShowShiftRequirement", u"1");
        CReportScheduleHalfYearBase report(qmt_app_api::ReportOutputPrint, f.Host());
        EXPECT_EQ(report.m_showShiftRequirement, c.expected) << c.fromSchedule;
    }
}

TEST(ScheduleReportData, ActiveMembersOnlyKeepsThoseInTheRange)
{
    plan_test::CFixtureSchedule schedule = Schedule("\"statistics_restriction\": 0");
    // Eve gets a membership in group 2 and an access right, so neither of these can be the reason
    // she is left out. Her employment starts on 1 January 2025, after the last day of the report's
    // range, 30 June 2024.
    schedule.Employee(30, "Early", "Eve", 0, "")
        .Employment(5, 30, Day(2025, 1, 1))
        .Membership(5, 30, 2)
        .EmployeeAccess(4, 7, 30, "read-and-write");
    for (const bool activeOnly : {false, true}) {
        Fixture f(schedule);
        f.Set("ReportsListActiveGroupMembersOnly", activeOnly);
        PreparedReport run(qmt_app_api::ReportOutputPrint, f.Host());
        const std::vector<int> ids = run.EmployeeIds();
        // Counting instead of searching also catches an employee listed twice. Ann's count,
        // expected to be 1 in both runs, shows that the setting does not simply empty the list.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 30), activeOnly ? 0 : 1) << activeOnly;
        EXPECT_EQ(std::count(ids.begin(), ids.end(), kAnn), 1) << activeOnly;
    }
}

TEST(ScheduleReportData, ListsEveryEmployeeTheUserHasAccessToWhateverTheMasterDataRestriction)
{
    // The plan views show every employee the user has access to; a plan
    // report of the same plan must not come out emptier. The restriction
    // hides master data, notes and statistics, not rows.
    struct Case
    {
        const char* rights;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"\"employee_master_data_visibility_restriction\": 0", {kAnn, kBob, kCid}}, // never Dan (no access)
        {"\"employee_master_data_visibility_restriction\": 1", {kAnn, kBob, kCid}},
        {"\"employee_master_data_visibility_restriction\": 2", {kAnn, kBob, kCid}},
    };
    for (const Case& c : cases) {
        Fixture f(c.rights);
        PreparedReport run(qmt_app_api::ReportOutputPrint, f.Host());
        EXPECT_EQ(run.EmployeeIds(), c.expected) << c.rights;
    }
    Fixture f;
    // The logout comes before the host is fetched and the report prepared, so there is no user
    // whose access rights could let an employee in.
    f.environment.LogOut();
    PreparedReport run(qmt_app_api::ReportOutputPrint, f.Host());
    EXPECT_TRUE(run.EmployeeIds().empty()); // no current user: nobody
}

TEST(ScheduleReportData, HidingEmptyEmployeesKeepsGroupHeadingsAndDropsTheirNotes)
{
    Fixture f;
    // Grouping adds the heading rows that the test looks for; the list of employees itself holds
    // no headings.
    f.Set("ViewGroupEmployees", 1);
    f.Set("ReportScheduleHalfYearHideEmptyEmployees", true);
    f.Set("ReportScheduleHalfYearListNotes", true);
    PreparedReport run(qmt_app_api::ReportOutputPrint, f.Host());
    // Cid has only a note: a note does not make an employee non-empty.
    EXPECT_EQ(run.EmployeeIds(), (std::vector<int>{kAnn, kBob}));
    std::vector<std::string> rows;
    for (const auto& row : run.report.GetSelection().m_rows) {
        // A heading is a row whose employee is null, so the test for null must come before GetID.
        // The group is read only for headings.
        if (row->employee == nullptr)
            rows.push_back("group " + std::to_string(row->group->GetID()));
        else
            rows.push_back("employee " + std::to_string(row->employee->GetID()));
    }
    // Ward B keeps its heading without employees.
    EXPECT_EQ(rows, (std::vector<std::string>{"group 2", "employee 12", "employee 15", "group 3"}));
    // Cid's note goes with him, because notes are shown only for listed employees. In
    // NotesFollowTheReadOnlyNotesRight nobody is hidden for being empty, and there his note does
    // appear.
    EXPECT_EQ(run.NoteTexts(), (std::vector<std::string>{"Ann first", "Ann later", "Bob's"}));
}

using report_test::CTestFilters;

// The grid of every output draws with the report's filter: what the filter
// hides leaves the cells, so employees whose items are all hidden count as
// empty, and the caption names the filter.
TEST(ScheduleReportData, TheGridRunsWithTheReportsFilter)
{
    // The defaults let a row name only what it changes. A row that stops after the caption stores
    // no saved filter and leaves the filter entry of the caption switched on.
    struct Case
    {
        int filterSelection;
        std::vector<int> expected;
        const char16_t* caption; // null: no filter entry
        int savedId = 0;         // 0: none stored
        const char16_t* savedName = nullptr;
        bool shownInCaption = true;
    };
    // Selection 0 runs without a filter, 1 hides everything, 2 hides nothing and 3 looks up a
    // saved filter. A stored id decides alone: 7 is found and hides all items, while 9 is unknown
    // and gives no filter even though the name "Saved" exists. The name counts only when no id is
    // stored.
    const Case cases[] = {
        {0, {kAnn, kBob}, nullptr},
        {2, {kAnn, kBob}, nullptr, 0, nullptr, false}, // the filter left out of the caption
        {1, {}, u"Nothing"},
        {2, {kAnn, kBob}, u"Everything"},
        {3, {}, u"Saved", 7},
        // A stored id the filters no longer know: no filter, whatever the name says.
        {3, {kAnn, kBob}, nullptr, 9, u"Saved"},
        {3, {}, u"Saved", 0, u"Saved"},
        {3, {kAnn, kBob}, nullptr, 0, u"Gone"},
    };
    for (const Case& c : cases) {
        Fixture f;
        CTestFilters filters;
        // Hiding empty employees makes the filter's effect visible in the ids: once Ann's and
        // Bob's items are filtered out, both count as empty and the list is empty too. Cid is
        // missing from each row because he has only a note.
        f.Set("ReportScheduleHalfYearHideEmptyEmployees", true);
        f.Set("ReportScheduleHalfYearFilterSelection", c.filterSelection);
        f.Set("ReportsPrintPlanShowActiveFilterInCaption", c.shownInCaption);
        // An id of 0 and a null name mean that the key is not written at all, which is a different
        // case from storing an empty value.
        if (c.savedId != 0)
            f.Set("ReportScheduleHalfYearSavedFilterID", c.savedId);
        if (c.savedName != nullptr)
            f.Set("ReportScheduleHalfYearSavedFilterName", c.savedName);
        ReportHost host = f.Host();
        // The host holds a plain pointer, so the filters must outlive the report. They are
        // declared before it and are therefore destroyed after it.
        host.filters = &filters;
        PreparedReport run(qmt_app_api::ReportOutputPrint, host);
        EXPECT_EQ(run.EmployeeIds(), c.expected) << "filter selection " << c.filterSelection << " saved " << c.savedId;
        const auto caption = ScheduleCaptionEntries(run.report, &f.environment.settings);
        const auto filterEntry = std::find_if(caption.begin(), caption.end(),
                                              [](const auto& entry) { return entry.first == u"text 51260:"; });
        // Three outcomes are kept apart so that a missing entry is reported as a failure and the
        // end iterator is never dereferenced.
        if (c.caption == nullptr)
            EXPECT_EQ(filterEntry, caption.end()) << "filter selection " << c.filterSelection;
        else if (filterEntry == caption.end())
            ADD_FAILURE() << "no filter in the caption, filter selection " << c.filterSelection;
        else
            EXPECT_EQ(filterEntry->second, c.caption);
    }
}

// The legend's flags of a rectangle of the report: understaffed and
// overstaffed utilisation days, a leave ban of a group heading; only the
// days asked for count, and 0 and 0 stand for the report's range.
TEST(ScheduleReportData, LegendFlagsComeFromTheDaysOfTheRectangle)
{
    // Ward A needs 2 to 4 Early on Mondays and none on Tuesdays: Ann's
    // Monday 8 January is understaffed, Bob's Tuesday 9 January overstaffed.
    // Ward C, a heading without employees, bans leave from Tuesday 5 to
    // Friday 8 March.
    plan_test::CFixtureSchedule schedule = Schedule("\"statistics_restriction\": 0");
    // Weekdays count from 0 for Monday, and 8 January 2024 is a Monday. Ann's single Early shift
    // falls short of the minimum of 2, and Bob's single shift on the Tuesday exceeds the maximum
    // of 0.
    schedule.Group(4, "Ward C", 1, 3)
        .Add("shift_requirement",
             "\"id\": 1, \"group_id\": 2, \"shift_type_id\": 1, \"weekday\": 0, \"minimum\": 2, \"maximum\": 4")
        .Add("shift_requirement",
             "\"id\": 2, \"group_id\": 2, \"shift_type_id\": 1, \"weekday\": 1, \"minimum\": 0, \"maximum\": 0")
        .LeaveBan(1, 4, Day(2024, 3, 5), Day(2024, 3, 8));
    struct Case
    {
        const char* name;
        DayNumber first, last;
        bool markStaffing; // "StaffUtilizationListShowUnderOverStaffing"
        bool understaffed, overstaffed, leaveBan;
    };
    // Each narrow rectangle must raise its own flag and neither of the others. The last row shows
    // that the leave ban does not depend on the staffing marks: both staffing flags drop while the
    // ban stays.
    const Case cases[] = {
        {"the whole range", 0, 0, true, true, true, true},
        {"the Monday", Day(2024, 1, 8), Day(2024, 1, 8), true, true, false, false},
        {"the Tuesday", Day(2024, 1, 9), Day(2024, 1, 9), true, false, true, false},
        {"the days of the ban", Day(2024, 3, 5), Day(2024, 3, 8), true, false, false, true},
        {"staffing not marked", 0, 0, false, false, false, true},
    };
    for (const Case& c : cases) {
        Fixture f(schedule);
        f.Set("ViewGroupEmployees", 1);
        // The ban belongs to group 4, which this test adds to the schedule, so the group must be
        // selected. Together with the grouping set above, this gives Ward C the heading on which
        // the ban can show.
        f.Set("ReportsSelectedGroupsByID", u"2,3,4");
        f.Set("ReportScheduleHalfYearUtilization", true);
        f.Set("StaffUtilizationListShowUnderOverStaffing", c.markStaffing);
        PreparedReport run(qmt_app_api::ReportOutputExport, f.Host());
        CReportScheduleUtilizationGrid utilization(run.report);
        // Both row spans are left open, from 0 to kAllRows, so the days of the case alone decide
        // which flags are set.
        const std::unique_ptr<CReportPlanLegend> legend =
            run.report.CollectLegend(run.grid, &utilization, true, c.first, c.last, 0, CReportScheduleBase::kAllRows,
                                     0, CReportScheduleBase::kAllRows);
        // An assertion instead of an expectation, since the next lines dereference the legend. It
        // leaves the whole test, so the remaining cases are not run after a failure.
        ASSERT_NE(legend, nullptr) << c.name;
        EXPECT_EQ(legend->m_understaffed, c.understaffed) << c.name;
        EXPECT_EQ(legend->m_overstaffed, c.overstaffed) << c.name;
        EXPECT_EQ(legend->m_leaveBan, c.leaveBan) << c.name;
    }
}

TEST(ScheduleReportData, NotesFollowTheReadOnlyNotesRight)
{
    struct Case
    {
        const char* rights;
        std::vector<std::string> expected;
    };
    // Bob's note is the one that depends on the right: it disappears when read-only notes are not
    // shown, while Ann's two and Cid's stay in both rows.
    const Case cases[] = {
        // Dan is never listed (no access), so his note never shows.
        {"\"show_read_only_notes\": false", {"Ann first", "Ann later", "Cid's"}},
        {"\"show_read_only_notes\": true", {"Ann first", "Ann later", "Bob's", "Cid's"}},
    };
    for (const Case& c : cases) {
        Fixture f(c.rights);
        f.Set("ReportScheduleHalfYearListNotes", true);
        PreparedReport run(qmt_app_api::ReportOutputPrint, f.Host());
        EXPECT_EQ(run.NoteTexts(), c.expected) << c.rights;
    }
}

TEST(ScheduleReportData, NotesTableByEmployeeOrByDate)
{
    Fixture f("\"show_read_only_notes\": true");
    f.Set("ReportScheduleHalfYearListNotes", true);
    {
        PreparedReport run(qmt_app_api::ReportOutputPrint, f.Host());
        const ScheduleTable& table = run.report.m_notesTable;
        EXPECT_EQ(table.header,
                  (std::vector<std::u16string>{u"text 51010", u"text 51013", u"text 51001", u"text 51034"}));
        // The 2 belongs to the date column and moves with it: it is at index 2 while the
        // employee's columns lead, and at index 0 further down, where the table is sorted by date.
        EXPECT_EQ(table.alignments, (std::vector<int>{0, 0, 2, 0}));
        // Asserted because the rows are indexed next, up to rows[3].
        ASSERT_EQ(table.rows.size(), 4u);
        // The text in front of the date depends on the weekday: 15 January 2024, a Monday, gets
        // text 1000, and 10 January, a Wednesday, gets text 1002 in the last check of this test.
        EXPECT_EQ(table.rows[0],
                  (std::vector<std::u16string>{u"Adams, Ann", u"A1", u"text 1000 2024-01-15", u"Ann first"}));
        EXPECT_EQ(table.rows[3][0], u"Cole, Cid");
    }
    // The sort order is read when a report is constructed, so the changed setting needs the second
    // report below. It changes both the order of the notes and the order of the columns.
    f.Set("ReportScheduleSortNotesByEmployee", false);
    PreparedReport run(qmt_app_api::ReportOutputPrint, f.Host());
    // By date; notes of one day in the order of the staff list.
    EXPECT_EQ(run.NoteTexts(), (std::vector<std::string>{"Cid's", "Ann first", "Bob's", "Ann later"}));
    const ScheduleTable& table = run.report.m_notesTable;
    EXPECT_EQ(table.header, (std::vector<std::u16string>{u"text 51001", u"text 51010", u"text 51013", u"text 51034"}));
    EXPECT_EQ(table.alignments, (std::vector<int>{2, 0, 0, 0}));
    EXPECT_EQ(table.rows[0], (std::vector<std::u16string>{u"text 1002 2024-01-10", u"Cole, Cid", u"C3", u"Cid's"}));
}

TEST(ScheduleReportData, StatisticsFollowTheStatisticsRestriction)
{
    struct Case
    {
        const char* rights;
        std::vector<int> expected;
    };
    // Restriction 1 leaves out Bob alone and 2 leaves out everybody. The employees are still
    // listed in the plan; only their hours are withheld.
    const Case cases[] = {
        {"\"statistics_restriction\": 0", {kAnn, kBob, kCid}},
        {"\"statistics_restriction\": 1", {kAnn, kCid}},
        {"\"statistics_restriction\": 2", {}},
    };
    for (const Case& c : cases) {
        Fixture f(c.rights);
        f.Set("ReportScheduleHalfYearStatisticsTable", true);
        PreparedReport run(qmt_app_api::ReportOutputPrint, f.Host());
        std::vector<int> ids;
        for (const auto& [employee, hours] : run.report.GetHoursByEmployee())
            ids.push_back(employee->GetID());
        // The order in which the hours are held is not part of what is checked, so the ids are
        // sorted first. The expected lists must therefore be written in ascending order.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.expected) << c.rights;
        // The display table has one row for each employee with collected hours, so under
        // restriction 2 it has none.
        EXPECT_EQ(run.report.m_statisticsTableRows.rows.size(), c.expected.size());
    }
    Fixture f;
    f.Set("ReportScheduleHalfYearStatisticsTable", true);
    PreparedReport run(qmt_app_api::ReportOutputPrint, f.Host());
    const ScheduleTable& table = run.report.m_statisticsTableRows;
    // The two columns that name the employee have alignment 0, and the three columns of figures
    // have alignment 2.
    EXPECT_EQ(table.alignments, (std::vector<int>{0, 0, 2, 2, 2}));
    ASSERT_FALSE(table.rows.empty());
    // Ann: one Early shift of 8 hours; no working-time model, no target.
    EXPECT_EQ(table.rows[0][0], u"Adams, Ann");
    EXPECT_EQ(table.rows[0][2], u"8.00");
    EXPECT_EQ(table.rows[0][3], u"0.00");
    EXPECT_EQ(table.rows[0][4], u"8.00");

    // The figures keep to the user's decimal precision.
    f.Set("ReportsCustomDecimalPrecision", 1);
    // The tables are filled by Prepare, so the changed precision is checked on a newly prepared
    // report. The same 8 hours now read 8.0 instead of 8.00.
    PreparedReport shorter(qmt_app_api::ReportOutputPrint, f.Host());
    ASSERT_FALSE(shorter.report.m_statisticsTableRows.rows.empty());
    EXPECT_EQ(shorter.report.m_statisticsTableRows.rows[0][2], u"8.0");
    EXPECT_EQ(shorter.report.m_statisticsTableRows.rows[0][4], u"8.0");

    // The planned hours are those of the chosen plan type: Ann's shift lies
    // in the first plan only.
    f.Set("ReportScheduleHalfYearStatisticsTablePlanType", 1);
    // Ann keeps her row although she has no planned hours in this plan. The figure is 0.0 and not
    // 0.00 because the precision of 1 set above is still stored.
    PreparedReport other(qmt_app_api::ReportOutputPrint, f.Host());
    ASSERT_FALSE(other.report.m_statisticsTableRows.rows.empty());
    EXPECT_EQ(other.report.m_statisticsTableRows.rows[0][2], u"0.0");
}

// The tables name employees by their own template, the plan's rows by theirs.
TEST(ScheduleReportData, TablesAndRowsTakeTheirOwnNameTemplates)
{
    Fixture f;
    f.Set("ReportScheduleHalfYearStatisticsTable", true);
    f.Set("ReportScheduleTableEmployeeDisplayNameFormat", u"%{firstname}");
    // The exclamation mark is not part of a placeholder and must come through unchanged: Ann Adams
    // becomes "Adams!" in the rows, while the table's template gives "Ann".
    f.Set("ReportScheduleEmployeeDisplayNameFormat", u"%{lastname}!");
    PreparedReport run(qmt_app_api::ReportOutputPrint, f.Host());
    ASSERT_FALSE(run.report.m_statisticsTableRows.rows.empty());
    EXPECT_EQ(run.report.m_statisticsTableRows.rows[0][0], u"Ann");
    // Without this flag the test would pass if Ann's row were missing, because the check inside
    // the loop would then never run.
    bool found = false;
    for (const auto& row : run.report.GetSelection().m_rows)
        if (row->employee != nullptr && row->employee->GetID() == kAnn) {
            EXPECT_EQ(row->text, u"Adams!");
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST(ScheduleReportData, ExportCollectsButBuildsNoDisplayTables)
{
    Fixture f;
    f.Set("ReportScheduleHalfYearListNotes", true);
    f.Set("ReportScheduleHalfYearStatisticsTable", true);
    PreparedReport run(qmt_app_api::ReportOutputExport, f.Host());
    EXPECT_FALSE(run.report.GetNotes().empty());
    EXPECT_FALSE(run.report.GetHoursByEmployee().empty());
    // The same settings fill both tables for a print. For an export the notes and hours are
    // collected as usual, but the display tables keep their empty headers.
    EXPECT_TRUE(run.report.m_notesTable.header.empty());
    EXPECT_TRUE(run.report.m_statisticsTableRows.header.empty());
}

TEST(ScheduleReportData, EndBeforeStartGivesAnEmptyReport)
{
    Fixture f;
    f.Set("ReportScheduleHalfYearListNotes", true);
    f.Set("ReportScheduleHalfYearStatisticsTable", true);
    f.Set("ReportScheduleHalfYearHideEmptyEmployees", true);
    CReportScheduleHalfYearBase report(qmt_app_api::ReportOutputPrint, f.Host());
    // The range is overwritten between construction and Prepare, which is why PreparedReport
    // cannot be used here. A stored half and year cannot produce an end before the start.
    report.m_startDate = Day(2024, 3, 1);
    report.m_endDate = Day(2024, 2, 1);
    CReportScheduleTopGrid grid(report);
    report.Prepare(grid);
    // Counting from 1 March back to 1 February would give -29 + 1 = -28 days; the report must
    // answer 0 and not a negative number.
    EXPECT_EQ(report.GetDayCount(), 0);
    EXPECT_TRUE(report.GetNotes().empty());
    EXPECT_TRUE(report.GetHoursByEmployee().empty());
    EXPECT_TRUE(report.GetSelection().m_employees.empty()); // nobody has anything in no days
}

TEST(SchedulePeriodReports, StoredPeriodsGiveTheirRanges)
{
    // The index counts from 0, so month 1 is February and quarter 3 is October to December. The
    // year report has no index, and -100 marks that.
    struct Case
    {
        const char* member; // which report
        int index;          // -100: not stored
        int year;
        DayNumber start;
        DayNumber end;
    };
    // An index past the end falls back to the first period of the same year: month 12 gives
    // January and quarter 4 gives January to March. The year is kept within its limits separately,
    // so 99999 becomes 9999.
    const Case cases[] = {
        {"Month", 1, 2024, Day(2024, 2, 1), Day(2024, 2, 29)},
        {"Month", 1, 2023, Day(2023, 2, 1), Day(2023, 2, 28)},
        {"Month", 11, 2023, Day(2023, 12, 1), Day(2023, 12, 31)},
        {"Month", 12, 2023, Day(2023, 1, 1), Day(2023, 1, 31)}, // no such month: the first
        {"Quarter", 3, 2025, Day(2025, 10, 1), Day(2025, 12, 31)},
        {"Quarter", 0, 2024, Day(2024, 1, 1), Day(2024, 3, 31)},
        {"Quarter", 4, 2024, Day(2024, 1, 1), Day(2024, 3, 31)},
        {"Year", -100, 2024, Day(2024, 1, 1), Day(2024, 12, 31)},
        {"Year", -100, 99999, Day(9999, 1, 1), Day(9999, 12, 31)},
    };
    for (const Case& c : cases) {
        Fixture f;
        const std::string member = c.member;
        // The name of the period appears twice in the key, as in ReportScheduleMonthMonth, and the
        // year's key follows the same pattern, as in ReportScheduleMonthYear or
        // ReportScheduleYearYear. The joined string is a temporary that lives until the call is
        // over.
        if (c.index != -100)
            f.Set(("ReportSchedule" + member + member).c_str(), c.index);
        f.Set(("ReportSchedule" + member + "Year").c_str(), c.year);
        std::unique_ptr<CReportScheduleBase> report;
        if (member == "Month")
            report = std::make_unique<CReportScheduleMonthBase>(qmt_app_api::ReportOutputExport, f.Host());
        else if (member == "Quarter")
            report = std::make_unique<CReportScheduleQuarterBase>(qmt_app_api::ReportOutputExport, f.Host());
        else
            report = std::make_unique<CReportScheduleYearBase>(qmt_app_api::ReportOutputExport, f.Host());
        EXPECT_EQ(report->m_startDate, c.start) << c.member << " " << c.index << " " << c.year;
        EXPECT_EQ(report->m_endDate, c.end) << c.member << " " << c.index << " " << c.year;
    }
}

TEST(SchedulePeriodReports, SpecialReportResolvesItsExpressions)
{
    DayNumber monthStart = 0;
    DayNumber monthEnd = 0;
    // The expected days come from the report's own base class and the current date, because this
    // test sets no fixed clock. The expression "d" stands for today.
    CReportBase::GetCurrentMonthRange(monthStart, monthEnd);
    DayNumber today = 0;
    DayNumber alsoToday = 0;
    CReportBase::ResolveDynamicDateRange(u"d", u"d", today, alsoToday);
    struct Case
    {
        const char16_t* start;
        const char16_t* end;
        DayNumber expectedStart;
        DayNumber expectedEnd;
    };
    // Here "m" is the first day of the current month, so "m+m-d" goes one month on and one day
    // back, to the month's last day. "m+m" is the first day of the next month; the end "m" lies
    // before it and is raised to the start.
    const Case cases[] = {
        {u"", u"", monthStart, monthEnd},            // nothing stored: the current month
        {u"m", u"m+m-d", monthStart, monthEnd},
        {u"garbage", u"", today, monthEnd},          // an expression that cannot be resolved: today
        {u"m+m", u"m", monthEnd + 1, monthEnd + 1}, // an end before the start: the start day
    };
    for (const Case& c : cases) {
        Fixture f;
        f.Set("ReportScheduleSpecialDynamicStartDate", c.start);
        f.Set("ReportScheduleSpecialDynamicEndDate", c.end);
        CReportScheduleSpecialBase report(qmt_app_api::ReportOutputExport, f.Host());
        const std::u16string start = c.start;
        EXPECT_EQ(report.m_startDate, c.expectedStart) << std::string(start.begin(), start.end());
        EXPECT_EQ(report.m_endDate, c.expectedEnd) << std::string(start.begin(), start.end());
        EXPECT_LE(report.m_startDate, report.m_endDate);
    }
}

TEST(SchedulePeriodReports, MiscReportKeepsItsDatesInOrderAndInRange)
{
    struct Case
    {
        DayNumber start;
        DayNumber end;
        DayNumber expectedStart;
        DayNumber expectedEnd;
        bool cut = false;
    };
    // The bound is 367 days with both ends counted: 365 days of 1601 and two of 1602, or 366 days
    // of 2024 and one of 2025. Ending on 1 January 2025 just fits, and one day more is cut.
    // Raising a start before 1601 to the limit does not count as a cut.
    const Case cases[] = {
        {Day(2024, 1, 15), Day(2024, 2, 10), Day(2024, 1, 15), Day(2024, 2, 10)},
        {Day(2024, 3, 1), Day(2024, 2, 1), Day(2024, 3, 1), Day(2024, 3, 1)}, // end before start: the start day
        {Day(1500, 6, 1), Day(1601, 1, 5), Day(1601, 1, 1), Day(1601, 1, 5)},
        // A range longer than the bound is cut to it: a year and a day.
        {Day(1601, 1, 1), Day(9999, 12, 31), Day(1601, 1, 1), Day(1602, 1, 2), true},
        {Day(2024, 1, 1), Day(2025, 1, 1), Day(2024, 1, 1), Day(2025, 1, 1)},
        {Day(2024, 1, 1), Day(2025, 1, 2), Day(2024, 1, 1), Day(2025, 1, 1), true},
        // Nothing stored (0): the day of the current month, 20 May 2024.
        {0, 0, Day(2024, 5, 1), Day(2024, 5, 31)},
        {Day(2024, 5, 10), 0, Day(2024, 5, 10), Day(2024, 5, 31)},
        {0, Day(2024, 5, 3), Day(2024, 5, 1), Day(2024, 5, 3)},
    };
    // Declared outside the loop so that it holds for each case. Only the rows with a 0 depend on
    // it: a missing start becomes 1 May and a missing end 31 May.
    const qmt_clock::CFixedClock clock(2024, 5, 20);
    for (const Case& c : cases) {
        Fixture f;
        // The pairs deduce their first type as a plain character pointer, so two keys of different
        // length can share one list.
        for (const auto& [key, day] : {std::pair{"ReportScheduleMiscStartDate", c.start},
                                       std::pair{"ReportScheduleMiscEndDate", c.end}}) {
            // A day of 0 removes the key instead of storing a zero, so that nothing the fixture
            // may hold there takes the place of the missing date.
            if (day != 0)
                f.environment.settings.SetDate(key, int(day));
            else
                f.environment.settings.Remove(key);
        }
        CReportScheduleMiscBase report(qmt_app_api::ReportOutputExport, f.Host());
        EXPECT_EQ(report.m_startDate, c.expectedStart);
        EXPECT_EQ(report.m_endDate, c.expectedEnd);
        EXPECT_EQ(report.IsRangeCapped(), c.cut);
        // The host is told what the output says of the cut (for an automatic run).
        EXPECT_EQ(std::u16string(f.environment.settings.GetSetting(qmt_app_api::ReportRangeCutKey, false)->GetString(u"")),
                  c.cut ? RangeCappedCaptionEntry(report.GetMaximumDays()).second : u"");
    }
}

// The free range's dates as the configuration file holds them (a date's
// own text, either order), read back as dates.
TEST(SchedulePeriodReports, MiscDatesAreReadAsDatesFromTheConfiguration)
{
    struct Case
    {
        const char* name;
        const char16_t* start;
        const char16_t* end;
    };
    for (const Case c : {Case{"year first", u"20240115", u"20240210"}, Case{"day first", u"15.01.2024", u"10.02.2024"}}) {
        Fixture f;
        // Separate settings take the place of the fixture's, so only the two texts stored here
        // reach the report. They are written as strings, not with SetDate, to make the report
        // convert them. The object is declared before the report and outlives it, since the host
        // only points to it.
        CSettings stored;
        stored.SetString("ReportScheduleMiscStartDate", c.start);
        stored.SetString("ReportScheduleMiscEndDate", c.end);
        qmt_reports::ReportHost host = f.Host();
        host.settings = &stored;
        CReportScheduleMiscBase report(qmt_app_api::ReportOutputExport, host);
        EXPECT_EQ(report.m_startDate, Day(2024, 1, 15)) << c.name;
        EXPECT_EQ(report.m_endDate, Day(2024, 2, 10)) << c.name;
    }
}

// A cut range says so in every output's caption; the bound is a setting, and
// a bound below one day shows one day and says so.
TEST(SchedulePeriodReports, ACutRangeSaysSoInTheCaption)
{
    // The start is 1 January so that the last day shown equals the number of days: a bound of 10
    // ends on 10 January, and bounds of 0 and -3 are both raised to 1 and end on 1 January.
    Fixture f;
    f.environment.settings.SetDate("ReportScheduleMiscStartDate", int(Day(2024, 1, 1)));
    f.environment.settings.SetDate("ReportScheduleMiscEndDate", int(Day(2024, 12, 31)));
    struct Case
    {
        std::int32_t stored;
        std::int32_t shown;
    };
    for (const Case c : {Case{10, 10}, Case{0, 1}, Case{-3, 1}}) {
        f.environment.settings.SetInt("ReportScheduleMaximumDays", c.stored);
        CReportScheduleMiscBase report(qmt_app_api::ReportOutputPrint, f.Host());
        EXPECT_EQ(report.m_endDate, Day(2024, 1, c.shown)) << c.stored;
        ASSERT_TRUE(report.IsRangeCapped()) << c.stored;
        // The report gives the bound it applied, not the stored one, so the caption says 1 day
        // where 0 or -3 is stored.
        EXPECT_EQ(report.GetMaximumDays(), c.shown) << c.stored;
        const auto entries = ScheduleCaptionEntries(report, &f.environment.settings);
        ASSERT_FALSE(entries.empty()) << c.stored;
        // The notice is expected as the last caption entry. The assertion above keeps back() from
        // being called on an empty list.
        EXPECT_EQ(entries.back(), RangeCappedCaptionEntry(c.shown)) << c.stored;
    }
    f.environment.settings.SetInt("ReportScheduleMaximumDays", 10);
    f.Set("ReportScheduleSpecialDynamicStartDate", u"y");
    f.Set("ReportScheduleSpecialDynamicEndDate", u"y+5y");
    CReportScheduleSpecialBase relative(qmt_app_api::ReportOutputPrint, f.Host());
    // The same bound applies to ranges given by expressions: the end lies five years after the
    // start and is cut to 10 days. The 1 is added because both ends count.
    EXPECT_EQ(relative.m_endDate - relative.m_startDate + 1, 10);
    EXPECT_TRUE(relative.IsRangeCapped());
}
