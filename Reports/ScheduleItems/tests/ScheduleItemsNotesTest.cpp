// The notes list on a small schedule: runs of equal notes on consecutive
// days, whose notes the current user sees, employees without notes, the
// export (never combined) and the calendar events.
//
// January 2024; everybody employed from 1 January, except Dan from
// 1 February. The user (collaborator 7) may write Ann, read Bob and has no
// access to Cid.
// Ann (12): Dentist 8, 9, 10; Course 11; Course 13 (a gap); A twice on 15;
//           a on 16 (another text: case counts).
// Bob (15): Call 20.
// Cid (20): Secret 20.
// Dan (21): Early 20 January, before his employment.

#include "ScheduleItemsTestKit.h"

#include <Employee.h>
#include <ScheduleItemsNotes.h>
#include <qmt_data_accounts.h>

using namespace qmt_reports;
using namespace schedule_items_test;

namespace {

constexpr int kAnn = 12;
constexpr int kBob = 15;
constexpr int kCid = 20;
constexpr int kDan = 21;
constexpr const char* kPrefix = "ReportScheduleItemsNotes";

CFixtureSchedule Schedule(bool showReadOnlyNotes)
{
    CFixtureSchedule s;
    s.Group(1, "All");
    for (const auto& [id, name] : {std::pair{kAnn, "Adams"}, {kBob, "Baker"}, {kCid, "Clark"}, {kDan, "Dunn"}})
        s.Employee(id, name, "").Employment(id, id, id == kDan ? Day(2024, 2, 1) : Day(2024, 1, 1)).Membership(id, id, 1);
    s.Note(1, kAnn, Day(2024, 1, 8), "Dentist")
        .Note(2, kAnn, Day(2024, 1, 9), "Dentist")
        .Note(3, kAnn, Day(2024, 1, 10), "Dentist")
        .Note(4, kAnn, Day(2024, 1, 11), "Course")
        .Note(5, kAnn, Day(2024, 1, 13), "Course")
        .Note(6, kAnn, Day(2024, 1, 15), "A")
        .Note(7, kAnn, Day(2024, 1, 15), "A")
        .Note(8, kAnn, Day(2024, 1, 16), "a")
        .Note(9, kBob, Day(2024, 1, 20), "Call")
        .Note(10, kCid, Day(2024, 1, 20), "Secret")
        .Note(11, kDan, Day(2024, 1, 20), "Early");
    s.User(1, 7, "restricted", std::string("\"show_read_only_notes\": ") + (showReadOnlyNotes ? "true" : "false"))
        .EmployeeAccess(1, 7, kAnn, "read-and-write")
        .EmployeeAccess(2, 7, kBob, "read-only")
        .EmployeeAccess(3, 7, kDan, "read-and-write");
    return s;
}

struct NotesFixture : Fixture
{
    explicit NotesFixture(bool showReadOnlyNotes = false) : Fixture(Schedule(showReadOnlyNotes), kPrefix)
    {
        environment.LogIn(7, 2);
        static_cast<qmt_data::CEmployee*>(Employee(kCid))->SetAccessLevel(qmt_data::AccessNone);
        Range(Day(2024, 1, 1), Day(2024, 1, 31));
    }
};

// A row as the test states it: first and last day of the run and its text.
struct NoteRun
{
    DayNumber first;
    DayNumber last;
    std::u16string text;
};

std::vector<PeriodListRow> Expected(const CReportScheduleItemsNotesBase& report, const std::vector<NoteRun>& runs)
{
    std::vector<PeriodListRow> rows;
    for (const NoteRun& run : runs)
        rows.push_back({run.first == run.last ? report.FormatDateWithWeekday(run.first, 1000)
                                              : report.FormatPeriod(run.first, run.last, 1000),
                        run.text});
    return rows;
}

} // namespace

