// The shift cycles report on a small schedule: order, hidden cycles and the
// saved selection, the grid of a cycle in weeks and in days, the day texts
// through the user's templates, the week hours and their average, the
// export with and without database ids, the page's tables and the printed
// tables.

#include "OrganizationShiftCycles.h"
#include "../../tests/ScratchFolder.h"

#include <FakeHost.h>
#include <PlanTestKit.h>
#include <RecordingDC.h>
#include <Report.h>
#include <ResourceLibrary.h>
#include <gtest/gtest.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_shift_types.h>

#include <limits>
#include <regex>
#include <set>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;

namespace {

std::string Cycle(int id, const std::string& name, int position, int length, int unit, bool hidden = false)
{
    return "\"id\": " + std::to_string(id) + ", \"name\": \"" + name + "\", \"position\": " +
           std::to_string(position) + ", \"length\": " + std::to_string(length) + ", \"unit\": " +
           std::to_string(unit) + (hidden ? ", \"hidden\": true" : "");
}

std::string Element(int id, int cycle, int position, int shiftType, int workplace = 0)
{
    return "\"id\": " + std::to_string(id) + ", \"shift_cycle_id\": " + std::to_string(cycle) +
           ", \"position\": " + std::to_string(position) + ", \"shift_type_id\": " + std::to_string(shiftType) +
           (workplace ? ", \"workplace_id\": " + std::to_string(workplace) : "");
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class ShiftCyclesReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qmt_platform::SetCurrentResources(&m_resources);
        qmt_toolkit::SetDisplaySources({&m_environment.settings, nullptr});
    }
    void TearDown() override
    {
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }
    ReportHost Host()
    {
        ReportHost host;
        host.settings = &m_environment.settings;
        host.data = &m_environment.data;
        return host;
    }
    qmt_data::IShiftCycle* Cycle(int id) { return m_environment.data.GetShiftCycles()->GetByID(id); }
    std::vector<std::int32_t> Ids()
    {
        CReportOrganizationShiftCyclesBase report(qmt_app_api::ReportOutputPrint, Host());
        std::vector<std::int32_t> ids;
        for (qmt_data::IShiftCycle* cycle : report.GetCycles())
            ids.push_back(cycle->GetID());
        return ids;
    }
    std::string Export()
    {
        const std::filesystem::path path = m_folder / "cycles.txt";
        m_environment.settings.SetString("ReportsExportPath", path.u16string().c_str());
        m_environment.settings.SetInt("ReportsExportFormat", 1);
        m_environment.settings.SetInt("ReportsExportCsvCodepage", 65001);
        CReportOrganizationShiftCyclesExport report(Host(), &m_resources, nullptr);
        EXPECT_EQ(report.Run(), 0);
        return CScratchFolder::Read(path);
    }
    std::string Page()
    {
        const std::filesystem::path path = m_folder / "cycles.html";
        m_environment.settings.SetString("ReportsHtmlPath", path.u16string().c_str());
        CReportOrganizationShiftCyclesHtml report(Host(), &m_resources, nullptr);
        EXPECT_EQ(report.Run(), 0);
        return CScratchFolder::Read(path);
    }

    // "days" and "Days" at position 1 differ only in case (by id); "Week A"
    // two weeks; the hidden "Attic" first; "Empty weeks" last, of no week.
    CPlanTestEnvironment m_environment{
        CFixtureSchedule()
            .Group(1, "All")
            .ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8)
            .ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 7.5)
            .Workplace(1, "Station 1", "S1")
            .Add("shift_cycle", ::Cycle(1, "Week A", 1, 2, 1))
            .Add("shift_cycle", ::Cycle(2, "days", 1, 10, 0))
            .Add("shift_cycle", ::Cycle(3, "Days", 1, 3, 0))
            .Add("shift_cycle", ::Cycle(4, "Attic", 0, 0, 0, true))
            .Add("shift_cycle", ::Cycle(5, "Empty weeks", 2, 0, 1))
            .Add("shift_cycle_element", Element(1, 1, 0, 1, 1))
            .Add("shift_cycle_element", Element(2, 1, 1, 2))
            .Add("shift_cycle_element", Element(3, 1, 7, 1))
            .Add("shift_cycle_element", Element(4, 2, 9, 1))
            .Add("shift_cycle_element", Element(5, 2, 0, 2))};
    fake_host::CResources m_resources;
    CScratchFolder m_folder;
};

} // namespace

