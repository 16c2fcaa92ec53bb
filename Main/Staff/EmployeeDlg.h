#pragma once
// CEmployeeDlg: creates, copies or edits one employee with all the
// employee's master data. Every edit happens on detached copies held by the
// pages (EmployeePage.h); OK posts one change document with the employee
// and only the child items that changed, and ends the dialog only when the
// service took it (result 0). Refusals and unknown codes keep the dialog
// open with the user's input; 1001 to 1003 end it for the main window.
//
// Modes: no employee (new), an employee with createNew (a copy: its fields
// and child items as new ones, the last name with the copy suffix), an
// employee alone (edit; read-only when the user may not change it).

#include "EmployeePage.h"
#include "EmployeeRules.h"

#include <Dialog.h>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qmt_staff {

class CEmployeeChildEmploymentPeriodsDlg;
class CEmployeeChildMembershipsDlg;

struct EmployeeDlgServices
{
    qmt_masterdata::MasterDataServices services;
    // Empties the host's undo list (a restricted user's change that the user
    // could not take back); nothing happens without one.
    std::function<void()> clearUndoList;
};

class CEmployeeDlg : public CDialog, public IEmployeeDlgHost
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1439;
    static constexpr int LastNameId = 1092;
    static constexpr int FirstNameId = 1043;
    static constexpr int PersonnelNumberId = 1091;
    static constexpr int SalutationId = 1097;
    static constexpr int BirthdayId = 1093;
    static constexpr int BirthdaySpinId = 1094;
    static constexpr int CalendarId = 1014;
    static constexpr int FunctionId = 1048;
    static constexpr int FirstLabelId = 1300;
    static constexpr int FirstValueId = 1320;
    static constexpr int FieldNamesId = 1128;
    static constexpr int PageListId = 1085;
    static constexpr int PageFrameId = 1199;
    // The information block: the current employment period and the
    // current individual working time, or a line saying there is none.
    static constexpr int PeriodLabelId = 1099;
    static constexpr int PeriodStartId = 1100;
    static constexpr int PeriodToId = 1101;
    static constexpr int PeriodEndId = 1102;
    static constexpr int NoPeriodId = 1105;
    static constexpr int WorkingTimeFromId = 1103;
    static constexpr int WorkingTimeStartId = 1104;
    static constexpr int WorkingTimeToId = 1106;
    static constexpr int WorkingTimeEndId = 1107;
    static constexpr int WorkingTimeModelId = 1108;
    static constexpr int NoWorkingTimeId = 1111;
    static constexpr int WorkingTimeLabelId = 1134;
    static constexpr int PeriodButtonId = 1109;
    static constexpr int WorkingTimeButtonId = 1110;

    CEmployeeDlg(const EmployeeDlgServices& services, qmt_data::IEmployee* employee, bool createNew,
                 bool readOnly, QWidget* parent = nullptr);
    ~CEmployeeDlg() override;

    EmployeeDlgMode Mode() const { return m_mode; }
    bool IsReadOnly() const { return m_readOnly; }
    // False when the pages could not take the employee's items; the opener
    // then does not run the dialog.
    bool IsUsable() const { return m_usable; }
    // After IDOK in the modes new and copy, the new employee's id; -1
    // otherwise.
    std::int32_t GetNewEmployeeID() const { return m_newEmployeeId; }
    qmt_data::IEmployee* ScratchEmployee() const { return m_scratch; }

    // The page of an index of the page list, null when it is not built.
    IEmployeePage* Page(int index) const;
    // Selects the page's entry and shows it.
    void ShowPage(int index);
    int ShownPage() const { return m_shownPage; }

    void UpdateEmploymentInfo() override;
    void UpdateWorkingTimeInfo() override;

    std::u16string m_lastName, m_firstName, m_personnelNumber, m_salutation, m_function;
    DayNumber m_birthday = EmptyDayNumber;
    std::array<std::u16string, kCustomFieldCount> m_customNames;
    std::array<std::u16string, kCustomFieldCount> m_customValues;
    EmployeeWarnings m_warnings;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void done(int code) override;

private:
    bool PassesChecks();
    int Save();
    void UpdateLabels();
    void OnFieldNames();
    void OnCalendar();
    void OnPeriodButton();
    void OnWorkingTimeButton();
    CEmployeeChildEmploymentPeriodsDlg* PeriodsPage() const;
    CEmployeeChildMembershipsDlg* MembershipsPage() const;

    EmployeeDlgServices m_services;
    qmt_data::IEmployee* m_loaded;
    EmployeeDlgMode m_mode;
    bool m_readOnly;
    bool m_usable = true;
    qmt_data::IEmployee* m_scratch = nullptr;
    std::array<std::unique_ptr<IEmployeePage>, kEmployeePageCount> m_pages;
    std::vector<int> m_listPages; // page index of each entry of the page list
    int m_shownPage = -1;
    std::int32_t m_newEmployeeId = -1;
};

} // namespace qmt_staff
