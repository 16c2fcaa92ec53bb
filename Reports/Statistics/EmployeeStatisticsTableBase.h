#pragma once
// CReportEmployeeStatisticsTableBase: what the table outputs of the
// statistics reports (one row per employee, value columns per period) share:
// the employees in table order with their row captions, and whether an
// amount row shows for a single row. The statistics results themselves stay
// with the report that computed them; the outputs read them from there and
// lay them out through the row models below.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qmt_data {
class IEmployee;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

class CReportStatisticsBase;

// A row of the side-by-side layout: the cells after the name cells (the
// period caption when there are several periods, the value texts, the
// amount).
using StatisticsSideBySideRow = std::vector<std::u16string>;

// A row of the stacked layout: a period caption, a column's caption and
// texts, or the amount label and the row total's texts.
enum class StatisticsRowKind
{
    Period,
    Value,
    Amount,
};
struct StatisticsStackedRow
{
    StatisticsRowKind kind = StatisticsRowKind::Value;
    std::vector<std::u16string> cells;
    bool totalPeriod = false; // the row belongs to the period over the whole range

    bool operator==(const StatisticsStackedRow&) const = default;
};

// The captions of an entry's page or section by their index in the output's
// caption table, and the string of the note shown when nobody is counted.
enum StatisticsPageCaption : int
{
    StatisticsEmployeeCaption = 4,
    StatisticsPersonnelNumberCaption = 5,
    StatisticsTotalCaption = 10,
};
constexpr int kStatisticsNoDataStringId = 50901;

// How the table outputs lay out a cell: its alignment (the outputs number
// theirs in this order), the columns it spans and the marks ("period",
// "amount", "total-period") it carries.
enum class StatisticsCellAlignment
{
    Left,
    Centre,
    Right,
};
struct StatisticsTableCell
{
    const std::u16string& text;
    StatisticsCellAlignment alignment = StatisticsCellAlignment::Right;
    int columnSpan = 1;
    bool period = false;
    bool amount = false;
    bool totalPeriod = false;
};

// The captions of the header row the outputs load from their caption table
// (the amount's also labels the amount rows).
struct StatisticsTableCaptions
{
    std::u16string name;
    std::u16string personnelNumber;
    std::u16string period;
    std::u16string amount;

    template <class Output> static StatisticsTableCaptions Load(const Output& output)
    {
        // Their indexes in the caption table.
        return {output.LoadCaptionString(13), output.LoadCaptionString(14), output.LoadCaptionString(12),
                output.LoadCaptionString(11)};
    }
};

// What a table output does with the cells of a walk over the table: it makes
// its own cells of them and adds what is its own (the name cells of an
// entry's rows, the marks of a whole row) around them.
class IStatisticsTableSink
{
public:
    virtual void AddHeaderCell(const std::u16string& text, StatisticsCellAlignment alignment) = 0;
    // A row of an entry begins: row index of count.
    virtual void BeginRow(std::size_t index, std::size_t count) = 0;
    virtual void AddCell(const StatisticsTableCell& cell) = 0;
    // periodRow: the caption row of a period in the stacked layout.
    virtual void EndRow(bool periodRow) = 0;

protected:
    ~IStatisticsTableSink() = default;
};

class CReportEmployeeStatisticsTableBase
{
public:
    // The table of a computed statistics report: its included employees,
    // with the rows read from its results (which must outlive the table).
    CReportEmployeeStatisticsTableBase(const CReportStatisticsBase& statistics, qmt_settings::ISettings* settings);
    // Reads "ReportsStatisticsTableEmployeeDisplayNameFormat" (default and
    // fallback for a format that cannot be parsed: "last, first") and
    // "ReportsEmployeeStatisticsTableShowAmountRowAlways" (null settings:
    // the defaults), then names every employee.
    CReportEmployeeStatisticsTableBase(qmt_settings::ISettings* settings,
                                       std::vector<qmt_data::IEmployee*> employees);
    virtual ~CReportEmployeeStatisticsTableBase() = default;

    const std::vector<qmt_data::IEmployee*>& GetEmployees() const { return m_employees; }
    const std::map<qmt_data::IEmployee*, std::u16string>& GetDisplayNames() const { return m_displayNames; }
    // The row caption of the employee; empty for one not in the table.
    const std::u16string& GetDisplayName(qmt_data::IEmployee* employee) const;
    const std::u16string& GetDisplayNameFormat() const { return m_displayNameFormat; }
    bool GetShowAmountRowAlways() const { return m_showAmountRowAlways; }

    // The rows below need the statistics the table was built on; without
    // them there are no rows and no entries.

    // Side by side: the amount column shows when amounts per employee are on
    // and there are several value columns (or it always shows).
    bool IsAmountColumnShown() const;
    // The rows of an employee (null: the totals), one per period left, in
    // period order; lastIsTotalPeriod says whether the last one is the
    // period over the whole range. Answers the number of rows.
    std::size_t BuildSideBySideRows(qmt_data::IEmployee* employee, std::vector<StatisticsSideBySideRow>& rows,
                                    bool& lastIsTotalPeriod) const;
    // Stacked: per period left a period row (several periods only), a row
    // per column left, and an amount row when amounts per employee are on
    // and the period kept several value rows (or it always shows).
    std::size_t BuildStackedRows(qmt_data::IEmployee* employee, std::vector<StatisticsStackedRow>& rows,
                                 const std::u16string& amountLabel) const;
    // The entries of the table for all employees: the included employees in
    // order, then null for the totals when they are shown (two or more
    // employees).
    std::vector<qmt_data::IEmployee*> GetTableEntries() const;

    // The walks of the table outputs, in the report's layout. The header
    // row: the name columns (allEmployees), then the period or first column
    // and a cell per value column.
    void WalkHeaderRow(bool allEmployees, const StatisticsTableCaptions& captions, IStatisticsTableSink& sink) const;
    // The rows of an entry (null: the totals), cell by cell after the name
    // cells.
    void WalkEntryRows(qmt_data::IEmployee* entry, const StatisticsTableCaptions& captions,
                       IStatisticsTableSink& sink) const;

private:
    // The rows of an entry, one at a time: row(index, count, cells,
    // lastIsTotalPeriod) side by side, row(index, count, model) stacked. The
    // row passed is made again in place for the next.
    template <class Row> void ForEachSideBySideRow(qmt_data::IEmployee* employee, Row&& row) const;
    template <class Row>
    void ForEachStackedRow(qmt_data::IEmployee* employee, const std::u16string& amountLabel, Row&& row) const;

    std::vector<qmt_data::IEmployee*> m_employees;
    std::map<qmt_data::IEmployee*, std::u16string> m_displayNames; // filled while the format is read
    std::u16string m_displayNameFormat;
    bool m_showAmountRowAlways = false;
    const CReportStatisticsBase* m_statistics = nullptr;
};

} // namespace qmt_reports
