#pragma once
// The settings pages of the five statistics reports, one class over what
// they share (StatisticsPageRules.h decides what is loaded, checked and
// saved): the date range (the leave entitlement page: one date), the check
// list of what the report counts, the boxes hide zero rows, individual pages,
// amounts per employee and in total, the subdivision and the layout, and the
// paper orientation for print. For the export the boxes that do not apply to
// it are hidden.

#include "StatisticsPageRules.h"

#include <ReportPrinterOrientationDlg.h>
#include <ReportTable.h>
#include <ReportsChildBaseDlg.h>
#include <cstdint>
#include <string>
#include <vector>

class QListWidget;

namespace qmt_data {
class IData;
}

namespace qmt_reports {

class CReportStatisticsPage : public CReportsChildBaseDlg
{
    Q_OBJECT
public:
    // One line of the check list: its text and the id it stands for.
    struct Line
    {
        std::u16string caption;
        std::int32_t id = 0;
    };

    // titleStringId: the report's title until the user gives it another.
    CReportStatisticsPage(qmt_app_api::CPluginApp& app, const ReportTableRow& row, int titleStringId,
                          const StatisticsPageKind& kind);

    void LoadSettings() override;
    void SaveSettings() override;
    // False, with the reason in a message box, when the page's values cannot
    // give a report.
    bool IsSelectionValid(int groupCount, int employeeCount) override;
    void UpdateControls() override;

    const StatisticsPageValues& GetValues() const { return m_values; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    // The lines of the check list, in the order shown.
    virtual std::vector<Line> CollectLines() = 0;
    qmt_data::IData* Data() const;

private:
    QListWidget* List() const;
    std::vector<bool> Ticks() const;
    void SetTicks(const std::vector<bool>& ticks);

    const StatisticsPageKind& m_kind;
    ReportTableRow m_row;
    StatisticsPageValues m_values;
    StatisticsPageValues m_loaded;
    std::vector<std::int32_t> m_lineIds;
    CReportPrinterOrientationDlg* m_orientation = nullptr;
};

class CReportStatisticsAbsencesDlg : public CReportStatisticsPage
{
public:
    explicit CReportStatisticsAbsencesDlg(qmt_app_api::CPluginApp& app);

protected:
    std::vector<Line> CollectLines() override;
};

class CReportStatisticsGeneralDlg : public CReportStatisticsPage
{
public:
    explicit CReportStatisticsGeneralDlg(qmt_app_api::CPluginApp& app);

protected:
    std::vector<Line> CollectLines() override;
};

class CReportStatisticsLeaveEntitlementsDlg : public CReportStatisticsPage
{
public:
    explicit CReportStatisticsLeaveEntitlementsDlg(qmt_app_api::CPluginApp& app);

protected:
    std::vector<Line> CollectLines() override;
};

class CReportStatisticsShiftsDlg : public CReportStatisticsPage
{
public:
    explicit CReportStatisticsShiftsDlg(qmt_app_api::CPluginApp& app);

protected:
    std::vector<Line> CollectLines() override;
};

class CReportStatisticsSurchargeTimesDlg : public CReportStatisticsPage
{
public:
    explicit CReportStatisticsSurchargeTimesDlg(qmt_app_api::CPluginApp& app);

protected:
    std::vector<Line> CollectLines() override;
};

} // namespace qmt_reports
