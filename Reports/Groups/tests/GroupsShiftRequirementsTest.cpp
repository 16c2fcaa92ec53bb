// The group shift requirements report: the requirement cells, the day
// columns by the first day of the week, the shift types listed, and the
// export and HTML outputs.

#include "GroupsShiftRequirements.h"

#include "GroupsTestKit.h"

#include <qmt_data_shift_types.h>

using namespace qmt_reports;
using namespace group_test;

namespace {

CFixtureSchedule RequirementSchedule()
{
    CFixtureSchedule schedule = GroupSchedule();
    schedule.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8)
        .ShiftType(2, "late", "L", 14 * 60, 22 * 60, 8)
        .ShiftType(3, "Attic", "A", 0, 8 * 60, 8)
        // North: Early on Monday 2 to 4; on Tuesday 0 without maximum; on
        // Wednesday 0 to 2; on holidays 1 without maximum. Nothing for late.
        .Add("shift_requirement", "\"id\": 1, \"group_id\": 2, \"shift_type_id\": 1, \"weekday\": 0, "
                                  "\"minimum\": 2, \"maximum\": 4")
        .Add("shift_requirement", "\"id\": 2, \"group_id\": 2, \"shift_type_id\": 1, \"weekday\": 1, "
                                  "\"minimum\": 0, \"maximum\": null")
        .Add("shift_requirement", "\"id\": 3, \"group_id\": 2, \"shift_type_id\": 1, \"weekday\": 2, "
                                  "\"minimum\": 0, \"maximum\": 2")
        .Add("shift_requirement", "\"id\": 4, \"group_id\": 2, \"shift_type_id\": 1, \"weekday\": 7, "
                                  "\"minimum\": 1, \"maximum\": null")
        .Add("shift_requirement", "\"id\": 5, \"group_id\": 2, \"shift_type_id\": 1, \"weekday\": 5, "
                                  "\"minimum\": 3, \"maximum\": 3");
    return schedule;
}

class ShiftRequirements : public CGroupReportTest
{
protected:
    ShiftRequirements() : CGroupReportTest(RequirementSchedule()) {}
    void SetUp() override
    {
        CGroupReportTest::SetUp();
        qmt_data::IShiftTypes* shiftTypes = m_environment.data.GetShiftTypes();
        // Early has no part on Saturday; Attic is hidden.
        shiftTypes->GetByID(1)->SetPartCount(5, 0);
        shiftTypes->GetByID(3)->SetHidden(true);
        Select(u"2");
    }
    qmt_data::IShiftType* ShiftType(int id) { return m_environment.data.GetShiftTypes()->GetByID(id); }
};

} // namespace

