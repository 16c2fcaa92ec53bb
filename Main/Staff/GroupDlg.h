#pragma once
// CGroupDlg: creates a group, creates one as a copy of another, or edits
// (without write access: shows) a group: its name, short name, four colours
// and bold text. The model is CGroupEditor (GroupEditor.h); the dialog moves
// its fields onto the controls, shows its problems and reacts to the
// service's answer as every master-data item dialog does.

#include "GroupEditor.h"
#include "GroupPages.h"

#include <MasterDataItemDlg.h>
#include <MasterDataListDlg.h>
#include <memory>

namespace qmt_staff {

class CGroupDlg : public qmt_masterdata::CMasterDataItemDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1433;
    static constexpr int NameTextColourId = 1080;
    static constexpr int NameBackgroundColourId = 1081;
    static constexpr int ScheduleBackgroundColourId = 1082;
    static constexpr int ScheduleTextColourId = 1083;
    static constexpr int BoldId = 1094;
    static constexpr int PageListId = 1085;
    static constexpr int PagePlaceholderId = 1199;
    static const qmt_masterdata::ItemDialogTexts kTexts;

    // (parent, null, true): a new group under the parent; (the group's
    // parent, group, true): a copy beside it; (the group's parent, group,
    // false): edit it (the root with a null parent).
    CGroupDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IGroup* parent, qmt_data::IGroup* group,
              bool createNew, bool readOnly, QWidget* parent_ = nullptr);

    ~CGroupDlg() override;

    // After IDOK of a new group or copy: the created group's id; else -1.
    std::int32_t GetNewGroupID() const { return m_newGroupId; }

    GroupFields m_fields;

    CGroupChildLeaveBansDlg& LeaveBansPage() { return *m_leaveBans; }
    CGroupChildSpecialPeriodsDlg& SpecialPeriodsPage() { return *m_specialPeriods; }
    void ShowSelectedPage();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void done(int code) override;

private:
    qmt_masterdata::MasterDataServices m_services;
    CGroupEditor m_editor;
    bool m_readOnly;
    std::int32_t m_newGroupId = -1;
    // The detached group the pages make their new items from: the edited
    // group's id, or -1 for a new group.
    qmt_data::IGroup* m_scratch = nullptr;
    std::unique_ptr<CGroupChildLeaveBansDlg> m_leaveBans;
    std::unique_ptr<CGroupChildSpecialPeriodsDlg> m_specialPeriods;
};

// The defaults of a new group from the settings ("GroupDlgDefault...").
GroupFields NewGroupDefaults(qmt_settings::ISettings* settings);

} // namespace qmt_staff
