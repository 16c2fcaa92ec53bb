// The schedule items list on a small schedule: which items the current user
// sees (absences by the read-only display, anonymised or left out; nothing
// of an employee without access), the note column, the amounts under the
// statistics restriction, the rows, the export and the calendar events.
//
// January 2024, everybody employed from 1 January. Shift types: 1 Early
// 06:00-14:00 8 h, 2 Night 22:00-06:00 8 h. Leave type 1 Vacation.
// Workplace 3 Ward. The user (collaborator 7) may write Ann, read Bob and
// has no access to Cid.
// Ann (12): Mon 8 Early at Ward and the custom shift Course 15:00-17:00
//           (2 h), note "Bring keys"; Tue 9 Night; Wed 10 Early modified to
//           08:00-12:00 (4 h); Thu 11 the custom shift Split 08:00-10:00,
//           20:00-23:00 and 01:00-03:00 (7 h).
//           Actual hours 8 + 2 + 8 + 4 + 7 = 29; modification 4 - 8 = -4.
// Bob (15): Mon 8 Vacation, whole day; Tue 9 Early, note "Late".
// Cid (20): Mon 8 Early.

#include "ScheduleItemsTestKit.h"

#include <Employee.h>
#include <ScheduleItemsNotes.h>
#include <ScheduleItemsScheduleItems.h>
#include <ScheduleItemsSurchargeTimes.h>
#include <functional>
#include <optional>
#include <qmt_data_shifts.h>

using namespace qmt_reports;
using namespace schedule_items_test;

namespace {

constexpr int kListAnn = 12;
constexpr int kListBob = 15;
constexpr int kListCid = 20;
constexpr const char* kListPrefix = "ReportScheduleItemsScheduleItems";

CFixtureSchedule Schedule(int readOnlyDisplay, int statisticsRestriction)
{
    CFixtureSchedule s;
    s.Group(1, "All")
        .ShiftType(1, "Early", "E", 360, 840, 8)
        .ShiftType(2, "Night", "N", 1320, 360, 8)
        .LeaveType(1, "Vacation", "V")
        .Workplace(3, "Ward", "W");
    for (const auto& [id, name] : {std::pair{kListAnn, "Adams"}, {kListBob, "Baker"}, {kListCid, "Clark"}})
        s.Employee(id, name, "").Employment(id, id, Day(2024, 1, 1)).Membership(id, id, 1);
    s.FixedShift(1, kListAnn, 1, Day(2024, 1, 8), 0, 3)
        .CustomShift(1, kListAnn, Day(2024, 1, 8), "Course", "C", 900, 1020, 2)
        .Note(1, kListAnn, Day(2024, 1, 8), "Bring keys")
        .FixedShift(2, kListAnn, 2, Day(2024, 1, 9))
        .ModifiedShift(1, kListAnn, 1, Day(2024, 1, 10), 480, 720, 4)
        .Add("custom_shift", "\"id\": 2, \"employee_id\": 12, \"date\": \"2024-01-11\", \"name\": \"Split\", "
                             "\"short_name\": \"S\", \"part_count\": 3, \"start_at_0\": \"08:00\", "
                             "\"end_at_0\": \"10:00\", \"start_at_1\": \"20:00\", \"end_at_1\": \"23:00\", "
                             "\"start_at_2\": \"01:00\", \"end_at_2\": \"03:00\", \"actual_hours\": 7, "
                             "\"plan_type\": 0")
        .Absence(1, kListBob, 1, Day(2024, 1, 8), 0)
        .FixedShift(3, kListBob, 1, Day(2024, 1, 9))
        .Note(2, kListBob, Day(2024, 1, 9), "Late")
        .FixedShift(4, kListCid, 1, Day(2024, 1, 8));
    s.User(1, 7, "restricted",
           "\"show_read_only_notes\": false, \"read_only_absences_display\": " + std::to_string(readOnlyDisplay) +
               ", \"statistics_restriction\": " + std::to_string(statisticsRestriction))
        .EmployeeAccess(1, 7, kListAnn, "read-and-write")
        .EmployeeAccess(2, 7, kListBob, "read-only");
    return s;
}

struct ItemsFixture : Fixture
{
    explicit ItemsFixture(int readOnlyDisplay = 0, int statisticsRestriction = 0)
        : Fixture(Schedule(readOnlyDisplay, statisticsRestriction), kListPrefix)
    {
        environment.LogIn(7, 2);
        static_cast<qmt_data::CEmployee*>(Employee(kListCid))->SetAccessLevel(qmt_data::AccessNone);
        Range(Day(2024, 1, 1), Day(2024, 1, 31));
    }
};

// The names of the employee's items, date by date in order.
std::vector<std::u16string> Names(const CReportScheduleItemsScheduleItemsBase& report, qmt_data::IEmployee* employee)
{
    std::vector<std::u16string> names;
    for (const auto& [date, items] : report.GetDateItems(employee))
        for (const auto& item : items)
            names.push_back(report.GetItemName(employee, item.get()));
    return names;
}

// One column of the employee's rows.
std::vector<std::u16string> Column(const CReportScheduleItemsScheduleItemsBase& report, qmt_data::IEmployee* employee,
                                   std::size_t column)
{
    std::vector<std::u16string> cells;
    for (const PeriodListRow& row : report.RowsOf(employee))
        cells.push_back(row.at(column));
    return cells;
}

} // namespace

