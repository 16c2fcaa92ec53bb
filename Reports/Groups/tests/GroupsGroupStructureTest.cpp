// The group structure report: display names, the walk of print and HTML
// (a subgroup selected beside its parent shown in both trees) and the export
// of the whole tree's groups within the selection.

#include "GroupsGroupStructure.h"

#include "GroupsTestKit.h"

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
