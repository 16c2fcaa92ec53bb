#include "NoteDlg.h"

#include "NotesInput.h"
#include "SendChanges.h"

#include <ControlHelpers.h>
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
constexpr const char16_t* kEmployeeFormat =
    u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}";

} // namespace

CNoteDlg::CNoteDlg(const DataEntryHost& host, EmployeeVector employees, qmt_data::INote* note,
                   QWidget* parent)
    : CResizeDialog(qmt_controls::TemplateWithControls(note == nullptr ? kNewTemplate : kExistingTemplate),
                    parent),
      m_host(host), m_employees(std::move(employees)), m_note(note)
{
    RouteCalendarButtons(*this);
}

CNoteDlg::~CNoteDlg()
{
    StoreSize(m_host.settings, "NoteDlgLastSize");
}

bool CNoteDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_host.settings, "NoteDlgLastSize");
    const std::u16string format = ReadStringSetting(m_host, "DialogEmployeeFormat", kEmployeeFormat);
    QString title;
    if (m_note != nullptr) {
        title = qmt_platform::FormatResString(29002, {qmt_platform::ToQString(qmt_toolkit::FormatEmployeeName(
                                                         m_note->GetEmployee(), format, kEmployeeFormat))});
        if (auto* date = Control<QLabel>(kDateTextId))
            date->setText(
                qmt_platform::ToQString(qmt_toolkit::FormatDateOrDefault(m_note->GetDate(), u"", u"")));
    } else {
        SetUp(*this);
        title = m_employees.size() == 1
                    ? qmt_platform::FormatResString(29000,
                                                    {qmt_platform::ToQString(qmt_toolkit::FormatEmployeeName(
                                                        m_employees.front(), format, kEmployeeFormat))})
                    : qmt_platform::FormatResString(29001, {QString::number(qulonglong(m_employees.size()))});
    }
    setWindowTitle(title);

    m_text = SingleLineNoteText(m_text);
    const std::vector<std::u16string> history = LoadNotesHistory(m_host);
    if (auto* combo = Control<QComboBox>(kTextId)) {
        for (const std::u16string& text : history)
            combo->addItem(qmt_platform::ToQString(SingleLineNoteText(text)));
        combo->setCurrentIndex(-1);
    }
    if (m_text.empty() && !history.empty() && ReadBoolSetting(m_host, "NoteDlgSelectLastNote", false))
        m_text = SingleLineNoteText(history.front());
    UpdateData(false);
    if (QWidget* combo = GetDlgItem(kTextId))
        combo->setFocus();
    return true;
}

void CNoteDlg::DoDataExchange(CDataExchange& dx)
{
    if (m_note == nullptr) {
        DDX_DayNumber(dx, kFirstDateId, m_first);
        DDX_DayNumber(dx, kLastDateId, m_last);
    }
    DDX_Text(dx, kTextId, m_text);
    if (dx.IsSaving() && m_text.size() > std::size_t(kMaxTextLength))
        m_text.resize(std::size_t(kMaxTextLength));
}

void CNoteDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    qmt_rest::CScheduleDataChanges changes;
    int description = kNewNotesDescription;
    if (m_note == nullptr) {
        if (m_text.empty()) {
            EndDialog(qmt_platform::IDCANCEL);
            return;
        }
        if (m_last < m_first)
            std::swap(m_first, m_last);
        AddNoteChanges(m_host, changes, m_employees, m_first, m_last, m_text);
    } else if (!m_text.empty()) {
        qmt_data::INote* changed = m_note->GetCollection()->CreateItem();
        if (changed != nullptr) {
            changed->CopyFrom(m_note);
            changed->SetText(m_text.c_str());
            qmt_rest::CScheduleDataChanges::AddItem(changes.updated, changed);
        }
        description = kChangedNoteDescription;
    } else {
        if (ReadBoolSetting(m_host, "ViewDataInputConfirmDeleteItem", false) &&
            !qmt_plan::AskQuestion(kDeleteNoteQuestion))
            return;
        qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, m_note);
        description = kDeletedNoteDescription;
    }
    if (!HasScheduleDataChanges(changes)) {
        EndDialog(qmt_platform::IDCANCEL);
        return;
    }
    // The answer is applied inside the send: the note is not used after it.
    m_note = nullptr;
    const int result = SendScheduleDataChanges(m_host.rest, changes, description);
    if (m_host.onRequestResult)
        m_host.onRequestResult(result);
    if (EndDialogForRequestResult(this, result))
        return;
    AddToNotesHistory(m_host, m_text);
    EndDialog(qmt_platform::IDOK);
}
