// The schedule export as tab-separated text, on the small schedule of
// ScheduleFixture.h: the header and the top rows with and without group
// headings and ids, the utilisation divider, the notes and statistics
// sections, and the caption switched off so that the table starts the file.

#include "ScheduleFixture.h"

#include <SchedulePeriodReports.h>

#include <WrittenFiles.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace qmt_reports;
using namespace schedule_test;

namespace {

using Row = std::vector<std::string>;

class ScheduleExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("vm_schedule_export_" + std::to_string(::getpid()) + ".txt");
        f.Set("ReportsExportCaption", false);
        f.Set("ReportsExportFormat", 1);
        f.Set("ReportsExportPath", m_path.u16string().c_str());
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    // Another schedule's fixture written to this test's file.
    void UseFile(Fixture& fixture)
    {
        fixture.Set("ReportsExportCaption", false);
        fixture.Set("ReportsExportFormat", 1);
        fixture.Set("ReportsExportPath", m_path.u16string().c_str());
    }
    // The file's rows split at tabs; the run's result code is checked.
    std::vector<Row> Run(int expectedCode = 0) { return RunOn(f, expectedCode); }
    std::vector<Row> RunOn(Fixture& fixture, int expectedCode = 0)
    {
        CReportScheduleHalfYearExport report(fixture.Host(), &fixture.resources, m_ids);
        EXPECT_EQ(report.Run(), expectedCode);
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string text = bytes.str();
        if (text.rfind("\xEF\xBB\xBF", 0) == 0)
            text.erase(0, 3);
        std::vector<Row> rows;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            Row row;
            std::size_t start = 0;
            for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
                row.push_back(line.substr(start, tab - start));
            row.push_back(line.substr(start));
            rows.push_back(row);
        }
        return rows;
    }
    // The workbook's rows, each cell its kind and value ("i12", "sAdams"),
    // each row up to its last cell written.
    std::vector<Row> RunWorkbook()
    {
        f.Set("ReportsExportFormat", 4);
        CReportScheduleHalfYearExport report(f.Host(), &f.resources, nullptr);
        EXPECT_EQ(report.Run(), 0);
        std::vector<Row> rows;
        for (const auto& [place, cell] : written_files::ReadWorkbookCells(m_path)) {
            const auto [row, column] = place;
            if (rows.size() < static_cast<std::size_t>(row))
                rows.resize(static_cast<std::size_t>(row));
            Row& cells = rows[static_cast<std::size_t>(row - 1)];
            if (cells.size() < static_cast<std::size_t>(column))
                cells.resize(static_cast<std::size_t>(column));
            cells[static_cast<std::size_t>(column - 1)] = cell.kind + cell.value;
        }
        return rows;
    }
    // The row whose cell `column` holds the text, or an empty row.
    static Row Find(const std::vector<Row>& rows, std::size_t column, const std::string& text)
    {
        for (const Row& row : rows)
            if (row.size() > column && row[column] == text)
                return row;
        return {};
    }

    // The first cells of a row (the text table pads every row to the widest).
    static Row Lead(const Row& row, std::size_t count)
    {
        return Row(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(std::min(count, row.size())));
    }

    Fixture f;
    std::filesystem::path m_path;
    const ReportResourceIds* m_ids = nullptr; // the caption texts
};

} // namespace

TEST_F(ScheduleExport, HeaderAndTopRowsWithoutGroupHeadings)
{
    const std::vector<Row> rows = Run();
    ASSERT_GE(rows.size(), 4u);
    const Row& header = rows[0];
    ASSERT_EQ(header.size(), 5u + 182u);
    EXPECT_EQ(Row(header.begin(), header.begin() + 6),
              (Row{"", "text 51011", "text 51012", "text 51013", "text 51029", "2024-01-01"}));
    EXPECT_EQ(header.back(), "2024-06-30");
    const Row ann = Find(rows, 1, "Adams");
    ASSERT_EQ(ann.size(), header.size());
    EXPECT_EQ(Row(ann.begin(), ann.begin() + 5), (Row{"", "Adams", "Ann", "A1", "12"}));
    EXPECT_EQ(ann[5 + 7], "E"); // Monday 8 January
    EXPECT_EQ(ann[5 + 8], "");
    EXPECT_TRUE(Find(rows, 1, "Dunn").empty()); // no access
}

