#pragma once
// CReportPeriodEmployeeListTableBase: the data of a period list per
// employee, the report shape in which each selected employee gets a
// subheading, the rows of the report period (bookings, employment periods,
// notes ...) and optionally an amount row, with a total row for all
// employees at the end. The report formats every cell; this class only holds
// what the print and HTML outputs arrange, and decides which employee gets an
// amount row.
//
// Employees, columns and rows are referenced: the report keeps them alive
// for the output's life. Amounts and totals are taken over.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class IEmployee;
}
namespace qmt_filters {
class IFilter;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

class CReportOutputBase;

// One column of a period list: its title and its horizontal alignment (0
// left, 1 centre, 2 right, any other value none).
struct PeriodListColumn
{
    std::u16string title;
    int alignment = 0;
};

using PeriodListRow = std::vector<std::u16string>; // one text per column, in column order
using PeriodListRows = std::map<qmt_data::IEmployee*, std::vector<PeriodListRow>>;
using PeriodListAmounts = std::map<qmt_data::IEmployee*, std::vector<std::u16string>>;
// The rows of one employee, made when asked.
using PeriodListRowSource = std::function<std::vector<PeriodListRow>(qmt_data::IEmployee* employee)>;

class CReportPeriodEmployeeListTableBase
{
public:
    // Reads "ReportsPeriodListEmployeeDisplayNameFormat" (a format that
    // cannot be parsed falls back to the default) and
    // "ReportsPeriodEmployeeListTableShowAmountRowAlways" from the settings
    // (null: the defaults), and names every employee.
    CReportPeriodEmployeeListTableBase(qmt_settings::ISettings* settings,
                                       const std::vector<qmt_data::IEmployee*>& employees,
                                       std::u16string periodText, bool individualPages,
                                       const std::vector<PeriodListColumn>& columns, const PeriodListRows& rows,
                                       std::u16string title, std::u16string extraText, bool showExtraText,
                                       bool extraTextOnEachPage);

    // Stores the two flags and takes over the amounts and totals (the
    // caller's containers are left empty).
    void SetItems(bool amountPerEmployee, bool amountTotal, PeriodListAmounts& amounts,
                  std::vector<std::u16string>& totals);
    // The saved filter the report runs with (not owned); its name joins the
    // caption.
    void SetActiveFilter(qmt_filters::IFilter* filter) { m_activeFilter = filter; }
    // The rows made an employee at a time instead of taken from the rows
    // given (a list of any length holds one employee's): the last
    // employee's are kept while they are asked for again.
    void SetRowSource(PeriodListRowSource source);
    // The caption line that says the range was cut (label, text), after the
    // period's; none by default.
    void SetRangeNote(std::pair<std::u16string, std::u16string> note) { m_rangeNote = std::move(note); }
    const std::optional<std::pair<std::u16string, std::u16string>>& GetRangeNote() const
    {
        return m_rangeNote;
    }

    // True when the employee gets an amount row: amounts per employee are on,
    // the amounts hold the employee, and the employee has two or more rows,
    // or exactly one while "show amount row always" is on.
    bool ShowAmountRow(qmt_data::IEmployee* employee) const;

    // The subheading of an employee in either output: the display name with
    // the personnel number, or for an employee without rows the no-records
    // text of the output.
    std::u16string FormatSubheading(const CReportOutputBase& output, qmt_data::IEmployee* employee) const;

    // The employee's rows; empty for an employee missing from the rows.
    const std::vector<PeriodListRow>& GetRows(qmt_data::IEmployee* employee) const;
    // The employee's display name (empty for an employee not in the list).
    const std::u16string& GetName(qmt_data::IEmployee* employee) const;

    const std::vector<qmt_data::IEmployee*>& GetEmployees() const { return m_employees; }
    const std::vector<PeriodListColumn>& GetColumns() const { return m_columns; }
    const std::vector<std::u16string>* GetAmounts(qmt_data::IEmployee* employee) const;
    const std::vector<std::u16string>& GetTotals() const { return m_totals; }
    const std::u16string& GetPeriodText() const { return m_periodText; }
    const std::u16string& GetTitle() const { return m_title; }
    const std::u16string& GetExtraText() const { return m_extraText; }
    bool GetShowExtraText() const { return m_showExtraText; }
    bool GetExtraTextOnEachPage() const { return m_extraTextOnEachPage; }
    bool GetIndividualPages() const { return m_individualPages; }
    bool GetAmountPerEmployee() const { return m_amountPerEmployee; }
    bool GetAmountTotal() const { return m_amountTotal; }
    bool GetShowAmountRowAlways() const { return m_showAmountRowAlways; }
    qmt_filters::IFilter* GetActiveFilter() const { return m_activeFilter; }
    const std::u16string& GetDisplayNameFormat() const { return m_displayNameFormat; }

private:
    const std::vector<qmt_data::IEmployee*>& m_employees;
    const std::vector<PeriodListColumn>& m_columns;
    const PeriodListRows& m_rows;
    PeriodListRowSource m_rowSource;
    mutable qmt_data::IEmployee* m_sourcedEmployee = nullptr;
    mutable std::vector<PeriodListRow> m_sourcedRows;
    std::optional<std::pair<std::u16string, std::u16string>> m_rangeNote;
    PeriodListAmounts m_amounts;
    std::vector<std::u16string> m_totals;
    std::u16string m_periodText;
    std::u16string m_title;
    std::u16string m_extraText;
    bool m_showExtraText = false;
    bool m_extraTextOnEachPage = false;
    bool m_individualPages = false;
    bool m_amountPerEmployee = false;
    bool m_amountTotal = false;
    qmt_filters::IFilter* m_activeFilter = nullptr;
    std::map<qmt_data::IEmployee*, std::u16string> m_names; // filled while the format is read
    std::u16string m_displayNameFormat;
    bool m_showAmountRowAlways = false;
};

} // namespace qmt_reports
