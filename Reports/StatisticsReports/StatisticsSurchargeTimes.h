#pragma once
// The surcharge time statistics: per employee and period the hours worked
// inside the windows of each chosen surcharge type.

#include "StatisticsPages.h"
#include "StatisticsReportKit.h"

namespace qmt_reports {

class CReportStatisticsSurchargeTimesBase : public CReportStatisticsRangeBase
{
public:
    CReportStatisticsSurchargeTimesBase(qmt_app_api::ReportOutputKind outputKind, const ReportHost& host);

    const std::vector<qmt_data::ISurchargeType*>& GetSurchargeTypes() const { return m_surchargeTypes; }

    void WriteExportRows(CReportExportBase& out) const;

protected:
    double ComputeEmployeeValueSets(CPeriodValueSets& valueSets, qmt_data::IEmployee* employee,
                                    std::size_t periodIndex) const override;
    double ComputeTotalValueSets(CPeriodValueSets& valueSets, std::size_t periodIndex) const override;

private:
    void LoadReportSettings();
    void BuildColumns();

    // Shared with the surcharge times list.
    bool m_ignoreHolidayTimeOfDay = true;
    std::vector<std::int32_t> m_selectedSurchargeTypeIds;
    std::vector<qmt_data::ISurchargeType*> m_surchargeTypes;
};

struct CReportStatisticsSurchargeTimesEntry : StatisticsReportOutputs<CReportStatisticsSurchargeTimesBase>
{
    static constexpr ReportTableRow Row = ReportRowOf(u"VM6ReportStatisticsSurchargeTimes");
    using Page = CReportStatisticsSurchargeTimesDlg;
    static void MarkSettingKeys(qmt_settings::ISettings& settings);
};

} // namespace qmt_reports
