#pragma once
// The leave entitlement statistics: per employee and entitled leave type the
// state of the leave account at one date (entitlement with the remainder
// carried over, the leave taken from 1 January to the date, the balance).

#include "StatisticsPages.h"
#include "StatisticsReportKit.h"

namespace qmt_reports {

class CReportStatisticsLeaveEntitlementsBase : public CReportStatisticsBase
{
public:
    // The five figures of one leave type (or a total); a total over figures
    // of different units, or over an invalid one, is invalid and shows the
    // no-value text.
    class CValueSet : public CValueSetBase
    {
    public:
        CValueSet(std::int64_t column, const qmt_toolkit::CNumberFormatter& formatter, std::u16string hoursSuffix,
                  std::u16string noValueText);
        bool IsZero() const override;
        std::size_t AppendText(std::vector<std::u16string>& texts) const override;
        // Adds the figures of another value set, or makes this one invalid.
        void Add(const CValueSet& other);

        double entitlementTotal = 0;
        double entitlement = 0;
        double carriedOver = 0;
        double taken = 0;
        double balance = 0;
        bool inDays = true;
        bool isValid = true;
        std::int32_t entitlementId = 0;

    private:
        const qmt_toolkit::CNumberFormatter* m_formatter;
        std::u16string m_hoursSuffix;
        std::u16string m_noValueText;
    };

    CReportStatisticsLeaveEntitlementsBase(qmt_app_api::ReportOutputKind outputKind, const ReportHost& host);

    DayNumber GetDate() const { return m_endDate; }
    const std::vector<qmt_data::ILeaveType*>& GetLeaveTypes() const { return m_leaveTypes; }

    std::vector<int> DefaultPrintWidths() const { return {30, 10, 20}; }
    std::string PrintWidthsKey() const { return GetPrefix() + "PrintDataTableRelativeColumnWidth"; }
    void WriteExportRows(CReportExportBase& out) const;

protected:
    bool IncludeEmployee(qmt_data::IEmployee* employee) override;
    double ComputeEmployeeValueSets(CPeriodValueSets& valueSets, qmt_data::IEmployee* employee,
                                    std::size_t periodIndex) const override;
    double ComputeTotalValueSets(CPeriodValueSets& valueSets, std::size_t periodIndex) const override;

private:
    void LoadReportSettings();
    void BuildColumns();
    std::unique_ptr<CValueSet> NewValueSet(std::int64_t column) const;
    void WriteExportRow(CReportExportBase& out, const CValueSet& valueSet, qmt_data::IEmployee* employee) const;

    std::vector<std::int32_t> m_selectedLeaveTypeIds;
    std::vector<qmt_data::ILeaveType*> m_leaveTypes;
};

struct CReportStatisticsLeaveEntitlementsEntry : StatisticsReportOutputs<CReportStatisticsLeaveEntitlementsBase>
{
    static constexpr ReportTableRow Row = ReportRowOf(u"VM6ReportStatisticsLeaveEntitlements");
    using Page = CReportStatisticsLeaveEntitlementsDlg;
    static void MarkSettingKeys(qmt_settings::ISettings& settings);
};

} // namespace qmt_reports
