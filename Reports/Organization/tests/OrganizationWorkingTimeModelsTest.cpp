// The working-time models report on a small schedule: order and hidden
// models, the description of each basic type (weekdays from the user's first
// day of the week), the export rows, the page's index and tables, and the
// print padding overrides.

#include "OrganizationWorkingTimeModels.h"
#include "../../tests/ReportTestKit.h"
#include "../../tests/ScratchFolder.h"

#include <FakeHost.h>
#include <PlanTestKit.h>
#include <ResourceLibrary.h>
#include <gtest/gtest.h>
#include <qmt_data_working_times.h>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;

namespace {

// Builds the members of one JSON object without its braces. The extra fields are appended as raw
// JSON text, and an empty string adds no comma, so no trailing comma is left behind. The name is
// not escaped, so it must hold no quote or backslash. Inside the fixture the member of the same
// name hides this function, which is why the schedule calls it as ::Model.
std::string Model(int id, const std::string& name, int position, const std::string& fields)
{
    return "\"id\": " + std::to_string(id) + ", \"name\": \"" + name + "\", \"position\": " +
           std::to_string(position) + (fields.empty() ? "" : ", " + fields);
}

// Reads from the resources set as current, so it gives the fixture's texts only between SetUp and
// TearDown. The fake resources answer with the id itself, for example "text 52720".
std::u16string Res(int id)
{
    return qmt_platform::ResString(id);
}
// The form in which a description entry names its value: Label(52720) is "text 52720:". The export
// headings use the same texts without the colon.
std::u16string Label(int id)
{
    return Res(id) + u":";
}

using Entries = std::vector<std::pair<std::u16string, std::u16string>>;

// Each test gets a fresh schedule, settings and scratch folder. SetUp publishes pointers to the
// members for the whole process, the tests change settings or models and then build a report from
// Host(), and TearDown withdraws the pointers while the members still exist.
class WorkingTimeModelsReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qmt_platform::SetCurrentResources(&m_resources);
        qmt_toolkit::SetDisplaySources({&m_environment.settings, nullptr});
        // Weekdays count from 0 for Monday, so 0 starts the week on Monday; the per-weekday test
        // sets 6 for Sunday.
        m_environment.settings.SetInt("FirstDayOfWeekAlways", 0);
    }
    void TearDown() override
    {
        // Both globals point into this fixture. They have to be cleared before its members are
        // destroyed, or a later test could reach a dead object through them.
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }
    // Hands out borrowed pointers to the fixture's settings and data, so a change made to either
    // through the fixture is seen by reports built later in the same test.
    ReportHost Host()
    {
        ReportHost host;
        host.settings = &m_environment.settings;
        host.data = &m_environment.data;
        return host;
    }
    // Pass only ids of the schedule below: Describe and the tests dereference the result at once.
    qmt_data::IWorkingTimeModel* Model(int id)
    {
        return m_environment.data.GetWorkingTimeModels()->GetByID(id);
    }
    // Takes the model straight from the schedule and not from the report's list, so hidden models
    // can be described too, as id 4 is. A new report on each call picks up the settings as they
    // are at that moment.
    Entries Describe(int id)
    {
        CReportOrganizationWorkingTimeModelsBase report(qmt_app_api::ReportOutputPrint, Host());
        return report.DescribeWorkingTimeModel(*Model(id));
    }
    // Formats with the report's own formatter, so expected texts such as Hours(7.5) follow the
    // same number format as the report and hold no fixed decimal sign.
    std::u16string Hours(double hours)
    {
        CReportOrganizationWorkingTimeModelsBase report(qmt_app_api::ReportOutputPrint, Host());
        return report.GetNumberFormatter().Format(hours);
    }

    // Position 1: "full" and "Full" alike but for case, by id; the hidden
    // "Attic" at position 0.
    CPlanTestEnvironment m_environment{
        CFixtureSchedule()
            .Group(1, "All")
            .Add("working_time_model",
                 ::Model(5, "Full", 1,
                         "\"basic_type\": 2, \"weekly_hours\": 40, \"daily_hours\": 8, \"workdays\": \"11111000\", "
                         "\"subtract_holidays\": true"))
            .Add("working_time_model", ::Model(2, "full", 1, "\"basic_type\": 1, \"daily_hours\": 7.5, "
                                                              "\"workdays\": \"11111001\", \"subtract_holidays\": false"))
            .Add("working_time_model",
                 ::Model(3, "Shifts", 0,
                         "\"basic_type\": 3, \"monday_hours\": 8, \"tuesday_hours\": 6, \"wednesday_hours\": 0, "
                         "\"thursday_hours\": 0, \"friday_hours\": 0, \"sunday_hours\": 4"))
            .Add("working_time_model", ::Model(4, "Attic", 0, "\"basic_type\": 0, \"hidden\": true"))
            .Add("working_time_model",
                 ::Model(6, "Project", 2,
                         "\"basic_type\": 5, \"total_hours\": 500, \"daily_hours\": 8, \"workdays\": \"00111001\""))
            .Add("working_time_model", ::Model(7, "Odd", 3, "\"basic_type\": 9, \"workdays\": \"11111000\""))};
    fake_host::CResources m_resources;
    CScratchFolder m_folder;
};

} // namespace