TEST_F(ShiftCyclesReport, OrderHiddenCyclesAndTheSavedSelection)
{
    struct Case
    {
        const char* what;
        bool excludeHidden;
        const char16_t* selection; // null: none saved
        std::vector<std::int32_t> ids;
    };
    const Case cases[] = {
        {"all, by position, name ignoring case, id", true, nullptr, {2, 3, 1, 5}},
        {"hidden ones too", false, nullptr, {4, 2, 3, 1, 5}},
        {"the selection in report order", true, u"5,1", {1, 5}},
        {"only deleted cycles selected: none", true, u"99,100", {}},
        {"a hidden cycle stays out when selected", true, u"4,3", {3}},
        {"an empty selection: all", true, u"", {2, 3, 1, 5}},
    };
    for (const Case& c : cases) {
        m_environment.settings.SetBool("ReportOrganizationShiftCyclesExcludeHidden", c.excludeHidden);
        if (c.selection)
            m_environment.settings.SetString("ReportOrganizationShiftCycleSelection", c.selection);
        else
            m_environment.settings.Remove("ReportOrganizationShiftCycleSelection");
        EXPECT_EQ(Ids(), c.ids) << c.what;
    }
}

TEST_F(ShiftCyclesReport, GridRowsByWeeksAndByDays)
{
    struct Case
    {
        int cycle;
        int days;
        int rows;
    };
    // Weeks: a row a week (none for no week); days: a row a started seven
    // days, one row for a length of 0.
    const Case cases[] = {{1, 14, 2}, {2, 10, 2}, {3, 3, 1}, {4, 0, 1}, {5, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftCycleDayCount(*Cycle(c.cycle)), c.days) << c.cycle;
        EXPECT_EQ(ShiftCycleRowCount(*Cycle(c.cycle)), c.rows) << c.cycle;
    }
    // Only unit 1 is weeks, as the plan applies a cycle: a unit of 2 counts
    // days, so the report shows the days the plan uses.
    Cycle(3)->SetUnit(2);
    EXPECT_EQ(ShiftCycleDayCount(*Cycle(3)), 3);
    EXPECT_EQ(ShiftCycleRowCount(*Cycle(3)), 1);
    Cycle(2)->SetLength(-5);
    EXPECT_EQ(ShiftCycleDayCount(*Cycle(2)), 0) << "a negative length covers no day";
    EXPECT_EQ(ShiftCycleRowCount(*Cycle(2)), 1);
}

TEST_F(ShiftCyclesReport, DayTextsThroughTheUserTemplates)
{
    struct Case
    {
        const char16_t* withWorkplace; // null: the default
        const char16_t* withoutWorkplace;
        int cycle;
        int day;
        const char16_t* text;
    };
    const Case cases[] = {
        {nullptr, nullptr, 1, 0, u"E/S1"},
        {nullptr, nullptr, 1, 1, u"L"},
        {nullptr, nullptr, 1, 2, u""},
        {nullptr, nullptr, 2, 9, u"E"},
        {nullptr, nullptr, 2, 10, u""},
        {u"%2: %1", u"[%s]", 1, 0, u"S1: E"},
        {u"%2: %1", u"[%s]", 1, 1, u"[L]"},
        {u"%3", u"%d %s", 1, 0, u"E/S1"}, // templates that do not fit their inserts fall back
        {u"%3", u"%d %s", 1, 1, u"L"},
    };
    for (const Case& c : cases) {
        for (const auto& [key, value] : {std::pair{"FormatScheduleItemShiftTypeWorkplace", c.withWorkplace},
                                         std::pair{"FormatScheduleItemShiftType", c.withoutWorkplace}})
            if (value)
                m_environment.settings.SetString(key, value);
            else
                m_environment.settings.Remove(key);
        CReportOrganizationShiftCyclesBase report(qmt_app_api::ReportOutputPrint, Host());
        EXPECT_TRUE(report.FormatShiftCycleDayText(*Cycle(c.cycle), c.day) == c.text) << c.cycle << " " << c.day;
    }
}

