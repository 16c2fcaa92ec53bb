/*
 * Lists the groups that employees belong to, as a printed or HTML table with a heading per
 * employee, as export rows or as calendar events. The base constructor collects the memberships as
 * lines per employee, and the outputs read them through GetLines, GetLineGroup and the format
 * methods. A null line stands for an employee without memberships and means the root group, so
 * code that walks the lines has to allow for it. Other lines have a group, and null lines exist
 * only when there is a root group; the outputs therefore use the result of GetLineGroup without a
 * check.
 */
#include "EmployeesMemberships.h"

#include <InsertTemplate.h>
#include <MasterDataHelpers.h>
#include <PlanItemHelpers.h>
#include <ReportsApp.h>
#include <StringToolkit.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

#include <algorithm>
#include <memory>

namespace qmt_reports {

using namespace qmt_print_lib;

namespace {

constexpr const char* kPrefix = "ReportEmployeesMemberships";
constexpr int kTitleString = 54101;
constexpr int kNoDataString = 50900;
constexpr int kIdTitle = 51000;
constexpr int kEmployeeIdTitle = 51029;
constexpr int kLastnameTitle = 51011;
constexpr int kFirstnameTitle = 51012;
constexpr int kNumberTitle = 51013;
constexpr int kEmployeeTitle = 51014;
constexpr int kGroupTitle = 54120;
constexpr int kGroupNameTitle = 54121;
constexpr int kGroupIdTitle = 51027;
constexpr int kBranchTitle = 54122;
constexpr int kFromTitle = 51050;
constexpr int kToTitle = 51051;
constexpr int kPeriodTitle = 51061;
// %1 is the report's title, %2 the employee's label and %3 the group's name, in the order in which
// WriteEvents passes them.
constexpr const char16_t* kDefaultSummaryFormat = u"%1 - %2 - %3";

// Turns a null text into an empty one, as a std::u16string can neither be made from a null pointer
// nor have one appended.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

// A day of 0 means no date at that end, so one date is enough to answer true. A null line has
// none, which lets the test run over the collected lines as they are.
bool HasStartOrEnd(qmt_data::IMembership* membership)
{
    return membership != nullptr && (membership->GetStart() != 0 || membership->GetEnd() != 0);
}

} // namespace

// The separator and the name-only flag keep their member values when the settings hold none.
// CollectMemberships comes after the settings and the employees are there, since it formats the
// display names from the one and builds the lines from the other.
CReportEmployeesMembershipsBase::CReportEmployeesMembershipsBase(qmt_app_api::ReportOutputKind kind,
                                                                 const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    std::vector<qmt_data::IEmployee*> employees;
    GetReportEmployees(employees, {});
    m_separator = ReadString("GroupBranchSeparator", m_separator);
    m_nameOnly = ReadBool("GroupBranchDisplayNameOnly", m_nameOnly);
    CollectMemberships(employees);
}

// Fills the state that the outputs share: the visible employees, their lines, the display names
// and whether a period column is needed. Without a root group it stops after the employees; lines
// and names then stay empty, so no null line can stand for a group that does not exist.
void CReportEmployeesMembershipsBase::CollectMemberships(const std::vector<qmt_data::IEmployee*>& employees)
{
    m_visibleEmployees = KeepMasterDataVisible(GetHostData(), employees);
    qmt_data::IGroups* groups = GetHostData() ? GetHostData()->GetGroups() : nullptr;
    m_rootGroup = groups ? groups->GetRootGroup() : nullptr;
    if (m_rootGroup == nullptr)
        return;
    for (qmt_data::IEmployee* employee : m_visibleEmployees) {
        // The index creates the entry even if no line follows, so an employee whose memberships
        // are all removed below is kept with an empty list.
        std::vector<qmt_data::IMembership*>& lines = m_memberships[employee];
        qmt_data::IMemberships* collection = employee->GetMemberships();
        std::vector<qmt_data::IMembership*> all(collection ? collection->GetCount() : 0);
        // The vector is sized by GetCount and then set to the number that GetItems returns. A null
        // collection gives a size of 0 and skips the call.
        if (!all.empty())
            all.resize(collection->GetItems(all.data()));
        // This test stands before the removal below, so the null line is given for no memberships
        // at all, not for memberships that all lie in groups outside the tree. Such an employee
        // gets no line; tested after the removal, the report would show the root group instead.
        if (all.empty()) {
            lines.push_back(nullptr);
            continue;
        }
        // What passes has a group, which the sorting below and the outputs rely on.
        std::erase_if(all, [](qmt_data::IMembership* membership) {
            return membership->GetGroup() == nullptr || !membership->GetGroup()->IsInTree();
        });
        // The groups are listed once, sorted, and the memberships then picked group by group.
        // Those of one group keep the collection's order: for memberships in B, A, B and a
        // hierarchy with A before B, the lines are the second, the first and the third. A group
        // listed twice would bring its memberships into the lines twice.
        std::vector<qmt_data::IGroup*> order;
        for (qmt_data::IMembership* membership : all)
            if (std::find(order.begin(), order.end(), membership->GetGroup()) == order.end())
                order.push_back(membership->GetGroup());
        qmt_plan::SortGroupsByHierarchy(order);
        for (qmt_data::IGroup* group : order)
            for (qmt_data::IMembership* membership : all)
                if (membership->GetGroup() == group)
                    lines.push_back(membership);
    }
    m_displayNames = FormatDisplayNames(Settings(), m_visibleEmployees);
    // The export table has columns for both dates whatever they hold, so the flag is not worked
    // out for it.
    if (GetOutputKind() == qmt_app_api::ReportOutputExport)
        return;
    // The column is decided for the whole report: a single dated membership of one employee turns
    // it on for all of them. The loop can only set the flag, so it has to start as false.
    m_showPeriod = false;
    for (const auto& [employee, lines] : m_memberships)
        m_showPeriod = m_showPeriod || std::any_of(lines.begin(), lines.end(), HasStartOrEnd);
}

// The result is a reference, so the empty answer has to outlive the call; hence the static vector.
// Searching with find instead of the index adds no entry for an unknown employee and works on a
// const map.
const std::vector<qmt_data::IMembership*>& CReportEmployeesMembershipsBase::GetLines(qmt_data::IEmployee* employee) const
{
    static const std::vector<qmt_data::IMembership*> none;
    const auto found = m_memberships.find(employee);
    return found == m_memberships.end() ? none : found->second;
}

// Gives the null line its meaning. The result is null only for a null line without a root group, a
// pair that CollectMemberships does not produce.
qmt_data::IGroup* CReportEmployeesMembershipsBase::GetLineGroup(qmt_data::IMembership* membership) const
{
    return membership ? membership->GetGroup() : m_rootGroup;
}

// Builds the path from the top of the tree down to the group. The walk by GetParentGroup meets the
// names in reverse, so each goes in at the front: from Store over North to Head, with " / " as
// separator, comes "Head / North / Store". With the name-only setting the walk is left out and the
// result is "Store".
std::u16string CReportEmployeesMembershipsBase::FormatGroupBranch(qmt_data::IMembership* membership) const
{
    qmt_data::IGroup* group = GetLineGroup(membership);
    if (group == nullptr)
        return {};
    if (m_nameOnly)
        return Text(group->GetName());
    std::vector<std::u16string> names;
    // The tree is finite, but a damaged parent chain must not loop.
    for (int depth = 0; group != nullptr && depth < 1000; group = group->GetParentGroup(), ++depth)
        names.insert(names.begin(), Text(group->GetName()));
    std::u16string branch;
    // The separator goes in front of the second and later names, so the root group, a path of one
    // name, is written without it.
    for (std::size_t i = 0; i < names.size(); ++i)
        branch += (i == 0 ? u"" : m_separator) + names[i];
    return branch;
}

// Gives an empty text for a line without dates. The check also covers the null line, which the
// calls below could not take.
std::u16string CReportEmployeesMembershipsBase::FormatLinePeriod(qmt_data::IMembership* membership) const
{
    if (!HasStartOrEnd(membership))
        return {};
    return FormatPeriod(membership->GetStart(), membership->GetEnd(), -1);
}

// The summary format is read in the body because ReadString needs the report base to be built. The
// other constructor repeats the line, so a change of the key or the default belongs in both.
CReportEmployeesMembershipsExport::CReportEmployeesMembershipsExport(CReportsApp& app)
    : CReportEmployeesMembershipsBase(qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)),
      CReportExportBase(app)
{
    m_summaryFormat = ReadString("CalendarExportSummaryFormat", kDefaultSummaryFormat);
}

