#pragma once
// CEmployeeChildMembershipsDlg: the employee dialog's first page, the groups
// the employee is a member of, as the group tree cut down to those groups
// and the groups above them. A group whose memberships have periods none of
// which holds today shows its inactive text ("InactiveGroupFormat").
//
// The Edit button opens the memberships dialog on copies of the working
// memberships and takes them back on OK (read-only: to view them).

#include "ChildItemTraits.h"
#include "ChildItems.h"
#include "EmployeePage.h"

#include <Dialog.h>
#include <string>

class QTreeWidget;

namespace qmt_staff {

class CEmployeeChildMembershipsDlg : public CDialog, public IEmployeePage
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1451;
    static constexpr int TreeId = 1033;
    static constexpr int EditId = 1022;

    explicit CEmployeeChildMembershipsDlg(const EmployeePageSetup& setup);

    CDialog* PageWindow() override { return this; }
    bool LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy) override;
    bool SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee* item) override;

    // The employee the page was loaded from; null for a new employee or a
    // copy.
    qmt_data::IEmployee* LoadedEmployee() const { return m_loadedEmployee; }
    CChildItemArray<MembershipTraits>& Memberships() { return m_memberships; }

    // Runs the memberships dialog on copies of the working memberships.
    void EditMemberships();
    // Fills the tree from the working memberships.
    void FillTree();

protected:
    bool OnInitDialog() override;

private:
    qmt_data::IEmployee* m_scratch;
    qmt_data::IEmployee* m_loadedEmployee = nullptr;
    bool m_readOnly;
    qmt_masterdata::MasterDataServices m_services;
    CChildItemArray<MembershipTraits> m_memberships;
};

} // namespace qmt_staff
