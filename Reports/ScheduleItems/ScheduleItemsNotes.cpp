/*
 * Collects the notes of each visible employee in the range and gives them out as print and HTML
 * rows, export rows or calendar events. The constructor runs CollectNotes before BuildRows,
 * because the rows are made from m_notes; an export skips BuildRows and reads m_notes directly. An
 * employee has an entry in m_notes only with at least one note, and hide-empty and both writers
 * rely on that.
 */
#include "ScheduleItemsNotes.h"

#include <MasterDataHelpers.h>
#include <OrganizationOutputs.h>
#include <PlanItemHelpers.h>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>

namespace qmt_reports {

namespace {

constexpr int kTitle = 54601;
constexpr int kWeekdayNames = 1000;
constexpr int kNoteIdTitle = 51000;
constexpr int kEmployeeIdTitle = 51029;
constexpr int kLastNameTitle = 51011;
constexpr int kFirstNameTitle = 51012;
constexpr int kPersonnelNumberTitle = 51013;
constexpr int kDateTitle = 51001;
constexpr int kPeriodTitle = 51002;
constexpr int kNoteTitle = 51034;
// %1 is the report title, %2 the employee part and %3 the note text, in the order WriteEvents
// passes them.
constexpr const char16_t* kSummaryFormat = u"%1 - %2 - %3";

// Replaces null, from which neither a string nor a string view may be built.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

} // namespace

CReportScheduleItemsNotesBase::CReportScheduleItemsNotesBase(qmt_app_api::ReportOutputKind kind,
                                                             const ReportHost& host)
    : CReportScheduleItemsListBase(CReportScheduleItemsNotesEntry::Row.settingsPrefix, kTitle, kind, host)
{
    // Has to be read before BuildRows, which takes the first column's title and the merging of
    // rows from it.
    m_combineEqualSequences = ReadBool("CombineEqualSequences", m_combineEqualSequences);
    CollectNotes();
    if (kind != qmt_app_api::ReportOutputExport)
        BuildRows();
}

void CReportScheduleItemsNotesBase::CollectNotes()
{
    // Notes only of employees the user may write, or may read while the
    // permit shows read-only notes; never of one the user has no access to.
    KeepEmployees([this](qmt_data::IEmployee* employee) { return AreNotesVisible(GetHostData(), employee); });
    for (qmt_data::IEmployee* employee : m_employees) {
        std::vector<qmt_data::INote*> notes;
        // Without a range nobody gets an entry, so hide-empty then leaves no employees at all.
        if (HasRange())
            qmt_plan::AppendEmployeeItemsInRange(notes, employee, m_start, m_end, false);
        if (!notes.empty())
            m_notes[employee] = std::move(notes);
    }
    if (m_hideEmpty)
        KeepEmployees([this](qmt_data::IEmployee* employee) { return m_notes.count(employee) != 0; });
}

void CReportScheduleItemsNotesBase::BuildRows()
{
    m_columns = {{LoadResourceString(m_combineEqualSequences ? kPeriodTitle : kDateTitle), 2},
                 {LoadResourceString(kNoteTitle), 0}};
    // The map is ordered by pointer, which carries no meaning. That does no harm here, as the rows
    // are filed under their employee; the export follows m_employees instead.
    for (const auto& [employee, notes] : m_notes) {
        std::vector<PeriodListRow>& rows = m_rows[employee];
        // Each pass turns one run of notes, first to last, into one row. Text A on days 10 and 11
        // and text B on day 12 give a period row for 10 to 11 and a single date row for 12.
        for (std::size_t first = 0; first < notes.size();) {
            std::size_t last = first;
            // Relies on date order, as each note is compared only with the one before it. A second
            // note on the same day ends the run, because the date must be exactly one day later.
            // With combining off, last stays at first and every note gets its own row.
            while (m_combineEqualSequences && last + 1 < notes.size() &&
                   notes[last + 1]->GetDate() == notes[last]->GetDate() + 1 &&
                   std::u16string_view(Text(notes[last + 1]->GetText())) == Text(notes[last]->GetText()))
                ++last;
            const DayNumber from = notes[first]->GetDate();
            const DayNumber to = notes[last]->GetDate();
            rows.push_back({first == last ? FormatDateWithWeekday(from, kWeekdayNames)
                                          : FormatPeriod(from, to, kWeekdayNames),
                            Text(notes[first]->GetText())});
            first = last + 1;
        }
    }
}

void CReportScheduleItemsNotesBase::WriteExportRows(CReportExportBase& out) const
{
    WriteExportCaption(out);
    if (out.m_exportHeaderRow) {
        out.NewRow();
        if (out.m_exportDatabaseId) {
            out.AddResourceCell(kNoteIdTitle);
            out.AddResourceCell(kEmployeeIdTitle);
        }
        for (int title : {kLastNameTitle, kFirstNameTitle, kPersonnelNumberTitle, kDateTitle, kNoteTitle})
            out.AddResourceCell(title);
    }
    for (qmt_data::IEmployee* employee : m_employees) {
        const auto found = m_notes.find(employee);
        // With hide-empty off, employees without notes are still in the list; they get no export
        // row.
        if (found == m_notes.end())
            continue;
        for (qmt_data::INote* note : found->second) {
            out.NewRow();
            // Tests the same switch as the header row, so that titles and values stay in the same
            // columns.
            if (out.m_exportDatabaseId) {
                out.AddIntegerCell(note->GetID());
                out.AddIntegerCell(employee->GetID());
            }
            AddEmployeeNameCells(out, employee);
            out.AddDateCell(note->GetDate());
            out.AddCell(Text(note->GetText()));
        }
    }
    WriteExportExtraText(out, *this);
}

void CReportScheduleItemsNotesBase::WriteEvents(CReportExportBase& out) const
{
    std::vector<std::pair<qmt_data::IEmployee*, std::u16string>> names;
    out.GetCalendarEmployeeNames(m_employees, names);
    for (const auto& [employee, name] : names) {
        const auto found = m_notes.find(employee);
        if (found == m_notes.end())
            continue;
        // Made once per employee, since all of the employee's events share it.
        const std::u16string part = EventEmployeePart(out, employee, name);
        for (qmt_data::INote* note : found->second)
            out.AddEvent(MakeDayEvent(note->GetDate(),
                                      FormatSummary(kSummaryFormat, {GetTitle(), part, Text(note->GetText())})));
    }
}

void CReportScheduleItemsNotesEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    MarkPrefixedKeys(settings, Row.settingsPrefix, {"HideEmpty", "IndividualPages", "PrinterOrientation"});
}

} // namespace qmt_reports