TEST(ScheduleItemsList, AbsencesByTheReadOnlyDisplay)
{
    // The read-only employee's absence shows (0), shows anonymised (1) or is
    // left out (2); the read-and-write employee's items always show; the
    // employee without access never appears.
    struct Case
    {
        int display;
        std::vector<std::u16string> bob;
    };
    const Case cases[] = {
        {0, {u"Vacation", u"Early"}},
        {1, {u"S890", u"Early"}},
        {2, {u"Early"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        ItemsFixture f(c.display);
        CReportScheduleItemsScheduleItemsBase report(qmt_app_api::ReportOutputPrint, f.Host());
        EXPECT_EQ(Ids(report.m_employees), (std::vector<int>{kListAnn, kListBob}));
        EXPECT_EQ(Names(report, f.Employee(kListBob)), c.bob);
        EXPECT_EQ(Names(report, f.Employee(kListAnn)),
                  (std::vector<std::u16string>{u"Early", u"Course", u"Night", u"Early", u"Split"}));
    }
}

TEST(ScheduleItemsList, AnonymisedAbsenceNameFromTheSettings)
{
    ItemsFixture f(1);
    f.environment.settings.SetString("AnonymizedAbsenceName", u"Away");
    f.Range(Day(2024, 1, 8), Day(2024, 1, 8));
    f.Set("Title", u"Plan");
    CReportScheduleItemsScheduleItemsBase report(qmt_app_api::ReportOutputPrint, f.Host());
    EXPECT_EQ(Names(report, f.Employee(kListBob)), std::vector<std::u16string>{u"Away"});
    const std::vector<Event> events = f.Events<CReportScheduleItemsScheduleItemsBase>();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], (Event{"2024-01-08 00:00", "2024-01-09 00:00", u"Plan - Baker: Away"}));
}

TEST(ScheduleItemsList, WithoutCurrentUserNoAbsencesAndNoNotes)
{
    ItemsFixture f;
    f.environment.LogOut();
    f.Set("ColumnNote", true);
    CReportScheduleItemsScheduleItemsBase report(qmt_app_api::ReportOutputPrint, f.Host());
    EXPECT_EQ(Names(report, f.Employee(kListBob)), std::vector<std::u16string>{u"Early"});
    for (qmt_data::IEmployee* employee : report.m_employees)
        for (const std::u16string& note : Column(report, employee, report.m_columns.size() - 1))
            EXPECT_EQ(note, u"");
    EXPECT_TRUE(report.GetActualHoursAmounts().empty());
    EXPECT_FALSE(report.GetAmountTotalShown());
}

TEST(ScheduleItemsList, NoteOnTheFirstRowOfItsDateOrOnEvery)
{
    // Ann's 8 January has two items; Bob's note stays hidden (read-only, the
    // permit shows no read-only notes).
    for (const bool limit : {true, false}) {
        SCOPED_TRACE(limit);
        ItemsFixture f;
        f.Range(Day(2024, 1, 8), Day(2024, 1, 9));
        f.Set("ColumnNote", true);
        f.Set("LimitNotesPerDay", limit);
        CReportScheduleItemsScheduleItemsBase report(qmt_app_api::ReportOutputPrint, f.Host());
        ASSERT_EQ(report.m_columns.back().title, u"S51034");
        const std::size_t note = report.m_columns.size() - 1;
        EXPECT_EQ(Column(report, f.Employee(kListAnn), note),
                  (std::vector<std::u16string>{u"Bring keys", limit ? u"" : u"Bring keys", u""}));
        EXPECT_EQ(Column(report, f.Employee(kListBob), note), (std::vector<std::u16string>{u"", u""}));
    }
}