CReportEmployeesMembershipsExport::CReportEmployeesMembershipsExport(const ReportHost& host,
                                                                     qmt_app_api::IResourceModule* resources,
                                                                     const ReportResourceIds* ids)
    : CReportEmployeesMembershipsBase(qmt_app_api::ReportOutputExport, host),
      CReportExportBase(host.settings, resources, ids)
{
    m_summaryFormat = ReadString("CalendarExportSummaryFormat", kDefaultSummaryFormat);
}

// Both branches write the same collected lines. Any format other than iCalendar gets the table,
// and only the table is followed by the extra text.
int CReportEmployeesMembershipsExport::Run()
{
    return RunExport([this] {
        if (m_exportFormat == qmt_app_api::ReportExportICalendar)
            WriteEvents();
        else
            WriteTable();
    });
}

// Writes the lines as all-day events. Null lines are left out, as they have neither dates nor a
// membership to read them from. MakeClippedAllDayEvent may answer with no event for a membership,
// and then nothing is added.
void CReportEmployeesMembershipsExport::WriteEvents()
{
    for (const auto& [employee, name] : GetDisplayNames()) {
        const std::u16string label = FormatEmployeeName(name, Text(employee->GetPersonnelNumber()));
        for (qmt_data::IMembership* membership : GetLines(employee)) {
            if (membership == nullptr)
                continue;
            const std::u16string summary = qmt_toolkit::ExpandMessageTemplateOr(
                m_summaryFormat, kDefaultSummaryFormat,
                {CReportEmployeesMembershipsBase::GetTitle(), label, Text(GetLineGroup(membership)->GetName())});
            if (auto event = MakeClippedAllDayEvent(*this, membership->GetStart(), membership->GetEnd(), summary))
                AddEvent(std::move(event));
        }
    }
}

