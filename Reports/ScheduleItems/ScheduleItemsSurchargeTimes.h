#pragma once
// The surcharge times list: per selected employee and working day of a date
// range, the working time and the parts of it inside the windows of the
// chosen surcharge types, with their hours, and amounts per employee and in
// total. Shifts of surcharge-free shift types never count; the amounts are
// the surcharge time statistics' figures.

#include "ScheduleItemsKit.h"
#include "ScheduleItemsPages.h"

#include <ReportEntry.h>
#include <ReportTable.h>

#include <map>
#include <utility>
#include <vector>

namespace qmt_data {
class ISurchargeType;
}

namespace qmt_reports {

// One working day of an employee that has surcharge time: its working
// intervals and their parts in surcharge windows (minutes, an end of 0 for
// midnight), the parts type by type in the types' order.
struct SurchargeDay
{
    struct Part
    {
        std::int32_t start = 0;
        std::int32_t end = 0;
        qmt_data::ISurchargeType* type = nullptr;
    };
    DayNumber date = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> work;
    std::vector<Part> surcharges;
};

// The hours of a surcharge part.
double GetSurchargeHours(const SurchargeDay::Part& part);

// The working days of each employee are read into a buffer of exactly their
// number (GetWorkDayCount), not of one entry per day of the range: the list
// is the same, and a wide range would otherwise take megabytes per employee
// for the few hundred days anybody works.
class CReportScheduleItemsSurchargeTimesBase : public CReportScheduleItemsListBase
{
public:
    CReportScheduleItemsSurchargeTimesBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    std::vector<int> DefaultPrintWidths() const override { return {5, 7, 7, 3, 8}; }
    void WriteExportRows(CReportExportBase& out) const override;
    void WriteEvents(CReportExportBase& out) const override;
    // Rows without amounts indented; the body on one line, cut without an
    // ellipsis but for the surcharge types (the last column).
    void StylePrintTableBeforeList(qmt_print_lib::ITable& table,
                                   const std::vector<qmt_print_lib::ITableRow*>& rows) const override;
    void StylePrintTableAfterList(qmt_print_lib::ITable& table,
                                  const std::vector<qmt_print_lib::ITableRow*>& rows) const override;

    const std::vector<qmt_data::ISurchargeType*>& GetSurchargeTypes() const { return m_surchargeTypes; }
    const std::map<qmt_data::IEmployee*, std::vector<SurchargeDay>>& GetDays() const { return m_days; }
    // The employee's surcharge hours of the range (only employees whose
    // statistics the user may see).
    const std::map<qmt_data::IEmployee*, double>& GetAmounts() const { return m_amounts; }
    double GetTotal() const { return m_total; }
    bool GetAmountTotalShown() const { return m_amountTotal; }

private:
    void CollectDays();
    void BuildRows();
    // One row per index up to the larger of the day's two counts.
    static std::size_t RowCount(const SurchargeDay& day)
    {
        return std::max(day.work.size(), day.surcharges.size());
    }

    std::int32_t m_planType = 0;
    bool m_ignoreHolidayTimeOfDay = true;
    std::vector<qmt_data::ISurchargeType*> m_surchargeTypes;
    std::map<qmt_data::IEmployee*, std::vector<SurchargeDay>> m_days;
    std::map<qmt_data::IEmployee*, double> m_amounts;
    double m_total = 0;
};

using CReportScheduleItemsSurchargeTimesExport = CScheduleItemsExport<CReportScheduleItemsSurchargeTimesBase>;
using CReportScheduleItemsSurchargeTimesHtml = CScheduleItemsHtml<CReportScheduleItemsSurchargeTimesBase>;
using CReportScheduleItemsSurchargeTimesPrint = CScheduleItemsPrint<CReportScheduleItemsSurchargeTimesBase>;

struct CReportScheduleItemsSurchargeTimesEntry : ScheduleItemsOutputs<CReportScheduleItemsSurchargeTimesBase>
{
    static constexpr ReportTableRow Row = ReportRowOf(u"VM6ReportScheduleItemsSurchargeTimes");
    using Page = CReportScheduleItemsSurchargeTimesDlg;
    static void MarkSettingKeys(qmt_settings::ISettings& settings);
};

} // namespace qmt_reports
