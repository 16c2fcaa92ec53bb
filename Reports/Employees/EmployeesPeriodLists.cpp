/*
 * Turns one of three dated employee lists into a printout, an HTML page, an export table or
 * calendar events, with the list chosen by an EmployeePeriodList value. The shared base does the
 * work in its constructor: it reads the settings, picks the employees, reads their entries into
 * one common form and, for print and HTML, builds the text rows. The output classes then hand
 * those results to a second base that does the writing, so the data base has to be constructed
 * first. What differs between the lists sits in the KindOf table and in a few branches on the list
 * value, which have to agree on column order.
 */
#include "EmployeesPeriodLists.h"

#include <InsertTemplate.h>
#include <MasterDataHelpers.h>
#include <ReportsApp.h>
#include <qmt_data_employees.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_working_times.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

// What sets one list apart from the others in settings, titles and layout. The report classes, the
// dialog page and the setting-key function all read it through KindOf.
struct PeriodListKind
{
    // Goes to both CReportBase and ReportKeyScheme, so a change here also changes which stored
    // settings are found.
    const char* prefix;
    int titleString;
    // Serves twice: as the default when the setting is read and as the fallback template when an
    // event's summary is expanded.
    const char16_t* summaryFormat;
    std::vector<int> printWidths; // empty: the period-list base's one column
};

// The enum value is used directly as the index, so the rows must stand in the order in which
// EmployeePeriodList declares its values. A new list needs its row at the matching position.
const PeriodListKind& KindOf(EmployeePeriodList list)
{
    // The widths have one number per printed column: 7 for the period and 13 for the model, or 5,
    // 8 and 2 for period, cycle and start day. The summary formats have a %3 just where
    // WriteEvents supplies a name as third insert.
    static const PeriodListKind kinds[] = {
        {"ReportEmployeesEmploymentPeriods", 54401, u"%1 - %2", {}},
        {"ReportEmployeesIndividualWorkingTimes", 54501, u"%1 - %2 - %3", {7, 13}},
        {"ReportEmployeesShiftCycleAssignments", 54201, u"%1 - %2 - %3", {5, 8, 2}},
    };
    return kinds[static_cast<int>(list)];
}

// Passed to FormatPeriod for the row texts; the period over the whole report is formatted with -1
// instead.
constexpr int kWeekdayNames = 1000;
// Resource string ids of column titles. The titles for database ids are used in the export when
// m_exportDatabaseId is on; the period title is used for print and HTML, since the export has
// separate start and end columns.
constexpr int kIdTitle = 51000;
constexpr int kEmployeeIdTitle = 51029;
constexpr int kPeriodTitle = 51061;
constexpr int kCycleTitle = 51030;
constexpr int kCycleIdTitle = 51031;
constexpr int kModelTitle = 51032;
constexpr int kModelIdTitle = 51033;
constexpr int kStartDayTitle = 54210;

// Asks for the count first, sizes the buffer to it, then lets the collection fill the buffer. A
// null collection or a count of 0 gives an empty vector without a fetch.
template <class Item, class Collection>
std::vector<Item*> ItemsInRange(Collection* collection, DayNumber start, DayNumber end)
{
    std::vector<Item*> items;
    if (collection == nullptr)
        return items;
    items.resize(collection->GetCountInRange(start, end));
    // The second resize cuts the vector to the number really delivered: with a count of 3 and 2
    // items fetched, no unfilled third pointer is left for the callers to follow.
    if (!items.empty())
        items.resize(collection->GetItemsInRange(items.data(), start, end));
    return items;
}