TEST_F(ShiftCyclesReport, WeekHoursAndTheirAverage)
{
    EXPECT_DOUBLE_EQ(GetShiftCycleWeekHours(*Cycle(1), 0), 15.5);
    EXPECT_DOUBLE_EQ(GetShiftCycleWeekHours(*Cycle(1), 1), 8);
    EXPECT_DOUBLE_EQ(GetShiftCycleWeekHours(*Cycle(1), 2), 0) << "past the length";
    EXPECT_DOUBLE_EQ(GetShiftCycleAverageHours(*Cycle(1)), 11.75);
    EXPECT_DOUBLE_EQ(GetShiftCycleAverageHours(*Cycle(5)), 0) << "no week";
    // An element without shift type adds nothing.
    Cycle(1)->GetElements()->GetByID(2)->SetShiftType(nullptr);
    EXPECT_DOUBLE_EQ(GetShiftCycleWeekHours(*Cycle(1), 0), 8);
}

TEST_F(ShiftCyclesReport, ExportWritesARowAnElementWithOrWithoutDatabaseIds)
{
    Cycle(1)->GetElements()->GetByID(2)->SetShiftType(nullptr);
    std::string text = Export();
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "text 51000\ttext 52820\ttext 52821\ttext 51070\ttext 52827\ttext 51020\ttext 51021\ttext 51024\t"
              "text 51025");
    for (const char* row : {"\n2\tdays\t10\ttext 51072\t0\tLate\t2\t\t0", "\n2\tdays\t10\ttext 51072\t9\tEarly\t1\t\t0",
                            "\n1\tWeek A\t2\ttext 51073\t0\tEarly\t1\tStation 1\t1",
                            "\n1\tWeek A\t2\ttext 51073\t1\t\t0\t\t0", "\n1\tWeek A\t2\ttext 51073\t7\tEarly\t1\t\t0"})
        EXPECT_NE(text.find(row), std::string::npos) << row << " in " << text;
    EXPECT_LT(text.find("\t0\tLate"), text.find("\t9\tEarly")) << "elements in position order";
    const std::size_t lines = Count(text, "\n") + (text.ends_with('\n') ? 0 : 1);
    EXPECT_EQ(lines, 1u + 5u) << "cycles without elements write no row: " << text;

    m_environment.settings.SetBool("ReportsExportExportDatabaseID", false);
    text = Export();
    EXPECT_EQ(text.substr(0, text.find('\n')), "text 52820\ttext 52821\ttext 51070\ttext 52827\ttext 51020\ttext 51024");
    EXPECT_NE(text.find("\nWeek A\t2\ttext 51073\t0\tEarly\tStation 1"), std::string::npos) << text;
}

