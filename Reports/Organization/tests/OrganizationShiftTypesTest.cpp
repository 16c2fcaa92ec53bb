// The shift types report on a small schedule: days grouped by equal
// definitions and ordered from the user's first day of the week, the export
// rows a day and part, the HTML spans and the printed rows.

#include "OrganizationShiftTypes.h"
#include "../../tests/ScratchFolder.h"

#include <Table.h>
#include <FakeHost.h>
#include <PlanTestKit.h>
#include <RecordingDC.h>
#include <Report.h>
#include <ResourceLibrary.h>
#include <Time.h>
#include <Unicode.h>
#include <UserFormats.h>
#include <gtest/gtest.h>
#include <qmt_data_shift_types.h>
#include <qmt_print_lib.h>

#include <algorithm>
#include <functional>
#include <sstream>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;

namespace {

using Groups = std::vector<std::vector<int>>;

// Day indexes used throughout: 0 to 6 for Monday to Sunday and 7 for the holiday. A loop up to 8
// therefore reaches every day, and a loop up to 7 leaves the holiday as it was. The first day of
// the week is given in the same numbering.
constexpr int kMonday = 0;
constexpr int kSaturday = 5;
constexpr int kSunday = 6;
constexpr int kHoliday = 7;

// Sets one day: its parts (start, end in minutes) and hours.
void SetDay(qmt_data::IShiftType& shiftType, int day, std::vector<std::pair<int, int>> parts, double hours)
{
    // With an empty list the loop below does not run: the day gets a count of 0 and its hours, and
    // no start or end time is written.
    shiftType.SetPartCount(day, static_cast<std::int32_t>(parts.size()));
    for (std::size_t part = 0; part < parts.size(); ++part) {
        shiftType.SetStartAt(day, static_cast<std::int32_t>(part), parts[part].first);
        shiftType.SetEndAt(day, static_cast<std::int32_t>(part), parts[part].second);
    }
    shiftType.SetActualHours(day, hours);
}

// Monday to Friday 06:00 to 14:00 with 8 hours, Saturday 06:00 to 12:00 with
// 6 hours, nothing on Sunday and holidays.
void WorkWeek(qmt_data::IShiftType& shiftType)
{
    // The fixture's shift types have a part on every day, so all eight days are emptied first.
    // Otherwise Sunday and the holiday would keep the fixture's times and turn up as extra days in
    // the groups.
    for (int day = 0; day < 8; ++day)
        SetDay(shiftType, day, {}, 0);
    for (int day = kMonday; day < kSaturday; ++day)
        SetDay(shiftType, day, {{360, 840}}, 8);
    SetDay(shiftType, kSaturday, {{360, 720}}, 6);
}

// Cuts each UTF-16 unit down to one char, which keeps ASCII text intact. For other text both sides
// of a comparison must go through here; text read from a UTF-8 page needs a real conversion
// instead.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// Formats minutes after midnight with the user's time format, so the expected texts follow the
// format in effect instead of fixing one.
std::string TimeText(int minutes)
{
    qmt_date_time::TTime value;
    value.empty = false;
    value.minutes = minutes;
    return Narrow(value.Format(qmt_toolkit::GetUserTimeFormat().c_str()));
}

// "Early" (id 1) and "Late" (id 2) valid every day; "Spare" (id 3) hidden.
class ShiftTypesReport : public ::testing::Test
{
protected:
    // Both calls store pointers to members of this fixture outside of it, so TearDown has to take
    // them back before the members are destroyed. The first day of the week is pinned to Monday so
    // that the order of days does not depend on the machine.
    void SetUp() override
    {
        qmt_platform::SetCurrentResources(&m_resources);
        qmt_toolkit::SetDisplaySources({&m_environment.settings, nullptr});
        m_environment.settings.SetInt("FirstDayOfWeekAlways", kMonday);
    }
    void TearDown() override
    {
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }
    // The host only points into the fixture's environment. Changes made through Type() or the
    // settings are therefore there for the next report built, and a report must not outlive the
    // fixture.
    ReportHost Host()
    {
        ReportHost host;
        host.settings = &m_environment.settings;
        host.data = &m_environment.data;
        return host;
    }
    // The result of GetByID is dereferenced unchecked, so the id must be one of the fixture's 1, 2
    // or 3.
    qmt_data::IShiftType& Type(int id) { return *m_environment.data.GetShiftTypes()->GetByID(id); }
    // Runs the export into the scratch folder and returns the file's bytes. Settings a test wants
    // must be set before the call, except the three written here, which are overwritten each time.
    // Code page 65001 is UTF-8. The result is checked with EXPECT because an ASSERT cannot be used
    // in a function that returns a value.
    std::string Export()
    {
        const std::filesystem::path path = m_folder / "shift-types.txt";
        m_environment.settings.SetString("ReportsExportPath", path.u16string().c_str());
        m_environment.settings.SetInt("ReportsExportFormat", 1);
        m_environment.settings.SetInt("ReportsExportCsvCodepage", 65001);
        CReportOrganizationShiftTypesExport report(Host(), &m_resources, nullptr);
        EXPECT_EQ(report.Run(), 0);
        return CScratchFolder::Read(path);
    }
    // Builds a new report on each call and writes to the same path, so a test can change the data
    // or a setting and call again to read the page that results.
    std::string Html()
    {
        const std::filesystem::path path = m_folder / "shift-types.html";
        m_environment.settings.SetString("ReportsHtmlPath", path.u16string().c_str());
        CReportOrganizationShiftTypesHtml report(Host(), &m_resources, nullptr);
        EXPECT_EQ(report.Run(), 0);
        return CScratchFolder::Read(path);
    }