// Brings the three item types into one struct, so that later code needs no item interfaces. The
// braces fill the fields by position: id, start, end, name, name id, start day. Reordering the
// struct's fields means changing all three calls.
std::vector<EmployeePeriodEntry> ReadEntries(EmployeePeriodList list, qmt_data::IEmployee& employee, DayNumber start,
                                             DayNumber end)
{
    std::vector<EmployeePeriodEntry> entries;
    switch (list) {
    case EmployeePeriodList::EmploymentPeriods:
        for (qmt_data::IEmploymentPeriod* period :
             ItemsInRange<qmt_data::IEmploymentPeriod>(employee.GetEmploymentPeriods(), start, end))
            entries.push_back({period->GetID(), period->GetStart(), period->GetEnd(), {}, 0, 0});
        break;
    case EmployeePeriodList::IndividualWorkingTimes:
        for (qmt_data::IIndividualWorkingTime* time :
             ItemsInRange<qmt_data::IIndividualWorkingTime>(employee.GetIndividualWorkingTimes(), start, end)) {
            // An end of 1: a later entry of the same date is in force.
            if (time->GetEnd() == EmptyDayNumber)
                continue;
            // An entry without a model is kept, with an empty name and id 0, so its period still
            // appears in the reports.
            qmt_data::IWorkingTimeModel* model = time->GetWorkingTimeModel();
            entries.push_back({time->GetID(), time->GetDate(), time->GetEnd(),
                               model ? ItemText(model->GetName()) : std::u16string(), model ? model->GetID() : 0, 0});
        }
        break;
    case EmployeePeriodList::ShiftCycleAssignments:
        for (qmt_data::IShiftCycleAssignment* assignment :
             ItemsInRange<qmt_data::IShiftCycleAssignment>(employee.GetShiftCycleAssignments(), start, end)) {
            qmt_data::IShiftCycle* cycle = assignment->GetShiftCycle();
            // The stored offset counts from 0 and the reports show days from 1: offset 0 becomes
            // start day 1, offset 6 becomes 7. As with the models, a missing cycle leaves the name
            // empty and the id 0.
            entries.push_back({assignment->GetID(), assignment->GetStart(), assignment->GetEnd(),
                               cycle ? ItemText(cycle->GetName()) : std::u16string(), cycle ? cycle->GetID() : 0,
                               assignment->GetStartOffset() + 1});
        }
        break;
    }
    return entries;
}

// Copying char by char into char16_t is enough here, because std::to_string yields only ASCII
// digits and a possible minus sign.
std::u16string DecimalText(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

// The shift-cycle case leaves the switch for the final return, so every path returns an identifier
// and a value outside the enum gets the shift-cycle one.
const char16_t* PeriodListIdentifier(EmployeePeriodList list)
{
    switch (list) {
    case EmployeePeriodList::EmploymentPeriods:
        return CReportEmployeesEmploymentPeriodsEntry::Row.identifier;
    case EmployeePeriodList::IndividualWorkingTimes:
        return CReportEmployeesIndividualWorkingTimesEntry::Row.identifier;
    case EmployeePeriodList::ShiftCycleAssignments:
        break;
    }
    return CReportEmployeesShiftCycleAssignmentsEntry::Row.identifier;
}

CReportEmployeesPeriodListBase::CReportEmployeesPeriodListBase(EmployeePeriodList list,
                                                               qmt_app_api::ReportOutputKind kind,
                                                               const ReportHost& host)
    : CReportBase(KindOf(list).prefix, kind, host), m_list(list)
{
    SetTitle(LoadResourceString(KindOf(list).titleString));
    // Sets the current year as the range first, because ReadDate below takes these values as its
    // defaults. Moving this call after the reads would overwrite the dates from the settings.
    GetCurrentYearRange(m_start, m_end);
    LoadSettings();
    // The groups are kept for the export's caption; the employees to report on come from the next
    // call.
    GetSelectedGroups(m_selectedGroups, m_groupsUnion);
    GetReportEmployees(m_reportEmployees, "");
    m_start = ReadDate("StartDate", m_start);
    m_end = ReadDate("EndDate", m_end);
    m_hideEmpty = ReadBool("HideEmpty", false);
    m_individualPagesOn = ReadBool("IndividualPages", false);

    // The entries are read for the final date range, so this loop has to follow the date and
    // HideEmpty reads.
    for (qmt_data::IEmployee* employee : MasterDataVisibleEmployees(GetHostData(), m_reportEmployees)) {
        std::vector<EmployeePeriodEntry> entries = ReadEntries(list, *employee, m_start, m_end);
        // Tests what ReadEntries kept, not what the employee has stored: someone whose working
        // times in the range were all skipped there counts as empty too.
        if (m_hideEmpty && entries.empty())
            continue;
        // This vector carries the output order. The map beside it is keyed by pointer and would
        // run in address order, so it serves for lookup only.
        m_includedEmployees.push_back(employee);
        m_entries[employee] = std::move(entries);
    }

    // The export works from the entries themselves and leaves the columns and text rows below
    // empty.
    if (kind == qmt_app_api::ReportOutputExport)
        return;
    // The columns must be added in the same order as the cells of each row further down: period
    // alone, period and model, or period, cycle and start day.
    m_columnList.push_back({LoadResourceString(kPeriodTitle), 2});
    if (list == EmployeePeriodList::IndividualWorkingTimes)
        m_columnList.push_back({LoadResourceString(kModelTitle), 0});
    if (list == EmployeePeriodList::ShiftCycleAssignments) {
        m_columnList.push_back({LoadResourceString(kCycleTitle), 0});
        m_columnList.push_back({LoadResourceString(kStartDayTitle), 2});
    }
    for (qmt_data::IEmployee* employee : m_includedEmployees) {
        // The index operator creates the row list even when the employee has no entries, so each
        // included employee has a key in the map.
        std::vector<PeriodListRow>& rows = m_rowsByEmployee[employee];
        for (const EmployeePeriodEntry& entry : GetEntries(employee)) {
            PeriodListRow row{FormatPeriod(OpenEndDay(entry.start), OpenEndDay(entry.end), kWeekdayNames)};
            if (list != EmployeePeriodList::EmploymentPeriods)
                row.push_back(entry.name);
            if (list == EmployeePeriodList::ShiftCycleAssignments)
                row.push_back(DecimalText(entry.startDay));
            rows.push_back(std::move(row));
        }
    }
}

// Returns a reference to the stored entries, valid as long as the report object lives. An employee
// who was not included gets the shared static empty vector, so callers can loop without a check.
const std::vector<EmployeePeriodEntry>& CReportEmployeesPeriodListBase::GetEntries(qmt_data::IEmployee* employee) const
{
    static const std::vector<EmployeePeriodEntry> none;
    const auto found = m_entries.find(employee);
    return found == m_entries.end() ? none : found->second;
}

CReportEmployeesPeriodListExport::CReportEmployeesPeriodListExport(EmployeePeriodList list, CReportsApp& app)
    : CReportEmployeesPeriodListBase(list, qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)),
      CReportExportBase(app)
{
    // Read in the body, when the report base is ready to look up settings. The constructor below
    // needs the same line, or its calendar summaries would start from an empty format.
    m_summaryFormat = ReadString("CalendarExportSummaryFormat", KindOf(list).summaryFormat);
}