TEST_F(WorkingTimeModelsReport, OrderedByPositionNameAndIdWithoutHidden)
{
    // Builds a new report for each call, so the second call works with the changed setting.
    const auto ids = [this] {
        CReportOrganizationWorkingTimeModelsBase report(qmt_app_api::ReportOutputPrint, Host());
        std::vector<std::int32_t> result;
        for (qmt_data::IWorkingTimeModel* model : report.GetModels())
            result.push_back(model->GetID());
        return result;
    };
    // Shifts (3) stands at position 0, then the two of position 1. Comparing names with case would
    // put "Full" (5) before "full" (2); ignoring case they tie and the lower id goes first. Attic
    // is missing although no setting was made, so hidden models are left out by default.
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{3, 2, 5, 6, 7}));
    m_environment.settings.SetInt("ReportOrganizationWorkingTimeModelsExcludeHidden", 0);
    // Attic and Shifts share position 0, so the name decides and 4 comes before 3.
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{4, 3, 2, 5, 6, 7}));
}

// Whole entry lists are compared, so a missing, additional or misplaced entry fails the case as a
// wrong value does.
TEST_F(WorkingTimeModelsReport, DescriptionHoldsTheEntriesOfEachBasicType)
{
    // Texts 1000 to 1004 are Monday to Friday, matching the first five characters of a workdays
    // string; the eighth character stands for holidays and gives text 1007.
    const std::u16string weekdays = Res(1000) + u", " + Res(1001) + u", " + Res(1002) + u", " + Res(1003) + u", " +
                                    Res(1004);
    struct Case
    {
        const char* what;
        int id;
        Entries expected;
    };
    // The type's text is 52750 plus the basic type: 2 gives 52752, 5 gives 52755, while 9 has no
    // text. For Project, "00111001" sets characters three, four, five and eight, hence texts 1002,
    // 1003, 1004 and 1007.
    const Case cases[] = {
        {"weekly", 5,
         {{Label(52720), u"Full"},
          {Label(52721), Res(52752)},
          {Label(52726), Hours(40)},
          {Label(52727), Hours(8)},
          {Label(52728), weekdays},
          {Label(52731), Res(52740)}}},
        {"daily: no separate daily hours, no subtract entry; the holiday last", 2,
         {{Label(52720), u"full"},
          {Label(52721), Res(52751)},
          {Label(52727), Hours(7.5)},
          {Label(52728), weekdays + u", " + Res(1007)}}},
        {"total: hours, daily hours and working days", 6,
         {{Label(52720), u"Project"},
          {Label(52721), Res(52755)},
          {Label(52724), Hours(500)},
          {Label(52727), Hours(8)},
          {Label(52728), Res(1002) + u", " + Res(1003) + u", " + Res(1004) + u", " + Res(1007)}}},
        {"type 0: name and type only", 4, {{Label(52720), u"Attic"}, {Label(52721), Res(52750)}}},
        {"an unknown type: an empty type and nothing else", 7, {{Label(52720), u"Odd"}, {Label(52721), u""}}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Describe(c.id) == c.expected) << c.what;
}

TEST_F(WorkingTimeModelsReport, PerWeekdayModelListsTheHoursFromTheFirstDayOfTheWeek)
{
    m_environment.settings.SetInt("FirstDayOfWeekAlways", 6);
    const Entries entries = Describe(3);
    // Name, type and the week's hours, then the heading of the day list, then one entry for each
    // day.
    ASSERT_EQ(entries.size(), 3u + 1u + 7u);
    EXPECT_TRUE(entries[1].second == Res(52753));
    // The week's hours under the weekly label, no daily hours, no working days.
    EXPECT_TRUE(entries[2] == (std::pair<std::u16string, std::u16string>{Label(52726), Hours(8 + 6 + 4)}));
    EXPECT_TRUE(entries[3] == (std::pair<std::u16string, std::u16string>{Label(52729), u""}));
    // Both arrays run in display order, starting on Sunday. Entry 4 is thus text 1026 with 4 hours
    // and entry 5 is text 1020 with 8. Saturday has no hours in the schedule and is expected as 0,
    // not left out.
    const int order[] = {6, 0, 1, 2, 3, 4, 5};
    const double hours[] = {4, 8, 6, 0, 0, 0, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(entries[4 + i].first == u"\t" + Res(1020 + order[i]) + u": ") << i;
        EXPECT_TRUE(entries[4 + i].second == Hours(hours[i])) << i;
    }
}

TEST_F(WorkingTimeModelsReport, ExportWritesTheDayValuesMondayFirst)
{
    // Lets Attic into the file, whose row shows what a model with hardly any fields exports.
    m_environment.settings.SetInt("ReportOrganizationWorkingTimeModelsExcludeHidden", 0);
    const std::filesystem::path path = m_folder / "models.txt";
    m_environment.settings.SetString("ReportsExportPath", path.u16string().c_str());
    m_environment.settings.SetInt("ReportsExportFormat", 1);
    // 65001 is the UTF-8 code page, so the file can be compared byte by byte with narrow strings.
    m_environment.settings.SetInt("ReportsExportCsvCodepage", 65001);
    CReportOrganizationWorkingTimeModelsExport report(Host(), &m_resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    const std::string text = CScratchFolder::Read(path);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "text 51000\ttext 52720\ttext 52721\ttext 52722\ttext 52723\ttext 52727\ttext 1020\ttext 1021\t"
              "text 1022\ttext 1023\ttext 1024\ttext 1025\ttext 1026\ttext 1027\ttext 52730");
    // The leading line break ties a text to the start of a row. After the type's text come its
    // number, the hours, the daily hours, eight day cells and the holiday flag. The daily model
    // "full" repeats its 7.5 in both hour cells. Shifts exports 8 + 6 + 4 = 18 and has hours
    // instead of flags in the day cells; its daily hours are not pinned, so its row is checked in
    // two pieces.
    const std::vector<std::string> expected = {
        "\n4\tAttic\ttext 52750\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1",
        "\n5\tFull\ttext 52752\t2\t40\t8\t1\t1\t1\t1\t1\t0\t0\t0\t1",
        "\n2\tfull\ttext 52751\t1\t7.5\t7.5\t1\t1\t1\t1\t1\t0\t0\t1\t0",
        "\n3\tShifts\ttext 52753\t3\t18\t",
        "\t8\t6\t0\t0\t0\t0\t4\t0\t1", // the holiday cell 0
        "\n7\tOdd\t\t9\t0\t0\t",
    };
    for (const std::string& row : expected)
        EXPECT_NE(text.find(row), std::string::npos) << row << " in " << text;
}

TEST_F(WorkingTimeModelsReport, PageHasAnIndexFromTwoModelsAndTheNoDataMessageWithout)
{
    const std::filesystem::path path = m_folder / "models.html";
    m_environment.settings.SetString("ReportsHtmlPath", path.u16string().c_str());
    // Runs a new report into the same path and reads the file back, so each call shows the models
    // as they are just then.
    const auto page = [&] {
        CReportOrganizationWorkingTimeModelsHtml report(Host(), &m_resources, nullptr);
        EXPECT_EQ(report.Run(), 0);
        return CScratchFolder::Read(path);
    };
    // Gives the last model a name with markup characters, which must reach the page as text.
    Model(7)->SetName(u"A <b> & \"c\"");
    std::string text = page();
    EXPECT_NE(text.find("class=\"working-time-models\""), std::string::npos) << text;
    // The ids number the shown models from 1 and are not database ids. Each must occur twice, as
    // the target of an index link and as the anchor it leads to.
    for (const char* id : {"id1", "id2", "id3", "id4", "id5"}) {
        EXPECT_NE(text.find(std::string("href=\"#") + id + "\""), std::string::npos) << id;
        EXPECT_NE(text.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
    }
    EXPECT_EQ(text.find("<b>"), std::string::npos) << "names are escaped";
    // Only the name's value is bold, in each model's table.
    std::size_t bold = 0;
    // From each "bold" the next '>' ends the opening tag, and the text up to the following '<' is
    // the cell's value. The search covers the whole page, so the word appearing anywhere else, say
    // in a style rule, would break both the values and the count.
    for (std::size_t at = text.find("bold"); at != std::string::npos; at = text.find("bold", at + 1)) {
        ++bold;
        const std::size_t cell = text.find('>', at) + 1;
        const std::string value = text.substr(cell, text.find('<', cell) - cell);
        EXPECT_TRUE(value == "Shifts" || value == "full" || value == "Full" || value == "Project" ||
                    value.starts_with("A &lt;b&gt;"))
            << value;
    }
    EXPECT_EQ(bold, 5u) << text;
    EXPECT_EQ(text.find("text 50901"), std::string::npos);

    // Leaves only model 7, which moves from id5 to id1 because numbering follows the shown models.
    for (int id : {2, 3, 5, 6})
        Model(id)->SetHidden(true);
    text = page();
    EXPECT_EQ(text.find("class=\"working-time-models\""), std::string::npos) << "one model: no index";
    EXPECT_NE(text.find("id=\"id1\""), std::string::npos) << text;

    Model(7)->SetHidden(true);
    text = page();
    EXPECT_NE(text.find("text 50901"), std::string::npos) << text;
    // The closing quote matters: without it the text would also match the index's class,
    // "working-time-models".
    EXPECT_EQ(text.find("class=\"working-time-model\""), std::string::npos);
}

// Needs no fixture, as the function works on its arguments alone.
TEST(WorkingTimeModelsPadding, OverridesReplaceOnlyTheGivenSides)
{
    using Padding = CReportOrganizationWorkingTimeModelsPrint::Padding;
    struct Case
    {
        const char16_t* text;
        Padding expected;
    };
    // Sides are given in the order left, top, right, bottom, starting from {20, 0, 0, 20}. "5,6"
    // replaces left and top and keeps 0 and 20. In "x,7" the unreadable part keeps the left side
    // at 20 but still uses up its place, so 7 becomes the top. A fifth number is ignored, a blank
    // after a comma is skipped, and negative values are taken.
    const Case cases[] = {
        {u"", {20, 0, 0, 20}},
        {u"5,6", {5, 6, 0, 20}},
        {u"1,2,3,4,5", {1, 2, 3, 4}},
        {u"x,7", {20, 7, 0, 20}},
        {u"-3, 9", {-3, 9, 0, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyCellPadding({20, 0, 0, 20}, c.text), c.expected)
            << std::string(std::u16string_view(c.text).begin(), std::u16string_view(c.text).end());
}

// The printed tables read back from the drawn pages: one two-column table a
// model, the name's value bold, the labels' column as wide as its widest
// label, the paddings of the settings, the spacing between tables, and a
// table that does not fit below the one before moved whole to a new page.
TEST_F(WorkingTimeModelsReport, PrintedTablesReadBack)
{
    // One text as drawn: a cell's text, or a single line of it when the cell wraps.
    struct Drawn
    {
        std::u16string text;
        qmt_draw::RECT rect;
        bool bold;
        int page;
    };
    // Set by each call of print, so it holds a value only after the first one.
    int boldHeight = 0;
    // Prints with the current settings and then draws every page again to collect its texts in
    // drawing order. Text 52701 belongs to no model's table and is dropped, so what remains can be
    // matched one by one against the descriptions.
    const auto print = [&] {
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        CReportOrganizationWorkingTimeModelsPrint report(Host(), &m_resources, nullptr, PrintSession{});
        EXPECT_EQ(report.Print(&document, &dc, nullptr), 0);
        document.BeginDC(&dc, nullptr);
        boldHeight = document.GetFontHeight(report.Resources().boldFont);
        std::vector<Drawn> drawn;
        for (int page = 0; page < document.GetPageCount(); ++page)
            for (const qmt_draw::RecordedCall& call : report_test::PageCalls(document, page))
                if (call.kind == qmt_draw::RecordedCall::Kind::DrawText && call.text != Res(52701))
                    drawn.push_back({call.text, call.rect, call.font.lfWeight >= qmt_draw::FW_BOLD, page});
        return drawn;
    };
    // Each model's entries with a value (an empty one draws nothing), in
    // report order.
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    // The ids are spelled out in report order, since Describe knows nothing about sorting.
    for (int id : {3, 2, 5, 6, 7})
        for (const auto& entry : Describe(id))
            entries.push_back(entry);

    std::vector<Drawn> drawn = print();
    std::size_t at = 0;
    int labelRight = 0;
    // Each entry uses up one drawn text for its label and a second one if it has a value. The
    // index must advance exactly so, or every later comparison is shifted by one.
    for (const auto& [label, value] : entries) {
        ASSERT_LT(at, drawn.size()) << "missing: " << qmt_unicode_lib::WideToUtf8(label, false);
        const Drawn& labelCell = drawn[at++];
        // The weekday labels' closing blank is not drawn.
        const std::u16string shown = label.substr(0, label.find_last_not_of(u' ') + 1);
        EXPECT_TRUE(labelCell.text == shown) << qmt_unicode_lib::WideToUtf8(labelCell.text, false);
        EXPECT_FALSE(labelCell.bold);
        EXPECT_EQ(labelCell.rect.left, drawn.front().rect.left) << "labels start at the table's left edge";
        // The widest label's right edge, needed below to tell where the value column begins.
        labelRight = std::max(labelRight, static_cast<int>(labelCell.rect.right));
        if (value.empty())
            continue;
        const Drawn& valueCell = drawn[at++];
        EXPECT_TRUE(valueCell.text == value) << qmt_unicode_lib::WideToUtf8(valueCell.text, false);
        EXPECT_EQ(valueCell.bold, label == Label(52720)) << "only the name is bold";
        EXPECT_EQ(valueCell.rect.top, labelCell.rect.top);
    }
    // Anything drawn beyond the expected entries would leave the index short of the end.
    EXPECT_EQ(at, drawn.size());
    const int left = drawn.front().rect.left;
    // A text that is not at the left edge must be a value, and 20 is the value cells' left padding
    // before a setting changes it.
    for (const Drawn& d : drawn) {
        if (d.rect.left != left)
            EXPECT_EQ(d.rect.left, labelRight + 20) << "values after the widest label and the value padding";
    }
    EXPECT_LT(labelRight - left, 1800 / 4) << "the labels' column is as wide as its widest label";

    // Between tables: the bold line height times the spacing's 200 %.
    // Rows keep their bottom padding of 20; the gap is measured below it.
    const auto gapBefore = [&](std::size_t index) {
        // Vertical coordinates fall going down the page, so the upper edge is the larger number.
        // With a bottom of -100 above and a top of -200 below, the gap is -100 - 20 + 200 = 80.
        // The result means something only if both texts are on one page.
        return drawn[index - 1].rect.bottom - 20 - drawn[index].rect.top;
    };
    // A table begins with its name label, so that label marks where one model's texts end and the
    // next one's start.
    std::vector<std::size_t> tableStarts;
    for (std::size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i].text == Label(52720))
            tableStarts.push_back(i);
    ASSERT_EQ(tableStarts.size(), 5u);
    // With a height of 0 the comparison below would also accept tables without any gap.
    ASSERT_GT(boldHeight, 0);
    for (std::size_t i = 1; i < tableStarts.size(); ++i)
        EXPECT_EQ(gapBefore(tableStarts[i]), boldHeight * 2) << "before table " << i;

    // The settings' paddings (left, top, right, bottom) and spacing.
    m_environment.settings.SetString("ReportOrganizationWorkingTimeModelsPrintLabelCellPadding", u"7");
    m_environment.settings.SetString("ReportOrganizationWorkingTimeModelsPrintValueCellPadding", u"50,0,0,30");
    m_environment.settings.SetInt("ReportOrganizationWorkingTimeModelsPrintTableSpacing", 100);
    drawn = print();
    ASSERT_GE(drawn.size(), 4u);
    // The single number 7 replaces just the left padding of the label cells.
    EXPECT_EQ(drawn[0].rect.left, left + 7);
    EXPECT_EQ(drawn[1].rect.left, drawn[0].rect.right + 50);
    // Texts 0 and 2 are the labels of the first two rows. The label cells keep their bottom
    // padding of 20 and the value cells now have 30, and the larger one sets the row's height.
    // Both sides are negative: a text 40 high gives a step of -70.
    EXPECT_EQ(drawn[2].rect.top - drawn[0].rect.top, drawn[0].rect.bottom - drawn[0].rect.top - 30)
        << "the taller of the two bottom paddings";

    // Spacings of many lines: each table stands whole on one page; one that
    // does not fit below the one before starts a new page at the top.
    int pages = 0;
    // Many spacings make the tables meet the page end at different heights, so breaks are tried at
    // more than one place.
    for (int spacing = 300; spacing <= 3000; spacing += 100) {
        m_environment.settings.SetInt("ReportOrganizationWorkingTimeModelsPrintTableSpacing", spacing);
        drawn = print();
        // -1 stands for no table seen yet, which exempts the first table from the check for a
        // moved one.
        int lastPage = -1;
        for (std::size_t start = 0; start < drawn.size();) {
            std::size_t end = start + 1;
            // Runs to the next name label or the end of the list, so start to end covers one
            // model's texts.
            while (end < drawn.size() && drawn[end].text != Label(52720))
                ++end;
            for (std::size_t i = start; i < end; ++i)
                EXPECT_EQ(drawn[i].page, drawn[start].page) << "a table split over two pages, spacing " << spacing;
            // The first table of the print begins at the top of its page, so its upper edge serves
            // as the measure for tables that were moved.
            if (drawn[start].page != lastPage && lastPage >= 0)
                EXPECT_EQ(drawn[start].rect.top, drawn.front().rect.top) << "a moved table starts at the top";
            lastPage = drawn[start].page;
            start = end;
        }
        pages = std::max(pages, lastPage + 1);
    }
    // Without page breaks the checks in the loop would pass without testing anything.
    EXPECT_GE(pages, 3) << "the tables took several pages";

    // A long value wraps within its column instead of running off the page.
    m_environment.settings.SetInt("ReportOrganizationWorkingTimeModelsPrintTableSpacing", 200);
    std::u16string words;
    // 80 times five characters make a name of 400, too long for one line of the value column.
    for (int i = 0; i < 80; ++i)
        words += u"word ";
    Model(3)->SetName(words.c_str());
    drawn = print();
    ASSERT_GE(drawn.size(), 2u);
    ASSERT_GE(drawn.size(), 3u);
    // Text 0 is the name's label. Had the name not wrapped, text 2 would be the label of the type.
    EXPECT_TRUE(drawn[1].text.starts_with(u"word") && drawn[2].text.starts_with(u"word"))
        << "the name's second line follows its first";
    EXPECT_EQ(drawn[2].rect.left, drawn[1].rect.left);
    EXPECT_LT(drawn[2].rect.top, drawn[1].rect.top);

    // No model: the no-data line instead of the tables.
    for (int id : {2, 3, 5, 6, 7})
        Model(id)->SetHidden(true);
    // Printed here directly because the no-data line is looked up among all texts of the first
    // page.
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportOrganizationWorkingTimeModelsPrint empty(Host(), &m_resources, nullptr, PrintSession{});
    ASSERT_EQ(empty.Print(&document, &dc, nullptr), 0);
    document.BeginDC(&dc, nullptr);
    const std::vector<std::u16string> texts = report_test::PageTexts(document, 0);
    EXPECT_NE(std::find(texts.begin(), texts.end(), Res(50901)), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), Label(52720)), texts.end());
}
