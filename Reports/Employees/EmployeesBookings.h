#pragma once
// The employee bookings reports: the hour bookings of one account (0 added
// to the actual hours, 1 to the target hours) of the employees the user may
// see within a date range, per employee with its sum and the total over all
// employees; printed and as HTML as period lists, exported as a table or as
// one calendar day a booking. The two accounts are two reports whose keys end
// in the account (except the shared HTML style and print widths).

#include "EmployeeReportKit.h"

#include <HtmlPeriodEmployeeListTableBase.h>
#include <PrintPeriodEmployeeListTableBase.h>
#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>

#include <map>
#include <vector>

namespace qmt_data {
class IBooking;
}

namespace qmt_reports {

class CReportEmployeesBookingsBase : public CReportBase
{
public:
    CReportEmployeesBookingsBase(std::int32_t variant, qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    std::int32_t GetVariant() const { return m_variant; }
    DayNumber GetStart() const { return m_start; }
    DayNumber GetEnd() const { return m_end; }
    // Visible, and with hide empty only those with bookings.
    const std::vector<qmt_data::IEmployee*>& GetVisibleEmployees() const { return m_visibleEmployees; }
    const std::vector<qmt_data::IBooking*>& GetBookings(qmt_data::IEmployee* employee) const;
    // The sum of an employee whose statistics the user may see.
    const std::map<qmt_data::IEmployee*, double>& GetAmounts() const { return m_amounts; }
    double GetTotal() const { return m_total; }
    bool GetAmountPerEmployee() const { return m_amountPerEmployee; }
    // Off when any employee's sum is hidden from the user.
    bool GetAmountTotal() const { return m_amountTotal; }
    // The key of the variant: the name followed by the account.
    std::string VariantKey(const char* name) const;

protected:
    std::vector<qmt_data::IGroup*> m_selectedGroups;
    bool m_groupsUnion = true;
    bool m_hideEmpty = false;
    bool m_individualPagesOn = false;
public:
    // Print and HTML only.
    std::vector<PeriodListColumn> m_columnList;
    PeriodListRows m_rowsByEmployee;
    PeriodListAmounts m_amountRows;
    std::vector<std::u16string> m_totalRow;

private:
    std::int32_t m_variant;
    std::vector<qmt_data::IEmployee*> m_reportEmployees;
    DayNumber m_start = 0;
    DayNumber m_end = 0;
    bool m_amountPerEmployee = false;
    bool m_amountTotal = false;
    std::vector<qmt_data::IEmployee*> m_visibleEmployees;
    std::map<qmt_data::IEmployee*, std::vector<qmt_data::IBooking*>> m_bookings;
    std::map<qmt_data::IEmployee*, double> m_amounts;
    double m_total = 0;
};

class CReportEmployeesBookingsExport final : public CReportEmployeesBookingsBase, public CReportExportBase
{
public:
    CReportEmployeesBookingsExport(std::int32_t variant, CReportsApp& app);
    CReportEmployeesBookingsExport(std::int32_t variant, const ReportHost& host,
                                   qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids);
    int Run() override;

    static constexpr const char16_t* kDefaultSummaryFormat = u"%1 - %2 - %3 - %4";

private:
    void WriteRows();
    void WriteEvents();

    std::u16string m_summaryFormat;
};

class CReportEmployeesBookingsHtml final : public CReportEmployeesBookingsBase,
                                           public CReportHtmlPeriodEmployeeListTableBase
{
public:
    CReportEmployeesBookingsHtml(std::int32_t variant, CReportsApp& app);
    CReportEmployeesBookingsHtml(std::int32_t variant, const ReportHost& host,
                                 qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids);

private:
    // The amount switches and the style text, whichever way it was built.
    void SetUpPage();
};

class CReportEmployeesBookingsPrint final : public CReportEmployeesBookingsBase,
                                            public CReportPrintPeriodEmployeeListTableBase
{
public:
    CReportEmployeesBookingsPrint(std::int32_t variant, CReportsApp& app);
    CReportEmployeesBookingsPrint(std::int32_t variant, const ReportHost& host,
                                  qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids,
                                  PrintSession session);

    std::u16string GetTitle() override { return CReportPrintPeriodEmployeeListTableBase::GetTitle(); }

private:
    // The amount switches and the column widths, whichever way it was built.
    void SetUpTable();
};

// The page of a variant: the range, hide empty, individual pages and the two
// amount boxes.
class CReportEmployeesBookingsDlg : public CEmployeeRangePage
{
    Q_OBJECT
public:
    CReportEmployeesBookingsDlg(qmt_app_api::CPluginApp& app, std::int32_t variant);
};

template <std::int32_t Variant> class CReportEmployeesBookingsVariantDlg final : public CReportEmployeesBookingsDlg
{
public:
    explicit CReportEmployeesBookingsVariantDlg(qmt_app_api::CPluginApp& app)
        : CReportEmployeesBookingsDlg(app, Variant)
    {
    }
};

// The keys the save-settings callback of a variant marks.
void MarkReportEmployeesBookingsSettingKeys(qmt_settings::ISettings& settings, std::int32_t variant);
int PrintReportEmployeesBookings(std::int32_t variant, qmt_app_api::CPluginApp& app,
                                 qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                                 qmt_draw::IDeviceContext* attributeDc);
int WriteReportEmployeesBookingsHtml(std::int32_t variant, qmt_app_api::CPluginApp& app);
int ExportReportEmployeesBookings(std::int32_t variant, qmt_app_api::CPluginApp& app);

template <std::int32_t Variant> struct CReportEmployeesBookingsEntry
{
    static_assert(Variant == 0 || Variant == 1);
    static constexpr ReportTableRow Row = kReportTable.at(
        ReportRowIndex(Variant == 0 ? u"VM6ReportEmployeesBookings0" : u"VM6ReportEmployeesBookings1"));
    using Page = CReportEmployeesBookingsVariantDlg<Variant>;

    static void MarkSettingKeys(qmt_settings::ISettings& settings)
    {
        MarkReportEmployeesBookingsSettingKeys(settings, Variant);
    }
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc)
    {
        return PrintReportEmployeesBookings(Variant, app, document, dc, attributeDc);
    }
    static int CreateHtml(qmt_app_api::CPluginApp& app) { return WriteReportEmployeesBookingsHtml(Variant, app); }
    static int Export(qmt_app_api::CPluginApp& app) { return ExportReportEmployeesBookings(Variant, app); }
};

} // namespace qmt_reports
