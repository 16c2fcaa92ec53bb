/*
 * Gathers the hour bookings of one account in a date range and puts them out as print, HTML, table
 * or calendar events. The constructor of the shared base does the loading: settings first, then
 * bookings and sums per employee, then, except for exports, the formatted rows. Print and HTML
 * pass these finished lists on to their table base class, while the export goes through the
 * bookings itself. The page, the marking of keys and the report build their keys from the same
 * stem and account number, so they must change together. Employees and bookings are plain pointers
 * that nothing here frees.
 */
#include "EmployeesBookings.h"

#include <InsertTemplate.h>
#include <MasterDataHelpers.h>
#include <ReportsApp.h>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

constexpr const char* kStem = "ReportEmployeesBookings";
// Indexed by account: 54301 for account 0, 54303 for account 1.
constexpr int kTitleStrings[] = {54301, 54303};
constexpr int kWeekdayNames = 1000;
constexpr int kIdTitle = 51000;
constexpr int kEmployeeIdTitle = 51029;
constexpr int kDateTitle = 51001;
constexpr int kValueTitle = 54320;
constexpr int kDescriptionTitle = 54321;
constexpr int kAmountLabel = 51270;
constexpr int kTotalLabel = 50910;

// Takes the variant as a parameter because CReportBase is constructed before m_variant is set.
// Account 1 gives "ReportEmployeesBookings1".
std::string VariantPrefix(std::int32_t variant)
{
    return kStem + std::to_string(variant);
}

} // namespace

// Loads everything the outputs need, so a finished object already holds its bookings, sums and
// rows. The order matters: the range and the switches must be read before the employee loop, which
// depends on them and may clear m_amountTotal.
CReportEmployeesBookingsBase::CReportEmployeesBookingsBase(std::int32_t variant, qmt_app_api::ReportOutputKind kind,
                                                           const ReportHost& host)
    : CReportBase(VariantPrefix(variant), kind, host), m_variant(variant)
{
    SetTitle(LoadResourceString(kTitleStrings[variant == 0 ? 0 : 1]));
    // The current year is the fallback for the two stored dates read below, so it has to be set
    // before them.
    GetCurrentYearRange(m_start, m_end);
    LoadSettings();
    GetSelectedGroups(m_selectedGroups, m_groupsUnion);
    GetReportEmployees(m_reportEmployees, "");
    m_start = ReadKeyDate(VariantKey("StartDate"), m_start);
    m_end = ReadKeyDate(VariantKey("EndDate"), m_end);
    m_hideEmpty = ReadKeyBool(VariantKey("HideEmpty"), false);
    m_individualPagesOn = ReadKeyBool(VariantKey("IndividualPages"), false);
    m_amountPerEmployee = ReadKeyBool(VariantKey("AmountPerEmployee"), false);
    m_amountTotal = ReadKeyBool(VariantKey("AmountTotal"), false);

    for (qmt_data::IEmployee* employee : MasterDataVisibleEmployees(GetHostData(), m_reportEmployees)) {
        std::vector<qmt_data::IBooking*> bookings;
        if (qmt_data::IBookings* collection = employee->GetBookings()) {
            // Asks for the count first, sizes the buffer, lets the collection fill it, then
            // resizes to the number really delivered, so no null entries are left at the end if
            // fewer arrive. An employee without a collection, or with a count of 0, keeps an empty
            // list.
            bookings.resize(collection->GetCountInRange(m_start, m_end, m_variant));
            if (!bookings.empty())
                bookings.resize(collection->GetItemsInRange(bookings.data(), m_start, m_end, m_variant));
        }
        // Stays 0 for an employee without bookings; bookings of 2, 1.5 and -0.5 give 3.
        double sum = 0;
        for (qmt_data::IBooking* booking : bookings)
            sum += booking->GetValue();
        // Every employee of the loop counts here, even one whose sum is hidden. With sums of 5,
        // 2.5 and 1 the total is 8.5; if the 2.5 is hidden, the reader could work it out from 8.5
        // - 5 - 1, which is why one such employee switches the total off.
        m_total += sum;
        if (IsStatisticsAllowedForEmployee(employee))
            m_amounts[employee] = sum;
        else
            m_amountTotal = false; // a total would give the hidden sum away
        // Tests for bookings, not for a sum of 0: an employee with 5 and -5 stays in the list.
        // Skipping after the sums does not change the total, since a skipped employee adds 0, but
        // it leaves an entry in m_amounts for someone who is not in m_visibleEmployees.
        if (m_hideEmpty && bookings.empty())
            continue;
        m_visibleEmployees.push_back(employee);
        // The list is moved away here, so the sum has to be formed before this point.
        m_bookings[employee] = std::move(bookings);
    }

    // The export writes its cells and events straight from the bookings, so the lists for print
    // and HTML stay empty for it.
    if (kind == qmt_app_api::ReportOutputExport)
        return;
    // The booking rows, the amount rows and the total row below all have three cells in this
    // column order: date, value, description.
    m_columnList = {{LoadResourceString(kDateTitle), 2}, {LoadResourceString(kValueTitle), 2},
                 {LoadResourceString(kDescriptionTitle), 0}};
    const qmt_toolkit::CNumberFormatter& numbers = GetNumberFormatter();
    for (qmt_data::IEmployee* employee : m_visibleEmployees) {
        // The lookup creates the entry, so a visible employee without bookings still gets an empty
        // row list.
        std::vector<PeriodListRow>& rows = m_rowsByEmployee[employee];
        for (qmt_data::IBooking* booking : GetBookings(employee))
            rows.push_back({FormatDateWithWeekday(booking->GetDate(), kWeekdayNames), numbers.Format(booking->GetValue()),
                            ItemText(booking->GetDescription())});
    }
    // In the sum rows the label takes the place of the date, the sum stands under the values and
    // the description stays empty.
    const std::u16string label = LoadResourceString(kAmountLabel) + u":";
    for (const auto& [employee, sum] : m_amounts)
        m_amountRows[employee] = {label, numbers.Format(sum), u""};
    m_totalRow = {label, numbers.Format(m_total), u""};
}

