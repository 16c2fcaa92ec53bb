// The shift-type restrictions report on the small staff: the cell of each
// stored restriction, the shift types and their order, who is listed, the
// day columns from the first day of the week, the export, the individual
// HTML pages and the printed grids read back.

#include "EmployeePrintReadBack.h"
#include "EmployeeSheetFixture.h"
#include "EmployeesShiftTypeRestrictions.h"

#include <Unicode.h>

#include <qmt_data_shift_types.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace qmt_reports;
using namespace employee_test;
using employee_print::Drawn;

namespace {

// Follows the restrictions from the single cell through the shift types and day columns to the
// export, the HTML pages and the print. Most tests share one staff schedule from the fixture,
// while the day columns are checked without data and the collection of employees builds a schedule
// per case. Days are numbered 0 to 6 from Monday, with 7 for holidays. Printed output is read back
// as recorded drawing calls, found by their text and then compared by position, colour and font.
// Settings must be written before the report object is built or its pages are requested.
class ShiftTypeRestrictionsReport : public CEmployeeReportTest
{
protected:
    // The cases name shift types by id, while GetRestrictionCell takes the object.
    qmt_data::IShiftType* ShiftType(int id)
    {
        qmt_data::IShiftTypes* shiftTypes = m_environment.data.GetShiftTypes();
        return shiftTypes->GetByID(id);
    }
    // The drawing calls of the printed report, page by page.
    employee_print::PageCallList PrintedPages()
    {
        // A new print object is built per call, so settings changed between two calls are taken
        // up.
        CReportEmployeesShiftTypeRestrictionsPrint print(Host(), &m_resources, nullptr, PrintSession{});
        return employee_print::PrintedPageCalls(print);
    }
};

} // namespace

// A stored restriction decides the cell where there is one, and a valid day with nothing stored
// counts as allowed. Days on which the shift type is not valid, and unknown stored values, give an
// empty cell.
TEST_F(ShiftTypeRestrictionsReport, CellByStoredRestrictionAndValidity)
{
    struct Case
    {
        int employee;
        int shiftType;
        int day;
        // Plain text replaces the check mark with "1"; the "X" stays as it is.
        bool plain;
        const char16_t* text;
        // The low byte is red, as in a Windows COLORREF: 0x0000FF is red and 0xFF0000 is blue. An
        // empty cell has -1.
        std::int32_t colour;
    };
    const Case cases[] = {
        {kAnn, 2, 0, false, u"?", 0xFF0000},      // ask
        {kAnn, 2, 6, false, u"X", 0x0000FF},      // never
        {kAnn, 2, 6, true, u"X", 0x0000FF},
        {kAnn, 2, 1, false, u"\u2713", 0x008000}, // nothing stored: allowed
        {kAnn, 2, 1, true, u"1", 0x008000},
        {kAnn, 1, 7, false, u"", -1},             // an unknown stored value
        {kBob, 4, 4, false, u"\u2713", 0x008000},
        {kBob, 4, 5, false, u"", -1},             // not valid on Saturdays
        {kBob, 4, 7, true, u"", -1},              // nor on holidays
    };
    for (const Case& c : cases) {
        const RestrictionCell cell = GetRestrictionCell(m_environment.Employee(c.employee), ShiftType(c.shiftType),
                                                        c.day, c.plain);
        EXPECT_EQ(cell.text, c.text) << c.employee << " " << c.shiftType << " " << c.day;
        EXPECT_EQ(cell.colour, c.colour) << c.employee << " " << c.shiftType << " " << c.day;
    }
}

// Hidden shift types are left out, and the rest keep their positions. The export below shows the
// same order as late, Early, Weekday, which is not alphabetical.
TEST_F(ShiftTypeRestrictionsReport, ShiftTypesByPositionWithoutHidden)
{
    CReportEmployeesShiftTypeRestrictionsBase report(qmt_app_api::ReportOutputPrint, Host());
    std::vector<std::int32_t> ids;
    for (qmt_data::IShiftType* shiftType : report.GetShiftTypes())
        ids.push_back(shiftType->GetID());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 4}));
}