TEST_F(ScheduleExport, GroupHeadingsAddTheGroupColumns)
{
    struct Case
    {
        bool ids;
        Row header;
        Row groupRow;
        Row employeeRow;
    };
    const Case cases[] = {
        {true,
         {"", "text 51026", "text 51027", "text 51011", "text 51012", "text 51013", "text 51029"},
         {"", "Ward A", "2", "", "", "", ""},
         {"", "", "", "Adams", "Ann", "A1", "12"}},
        {false,
         {"", "text 51026", "text 51011", "text 51012", "text 51013"},
         {"", "Ward A", "", "", ""},
         {"", "", "Adams", "Ann", "A1"}},
    };
    for (const Case& c : cases) {
        f.Set("ViewGroupEmployees", 1);
        f.Set("ReportsExportExportDatabaseID", c.ids);
        const std::vector<Row> rows = Run();
        ASSERT_GE(rows.size(), 3u);
        const std::size_t lead = c.header.size();
        EXPECT_EQ(Row(rows[0].begin(), rows[0].begin() + lead), c.header);
        EXPECT_EQ(Row(rows[1].begin(), rows[1].begin() + lead), c.groupRow);
        EXPECT_EQ(Row(rows[2].begin(), rows[2].begin() + lead), c.employeeRow);
        EXPECT_EQ(rows[2].size(), lead + 182u);
    }
}

TEST_F(ScheduleExport, UtilisationRowsFollowADividerAsWideAsTheTable)
{
    f.Set("ReportScheduleHalfYearUtilization", true);
    const std::vector<Row> rows = Run();
    std::size_t divider = rows.size();
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r].size() > 1 && rows[r][1] == "---")
            divider = r;
    ASSERT_LT(divider, rows.size());
    EXPECT_EQ(rows[divider].size(), rows[0].size());
    EXPECT_EQ(rows[divider][0], "");
    // Each utilisation row: empty, name, label, then 1 + ids empty cells
    // before the days.
    ASSERT_GT(rows.size(), divider + 1);
    const Row& first = rows[divider + 1];
    EXPECT_EQ(first[0], "");
    EXPECT_FALSE(first[1].empty());
    EXPECT_EQ(first[2].rfind("text 311", 0), 0u);
    EXPECT_EQ(first[3], "");
    EXPECT_EQ(first[4], "");
    EXPECT_EQ(first.size(), rows[0].size());
}

TEST_F(ScheduleExport, UtilisationDaysLineUpWithTheHeaderDays)
{
    // The utilisation row's name and label fill the first columns; empty
    // cells follow up to the header's first date, where its days start.
    struct Case
    {
        bool groupHeadings;
        bool ids;
        std::size_t beforeDays;
    };
    const Case cases[] = {
        {false, false, 4},
        {false, true, 5},
        {true, false, 5},
        {true, true, 7},
    };
    for (const Case& c : cases) {
        f.Set("ViewGroupEmployees", c.groupHeadings ? 1 : 0);
        f.Set("ReportsExportExportDatabaseID", c.ids);
        f.Set("ReportScheduleHalfYearUtilization", true);
        const std::vector<Row> rows = Run();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0][c.beforeDays], "2024-01-01") << c.groupHeadings << c.ids;
        const Row early = Find(rows, 1, "Early - Ward A");
        ASSERT_GT(early.size(), c.beforeDays + 8) << c.groupHeadings << c.ids;
        for (std::size_t k = 3; k < c.beforeDays; ++k)
            EXPECT_EQ(early[k], "") << c.groupHeadings << c.ids << " cell " << k;
        // Ann on Monday 8 January and Bob on the 9th, both in Ward A.
        EXPECT_EQ(Row(early.begin() + static_cast<std::ptrdiff_t>(c.beforeDays),
                      early.begin() + static_cast<std::ptrdiff_t>(c.beforeDays) + 9),
                  (Row{"0", "0", "0", "0", "0", "0", "0", "1", "1"}))
            << c.groupHeadings << c.ids;
    }
}