// Writes a row per line, so an employee with three memberships takes three rows that repeat the
// name and number. There are eight columns, or ten with the database ids, and the cells have to
// follow the order of the titles. The loop takes the employees and not the display names, as last
// and first name have columns of their own here.
void CReportEmployeesMembershipsExport::WriteTable()
{
    if (m_exportHeaderRow) {
        NewRow();
        if (m_exportDatabaseId) {
            AddResourceCell(kIdTitle);
            AddResourceCell(kEmployeeIdTitle);
        }
        for (int id : {kLastnameTitle, kFirstnameTitle, kNumberTitle, kGroupNameTitle, kGroupIdTitle, kBranchTitle,
                       kFromTitle, kToTitle})
            AddResourceCell(id);
    }
    for (qmt_data::IEmployee* employee : GetVisibleEmployees()) {
        for (qmt_data::IMembership* membership : GetLines(employee)) {
            NewRow();
            // A null line has no membership id. Its cell is written all the same, or the
            // employee's id would move under the title of the membership's id.
            if (m_exportDatabaseId) {
                if (membership)
                    AddIntegerCell(membership->GetID());
                else
                    AddCell(u"");
                AddIntegerCell(employee->GetID());
            }
            AddCell(Text(employee->GetLastname()));
            AddCell(Text(employee->GetFirstname()));
            AddCell(Text(employee->GetPersonnelNumber()));
            qmt_data::IGroup* group = GetLineGroup(membership);
            AddCell(Text(group->GetName()));
            AddIntegerCell(group->GetID());
            AddCell(FormatGroupBranch(membership));
            // Both cells are written in either case, and a missing date becomes the number 0
            // instead of a date cell. A membership with a start and an open end gives a date and
            // 0, a null line gives 0 and 0.
            for (DayNumber day : {membership ? membership->GetStart() : 0u, membership ? membership->GetEnd() : 0u}) {
                if (day != 0)
                    AddDateCell(day);
                else
                    AddIntegerCell(0);
            }
        }
    }
    WriteExportExtraText(*this, *this);
}