// The seven weekdays rotate and wrap after 6, so a first day of 2 gives 2 to 6, then 0 and 1. Kind
// 7, the holidays, takes no part in this and stays last.
TEST(ShiftTypeRestrictionsDays, ColumnsStartAtTheFirstDayOfTheWeekAndEndWithHolidays)
{
    EXPECT_EQ(GetDayColumnKinds(0), (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(GetDayColumnKinds(6), (std::array<int, 8>{6, 0, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(GetDayColumnKinds(2), (std::array<int, 8>{2, 3, 4, 5, 6, 0, 1, 7}));
}

// Six columns describe the employee and the shift type, and eight follow for the days. Empty cells
// keep their tabs, so the columns stay aligned.
TEST_F(ShiftTypeRestrictionsReport, ExportRowPerEmployeeAndShiftTypeInPlainText)
{
    const std::vector<std::string> lines =
        Lines(Export<CReportEmployeesShiftTypeRestrictionsExport>(1, "restrictions.txt"));
    // The head plus three shift types for each of two employees.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "text 51011\ttext 51012\ttext 51013\ttext 51029\ttext 51020\ttext 51021\ttext 1020\t"
                        "text 1021\ttext 1022\ttext 1023\ttext 1024\ttext 1025\ttext 1026\ttext 1027");
    // The first "1" after the name is the shift type's id. Seven allowed days follow, and the
    // unknown value for holidays leaves the last field empty.
    EXPECT_EQ(lines[1], "Adams\tAnn\tP-12\t12\tlate\t1\t1\t1\t1\t1\t1\t1\t1\t");
    EXPECT_EQ(lines[2], "Adams\tAnn\tP-12\t12\tEarly\t2\t?\t1\t1\t1\t1\t1\tX\t1");
    // Weekday is valid from Monday to Friday, so three empty fields end the row. Bob's empty third
    // field is kept as well.
    EXPECT_EQ(lines[6], "Baker\tBob\t\t15\tWeekday\t4\t1\t1\t1\t1\t1\t\t\t");
}

// The number in a file name counts the listed employees from 1. The main page then holds links and
// no grid.
TEST_F(ShiftTypeRestrictionsReport, IndividualPagesWriteAFilePerEmployeeLinkedFromTheMainPage)
{
    Set("ReportEmployeesShiftTypeRestrictionsIndividualPages", 1);
    const std::string main = Html<CReportEmployeesShiftTypeRestrictionsHtml>("grid.html");
    EXPECT_NE(main.find("href=\"grid-1.html\""), std::string::npos) << main;
    EXPECT_NE(main.find("href=\"grid-2.html\""), std::string::npos) << main;
    EXPECT_EQ(main.find("shift-type-restrictions\""), std::string::npos) << main;
    const std::string second = CScratchFolder::Read(m_folder / "grid-2.html");
    EXPECT_NE(second.find("Baker"), std::string::npos);
    EXPECT_NE(second.find("class=\"shift-type-restrictions\""), std::string::npos) << second;
    // Bob's grid has invalid cells because Weekday does not apply at weekends or on holidays.
    EXPECT_NE(second.find("class=\"invalid\""), std::string::npos) << second;
    EXPECT_FALSE(std::filesystem::exists(m_folder / "grid-3.html"));

    // A different file name is used here, so the pages written above cannot be mistaken for output
    // of this run.
    Set("ReportEmployeesShiftTypeRestrictionsIndividualPages", 0);
    const std::string single = Html<CReportEmployeesShiftTypeRestrictionsHtml>("all.html");
    // Both grids now stand in the one file, and the links lead to anchors inside it.
    EXPECT_EQ(Count(single, "class=\"shift-type-restrictions\""), 2u);
    EXPECT_NE(single.find("href=\"#id2\""), std::string::npos);
    EXPECT_NE(single.find("color: #0000FF"), std::string::npos) << single; // the blue "?"
    EXPECT_FALSE(std::filesystem::exists(m_folder / "all-1.html"));
}

// There are two ways to the no-data text: nobody is visible, or there are no shift types. In the
// second case the employees are still listed, so an empty employee list is not the sole condition.
TEST(ShiftTypeRestrictionsCollection, EmployeesByRestrictionAndNoGridWithoutShiftTypes)
{
    struct Case
    {
        int visibility;
        bool shiftTypes;
        std::vector<int> employees;
        bool noData; // the printed no-data text instead of grids
    };
    const Case cases[] = {
        {0, true, {kAnn, kBob}, false},
        {1, true, {kAnn}, false},
        {2, true, {}, true},
        {0, false, {kAnn, kBob}, true},
    };
    for (const Case& c : cases) {
        // A schedule per case keeps the access rights of one case out of the next.
        CFixtureSchedule schedule;
        if (c.shiftTypes) {
            schedule = StaffSchedule(c.visibility);
        } else {
            // The staff alone: no shift type at all.
            schedule.Group(1, "Root")
                .Employee(kAnn, "Adams", "Ann")
                .Employee(kBob, "Baker", "Bob")
                .User(1, 7, "restricted", "\"employee_master_data_visibility_restriction\": 0")
                .EmployeeAccess(1, 7, kAnn, "read-and-write")
                .EmployeeAccess(2, 7, kBob, "read-only");
        }
        // Declared after the schedule and before the print, so the print, which uses the run's
        // host and resources, is destroyed first.
        CScheduleRun run(schedule);
        CReportEmployeesShiftTypeRestrictionsPrint print(run.Host(), &run.resources, nullptr, PrintSession{});
        std::vector<int> ids;
        for (qmt_data::IEmployee* employee : print.GetVisibleEmployees())
            ids.push_back(employee->GetID());
        EXPECT_EQ(ids, c.employees) << c.visibility << c.shiftTypes;
        // Even without data there has to be a first page, because at(0) throws if there is none.
        const std::vector<std::u16string> texts = employee_print::TextsOf(employee_print::PrintedPageCalls(print).at(0));
        EXPECT_EQ(std::find(texts.begin(), texts.end(), u"text 50901") != texts.end(), c.noData)
            << c.visibility << c.shiftTypes;
        // The head caption of the grid must appear exactly when the no-data text does not.
        EXPECT_EQ(std::find(texts.begin(), texts.end(), u"text 51020") != texts.end(), !c.noData)
            << c.visibility << c.shiftTypes;
    }
}

// With Sunday first the captions run 1006, 1000 to 1005 and then 1007 for holidays. The setting
// moves columns on paper and in HTML, while the export's order stays fixed for whoever reads the
// file.
TEST_F(ShiftTypeRestrictionsReport, DayColumnsFromTheFirstDayOfTheWeekInHtmlAndPrintNotInTheExport)
{
    Set("FirstDayOfWeekAlways", 6); // Sunday
    const std::vector<std::u16string> captions = {u"text 51020", u"text 1006", u"text 1000", u"text 1001",
                                                  u"text 1002",  u"text 1003", u"text 1004", u"text 1005",
                                                  u"text 1007"};
    const employee_print::PageCallList pages = PrintedPages();
    ASSERT_FALSE(pages.empty());
    std::vector<std::u16string> printed;
    for (const qmt_draw::RecordedCall& call : pages[0])
        if (call.text.starts_with(u"text 10") || call.text == u"text 51020")
            if (printed.empty() || printed.back() != call.text)
                printed.push_back(call.text);
    // Makes sure that nine captions exist before the first nine are taken. Those are the first
    // grid's head; later grids repeat the same captions.
    ASSERT_GE(printed.size(), captions.size());
    EXPECT_EQ(std::vector<std::u16string>(printed.begin(), printed.begin() + 9), captions);

    // The head row of Ann's grid.
    const std::string page = Html<CReportEmployeesShiftTypeRestrictionsHtml>("grid.html");
    const std::size_t grid = page.find("class=\"shift-type-restrictions\"");
    ASSERT_NE(grid, std::string::npos) << page;
    const std::string head = page.substr(grid, page.find("</tr>", grid) - grid);
    // Each search starts where the previous caption was found, so the loop checks the order and
    // not just the presence.
    std::size_t at = 0;
    for (const std::u16string& caption : captions) {
        at = head.find(qmt_unicode_lib::WideToUtf8(caption, false), at);
        ASSERT_NE(at, std::string::npos) << qmt_unicode_lib::WideToUtf8(caption, false) << head;
    }

    // The export keeps Monday to Sunday, then holidays: Ann's "?" of
    // Mondays first and her "X" of Sundays seventh.
    const std::vector<std::string> lines =
        Lines(Export<CReportEmployeesShiftTypeRestrictionsExport>(1, "restrictions.txt"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "Adams\tAnn\tP-12\t12\tEarly\t2\t?\t1\t1\t1\t1\t1\tX\t1");
}

// The default colour comes first because the stored one stays in the fixture's settings once it is
// set.
TEST_F(ShiftTypeRestrictionsReport, PrintedMarksInTheirColoursAndInvalidCellsInTheSetting)
{
    struct Case
    {
        bool setColour;
        std::uint32_t background;
    };
    const Case cases[] = {{false, 0xE0E0E0}, {true, 0x123456}};
    for (const Case& c : cases) {
        if (c.setColour)
            m_environment.settings.SetColor("ReportEmployeesShiftTypeRestrictionsPrintInvalidCellBackgroundColor",
                                            c.background);
        const employee_print::PageCallList pages = PrintedPages();
        ASSERT_FALSE(pages.empty());
        const struct
        {
            std::u16string text;
            std::uint32_t colour;
        } marks[] = {{u"?", 0xFF0000}, {u"X", 0x0000FF}, {u"\u2713", 0x008000}};
        // The marks in their colours and bold, the shift types' names not.
        const qmt_draw::RecordedCall* name = Drawn(pages[0], u"Early");
        // The name serves as the reference weight, so the test requires the marks to be heavier
        // without fixing a weight.
        ASSERT_NE(name, nullptr);
        for (const auto& mark : marks) {
            const qmt_draw::RecordedCall* call = Drawn(pages[0], mark.text);
            ASSERT_NE(call, nullptr);
            EXPECT_EQ(call->textColour, mark.colour);
            EXPECT_GT(call->font.lfWeight, name->font.lfWeight);
        }
        // The background may be drawn as a fill or as a rectangle, so either kind of call with the
        // right brush colour counts.
        const bool filled = std::any_of(pages[0].begin(), pages[0].end(), [&](const qmt_draw::RecordedCall& call) {
            return (call.kind == qmt_draw::RecordedCall::Kind::Fill ||
                    call.kind == qmt_draw::RecordedCall::Kind::Rectangle) &&
                   call.brush.lbColor == c.background;
        });
        EXPECT_TRUE(filled) << std::hex << c.background;
    }
}

TEST_F(ShiftTypeRestrictionsReport, PrintedGridsByPageSpacingAndWidths)
{
    // Bob's grid below Ann's, the gap growing with the spacing; on a page of
    // its own with individual pages.
    struct Case
    {
        bool individualPages;
        int spacing;
        int bobPage;
    };
    const Case cases[] = {{false, 200, 0}, {false, 600, 0}, {true, 200, 1}};
    // Filled by the case with spacing 200, which therefore has to come before the case with 600
    // that is compared with it.
    int gap200 = 0;
    for (const Case& c : cases) {
        Set("ReportEmployeesShiftTypeRestrictionsIndividualPages", c.individualPages ? 1 : 0);
        Set("ReportEmployeesShiftTypeRestrictionsPrintTableSpacing", c.spacing);
        const employee_print::PageCallList pages = PrintedPages();
        ASSERT_GT(static_cast<int>(pages.size()), c.bobPage);
        const qmt_draw::RecordedCall* bob = Drawn(pages[static_cast<std::size_t>(c.bobPage)], u"Baker, Bob");
        ASSERT_NE(bob, nullptr) << c.individualPages << c.spacing;
        // His caption stands across the grid: it ends in the grid's last
        // column, that of the holidays (right of where its title begins).
        const qmt_draw::RecordedCall* holidays = nullptr;
        // The calls lie in one vector in drawing order, so a higher address means drawn later.
        // This skips the holidays caption of Ann's grid and finds the one in Bob's.
        for (const qmt_draw::RecordedCall& call : pages[static_cast<std::size_t>(c.bobPage)])
            if (&call > bob && call.text == u"text 1007") {
                holidays = &call;
                break;
            }
        ASSERT_NE(holidays, nullptr);
        EXPECT_GT(bob->rect.right, holidays->rect.left);
        if (c.individualPages)
            continue;
        // The last body row of Ann's grid above Bob's caption.
        const qmt_draw::RecordedCall* annLast = nullptr;
        // Weekday is the last shift type, so its last text before Bob's caption marks the bottom
        // row of Ann's grid. Stopping at the caption keeps Bob's own Weekday row out.
        for (const qmt_draw::RecordedCall& call : pages[0]) {
            if (&call == bob)
                break;
            if (call.text == u"Weekday")
                annLast = &call;
        }
        ASSERT_NE(annLast, nullptr);
        // The absolute value makes the gap independent of whether the vertical axis runs up or
        // down.
        const int gap = std::abs(bob->rect.top - annLast->rect.bottom);
        if (c.spacing == 200)
            gap200 = gap;
        else
            EXPECT_GT(gap, gap200) << c.spacing;
    }

    // Nine widths: the shift type's column and eight for the days. Stored values replace the
    // defaults from the left, so "2,2" also widens the first day column and leaves the others at
    // 1.
    struct Widths
    {
        std::u16string setting;
        std::vector<int> widths;
    };
    const Widths widths[] = {{u"", {3, 1, 1, 1, 1, 1, 1, 1, 1}}, {u"5", {5, 1, 1, 1, 1, 1, 1, 1, 1}},
                             {u"2,2", {2, 2, 1, 1, 1, 1, 1, 1, 1}}};
    for (const Widths& w : widths) {
        Set("ReportEmployeesShiftTypeRestrictionsPrintDataTableRelativeColumnWidth", w.setting);
        CReportEmployeesShiftTypeRestrictionsPrint print(Host(), &m_resources, nullptr, PrintSession{});
        EXPECT_EQ(print.GetRelativeColumnWidths(), w.widths);
    }
}

TEST_F(ShiftTypeRestrictionsReport, PageTakesItsStyleAndTitleSettings)
{
    // Checked before a style is stored, as this is the built-in text.
    EXPECT_NE(Html<CReportEmployeesShiftTypeRestrictionsHtml>("grid.html").find("td.invalid { background-color: #e8e8e8;}"),
              std::string::npos);
    Set("ReportEmployeesShiftTypeRestrictionsHtmlCSS", u"td.invalid { background: teal }");
    Set("ReportEmployeesShiftTypeRestrictionsTitle", u"Rules <A>");
    const std::string page = Html<CReportEmployeesShiftTypeRestrictionsHtml>("styled.html");
    EXPECT_NE(page.find("td.invalid { background: teal }"), std::string::npos) << page;
    // The stored style takes the place of the built-in one and is not added to it.
    EXPECT_EQ(page.find("#e8e8e8"), std::string::npos);
    // The title is escaped for HTML, so its angle brackets show as text.
    EXPECT_NE(page.find("Rules &lt;A&gt;"), std::string::npos) << page;
}
