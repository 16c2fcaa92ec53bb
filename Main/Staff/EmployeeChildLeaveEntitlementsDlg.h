#pragma once
// CEmployeeChildLeaveEntitlementsDlg: the employee dialog's page of the
// yearly leave entitlements: for the year in its edit, every visible leave
// type that carries an entitlement with the employee's entitlement, the
// leave remaining from the year before and their sum, edited in
// CLeaveEntitlementDlg. Nothing is deleted here; the edits of every year
// shown stay until the dialog ends. Rules: EmployeeChildRules.h.

#include "EmployeeChildRules.h"
#include "EmployeePage.h"

#include <Dialog.h>
#include <vector>

class CCustomListCtrl;

namespace qmt_staff {

class CLeaveEntitlementDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1013;
    static constexpr int FrameId = 1045;
    static constexpr int UnitId = 1052;
    static constexpr int EntitlementSpinId = 1108;
    static constexpr int RemainingSpinId = 1109;
    static constexpr int EntitlementId = 1117;
    static constexpr int RemainingId = 1118;
    static constexpr int UnitLabelId = 1130;
    static constexpr int LeaveTypeId = 1278;
    static constexpr int YearId = 1279;

    CLeaveEntitlementDlg(std::u16string leaveType, int year, const EntitlementValues& values,
                         qmt_settings::ISettings* settings, QWidget* parent = nullptr);

    EntitlementValues m_values;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    std::u16string m_leaveType;
    int m_year;
    qmt_settings::ISettings* m_settings;
};

class CEmployeeChildLeaveEntitlementsDlg : public CDialog, public IEmployeePage
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1445;
    static constexpr int ListId = 1019;
    static constexpr int EditId = 1022;
    static constexpr int YearId = 1033;
    static constexpr int YearSpinId = 1034;

    explicit CEmployeeChildLeaveEntitlementsDlg(const EmployeePageSetup& setup);
    // Keeps the year (when its save key allows it).
    ~CEmployeeChildLeaveEntitlementsDlg() override;

    CDialog* PageWindow() override { return this; }
    bool LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy) override;
    bool SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee* item) override;

    const LeaveEntitlementSet& Entitlements() const { return m_items; }
    int ShownYear() const { return m_shownYear; }
    CCustomListCtrl* List() const;
    // Edits the selected row's leave type in the shown year.
    void EditSelected();

protected:
    bool OnInitDialog() override;

private:
    int TypedYear() const;
    void Fill(qmt_data::ILeaveType* select);
    void UpdateButtons();
    qmt_data::ILeaveType* SelectedLeaveType() const;

    qmt_data::IEmployee* m_scratch;
    bool m_readOnly;
    qmt_masterdata::MasterDataServices m_services;
    qmt_data::ILeaveEntitlement* m_key = nullptr;
    std::vector<qmt_data::ILeaveType*> m_leaveTypes;
    std::u16string m_hoursSuffix;
    std::u16string m_decimalSeparator;
    int m_shownYear = -1;
    bool m_filling = false;
    bool m_initialised = false;
    LeaveEntitlementSet m_items;
};

} // namespace qmt_staff
