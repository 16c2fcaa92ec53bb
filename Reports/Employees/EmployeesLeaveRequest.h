#pragma once
// The leave request form (print only): for each employee a form on a page of
// its own stating a request for leave of one leave type over a range of
// days, the requested amount and the employee's entitlement for that year, a
// line for the request's signature, the decision (open, approved, denied with
// its reason) and a line for the decision's signature.

#include "EmployeeMasterDataKit.h"

#include <DayNumber.h>
#include <OrganizationOutputs.h>
#include <OrganizationPage.h>
#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportPrintBase.h>

#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class ILeaveType;
}

namespace qmt_reports {

// One employee's form.
struct LeaveRequestRow
{
    qmt_data::IEmployee* employee = nullptr;
    bool masterDataVisible = false;
    bool statisticsVisible = false;
    bool sameYear = false; // the request starts and ends in one calendar year
    // The texts, the figures of the entitlement empty unless the statistics
    // are visible, the amounts empty unless the master data is.
    std::u16string displayName;
    std::u16string birthday;
    std::u16string employmentPeriods;
    std::u16string requestStart;
    std::u16string requestEnd;
    std::u16string requested;
    std::u16string remainingFromPreviousYear;
    std::u16string entitlement;
    std::u16string totalEntitlement;
    std::u16string taken;
    std::u16string remainingAfterRequest;
};

// Periods as (start, end), an end of 0 or 1 open. Sorted by start, then end
// (an open end after every date); a period that starts more than one day
// after the end of the current merged one, or after an open one, begins a
// new one, any other extends it to the later end.
std::vector<std::pair<DayNumber, DayNumber>> MergeDateIntervals(std::vector<std::pair<DayNumber, DayNumber>> periods);

enum LeaveRequestDecision : int
{
    LeaveRequestOpen = 0,
    LeaveRequestApproved = 1,
    LeaveRequestDenied = 2,
};

// What the planner fills in on the page, which the form reads: the keys
// of the prefix "ReportEmployeesLeaveRequest".
struct LeaveRequestValues
{
    std::int32_t leaveTypeId = -1;
    DayNumber requestStart = 0;
    DayNumber requestEnd = 0;
    std::u16string requestReason;
    int decision = LeaveRequestOpen;
    std::u16string denialReason;
    bool showBirthday = false;
    bool showEmploymentPeriod = false;
    bool showLeaveEntitlement = true; // stored only: the entitlement lines follow the rights and the year
    DayNumber requestDate = 0;
    DayNumber decisionDate = EmptyDayNumber; // no date
};

// The stored values over the given ones: a missing key keeps its value, a
// date key that holds an empty text means no date, a decision outside 0 to 2
// reads as open.
LeaveRequestValues ReadLeaveRequestValues(qmt_settings::ISettings* settings, LeaveRequestValues values);
// Stores them; the denial reason only for a denied request (else the stored
// one stays).
void WriteLeaveRequestValues(qmt_settings::ISettings& settings, const LeaveRequestValues& values);

class CReportEmployeesLeaveRequestBase : public CReportBase
{
public:
    CReportEmployeesLeaveRequestBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    // The amount in the report's number format inside the days or hours text.
    std::u16string FormatLeaveAmount(double amount, bool inDays) const;

    qmt_data::ILeaveType* GetLeaveType() const { return m_leaveType; }
    // A request longer than "ReportEmployeesLeaveRequestMaximumDays" (default
    // kDefaultMaximumReportDays, at least one day) is refused: its amount is
    // counted day by day, and a wrong date far away would take minutes. The
    // form then holds no rows, only the message that says so; a shorter part
    // of it is never counted, as the form states the whole range.
    bool IsRequestTooLong() const { return m_requestTooLong; }
    std::int32_t GetMaximumDays() const { return m_maximumDays; }
    // The message of a refused request, naming the bound.
    std::u16string FormatRequestTooLongText() const;
    const std::vector<LeaveRequestRow>& GetRows() const { return m_rows; }
    const LeaveRequestValues& GetValues() const { return m_values; }

private:
    void BuildRows(const std::vector<qmt_data::IEmployee*>& employees);
    LeaveRequestRow BuildRow(qmt_data::IEmployee* employee, const std::u16string& name) const;
    std::u16string FormatEmploymentPeriods(qmt_data::IEmployee* employee) const;
    double GetRequestedAmount(qmt_data::IEmployee* employee, bool inDays) const;

    qmt_data::ILeaveType* m_leaveType = nullptr;
    std::int32_t m_maximumDays = kDefaultMaximumReportDays;
    bool m_requestTooLong = false;
    LeaveRequestValues m_values;
    std::vector<LeaveRequestRow> m_rows;
};

class CReportEmployeesLeaveRequestPrint final : public CReportEmployeesLeaveRequestBase, public CReportPrintBase
{
public:
    explicit CReportEmployeesLeaveRequestPrint(CReportsApp& app);
    CReportEmployeesLeaveRequestPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                      const ReportResourceIds* ids, PrintSession session);

    int PrintContents(qmt_print_lib::IReport& document) override;
    std::u16string GetTitle() override { return CReportEmployeesLeaveRequestBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;

private:
    // The layout settings of the form.
    void ReadLayoutSettings();
    using FormLines = std::vector<std::pair<int, std::u16string>>; // label id (0: spacer), value
    int AddHeading(qmt_print_lib::IReport& document, int stringId, int y);
    int AddFormTable(qmt_print_lib::IReport& document, const FormLines& lines, const std::vector<bool>& boldValues,
                     int y);
    int AddSignatureLine(qmt_print_lib::IReport& document, int labelId, DayNumber date, int y);
    int AddTextLine(qmt_print_lib::IReport& document, const std::u16string& text, int y, bool wrap);
    int AddEmployeeSection(qmt_print_lib::IReport& document, const LeaveRequestRow& row, int y);
    int AddRequestSection(qmt_print_lib::IReport& document, const LeaveRequestRow& row, int y);
    int AddDecisionSection(qmt_print_lib::IReport& document, int y);

    int m_headingFontSize = 125;
    int m_paragraphMarginRatio = 200;
    int m_headingMarginRatio = 50;
    int m_columnSpacingRatio = 50;
    int m_rowMarginTopRatio = 25;
    int m_headingFont = -1;
    int m_lineHeight = 0;
    int m_headingHeight = 0;
    int m_paragraphMargin = 0;
    int m_headingMargin = 0;
    int m_columnSpacing = 0;
    int m_rowMarginTop = 0;
};

class CReportEmployeesLeaveRequestDlg : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportEmployeesLeaveRequestDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;
    // Refuses with a message while there is no leave type to choose.
    bool IsSelectionValid(int groupCount, int employeeCount) override;
    // The denial reason only for a denied request.
    void UpdateControls() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void FillLeaveTypes();
    void SelectLeaveType(int id);
    int SelectedLeaveTypeId() const;

    LeaveRequestValues m_values;
};

struct CReportEmployeesLeaveRequestEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportEmployeesLeaveRequest"));
    using Page = CReportEmployeesLeaveRequestDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
};

} // namespace qmt_reports