TEST_F(ShiftRequirements, CellsByRequirementAndShowMaximum)
{
    struct Case
    {
        int shiftType;
        int day;
        const char16_t* withMaximum;
        bool boldWithMaximum;
        const char16_t* minimumOnly;
        bool boldMinimumOnly;
    };
    const Case cases[] = {
        {1, 0, u"2 / 4", true, u"2", true},
        {1, 1, u"0 / -", false, u"0", false},
        {1, 2, u"0 / 2", true, u"0", false},
        {1, 7, u"1 / -", true, u"1", true},
        // No part on the day: an empty cell, whatever is stored.
        {1, 5, u"", false, u"", false},
        // No requirement at all.
        {2, 3, u"0 / -", false, u"0", false},
    };
    for (bool showMaximum : {true, false}) {
        Settings().SetBool("ReportGroupsShiftRequirementsShowMaximum", showMaximum);
        CReportGroupsShiftRequirementsBase report(qmt_app_api::ReportOutputPrint, Host());
        for (const Case& c : cases) {
            const ShiftRequirementCell cell =
                report.FormatShiftRequirementCell(m_environment.Group(2), ShiftType(c.shiftType), c.day);
            SCOPED_TRACE(std::to_string(c.shiftType) + "/" + std::to_string(c.day));
            EXPECT_EQ(cell.text, showMaximum ? c.withMaximum : c.minimumOnly);
            EXPECT_EQ(cell.required, showMaximum ? c.boldWithMaximum : c.boldMinimumOnly);
        }
    }
    Settings().SetString("FormatShiftRequirementMinMax", u"%1..%2");
    Settings().SetString("ShiftRequirementNoMaxRequirementMarker", u"*");
    Settings().SetString("FormatShiftRequirementMin", u"at least %1");
    Settings().SetBool("ReportGroupsShiftRequirementsShowMaximum", true);
    CReportGroupsShiftRequirementsBase report(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_EQ(report.FormatShiftRequirementCell(m_environment.Group(2), ShiftType(1), 1).text, u"0..*");
    Settings().SetBool("ReportGroupsShiftRequirementsShowMaximum", false);
    CReportGroupsShiftRequirementsBase minimumOnly(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_EQ(minimumOnly.FormatShiftRequirementCell(m_environment.Group(2), ShiftType(1), 0).text, u"at least 2");
}

TEST_F(ShiftRequirements, GroupsShiftTypesAndDayColumns)
{
    // The groups listed: the selection in tree order, with the groups below
    // it when asked, each once.
    struct GroupCase
    {
        const char16_t* selected;
        bool childGroups;
        std::vector<std::int32_t> listed;
    };
    const GroupCase groupCases[] = {
        {u"2", false, {2}},
        {u"2", true, {2, 4}},
        {u"3,2", false, {2, 3}},
        {u"4,2", false, {2, 4}},
        {u"4,2", true, {2, 4}},
        {u"1", true, {1, 2, 4, 3}},
    };
    for (const GroupCase& c : groupCases) {
        Select(c.selected);
        Settings().SetBool("ReportGroupsShiftRequirementsChildGroups", c.childGroups);
        CReportGroupsShiftRequirementsBase report(qmt_app_api::ReportOutputPrint, Host());
        std::vector<std::int32_t> groups;
        for (qmt_data::IGroup* group : report.GetGroups())
            groups.push_back(group->GetID());
        EXPECT_EQ(groups, c.listed) << std::string(c.selected, c.selected + 3) << " " << c.childGroups;
    }

    Select(u"4,2");
    Settings().SetBool("ReportGroupsShiftRequirementsChildGroups", true);
    Settings().SetInt("FirstDayOfWeekAlways", 0);
    {
        CReportGroupsShiftRequirementsBase report(qmt_app_api::ReportOutputPrint, Host());
        std::vector<std::int32_t> groups;
        for (qmt_data::IGroup* group : report.GetGroups())
            groups.push_back(group->GetID());
        EXPECT_EQ(groups, (std::vector<std::int32_t>{2, 4}));
        // By position (the fixture's id), hidden ones left out.
        ASSERT_EQ(report.GetShiftTypes().size(), 2u);
        EXPECT_EQ(report.GetShiftTypes()[0]->GetID(), 1);
        EXPECT_EQ((report.DayColumns()), (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    }
    Settings().SetBool("ReportGroupsShiftRequirementsExcludeHidden", false);
    // A week that starts on Sunday.
    Settings().SetInt("FirstDayOfWeekAlways", 6);
    CReportGroupsShiftRequirementsBase report(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_EQ(report.GetShiftTypes().size(), 3u);
    EXPECT_EQ((report.DayColumns()), (std::array<int, 8>{6, 0, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(report.DayColumnTitles().front(), u"text 1006");
    EXPECT_EQ(report.DayColumnTitles().back(), u"text 1007");
}

TEST_F(ShiftRequirements, ExportWritesEveryGroupAndShiftTypeMondayFirst)
{
    Select(u"2,3");
    std::string text;
    // Monday first whatever the user's first day of the week.
    for (int firstDay : {0, 6, 2}) {
        Settings().SetInt("FirstDayOfWeekAlways", firstDay);
        text = Write<CReportGroupsShiftRequirementsExport>("requirements.txt");
        const std::string header = text.substr(0, text.find('\n'));
        EXPECT_EQ(
            header.rfind("text 51026\ttext 51027\ttext 51020\ttext 51021\ttext 53026\ttext 53027\ttext 53026", 0),
            0u)
            << header;
        // The stored values also on the day the shift type has no part; -1
        // for no maximum.
        EXPECT_NE(text.find("\nNorth\t2\tEarly\t1\t2\t4\t0\t-1\t0\t2\t0\t-1\t0\t-1\t3\t3\t0\t-1\t1\t-1\n"),
                  std::string::npos)
            << firstDay << text;
        EXPECT_NE(text.find("\nSouth\t3\tlate\t2\t0\t-1\t0\t-1"), std::string::npos) << text;
    }

    Settings().SetBool("ReportGroupsShiftRequirementsShowMaximum", false);
    Settings().SetBool("ReportsExportExportDatabaseID", false);
    text = Write<CReportGroupsShiftRequirementsExport>("requirements.txt");
    EXPECT_NE(text.find("\nNorth\tEarly\t2\t0\t0\t0\t0\t3\t0\t1\n"), std::string::npos) << text;
}

TEST_F(ShiftRequirements, HtmlLinksGroupsAndMarksCells)
{
    std::string page = Write<CReportGroupsShiftRequirementsHtml>("requirements.html");
    EXPECT_EQ(page.find("class=\"groups\""), std::string::npos);
    EXPECT_NE(page.find("class=\"invalid\""), std::string::npos) << page;
    EXPECT_NE(page.find("font-weight"), std::string::npos);
    EXPECT_NE(page.find("0 / -"), std::string::npos);

    Select(u"2,4");
    page = Write<CReportGroupsShiftRequirementsHtml>("requirements.html");
    EXPECT_NE(page.find("class=\"groups\""), std::string::npos) << page;
    EXPECT_NE(page.find("href=\"#id2\""), std::string::npos) << page;
    EXPECT_NE(page.find("id=\"id2\""), std::string::npos) << page;
    EXPECT_NE(page.find("Ward &lt;4&gt;"), std::string::npos);

    for (int id : {1, 2})
        ShiftType(id)->SetHidden(true);
    page = Write<CReportGroupsShiftRequirementsHtml>("requirements.html");
    EXPECT_NE(page.find("text 50901"), std::string::npos) << page;
}

TEST_F(ShiftRequirements, HtmlStyleSheetByDefaultOrFromItsKey)
{
    std::string page = Write<CReportGroupsShiftRequirementsHtml>("requirements.html");
    EXPECT_NE(page.find("table.group td.invalid { background-color: #e8e8e8;}"), std::string::npos) << page;
    EXPECT_NE(page.find("h2:not(:first-of-type) {margin-top: 2em; }"), std::string::npos) << page;
    Settings().SetString("ReportGroupsShiftRequirementsHtmlCSS", u"td.invalid { color: grey; }");
    page = Write<CReportGroupsShiftRequirementsHtml>("requirements.html");
    EXPECT_NE(page.find("td.invalid { color: grey; }"), std::string::npos) << page;
    EXPECT_EQ(page.find("#e8e8e8"), std::string::npos) << page;
}

// Printed, each listed group's table reads back: the group's name, the
// titles with the days from the user's first day of the week and then
// holidays, a row a shift type with its cells in the same order; cells with
// a requirement bold, cells of a day without a part grey.
TEST_F(ShiftRequirements, PrintedTablesReadBack)
{
    Settings().SetInt("FirstDayOfWeekAlways", 6);
    const std::vector<std::vector<qmt_draw::RecordedCall>> pages = Printed<CReportGroupsShiftRequirementsPrint>();
    const std::vector<std::u16string> texts = TextsOf(pages);
    // Sunday, Monday ... Saturday (no part: empty), holidays.
    EXPECT_TRUE(InOrder(texts, {u"North", u"text 51020", u"text 1006", u"text 1000", u"text 1001", u"text 1002",
                                u"text 1003", u"text 1004", u"text 1005", u"text 1007", u"Early", u"0 / -", u"2 / 4",
                                u"0 / -", u"0 / 2", u"0 / -", u"0 / -", u"1 / -", u"late", u"0 / -"}));
    EXPECT_EQ(std::find(texts.begin(), texts.end(), u"3 / 3"), texts.end()) << "no part on Saturday";
    EXPECT_EQ(std::find(texts.begin(), texts.end(), u"Attic"), texts.end()) << "hidden";

    struct Case
    {
        const char16_t* text;
        bool bold;
    };
    for (const Case c : {Case{u"2 / 4", true}, Case{u"0 / 2", true}, Case{u"1 / -", true}, Case{u"0 / -", false}})
        for (const auto& page : pages)
            for (const qmt_draw::RecordedCall& call : page)
                if (call.text == c.text)
                    EXPECT_EQ(call.font.lfWeight >= 700, c.bold) << std::string(c.text, c.text + 5);

    const auto filled = [](const std::vector<std::vector<qmt_draw::RecordedCall>>& printed, qmt_draw::COLORREF colour) {
        for (const auto& page : printed)
            for (const qmt_draw::RecordedCall& call : page)
                if (call.kind == qmt_draw::RecordedCall::Kind::Fill && call.brush.lbColor == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(filled(pages, 0xE0E0E0));
    Settings().SetColor("ReportGroupsShiftRequirementsPrintInvalidCellBackgroundColor", 0x2040A0);
    const auto recoloured = Printed<CReportGroupsShiftRequirementsPrint>();
    EXPECT_TRUE(filled(recoloured, 0x2040A0));
    EXPECT_FALSE(filled(recoloured, 0xE0E0E0));
}

// A group's table starts below the one before, or on a new page when it
// does not fit there; without a shift type the message stands alone.
TEST_F(ShiftRequirements, PrintedTablesOneBelowTheOtherOrOnANewPage)
{
    struct Case
    {
        int spacing;
        int southPage;
    };
    Select(u"2,3");
    for (const Case c : {Case{200, 0}, Case{0, 0}, Case{1000000, 1}}) {
        Settings().SetInt("ReportGroupsShiftRequirementsPrintTableSpacing", c.spacing);
        const auto pages = Printed<CReportGroupsShiftRequirementsPrint>();
        int northPage = -1, southPage = -1;
        for (std::size_t page = 0; page < pages.size(); ++page)
            for (const qmt_draw::RecordedCall& call : pages[page]) {
                if (call.text == u"North" && northPage < 0)
                    northPage = static_cast<int>(page);
                if (call.text == u"South" && southPage < 0)
                    southPage = static_cast<int>(page);
            }
        EXPECT_EQ(northPage, 0) << c.spacing;
        EXPECT_EQ(southPage, c.southPage) << c.spacing;
    }

    for (int id : {1, 2})
        ShiftType(id)->SetHidden(true);
    const std::vector<std::u16string> none = PrintedTexts<CReportGroupsShiftRequirementsPrint>();
    EXPECT_NE(std::find(none.begin(), none.end(), u"text 50901"), none.end());
    EXPECT_EQ(std::find(none.begin(), none.end(), u"text 51020"), none.end());
}

namespace {

// Ninety shift types: a group's table runs over more than one page.
CFixtureSchedule ManyShiftTypesSchedule()
{
    CFixtureSchedule schedule = GroupSchedule();
    for (int id = 1; id <= 90; ++id)
        schedule.ShiftType(id, "Shift " + std::to_string(id), "S" + std::to_string(id), 6 * 60, 14 * 60, 8);
    return schedule;
}

class LongShiftRequirements : public CGroupReportTest
{
protected:
    LongShiftRequirements() : CGroupReportTest(ManyShiftTypesSchedule()) {}
};

} // namespace

// A table longer than a page goes on over the next; the next group's table,
// which does not fit below it, starts on a page of its own.
TEST_F(LongShiftRequirements, NextTableStartsAfterALongOne)
{
    Select(u"2,3");
    const auto pages = Printed<CReportGroupsShiftRequirementsPrint>();
    // The first drawing of a text: its page and rectangle.
    struct Drawn
    {
        int page = -1;
        qmt_draw::RECT rect{};
    };
    const auto first = [&](std::u16string_view text) {
        for (std::size_t page = 0; page < pages.size(); ++page)
            for (const qmt_draw::RecordedCall& call : pages[page])
                if (call.kind == qmt_draw::RecordedCall::Kind::DrawText && call.text == text)
                    return Drawn{static_cast<int>(page), call.rect};
        return Drawn{};
    };
    const Drawn northHeading = first(u"North");
    const Drawn northLastRow = first(u"Shift 90"); // North's table comes first
    const Drawn southHeading = first(u"South");
    ASSERT_EQ(northHeading.page, 0);
    ASSERT_GT(northLastRow.page, 0) << "North's table runs over a page";
    // South's table is as long: it cannot fit below North's, so it starts
    // at the top of the next page, where North's started on the first.
    EXPECT_EQ(southHeading.page, northLastRow.page + 1);
    EXPECT_EQ(southHeading.rect.top, northHeading.rect.top);
    // The header goes on over every page of the long table, the group's
    // name as the continued text (which these resources give without it).
    ReportResourceIds ids;
    ids.printStrings = {{5, 50800}};
    const auto withIds = Printed<CReportGroupsShiftRequirementsPrint>(&ids);
    for (int page = 0; page <= northLastRow.page; ++page) {
        const std::vector<std::u16string> texts = TextsOf({{withIds[static_cast<std::size_t>(page)]}});
        EXPECT_NE(std::find(texts.begin(), texts.end(), u"text 51020"), texts.end()) << "page " << page;
        EXPECT_NE(std::find(texts.begin(), texts.end(), page == 0 ? u"North" : u"text 50800"), texts.end())
            << "page " << page;
    }
}