    // The numbers after the short name are start and end in minutes and the hours: 360 to 840 is
    // 06:00 to 14:00, 840 to 1320 is 14:00 to 22:00.
    CPlanTestEnvironment m_environment{CFixtureSchedule()
                                           .Group(1, "All")
                                           .ShiftType(1, "Early", "E", 360, 840, 8)
                                           .ShiftType(2, "Late", "L", 840, 1320, 8)
                                           .ShiftType(3, "Spare", "S", 0, 60, 1, "\"hidden\": true")};
    // These resources answer with the word text and the string's id, so an expected "text 1020"
    // tells exactly which string was loaded.
    fake_host::CResources m_resources;
    CScratchFolder m_folder;
};

} // namespace

// Days without a part belong to no group. Within a group the indexes ascend from Monday, whatever
// the first day of the week; only the order of the groups follows that day, by the earliest day
// each group holds.
TEST_F(ShiftTypesReport, DaysGroupByEqualDefinitionsFromTheFirstDayOfTheWeek)
{
    struct Case
    {
        const char* what;
        std::function<void(qmt_data::IShiftType&)> change;
        int firstWeekday;
        Groups expected;
    };
    const Case cases[] = {
        {"weekdays and a shorter Saturday", WorkWeek, kMonday, {{0, 1, 2, 3, 4}, {5}}},
        {"the same times but other hours on Saturday",
         [](qmt_data::IShiftType& t) {
             WorkWeek(t);
             // Times and part count equal the weekdays', so the 7 hours alone must keep Saturday
             // apart.
             SetDay(t, kSaturday, {{360, 840}}, 7);
         },
         kMonday,
         {{0, 1, 2, 3, 4}, {5}}},
        {"a different second part",
         [](qmt_data::IShiftType& t) {
             WorkWeek(t);
             // Monday and Tuesday share the first part and the hours and differ only in the end of
             // the second part, 840 against 900. Comparing first parts alone would merge them.
             SetDay(t, kMonday, {{360, 600}, {660, 840}}, 7);
             SetDay(t, 1, {{360, 600}, {660, 900}}, 7);
         },
         kMonday,
         {{0}, {1}, {2, 3, 4}, {5}}},
        {"a second part on Tuesday",
         [](qmt_data::IShiftType& t) {
             WorkWeek(t);
             // First part and hours match the other weekdays, so only the additional part
             // separates Tuesday. Monday still joins Wednesday to Friday: the days of a group need
             // not be adjacent.
             SetDay(t, 1, {{360, 840}, {900, 960}}, 8);
         },
         kMonday,
         {{0, 2, 3, 4}, {1}, {5}}},
        {"Sunday first: its group sorts before Monday's",
         [](qmt_data::IShiftType& t) {
             WorkWeek(t);
             SetDay(t, kSunday, {{480, 960}}, 8);
         },
         kSunday,
         {{6}, {0, 1, 2, 3, 4}, {5}}},
        {"Sunday with the weekdays' times joins their group, which then sorts first",
         [](qmt_data::IShiftType& t) {
             WorkWeek(t);
             // Counted from Sunday, this group's earliest day is Sunday itself, so it comes first,
             // yet 6 stays at the end of its list.
             SetDay(t, kSunday, {{360, 840}}, 8);
         },
         kSunday,
         {{0, 1, 2, 3, 4, 6}, {5}}},
        {"the holiday stays last even when the week starts late",
         [](qmt_data::IShiftType& t) {
             WorkWeek(t);
             // Counted from Saturday, Monday is the third day and its group comes second. The
             // holiday takes no part in that rotation and follows all weekdays.
             SetDay(t, kHoliday, {{600, 660}}, 1);
         },
         kSaturday,
         {{5}, {0, 1, 2, 3, 4}, {7}}},
        {"only on the holiday",
         [](qmt_data::IShiftType& t) {
             // Stops before index 7, so the holiday keeps the 06:00 to 14:00 it has from the
             // environment.
             for (int day = 0; day < 7; ++day)
                 SetDay(t, day, {}, 0);
         },
         kMonday,
         {{7}}},
        {"no part on any day",
         [](qmt_data::IShiftType& t) {
             for (int day = 0; day < 8; ++day)
                 SetDay(t, day, {}, 0);
         },
         kMonday,
         {}},
    };
    for (const Case& c : cases) {
        // Each case changes its shift type in place, so each gets an environment of its own;
        // otherwise the days set by one case would carry over into the next.
        CPlanTestEnvironment environment{CFixtureSchedule().ShiftType(1, "Early", "E", 360, 840, 8)};
        qmt_data::IShiftType& shiftType = *environment.data.GetShiftTypes()->GetByID(1);
        c.change(shiftType);
        EXPECT_EQ(BuildShiftTypeDayGroups(shiftType, c.firstWeekday), c.expected) << c.what;
    }
}

