#pragma once
// The general statistics: a free choice of figures per employee and period
// (actual, target and difference hours, shift and absence hours, days with a
// shift on each weekday and on holidays), each a column in the order chosen.

#include "StatisticsPages.h"
#include "StatisticsReportKit.h"

namespace qmt_reports {

enum GeneralDataType : std::int32_t
{
    ActualHours = 0,
    TargetHours = 1,
    HoursDifference = 2,
    ShiftHours = 3,
    AbsenceHours = 4,
    ShiftDaysMonday = 5,
    ShiftDaysSunday = 11,
    ShiftDaysHolidays = 12,
};

class CReportStatisticsGeneralBase : public CReportStatisticsRangeBase
{
public:
    // One figure: hours through the number format, or a count; without a
    // value (target hours of a part of the range) the no-value text.
    class CValueSet : public CValueSetBase
    {
    public:
        // What the texts are made with: the report's number format and its
        // no-value text. A run makes a value set per employee, period and
        // figure (millions by day): each points to the report's.
        struct Texts
        {
            const qmt_toolkit::CNumberFormatter* formatter = nullptr;
            const std::u16string* noValue = nullptr;
        };
        // texts must outlive the value set.
        CValueSet(std::int64_t column, bool isHours, const Texts& texts);
        bool IsZero() const override;
        std::size_t AppendText(std::vector<std::u16string>& texts) const override;

        double value = 0;
        std::uint32_t count = 0;
        bool isHours = false;
        bool hasValue = true;

    private:
        const Texts* m_texts;
    };

    CReportStatisticsGeneralBase(qmt_app_api::ReportOutputKind outputKind, const ReportHost& host);

    // The caption of the data type; empty for a number that is none.
    static std::u16string GetDataTypeCaption(std::int32_t dataType);
    const std::vector<std::int32_t>& GetDataTypes() const { return m_dataTypes; }

    void WriteExportRows(CReportExportBase& out) const;

protected:
    double ComputeEmployeeValueSets(CPeriodValueSets& valueSets, qmt_data::IEmployee* employee,
                                    std::size_t periodIndex) const override;
    double ComputeTotalValueSets(CPeriodValueSets& valueSets, std::size_t periodIndex) const override;

private:
    void LoadReportSettings();
    void BuildColumns();
    std::unique_ptr<CValueSet> NewValueSet(std::size_t column) const;

    std::vector<std::int32_t> m_dataTypes{0, 1, 2, 3, 4, 10, 11, 12};
    bool m_calculateTargetHours = false;
    CValueSet::Texts m_valueTexts;
};

struct CReportStatisticsGeneralEntry : StatisticsReportOutputs<CReportStatisticsGeneralBase>
{
    static constexpr ReportTableRow Row = ReportRowOf(u"VM6ReportStatisticsGeneral");
    using Page = CReportStatisticsGeneralDlg;
    static void MarkSettingKeys(qmt_settings::ISettings& settings);
};

} // namespace qmt_reports
