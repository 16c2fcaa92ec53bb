#pragma once
// CNoteDlg: writes one note text for some employees over a range of days
// (a day that has a note gets its text replaced), or changes or deletes one
// existing note (an emptied text deletes it). The text box offers the notes
// history. The dialog sends its own change document; the send's result goes
// to the host like every other send of the data input, and a lost login, a
// missing schedule or a schedule to reopen end the dialog with 1001 to 1003.
//
// The dialog keeps the note and the employees by id and looks them up again
// on every OK: a failed send keeps the dialog open, and the next OK must
// still change or delete the same note (a send may apply an answer that
// replaces the data module's items).

#include "AccessChecks.h"
#include "DateRangeControls.h"

#include <ResizeDialog.h>
#include <cstdint>
#include <string>
#include <vector>

namespace qmt_data {
class INote;
}

class CNoteDlg : public CResizeDialog, public DateRangeControls
{
    Q_OBJECT
public:
    static constexpr int kNewTemplate = 1477;
    static constexpr int kExistingTemplate = 1478;
    static constexpr int kDateTextId = 1205;
    static constexpr int kTextId = 1233;
    static constexpr int kMaxTextLength = 500;

    // New notes for the employees (note null), or the existing note.
    CNoteDlg(const DataEntryHost& host, EmployeeVector employees, qmt_data::INote* note,
             QWidget* parent = nullptr);
    ~CNoteDlg() override;

    std::uint32_t m_first = 0;
    std::uint32_t m_last = 0;
    std::u16string m_text;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // The existing note as the data module holds it now; null when it is
    // gone (or for new notes).
    qmt_data::INote* FindNote() const;
    // The employees of new notes as the data module holds them now; those
    // that are gone are left out.
    EmployeeVector FindEmployees() const;

    DataEntryHost m_host;
    std::vector<std::int32_t> m_employeeIds;
    bool m_existing;
    std::int32_t m_noteEmployeeId = -1;
    std::int32_t m_noteId = -1;
};
