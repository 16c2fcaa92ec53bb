/*
 * Adds up the hours that employees work inside the windows of the chosen surcharge types, for each
 * period, and offers them for print, HTML and export. Construction runs from settings to columns
 * to computation, and the export later reads the stored values without calculating again. Column n
 * means entry n of m_surchargeTypes in the captions, values, totals and export alike, so that list
 * must not change after BuildColumns.
 */
#include "StatisticsSurchargeTimes.h"

#include <qmt_data_surcharges.h>

namespace qmt_reports {

namespace {

constexpr int kTitle = 55401;
constexpr int kPeriodLabel = 51250;
constexpr int kFirstColumnHeader = 51036;
constexpr int kValueHeader = 51062;
constexpr int kAmountHeader = 51085;

// Null names become empty text, which both the caption strings and the export cells can take.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

} // namespace

CReportStatisticsSurchargeTimesBase::CReportStatisticsSurchargeTimesBase(qmt_app_api::ReportOutputKind outputKind,
                                                                         const ReportHost& host)
    : CReportStatisticsRangeBase(CReportStatisticsSurchargeTimesEntry::Row.settingsPrefix, outputKind, host,
                            kPeriodLabel)
{
    SetDefaultTitle(LoadResourceString(kTitle));
    // Fills the selection and the holiday flag; BuildColumns needs the first to filter the types,
    // the computation it starts needs the second.
    LoadReportSettings();
    BuildColumns();
}

void CReportStatisticsSurchargeTimesBase::LoadReportSettings()
{
    LoadRangeSettings(true);
    // The key is written out in full because the surcharge times list uses the same setting. With
    // separate keys the two reports could show different hours for the same employee.
    m_ignoreHolidayTimeOfDay =
        ReadKeyBool("ReportScheduleItemsSurchargeTimesIgnoreHolidayTimeOfDay", m_ignoreHolidayTimeOfDay);
    m_selectedSurchargeTypeIds = ParseIntegerList(ReadString("SurchargeTypeSelection", u""));
}

void CReportStatisticsSurchargeTimesBase::BuildColumns()
{
    m_surchargeTypes = CollectSurchargeTypes(GetHostData());
    // Filtering comes before the captions are made, so that a type left out leaves no caption
    // behind and the indexes stay aligned.
    KeepSelected(m_surchargeTypes, m_selectedSurchargeTypeIds);
    for (qmt_data::ISurchargeType* surchargeType : m_surchargeTypes)
        m_columnCaptions.emplace_back(Text(surchargeType->GetName()));
    m_firstColumnHeader = LoadResourceString(kFirstColumnHeader);
    m_valueHeaders = {LoadResourceString(kValueHeader)};
    // The data module answers every surcharge type of the schedule for a
    // period at once, and keeps them.
    m_answerBytesPerPeriod = kCachedRangeBytes + SurchargeTypeCount(GetHostData()) * kCachedTypeBytes;
    // Needs the finished columns. With six surcharge types in the schedule the bound above is 112
    // + 6 * 64 = 496 bytes per period, even if only two are selected.
    ComputeStatistics();
}

double CReportStatisticsSurchargeTimesBase::ComputeEmployeeValueSets(CPeriodValueSets& valueSets,
                                                                     qmt_data::IEmployee* employee,
                                                                     std::size_t periodIndex) const
{
    const auto [start, end] = GetPeriods()[periodIndex];
    double sum = 0;
    for (std::size_t column = 0; column < m_surchargeTypes.size(); ++column) {
        // The hours stay unrounded until shown: three types with 20 minutes each sum to 1 hour,
        // where 0.33 three times would give 0.99.
        const double hours =
            GetSurchargeHours(employee, m_surchargeTypes[column], start, end, m_planType, m_ignoreHolidayTimeOfDay);
        valueSets.valueSets.push_back(
            std::make_unique<CStatisticsNumberValue>(static_cast<std::int64_t>(column), hours, GetNumberFormatter()));
        sum += hours;
    }
    // The total is stored even for a single type; whether it is exported is decided in
    // WriteExportRows.
    valueSets.rowTotal = std::make_unique<CStatisticsNumberValue>(-1, sum, GetNumberFormatter());
    return sum;
}

double CReportStatisticsSurchargeTimesBase::ComputeTotalValueSets(CPeriodValueSets& valueSets,
                                                                  std::size_t periodIndex) const
{
    // The type count equals the caption count here, as this report has no extra column. The null
    // means that no suffix follows the numbers.
    return SumNumberTotals(valueSets, EmployeeValueSetsOfPeriod(periodIndex), m_surchargeTypes.size(), true,
                           GetNumberFormatter(), nullptr);
}

void CReportStatisticsSurchargeTimesBase::WriteExportRows(CReportExportBase& out) const
{
    // The amount column needs at least two types, since for one it would equal the only value.
    const bool amount = GetAmountPerEmployee() && m_surchargeTypes.size() >= 2;
    StatisticsExportCells cells;
    cells.header = [&](CReportExportBase& row) {
        for (qmt_data::ISurchargeType* surchargeType : m_surchargeTypes)
            row.AddCell(Text(surchargeType->GetName()));
        if (amount)
            row.AddResourceCell(kAmountHeader);
    };
    cells.values = [&](CReportExportBase& row, const CPeriodValueSets& entry) {
        // Exports the raw number, not the formatted text of AppendText. The cast relies on the
        // compute methods storing only CStatisticsNumberValue.
        for (const auto& valueSet : entry.valueSets)
            row.AddNumberCell(static_cast<const CStatisticsNumberValue&>(*valueSet).GetValue());
        // An entry without a row total gets no amount cell, and the check keeps the null pointer
        // from being read.
        if (amount && entry.rowTotal)
            row.AddNumberCell(static_cast<const CStatisticsNumberValue&>(*entry.rowTotal).GetValue());
    };
    WriteStatisticsExportRows(out, *this, cells);
}

void CReportStatisticsSurchargeTimesEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    // These are bare names; the prefix from the report's table row is put in front of each.
    MarkPrefixedKeys(settings, Row.settingsPrefix,
                     {"HideZeroRows", "IndividualPages", "AmountPerEmployee", "AmountTotal", "Subdivision",
                      "LayoutSideBySide", "PrinterOrientation"});
}

} // namespace qmt_reports
