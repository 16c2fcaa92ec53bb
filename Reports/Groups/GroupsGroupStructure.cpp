/*
 * Lists groups as an indented tree for print and HTML, and as flat rows for export. The base class
 * reads the settings and sorts the selection once in its constructor; the outputs then only read
 * that state. Print and HTML go through WalkSelectedTrees, which starts a walk at each selected
 * group, and take their text from FormatGroupName. Export instead walks once from the root and
 * filters, so its rows follow a different path. The dialog edits the short name flag, which
 * reaches the report through the settings.
 */
#include "GroupsGroupStructure.h"

#include "GroupReportKit.h"

#include <GroupDisplay.h>
#include <HtmlElements.h>
#include <PlanItemHelpers.h>
#include <ReportsApp.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

constexpr const char* kPrefix = "ReportGroupsGroupStructure";
constexpr int kTitleString = 52110;
constexpr int kIdTitle = 51000;
constexpr int kGroupTitle = 51005;
constexpr int kShortNameTitle = 51006;
constexpr int kParentTitle = 52120;
constexpr int kParentIdTitle = 52121;

// The locale is passed to the tree walk; with no such setting it is an empty string.
std::u16string LocaleName(qmt_settings::ISettings* settings)
{
    return ReadSettingText(settings, "LocaleName", u"");
}

} // namespace

// Applies to the class that the HTML output gives to depth 0 only. The second rule leaves out the
// first div among its siblings, so the page does not start with a gap.
const char16_t* const CReportGroupsGroupStructureHtml::kDefaultStyleSheet =
    u"div.selected-group {font-weight: bold;}\n"
    u"div.selected-group:not(:first-of-type) {margin-top: 2em;}";

CReportGroupsGroupStructureBase::CReportGroupsGroupStructureBase(qmt_app_api::ReportOutputKind kind,
                                                                 const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    // The call needs this variable, but the trees are listed the same way whichever value comes
    // back.
    bool unionMode = true;
    GetSelectedGroups(m_selected, unionMode);
    // Each member's initial value serves as the default, so a missing setting leaves it as
    // declared in the class.
    m_shortNames = ReadBool("ShortName", m_shortNames);
    m_noShortNameFormat = ReadString("NoShortNameFormat", m_noShortNameFormat);
    m_shortNameFormat = ReadString("ShortNameFormat", m_shortNameFormat);
    // A copy is sorted, so m_selected keeps the order in which the selection was delivered.
    m_orderedSelected = m_selected;
    qmt_plan::SortGroupsByHierarchy(m_orderedSelected);
}

std::u16string CReportGroupsGroupStructureBase::FormatGroupName(qmt_data::IGroup* group) const
{
    const std::u16string name = GroupText(group->GetName());
    const std::u16string shortName = GroupText(group->GetShortName());
    // A group without a short name takes the other format even when short names are on, which
    // avoids empty brackets. With the default formats, North with short name N gives "North (N)",
    // and without one just "North".
    if (m_shortNames && !shortName.empty())
        return qmt_toolkit::ExpandMessageTemplateOr(m_shortNameFormat, u"%1 (%2)", {name, shortName});
    return qmt_toolkit::ExpandPrintfTemplateOr(m_noShortNameFormat, u"%s", {name});
}

// Depth restarts at 0 for each selected group, and callers use depth 0 to recognise the start of a
// new tree.
void CReportGroupsGroupStructureBase::WalkSelectedTrees(
    const std::function<void(qmt_data::IGroup* group, std::uint32_t depth)>& visit) const
{
    const std::u16string locale = LocaleName(Settings());
    for (qmt_data::IGroup* selected : m_orderedSelected)
        qmt_toolkit::WalkGroupTree(selected, locale, [&](qmt_data::IGroup* group, std::uint32_t depth) {
            visit(group, depth);
            // The visitor has no say in the walk: true is returned for each group so that the
            // whole subtree is visited.
            return true;
        });
}

int CReportGroupsGroupStructureExport::Run()
{
    return RunExport([this] { WriteRows(); });
}