// Employees dropped by hide empty have no entry and get the empty list instead of an error.
const std::vector<qmt_data::IBooking*>& CReportEmployeesBookingsBase::GetBookings(qmt_data::IEmployee* employee) const
{
    // Static because the method returns a reference, which must stay valid after the call.
    static const std::vector<qmt_data::IBooking*> none;
    const auto found = m_bookings.find(employee);
    return found == m_bookings.end() ? none : found->second;
}

// Needs m_variant, so it can be used from the constructor body on, but not for the arguments of
// CReportBase.
std::string CReportEmployeesBookingsBase::VariantKey(const char* name) const
{
    return ReportKeyScheme{kStem, std::to_string(m_variant)}.Key(name);
}

CReportEmployeesBookingsExport::CReportEmployeesBookingsExport(std::int32_t variant, CReportsApp& app)
    : CReportEmployeesBookingsBase(variant, qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)),
      CReportExportBase(app)
{
    m_summaryFormat = ReadKeyString(VariantKey("CalendarExportSummaryFormat"), kDefaultSummaryFormat);
}

CReportEmployeesBookingsExport::CReportEmployeesBookingsExport(std::int32_t variant, const ReportHost& host,
                                                               qmt_app_api::IResourceModule* resources,
                                                               const ReportResourceIds* ids)
    : CReportEmployeesBookingsBase(variant, qmt_app_api::ReportOutputExport, host),
      CReportExportBase(host.settings, resources, ids)
{
    m_summaryFormat = ReadKeyString(VariantKey("CalendarExportSummaryFormat"), kDefaultSummaryFormat);
}

// The calendar format gets one event per booking; every other format gets the table.
int CReportEmployeesBookingsExport::Run()
{
    return RunExport([this] {
        if (m_exportFormat == qmt_app_api::ReportExportICalendar)
            WriteEvents();
        else
            WriteRows();
    });
}

