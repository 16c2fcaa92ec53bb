#pragma once
// The schedule items list: every planned item of the selected employees over
// a date range (fixed, cycle, modified and custom shifts, absences), one row
// each, with optional columns for the times, the actual hours, the
// modification of modified shifts, the workplace and the day's note, and
// amounts per employee and in total. The current user's rights decide which
// absences show (or show anonymised), whose notes show and whose amounts.

#include "ScheduleItemsKit.h"
#include "ScheduleItemsPages.h"

#include <ReportEntry.h>
#include <ReportTable.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace qmt_data {
class IScheduleItem;
}

namespace qmt_reports {

class CReportScheduleItemsScheduleItemsBase : public CReportScheduleItemsListBase
{
public:
    struct ReleaseItem
    {
        void operator()(qmt_data::IScheduleItem* item) const;
    };
    using ItemPointer = std::unique_ptr<qmt_data::IScheduleItem, ReleaseItem>;
    using DateItems = std::map<DayNumber, std::vector<ItemPointer>>;

    CReportScheduleItemsScheduleItemsBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    std::vector<int> DefaultPrintWidths() const override;
    void WriteExportRows(CReportExportBase& out) const override;
    void WriteEvents(CReportExportBase& out) const override;
    qmt_filters::IFilter* GetFilter() const override { return m_filter.get(); }
    // Rows without amounts indented; the body on one line with an ellipsis
    // where cut, the notes (the last column when shown) wrapping.
    void StylePrintTableBeforeList(qmt_print_lib::ITable& table,
                                   const std::vector<qmt_print_lib::ITableRow*>& rows) const override;
    void StylePrintTableAfterList(qmt_print_lib::ITable& table,
                                  const std::vector<qmt_print_lib::ITableRow*>& rows) const override;

    // The anonymised absence name for an absence of an employee whose
    // absences are anonymised, else the item's own name.
    std::u16string GetItemName(qmt_data::IEmployee* employee, qmt_data::IScheduleItem* item) const;
    // The employee's items by date, each date's in display order, asked of
    // the data module when wanted: a list of any length holds one
    // employee's items at a time. None for an employee left out.
    DateItems GetDateItems(qmt_data::IEmployee* employee) const;
    // The print and HTML rows of an employee, made from its items.
    std::vector<PeriodListRow> RowsOf(qmt_data::IEmployee* employee) const;
    PeriodListRowSource RowSource() const override;
    const std::map<qmt_data::IEmployee*, double>& GetActualHoursAmounts() const { return m_actualHoursAmounts; }
    bool GetAmountTotalShown() const { return m_amountTotal; }

private:
    struct Columns
    {
        int actualHours = -1;  // position of the actual-hours column, -1 without
        int modification = -1; // position of the modification column, -1 without
        int count = 0;
    };

    void ReadReportSettings();
    // The amounts and who has items (the items themselves are asked for
    // again when the output wants them).
    void CollectItems();
    // The items of an employee by date; the sums of their actual hours and
    // modifications (in the data module's order) when asked.
    DateItems CollectDateItems(qmt_data::IEmployee* employee, double* actualHours = nullptr,
                               double* modification = nullptr) const;
    // The columns of print and HTML and the amount rows.
    void BuildColumns();
    // The note text of the employee's date; empty for an employee whose notes
    // are withheld.
    std::u16string NoteOf(qmt_data::IEmployee* employee, DayNumber date, std::int32_t* id) const;
    void WriteAmountCells(CReportExportBase& out, const Columns& columns, int nameColumnsEnd, double actualHours,
                          double modification) const;

    std::int32_t m_planType = 0;
    bool m_columnTimeOfDay = true;
    bool m_columnActualHours = true;
    bool m_columnModification = false;
    bool m_columnWorkplace = false;
    bool m_columnNote = false;
    bool m_limitNotesPerDay = true;
    std::u16string m_anonymizedAbsenceName;
    ReportFilter m_filter;

    std::map<qmt_data::IEmployee*, std::uint32_t> m_kindMasks; // the item kinds each employee shows
    std::set<qmt_data::IEmployee*> m_withItems;
    std::set<qmt_data::IEmployee*> m_anonymised;
    std::set<qmt_data::IEmployee*> m_withoutNotes;
    std::map<qmt_data::IEmployee*, double> m_actualHoursAmounts;
    std::map<qmt_data::IEmployee*, double> m_modificationAmounts;
    double m_actualHoursTotal = 0;
    double m_modificationTotal = 0;
};

using CReportScheduleItemsScheduleItemsExport = CScheduleItemsExport<CReportScheduleItemsScheduleItemsBase>;
using CReportScheduleItemsScheduleItemsHtml = CScheduleItemsHtml<CReportScheduleItemsScheduleItemsBase>;
using CReportScheduleItemsScheduleItemsPrint = CScheduleItemsPrint<CReportScheduleItemsScheduleItemsBase>;

struct CReportScheduleItemsScheduleItemsEntry : ScheduleItemsOutputs<CReportScheduleItemsScheduleItemsBase>
{
    static constexpr ReportTableRow Row = ReportRowOf(u"VM6ReportScheduleItemsScheduleItems");
    using Page = CReportScheduleItemsScheduleItemsDlg;
    static void MarkSettingKeys(qmt_settings::ISettings& settings);
};

} // namespace qmt_reports