TEST_F(ShiftTypesReport, StoredPartCountsCountBetweenNoneAndThree)
{
    qmt_data::IShiftType& shiftType = Type(1);
    WorkWeek(shiftType);
    SetDay(shiftType, kMonday, {{300, 400}, {500, 600}, {700, 800}}, 5);
    // Tuesday gets Monday's three parts before its count becomes 9. The two can only share a group
    // if the counts are compared after being limited to 3; the raw 9 and 3 would split them.
    SetDay(shiftType, 1, {{300, 400}, {500, 600}, {700, 800}}, 5);
    shiftType.SetPartCount(1, 9);
    // A negative count is taken as 0, so Saturday drops out of the groups and out of the export.
    shiftType.SetPartCount(kSaturday, -2);
    ASSERT_EQ(shiftType.GetPartCount(1), 9) << "the data module keeps what it reads";
    EXPECT_EQ(ShiftTypePartCount(shiftType, 1), 3);
    EXPECT_EQ(ShiftTypePartCount(shiftType, kSaturday), 0);
    EXPECT_EQ(BuildShiftTypeDayGroups(shiftType, kMonday), (Groups{{0, 1}, {2, 3, 4}}));
    CReportOrganizationShiftTypesBase report(qmt_app_api::ReportOutputHtml, Host());
    // Rows are counted a group, not a day: three for the parts Monday and Tuesday share, one for
    // Wednesday to Friday. The export below writes each day on its own and comes to nine.
    EXPECT_EQ(report.GetRowCount(&shiftType), 3 + 1);
    const std::string text = Export();
    std::size_t rows = 0;
    // The leading tab is there because the id column stands before the name, so the pattern occurs
    // once a row.
    for (std::size_t at = text.find("\tEarly\t"); at != std::string::npos; at = text.find("\tEarly\t", at + 1))
        ++rows;
    EXPECT_EQ(rows, 3u + 3u + 3u) << "three parts on Monday and Tuesday, one on Wednesday to Friday: " << text;
    // Early's Monday rows, each with its own part's times.
    std::vector<std::string> monday;
    std::istringstream lines(text);
    // The pattern is 19 characters long: four tabs, Early, E and the nine of "text 1020", Monday's
    // name. What follows is start, tab and end, cut out by length, which relies on a time format
    // that gives all times the same width.
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t day = line.find("\tEarly\tE\ttext 1020\t"); day != std::string::npos)
            monday.push_back(line.substr(day + 19, TimeText(300).size() * 2 + 1));
    EXPECT_EQ(monday, (std::vector<std::string>{TimeText(300) + "\t" + TimeText(400), TimeText(500) + "\t" + TimeText(600),
                                                TimeText(700) + "\t" + TimeText(800)}));
}