CReportEmployeesPeriodListExport::CReportEmployeesPeriodListExport(EmployeePeriodList list, const ReportHost& host,
                                                                   qmt_app_api::IResourceModule* resources,
                                                                   const ReportResourceIds* ids)
    : CReportEmployeesPeriodListBase(list, qmt_app_api::ReportOutputExport, host),
      CReportExportBase(host.settings, resources, ids)
{
    m_summaryFormat = ReadString("CalendarExportSummaryFormat", KindOf(list).summaryFormat);
}

// The choice between events and table is made inside the callback, at the time RunExport calls it.
int CReportEmployeesPeriodListExport::Run()
{
    return RunExport([this] {
        if (m_exportFormat == qmt_app_api::ReportExportICalendar)
            WriteEvents();
        else
            WriteRows();
    });
}

// Shift-cycle assignments go to AddDateCell even without a date; the other two lists get the
// integer 0 in that case, for instance for an employment period with no end.
void CReportEmployeesPeriodListExport::AddPeriodDateCell(DayNumber day)
{
    if (!HasDate(day) && GetList() != EmployeePeriodList::ShiftCycleAssignments)
        AddIntegerCell(0);
    else
        AddDateCell(day);
}

// Title row and data rows are built by separate branches that must stay in step. Employment
// periods have 5 columns, or 7 with database ids; working times 6 or 9; shift cycles 7 or 10. An
// employee without entries adds no row, whatever HideEmpty says.
void CReportEmployeesPeriodListExport::WriteRows()
{
    const EmployeePeriodList list = GetList();
    AddCaptionWithGroups(m_selectedGroups, m_groupsUnion, GetStart(), GetEnd(), nullptr);
    if (m_exportHeaderRow) {
        NewRow();
        if (m_exportDatabaseId) {
            AddResourceCell(kIdTitle);
            AddResourceCell(kEmployeeIdTitle);
        }
        // These five titles stand over last name, first name, personnel number, start and end,
        // matched by position alone.
        for (int id : {51011, 51012, 51013, 51050, 51051})
            AddResourceCell(id);
        if (list == EmployeePeriodList::IndividualWorkingTimes) {
            AddResourceCell(kModelTitle);
            if (m_exportDatabaseId)
                AddResourceCell(kModelIdTitle);
        }
        // Here the start day comes before the cycle, the reverse of the print and HTML columns.
        // The data rows below follow the same order.
        if (list == EmployeePeriodList::ShiftCycleAssignments) {
            AddResourceCell(kStartDayTitle);
            AddResourceCell(kCycleTitle);
            if (m_exportDatabaseId)
                AddResourceCell(kCycleIdTitle);
        }
    }
    for (qmt_data::IEmployee* employee : GetIncludedEmployees()) {
        for (const EmployeePeriodEntry& entry : GetEntries(employee)) {
            NewRow();
            if (m_exportDatabaseId) {
                AddIntegerCell(entry.id);
                AddIntegerCell(employee->GetID());
            }
            AddCell(ItemText(employee->GetLastname()));
            AddCell(ItemText(employee->GetFirstname()));
            AddCell(ItemText(employee->GetPersonnelNumber()));
            AddPeriodDateCell(entry.start);
            AddPeriodDateCell(entry.end);
            if (list == EmployeePeriodList::IndividualWorkingTimes) {
                AddCell(entry.name);
                if (m_exportDatabaseId)
                    AddIntegerCell(entry.nameId);
            }
            if (list == EmployeePeriodList::ShiftCycleAssignments) {
                AddIntegerCell(entry.startDay);
                AddCell(entry.name);
                if (m_exportDatabaseId)
                    AddIntegerCell(entry.nameId);
            }
        }
    }
    WriteExportExtraText(*this, *this);
}

