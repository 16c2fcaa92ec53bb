#pragma once
// The memberships dialog (1452) opened by the memberships page's Edit
// button, the membership dialog (1453) with one group's periods, and the
// period dialog (1454). All three work on detached copies of the
// employee's memberships; the caller takes them back only on OK.

#include "EmployeeChildEmploymentPeriodsDlg.h"
#include "MembershipRules.h"

#include <MasterDataListDlg.h>
#include <ResizeDialog.h>
#include <cstdint>
#include <string>
#include <vector>

class QIcon;
class QTreeWidgetItem;
class CCustomListCtrl;

namespace qmt_data {
class IEmployee;
class IGroup;
class IMembership;
} // namespace qmt_data

namespace qmt_staff {

// The group-tree images of a group in the membership trees: the group's
// images while the employee is no member, else the membership's.
QIcon MembershipIcon(MembershipState state);

// The period dialog of the employment periods with the membership's rate.
class CMembershipPeriodDlg : public CEmploymentPeriodDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1454;
    static constexpr int RateFrameId = 1145;
    static constexpr int RateLabelId = 1141;
    static constexpr int RateId = 1142;
    static constexpr int RateSpinId = 1143;

    CMembershipPeriodDlg(bool isNew, bool showRate, QWidget* parent = nullptr);

    bool m_showRate;
    int m_rate = 100;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CMembershipDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1453;
    static constexpr int GroupTextId = 1144;
    static constexpr int ListId = 1019;
    static constexpr int AddId = 1032;
    static constexpr int EditId = 1022;
    static constexpr int RemoveId = 1021;
    static constexpr int NoMembershipMessage = 9220;
    static constexpr int OverlapQuestion = 9225;
    // The remembered size; the caller stores it however the dialog ended.
    static constexpr const char* SizeKey = "MembershipDlgLastSize";

    // Takes the memberships (detached copies, owned from here).
    CMembershipDlg(qmt_data::IGroup* group, bool readOnly, qmt_settings::ISettings* settings,
                   qmt_data::IEmployee* scratch, std::u16string groupText,
                   std::vector<qmt_data::IMembership*> memberships, QWidget* parent = nullptr);
    ~CMembershipDlg() override;

    // In the order of the list.
    const std::vector<qmt_data::IMembership*>& Memberships() const { return m_memberships; }
    CCustomListCtrl* List() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Fill(qmt_data::IMembership* select);
    void UpdateButtons();
    qmt_data::IMembership* Selected() const;
    void EditPeriod(qmt_data::IMembership* membership, bool isNew);
    void OnRemove();

    qmt_data::IGroup* m_group;
    qmt_data::IEmployee* m_scratch;
    bool m_readOnly;
    bool m_showRate = false;
    bool m_filling = false;
    std::vector<qmt_data::IMembership*> m_memberships;
    qmt_settings::ISettings* m_settings;
    std::u16string m_groupText;
};

class CMembershipsDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1452;
    static constexpr int TreeId = 1033;
    static constexpr int AddId = 1023;
    static constexpr int EditId = 1024;
    static constexpr int RemoveId = 1025;
    // The remembered size; the caller stores it however the dialog ended.
    static constexpr const char* SizeKey = "MembershipsDlgLastSize";

    // Takes the working memberships (detached copies, owned until the
    // caller takes them with TakeMemberships).
    CMembershipsDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IEmployee* scratch, bool readOnly,
                    std::vector<qmt_data::IMembership*> working, QWidget* parent = nullptr);
    ~CMembershipsDlg() override;

    const std::vector<qmt_data::IMembership*>& Memberships() const { return m_working; }
    std::vector<qmt_data::IMembership*> TakeMemberships();
    // The tree item of a group; null when it has none.
    QTreeWidgetItem* ItemOf(qmt_data::IGroup* group) const;

protected:
    bool OnInitDialog() override;

private:
    void FillTree();
    void RefreshItem(QTreeWidgetItem* item);
    void UpdateButtons();
    qmt_data::IGroup* SelectedGroup() const;
    bool IsMember(qmt_data::IGroup* group) const;
    bool IsWritable(qmt_data::IGroup* group) const;
    void OnAdd();
    void OnEdit();
    void OnRemove();
    // Releases the group's working memberships, keeping the others in order.
    void ReleaseMembershipsOf(qmt_data::IGroup* group);

    qmt_masterdata::MasterDataServices m_services;
    qmt_data::IEmployee* m_scratch;
    bool m_readOnly;
    std::vector<qmt_data::IMembership*> m_working;
    std::u16string m_inactiveTemplate;
    std::u16string m_nameTemplate;
};

} // namespace qmt_staff