TEST_F(ShiftCyclesReport, PageIndexGridCellsAndSums)
{
    m_environment.settings.SetBool("ReportOrganizationShiftCyclesSum", true);
    Cycle(2)->SetName(u"d<a>ys & \"more\"");
    std::string text = Page();
    EXPECT_NE(text.find("class=\"shift-cycles\""), std::string::npos) << text;
    for (const char* id : {"id1", "id2", "id3", "id4"}) {
        EXPECT_NE(text.find(std::string("href=\"#") + id + "\""), std::string::npos) << id;
        EXPECT_NE(text.find(std::string("<h3 id=\"") + id + "\""), std::string::npos) << id;
    }
    EXPECT_EQ(text.find("d<a>ys"), std::string::npos) << "names are escaped";
    // Cells past the cycle: 4 of "days", 4 of "Days"; none in weeks.
    EXPECT_EQ(Count(text, "invalid\""), 8u) << text;
    // Sums only for the cycles in weeks ("Week A", "Empty weeks").
    EXPECT_EQ(Count(text, "text 52829"), 2u);
    EXPECT_EQ(Count(text, "text 52850:"), 2u);
    EXPECT_EQ(Count(text, "colspan=\"8\""), 2u);
    EXPECT_NE(text.find(">E/S1<"), std::string::npos);
    // A cycle in days is headed 1 to 7, one in weeks by the weekday names.
    EXPECT_EQ(Count(text, "text 1000<"), 2u);

    m_environment.settings.SetString("ReportOrganizationShiftCycleSelection", u"1");
    text = Page();
    EXPECT_EQ(text.find("class=\"shift-cycles\""), std::string::npos) << "one cycle: no index";
    EXPECT_NE(text.find("<h3 id=\"id1\""), std::string::npos) << text;

    m_environment.settings.SetString("ReportOrganizationShiftCycleSelection", u"77");
    text = Page();
    EXPECT_NE(text.find("text 50901"), std::string::npos) << text;
    EXPECT_EQ(text.find("class=\"shift-cycle\""), std::string::npos);
}

namespace {

// What the first printed page draws: the texts with their boxes, and the
// boxes filled in a colour.
struct DrawnPage
{
    std::vector<std::pair<std::u16string, qmt_draw::RECT>> texts;
    std::vector<std::pair<std::uint32_t, qmt_draw::RECT>> fills;
};

DrawnPage DrawFirstPage(qmt_print_lib::CReport& document)
{
    qmt_draw::CRecordingDC target;
    target.SetMapMode(qmt_draw::MM_LOMETRIC);
    document.DrawPage(0, &target, nullptr);
    DrawnPage page;
    for (const auto& call : target.Calls()) {
        if (call.kind == qmt_draw::RecordedCall::Kind::DrawText)
            page.texts.emplace_back(call.text, call.rect);
        else if (call.kind == qmt_draw::RecordedCall::Kind::Fill)
            page.fills.emplace_back(call.brush.lbColor, call.rect);
    }
    return page;
}

} // namespace

