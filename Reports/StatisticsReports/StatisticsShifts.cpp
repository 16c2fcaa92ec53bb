/*
 * Builds a table of shift counts: one row per employee and period, one column per shift type,
 * optionally led by a column for custom shifts. The constructor loads the settings, derives the
 * columns from them and then starts the computation, so a constructed object is ready for output.
 * BuildColumns fixes the column order; captions, employee values, totals and export cells are
 * matched by index alone and have to follow it.
 */
#include "StatisticsShifts.h"

#include <qmt_data_employees.h>
#include <qmt_data_shift_types.h>

namespace qmt_reports {

namespace {

constexpr int kTitle = 55201;
constexpr int kPeriodLabel = 51250;
constexpr int kCustomShiftCaption = 51090;
constexpr int kFirstColumnHeader = 51020;
constexpr int kValueHeader = 51095;
constexpr int kAmountHeader = 51085;

// A shift type without a name gets an empty caption; building a string from a null pointer would
// be undefined behaviour.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

} // namespace

CReportStatisticsShiftsBase::CReportStatisticsShiftsBase(qmt_app_api::ReportOutputKind outputKind,
                                                         const ReportHost& host)
    : CReportStatisticsRangeBase(CReportStatisticsShiftsEntry::Row.settingsPrefix, outputKind, host, kPeriodLabel)
{
    // The settings come before the columns, because BuildColumns reads the custom shift flag and
    // the selected ids.
    SetDefaultTitle(LoadResourceString(kTitle));
    LoadReportSettings();
    BuildColumns();
}

void CReportStatisticsShiftsBase::LoadReportSettings()
{
    LoadRangeSettings(true);
    m_customShiftColumn = ReadBool("CustomShiftSelection", m_customShiftColumn);
    // A list such as 7,3 keeps types 7 and 3 in display order, not in list order; an empty list
    // keeps all that are not hidden.
    m_selectedShiftTypeIds = ParseIntegerList(ReadString("ShiftTypeSelection", u""));
}

void CReportStatisticsShiftsBase::BuildColumns()
{
    m_shiftTypes = CollectShiftTypes(GetHostData());
    KeepSelected(m_shiftTypes, m_selectedShiftTypeIds);
    if (m_customShiftColumn)
        m_columnCaptions.push_back(LoadResourceString(kCustomShiftCaption));
    for (qmt_data::IShiftType* shiftType : m_shiftTypes)
        m_columnCaptions.emplace_back(Text(shiftType->GetName()));
    m_firstColumnHeader = LoadResourceString(kFirstColumnHeader);
    m_valueHeaders = {LoadResourceString(kValueHeader)};
    // The data module counts every shift type of the schedule for a period
    // at once, and keeps the counts (and the custom shifts' apart).
    m_answerBytesPerPeriod = kCachedRangeBytes + ShiftTypeCount(GetHostData()) * kCachedTypeBytes +
                             (m_customShiftColumn ? kCachedAnswerBytes : 0);
    // Comes last, since the value methods below rely on the columns set up here. For ten shift
    // types and the custom column the bound above is 112 + 10 * 64 + 80 = 832 bytes; the selection
    // does not lower it.
    ComputeStatistics();
}

double CReportStatisticsShiftsBase::ComputeEmployeeValueSets(CPeriodValueSets& valueSets,
                                                             qmt_data::IEmployee* employee,
                                                             std::size_t periodIndex) const
{
    const auto [start, end] = GetPeriods()[periodIndex];
    std::uint32_t sum = 0;
    std::int64_t column = 0;
    // Numbers the columns as it goes: 2 custom shifts, then types with 5 and 3, become columns 0,
    // 1 and 2 with a row total of 10.
    auto add = [&](std::uint32_t count) {
        valueSets.valueSets.push_back(std::make_unique<CStatisticsCountValue>(column++, count));
        sum += count;
    };
    if (m_customShiftColumn)
        add(employee->GetCustomShiftCount(start, end, m_planType));
    for (qmt_data::IShiftType* shiftType : m_shiftTypes)
        add(employee->GetShiftCountOfType(shiftType, start, end, m_planType));
    // The column -1 sets the row total apart from the real columns, which start at 0.
    valueSets.rowTotal = std::make_unique<CStatisticsCountValue>(-1, sum);
    return sum;
}

double CReportStatisticsShiftsBase::ComputeTotalValueSets(CPeriodValueSets& valueSets,
                                                          std::size_t periodIndex) const
{
    // The captions give the column count because they include the custom shifts, which
    // m_shiftTypes does not.
    return SumCountTotals(valueSets, EmployeeValueSetsOfPeriod(periodIndex), GetColumnCaptions().size(), true);
}

void CReportStatisticsShiftsBase::WriteExportRows(CReportExportBase& out) const
{
    // With a single column the amount would only repeat it. The custom column counts too, so it
    // and one shift type are enough.
    const bool amount = GetAmountPerEmployee() && GetColumnCaptions().size() >= 2;
    StatisticsExportCells cells;
    cells.header = [&](CReportExportBase& row) {
        if (m_customShiftColumn)
            row.AddResourceCell(kCustomShiftCaption);
        for (qmt_data::IShiftType* shiftType : m_shiftTypes)
            row.AddCell(Text(shiftType->GetName()));
        if (amount)
            row.AddResourceCell(kAmountHeader);
    };
    cells.values = [&](CReportExportBase& row, const CPeriodValueSets& entry) {
        // The unchecked cast holds because both compute methods above store nothing but
        // CStatisticsCountValue; another value class there needs a change here.
        for (const auto& valueSet : entry.valueSets)
            row.AddIntegerCell(static_cast<std::int32_t>(static_cast<const CStatisticsCountValue&>(*valueSet).GetCount()));
        if (amount && entry.rowTotal)
            row.AddIntegerCell(
                static_cast<std::int32_t>(static_cast<const CStatisticsCountValue&>(*entry.rowTotal).GetCount()));
    };
    WriteStatisticsExportRows(out, *this, cells);
}

void CReportStatisticsShiftsEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    // The names are joined to the same prefix that the constructor gives the base class.
    MarkPrefixedKeys(settings, Row.settingsPrefix,
                     {"HideZeroRows", "IndividualPages", "AmountPerEmployee", "AmountTotal", "Subdivision",
                      "LayoutSideBySide", "PrinterOrientation"});
}

} // namespace qmt_reports
