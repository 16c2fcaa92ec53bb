/*
 * Carries an employee's free note between the data item and a plain text edit. Loading puts the
 * note into m_note, the data exchange moves it to and from the edit, and saving first pulls the
 * edit's text back, then writes it to the employee.
 */
#include "EmployeeChildNoteDlg.h"

#include "EmployeeRules.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QtText.h>
#include <algorithm>
#include <qmt_data_employees.h>

namespace qmt_staff {

CEmployeeChildNoteDlg::CEmployeeChildNoteDlg(const EmployeePageSetup&) : CDialog(TemplateId) {}

bool CEmployeeChildNoteDlg::LoadFromEmployee(qmt_data::IEmployee* employee, bool)
{
    const char16_t* note = employee->GetNote();
    m_note = NoteForPage(note != nullptr ? note : u"");
    return true;
}

// The note is written straight to the item, so the change set goes unused; a failed exchange stops
// the save before the item is touched.
bool CEmployeeChildNoteDlg::SaveChanges(qmt_rest::CScheduleDataChanges&, qmt_data::IEmployee* item)
{
    if (!UpdateData(true))
        return false;
    SaveToEmployee(item);
    return true;
}

void CEmployeeChildNoteDlg::SaveToEmployee(qmt_data::IEmployee* item)
{
    item->SetNote(NoteForEmployee(m_note).c_str());
}

bool CEmployeeChildNoteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* edit = Control<QPlainTextEdit>(NoteId)) {
        // Measured on the LF form because toPlainText also returns LF: a, line break, b counts 3
        // here, but would count 4 with CR LF. It is fixed at this point, so the note must already
        // be loaded.
        const int limit = NoteEditLimit(NoteForEmployee(m_note));
        connect(edit, &QPlainTextEdit::textChanged, this, [edit, limit] {
            // Typing and pasting stop at the limit; what was loaded stays.
            const QString text = edit->toPlainText();
            if (text.size() > limit) {
                QTextCursor cursor = edit->textCursor();
                // Without the blocker, setPlainText would emit textChanged and enter this handler
                // again.
                const QSignalBlocker blocker(edit);
                edit->setPlainText(text.left(limit));
                cursor.setPosition(std::min(cursor.position(), limit));
                edit->setTextCursor(cursor);
            }
        });
    }
    return true;
}

void CEmployeeChildNoteDlg::DoDataExchange(CDataExchange& dx)
{
    auto* edit = Control<QPlainTextEdit>(NoteId);
    if (edit == nullptr)
        return;
    // The edit holds LF; the page's member CR LF.
    if (dx.IsSaving())
        m_note = NoteForPage(qmt_platform::FromQString(edit->toPlainText()));
    else
        edit->setPlainText(qmt_platform::ToQString(NoteForEmployee(m_note)));
}

} // namespace qmt_staff
