/*
 * Holds the prepared cells of a period list and answers, per employee, which rows, name, amounts
 * and subheading to show. Names are made once in the constructor, amounts and totals arrive
 * through SetItems, and rows come either from the map given at construction or from a row source
 * that replaces it. FormatSubheading and ShowAmountRow both go through GetRows, so they follow
 * whichever of the two is in use.
 */
#include "PeriodEmployeeListTableBase.h"

#include <ReportBase.h>
#include <ReportOutputBase.h>
#include <ReportSelection.h>
#include <qmt_data_employees.h>
#include <qmt_settings.h>
#include <utility>

namespace qmt_reports {

// The initialiser of m_displayNameFormat also fills m_names, so m_names has to stay declared
// before it in the class; otherwise the map would be written before it is constructed.
CReportPeriodEmployeeListTableBase::CReportPeriodEmployeeListTableBase(
    qmt_settings::ISettings* settings, const std::vector<qmt_data::IEmployee*>& employees,
    std::u16string periodText, bool individualPages, const std::vector<PeriodListColumn>& columns,
    const PeriodListRows& rows, std::u16string title, std::u16string extraText, bool showExtraText,
    bool extraTextOnEachPage)
    : m_employees(employees), m_columns(columns), m_rows(rows), m_periodText(std::move(periodText)),
      m_title(std::move(title)), m_extraText(std::move(extraText)), m_showExtraText(showExtraText),
      m_extraTextOnEachPage(extraTextOnEachPage), m_individualPages(individualPages),
      m_displayNameFormat(
          FormatReportEmployeeNames(settings, "ReportsPeriodListEmployeeDisplayNameFormat", employees, m_names)),
      m_showAmountRowAlways(ReadSettingFlag(settings, "ReportsPeriodEmployeeListTableShowAmountRowAlways", false))
{
}

void CReportPeriodEmployeeListTableBase::SetItems(bool amountPerEmployee, bool amountTotal,
                                                  PeriodListAmounts& amounts, std::vector<std::u16string>& totals)
{
    m_amountPerEmployee = amountPerEmployee;
    m_amountTotal = amountTotal;
    m_amounts = std::move(amounts);
    // A moved-from container is valid but its content is unspecified, so clear() is what makes the
    // caller's map certainly empty.
    amounts.clear();
    m_totals = std::move(totals);
    totals.clear();
}

void CReportPeriodEmployeeListTableBase::SetRowSource(PeriodListRowSource source)
{
    m_rowSource = std::move(source);
    // Forgets the cached employee, or the rows of the former source would be returned for that
    // employee.
    m_sourcedEmployee = nullptr;
    m_sourcedRows.clear();
}

// With a row source the result refers to a cache of one employee, so asking for another employee
// overwrites it; finish with the rows or copy them first. Asking for A, B and A again runs the
// source three times.
const std::vector<PeriodListRow>& CReportPeriodEmployeeListTableBase::GetRows(qmt_data::IEmployee* employee) const
{
    static const std::vector<PeriodListRow> none;
    if (m_rowSource) {
        // Null marks an empty cache in m_sourcedEmployee, so a null employee is answered before
        // the comparison.
        if (employee == nullptr)
            return none;
        if (employee != m_sourcedEmployee) {
            // The employee is noted only after the source has returned; if it throws, the cache
            // still matches its old employee.
            m_sourcedRows = m_rowSource(employee);
            m_sourcedEmployee = employee;
        }
        return m_sourcedRows;
    }
    const auto found = m_rows.find(employee);
    return found != m_rows.end() ? found->second : none;
}

const std::u16string& CReportPeriodEmployeeListTableBase::GetName(qmt_data::IEmployee* employee) const
{
    static const std::u16string none;
    const auto found = m_names.find(employee);
    return found != m_names.end() ? found->second : none;
}

const std::vector<std::u16string>* CReportPeriodEmployeeListTableBase::GetAmounts(
    qmt_data::IEmployee* employee) const
{
    // Null means the employee has no entry, which differs from an entry with an empty list.
    const auto found = m_amounts.find(employee);
    return found != m_amounts.end() ? &found->second : nullptr;
}

std::u16string CReportPeriodEmployeeListTableBase::FormatSubheading(const CReportOutputBase& output,
                                                                   qmt_data::IEmployee* employee) const
{
    const std::u16string& name = GetName(employee);
    // The employee is dereferenced here and must not be null; a null number counts as empty, which
    // leaves the name alone.
    const char16_t* number = employee->GetPersonnelNumber();
    const std::u16string_view personnelNumber = number ? number : u"";
    if (GetRows(employee).empty())
        return output.FormatNoRecordsSubheading(name, personnelNumber, output.LoadCaptionString(1));
    return output.FormatEmployeeName(name, personnelNumber);
}

bool CReportPeriodEmployeeListTableBase::ShowAmountRow(qmt_data::IEmployee* employee) const
{
    // Rows are fetched before the flags are tested, so a row source may run even with amounts off.
    // No rows never give an amount row; one row needs the always flag, two do not.
    const std::size_t rows = GetRows(employee).size();
    return m_amountPerEmployee && (rows >= 2 || (rows == 1 && m_showAmountRowAlways)) &&
           m_amounts.count(employee) != 0;
}

} // namespace qmt_reports
