/*
 * Computes the figures the user picked, one column each, for an employee and a period, and adds
 * them up over all employees. Construction does the whole run: the settings give the list of data
 * types, BuildColumns turns it into captions and a memory estimate, and ComputeStatistics starts
 * the calculation. The position in m_dataTypes is the column number that ties captions, value sets
 * and totals together, so the list must not change after that. A figure that could not be asked
 * for is marked by hasValue, and screen text, totals and export each treat it as missing rather
 * than as 0.
 */
#include "StatisticsGeneral.h"

#include <qmt_data_employees.h>

#include <cmath>

namespace qmt_reports {

namespace {

constexpr int kTitle = 55601;
constexpr int kPeriodLabel = 51250;
constexpr int kFirstColumnHeader = 51083;
constexpr int kValueHeader = 51067;
constexpr int kHoursCaptionBase = 55620;
constexpr int kDaysCaptionBase = 1015;

// Relies on the hour figures being numbered without a gap from 0 to 4; a new hour figure numbered
// above 12 would be handled as a count.
bool IsHoursType(std::int32_t dataType)
{
    return dataType >= ActualHours && dataType <= AbsenceHours;
}

} // namespace

CReportStatisticsGeneralBase::CValueSet::CValueSet(std::int64_t column, bool hours, const Texts& texts)
    : isHours(hours), m_texts(&texts)
{
    SetColumn(column);
}

bool CReportStatisticsGeneralBase::CValueSet::IsZero() const
{
    // Sums of fractions leave tiny remainders, such as 0.1 + 0.2 - 0.3, which the tolerance treats
    // as zero. A set without a value keeps value and count at 0, so it is zero here too.
    return isHours ? std::fabs(value) < 1e-6 : count == 0;
}

std::size_t CReportStatisticsGeneralBase::CValueSet::AppendText(std::vector<std::u16string>& texts) const
{
    if (!hasValue) {
        texts.push_back(*m_texts->noValue);
    } else if (isHours) {
        texts.push_back(m_texts->formatter->Format(value));
    } else {
        const std::string digits = std::to_string(count);
        texts.emplace_back(digits.begin(), digits.end());
    }
    // The result is the size of the whole list, including texts that were there before the call,
    // not the number just added.
    return texts.size();
}

// Each value set keeps a pointer to m_valueTexts, so this member has to stay in place as long as
// the value sets live. The settings must be loaded before the columns are built, because the
// columns come from m_dataTypes.
CReportStatisticsGeneralBase::CReportStatisticsGeneralBase(qmt_app_api::ReportOutputKind outputKind,
                                                           const ReportHost& host)
    : CReportStatisticsRangeBase(CReportStatisticsGeneralEntry::Row.settingsPrefix, outputKind, host,
                                 kPeriodLabel),
      m_valueTexts{&GetNumberFormatter(), &GetValueNotAvailable()}
{
    SetDefaultTitle(LoadResourceString(kTitle));
    LoadReportSettings();
    BuildColumns();
}

std::u16string CReportStatisticsGeneralBase::GetDataTypeCaption(std::int32_t dataType)
{
    // The resource texts lie in the order of the data types: HoursDifference (2) gives 55622,
    // ShiftDaysMonday (5) gives 1020 and ShiftDaysHolidays (12) gives 1027. Renumbering the enum
    // would shift the captions.
    if (IsHoursType(dataType))
        return LoadResourceString(kHoursCaptionBase + dataType);
    if (dataType >= ShiftDaysMonday && dataType <= ShiftDaysHolidays)
        return LoadResourceString(kDaysCaptionBase + dataType);
    return {};
}

void CReportStatisticsGeneralBase::LoadReportSettings()
{
    LoadRangeSettings(false);
    m_calculateTargetHours = ReadBool("CalculateTargetHoursAlways", m_calculateTargetHours);
    const std::u16string selection = ReadString("DataTypeSelection", u"");
    // An empty text keeps the eight default figures. Any other text replaces the whole list, and
    // its order becomes the column order.
    if (!selection.empty())
        m_dataTypes = ParseIntegerList(selection);
}

void CReportStatisticsGeneralBase::BuildColumns()
{
    for (std::int32_t dataType : m_dataTypes)
        m_columnCaptions.push_back(GetDataTypeCaption(dataType));
    m_firstColumnHeader = LoadResourceString(kFirstColumnHeader);
    m_valueHeaders = {LoadResourceString(kValueHeader)};
    // What the data module keeps of a period for the figures asked: the
    // planned hours (three figures), the target hours, the shift days of
    // every kind of day.
    bool planned = false, target = false, shiftDays = false;
    // HoursDifference sets both planned and target, since its calculation asks the employee for
    // planned and for target hours. The default selection sets all three flags, which makes two
    // kCachedAnswerBytes and one kCachedRangeBytes per period.
    for (std::int32_t dataType : m_dataTypes) {
        planned = planned || (IsHoursType(dataType) && dataType != TargetHours);
        target = target || dataType == TargetHours || dataType == HoursDifference;
        shiftDays = shiftDays || (dataType >= ShiftDaysMonday && dataType <= ShiftDaysHolidays);
    }
    m_answerBytesPerPeriod = (planned ? kCachedAnswerBytes : 0) + (target ? kCachedAnswerBytes : 0) +
                             (shiftDays ? kCachedRangeBytes : 0);
    // Comes last because the calculation uses the finished list of data types, and the estimate
    // has to be in place before it starts.
    ComputeStatistics();
}

// The column is an index into m_dataTypes and must be below its size; the data type found there
// decides between hours and count.
std::unique_ptr<CReportStatisticsGeneralBase::CValueSet>
CReportStatisticsGeneralBase::NewValueSet(std::size_t column) const
{
    return std::make_unique<CValueSet>(static_cast<std::int64_t>(column), IsHoursType(m_dataTypes[column]),
                                       m_valueTexts);
}

// Adds exactly one value set per column, in column order, even when the figure has no value. A
// number that is no known data type still gets its column, with a count of 0.
double CReportStatisticsGeneralBase::ComputeEmployeeValueSets(CPeriodValueSets& valueSets,
                                                              qmt_data::IEmployee* employee,
                                                              std::size_t periodIndex) const
{
    const auto [start, end] = GetPeriods()[periodIndex];
    // Target hours are owed over the whole range; a part of it has none
    // unless they are asked for always.
    const bool wholeRange = start == m_startDate && end == m_endDate;
    for (std::size_t column = 0; column < m_dataTypes.size(); ++column) {
        std::unique_ptr<CValueSet> valueSet = NewValueSet(column);
        const std::int32_t dataType = m_dataTypes[column];
        if ((dataType == TargetHours || dataType == HoursDifference) && !wholeRange && !m_calculateTargetHours) {
            valueSet->hasValue = false;
        } else if (dataType == TargetHours) {
            valueSet->value = employee->GetTargetHours(start, end);
        } else if (IsHoursType(dataType)) {
            // One call delivers three figures: the actual hours as the result, shift and absence
            // hours through the pointers. The branches below pick one; what remains for the last
            // branch is HoursDifference, for example 150 actual less 160 target hours gives -10.
            double shiftHours = 0;
            double absenceHours = 0;
            const double actual = employee->GetPlannedHours(start, end, m_planType, &shiftHours, &absenceHours);
            if (dataType == ActualHours)
                valueSet->value = actual;
            else if (dataType == ShiftHours)
                valueSet->value = shiftHours;
            else if (dataType == AbsenceHours)
                valueSet->value = absenceHours;
            else
                valueSet->value = actual - employee->GetTargetHours(start, end);
        } else if (dataType >= ShiftDaysMonday && dataType <= ShiftDaysHolidays) {
            // Turns the data type into a zero-based day kind: Monday 5 becomes 0, Sunday 11
            // becomes 6 and holidays 12 become 7.
            valueSet->count = employee->GetShiftDayCount(dataType - ShiftDaysMonday, start, end, m_planType);
        }
        valueSets.valueSets.push_back(std::move(valueSet));
    }
    return 0;
}

double CReportStatisticsGeneralBase::ComputeTotalValueSets(CPeriodValueSets& valueSets,
                                                           std::size_t periodIndex) const
{
    const std::vector<const CPeriodValueSets*> employees = EmployeeValueSetsOfPeriod(periodIndex);
    for (std::size_t column = 0; column < m_dataTypes.size(); ++column) {
        std::unique_ptr<CValueSet> total = NewValueSet(column);
        for (const CPeriodValueSets* entry : employees) {
            // The value set is looked up by its column number, not by its position. An employee
            // with no entry for the period, or none for the column, adds nothing and does not make
            // the total missing.
            const auto* valueSet =
                entry ? dynamic_cast<const CValueSet*>(entry->Find(static_cast<std::int64_t>(column))) : nullptr;
            if (valueSet == nullptr)
                continue;
            // One employee without a value leaves the total without one:
            // a missing figure is not a zero.
            if (!valueSet->hasValue)
                total->hasValue = false;
            total->value += valueSet->value;
            total->count += valueSet->count;
        }
        // Drops the partial sum: with 8 hours from one employee and no value from another, the
        // total holds 0 and shows the no-value text instead of 8.
        if (!total->hasValue) {
            total->value = 0;
            total->count = 0;
        }
        valueSets.valueSets.push_back(std::move(total));
    }
    return 0;
}

void CReportStatisticsGeneralBase::WriteExportRows(CReportExportBase& out) const
{
    StatisticsExportCells cells;
    // Both callbacks capture by reference, which is enough as they are used within the call below.
    cells.header = [&](CReportExportBase& row) {
        for (const std::u16string& caption : GetColumnCaptions())
            row.AddCell(caption);
    };
    cells.values = [&](CReportExportBase& row, const CPeriodValueSets& entry) {
        for (const auto& base : entry.valueSets) {
            // The cast holds because both compute methods put nothing but CValueSet objects into
            // the list.
            const auto& valueSet = static_cast<const CValueSet&>(*base);
            if (!valueSet.hasValue)
                row.AddCell(GetValueNotAvailable());
            else if (valueSet.isHours)
                row.AddNumberCell(valueSet.value);
            else
                row.AddIntegerCell(static_cast<std::int32_t>(valueSet.count));
        }
    };
    WriteStatisticsExportRows(out, *this, cells);
}

void CReportStatisticsGeneralEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    MarkPrefixedKeys(settings, Row.settingsPrefix,
                     {"HideZeroRows", "IndividualPages", "AmountTotal", "Subdivision", "LayoutSideBySide",
                      "PrinterOrientation"});
}

} // namespace qmt_reports