// All rows must have the same number of cells as the header: six, or eight with the two database
// id columns in front. A new column therefore has to be added to the header, the booking row, the
// amount row and the total row alike.
void CReportEmployeesBookingsExport::WriteRows()
{
    AddCaptionWithGroups(m_selectedGroups, m_groupsUnion, GetStart(), GetEnd(), nullptr);
    if (m_exportHeaderRow) {
        NewRow();
        if (m_exportDatabaseId) {
            AddResourceCell(kIdTitle);
            AddResourceCell(kEmployeeIdTitle);
        }
        for (int id : {51011, 51012, 51013, kDateTitle, kValueTitle, kDescriptionTitle})
            AddResourceCell(id);
    }
    // Shared by the booking and amount rows so that their three name cells stay in the order of
    // the header.
    auto names = [this](qmt_data::IEmployee* employee) {
        AddCell(ItemText(employee->GetLastname()));
        AddCell(ItemText(employee->GetFirstname()));
        AddCell(ItemText(employee->GetPersonnelNumber()));
    };
    for (qmt_data::IEmployee* employee : GetVisibleEmployees()) {
        const std::vector<qmt_data::IBooking*>& bookings = GetBookings(employee);
        for (qmt_data::IBooking* booking : bookings) {
            NewRow();
            if (m_exportDatabaseId) {
                AddIntegerCell(booking->GetID());
                AddIntegerCell(employee->GetID());
            }
            names(employee);
            AddDateCell(booking->GetDate());
            AddNumberCell(booking->GetValue());
            AddCell(ItemText(booking->GetDescription()));
        }
        const auto amount = GetAmounts().find(employee);
        // A single booking gets no amount row, as it would only repeat the value above. An
        // employee whose statistics the user may not see has no entry in the amounts and gets none
        // either.
        if (GetAmountPerEmployee() && bookings.size() >= 2 && amount != GetAmounts().end()) {
            NewRow();
            if (m_exportDatabaseId) {
                // A sum belongs to no single booking, so the booking id stays empty while the
                // employee id is kept.
                AddCell(u"");
                AddIntegerCell(employee->GetID());
            }
            names(employee);
            AddResourceCell(kAmountLabel);
            AddNumberCell(amount->second);
            AddCell(u"");
        }
    }
    // Needs two listed employees, since with one the total would equal that employee's sum. The
    // switch is also off here if the constructor met a hidden sum.
    if (GetAmountTotal() && GetVisibleEmployees().size() >= 2) {
        NewRow();
        if (m_exportDatabaseId) {
            AddCell(u"");
            AddCell(u"");
        }
        AddResourceCell(kTotalLabel);
        AddCell(u"");
        AddCell(u"");
        AddResourceCell(kAmountLabel);
        AddNumberCell(GetTotal());
        AddCell(u"");
    }
    WriteExportExtraText(*this, *this);
}

// Writes bookings only; the amount switches have no effect on events, and an employee without
// bookings gives none.
void CReportEmployeesBookingsExport::WriteEvents()
{
    std::vector<std::pair<qmt_data::IEmployee*, std::u16string>> names;
    GetCalendarEmployeeNames(GetVisibleEmployees(), names);
    for (const auto& [employee, name] : names) {
        const std::u16string label =
            FormatEmployeeLabel(name, ItemText(employee->GetPersonnelNumber()), GetPersonnelNumberFormat());
        for (qmt_data::IBooking* booking : GetBookings(employee)) {
            // The values fill the placeholders in this order: %1 title, %2 employee label, %3
            // value, %4 description. Stored formats rely on these numbers, so a new value belongs
            // at the end.
            std::u16string summary = qmt_toolkit::ExpandMessageTemplateOr(
                m_summaryFormat, kDefaultSummaryFormat,
                {CReportEmployeesBookingsBase::GetTitle(), label, GetNumberFormatter().Format(booking->GetValue()),
                 ItemText(booking->GetDescription())});
            AddEvent(MakeDayEvent(booking->GetDate(), std::move(summary)));
        }
    }
}

// C++ constructs base classes in the order of the class declaration, so the bookings base is
// complete when its lists are passed to the table base. Swapping the two in the header would pass
// members that do not exist yet.
CReportEmployeesBookingsHtml::CReportEmployeesBookingsHtml(std::int32_t variant, CReportsApp& app)
    : CReportEmployeesBookingsBase(variant, qmt_app_api::ReportOutputHtml, ReportHost::FromApp(app)),
      CReportHtmlPeriodEmployeeListTableBase(app, GetVisibleEmployees(), FormatPeriod(GetStart(), GetEnd(), -1),
                                             m_individualPagesOn, m_columnList, m_rowsByEmployee,
                                             CReportEmployeesBookingsBase::GetTitle(),
                                             CReportEmployeesBookingsBase::GetExtraText(),
                                             CReportEmployeesBookingsBase::GetShowExtraText())
{
    SetUpPage();
}

CReportEmployeesBookingsHtml::CReportEmployeesBookingsHtml(std::int32_t variant, const ReportHost& host,
                                                           qmt_app_api::IResourceModule* resources,
                                                           const ReportResourceIds* ids)
    : CReportEmployeesBookingsBase(variant, qmt_app_api::ReportOutputHtml, host),
      CReportHtmlPeriodEmployeeListTableBase(host.settings, resources, ids, GetVisibleEmployees(),
                                             FormatPeriod(GetStart(), GetEnd(), -1), m_individualPagesOn, m_columnList,
                                             m_rowsByEmployee, CReportEmployeesBookingsBase::GetTitle(),
                                             CReportEmployeesBookingsBase::GetExtraText(),
                                             CReportEmployeesBookingsBase::GetShowExtraText())
{
    SetUpPage();
}