// Makes one event per entry, labelled with the employee's calendar name and personnel number. The
// label is built once per employee, outside the entry loop.
void CReportEmployeesPeriodListExport::WriteEvents()
{
    const PeriodListKind& kind = KindOf(GetList());
    std::vector<std::pair<qmt_data::IEmployee*, std::u16string>> names;
    GetCalendarEmployeeNames(GetIncludedEmployees(), names);
    for (const auto& [employee, name] : names) {
        const std::u16string label =
            FormatEmployeeLabel(name, ItemText(employee->GetPersonnelNumber()), GetPersonnelNumberFormat());
        for (const EmployeePeriodEntry& entry : GetEntries(employee)) {
            // The position decides the placeholder: the report title is %1, the employee label %2
            // and the model or cycle name %3. Employment periods have no name, so a custom format
            // for them has two inserts to draw on.
            std::vector<qmt_toolkit::TemplateInsert> inserts{CReportEmployeesPeriodListBase::GetTitle(), label};
            if (GetList() != EmployeePeriodList::EmploymentPeriods)
                inserts.push_back(entry.name);
            std::unique_ptr<CICalEvent> event = MakeClippedAllDayEvent(
                *this, entry.start, entry.end,
                qmt_toolkit::ExpandMessageTemplateOr(m_summaryFormat, kind.summaryFormat, inserts));
            // The helper can return no event for an entry, and that entry is then left out.
            // Ownership of a created event passes on to AddEvent.
            if (event)
                AddEvent(std::move(event));
        }
    }
}

// The table base's arguments read the employees, columns and rows, which the period-list base has
// filled by then. This relies on that base being named first in the class declaration, because
// bases are constructed in declaration order, not in the order of this initializer list.
CReportEmployeesPeriodListHtml::CReportEmployeesPeriodListHtml(EmployeePeriodList list, CReportsApp& app)
    : CReportEmployeesPeriodListBase(list, qmt_app_api::ReportOutputHtml, ReportHost::FromApp(app)),
      CReportHtmlPeriodEmployeeListTableBase(app, GetIncludedEmployees(), FormatPeriod(GetStart(), GetEnd(), -1),
                                             m_individualPagesOn, m_columnList, m_rowsByEmployee,
                                             CReportEmployeesPeriodListBase::GetTitle(),
                                             CReportEmployeesPeriodListBase::GetExtraText(),
                                             CReportEmployeesPeriodListBase::GetShowExtraText())
{
    m_reportStyleSheet = ReadString("HtmlCSS", u"");
}

// Takes settings, resources and ids directly instead of from an app. Apart from that the arguments
// match the constructor above, so a change to one belongs in both.
CReportEmployeesPeriodListHtml::CReportEmployeesPeriodListHtml(EmployeePeriodList list, const ReportHost& host,
                                                               qmt_app_api::IResourceModule* resources,
                                                               const ReportResourceIds* ids)
    : CReportEmployeesPeriodListBase(list, qmt_app_api::ReportOutputHtml, host),
      CReportHtmlPeriodEmployeeListTableBase(host.settings, resources, ids, GetIncludedEmployees(),
                                             FormatPeriod(GetStart(), GetEnd(), -1), m_individualPagesOn, m_columnList,
                                             m_rowsByEmployee, CReportEmployeesPeriodListBase::GetTitle(),
                                             CReportEmployeesPeriodListBase::GetExtraText(),
                                             CReportEmployeesPeriodListBase::GetShowExtraText())
{
    m_reportStyleSheet = ReadString("HtmlCSS", u"");
}