TEST(ScheduleItemsList, ColumnsAndCellsOfTheRows)
{
    // A modified shift shows its difference, any other item 0; a shift with
    // three parts shows them on three lines of one cell.
    ItemsFixture f;
    f.Range(Day(2024, 1, 10), Day(2024, 1, 11));
    f.Set("ColumnModification", true);
    f.Set("ColumnWorkplace", true);
    CReportScheduleItemsScheduleItemsBase report(qmt_app_api::ReportOutputPrint, f.Host());
    std::vector<std::u16string> titles;
    std::vector<int> alignments;
    for (const PeriodListColumn& column : report.m_columns) {
        titles.push_back(column.title);
        alignments.push_back(column.alignment);
    }
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"S51001", u"S51060", u"S54920", u"S54921", u"S54922", u"S51024"}));
    EXPECT_EQ(alignments, (std::vector<int>{2, 2, 2, 2, 0, 0}));
    const auto& number = report.GetNumberFormatter();
    const auto span = [&](int start, int end) { return report.FormatTimeSpan(3, start, end); };
    const std::vector<PeriodListRow> expected{
        {report.FormatDateWithWeekday(Day(2024, 1, 10), 1000), span(480, 720), number.Format(4), number.Format(-4),
         u"Early", u""},
        {report.FormatDateWithWeekday(Day(2024, 1, 11), 1000),
         span(480, 600) + u"\n" + span(1200, 1380) + u"\n" + span(60, 180), number.Format(7), number.Format(0),
         u"Split", u""},
    };
    EXPECT_EQ(report.RowsOf(f.Employee(kListAnn)), expected);
    EXPECT_EQ(report.DefaultPrintWidths(), (std::vector<int>{7, 6, 4, 4, 10, 10}));
}

TEST(ScheduleItemsList, AmountsUnderTheStatisticsRestriction)
{
    struct Case
    {
        int restriction;
        bool actualHoursColumn;
        bool modificationColumn;
        std::vector<int> withAmounts;
        bool total;
        bool timeColumn = true;
    };
    const Case cases[] = {
        {0, true, false, {kListAnn, kListBob}, true},
        {1, true, false, {kListAnn}, false}, // Bob is read-only: no amount, no total for anyone
        {2, true, false, {}, false},
        {0, false, false, {}, false}, // neither amount column
        {0, false, true, {kListAnn, kListBob}, true},
        {0, true, false, {kListAnn, kListBob}, true, false}, // the label in the date column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.restriction << c.actualHoursColumn << c.modificationColumn << c.timeColumn);
        ItemsFixture f(0, c.restriction);
        f.Set("ColumnTimeOfDay", c.timeColumn);
        f.Set("ColumnActualHours", c.actualHoursColumn);
        f.Set("ColumnModification", c.modificationColumn);
        f.Set("AmountPerEmployee", true);
        f.Set("AmountTotal", true);
        CReportScheduleItemsScheduleItemsBase report(qmt_app_api::ReportOutputPrint, f.Host());
        std::vector<int> ids;
        for (const auto& [employee, cells] : report.m_amountRows)
            ids.push_back(employee->GetID());
        EXPECT_EQ(ids, c.withAmounts);
        EXPECT_EQ(report.GetAmountTotalShown(), c.total);
        if (c.withAmounts.empty())
            continue;
        // Date, time, then the amount column; the label stands before it.
        const auto& number = report.GetNumberFormatter();
        const std::u16string figure = c.actualHoursColumn ? number.Format(29) : number.Format(-4);
        EXPECT_EQ(report.m_amountRows.at(f.Employee(kListAnn)),
                  c.timeColumn ? (std::vector<std::u16string>{u"", u"S51270:", figure, u""})
                               : (std::vector<std::u16string>{u"S51270:", figure, u""}));
    }
}