// Header and data rows test the same two flags in the same order; a column added to one must be
// added to the other at the same place.
void CReportGroupsGroupStructureExport::WriteRows()
{
    if (m_exportHeaderRow) {
        NewRow();
        if (m_exportDatabaseId)
            AddResourceCell(kIdTitle);
        AddResourceCell(kGroupTitle);
        if (GetShortNames())
            AddResourceCell(kShortNameTitle);
        AddResourceCell(kParentTitle);
        if (m_exportDatabaseId)
            AddResourceCell(kParentIdTitle);
    }
    qmt_data::IData* data = GetHostData();
    qmt_data::IGroup* root = data && data->GetGroups() ? data->GetGroups()->GetRootGroup() : nullptr;
    // Without host data or a root group the export ends here, after the header row if that is on,
    // and without the extra text.
    if (root == nullptr)
        return;
    const auto& selected = GetOrderedSelectedGroups();
    // A single walk from the root meets each group once. With B below A and both selected, B gets
    // one row here, while the printed tree shows it under A and again on its own.
    qmt_toolkit::WalkGroupTree(
        root, LocaleName(CReportBase::Settings()), [&](qmt_data::IGroup* group, std::uint32_t) {
            // A group outside the selection writes no row, but the walk goes on, because a
            // selected group may lie further down.
            if (std::none_of(selected.begin(), selected.end(),
                             [group](qmt_data::IGroup* chosen) { return group->IsWithin(chosen); }))
                return true;
            qmt_data::IGroup* parent = group->GetParentGroup();
            NewRow();
            if (m_exportDatabaseId)
                AddIntegerCell(group->GetID());
            AddCell(GroupText(group->GetName()));
            if (GetShortNames())
                AddCell(GroupText(group->GetShortName()));
            // A group without a parent still fills its parent cells, with an empty name and the ID
            // 0, so the columns stay aligned.
            AddCell(parent ? GroupText(parent->GetName()) : std::u16string());
            if (m_exportDatabaseId)
                AddIntegerCell(parent ? parent->GetID() : 0);
            return true;
        });
    WriteExportExtraText(*this, *this);
}

// Writes the tree as a flat run of div elements; nesting shows only in their left margins, not in
// the markup.
int CReportGroupsGroupStructureHtml::Run()
{
    m_reportStyleSheet = ReadString("HtmlCSS", kDefaultStyleSheet);
    const std::int32_t indent = ReadInt("HtmlIndent", 2);
    std::u16string body;
    WalkSelectedTrees([&](qmt_data::IGroup* group, std::uint32_t depth) {
        htk::CHtmlDiv div;
        // Escaped here because WriteGroupPage adds the body to the page unchanged.
        div.text = htk::EscapeMultilineText(FormatGroupName(group));
        if (depth == 0) {
            div.AddClass(u"selected-group");
        } else {
            // Margin in em is depth times the indent setting, multiplied in 64 bits: depth 3 with
            // the default indent of 2 gives 6em.
            const std::string margin = std::to_string(static_cast<std::int64_t>(depth) * indent) + "em";
            div.SetStyle(u"margin-left", std::u16string(margin.begin(), margin.end()));
        }
        body += div.ToString(IsPretty()) + u"\n";
    });
    return WriteGroupPage(*this, *this, body);
}

CReportGroupsGroupStructurePrint::CReportGroupsGroupStructurePrint(CReportsApp& app)
    : CReportGroupsGroupStructureBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintBase(app)
{
    LoadLayout();
}

CReportGroupsGroupStructurePrint::CReportGroupsGroupStructurePrint(const ReportHost& host,
                                                                   qmt_app_api::IResourceModule* resources,
                                                                   const ReportResourceIds* ids,
                                                                   PrintSession session)
    : CReportGroupsGroupStructureBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintBase(host.settings, resources, ids, std::move(session))
{
    LoadLayout();
}

// Both constructors call this, so the layout values are settled before PrintContents can use them.
void CReportGroupsGroupStructurePrint::LoadLayout()
{
    // Negative distances count as none; a line needs a height.
    m_maxIndent = std::max(0, ReadInt("PrintMaxIndent", m_maxIndent));
    m_distanceBetweenSelectedGroups =
        std::max(0, ReadInt("PrintDistanceBetweenSelectedGroups", m_distanceBetweenSelectedGroups));
    // A ratio of zero or less is ignored and the default stays.
    if (const std::int32_t ratio = ReadInt("PrintLineHeightRatio", m_lineHeightRatio); ratio > 0)
        m_lineHeightRatio = ratio;
}

std::u16string CReportGroupsGroupStructurePrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

// Places one text box per group from the top down and returns the y position just below the last
// line on the last page used.
int CReportGroupsGroupStructurePrint::PrintContents(qmt_print_lib::IReport& document)
{
    const int fontHeight = document.GetFontHeight(Resources().boldFont);
    // Settings are percentages of the bold font height. For a height of 20 the defaults give an
    // indent step of 40, a gap of 20 and a line height of 25.
    const int indentStep = static_cast<int>(static_cast<std::int64_t>(fontHeight) * m_maxIndent / 100);
    const int gap =
        static_cast<int>(static_cast<std::int64_t>(fontHeight) * m_distanceBetweenSelectedGroups / 100);
    // At least 1, because with a tiny font the division could round down to 0 and lines would no
    // longer move down.
    const int lineHeight =
        std::max(1, static_cast<int>(static_cast<std::int64_t>(fontHeight) * m_lineHeightRatio / 100));
    const int top = GetBodyTop();
    const int bottom = GetContentBottom();
    qmt_print_lib::IPage* page = document.GetLastPage();
    int y = top;
    bool first = true;
    WalkSelectedTrees([&](qmt_data::IGroup* group, std::uint32_t depth) {
        // The gap is added before the page test, so a selected group that no longer fits starts at
        // the top of the new page without it.
        if (depth == 0 && !first)
            y += gap;
        first = false;
        // With top 100, bottom 160 and lines of 25, the third line would end at 175 and moves to a
        // new page. The test y > top keeps a line taller than the content area from leaving an
        // empty page behind.
        if (y + lineHeight > bottom && y > top) {
            page = document.AddPage();
            y = top;
        }
        // Capped at the printable width, so the box width below cannot become negative however
        // deep the group lies.
        const int x = std::min(GetPrintableWidth(), static_cast<int>(depth) * indentStep);
        const std::u16string text = FormatGroupName(group);
        qmt_print_lib::ITextBox* box =
            document.CreateTextBox(text.c_str(), x, y, GetPrintableWidth() - x, lineHeight,
                                   depth == 0 ? Resources().boldFont : Resources().normalFont, 0);
        page->Add(box);
        y += lineHeight;
    });
    return y;
}

// The page's controls stand in this template.
constexpr int kPageTemplateId = 30890;
// Breaks the build if the report table names another template than the one this page's control IDs
// belong to.
static_assert(kPageTemplateId == CReportGroupsGroupStructureEntry::Row.pageTemplateId);

CReportGroupsGroupStructureDlg::CReportGroupsGroupStructureDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportGroupsGroupStructureEntry::Row, kTitleString)
{
}

void CReportGroupsGroupStructureDlg::DoDataExchange(CDataExchange& dx)
{
    COrganizationPage::DoDataExchange(dx);
    DDX_Check(dx, 1042, m_shortNames);
}

// Reads the same ShortName setting that the report's constructor reads, and keeps the current flag
// as the default.
void CReportGroupsGroupStructureDlg::LoadSettings()
{
    m_shortNames = ReadSettingFlag(Settings(), Key("ShortName"), m_shortNames);
    COrganizationPage::LoadSettings();
}

void CReportGroupsGroupStructureDlg::SaveSettings()
{
    // Without settings nothing is saved, neither here nor in the base class; the write below needs
    // the pointer.
    if (Settings() == nullptr)
        return;
    COrganizationPage::SaveSettings();
    Settings()->SetBool(Key("ShortName").c_str(), m_shortNames);
}

void CReportGroupsGroupStructureEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    settings.MarkKeyToSave("ReportGroupsGroupStructureShortName");
    settings.MarkKeyToSave("ReportGroupsGroupStructurePrinterOrientation");
}

int CReportGroupsGroupStructureEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                            qmt_draw::IDeviceContext* dc,
                                            qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportGroupsGroupStructurePrint>(app, document, dc, attributeDc);
}

int CReportGroupsGroupStructureEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportGroupsGroupStructureHtml>(app);
}

int CReportGroupsGroupStructureEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportGroupsGroupStructureExport>(app);
}

} // namespace qmt_reports
