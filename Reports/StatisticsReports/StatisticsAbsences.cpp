/*
 * Computes and exports the leave taken per employee and period, one column per leave type, in days
 * or hours. The constructor does the preparation: it reads the settings, settles the list of leave
 * types and starts the base's computation, which calls back into the overrides here for who takes
 * part, an employee's values and the totals. A leave type's position in the list is its column
 * number, so the list must not change afterwards. The export writes plain numbers, with the unit
 * in a cell of its own.
 */
#include "StatisticsAbsences.h"

#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>
#include <qmt_data_users.h>

namespace qmt_reports {

namespace {

constexpr int kTitle = 55501;
constexpr int kPeriodLabel = 51250;
constexpr int kFirstColumnHeader = 51022;
constexpr int kValueHeader = 51062;
constexpr int kUnitHeader = 51070;
constexpr int kUnitHours = 51071;
constexpr int kUnitDays = 51072;
constexpr int kAmountHeader = 51085;

const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

} // namespace

// The settings must come first, since building the columns filters by them and ends by running the
// computation. Virtual calls made during that run reach this class's overrides, not those of a
// class derived from it.
CReportStatisticsAbsencesBase::CReportStatisticsAbsencesBase(qmt_app_api::ReportOutputKind outputKind,
                                                             const ReportHost& host)
    : CReportStatisticsRangeBase(CReportStatisticsAbsencesEntry::Row.settingsPrefix, outputKind, host, kPeriodLabel)
{
    SetDefaultTitle(LoadResourceString(kTitle));
    LoadReportSettings();
    BuildColumns();
}

void CReportStatisticsAbsencesBase::LoadReportSettings()
{
    LoadRangeSettings(true);
    m_valuesInDays = ReadKeyBool("DisplayAbsenceValuesInDays", m_valuesInDays);
    m_hoursWithSuffix = ReadKeyBool("DisplayAbsenceValuesInHoursWithSuffix", m_hoursWithSuffix);
    m_hoursSuffix = ReadKeyString("HoursSuffix", m_hoursSuffix);
    m_selectedLeaveTypeIds = ParseIntegerList(ReadString("LeaveTypeSelection", u""));
}

void CReportStatisticsAbsencesBase::BuildColumns()
{
    m_leaveTypes = VisibleLeaveTypes(GetHostData());
    KeepSelected(m_leaveTypes, m_selectedLeaveTypeIds);
    for (qmt_data::ILeaveType* leaveType : m_leaveTypes)
        m_columnCaptions.emplace_back(Text(leaveType->GetName()));
    m_firstColumnHeader = LoadResourceString(kFirstColumnHeader);
    m_valueHeaders = {LoadResourceString(kValueHeader)};
    // The data module answers every leave type of the schedule for a
    // period at once, and keeps them.
    m_answerBytesPerPeriod = LeaveTypeCount(GetHostData()) * kCachedAnswerBytes;
    // Runs last because it bounds the range by the answer bytes and calls the overrides, which
    // need the final list. With two of ten leave types selected, all ten still count towards those
    // bytes.
    ComputeStatistics();
}

// Null means no suffix: for values in days, or in hours with the suffix switched off.
const std::u16string* CReportStatisticsAbsencesBase::Suffix() const
{
    return !m_valuesInDays && m_hoursWithSuffix ? &m_hoursSuffix : nullptr;
}

// Read-write access to the employee is enough; at any other access level the employee takes part
// only when the user's read-only absence setting is 0. Without host data or a current user nobody
// is included.
bool CReportStatisticsAbsencesBase::IncludeEmployee(qmt_data::IEmployee* employee)
{
    qmt_data::IUserPermit* user = GetHostData() ? GetHostData()->GetCurrentUser() : nullptr;
    if (employee == nullptr || user == nullptr)
        return false;
    if (employee->GetAccessLevel() == qmt_data::AccessReadWrite)
        return true;
    return user->GetReadOnlyAbsencesDisplay() == 0;
}

double CReportStatisticsAbsencesBase::ComputeEmployeeValueSets(CPeriodValueSets& valueSets,
                                                               qmt_data::IEmployee* employee,
                                                               std::size_t periodIndex) const
{
    const auto [start, end] = GetPeriods()[periodIndex];
    double sum = 0;
    for (std::size_t column = 0; column < m_leaveTypes.size(); ++column) {
        qmt_data::ILeaveType* leaveType = m_leaveTypes[column];
        const double value = m_valuesInDays ? employee->GetLeaveTakenInDays(leaveType, start, end, m_planType)
                                            : employee->GetLeaveTakenInHours(leaveType, start, end, m_planType);
        valueSets.valueSets.push_back(std::make_unique<CStatisticsNumberValue>(
            static_cast<std::int64_t>(column), value, GetNumberFormatter(), Suffix()));
        sum += value;
    }
    // The total covers just the report's columns, so 3 and 1.5 days give 4.5; -1 marks it as
    // belonging to no column.
    valueSets.rowTotal = std::make_unique<CStatisticsNumberValue>(-1, sum, GetNumberFormatter(), Suffix());
    return sum;
}

double CReportStatisticsAbsencesBase::ComputeTotalValueSets(CPeriodValueSets& valueSets,
                                                            std::size_t periodIndex) const
{
    return SumNumberTotals(valueSets, EmployeeValueSetsOfPeriod(periodIndex), m_leaveTypes.size(), true,
                           GetNumberFormatter(), Suffix());
}

void CReportStatisticsAbsencesBase::WriteExportRows(CReportExportBase& out) const
{
    // With one leave type the amount would repeat its value. Header and value rows share this flag
    // so that their cells match.
    const bool amount = GetAmountPerEmployee() && m_leaveTypes.size() >= 2;
    StatisticsExportCells cells;
    cells.header = [&](CReportExportBase& row) {
        row.AddResourceCell(kUnitHeader);
        for (qmt_data::ILeaveType* leaveType : m_leaveTypes)
            row.AddCell(Text(leaveType->GetName()));
        if (amount)
            row.AddResourceCell(kAmountHeader);
    };
    cells.values = [&](CReportExportBase& row, const CPeriodValueSets& entry) {
        row.AddResourceCell(m_valuesInDays ? kUnitDays : kUnitHours);
        // The cast relies on each value set being a CStatisticsNumberValue, as the employee
        // computation creates them.
        for (const auto& valueSet : entry.valueSets)
            row.AddNumberCell(static_cast<const CStatisticsNumberValue&>(*valueSet).GetValue());
        if (amount && entry.rowTotal)
            row.AddNumberCell(static_cast<const CStatisticsNumberValue&>(*entry.rowTotal).GetValue());
    };
    WriteStatisticsExportRows(out, *this, cells);
}

void CReportStatisticsAbsencesEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    MarkPrefixedKeys(settings, Row.settingsPrefix,
                     {"HideZeroRows", "IndividualPages", "AmountPerEmployee", "AmountTotal", "Subdivision",
                      "LayoutSideBySide", "PrinterOrientation"});
}

} // namespace qmt_reports