TEST(ScheduleItemsList, HideEmptyAndAnEndBeforeTheStart)
{
    ItemsFixture f;
    f.Set("HideEmpty", true);
    f.Range(Day(2024, 1, 10), Day(2024, 1, 10));
    EXPECT_EQ(Ids(CReportScheduleItemsScheduleItemsBase(qmt_app_api::ReportOutputExport, f.Host()).m_employees),
              std::vector<int>{kListAnn});
    f.Range(Day(2024, 1, 31), Day(2024, 1, 1));
    EXPECT_TRUE(CReportScheduleItemsScheduleItemsBase(qmt_app_api::ReportOutputPrint, f.Host()).m_employees.empty());
}

// Each of the three lists has its own title until the user gives it another,
// and reads its own individual-pages option, which print and HTML take.
TEST(ScheduleItemsLists, TitleAndIndividualPagesOfEachList)
{
    using Make = std::function<std::unique_ptr<CReportScheduleItemsListBase>(const ReportHost&)>;
    struct Case
    {
        const char* prefix;
        Make make;
        std::u16string title;
    };
    const Case cases[] = {
        {"ReportScheduleItemsNotes",
         [](const ReportHost& host) {
             return std::make_unique<CReportScheduleItemsNotesBase>(qmt_app_api::ReportOutputPrint, host);
         },
         u"S54601"},
        {"ReportScheduleItemsScheduleItems",
         [](const ReportHost& host) {
             return std::make_unique<CReportScheduleItemsScheduleItemsBase>(qmt_app_api::ReportOutputPrint,
                                                                            host);
         },
         u"S54901"},
        {"ReportScheduleItemsSurchargeTimes",
         [](const ReportHost& host) {
             return std::make_unique<CReportScheduleItemsSurchargeTimesBase>(qmt_app_api::ReportOutputPrint,
                                                                             host);
         },
         u"S54701"},
    };
    for (const Case& c : cases)
        for (const bool individualPages : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.prefix << " " << individualPages);
            ItemsFixture f;
            f.environment.settings.SetBool((std::string(c.prefix) + "IndividualPages").c_str(),
                                           individualPages);
            const std::unique_ptr<CReportScheduleItemsListBase> report = c.make(f.Host());
            EXPECT_EQ(report->GetTitle(), c.title);
            EXPECT_EQ(report->m_individualPages, individualPages);
        }
}

