/*
 * Writes, changes or deletes notes from one dialog, whose mode is fixed at construction by whether
 * a note is passed. The opener presets the dates and the text, OnInitDialog puts them into the
 * controls, and DoDataExchange reads them back at the start of OnOK. OnOK then collects the
 * changes, sends them, and adds the text to the history once the send has succeeded. Between those
 * steps the dialog holds ids, and FindNote and FindEmployees turn them into items just before use.
 */
#include "NoteDlg.h"

#include "DialogBarInput.h"
#include "NotesInput.h"
#include "SendChanges.h"

#include <ControlHelpers.h>
#include <MessageBox.h>
#include <ControlWrappers.h>
#include <DateTimeEdits.h>
#include <EmployeeLists.h>
#include <NumericEdits.h>
#include <PlanItemHelpers.h>
#include <QComboBox>
#include <QLabel>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <SharedHelpers.h>
#include <SmallDialogs.h>
#include <qmt_data.h>

namespace {

constexpr int kNewNotesDescription = 27000;
constexpr int kChangedNoteDescription = 27001;
constexpr int kDeletedNoteDescription = 27002;
constexpr int kDeleteNoteQuestion = 27010;
constexpr int kNoteGoneMessage = 27012;
// Used both as the default of the setting and as the fallback passed to FormatEmployeeName. An
// employee with a first name reads "Smith, Ann"; without one, just "Smith".
constexpr const char16_t* kEmployeeFormat =
    u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}";

} // namespace

// The template is chosen from the note parameter, because the base class is built before
// m_existing has a value.
CNoteDlg::CNoteDlg(const DataEntryHost& host, EmployeeVector employees, qmt_data::INote* note,
                   QWidget* parent)
    : CResizeDialog(qmt_controls::TemplateWithControls(note == nullptr ? kNewTemplate : kExistingTemplate),
                    parent),
      m_host(host), m_existing(note != nullptr)
{
    for (qmt_data::IEmployee* employee : employees)
        if (employee != nullptr)
            m_employeeIds.push_back(employee->GetID());
    if (note != nullptr) {
        m_noteId = note->GetID();
        // A note without an employee leaves m_noteEmployeeId at -1, the id FindNote then searches
        // with.
        if (qmt_data::IEmployee* owner = note->GetEmployee())
            m_noteEmployeeId = owner->GetID();
    }
    RouteCalendarButtons(*this);
}

// Goes from employee to notes to note and gives null as soon as one step finds nothing. The
// pointer is good only until the next send, so it must not be kept in a member.
qmt_data::INote* CNoteDlg::FindNote() const
{
    qmt_data::IEmployee* employee = m_existing ? FindEmployee(m_host, m_noteEmployeeId) : nullptr;
    qmt_data::INotes* notes = employee != nullptr ? employee->GetNotes() : nullptr;
    return notes != nullptr ? notes->GetByID(m_noteId) : nullptr;
}

EmployeeVector CNoteDlg::FindEmployees() const
{
    EmployeeVector employees;
    for (const std::int32_t id : m_employeeIds)
        if (qmt_data::IEmployee* employee = FindEmployee(m_host, id))
            employees.push_back(employee);
    return employees;
}

CNoteDlg::~CNoteDlg()
{
    // Storing in the destructor covers every way the dialog can end. New and existing notes share
    // this key, and so share one remembered size.
    StoreSize(m_host.settings, "NoteDlgLastSize");
}

bool CNoteDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_host.settings, "NoteDlgLastSize");
    const std::u16string format = ReadStringSetting(m_host, "DialogEmployeeFormat", kEmployeeFormat);
    QString title;
    if (m_existing) {
        qmt_data::INote* note = FindNote();
        title = qmt_platform::FormatResString(
            29002, {qmt_platform::ToQString(qmt_toolkit::FormatEmployeeName(
                       FindEmployee(m_host, m_noteEmployeeId), format, kEmployeeFormat))});
        // The note may already be gone when the dialog opens; the date label then keeps its
        // template text.
        if (auto* date = Control<QLabel>(kDateTextId); date != nullptr && note != nullptr)
            date->setText(qmt_platform::ToQString(qmt_toolkit::FormatDateOrDefault(note->GetDate(), u"", u"")));
    } else {
        SetUp(*this);
        const EmployeeVector employees = FindEmployees();
        // One employee is named in the title; any other number, even 0, is shown as a count of
        // those still found.
        title = employees.size() == 1
                    ? qmt_platform::FormatResString(29000,
                                                    {qmt_platform::ToQString(qmt_toolkit::FormatEmployeeName(
                                                        employees.front(), format, kEmployeeFormat))})
                    : qmt_platform::FormatResString(29001, {QString::number(qulonglong(employees.size()))});
    }
    setWindowTitle(title);

    // The preset text is brought to one line first, in the same form as the entries
    // FillNotesHistoryCombo adds to the list.
    m_text = SingleLineNoteText(m_text);
    const std::vector<std::u16string> history = LoadNotesHistory(m_host);
    if (auto* combo = Control<QComboBox>(kTextId)) {
        FillNotesHistoryCombo(m_host, *combo);
        // Qt makes the first entry current when an empty combo box is filled, so the selection is
        // cleared to keep the latest history text from appearing unasked.
        combo->setCurrentIndex(-1);
    }
    // The latest history text is used only when the opener preset nothing. This must come before
    // UpdateData(false), which copies m_text into the control.
    if (m_text.empty() && !history.empty() && ReadBoolSetting(m_host, "NoteDlgSelectLastNote", false))
        m_text = SingleLineNoteText(history.front());
    UpdateData(false);
    if (QWidget* combo = GetDlgItem(kTextId))
        combo->setFocus();
    return true;
}