TEST_F(ScheduleExport, NotesSectionInBothOrders)
{
    f.Set("ReportScheduleHalfYearListNotes", true);
    {
        const std::vector<Row> rows = Run();
        const Row title = Find(rows, 0, "text 51290:");
        ASSERT_FALSE(title.empty());
        EXPECT_EQ(Lead(Find(rows, 1, "text 51000"), 8),
                  (Row{"", "text 51000", "text 51029", "text 51011", "text 51012", "text 51013", "text 51001",
                       "text 51034"}));
        EXPECT_EQ(Lead(Find(rows, 7, "Ann first"), 8), (Row{"", "2", "12", "Adams", "Ann", "A1", "2024-01-15", "Ann first"}));
    }
    f.Set("ReportScheduleSortNotesByEmployee", false);
    const std::vector<Row> rows = Run();
    EXPECT_EQ(Lead(Find(rows, 1, "text 51000"), 8),
              (Row{"", "text 51000", "text 51001", "text 51029", "text 51011", "text 51012", "text 51013",
                   "text 51034"}));
    EXPECT_EQ(Lead(Find(rows, 7, "Cid's"), 8), (Row{"", "4", "2024-01-10", "18", "Cole", "Cid", "C3", "Cid's"}));
}

TEST_F(ScheduleExport, AnEmptyNotesListWritesNoSection)
{
    f.Set("ReportScheduleHalfYearListNotes", true);
    f.Set("ReportScheduleHalfYearYear", 2023); // no notes in 2023
    const std::vector<Row> rows = Run();
    EXPECT_TRUE(Find(rows, 0, "text 51290:").empty());
    EXPECT_EQ(rows.size(), 4u); // the header and the three employees, no blank row
}

TEST_F(ScheduleExport, StatisticsSection)
{
    f.Set("ReportScheduleHalfYearStatisticsTable", true);
    const std::vector<Row> rows = Run();
    ASSERT_FALSE(Find(rows, 0, "text 51295:").empty());
    EXPECT_EQ(Lead(Find(rows, 1, "text 51029"), 8),
              (Row{"", "text 51029", "text 51011", "text 51012", "text 51013", "text 55620", "text 55621",
                   "text 55622"}));
    const Row ann = Find(rows, 1, "12");
    EXPECT_EQ(Lead(ann, 9), (Row{"", "12", "Adams", "Ann", "A1", "8", "0", "8", ""}));
}

TEST_F(ScheduleExport, MissingPathWritesNothing)
{
    f.Set("ReportsExportPath", u"");
    CReportScheduleHalfYearExport report(f.Host(), &f.resources, nullptr);
    EXPECT_EQ(report.Run(), 6);
}

// The items of one day cell joined by the export's item separator, in the
// cell's order; a cell of one item holds just its text.
TEST_F(ScheduleExport, DayCellsJoinTheirItemsWithTheSeparator)
{
    struct Case
    {
        const char16_t* separator; // nullptr: the built-in one
        const char* annOn8January;
    };
    const Case cases[] = {
        {nullptr, "E | L"},
        {u"+", "E+L"},
    };
    for (const Case& c : cases) {
        Fixture late(Schedule("\"statistics_restriction\": 0")
                         .ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8)
                         .FixedShift(4, kAnn, 2, Day(2024, 1, 8)));
        UseFile(late);
        if (c.separator != nullptr)
            late.Set("ReportsExportItemSeparator", c.separator);
        const std::vector<Row> rows = RunOn(late);
        const Row ann = Find(rows, 1, "Adams");
        const Row bob = Find(rows, 1, "Baker");
        ASSERT_GT(ann.size(), 5u + 8) << c.annOn8January;
        ASSERT_GT(bob.size(), 5u + 8) << c.annOn8January;
        EXPECT_EQ(ann[5 + 7], c.annOn8January);
        EXPECT_EQ(bob[5 + 8], "E") << c.annOn8January;
    }
}

// The utilisation part of a workbook: the divider row as wide as the widest
// row before it; then each shift type's requirement line and its planned
// line, whole figures as numbers and any other text as text.
TEST_F(ScheduleExport, UtilisationRowsInAWorkbook)
{
    f.Set("ReportScheduleHalfYearUtilization", true);
    f.Set("StaffUtilizationListShowShiftRequirement", true);
    const std::vector<Row> rows = RunWorkbook();
    ASSERT_FALSE(rows.empty());
    std::size_t divider = rows.size();
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r].size() > 1 && rows[r][1] == "s---")
            divider = r;
    ASSERT_LT(divider, rows.size());
    EXPECT_EQ(rows[divider].size(), rows[0].size());
    EXPECT_EQ(rows[divider].back(), "s---");
    std::vector<Row> early;
    for (const Row& row : rows)
        if (row.size() > 12 && row[1] == "sEarly - Ward A")
            early.push_back(Row(row.begin() + 1, row.begin() + 14));
    EXPECT_EQ(early, (std::vector<Row>{
                         {"sEarly - Ward A", "stext 31101", "s", "s", "s0 / -", "s0 / -", "s0 / -", "s0 / -",
                          "s0 / -", "s0 / -", "s0 / -", "s0 / -", "s0 / -"},
                         {"sEarly - Ward A", "stext 31100", "s", "s", "i0", "i0", "i0", "i0", "i0", "i0", "i0", "i1",
                          "i1"},
                     }));
}