// A range longer than the list's bound ("...MaximumDays", three years by
// default, a stored one raising or lowering it, at least a day) is cut from
// its start and says so in every output: the export writes the note after
// its caption, print and HTML show it under the period. A reversed range is
// not cut.
TEST(ScheduleItemsList, ARangeIsCutToItsBoundAndSaysSo)
{
    struct Case
    {
        const char* what;
        DayNumber start, end;
        std::optional<int> stored;
        bool cut;
        std::int32_t days;
        std::vector<std::u16string> annNames; // the items listed
    };
    const std::vector<std::u16string> all{u"Early", u"Course", u"Night", u"Early", u"Split"};
    const Case cases[] = {
        {"the whole calendar: three years from its start",
         Day(1601, 1, 1),
         Day(9999, 12, 31),
         std::nullopt,
         true,
         kDefaultMaximumReportDays,
         {}},
        {"three years from the last of 2023: the items of January", Day(2023, 12, 31), Day(9999, 12, 31),
         std::nullopt, true, kDefaultMaximumReportDays, all},
        {"a stored bound of nine days leaves the 10th out",
         Day(2024, 1, 1),
         Day(2024, 1, 31),
         9,
         true,
         9,
         {u"Early", u"Course", u"Night"}},
        {"a stored bound below one is one day",
         Day(2024, 1, 8),
         Day(2024, 1, 31),
         0,
         true,
         1,
         {u"Early", u"Course"}},
        {"a stored bound raises the default", Day(1601, 1, 1), Day(2024, 1, 31), 3067671, false, 0, all},
        {"a range within the bound", Day(2024, 1, 1), Day(2024, 1, 31), std::nullopt, false, 0, all},
        {"a reversed range stays empty", Day(2024, 1, 31), Day(2024, 1, 1), std::nullopt, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemsFixture f;
        f.Range(c.start, c.end);
        if (c.stored)
            f.Set("MaximumDays", *c.stored);
        CReportScheduleItemsScheduleItemsBase report(qmt_app_api::ReportOutputPrint, f.Host());
        EXPECT_EQ(report.IsRangeCapped(), c.cut);
        // The host is told what the output says of the cut (for an automatic run).
        EXPECT_EQ(std::u16string(f.environment.settings.GetSetting(qmt_app_api::ReportRangeCutKey, false)->GetString(u"")),
                  c.cut ? RangeCappedCaptionEntry(report.GetMaximumDays()).second : u"");
        EXPECT_EQ(Names(report, f.Employee(kListAnn)), c.annNames);
        if (c.cut) {
            EXPECT_EQ(report.GetMaximumDays(), c.days);
            EXPECT_EQ(report.m_end - report.m_start + 1, c.days);
        }
        // Print and HTML: the note under the period, the rows made when asked.
        std::vector<qmt_data::IEmployee*> employees = report.m_employees;
        CReportPeriodEmployeeListTableBase list(&f.environment.settings, employees, u"", false,
                                                report.m_columns, report.m_rows, u"", u"", false, false);
        PrepareListOutput(report, list);
        EXPECT_EQ(list.GetRangeNote().has_value(), c.cut);
        if (c.cut)
            EXPECT_EQ(*list.GetRangeNote(), RangeCappedCaptionEntry(c.days));
        EXPECT_EQ(list.GetRows(f.Employee(kListAnn)).size(), c.annNames.size());
        EXPECT_TRUE(report.m_rows.empty()) << "the rows are made an employee at a time";
        // The export: the note right after the caption (here none).
        const std::string exported = f.Export<CReportScheduleItemsScheduleItemsBase>();
        EXPECT_EQ(exported.rfind("S55851", 0) == 0, c.cut) << exported;
    }
}

TEST(ScheduleItemsListExport, ItemRowsAmountAndTotal)
{
    // With database ids: the item's own id, then the employee's; the
    // workplace's and the note's ids after their texts; the amount row
    // carries the employee's id and the total row none.
    struct Case
    {
        bool ids;
        bool timeColumn;
        const char* expected;
        bool actualHoursColumn = true;
        bool modificationColumn = false;
    };
    const Case cases[] = {
        {false, true,
         "S51011\tS51012\tS51013\tS51001\tS54930\tS54922\tS51055 1\tS51056 1\tS51055 2\tS51056 2\tS51055 3\t"
         "S51056 3\tS54920\tS51024\tS51034\n"
         "Adams\t\t\t2024-01-08\tS54931\tEarly\t06:00\t14:00\t\t\t\t\t8\tWard\tBring keys\n"
         "Adams\t\t\t2024-01-08\tS54933\tCourse\t15:00\t17:00\t\t\t\t\t2\t\tBring keys\n"
         "Adams\t\t\t\t\t\t\t\t\t\t\tS51270\t10\t\t\n"
         "Baker\t\t\t2024-01-08\tS54935\tVacation\t00:00\t00:00\t\t\t\t\t0\t\t\n"
         "S50910\t\t\t\t\t\t\t\t\t\t\tS51270\t10\t\t"},
        {true, false,
         "S51000\tS51029\tS51011\tS51012\tS51013\tS51001\tS54930\tS54922\tS54920\tS51024\tS51025\tS51034\t"
         "S51035\n"
         "1\t12\tAdams\t\t\t2024-01-08\tS54931\tEarly\t8\tWard\t3\tBring keys\t1\n"
         "1\t12\tAdams\t\t\t2024-01-08\tS54933\tCourse\t2\t\t\tBring keys\t1\n"
         "\t12\tAdams\t\t\t\t\tS51270\t10\t\t\t\t\n"
         "1\t15\tBaker\t\t\t2024-01-08\tS54935\tVacation\t0\t\t\t\t\n"
         "\t\tS50910\t\t\t\t\tS51270\t10\t\t\t\t"},
        // The modification column alone: the label before it, its sums in it.
        {false, false,
         "S51011\tS51012\tS51013\tS51001\tS54930\tS54922\tS54921\tS51024\tS51034\n"
         "Adams\t\t\t2024-01-08\tS54931\tEarly\t0\tWard\tBring keys\n"
         "Adams\t\t\t2024-01-08\tS54933\tCourse\t0\t\tBring keys\n"
         "Adams\t\t\t\t\tS51270\t0\t\t\n"
         "Baker\t\t\t2024-01-08\tS54935\tVacation\t0\t\t\n"
         "S50910\t\t\t\t\tS51270\t0\t\t",
         false, true},
    };
    for (const Case& c : cases) {
        ItemsFixture f;
        f.Range(Day(2024, 1, 8), Day(2024, 1, 8));
        f.environment.settings.SetBool("ReportsExportExportDatabaseID", c.ids);
        f.Set("ColumnTimeOfDay", c.timeColumn);
        f.Set("ColumnActualHours", c.actualHoursColumn);
        f.Set("ColumnModification", c.modificationColumn);
        f.Set("ColumnWorkplace", true);
        f.Set("ColumnNote", true);
        f.Set("AmountPerEmployee", true);
        f.Set("AmountTotal", true);
        EXPECT_EQ(f.Export<CReportScheduleItemsScheduleItemsBase>(), c.expected) << c.ids;
    }
}

TEST(ScheduleItemsListExport, AmountsKeepTheirColumnsWithoutHeaderRow)
{
    // Without the header row the amount and total rows still put the label
    // and the hours where the header would have put their columns.
    ItemsFixture f;
    f.Range(Day(2024, 1, 8), Day(2024, 1, 8));
    f.environment.settings.SetBool("ReportsExportExportDatabaseID", false);
    f.environment.settings.SetBool("ReportsExportHeaderRow", false);
    f.Set("ColumnTimeOfDay", false);
    f.Set("AmountPerEmployee", true);
    f.Set("AmountTotal", true);
    EXPECT_EQ(f.Export<CReportScheduleItemsScheduleItemsBase>(),
              "Adams\t\t\t2024-01-08\tS54931\tEarly\t8\n"
              "Adams\t\t\t2024-01-08\tS54933\tCourse\t2\n"
              "Adams\t\t\t\t\tS51270\t10\n"
              "Baker\t\t\t2024-01-08\tS54935\tVacation\t0\n"
              "S50910\t\t\t\t\tS51270\t10");
}

TEST(ScheduleItemsListExport, TimedEventsRunIntoTheNextDay)
{
    // The night shift ends on the next day; of the three parts of Split the
    // last (01:00) starts on the next day; a whole-day absence runs from
    // midnight to midnight.
    ItemsFixture f;
    f.Set("Title", u"Plan");
    const std::vector<Event> expected{
        {"2024-01-08 06:00", "2024-01-08 14:00", u"Plan - Adams: Early"},
        {"2024-01-08 15:00", "2024-01-08 17:00", u"Plan - Adams: Course"},
        {"2024-01-09 22:00", "2024-01-10 06:00", u"Plan - Adams: Night"},
        {"2024-01-10 08:00", "2024-01-10 12:00", u"Plan - Adams: Early"},
        {"2024-01-11 08:00", "2024-01-11 10:00", u"Plan - Adams: Split"},
        {"2024-01-11 20:00", "2024-01-11 23:00", u"Plan - Adams: Split"},
        {"2024-01-12 01:00", "2024-01-12 03:00", u"Plan - Adams: Split"},
        {"2024-01-08 00:00", "2024-01-09 00:00", u"Plan - Baker: Vacation"},
        {"2024-01-09 06:00", "2024-01-09 14:00", u"Plan - Baker: Early"},
    };
    EXPECT_EQ(f.Events<CReportScheduleItemsScheduleItemsBase>(), expected);
}

// The printed list: rows without amounts begin indented; the body stays on
// one line and ends in an ellipsis where cut, its subheadings wrap, and the
// notes wrap when they are the last column.
TEST(ScheduleItemsList, PrintTableStyle)
{
    using qmt_print_lib::kInherit;
    struct Case
    {
        const char* what;
        bool noteColumn;
        PrintListStyle expected;
    };
    const Case cases[] = {
        {"without the note column", false, {{true, true, false}, -1, 1, 1, kInherit, kInherit}},
        {"the note column last wraps", true, {{true, true, false}, -1, 1, 1, 1, kInherit}},
    };
    for (const Case& c : cases) {
        ItemsFixture f;
        f.Set("ColumnNote", c.noteColumn);
        CReportScheduleItemsScheduleItemsBase report(qmt_app_api::ReportOutputPrint, f.Host());
        EXPECT_EQ(StylePrintList(report), c.expected) << c.what;
    }
}