void CNoteDlg::DoDataExchange(CDataExchange& dx)
{
    // The day fields are exchanged for new notes only; for an existing note m_first and m_last
    // keep what the opener set.
    if (!m_existing) {
        DDX_DayNumber(dx, kFirstDateId, m_first);
        DDX_DayNumber(dx, kLastDateId, m_last);
    }
    DDX_Text(dx, kTextId, m_text);
    // The limit counts UTF-16 units and applies on saving: a text of 512 units is cut to its first
    // 500.
    if (dx.IsSaving() && m_text.size() > std::size_t(kMaxTextLength))
        m_text.resize(std::size_t(kMaxTextLength));
}

void CNoteDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    qmt_rest::CScheduleDataChanges changes;
    int description = kNewNotesDescription;
    // The note and the employees are looked up on every OK, also on the one
    // after a failed send: the dialog keeps only their ids.
    if (!m_existing) {
        // An empty text means deletion for an existing note, but for new notes there is nothing to
        // write, so the dialog ends as cancelled.
        if (m_text.empty()) {
            EndDialog(qmt_platform::IDCANCEL);
            return;
        }
        // AddNoteChanges walks upwards from first to last, so dates entered the wrong way round
        // are exchanged.
        if (m_last < m_first)
            std::swap(m_first, m_last);
        // A range beyond the entry's bounds was refused with its message:
        // the input stays for a shorter range.
        if (!AddNoteChanges(m_host, changes, FindEmployees(), m_first, m_last, m_text))
            return;
    } else if (qmt_data::INote* note = FindNote(); note == nullptr) {
        // Deleted meanwhile (a send's answer or a refresh took it away):
        // there is nothing left to change.
        qmt_platform::MessageBoxById(kNoteGoneMessage, qmt_platform::MessageIcon::Information,
                                     qmt_platform::MessageButtons::Ok, this);
        EndDialog(qmt_platform::IDCANCEL);
        return;
    } else if (!m_text.empty()) {
        // The new text goes into a copy, so the note in the data module keeps its old text if the
        // send fails. If no copy can be created, changes stays empty and the check below ends the
        // dialog as cancelled.
        qmt_data::INote* changed = note->GetCollection()->CreateItem();
        if (changed != nullptr) {
            changed->CopyFrom(note);
            changed->SetText(m_text.c_str());
            qmt_rest::CScheduleDataChanges::AddItem(changes.updated, changed);
        }
        description = kChangedNoteDescription;
    } else {
        // Declining the question returns without ending the dialog, so the user can still enter a
        // text.
        if (ReadBoolSetting(m_host, "ViewDataInputConfirmDeleteItem", false) &&
            !qmt_plan::AskQuestion(kDeleteNoteQuestion))
            return;
        qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, note);
        description = kDeletedNoteDescription;
    }
    // AddNoteChanges also succeeds without adding anything, for example when none of the employees
    // is employed on the chosen days.
    if (!HasScheduleDataChanges(changes)) {
        EndDialog(qmt_platform::IDCANCEL);
        return;
    }
    // The answer is applied inside the send: no item looked up above is
    // used after it.
    const int result = SendScheduleDataChanges(m_host.rest, changes, description);
    // The host learns of the result before the dialog acts on it, for failures as well as
    // successes.
    if (m_host.onRequestResult)
        m_host.onRequestResult(result);
    // True means the send was not done. The dialog has then either been given an end code or stays
    // open with its input.
    if (EndDialogForRequestResult(this, result))
        return;
    // After a deletion m_text is empty, which AddToNotesHistory ignores.
    AddToNotesHistory(m_host, m_text);
    EndDialog(qmt_platform::IDOK);
}
