#pragma once
// CEmployeeChildShiftCycleAssignmentsDlg: the employee dialog's page of the
// shift-cycle assignments (from a start to an end day the employee works a
// cycle, entering it at an offset shown 1-based), all or those touching one
// year, edited in CShiftCycleAssignmentDlg. A restricted user works only
// with the cycles whose shift types are all in the user's categories.
// Rules: EmployeeChildRules.h.

#include "ChildItemTraits.h"
#include "ChildItems.h"
#include "ChildListPage.h"
#include "EmployeePage.h"

#include <ResizeDialog.h>

namespace qmt_staff {

class CShiftCycleAssignmentDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1473;
    static constexpr int StartId = 1062;
    static constexpr int StartCalendarId = 1063;
    static constexpr int StartSpinId = 1064;
    static constexpr int EndId = 1065;
    static constexpr int EndSpinId = 1066;
    static constexpr int EndCalendarId = 1067;
    static constexpr int CycleId = 1079;
    static constexpr int OffsetId = 1106;
    static constexpr int OffsetSpinId = 1107;

    CShiftCycleAssignmentDlg(bool isNew, const qmt_masterdata::MasterDataServices& services,
                             QWidget* parent = nullptr);

    DayNumber m_start;
    DayNumber m_end;
    qmt_data::IShiftCycle* m_cycle = nullptr;
    int m_offset = 1; // 1-based

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void done(int code) override;

private:
    qmt_data::IShiftCycle* SelectedCycle() const;
    void ApplyOffsetRange();

    bool m_new;
    qmt_masterdata::MasterDataServices m_services;
};

class CEmployeeChildShiftCycleAssignmentsDlg : public CChildListPage, public IEmployeePage
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1446;

    explicit CEmployeeChildShiftCycleAssignmentsDlg(const EmployeePageSetup& setup);

    CDialog* PageWindow() override { return this; }
    bool LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy) override;
    bool SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee* item) override;

    const CChildItemArray<ShiftCycleAssignmentTraits>& Assignments() const { return m_items; }

protected:
    void SetUpColumns(CCustomListCtrl& list) override;
    void AppendRows(CCustomListCtrl& list, const ChildListFilter& filter) override;
    void EditItem(void* item, bool isNew) override;
    bool RemoveItem(void* item) override;
    bool CanAdd() const override;
    bool CanChange(void* item) const override;

private:
    qmt_data::IEmployee* m_scratch;
    qmt_masterdata::MasterDataServices m_services;
    CChildItemArray<ShiftCycleAssignmentTraits> m_items;
};

} // namespace qmt_staff
