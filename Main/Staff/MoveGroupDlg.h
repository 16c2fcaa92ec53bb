#pragma once
// CMoveGroupDlg: moves one group, with everything below it, under another
// parent chosen in the group tree. A target inside the group's own subtree
// and a target that already has a child of the group's name are refused
// before anything is posted (GroupRules.h).

#include <MasterDataListDlg.h>
#include <ResizeDialog.h>
#include <string>

namespace qmt_staff {

class CMoveGroupDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1432;
    static constexpr int GroupTextId = 1041;
    static constexpr int TreeId = 1033;
    static constexpr int OwnSubtreeStringId = 7962;
    static constexpr int NameTakenStringId = 7960;
    static constexpr int DescriptionStringId = 7950;
    static constexpr int RefusedStringId = 7961;
    static constexpr const char* SizeKey = "MoveGroupDlgLastSize";

    // groupText: the group's text as the caller's tree shows it.
    CMoveGroupDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IGroup* group,
                  std::u16string groupText, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void done(int code) override;

private:
    void FocusTree();

    qmt_masterdata::MasterDataServices m_services;
    qmt_data::IGroup* m_group;
    std::u16string m_groupText;
};

} // namespace qmt_staff
