/*
 * Turns the host's surcharge types into a printed table, an HTML page or an exported table. The
 * base constructor collects and sorts the items once; print and HTML then take ready formatted
 * rows from Lines(), while the export walks the items itself because it writes typed cells and its
 * own column order. In every output a surcharge type with a date shows that date in place of its
 * weekdays, and HasDate() makes that choice for all of them. The collected pointers belong to the
 * host's data and are read again when the output is made, so they must stay valid until then.
 */
#include "OrganizationSurchargeTypes.h"

#include <DataInputItemLists.h>
#include <DayNumber.h>
#include <HtmlElements.h>
#include <MasterDataHelpers.h>
#include <ReportsApp.h>
#include <Time.h>
#include <qmt_data.h>
#include <qmt_data_surcharges.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

// The key in MarkSettingKeys starts with this same text written out in full, so the two have to
// change together.
constexpr const char* kPrefix = "ReportOrganizationSurchargeTypes";
constexpr int kTitleString = 52601;
constexpr int kNoDataString = 50901;
constexpr int kIdTitle = 51000;
constexpr int kNameTitle = 52620;
constexpr int kTimeTitle = 52621; // over start and end in print
constexpr int kStartTitle = 52622;
constexpr int kEndTitle = 52623;
constexpr int kWeekdaysTitle = 52624;
constexpr int kDateTitle = 52625;
constexpr int kHolidayRuleTitle = 52626;
constexpr int kFirstHolidayRule = 52640; // 52640 to 52642: rules 0 to 2
constexpr int kWeekdayNames = 1000;      // 1000 Monday to 1006 Sunday
constexpr int kShortWeekdayNames = 1020; // 1020 Mo to 1026 Su
// Also the span of the date cell and of the weekday header; the column widths of the printed table
// list this many weekday columns by hand.
constexpr int kDays = 7;
constexpr int kMinutesADay = 24 * 60;

// Stands in for a null name, since building a std::u16string from a null pointer is undefined.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

// A time of day from minutes, taken modulo a day (-60 is 23:00).
qmt_date_time::TTime TimeOfDay(std::int32_t minutes)
{
    qmt_date_time::TTime time;
    time.empty = false;
    // The remainder keeps the sign of the minutes in C++, so a day is added and the remainder
    // taken again: -60 stays -60, becomes 1380 and is 23:00; 1500 gives 60, then 1500, then 60 and
    // is 01:00. A value of 1440 becomes 00:00.
    time.minutes = ((minutes % kMinutesADay) + kMinutesADay) % kMinutesADay;
    return time;
}

// Values of 1 and below count as no date, and the weekdays are used instead. Lines() and the
// export both ask here, so the outputs agree on which types are bound to a date.
bool HasDate(qmt_data::ISurchargeType& surchargeType)
{
    return surchargeType.GetDate() > 1;
}

} // namespace

// Appends to the vector without clearing it, and the result counts only what this call added. The
// order comes from the sorted display list, not from the order in which the container returned the
// items.
std::size_t CollectSurchargeTypes(qmt_data::ISurchargeTypes* surchargeTypes,
                                  std::vector<qmt_data::ISurchargeType*>& out, bool excludeHidden)
{
    if (surchargeTypes == nullptr)
        return 0;
    // GetCount sizes the buffer and the result of GetItems then sets the length really used. Both
    // are held at 0 or above, because a negative number cast to size_t would ask for a huge
    // vector.
    std::vector<qmt_data::ISurchargeType*> items(static_cast<std::size_t>(std::max(surchargeTypes->GetCount(), 0)));
    items.resize(static_cast<std::size_t>(std::max(surchargeTypes->GetItems(items.data()), 0)));
    // Null entries go in both branches, as the callers use the pointers unchecked. The null test
    // has to stand before IsHidden.
    if (excludeHidden)
        std::erase_if(items, [](qmt_data::ISurchargeType* item) { return item == nullptr || item->IsHidden(); });
    else
        std::erase(items, nullptr);
    qmt_plan::DisplayList<qmt_data::ISurchargeType> list;
    qmt_plan::MakeDisplayList(list, items, u"%1");
    qmt_plan::SortDisplayList(list);
    for (const auto& [item, text] : list)
        out.push_back(item);
    return list.size();
}