// Runs in the body of both constructors, when the amount rows are filled and the total switch has
// its final value.
void CReportEmployeesBookingsHtml::SetUpPage()
{
    SetItems(CReportEmployeesBookingsBase::GetAmountPerEmployee(), CReportEmployeesBookingsBase::GetAmountTotal(),
             m_amountRows, m_totalRow);
    // Shared by both accounts.
    m_reportStyleSheet = ReadKeyString("ReportEmployeesBookingsHtmlCSS", u"");
}

// Relies on the same base class order as the HTML class: the lists passed on must already be
// filled.
CReportEmployeesBookingsPrint::CReportEmployeesBookingsPrint(std::int32_t variant, CReportsApp& app)
    : CReportEmployeesBookingsBase(variant, qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintPeriodEmployeeListTableBase(app, GetVisibleEmployees(), FormatPeriod(GetStart(), GetEnd(), -1),
                                              m_individualPagesOn, m_columnList, m_rowsByEmployee,
                                              CReportEmployeesBookingsBase::GetTitle(),
                                              CReportEmployeesBookingsBase::GetExtraText(),
                                              CReportEmployeesBookingsBase::GetShowExtraText(),
                                              CReportEmployeesBookingsBase::GetShowExtraTextOnEachPage())
{
    SetUpTable();
}

CReportEmployeesBookingsPrint::CReportEmployeesBookingsPrint(std::int32_t variant, const ReportHost& host,
                                                             qmt_app_api::IResourceModule* resources,
                                                             const ReportResourceIds* ids, PrintSession session)
    : CReportEmployeesBookingsBase(variant, qmt_app_api::ReportOutputPrint, host),
      CReportPrintPeriodEmployeeListTableBase(host.settings, resources, ids, std::move(session), GetVisibleEmployees(),
                                              FormatPeriod(GetStart(), GetEnd(), -1), m_individualPagesOn,
                                              m_columnList, m_rowsByEmployee, CReportEmployeesBookingsBase::GetTitle(),
                                              CReportEmployeesBookingsBase::GetExtraText(),
                                              CReportEmployeesBookingsBase::GetShowExtraText(),
                                              CReportEmployeesBookingsBase::GetShowExtraTextOnEachPage())
{
    SetUpTable();
}

void CReportEmployeesBookingsPrint::SetUpTable()
{
    SetItems(CReportEmployeesBookingsBase::GetAmountPerEmployee(), CReportEmployeesBookingsBase::GetAmountTotal(),
             m_amountRows, m_totalRow);
    // Shared by both accounts.
    m_relativeColumnWidths =
        ApplyWidthOverrides({7, 4, 16}, ReadKeyString("ReportEmployeesBookingsPrintDataTableRelativeColumnWidth", u""));
}

// Row is a compile-time member of a template, so the run-time variant has to pick between the two
// instances here. The key scheme must match VariantKey, or the page and the report would use
// different keys.
CReportEmployeesBookingsDlg::CReportEmployeesBookingsDlg(qmt_app_api::CPluginApp& app, std::int32_t variant)
    : CEmployeeRangePage(app,
                         variant == 0 ? CReportEmployeesBookingsEntry<0>::Row : CReportEmployeesBookingsEntry<1>::Row,
                         kTitleStrings[variant == 0 ? 0 : 1], ReportKeyScheme{kStem, std::to_string(variant)}, true)
{
}

// Completes the names with the same scheme as VariantKey. A new switch read by the constructor
// needs its name here too if it is to be marked; the two dates are not in this list.
void MarkReportEmployeesBookingsSettingKeys(qmt_settings::ISettings& settings, std::int32_t variant)
{
    const ReportKeyScheme keys{kStem, std::to_string(variant)};
    for (const char* name : {"HideEmpty", "IndividualPages", "AmountPerEmployee", "AmountTotal", "PrinterOrientation"})
        settings.MarkKeyToSave(keys.Key(name).c_str());
}

// The report is built anew for each call, so it picks up the settings and bookings of that moment,
// and it lives until printing returns.
int PrintReportEmployeesBookings(std::int32_t variant, qmt_app_api::CPluginApp& app,
                                 qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                                 qmt_draw::IDeviceContext* attributeDc)
{
    CReportEmployeesBookingsPrint print(variant, OrganizationReportsApp(app));
    return print.Print(document, dc, attributeDc);
}

int WriteReportEmployeesBookingsHtml(std::int32_t variant, qmt_app_api::CPluginApp& app)
{
    CReportEmployeesBookingsHtml html(variant, OrganizationReportsApp(app));
    return html.Run();
}

int ExportReportEmployeesBookings(std::int32_t variant, qmt_app_api::CPluginApp& app)
{
    CReportEmployeesBookingsExport exporter(variant, OrganizationReportsApp(app));
    return exporter.Run();
}

} // namespace qmt_reports
