/*
 * Loads groups and shift types once in the base constructor and shows the minimum and, if switched
 * on, the maximum requirement of each pair for eight day kinds: seven weekdays and holidays. HTML
 * and print make one table per group and share FormatShiftRequirementCell and the column order of
 * DayColumns, so both show the same texts. The export writes one row per group and shift type with
 * raw numbers in a fixed day order. The settings page stores the switches, and the entry functions
 * at the end start the outputs.
 */
#include "GroupsShiftRequirements.h"

#include "GroupReportKit.h"

#include <GroupDisplay.h>
#include <HtmlElements.h>
#include <MasterDataHelpers.h>
#include <OrganizationShiftTypes.h>
#include <ReportsApp.h>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <qmt_data_requirements.h>
#include <qmt_data_shift_types.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>
#include <utility>

namespace qmt_reports {

namespace {

constexpr const char* kPrefix = "ReportGroupsShiftRequirements";
constexpr int kTitleString = 53001;
constexpr int kNoDataString = 50901;
constexpr int kGroupTitle = 51026;
constexpr int kGroupIdTitle = 51027;
constexpr int kShiftTypeTitle = 51020;
constexpr int kShiftTypeIdTitle = 51021;
constexpr int kMinimumTitle = 53026;
constexpr int kMaximumTitle = 53027;
constexpr int kLongDayNames = 1000;  // + day kind, 1007 holidays
constexpr int kShortDayNames = 1020; // + day kind, 1027 holidays
constexpr int kHoliday = 7;

std::u16string Number(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The minimum and the maximum of the group's requirement for the shift type
// on the day kind: 0 and -1 without one, -1 also for no maximum.
std::pair<std::int32_t, std::int32_t> Requirement(qmt_data::IGroup* group, qmt_data::IShiftType* shiftType,
                                                  int day)
{
    qmt_data::IShiftRequirements* requirements = group->GetShiftRequirements();
    // A group without a requirements object and one without an entry for this day and shift type
    // look alike to the callers, so none of them has to test for null.
    qmt_data::IShiftRequirement* requirement = requirements ? requirements->Find(day, shiftType) : nullptr;
    if (requirement == nullptr)
        return {0, -1};
    return {requirement->GetMinimum(), requirement->HasMaximum() ? requirement->GetMaximum() : -1};
}

} // namespace

// The class names groups, group and invalid are those the HTML output puts on its tables and
// cells; a class renamed in one place only loses its styling.
const char16_t* const CReportGroupsShiftRequirementsHtml::kDefaultStyleSheet =
    u"table.groups { border-collapse: collapse; margin-bottom: 2em; }\n"
    u"table.groups th, table.groups td{ border: 1px solid black; padding: 5px; }\n"
    u"table.group { border-collapse: collapse;}\n"
    u"table.group th, table.group td{ border: 1px solid black; padding: 5px; }\n"
    u"table.group td.invalid { background-color: #e8e8e8;}\n"
    u"h2:not(:first-of-type) {margin-top: 2em; }";

CReportGroupsShiftRequirementsBase::CReportGroupsShiftRequirementsBase(qmt_app_api::ReportOutputKind kind,
                                                                       const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    m_minMaxFormat = ReadKeyString("FormatShiftRequirementMinMax", m_minMaxFormat);
    m_minFormat = ReadKeyString("FormatShiftRequirementMin", m_minFormat);
    m_noMaximumMarker = ReadKeyString("ShiftRequirementNoMaxRequirementMarker", m_noMaximumMarker);
    LoadSettings();
    std::vector<qmt_data::IGroup*> selected;
    bool unionMode = true;
    GetSelectedGroups(selected, unionMode);
    // The switches have to be read before the two lists below are built, since child groups and
    // hidden shift types are settled here once for all outputs.
    m_excludeHidden = ReadBool("ExcludeHidden", m_excludeHidden);
    m_childGroups = ReadBool("ChildGroups", m_childGroups);
    m_showMaximum = ReadBool("ShowMaximum", m_showMaximum);
    m_groups = GroupsToList(selected, m_childGroups);
    if (qmt_data::IData* data = GetHostData(); data != nullptr)
        CollectShiftTypes(data->GetShiftTypes(), m_shiftTypes, m_excludeHidden);
}

ShiftRequirementCell
CReportGroupsShiftRequirementsBase::FormatShiftRequirementCell(qmt_data::IGroup* group,
                                                               qmt_data::IShiftType* shiftType, int day) const
{
    // No parts on this day means there is nothing to require. The empty text is what print and
    // HTML test to shade the cell, so it must not be replaced by a placeholder.
    if (shiftType->GetPartCount(day) == 0)
        return {};
    const auto [minimum, maximum] = Requirement(group, shiftType, day);
    // With the maximum switched off it also stops counting for emphasis: minimum 0 and maximum 3
    // give a plain 0 here, but a bold 0 / 3 with it on.
    if (!m_showMaximum)
        return {qmt_toolkit::ExpandMessageTemplateOr(m_minFormat, u"%1", {Number(minimum)}), minimum > 0};
    // A maximum of 0 is a real limit and not the same as none: in the fallback format 0 and 0 give
    // a bold 0 / 0, while 0 and -1 give 0, the no-maximum marker and no bold.
    const std::u16string maximumText = maximum >= 0 ? Number(maximum) : m_noMaximumMarker;
    return {qmt_toolkit::ExpandMessageTemplateOr(m_minMaxFormat, u"%1 / %2", {Number(minimum), maximumText}),
            minimum > 0 || maximum >= 0};
}

std::array<int, 8> CReportGroupsShiftRequirementsBase::DayColumns() const
{
    // Indexes 0 to 6 follow the first day of the week; index 7 is left for holidays, which stay
    // last however the week begins.
    std::array<int, 8> days{};
    const std::array<int, 7> weekdays = qmt_toolkit::WeekdayBoxOrder(GetFirstDayOfWeek());
    std::copy(weekdays.begin(), weekdays.end(), days.begin());
    days[7] = kHoliday;
    return days;
}

std::vector<std::u16string> CReportGroupsShiftRequirementsBase::DayColumnTitles() const
{
    std::vector<std::u16string> titles;
    for (int day : DayColumns())
        titles.push_back(LoadResourceString(kLongDayNames + day));
    return titles;
}

int CReportGroupsShiftRequirementsExport::Run()
{
    return RunExport([this] { WriteRows(); });
}

void CReportGroupsShiftRequirementsExport::WriteRows()
{
    // A row has two names, two ids if asked for, and eight or sixteen numbers, so 10 cells at the
    // least and 20 at the most. The data rows repeat the same conditions and have to stay in step.
    if (m_exportHeaderRow) {
        NewRow();
        AddResourceCell(kGroupTitle);
        if (m_exportDatabaseId)
            AddResourceCell(kGroupIdTitle);
        AddResourceCell(kShiftTypeTitle);
        if (m_exportDatabaseId)
            AddResourceCell(kShiftTypeIdTitle);
        // Runs through the day kinds by number and not by DayColumns, so the exported columns stay
        // put whatever the first day of the week.
        for (int day = 0; day <= kHoliday; ++day) {
            const std::u16string dayName = CReportBase::LoadResourceString(kShortDayNames + day);
            AddCell(qmt_toolkit::ExpandMessageTemplateOr(CReportBase::LoadResourceString(kMinimumTitle),
                                                         u"%1", {dayName}));
            if (GetShowMaximum())
                AddCell(qmt_toolkit::ExpandMessageTemplateOr(CReportBase::LoadResourceString(kMaximumTitle),
                                                             u"%1", {dayName}));
        }
    }
    for (qmt_data::IGroup* group : GetGroups())
        for (qmt_data::IShiftType* shiftType : GetShiftTypes()) {
            NewRow();
            AddCell(GroupText(group->GetName()));
            if (m_exportDatabaseId)
                AddIntegerCell(group->GetID());
            AddCell(GroupText(shiftType->GetName()));
            if (m_exportDatabaseId)
                AddIntegerCell(shiftType->GetID());
            for (int day = 0; day <= kHoliday; ++day) {
                // Taken straight from Requirement, past the cell formatting: a missing maximum
                // goes out as -1 rather than the marker, and a day on which the shift type has no
                // parts still gets its numbers.
                const auto [minimum, maximum] = Requirement(group, shiftType, day);
                AddIntegerCell(minimum);
                if (GetShowMaximum())
                    AddIntegerCell(maximum);
            }
        }
    WriteExportExtraText(*this, *this);
}

int CReportGroupsShiftRequirementsHtml::Run()
{
    // The built-in sheet is the fallback for the setting. The choice has to be in place before
    // WriteGroupPage puts the page together.
    m_reportStyleSheet = ReadString("HtmlCSS", kDefaultStyleSheet);
    std::u16string body;
    // Gives both the link target and the heading id, counting from 1: index 0 becomes id1.
    // Positions are unique within the page, which group names need not be.
    const auto anchor = [](std::size_t index) {
        const std::string id = "id" + std::to_string(index + 1);
        return std::u16string(id.begin(), id.end());
    };
    if (GetGroups().size() >= 2) {
        htk::CHtmlTable links;
        links.AddClass(u"groups");
        links.head.AddRow()->AddCell(htk::EscapeMultilineText(CReportBase::LoadResourceString(kGroupTitle)));
        for (std::size_t i = 0; i < GetGroups().size(); ++i)
            links.body.AddRow()
                ->AddCell(htk::EscapeMultilineText(GroupText(GetGroups()[i]->GetName())))
                ->SetLink(u"#" + anchor(i));
        body += links.ToString(IsPretty()) + u"\n";
    }
    if (GetGroups().empty() || GetShiftTypes().empty()) {
        body += FormatNoDataDiv(kNoDataString);
    } else {
        const std::array<int, 8> days = DayColumns();
        const std::vector<std::u16string> dayTitles = DayColumnTitles();
        for (std::size_t i = 0; i < GetGroups().size(); ++i) {
            qmt_data::IGroup* group = GetGroups()[i];
            htk::CHtmlHeading heading(3);
            heading.SetId(anchor(i));
            heading.text = htk::EscapeMultilineText(GroupText(group->GetName()));
            body += heading.ToString(IsPretty()) + u"\n";
            htk::CHtmlTable table;
            table.AddClass(u"group");
            htk::CHtmlTableRow* header = table.head.AddRow();
            header->AddCell(htk::EscapeMultilineText(CReportBase::LoadResourceString(kShiftTypeTitle)));
            for (const std::u16string& title : dayTitles)
                header->AddCell(htk::EscapeMultilineText(title));
            for (qmt_data::IShiftType* shiftType : GetShiftTypes()) {
                htk::CHtmlTableRow* row = table.body.AddRow();
                row->AddCell(htk::EscapeMultilineText(GroupText(shiftType->GetName())));
                for (int day : days) {
                    const ShiftRequirementCell cell = FormatShiftRequirementCell(group, shiftType, day);
                    htk::CHtmlTableCell* htmlCell = row->AddCell(htk::EscapeMultilineText(cell.text));
                    htmlCell->SetStyle(u"text-align", u"center");
                    if (cell.required)
                        htmlCell->SetBold();
                    if (cell.text.empty())
                        htmlCell->AddClass(u"invalid");
                }
            }
            body += table.ToString(IsPretty()) + u"\n";
        }
    }
    return WriteGroupPage(*this, *this, body);
}

CReportGroupsShiftRequirementsPrint::CReportGroupsShiftRequirementsPrint(CReportsApp& app)
    : CReportGroupsShiftRequirementsBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintBase(app)
{
    LoadPrintSettings();
}

CReportGroupsShiftRequirementsPrint::CReportGroupsShiftRequirementsPrint(const ReportHost& host,
                                                                         qmt_app_api::IResourceModule* resources,
                                                                         const ReportResourceIds* ids,
                                                                         PrintSession session)
    : CReportGroupsShiftRequirementsBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintBase(host.settings, resources, ids, std::move(session))
{
    LoadPrintSettings();
}

void CReportGroupsShiftRequirementsPrint::LoadPrintSettings()
{
    // Nine weights: 3 for the shift type and 1 for each of the eight days, so the first column
    // takes 3/11 of the width unless the setting overrides it.
    m_relativeColumnWidths = ApplyWidthOverrides({3, 1, 1, 1, 1, 1, 1, 1, 1},
                                                 ReadString("PrintDataTableRelativeColumnWidth", u""));
    // A negative spacing counts as none.
    m_tableSpacing = std::max(0, ReadInt("PrintTableSpacing", m_tableSpacing));
    // The member's present colour is passed in as the default, and it stays as it is when the
    // settings or the entry are missing.
    if (qmt_settings::ISettings* settings = CReportBase::Settings())
        if (const qmt_settings::ISetting* setting =
                settings->GetSetting(Key("PrintInvalidCellBackgroundColor").c_str(), true))
            m_invalidCellBackground = setting->GetColor(m_invalidCellBackground);
}

std::u16string CReportGroupsShiftRequirementsPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

qmt_print_lib::ITable* CReportGroupsShiftRequirementsPrint::AddGroupTable(qmt_print_lib::IReport& document,
                                                                          qmt_data::IGroup* group, int top)
{
    // The table is only built here; PrintContents puts it on a page and may still move its top,
    // because whether it fits can be told only once its rows are in.
    qmt_print_lib::ITable* table = document.CreateTable(0, GetBodyTop(), GetContentBottom(), top);
    ApplyTableStyle(*table);
    table->GetStyle()->SetHorizontalAlignment(1);
    table->GetStyle()->SetWordWrap(-1);
    SetColumnWidthsByWeights(*table, m_relativeColumnWidths, GetPrintableWidth());
    table->SetColumnHorizontalAlignment(0, 0);

    const std::u16string name = GroupText(group->GetName());
    qmt_print_lib::ITableRow* caption = table->GetHeader()->AddRow(-1);
    qmt_print_lib::ITableCell* captionCell = caption->AddCell(name.c_str(), -1);
    // One shift type column and eight day columns; the span has to change with them.
    captionCell->SetColumnSpan(9);
    const std::u16string continued = FormatPrintEmployeeCaption(name);
    // The caption is a header row, so it can return when the table runs on to another page; there
    // the group's name appears in the continuation wording.
    captionCell->SetContinuedText(continued.c_str());
    captionCell->SetRepeatedText(continued.c_str());
    caption->GetStyle()->SetBorderPens(-1, -1, -1, -1);

    qmt_print_lib::ITableRow* titles = table->GetHeader()->AddRow(-1);
    titles->AddCell(CReportBase::LoadResourceString(kShiftTypeTitle).c_str(), -1);
    for (const std::u16string& title : DayColumnTitles())
        titles->AddCell(title.c_str(), -1);

    const std::array<int, 8> days = DayColumns();
    for (qmt_data::IShiftType* shiftType : GetShiftTypes()) {
        qmt_print_lib::ITableRow* row = table->GetBody()->AddRow(-1);
        row->AddCell(GroupText(shiftType->GetName()).c_str(), -1);
        for (int day : days) {
            const ShiftRequirementCell cell = FormatShiftRequirementCell(group, shiftType, day);
            qmt_print_lib::ITableCell* printCell = row->AddCell(cell.text.c_str(), -1);
            if (cell.text.empty())
                printCell->GetStyle()->SetBackgroundColor(m_invalidCellBackground);
            if (cell.required)
                printCell->GetStyle()->SetFont(Resources().dataTableBodyBoldFont);
        }
    }
    return table;
}

int CReportGroupsShiftRequirementsPrint::PrintContents(qmt_print_lib::IReport& document)
{
    const int top = GetBodyTop();
    // Stops before a table is made; the message goes on the last page there is at this point.
    if (GetGroups().empty() || GetShiftTypes().empty())
        return AddResourceTextRow(document, document.GetPageCount() - 1, top, kNoDataString);
    // The spacing is a percentage of the bold font's height: height 40 and spacing 150 give 60.
    // The product is formed in 64 bits, so a large setting cannot overflow before the division.
    const int gap = static_cast<int>(static_cast<std::int64_t>(document.GetFontHeight(Resources().boldFont)) *
                                     m_tableSpacing / 100);
    int y = top;
    bool first = true;
    for (qmt_data::IGroup* group : GetGroups()) {
        int start = first ? top : y + gap;
        qmt_print_lib::ITable* table = AddGroupTable(document, group, start);
        // Asked for anew each time, since the previous round may have added pages.
        qmt_print_lib::IPage* page = document.GetLastPage();
        // A table that does not fit below the last one moves to a new page: with the content
        // bottom at 1000, a start of 760 and a height of 300 would end at 1060. The first table is
        // exempt, because it already starts at the top and a new page would gain nothing.
        if (!first && start + table->GetHeight() > GetContentBottom()) {
            page = document.AddPage();
            start = top;
            // The table was created for the old position, so its top is reset before it goes on
            // the new page.
            table->SetFirstPageTop(start);
        }
        page->AddTable(table);
        y = table->GetEndY();
        first = false;
    }
    return y;
}

// The page's controls stand in this template.
constexpr int kPageTemplateId = 30899;
static_assert(kPageTemplateId == CReportGroupsShiftRequirementsEntry::Row.pageTemplateId);

CReportGroupsShiftRequirementsDlg::CReportGroupsShiftRequirementsDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportGroupsShiftRequirementsEntry::Row, kTitleString)
{
}

void CReportGroupsShiftRequirementsDlg::DoDataExchange(CDataExchange& dx)
{
    COrganizationPage::DoDataExchange(dx);
    DDX_Check(dx, 1343, m_childGroups);
    DDX_Check(dx, 1344, m_showMaximum);
}

void CReportGroupsShiftRequirementsDlg::LoadSettings()
{
    m_childGroups = ReadSettingFlag(Settings(), Key("ChildGroups"), m_childGroups);
    m_showMaximum = ReadSettingFlag(Settings(), Key("ShowMaximum"), m_showMaximum);
    COrganizationPage::LoadSettings();
}

void CReportGroupsShiftRequirementsDlg::SaveSettings()
{
    // Without settings nothing is stored, the base class's part included.
    if (Settings() == nullptr)
        return;
    COrganizationPage::SaveSettings();
    Settings()->SetBool(Key("ChildGroups").c_str(), m_childGroups);
    Settings()->SetBool(Key("ShowMaximum").c_str(), m_showMaximum);
}

void CReportGroupsShiftRequirementsEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    // The keys are spelled out in full: the first two have to match what SaveSettings writes for
    // this report, or the page's switches would not be marked.
    settings.MarkKeyToSave("ReportGroupsShiftRequirementsChildGroups");
    settings.MarkKeyToSave("ReportGroupsShiftRequirementsShowMaximum");
    settings.MarkKeyToSave("ReportGroupsShiftRequirementsPrinterOrientation");
}

int CReportGroupsShiftRequirementsEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                               qmt_draw::IDeviceContext* dc,
                                               qmt_draw::IDeviceContext* attributeDc)
{
    // Print works on the document and device contexts the caller hands in; the two file outputs
    // below need only the application.
    return RunPrintOutput<CReportGroupsShiftRequirementsPrint>(app, document, dc, attributeDc);
}

int CReportGroupsShiftRequirementsEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportGroupsShiftRequirementsHtml>(app);
}

int CReportGroupsShiftRequirementsEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportGroupsShiftRequirementsExport>(app);
}

} // namespace qmt_reports