// Hidden types are left out unless the setting "ExcludeHidden" says otherwise. Without host data
// the list stays empty: print and HTML then pass on the no-data text, and the export has no data
// rows.
CReportOrganizationSurchargeTypesBase::CReportOrganizationSurchargeTypesBase(qmt_app_api::ReportOutputKind kind,
                                                                             const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    const bool excludeHidden = ReadBool("ExcludeHidden", true);
    if (qmt_data::IData* data = GetHostData(); data != nullptr)
        CollectSurchargeTypes(data->GetSurchargeTypes(), m_surchargeTypes, excludeHidden);
}

std::u16string CReportOrganizationSurchargeTypesBase::FormatHolidayRule(qmt_data::ISurchargeType& surchargeType) const
{
    const std::int32_t rule = surchargeType.GetHolidayRule();
    // The rule is added to a string id, so the range check keeps a stray value from loading an
    // unrelated string: rule 2 loads 52642, while rule 3 gives an empty text.
    return rule >= 0 && rule <= 2 ? LoadResourceString(kFirstHolidayRule + rule) : std::u16string();
}

// An empty weekdays vector is the sign for a dated type, and print and HTML test just that. The
// other branch therefore pushes seven entries even when the surcharge applies on no weekday.
std::vector<CReportOrganizationSurchargeTypesBase::Line> CReportOrganizationSurchargeTypesBase::Lines() const
{
    std::vector<Line> lines;
    for (qmt_data::ISurchargeType* surchargeType : m_surchargeTypes) {
        Line line;
        line.name = Text(surchargeType->GetName());
        line.start = TimeOfDay(surchargeType->GetStartAt()).Format(GetTimeFormat().c_str());
        line.end = TimeOfDay(surchargeType->GetEndAt()).Format(GetTimeFormat().c_str());
        if (HasDate(*surchargeType)) {
            line.date = FormatDate(surchargeType->GetDate(), GetDateFormat().c_str());
        } else {
            for (int i = 0; i < kDays; ++i) {
                // Turns a column into a weekday. With 6 (Sunday) as the first day, column 0 gives
                // 6 and column 1 gives 7 % 7 = 0, Monday.
                const int weekday = (i + GetFirstDayOfWeek()) % kDays;
                // A weekday that does not apply still gets an empty text, so the later ones stay
                // in their columns.
                line.weekdays.push_back(surchargeType->IsOnDay(weekday) ? LoadResourceString(kWeekdayNames + weekday)
                                                                         : std::u16string());
            }
        }
        line.holidayRule = FormatHolidayRule(*surchargeType);
        lines.push_back(std::move(line));
    }
    return lines;
}

int CReportOrganizationSurchargeTypesExport::Run()
{
    return RunExport([this] {
        if (m_exportHeaderRow) {
            NewRow();
            if (m_exportDatabaseId)
                AddResourceCell(kIdTitle);
            for (int id : {kNameTitle, kStartTitle, kEndTitle, kDateTitle})
                AddResourceCell(id);
            // The exported weekdays run from Monday to Sunday whatever the user's first day of the
            // week is, unlike in Lines(). The loops for the rows below must keep the same order.
            for (int day = 0; day < kDays; ++day)
                AddResourceCell(kShortWeekdayNames + day);
            AddResourceCell(kHolidayRuleTitle);
        }
        for (qmt_data::ISurchargeType* surchargeType : GetSurchargeTypes()) {
            NewRow();
            // The same condition as in the header row; if the two differed, the cells would stand
            // one column away from their titles.
            if (m_exportDatabaseId)
                AddIntegerCell(surchargeType->GetID());
            AddCell(Text(surchargeType->GetName()));
            AddTimeCell(TimeOfDay(surchargeType->GetStartAt()));
            AddTimeCell(TimeOfDay(surchargeType->GetEndAt()));
            if (HasDate(*surchargeType)) {
                AddDateCell(surchargeType->GetDate());
                // Seven empty cells take the place of the weekday flags, so that the holiday rule
                // stays in the last column.
                for (int day = 0; day < kDays; ++day)
                    AddCell(u"");
            } else {
                // Fills the date column, which a type with weekdays leaves empty.
                AddCell(u"");
                for (int day = 0; day < kDays; ++day)
                    AddIntegerCell(surchargeType->IsOnDay(day) ? 1 : 0);
            }
            AddCell(FormatHolidayRule(*surchargeType));
        }
        WriteExportExtraText(*this, *this);
    });
}