// Depends on the same base order as the HTML class, and also passes on whether the extra text is
// repeated on each page.
CReportEmployeesPeriodListPrint::CReportEmployeesPeriodListPrint(EmployeePeriodList list, CReportsApp& app)
    : CReportEmployeesPeriodListBase(list, qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintPeriodEmployeeListTableBase(app, GetIncludedEmployees(), FormatPeriod(GetStart(), GetEnd(), -1),
                                              m_individualPagesOn, m_columnList, m_rowsByEmployee,
                                              CReportEmployeesPeriodListBase::GetTitle(),
                                              CReportEmployeesPeriodListBase::GetExtraText(),
                                              CReportEmployeesPeriodListBase::GetShowExtraText(),
                                              CReportEmployeesPeriodListBase::GetShowExtraTextOnEachPage())
{
    SetUpTable();
}

CReportEmployeesPeriodListPrint::CReportEmployeesPeriodListPrint(EmployeePeriodList list, const ReportHost& host,
                                                                 qmt_app_api::IResourceModule* resources,
                                                                 const ReportResourceIds* ids, PrintSession session)
    : CReportEmployeesPeriodListBase(list, qmt_app_api::ReportOutputPrint, host),
      CReportPrintPeriodEmployeeListTableBase(host.settings, resources, ids, std::move(session),
                                              GetIncludedEmployees(), FormatPeriod(GetStart(), GetEnd(), -1),
                                              m_individualPagesOn, m_columnList, m_rowsByEmployee,
                                              CReportEmployeesPeriodListBase::GetTitle(),
                                              CReportEmployeesPeriodListBase::GetExtraText(),
                                              CReportEmployeesPeriodListBase::GetShowExtraText(),
                                              CReportEmployeesPeriodListBase::GetShowExtraTextOnEachPage())
{
    SetUpTable();
}

// Called from both constructors, after the table base exists, since it replaces a width list that
// is already set. For employment periods the widths in the table are empty, so that list stays as
// it is and the width setting is not read here.
void CReportEmployeesPeriodListPrint::SetUpTable()
{
    const std::vector<int>& widths = KindOf(GetList()).printWidths;
    if (!widths.empty())
        m_relativeColumnWidths = ApplyWidthOverrides(widths, ReadString("PrintDataTableRelativeColumnWidth", u""));
}

// Uses the same key prefix and title string as the report classes, so that the page and the output
// refer to the same settings.
CReportEmployeesPeriodListDlg::CReportEmployeesPeriodListDlg(qmt_app_api::CPluginApp& app, EmployeePeriodList list)
    : CEmployeeRangePage(app, kReportTable.at(ReportRowIndex(PeriodListIdentifier(list))), KindOf(list).titleString,
                         ReportKeyScheme{KindOf(list).prefix, ""}, false)
{
}

void MarkReportEmployeesPeriodListSettingKeys(qmt_settings::ISettings& settings, EmployeePeriodList list)
{
    const ReportKeyScheme keys{KindOf(list).prefix, ""};
    // The key returned by Key is a temporary that lives until the end of the call, so the pointer
    // passed on is good for that call only.
    for (const char* name : {"HideEmpty", "IndividualPages", "PrinterOrientation"})
        settings.MarkKeyToSave(keys.Key(name).c_str());
}

// The report lives just for this call. Its constructor has already read settings and data when
// Print starts, so each call works on the state at that moment.
int PrintReportEmployeesPeriodList(EmployeePeriodList list, qmt_app_api::CPluginApp& app,
                                   qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                                   qmt_draw::IDeviceContext* attributeDc)
{
    CReportEmployeesPeriodListPrint print(list, OrganizationReportsApp(app));
    return print.Print(document, dc, attributeDc);
}

int WriteReportEmployeesPeriodListHtml(EmployeePeriodList list, qmt_app_api::CPluginApp& app)
{
    CReportEmployeesPeriodListHtml html(list, OrganizationReportsApp(app));
    return html.Run();
}

int ExportReportEmployeesPeriodList(EmployeePeriodList list, qmt_app_api::CPluginApp& app)
{
    CReportEmployeesPeriodListExport exporter(list, OrganizationReportsApp(app));
    return exporter.Run();
}

} // namespace qmt_reports
