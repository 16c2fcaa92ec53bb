#pragma once
// The notes list: the dated notes of the selected employees over a date
// range, per employee, equal notes on consecutive days combined into one row
// of print and HTML; exported one row or one all-day event per note.

#include "ScheduleItemsKit.h"
#include "ScheduleItemsPages.h"

#include <ReportEntry.h>
#include <ReportTable.h>

#include <map>
#include <vector>

namespace qmt_data {
class INote;
}

namespace qmt_reports {

class CReportScheduleItemsNotesBase : public CReportScheduleItemsListBase
{
public:
    CReportScheduleItemsNotesBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    std::vector<int> DefaultPrintWidths() const override { return {2, 3}; }
    void WriteExportRows(CReportExportBase& out) const override;
    void WriteEvents(CReportExportBase& out) const override;

    // The notes of each employee left in the list, in date order.
    const std::map<qmt_data::IEmployee*, std::vector<qmt_data::INote*>>& GetNotes() const { return m_notes; }

private:
    void CollectNotes();
    void BuildRows();

    std::map<qmt_data::IEmployee*, std::vector<qmt_data::INote*>> m_notes;
    bool m_combineEqualSequences = true;
};

using CReportScheduleItemsNotesExport = CScheduleItemsExport<CReportScheduleItemsNotesBase>;
using CReportScheduleItemsNotesHtml = CScheduleItemsHtml<CReportScheduleItemsNotesBase>;
using CReportScheduleItemsNotesPrint = CScheduleItemsPrint<CReportScheduleItemsNotesBase>;

struct CReportScheduleItemsNotesEntry : ScheduleItemsOutputs<CReportScheduleItemsNotesBase>
{
    static constexpr ReportTableRow Row = ReportRowOf(u"VM6ReportScheduleItemsNotes");
    using Page = CReportScheduleItemsNotesDlg;
    static void MarkSettingKeys(qmt_settings::ISettings& settings);
};

} // namespace qmt_reports