int CReportOrganizationSurchargeTypesHtml::Run()
{
    m_reportStyleSheet = ReadString("HtmlCSS", u"");
    const std::vector<Line> lines = Lines();
    if (lines.empty())
        return WriteTablePage(*this, *this, nullptr, kNoDataString);
    htk::CHtmlTable table;
    FillDataTable(table,
                  {LoadResourceString(kNameTitle), LoadResourceString(kStartTitle), LoadResourceString(kEndTitle),
                   LoadResourceString(kWeekdaysTitle), LoadResourceString(kHolidayRuleTitle)},
                  {}, {});
    // The weekday title is the fourth of five header cells. Spanning seven columns, it brings the
    // header to 3 + 7 + 1 = 11 columns, as many as a body row has. Adding a title before it means
    // changing the 3.
    std::next(table.head.Rows().front().Cells().begin(), 3)->colspan = kDays;
    for (const Line& line : lines) {
        htk::CHtmlTableRow* row = table.body.AddRow();
        row->AddCell(htk::EscapeMultilineText(line.name));
        row->AddCell(htk::EscapeMultilineText(line.start))->SetTextAlign(3);
        row->AddCell(htk::EscapeMultilineText(line.end))->SetTextAlign(3);
        if (line.weekdays.empty()) {
            htk::CHtmlTableCell* date = row->AddCell(htk::EscapeMultilineText(line.date));
            // One cell over all seven weekday columns, so the holiday rule after it lands in the
            // same column as in the other rows.
            date->colspan = kDays;
            date->SetTextAlign(2);
        } else {
            for (const std::u16string& weekday : line.weekdays) {
                htk::CHtmlTableCell* cell = row->AddCell(htk::EscapeMultilineText(weekday));
                if (!weekday.empty())
                    cell->SetTextAlign(2);
            }
        }
        row->AddCell(htk::EscapeMultilineText(line.holidayRule));
    }
    return WriteTablePage(*this, *this, &table, kNoDataString);
}

CReportOrganizationSurchargeTypesPrint::CReportOrganizationSurchargeTypesPrint(CReportsApp& app)
    : CReportOrganizationSurchargeTypesBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintTableBase(app)
{
    LoadColumnWidths();
}

CReportOrganizationSurchargeTypesPrint::CReportOrganizationSurchargeTypesPrint(
    const ReportHost& host, qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids,
    PrintSession session)
    : CReportOrganizationSurchargeTypesBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintTableBase(host.settings, resources, ids, std::move(session))
{
    LoadColumnWidths();
}

// Runs in the body of both constructors, when the report base that ReadString belongs to is
// complete.
void CReportOrganizationSurchargeTypesPrint::LoadColumnWidths()
{
    // Eleven relative widths: name, start, end, seven weekdays and the holiday rule. They add up
    // to 20, of which the name has 5 and a date spanning the weekdays 7. Their number must match
    // the columns that FillTable makes.
    m_relativeColumnWidths = ApplyWidthOverrides({5, 2, 2, 1, 1, 1, 1, 1, 1, 1, 4},
                                                 ReadString("PrintDataTableRelativeColumnWidth", u""));
}

std::u16string CReportOrganizationSurchargeTypesPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