TEST(NotesList, EqualNotesOnConsecutiveDaysFormOneRow)
{
    const DayNumber jan = Day(2024, 1, 1) - 1;
    struct Case
    {
        bool combine;
        const char16_t* dateCaption;
        std::vector<NoteRun> runs;
    };
    const Case cases[] = {
        {true, u"S51002",
         {{jan + 8, jan + 10, u"Dentist"},
          {jan + 11, jan + 11, u"Course"},
          {jan + 13, jan + 13, u"Course"},
          {jan + 15, jan + 15, u"A"},
          {jan + 15, jan + 15, u"A"},
          {jan + 16, jan + 16, u"a"}}},
        {false, u"S51001",
         {{jan + 8, jan + 8, u"Dentist"},
          {jan + 9, jan + 9, u"Dentist"},
          {jan + 10, jan + 10, u"Dentist"},
          {jan + 11, jan + 11, u"Course"},
          {jan + 13, jan + 13, u"Course"},
          {jan + 15, jan + 15, u"A"},
          {jan + 15, jan + 15, u"A"},
          {jan + 16, jan + 16, u"a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combine);
        NotesFixture f;
        f.Set("CombineEqualSequences", c.combine);
        CReportScheduleItemsNotesBase report(qmt_app_api::ReportOutputPrint, f.Host());
        ASSERT_EQ(report.m_columns.size(), 2u);
        EXPECT_EQ(report.m_columns[0].title, c.dateCaption);
        EXPECT_EQ(report.m_columns[0].alignment, 2);
        EXPECT_EQ(report.m_rows.at(f.Employee(kAnn)), Expected(report, c.runs));
    }
    // The printed widths 2 and 3; a width setting replaces the first ones
    // and what it holds beyond the columns is ignored.
    NotesFixture widths;
    CReportScheduleItemsNotesBase printed(qmt_app_api::ReportOutputPrint, widths.Host());
    EXPECT_EQ(ApplyWidthOverrides(printed.DefaultPrintWidths(), u"5"), (std::vector<int>{5, 3}));
    EXPECT_EQ(ApplyWidthOverrides(printed.DefaultPrintWidths(), u"5,6,7"), (std::vector<int>{5, 6}));
    // Unset, equal notes are combined.
    NotesFixture f;
    CReportScheduleItemsNotesBase report(qmt_app_api::ReportOutputPrint, f.Host());
    EXPECT_EQ(report.m_rows.at(f.Employee(kAnn)), Expected(report, cases[0].runs));
}

TEST(NotesList, NotesOnlyOfEmployeesWhoseNotesTheUserSees)
{
    // Read-and-write always; read-only only with the permit's consent; no
    // access never; without a current user nobody.
    struct Case
    {
        bool showReadOnlyNotes;
        bool loggedIn;
        std::vector<int> listed;
    };
    const Case cases[] = {
        {false, true, {kAnn, kDan}},
        {true, true, {kAnn, kBob, kDan}},
        {true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showReadOnlyNotes << c.loggedIn);
        NotesFixture f(c.showReadOnlyNotes);
        if (!c.loggedIn)
            f.environment.LogOut();
        for (const auto kind : {qmt_app_api::ReportOutputPrint, qmt_app_api::ReportOutputExport}) {
            CReportScheduleItemsNotesBase report(kind, f.Host());
            EXPECT_EQ(Ids(report.m_employees), c.listed);
            EXPECT_EQ(report.GetNotes().count(f.environment.Employee(kCid)), 0u);
        }
    }
}

TEST(NotesList, NotesOutsideEmploymentAndEmptyEmployees)
{
    // Dan's only note lies before his employment: he has no rows, and with
    // hide-empty he leaves the list.
    for (const bool hideEmpty : {false, true}) {
        NotesFixture f;
        f.Set("HideEmpty", hideEmpty);
        CReportScheduleItemsNotesBase report(qmt_app_api::ReportOutputPrint, f.Host());
        EXPECT_EQ(report.GetNotes().count(f.Employee(kDan)), 0u);
        EXPECT_EQ(report.m_rows.count(f.Employee(kDan)), 0u);
        EXPECT_EQ(Ids(report.m_employees), (hideEmpty ? std::vector<int>{kAnn} : std::vector<int>{kAnn, kDan}));
    }
}

TEST(NotesList, AnEndBeforeTheStartGivesAnEmptyList)
{
    NotesFixture f;
    f.Range(Day(2024, 1, 31), Day(2024, 1, 1));
    f.Set("HideEmpty", true);
    CReportScheduleItemsNotesBase report(qmt_app_api::ReportOutputPrint, f.Host());
    EXPECT_TRUE(report.m_employees.empty());
    EXPECT_TRUE(report.m_rows.empty());
}

TEST(NotesListExport, OneRowPerNoteNeverCombined)
{
    NotesFixture f;
    f.Range(Day(2024, 1, 8), Day(2024, 1, 10));
    f.environment.settings.SetBool("ReportsExportExportDatabaseID", true);
    EXPECT_EQ(f.Export<CReportScheduleItemsNotesBase>(),
              "S51000\tS51029\tS51011\tS51012\tS51013\tS51001\tS51034\n"
              "1\t12\tAdams\t\t\t2024-01-08\tDentist\n"
              "2\t12\tAdams\t\t\t2024-01-09\tDentist\n"
              "3\t12\tAdams\t\t\t2024-01-10\tDentist");

    // The extra text after an empty row, when the report and the export show it.
    f.Set("ExtraText", u"Checked by the office");
    f.Set("ShowExtraText", true);
    f.environment.settings.SetBool("ReportsExportExportExtraText", true);
    const std::string withText = f.Export<CReportScheduleItemsNotesBase>();
    const std::size_t last = withText.find("2024-01-10\tDentist\n");
    ASSERT_NE(last, std::string::npos) << withText;
    EXPECT_NE(withText.find("\nChecked by the office", last), std::string::npos) << withText;
}

TEST(NotesListExport, OneWholeDayEventPerNote)
{
    NotesFixture f(true);
    f.Range(Day(2024, 1, 15), Day(2024, 1, 20));
    f.Set("Title", u"Notes");
    f.Employee(kBob)->SetPersonnelNumber(u"B-7");
    const std::vector<Event> expected{
        {"2024-01-15", "", u"Notes - Adams - A"},
        {"2024-01-15", "", u"Notes - Adams - A"},
        {"2024-01-16", "", u"Notes - Adams - a"},
        {"2024-01-20", "", u"Notes - Baker (B-7) - Call"},
    };
    EXPECT_EQ(f.Events<CReportScheduleItemsNotesBase>(), expected);
}