// The printed tables read back: a cycle in weeks row by row (the weekday
// headers, the day texts, and with sums each week's hours and the average),
// the cells past a cycle in days filled in the colour for them, and the
// message without cycles.
TEST_F(ShiftCyclesReport, PrintedTablesShowTheGridTheSumsAndThePastDays)
{
    constexpr std::uint32_t kPast = 0x123456;
    m_environment.settings.SetColor("ReportOrganizationShiftCyclesPrintInvalidCellBackgroundColor", kPast);
    struct Case
    {
        bool sums;
        std::vector<std::u16string> weekA; // the texts from the name of "Week A" on, in drawing order
    };
    CReportOrganizationShiftCyclesBase numbers(qmt_app_api::ReportOutputPrint, Host());
    const auto hours = [&](double value) { return numbers.GetNumberFormatter().Format(value); };
    const Case cases[] = {
        {false,
         {u"Week A", u"text 52828", u"text 1000", u"text 1001", u"text 1002", u"text 1003", u"text 1004",
          u"text 1005", u"text 1006", u"1", u"E/S1", u"L", u"2", u"E", u"Empty weeks"}},
        {true,
         {u"Week A", u"text 52828", u"text 1000", u"text 1001", u"text 1002", u"text 1003", u"text 1004",
          u"text 1005", u"text 1006", u"text 52829", u"1", u"E/S1", u"L", hours(15.5), u"2", u"E", hours(8),
          u"text 52850:", hours(11.75), u"Empty weeks"}},
    };
    for (const Case& c : cases) {
        m_environment.settings.SetBool("ReportOrganizationShiftCyclesSum", c.sums);
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        CReportOrganizationShiftCyclesPrint print(Host(), &m_resources, nullptr, PrintSession{});
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
        const DrawnPage page = DrawFirstPage(document);
        std::vector<std::u16string> texts;
        for (const auto& [text, box] : page.texts)
            if (texts.empty() || texts.back() != text)
                texts.push_back(text);
        const auto weekA = std::find(texts.begin(), texts.end(), u"Week A");
        ASSERT_TRUE(weekA != texts.end()) << c.sums;
        ASSERT_GE(static_cast<std::size_t>(texts.end() - weekA), c.weekA.size()) << c.sums;
        EXPECT_EQ(std::vector<std::u16string>(weekA, weekA + static_cast<std::ptrdiff_t>(c.weekA.size())), c.weekA)
            << c.sums;

        // "days" (ten days) and "Days" (three): the cells of the last row
        // past the cycle are those under the day headers 4 to 7.
        std::set<std::u16string> pastColumns;
        for (const auto& [color, fill] : page.fills) {
            if (color != kPast)
                continue;
            // The nearest one-letter text above in the same column (the
            // page's y grows upwards in tenths of millimetres).
            std::u16string header;
            int distance = std::numeric_limits<int>::max();
            for (const auto& [text, box] : page.texts)
                if (text.size() == 1 && box.bottom >= fill.top && box.left >= fill.left && box.right <= fill.right &&
                    box.bottom - fill.top < distance) {
                    header = text;
                    distance = box.bottom - fill.top;
                }
            pastColumns.insert(header);
        }
        EXPECT_EQ(pastColumns, (std::set<std::u16string>{u"4", u"5", u"6", u"7"})) << c.sums;
    }

    m_environment.settings.SetString("ReportOrganizationShiftCycleSelection", u"77");
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportOrganizationShiftCyclesPrint empty(Host(), &m_resources, nullptr, PrintSession{});
    ASSERT_EQ(empty.Print(&document, &dc, nullptr), 0);
    qmt_draw::CRecordingDC target;
    document.DrawPage(0, &target, nullptr);
    bool message = false;
    for (const auto& call : target.Calls())
        message = message || call.text == u"text 50901";
    EXPECT_TRUE(message);
}

// A cycle in days has a row for each seven days it has started; lengths
// around a whole week tell a row too many or too few.
TEST_F(ShiftCyclesReport, RowsOfACycleInDaysByItsLength)
{
    struct Case
    {
        int length;
        int rows;
    };
    const Case cases[] = {{1, 1}, {6, 1}, {7, 1}, {8, 2}, {14, 2}, {15, 3}};
    for (const Case& c : cases) {
        Cycle(3)->SetLength(c.length);
        EXPECT_EQ(ShiftCycleRowCount(*Cycle(3)), c.rows) << c.length;
    }
}

// A week's hours take each day's shift type at that day's weekday, Monday
// first.
TEST_F(ShiftCyclesReport, WeekHoursTakeEachDaysWeekday)
{
    qmt_data::IShiftType* early = m_environment.data.GetShiftTypes()->GetByID(1);
    qmt_data::IShiftType* late = m_environment.data.GetShiftTypes()->GetByID(2);
    for (int day = 0; day < 7; ++day) {
        early->SetActualHours(day, 1 + day);   // Monday 1 ... Sunday 7
        late->SetActualHours(day, 10 * (1 + day)); // Monday 10 ... Sunday 70
    }
    struct Case
    {
        int week;
        double hours;
    };
    // "Week A": Early on Monday and Late on Tuesday, then Early on Monday.
    const Case cases[] = {{0, 1 + 20}, {1, 1}, {2, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GetShiftCycleWeekHours(*Cycle(1), c.week), c.hours) << c.week;
    EXPECT_DOUBLE_EQ(GetShiftCycleAverageHours(*Cycle(1)), 11);
}