TEST_F(ScheduleExport, LegendRows)
{
    f.Set("ReportScheduleHalfYearLegend", true);
    const std::vector<Row> rows = Run();
    const Row title = Find(rows, 0, "text 51280:");
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(Lead(Find(rows, 1, "E"), 3), (Row{"", "E", "Early"}));
    // A blank row between the plan's last row and the legend.
    const auto at = std::find(rows.begin(), rows.end(), title);
    ASSERT_EQ(at - rows.begin(), 5); // the header and the three employees before it
    EXPECT_TRUE(std::all_of((at - 1)->begin(), (at - 1)->end(), [](const std::string& cell) { return cell.empty(); }));

    // A half year without a shift has nothing to explain.
    f.Set("ReportScheduleHalfYearHalfYear", 1);
    EXPECT_TRUE(Find(Run(), 0, "text 51280:").empty());
}

// Planned hours, target hours and their difference, for an employee with a
// working-time model.
TEST_F(ScheduleExport, StatisticsDifferenceIsPlannedLessTarget)
{
    Fixture model(Schedule("\"statistics_restriction\": 0").Model(1, "11111000", 8).WorkingTime(1, kAnn, 1));
    UseFile(model);
    model.Set("ReportScheduleHalfYearStatisticsTable", true);
    model.Set("ReportScheduleHalfYearHalfYear", 0);
    const std::vector<Row> rows = RunOn(model);
    EXPECT_EQ(Lead(Find(rows, 1, "12"), 8), (Row{"", "12", "Adams", "Ann", "A1", "8", "1040", "-1032"}));
}

TEST_F(ScheduleExport, ExtraTextByTheReportAndTheExportSwitch)
{
    struct Case
    {
        bool shown;
        bool exported;
        bool written;
    };
    const Case cases[] = {
        {true, true, true},
        {true, false, false},
        {false, true, false},
    };
    for (const Case& c : cases) {
        f.Set("ReportScheduleHalfYearExtraText", u"Signed off");
        f.Set("ReportScheduleHalfYearShowExtraText", c.shown);
        f.Set("ReportsExportExportExtraText", c.exported);
        const std::vector<Row> rows = Run();
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows.back()[0] == "Signed off", c.written) << c.shown << c.exported;
        if (c.written) {
            // After a blank row below the plan's last row.
            EXPECT_EQ(rows.size(), 6u);
            const Row& blank = rows[rows.size() - 2];
            EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [](const std::string& cell) { return cell.empty(); }));
        }
    }
}

// The header row is written whatever the export's header-row switch says.
TEST_F(ScheduleExport, HeaderRowDespiteTheHeaderRowSwitch)
{
    f.Set("ReportsExportHeaderRow", false);
    const std::vector<Row> rows = Run();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(Lead(rows[0], 6), (Row{"", "text 51011", "text 51012", "text 51013", "text 51029", "2024-01-01"}));
}

// The caption names the selected groups under the label for one group or
// for several.
TEST_F(ScheduleExport, CaptionNamesTheSelectedGroups)
{
    struct Case
    {
        const char16_t* groups;
        const char* label;
    };
    const Case cases[] = {
        {u"2", "text 51200:"},
        {u"2,2", "text 51200:"}, // a group chosen twice is one group
        {u"2,3", "text 51201:"},
    };
    ReportResourceIds ids;
    ids.captions = {{2, 51200}, {3, 51201}};
    m_ids = &ids;
    for (const Case& c : cases) {
        f.Set("ReportsExportCaption", true);
        f.Set("ReportsExportPlanShowSelectedGroupsInCaption", true);
        f.Set("ReportsSelectedGroupsByID", c.groups);
        const std::vector<Row> rows = Run();
        const Row caption = Find(rows, 0, c.label);
        ASSERT_GE(caption.size(), 2u) << c.label;
        EXPECT_NE(caption[1].find("Ward A"), std::string::npos) << c.label << " " << caption[1];
    }
}
