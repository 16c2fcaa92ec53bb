// The group structure report: display names, the walk of print and HTML
// (a subgroup selected beside its parent shown in both trees) and the export
// of the whole tree's groups within the selection.

#include "GroupsGroupStructure.h"

#include "GroupsTestKit.h"
#include "../../tests/ReportTestKit.h"

#include <Report.h>
#include <Unicode.h>

using namespace qmt_reports;
using namespace group_test;

namespace {

using GroupStructure = CGroupReportTest;

} // namespace

TEST_F(GroupStructure, DisplayNameByShortNameAndFormats)
{
    struct Case
    {
        bool shortNames;
        const char16_t* noShortNameFormat; // null: the default
        const char16_t* shortNameFormat;
        const char16_t* north;
        const char16_t* south; // has no short name
    };
    const Case cases[] = {
        {false, nullptr, nullptr, u"North", u"South"},
        {true, nullptr, nullptr, u"North (N)", u"South"},
        {true, u"<%s>", u"%2: %1", u"N: North", u"<South>"},
        // Formats that do not fit their inserts fall back to the defaults.
        {true, u"%s %s %d", u"%3 %1", u"North (N)", u"South"},
    };
    for (const Case& c : cases) {
        Settings().SetBool("ReportGroupsGroupStructureShortName", c.shortNames);
        if (c.noShortNameFormat)
            Settings().SetString("ReportGroupsGroupStructureNoShortNameFormat", c.noShortNameFormat);
        if (c.shortNameFormat)
            Settings().SetString("ReportGroupsGroupStructureShortNameFormat", c.shortNameFormat);
        CReportGroupsGroupStructureBase report(qmt_app_api::ReportOutputPrint, Host());
        EXPECT_EQ(report.FormatGroupName(m_environment.Group(2)), c.north);
        EXPECT_EQ(report.FormatGroupName(m_environment.Group(3)), c.south);
    }
}

TEST_F(GroupStructure, WalkShowsEachSelectedTreeInTreeOrder)
{
    Select(u"4,3,2");
    CReportGroupsGroupStructureBase report(qmt_app_api::ReportOutputPrint, Host());
    std::vector<std::pair<std::int32_t, std::uint32_t>> met;
    report.WalkSelectedTrees(
        [&](qmt_data::IGroup* group, std::uint32_t depth) { met.emplace_back(group->GetID(), depth); });
    const std::vector<std::pair<std::int32_t, std::uint32_t>> expected{{2, 0}, {4, 1}, {4, 0}, {3, 0}};
    EXPECT_EQ(met, expected);
}

TEST_F(GroupStructure, HtmlIndentsByDepthAndMarksSelectedGroups)
{
    Select(u"1");
    Settings().SetBool("ReportGroupsGroupStructureShortName", true);
    std::string page = Write<CReportGroupsGroupStructureHtml>("tree.html");
    EXPECT_NE(page.find("class=\"selected-group\""), std::string::npos) << page;
    EXPECT_NE(page.find("margin-left: 4em;"), std::string::npos) << page;
    EXPECT_NE(page.find("Ward &lt;4&gt; (W4)"), std::string::npos) << page;
    EXPECT_NE(page.find("div.selected-group {font-weight: bold;}"), std::string::npos);

    Settings().SetInt("ReportGroupsGroupStructureHtmlIndent", 0);
    page = Write<CReportGroupsGroupStructureHtml>("tree.html");
    EXPECT_NE(page.find("margin-left: 0em;"), std::string::npos) << page;
}

TEST_F(GroupStructure, ExportListsTheTreeOnceWithParents)
{
    Select(u"4,3");
    Settings().SetBool("ReportGroupsGroupStructureShortName", true);
    std::string text = Write<CReportGroupsGroupStructureExport>("tree.txt");
    // The order of the whole tree (the ward below North comes before South),
    // each group once; the parent by name though North itself is not listed.
    EXPECT_EQ(text, "text 51000\ttext 51005\ttext 51006\ttext 52120\ttext 52121\n"
                    "4\tWard <4>\tW4\tNorth\t2\n"
                    "3\tSouth\t\tAll\t1")
        << text;

    Select(u"1");
    Settings().SetBool("ReportGroupsGroupStructureShortName", false);
    Settings().SetBool("ReportsExportExportDatabaseID", false);
    text = Write<CReportGroupsGroupStructureExport>("tree.txt");
    // The root has no parent (its id would be 0 with database ids).
    EXPECT_EQ(text, "text 51005\ttext 52120\nAll\t\nNorth\tAll\nWard <4>\tNorth\nSouth\tAll") << text;

    // With database ids the root's parent id is 0.
    Settings().SetBool("ReportsExportExportDatabaseID", true);
    text = Write<CReportGroupsGroupStructureExport>("tree.txt");
    EXPECT_NE(text.find("\n1\tAll\t\t0\n"), std::string::npos) << text;
}

