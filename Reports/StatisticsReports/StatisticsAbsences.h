#pragma once
// The absences statistics: per employee and period the leave taken of each
// leave type, in days or in hours, with row totals and totals over all
// employees on request.

#include "StatisticsPages.h"
#include "StatisticsReportKit.h"

namespace qmt_reports {

class CReportStatisticsAbsencesBase : public CReportStatisticsRangeBase
{
public:
    CReportStatisticsAbsencesBase(qmt_app_api::ReportOutputKind outputKind, const ReportHost& host);

    const std::vector<qmt_data::ILeaveType*>& GetLeaveTypes() const { return m_leaveTypes; }
    bool GetValuesInDays() const { return m_valuesInDays; }

    void WriteExportRows(CReportExportBase& out) const;

protected:
    // Employees the user may only read count only when read-only absences
    // are displayed to the user.
    bool IncludeEmployee(qmt_data::IEmployee* employee) override;
    double ComputeEmployeeValueSets(CPeriodValueSets& valueSets, qmt_data::IEmployee* employee,
                                    std::size_t periodIndex) const override;
    double ComputeTotalValueSets(CPeriodValueSets& valueSets, std::size_t periodIndex) const override;

private:
    void LoadReportSettings();
    void BuildColumns();
    // The hours suffix of the values, or none (null).
    const std::u16string* Suffix() const;

    std::vector<std::int32_t> m_selectedLeaveTypeIds;
    bool m_valuesInDays = true;
    bool m_hoursWithSuffix = true;
    std::u16string m_hoursSuffix = u"h";
    std::vector<qmt_data::ILeaveType*> m_leaveTypes;
};

struct CReportStatisticsAbsencesEntry : StatisticsReportOutputs<CReportStatisticsAbsencesBase>
{
    static constexpr ReportTableRow Row = ReportRowOf(u"VM6ReportStatisticsAbsences");
    using Page = CReportStatisticsAbsencesDlg;
    static void MarkSettingKeys(qmt_settings::ISettings& settings);
};

} // namespace qmt_reports