TEST_F(ShiftTypesReport, OrderedWithoutHiddenAndRowCountsOnlyForPrintAndHtml)
{
    // Moves Late to the front, so the expected 2, 1 shows that the position decides and not the
    // id.
    Type(2).SetPosition(0);
    WorkWeek(Type(1));
    SetDay(Type(1), kMonday, {{360, 600}, {660, 840}}, 7);
    const auto ids = [](const CReportOrganizationShiftTypesBase& report) {
        std::vector<std::int32_t> result;
        for (qmt_data::IShiftType* type : report.GetShiftTypes())
            result.push_back(type->GetID());
        return result;
    };
    CReportOrganizationShiftTypesBase print(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_EQ(ids(print), (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(print.GetRowCount(&Type(1)), 2 + 1 + 1) << "two parts on Monday, one a group after";
    EXPECT_EQ(print.GetRowCount(&Type(2)), 1);
    CReportOrganizationShiftTypesBase exported(qmt_app_api::ReportOutputExport, Host());
    // The export goes day by day and has no groups, so code that asks for them must expect a null
    // pointer with this output.
    EXPECT_EQ(exported.GetDayGroups(&Type(1)), nullptr);

    // Hidden shift types are left out unless this setting is 0; then Spare appears in its place by
    // position, here last.
    m_environment.settings.SetInt("ReportOrganizationShiftTypesExcludeHidden", 0);
    CReportOrganizationShiftTypesBase all(qmt_app_api::ReportOutputHtml, Host());
    EXPECT_EQ(ids(all), (std::vector<std::int32_t>{2, 1, 3}));
}

TEST_F(ShiftTypesReport, ExportWritesARowADayAndPartFromTheFirstDayOfTheWeek)
{
    m_environment.settings.SetInt("FirstDayOfWeekAlways", kSunday);
    WorkWeek(Type(1));
    // Times outside the day wrap around by 1440 minutes: an end of 1440 is written as 0:00, and a
    // start of -60 as 1380, which is 23:00 of the day before.
    SetDay(Type(1), kSunday, {{1380, 1440}, {-60, 120}}, 3);
    // The column holds the opposite of this flag: with no surcharge set it shows 0, while the next
    // test leaves the flag alone and reads 1.
    Type(1).SetNoSurcharge(true);
    Type(1).SetCategory(4);
    for (int day = 0; day < 8; ++day)
        SetDay(Type(2), day, {}, 0);
    const std::string text = Export();
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // getline leaves the carriage return of a CRLF line end in place, so it is trimmed here. On a
    // line without other characters the search gives npos, and adding 1 wraps to 0, which yields
    // an empty line.
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line.substr(0, line.find_last_not_of('\r') + 1));
    const std::vector<std::string> expected = {
        "text 51000\ttext 52420\ttext 52421\ttext 52422\ttext 52424\ttext 52425\ttext 52429\ttext 52426",
        "1\tEarly\tE\ttext 1026\t" + TimeText(1380) + "\t" + TimeText(0) + "\t0\t4",
        "1\tEarly\tE\ttext 1026\t" + TimeText(1380) + "\t" + TimeText(120) + "\t0\t4",
        "1\tEarly\tE\ttext 1020\t" + TimeText(360) + "\t" + TimeText(840) + "\t0\t4",
        "1\tEarly\tE\ttext 1021\t" + TimeText(360) + "\t" + TimeText(840) + "\t0\t4",
        "1\tEarly\tE\ttext 1022\t" + TimeText(360) + "\t" + TimeText(840) + "\t0\t4",
        "1\tEarly\tE\ttext 1023\t" + TimeText(360) + "\t" + TimeText(840) + "\t0\t4",
        "1\tEarly\tE\ttext 1024\t" + TimeText(360) + "\t" + TimeText(840) + "\t0\t4",
        "1\tEarly\tE\ttext 1025\t" + TimeText(360) + "\t" + TimeText(720) + "\t0\t4",
    };
    EXPECT_EQ(lines, expected) << "Late has no part on any day and no row";
}

TEST_F(ShiftTypesReport, ExportAddsTheColoursAndLeavesAnEmptyCategory)
{
    // Only the holiday has a part, so each of the two shift types comes to a single row.
    for (int id : {1, 2})
        for (int day = 0; day < 8; ++day)
            SetDay(Type(id), day, day == kHoliday ? std::vector<std::pair<int, int>>{{360, 840}}
                                                  : std::vector<std::pair<int, int>>{},
                   8);
    // Colours are stored with red in the lowest byte and written as #RRGGBB, so the bytes turn
    // round: 0x0000FF becomes #FF0000 and 0xABCDEF becomes #EFCDAB.
    Type(1).SetColorText(0x0000FF);
    Type(1).SetColorBar(0x00FF00);
    Type(1).SetColorBk(0xABCDEF);
    Type(1).SetBoldText(true);
    m_environment.settings.SetInt("ReportOrganizationShiftTypesColors", 1);
    m_environment.settings.SetInt("ReportsExportExportDatabaseID", 0);
    const std::string text = Export();
    EXPECT_NE(text.find("text 52420\ttext 52421\ttext 52422\ttext 52424\ttext 52425\ttext 52429\t"
                        "text 52430\ttext 52431\ttext 52432\ttext 52433\ttext 52426"),
              std::string::npos)
        << text;
    // After the times come the surcharge, the text, bar and background colours and the bold flag.
    // The last tab opens the category column, which stays empty for a category of 0, so the line
    // must end right behind it.
    const std::string row = "Early\tE\ttext 1027\t" + TimeText(360) + "\t" + TimeText(840) + "\t1\t#FF0000\t#00FF00\t#EFCDAB\t1\t";
    const std::size_t found = text.find(row);
    ASSERT_NE(found, std::string::npos) << text;
    EXPECT_TRUE(found == 0 || text[found - 1] == '\n') << "no id column without the database ids: " << text;
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the heading row begins with the name as well.
    EXPECT_EQ(text.rfind("text 52420\t", 0), 0u) << text;
    const std::size_t after = found + row.size();
    EXPECT_TRUE(after == text.size() || text[after] == '\n' || text[after] == '\r') << "no category: " << text;
}

TEST_F(ShiftTypesReport, PageSpansNamesOverTheRowsAndDaysOverTheParts)
{
    WorkWeek(Type(1));
    // Early now takes four rows: two for Monday's parts, one for Tuesday to Friday and one for
    // Saturday. The name spans all four, the day and hours cells only the rows of their own group.
    SetDay(Type(1), kMonday, {{360, 600}, {660, 840}}, 7);
    for (int day = 0; day < 8; ++day)
        SetDay(Type(2), day, {}, 0);
    std::string page = Html();
    EXPECT_NE(page.find("rowspan=\"4\">Early"), std::string::npos) << page;
    std::size_t spans = 0;
    for (std::size_t at = page.find("rowspan=\"2\""); at != std::string::npos; at = page.find("rowspan=\"2\"", at + 1))
        ++spans;
    EXPECT_EQ(spans, 8u + 1u) << "Monday's eight day cells and its hours span its two parts: " << page;
    EXPECT_NE(page.find("colspan=\"8\""), std::string::npos) << page;
    EXPECT_EQ(page.find("Late"), std::string::npos) << "no part on any day";
    EXPECT_EQ(page.find("text 52426"), std::string::npos) << "no category column without categories";
    EXPECT_EQ(page.find("text 52430"), std::string::npos);

    // One shift type with a category is enough to bring the column back for the whole table.
    Type(1).SetCategory(2);
    Type(1).SetColorBk(0xFF0000);
    m_environment.settings.SetInt("ReportOrganizationShiftTypesColors", 1);
    page = Html();
    EXPECT_NE(page.find("text 52426"), std::string::npos) << page;
    EXPECT_NE(page.find("text 52432"), std::string::npos) << page;
    EXPECT_NE(page.find("color: #0000FF"), std::string::npos) << "the background colour's bar: " << page;

    // The report's own style sheet.
    m_environment.settings.SetString("ReportOrganizationShiftTypesHtmlCSS", u"td.shift { font-weight: bold; }");
    page = Html();
    EXPECT_NE(page.find("td.shift { font-weight: bold; }"), std::string::npos) << page;

    // Spare is hidden already, so nothing is left to list and the page shows the message with this
    // id instead, the same one the print reports.
    for (int id : {1, 2})
        Type(id).SetHidden(true);
    page = Html();
    EXPECT_NE(page.find("text 50901"), std::string::npos) << page;
}

TEST_F(ShiftTypesReport, PrintLeavesSpannedCellsEmptyInLaterRows)
{
    WorkWeek(Type(1));
    SetDay(Type(1), kMonday, {{360, 600}, {660, 1440}}, 7);
    Type(1).SetColorText(0x123456);
    m_environment.settings.SetInt("ReportOrganizationShiftTypesColors", 1);
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    ReportResourceIds ids;
    ids.printStrings = {{5, 50800}}; // the continued text
    CReportOrganizationShiftTypesPrint print(Host(), &m_resources, &ids, PrintSession{});
    // Runs the whole print once on the recording device context. The checks below then call
    // FillTable directly on a table of their own, where cells, styles and borders can be read.
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);

    qmt_print_lib::ITable* table = document.CreateTable(0, 0, 10000, 0);
    int messageId = 0;
    ASSERT_TRUE(print.FillTable(*table, messageId));
    qmt_print_lib::ITablePart* body = table->GetBody();
    // Early: Monday's two parts, Tuesday to Friday, Saturday; Late: one group.
    ASSERT_EQ(body->GetRowCount(), 5);
    // Cell indexes on a body row: 0 name, 1 short name, 2 to 9 the days, 10 the hours, 11 start,
    // 12 end, and from 13 the colours. A cell without text may give a null pointer, which is read
    // as empty here.
    const auto text = [&](int row, int cell) {
        const char16_t* value = body->GetRow(row)->GetCell(cell)->GetText();
        return Narrow(value ? value : u"");
    };
    EXPECT_EQ(text(0, 0), "Early");
    EXPECT_EQ(text(0, 1), "E");
    EXPECT_EQ(text(0, 2), "text 1000");
    EXPECT_EQ(text(1, 0), "");
    const auto continued = [&](int row) {
        const char16_t* value = body->GetRow(row)->GetCell(0)->GetContinuedText();
        return Narrow(value ? value : u"");
    };
    // The cell is blank as long as the rows stay together; the continued text is kept for a page
    // break between them. A shift type with one row cannot be split and needs none.
    EXPECT_NE(continued(1), "") << "the name continues on the next page";
    EXPECT_EQ(continued(4), "") << "Late takes one row";
    for (int cell = 2; cell <= 10; ++cell)
        EXPECT_EQ(text(1, cell), "") << "day and hours cells are empty in the second part's row, cell " << cell;
    EXPECT_EQ(text(1, 12), TimeText(0)) << "an end of 1440 minutes";
    EXPECT_EQ(text(0, 13), Narrow(print.GetColorBar()));
    EXPECT_EQ(body->GetRow(0)->GetCell(13)->GetStyle()->GetTextColor(), 0x123456u);
    // The bar is cut at its column's edge without an ellipsis.
    EXPECT_FALSE(static_cast<qmt_print_lib::CTableCell*>(body->GetRow(0)->GetCell(13))->Style().Resolve().ellipsis);
    EXPECT_EQ(text(1, 13), "");
    // A group's day cells get their line under its last row only; a shift
    // type ends with the table's thick line.
    const auto bottomPen = [&](int row, int cell) {
        return body->GetRow(row)->GetCell(cell)->GetStyle()->GetBorderPen(qmt_print_lib::SideBottom);
    };
    // Row 0 is not the last of Monday's two rows, so its day cell has the same pen below as the
    // name cell. Row 1 ends the group and gets a pen of its own; a value of 0 or more means there
    // is one.
    EXPECT_EQ(bottomPen(0, 2), bottomPen(0, 0));
    EXPECT_GE(bottomPen(1, 2), 0);
    EXPECT_NE(bottomPen(1, 2), bottomPen(0, 2));
    EXPECT_EQ(bottomPen(0, 11), bottomPen(1, 2)) << "start and end always have the line";
    // Row 3 is Saturday, Early's last, and closes with the thick line. Row 2 ends only the group
    // of Tuesday to Friday and must not have it.
    EXPECT_EQ(body->GetRow(3)->GetBorder(qmt_print_lib::SideBottom), table->GetBorder(qmt_print_lib::SideTop));
    EXPECT_NE(body->GetRow(2)->GetBorder(qmt_print_lib::SideBottom), table->GetBorder(qmt_print_lib::SideTop));
    EXPECT_EQ(text(4, 0), "Late");
    table->Remove();

    for (int id : {1, 2})
        Type(id).SetHidden(true);
    CReportOrganizationShiftTypesPrint empty(Host(), &m_resources, nullptr, PrintSession{});
    qmt_print_lib::ITable* none = document.CreateTable(0, 0, 10000, 0);
    // With nothing to print FillTable returns false and hands back the id of the message to show
    // in place of the table.
    EXPECT_FALSE(empty.FillTable(*none, messageId));
    EXPECT_EQ(messageId, 50901);
    none->Remove();
}

// The page's body rows read back: each group's days, hours and times, the
// colour bars in the order text, bar, background, and the category only
// where it is at least 1.
TEST_F(ShiftTypesReport, PageRowsHoldEachGroupsDaysHoursAndTimes)
{
    WorkWeek(Type(1));
    WorkWeek(Type(2));
    // Without Saturday Late is a single group, so the page has three body rows: two for Early and
    // one for Late.
    SetDay(Type(2), kSaturday, {}, 0);
    Type(1).SetColorText(0x0000FF);
    Type(1).SetColorBar(0x00FF00);
    Type(1).SetColorBk(0xFF0000);
    Type(1).SetCategory(3);
    m_environment.settings.SetInt("ReportOrganizationShiftTypesColors", 1);
    const std::string page = Html();
    // The search for rows starts at the table body so that the heading rows are not counted.
    const std::size_t body = page.find("<tbody");
    ASSERT_NE(body, std::string::npos) << page;
    std::vector<std::string> rows;
    for (std::size_t at = page.find("<tr", body); at != std::string::npos; at = page.find("<tr", at + 1))
        rows.push_back(page.substr(at, page.find("</tr>", at) - at));
    ASSERT_EQ(rows.size(), 3u) << page;
    CReportOrganizationShiftTypesBase report(qmt_app_api::ReportOutputHtml, Host());
    // Collects what stands between each opening tag's end and its closing tag. A spanned cell is
    // written only in its first row, so the rows differ in length: 17 cells in Early's first, 11
    // in its second, which has neither names, colours nor category.
    const auto cells = [](const std::string& row) {
        std::vector<std::string> texts;
        for (std::size_t at = row.find("<td"); at != std::string::npos; at = row.find("<td", at + 1)) {
            const std::size_t open = row.find('>', at) + 1;
            texts.push_back(row.substr(open, row.find("</td>", open) - open));
        }
        return texts;
    };
    // The page is UTF-8, so the bar is converted properly here; Narrow would change any character
    // outside ASCII.
    const std::string bar = qmt_unicode_lib::WideToUtf8(report.GetColorBar(), false);
    const std::string hours8 = Narrow(report.GetNumberFormatter().Format(8));
    const std::string hours6 = Narrow(report.GetNumberFormatter().Format(6));
    EXPECT_EQ(cells(rows[0]), (std::vector<std::string>{"Early", "E", "text 1000", "text 1001", "text 1002", "text 1003",
                                                        "text 1004", "", "", "", hours8, TimeText(360), TimeText(840),
                                                        bar, bar, bar, "3"}));
    EXPECT_EQ(cells(rows[1]), (std::vector<std::string>{"", "", "", "", "", "text 1005", "", "", hours6, TimeText(360),
                                                        TimeText(720)}));
    EXPECT_EQ(cells(rows[2]).back(), "") << "category 0 is an empty cell";
    // Filled day cells centred, empty ones not; the hours to the right.
    const auto tags = [](const std::string& row) {
        std::vector<std::string> result;
        for (std::size_t at = row.find("<td"); at != std::string::npos; at = row.find("<td", at + 1))
            result.push_back(row.substr(at, row.find('>', at) - at));
        return result;
    };
    const std::vector<std::string> first = tags(rows[0]);
    // Guards the indexes below: 2 is Monday, 7 is Saturday, 10 the hours.
    ASSERT_GE(first.size(), 11u);
    EXPECT_NE(first[2].find("text-align: center"), std::string::npos) << first[2];
    EXPECT_EQ(first[7].find("text-align"), std::string::npos) << "Saturday's empty cell: " << first[7];
    EXPECT_NE(first[10].find("text-align: right"), std::string::npos) << first[10];
    const std::size_t text = rows[0].find("color: #FF0000");
    const std::size_t barColour = rows[0].find("color: #00FF00");
    const std::size_t background = rows[0].find("color: #0000FF");
    // Only the background needs this check. A missing text or bar colour gives npos, the largest
    // value, and fails one of the comparisons below, but a missing background would let the last
    // one pass.
    ASSERT_NE(background, std::string::npos) << rows[0];
    EXPECT_LT(text, barColour);
    EXPECT_LT(barColour, background);
}

// The print's column widths: 14, 4, eight days of 2, 4, 5, 5, then 3 for each
// colour and the category; a setting replaces them from the first on. The
// time heading spans start and end.
TEST_F(ShiftTypesReport, PrintColumnsAndTheTimeHeading)
{
    WorkWeek(Type(1));
    // A category of at least 1 brings the last column, and with it the last width, into both
    // lists.
    Type(1).SetCategory(1);
    CReportOrganizationShiftTypesPrint plain(Host(), &m_resources, nullptr, PrintSession{});
    EXPECT_EQ(plain.m_relativeColumnWidths, (std::vector<int>{14, 4, 2, 2, 2, 2, 2, 2, 2, 2, 4, 5, 5, 3}));
    m_environment.settings.SetInt("ReportOrganizationShiftTypesColors", 1);
    // Two values replace the first two widths only; the others keep their defaults. The three
    // widths added before the category come from the colours setting.
    m_environment.settings.SetString("ReportOrganizationShiftTypesPrintDataTableRelativeColumnWidth", u"20,6");
    CReportOrganizationShiftTypesPrint print(Host(), &m_resources, nullptr, PrintSession{});
    EXPECT_EQ(print.m_relativeColumnWidths, (std::vector<int>{20, 6, 2, 2, 2, 2, 2, 2, 2, 2, 4, 5, 5, 3, 3, 3, 3}));

    qmt_print_lib::CReport document;
    // Here the pointer owns the table and deletes it, in place of the Remove() call used
    // elsewhere. It is declared after the document and so goes first.
    std::unique_ptr<qmt_print_lib::ITable> table(document.CreateTable(0, 0, 10000, 0));
    // The framework frames every side of a data table's cells; this report
    // takes the lines above and below away.
    for (int side : {qmt_print_lib::SideLeft, qmt_print_lib::SideTop, qmt_print_lib::SideRight,
                     qmt_print_lib::SideBottom})
        table->GetStyle()->SetBorderPen(side, 7);
    int messageId = 0;
    ASSERT_TRUE(print.FillTable(*table, messageId));
    EXPECT_EQ(table->GetStyle()->GetBorderPen(qmt_print_lib::SideTop), -1);
    EXPECT_EQ(table->GetStyle()->GetBorderPen(qmt_print_lib::SideBottom), -1);
    EXPECT_EQ(table->GetStyle()->GetBorderPen(qmt_print_lib::SideLeft), 7);
    qmt_print_lib::ITableRow* top = table->GetHeader()->GetRow(0);
    // The seven headings are name, short name, days, hours, time, colours and category. With spans
    // of 8, 2 and 3 for days, time and colours they cover 17 columns, as many as there are widths
    // above.
    ASSERT_EQ(top->GetCellCount(), 7);
    const char16_t* time = top->GetCell(4)->GetText();
    EXPECT_EQ(std::u16string(time ? time : u""), u"text 52428");
    EXPECT_EQ(top->GetCell(4)->GetColumnSpan(), 2);
    EXPECT_EQ(top->GetCell(2)->GetColumnSpan(), 8);
    EXPECT_EQ(top->GetCell(5)->GetColumnSpan(), 3);
}
