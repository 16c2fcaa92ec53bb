#pragma once
// CShiftCycleAssignmentsDlg: assigns one shift cycle to many employees at
// once: the cycle, the first and the last day, the week (or day) of the
// cycle it starts with, and the ticked employees of a group, who may be
// changed by the current user. It only creates assignments, one per ticked
// employee, in one document.

#include "ShiftCycleRules.h"

#include <DayNumber.h>
#include <MasterDataListDlg.h>
#include <ResizeDialog.h>

class CCheckListBoxCtrl;
class QTreeWidget;

namespace qmt_organisation {

class CShiftCycleAssignmentsDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1008;
    static constexpr int StartId = 1062;
    static constexpr int StartCalendarId = 1063;
    static constexpr int StartSpinId = 1064;
    static constexpr int EndId = 1065;
    static constexpr int EndSpinId = 1066;
    static constexpr int EndCalendarId = 1067;
    static constexpr int CycleId = 1079;
    static constexpr int OffsetId = 1106;
    static constexpr int OffsetSpinId = 1107;
    static constexpr int GroupsId = 1033;
    static constexpr int EmployeesId = 1024;
    static constexpr int NoEmployeeStringId = 7485;
    static constexpr int DescriptionStringId = 7480;
    static constexpr int TitleStringId = 7479;

    CShiftCycleAssignmentsDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IShiftCycle* cycle,
                              QWidget* parent = nullptr);

    DayNumber m_start;
    DayNumber m_end;
    int m_offset = 1;
    // The cycles offered, by combo entry.
    const std::vector<qmt_data::IShiftCycle*>& Cycles() const { return m_cycles; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void done(int code) override;

private:
    qmt_data::IShiftCycle* SelectedCycle() const;
    void FillEmployees();
    void UpdateOffsetRange();
    void OnCalendar(int editId);

    qmt_masterdata::MasterDataServices m_services;
    qmt_data::IShiftCycle* m_preselected;
    std::vector<qmt_data::IShiftCycle*> m_cycles;
};

} // namespace qmt_organisation
