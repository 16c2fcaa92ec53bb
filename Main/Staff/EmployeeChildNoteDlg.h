#pragma once
// CEmployeeChildNoteDlg: the employee dialog's page of a free note. The page
// shows CR LF line ends, the employee stores LF. New text is limited to 1000
// characters (a line break counting once, as stored); a longer stored note
// is shown and saved whole, never cut without the user doing it.

#include "EmployeePage.h"

#include <Dialog.h>
#include <string>

namespace qmt_staff {

class CEmployeeChildNoteDlg : public CDialog, public IEmployeePage
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1442;
    static constexpr int NoteId = 1204;

    explicit CEmployeeChildNoteDlg(const EmployeePageSetup& setup);

    CDialog* PageWindow() override { return this; }
    bool LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy) override;
    bool SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee* item) override;
    void SaveToEmployee(qmt_data::IEmployee* item);

    // As the page shows it (CR LF line ends).
    std::u16string m_note;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

} // namespace qmt_staff