int CReportEmployeesMembershipsHtml::Run()
{
    CheckOutputPath();
    m_reportStyleSheet = ReadString("HtmlCSS", u"");
    const std::u16string& title = CReportEmployeesMembershipsBase::GetTitle();
    std::u16string body = FormatTitleHeading(*this, title);
    if (GetVisibleEmployees().empty()) {
        body += FormatNoDataDiv(kNoDataString);
    } else {
        // Added only when there is a table to style, and before WriteHtmlPage puts the page
        // together at the end.
        m_usedStyleSheets.push_back(GetListTableStyleSheet());
        // The table keeps two columns with or without periods. Without them the group title and
        // the branch cells span both, so the employee rows can span two in either case.
        const int columns = 2;
        htk::CHtmlTable table;
        table.AddClass(u"list");
        htk::CHtmlTableCell* employeeTitle =
            table.head.AddRow()->AddCell(htk::EscapeMultilineText(CReportBase::LoadResourceString(kEmployeeTitle)));
        employeeTitle->colspan = columns;
        employeeTitle->SetStyle(u"text-align", u"left");
        htk::CHtmlTableRow* titles = table.head.AddRow();
        htk::CHtmlTableCell* groupTitle = titles->AddCell(htk::EscapeMultilineText(CReportBase::LoadResourceString(kGroupTitle)));
        groupTitle->AddClass(u"indented");
        groupTitle->SetStyle(u"text-align", u"left");
        if (GetShowPeriod())
            titles->AddCell(htk::EscapeMultilineText(CReportBase::LoadResourceString(kPeriodTitle)))
                ->SetStyle(u"text-align", u"right");
        else
            groupTitle->colspan = columns;
        AddSpanningRow(table.head);
        // The order of the display names is the order of the employees on the page. One with an
        // empty list of lines has the heading row alone.
        for (const auto& [employee, name] : GetDisplayNames()) {
            htk::CHtmlTableRow* subheading = table.body.AddRow();
            subheading->AddClass(u"subheading");
            subheading->AddCell(htk::EscapeMultilineText(FormatEmployeeName(name, Text(employee->GetPersonnelNumber()))))
                ->colspan = columns;
            for (qmt_data::IMembership* membership : GetLines(employee)) {
                htk::CHtmlTableRow* row = table.body.AddRow();
                htk::CHtmlTableCell* branch = row->AddCell(htk::EscapeMultilineText(FormatGroupBranch(membership)));
                branch->AddClass(u"indented");
                if (GetShowPeriod())
                    row->AddCell(htk::EscapeMultilineText(FormatLinePeriod(membership)))
                        ->SetStyle(u"text-align", u"right");
                else
                    branch->colspan = columns;
            }
        }
        body += table.ToString(IsPretty()) + u"\n";
    }
    return WriteHtmlPage(*this, title, body + FormatPageEnd(*this, *this));
}

CReportEmployeesMembershipsPrint::CReportEmployeesMembershipsPrint(CReportsApp& app)
    : CReportEmployeesMembershipsBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintBase(app)
{
    LoadColumnWidths();
}

CReportEmployeesMembershipsPrint::CReportEmployeesMembershipsPrint(const ReportHost& host,
                                                                   qmt_app_api::IResourceModule* resources,
                                                                   const ReportResourceIds* ids, PrintSession session)
    : CReportEmployeesMembershipsBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintBase(host.settings, resources, ids, std::move(session))
{
    LoadColumnWidths();
}

// The weights held by the member are the starting point and the setting's values go over them.
// PrintContents takes its column count from this array, and its rows fill two cells when the
// period is shown, so the array's size and the rows have to agree.
void CReportEmployeesMembershipsPrint::LoadColumnWidths()
{
    m_relativeColumnWidths =
        ApplyWidthOverrides(m_relativeColumnWidths, ReadString("PrintDataTableRelativeColumnWidth", u""));
}

std::u16string CReportEmployeesMembershipsPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