namespace {

class GroupStructureWithoutTree : public CGroupReportTest
{
protected:
    GroupStructureWithoutTree() : CGroupReportTest(CFixtureSchedule().Workplace(1, "Desk", "D")) {}
};

} // namespace

TEST_F(GroupStructureWithoutTree, ExportHoldsOnlyTheHeader)
{
    Settings().SetBool("ReportGroupsGroupStructureShowExtraText", true);
    Settings().SetString("ReportGroupsGroupStructureExtraText", u"Note");
    EXPECT_EQ(Write<CReportGroupsGroupStructureExport>("tree.txt"),
              "text 51000\ttext 51005\ttext 52120\ttext 52121");
}

// The printed tree read back from the drawn page: each selected group in
// bold at the left, the groups below it indented by depth, lines the line
// height apart, the gap before each further tree, and a line that would
// pass the content's bottom on a new page at the top.
TEST_F(GroupStructure, PrintedTreeReadBack)
{
    struct Drawn
    {
        std::string text;
        qmt_draw::RECT rect;
        bool bold;
        int page;
    };
    int h = 0;
    const auto print = [&] {
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        CReportGroupsGroupStructurePrint report(Host(), &m_resources, nullptr, PrintSession{});
        EXPECT_EQ(report.Print(&document, &dc, nullptr), 0);
        document.BeginDC(&dc, nullptr);
        h = document.GetFontHeight(report.Resources().boldFont);
        std::vector<Drawn> drawn;
        for (int page = 0; page < document.GetPageCount(); ++page)
            for (const qmt_draw::RecordedCall& call : report_test::PageCalls(document, page))
                if (call.kind == qmt_draw::RecordedCall::Kind::DrawText && call.text != u"text 52110")
                    drawn.push_back({qmt_unicode_lib::WideToUtf8(call.text, false), call.rect,
                                     call.font.lfWeight >= qmt_draw::FW_BOLD, page});
        return drawn;
    };
    Select(u"3,2");
    std::vector<Drawn> drawn = print();
    ASSERT_EQ(drawn.size(), 3u);
    ASSERT_GT(h, 0);
    const int left = drawn[0].rect.left;
    const int top = drawn[0].rect.top;
    const struct
    {
        const char* text;
        int indent; // in steps
        bool bold;
    } tree[] = {{"North", 0, true}, {"Ward <4>", 1, false}, {"South", 0, true}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(drawn[i].text, tree[i].text);
        EXPECT_EQ(drawn[i].rect.left, left + tree[i].indent * (h * 200 / 100)) << tree[i].text;
        EXPECT_EQ(drawn[i].bold, tree[i].bold) << tree[i].text;
        EXPECT_EQ(drawn[i].page, 0);
    }
    const int line = h * 125 / 100;
    EXPECT_EQ(drawn[1].rect.top, top - line);
    EXPECT_EQ(drawn[2].rect.top, top - 2 * line - h) << "the gap of one line before South's tree";

    Settings().SetInt("ReportGroupsGroupStructurePrintMaxIndent", 50);
    Settings().SetInt("ReportGroupsGroupStructurePrintDistanceBetweenSelectedGroups", 0);
    Settings().SetInt("ReportGroupsGroupStructurePrintLineHeightRatio", 300);
    drawn = print();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1].rect.left, left + h * 50 / 100);
    EXPECT_EQ(drawn[1].rect.top, top - 3 * h);
    EXPECT_EQ(drawn[2].rect.top, top - 6 * h);

    // Lines of 40 font heights: each passes the bottom after the one before,
    // so each group starts a page of its own at the top.
    Settings().SetInt("ReportGroupsGroupStructurePrintLineHeightRatio", 4000);
    drawn = print();
    ASSERT_EQ(drawn.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(drawn[i].page, static_cast<int>(i)) << drawn[i].text;
        EXPECT_EQ(drawn[i].rect.top, top) << drawn[i].text;
    }
}