// Without any line it fills nothing and answers false, with the text to show instead in messageId.
bool CReportOrganizationSurchargeTypesPrint::FillTable(qmt_print_lib::ITable& table, int& messageId)
{
    const std::vector<Line> lines = Lines();
    if (lines.empty()) {
        messageId = kNoDataString;
        return false;
    }
    constexpr int kCentre = 1;
    constexpr int kRight = 2;
    // Two header rows: the time over start and end, then the column titles.
    qmt_print_lib::ITableRow* top = table.GetHeader()->AddRow(-1);
    // This row covers 1 + 2 + 7 + 1 columns and the titles row 1 + 1 + 1 + 7 + 1, both 11. A
    // changed span in one needs the same change in the other.
    top->AddCell(u"", -1);
    qmt_print_lib::ITableCell* time = top->AddCell(LoadResourceString(kTimeTitle).c_str(), -1);
    time->SetColumnSpan(2);
    time->GetStyle()->SetHorizontalAlignment(kCentre);
    top->AddCell(u"", -1)->SetColumnSpan(kDays);
    top->AddCell(u"", -1);
    top->SetBorder(qmt_print_lib::SideBottom, -1);
    qmt_print_lib::ITableRow* titles = table.GetHeader()->AddRow(-1);
    titles->AddCell(LoadResourceString(kNameTitle).c_str(), -1);
    titles->AddCell(LoadResourceString(kStartTitle).c_str(), -1)->GetStyle()->SetHorizontalAlignment(kRight);
    titles->AddCell(LoadResourceString(kEndTitle).c_str(), -1)->GetStyle()->SetHorizontalAlignment(kRight);
    qmt_print_lib::ITableCell* weekdays = titles->AddCell(LoadResourceString(kWeekdaysTitle).c_str(), -1);
    weekdays->SetColumnSpan(kDays);
    weekdays->GetStyle()->SetHorizontalAlignment(kCentre);
    titles->AddCell(LoadResourceString(kHolidayRuleTitle).c_str(), -1);
    titles->SetBorder(qmt_print_lib::SideTop, -1);

    for (const Line& line : lines) {
        qmt_print_lib::ITableRow* row = table.GetBody()->AddRow(-1);
        row->AddCell(line.name.c_str(), -1)->GetStyle()->SetWordWrap(1);
        row->AddCell(line.start.c_str(), -1)->GetStyle()->SetHorizontalAlignment(kRight);
        row->AddCell(line.end.c_str(), -1)->GetStyle()->SetHorizontalAlignment(kRight);
        // As in the HTML page, a dated line puts one spanning cell where the others have seven, so
        // each body row covers 11 columns.
        if (line.weekdays.empty()) {
            qmt_print_lib::ITableCell* date = row->AddCell(line.date.c_str(), -1);
            date->SetColumnSpan(kDays);
            date->GetStyle()->SetHorizontalAlignment(kCentre);
        } else {
            for (const std::u16string& weekday : line.weekdays)
                row->AddCell(weekday.c_str(), -1)->GetStyle()->SetHorizontalAlignment(kCentre);
        }
        row->AddCell(line.holidayRule.c_str(), -1);
    }
    return true;
}

// The page's controls stand in this template.
constexpr int kPageTemplateId = 30895;
// Stops the build when the report table names another template for this page.
static_assert(kPageTemplateId == CReportOrganizationSurchargeTypesEntry::Row.pageTemplateId);

CReportOrganizationSurchargeTypesDlg::CReportOrganizationSurchargeTypesDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportOrganizationSurchargeTypesEntry::Row, kTitleString)
{
}

void CReportOrganizationSurchargeTypesEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    settings.MarkKeyToSave("ReportOrganizationSurchargeTypesPrinterOrientation");
}

// This and the two functions below differ only in the report class they hand to the shared runner,
// which is what selects the output.
int CReportOrganizationSurchargeTypesEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                                  qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportOrganizationSurchargeTypesPrint>(app, document, dc, attributeDc);
}

int CReportOrganizationSurchargeTypesEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportOrganizationSurchargeTypesHtml>(app);
}

int CReportOrganizationSurchargeTypesEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportOrganizationSurchargeTypesExport>(app);
}

} // namespace qmt_reports