// Puts all employees into a single table, which is handed to the last page only when it is
// complete, and returns the y at which it ends.
int CReportEmployeesMembershipsPrint::PrintContents(IReport& document)
{
    const int top = GetBodyTop();
    if (GetVisibleEmployees().empty())
        return AddResourceTextRow(document, document.GetPageCount() - 1, top, kNoDataString);
    const int columns = static_cast<int>(m_relativeColumnWidths.size());
    ITable* table = document.CreateTable(0, top, GetContentBottom(), top);
    // Holds the table while it is built, so that a call that throws does not leak it. Once
    // AddTable has passed it to the page, release gives up the ownership without deleting; the
    // plain pointer is then still used to ask for the end.
    std::unique_ptr<ITable> pending(table);
    table->SetColumnCount(columns);
    table->GetHeader()->AddRow(-1)->AddCell(CReportBase::LoadResourceString(kEmployeeTitle).c_str(), -1)->SetColumnSpan(columns);
    ITableRow* titles = table->GetHeader()->AddRow(-1);
    ITableCell* groupTitle = titles->AddCell(CReportBase::LoadResourceString(kGroupTitle).c_str(), -1);
    groupTitle->AddTag(u"indented");
    // Follows the same rule as the HTML table: the second cell exists only with a period,
    // otherwise the group cell takes the whole width. The body rows below make the same choice and
    // have to stay in line with the titles.
    if (GetShowPeriod())
        titles->AddCell(CReportBase::LoadResourceString(kPeriodTitle).c_str(), -1)->GetStyle()->SetHorizontalAlignment(2);
    else
        groupTitle->SetColumnSpan(columns);
    for (const auto& [employee, name] : GetDisplayNames()) {
        const std::vector<qmt_data::IMembership*>& lines = GetLines(employee);
        ITableRow* subheading = table->GetBody()->AddRow(-1);
        subheading->AddTag(u"subheading");
        // The span is the number of membership rows added below for this employee. If a line
        // should ever take more than one row, the span has to grow with it. The repeated text is
        // the caption made from the label, not the label itself.
        subheading->SetRepeatSpan(static_cast<int>(lines.size()));
        const std::u16string label = FormatEmployeeName(name, Text(employee->GetPersonnelNumber()));
        ITableCell* cell = subheading->AddCell(label.c_str(), -1);
        cell->SetColumnSpan(columns);
        cell->SetRepeatedText(FormatPrintEmployeeCaption(label).c_str());
        for (qmt_data::IMembership* membership : lines) {
            ITableRow* row = table->GetBody()->AddRow(-1);
            ITableCell* branch = row->AddCell(FormatGroupBranch(membership).c_str(), -1);
            branch->AddTag(u"indented");
            if (GetShowPeriod())
                row->AddCell(FormatLinePeriod(membership).c_str(), -1)->GetStyle()->SetHorizontalAlignment(2);
            else
                branch->SetColumnSpan(columns);
        }
    }
    // Widths and style are applied to the finished table: the style call is given nothing but the
    // table, so the rows and their "subheading" and "indented" tags have to be in place before it.
    SetColumnWidthsByWeights(*table, m_relativeColumnWidths, GetPrintableWidth());
    ApplyListTableStyle(*table);
    document.GetLastPage()->AddTable(table);
    pending.release();
    return table->GetEndY();
}

// The page's controls stand in this template.
constexpr int kPageTemplateId = 30909;
// Stops the build if the report table and this constant name different page templates.
static_assert(kPageTemplateId == CReportEmployeesMembershipsEntry::Row.pageTemplateId);

CReportEmployeesMembershipsDlg::CReportEmployeesMembershipsDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportEmployeesMembershipsEntry::Row, kTitleString)
{
}

// The key has to equal kPrefix followed by its short name. The separator, the name-only flag, the
// column weights and the summary format, which the reports read as well, are not marked here.
void CReportEmployeesMembershipsEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    settings.MarkKeyToSave("ReportEmployeesMembershipsPrinterOrientation");
}

int CReportEmployeesMembershipsEntry::Print(qmt_app_api::CPluginApp& app, IReport* document,
                                            qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportEmployeesMembershipsPrint>(app, document, dc, attributeDc);
}

int CReportEmployeesMembershipsEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportEmployeesMembershipsHtml>(app);
}

int CReportEmployeesMembershipsEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportEmployeesMembershipsExport>(app);
}

} // namespace qmt_reports
