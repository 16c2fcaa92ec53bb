#pragma once
// CWorkplaceDlg: creates, copies or edits one workplace (name, short name,
// hidden). CWorkplacesDlg: the list of workplaces; a workplace still given
// to a shift-cycle element or to a fixed, modified or custom shift is
// deleted only after the warning question.

#include <MasterDataItemDlg.h>
#include <MasterDataListDlg.h>
#include <SortItemsDlg.h>

namespace qmt_organisation {

class CWorkplaceDlg : public qmt_masterdata::CMasterDataItemDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1408;
    static constexpr int HiddenId = 1129;
    static const qmt_masterdata::ItemDialogTexts kTexts;

    CWorkplaceDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IWorkplace* workplace, bool copy,
                  bool readOnly, QWidget* parent = nullptr);

    // The name as the dialog holds it (after IDOK: as saved).
    std::u16string SavedName() const { return m_name; }

    std::u16string m_name;
    std::u16string m_shortName;
    bool m_hidden = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    qmt_masterdata::MasterDataServices m_services;
    qmt_masterdata::CItemEditor<qmt_data::IWorkplace> m_editor;
};

class CWorkplacesDlg
    : public qmt_masterdata::TKindListDlg<qmt_data::IWorkplace, CWorkplaceDlg, qmt_masterdata::TSortItemsDlg<qmt_data::IWorkplace>>
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1407;
    static const qmt_masterdata::ListDialogSetup kSetup;
    static const qmt_masterdata::SortDialogSetup kSortSetup;

    CWorkplacesDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent = nullptr);
};

} // namespace qmt_organisation
