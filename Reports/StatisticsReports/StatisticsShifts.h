#pragma once
// The shift statistics: per employee and period the number of shifts of each
// chosen shift type, with the custom shifts as the first column on request.

#include "StatisticsPages.h"
#include "StatisticsReportKit.h"

namespace qmt_reports {

class CReportStatisticsShiftsBase : public CReportStatisticsRangeBase
{
public:
    CReportStatisticsShiftsBase(qmt_app_api::ReportOutputKind outputKind, const ReportHost& host);

    const std::vector<qmt_data::IShiftType*>& GetShiftTypes() const { return m_shiftTypes; }
    bool GetCustomShiftColumn() const { return m_customShiftColumn; }

    void WriteExportRows(CReportExportBase& out) const;

protected:
    double ComputeEmployeeValueSets(CPeriodValueSets& valueSets, qmt_data::IEmployee* employee,
                                    std::size_t periodIndex) const override;
    double ComputeTotalValueSets(CPeriodValueSets& valueSets, std::size_t periodIndex) const override;

private:
    void LoadReportSettings();
    void BuildColumns();

    bool m_customShiftColumn = true;
    std::vector<std::int32_t> m_selectedShiftTypeIds;
    std::vector<qmt_data::IShiftType*> m_shiftTypes;
};

struct CReportStatisticsShiftsEntry : StatisticsReportOutputs<CReportStatisticsShiftsBase>
{
    static constexpr ReportTableRow Row = ReportRowOf(u"VM6ReportStatisticsShifts");
    using Page = CReportStatisticsShiftsDlg;
    static void MarkSettingKeys(qmt_settings::ISettings& settings);
};

} // namespace qmt_reports
