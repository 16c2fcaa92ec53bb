#pragma once
// CLeaveTypeDlg: creates, copies or edits one leave type: its names and
// colours, how its absences are charged, its default entitlement, its
// category and its hidden flag. The fields and their switches are in
// LeaveTypeRules.h; the save is the one item editor's.

#include "LeaveTypeRules.h"

#include <MasterDataItemDlg.h>
#include <MasterDataListDlg.h>

namespace qmt_organisation {

class CLeaveTypeDlg : public qmt_masterdata::CMasterDataItemDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 137;
    static constexpr int CountAllId = 1213;
    static constexpr int ChargeNoneId = 1216; // 1216, 1217, 1218: charge types 0, 1, 2
    static constexpr int ChargeHoursId = 1219;
    static constexpr int ChargeHoursSpinId = 1220;
    static constexpr int DaysId = 1221;
    static constexpr int DaysSpinId = 1222;
    static constexpr int EntitledId = 1227;
    static constexpr int CarryOverId = 1228;
    static constexpr int HasCategoryId = 1053;
    static constexpr int CategoryId = 1023;
    static constexpr int CategorySpinId = 1024;
    static constexpr int HiddenId = 1129;

    static const qmt_masterdata::ItemDialogTexts kTexts;

    // leaveType null: a new leave type. Given: edit it, or with copy a new
    // one taken from it.
    CLeaveTypeDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::ILeaveType* leaveType, bool copy,
                  bool readOnly, QWidget* parent = nullptr);

    // The name as the dialog holds it (after IDOK: as saved).
    std::u16string SavedName() const { return m_fields.name; }

    // The fields as the dialog holds them (after IDOK: as saved).
    LeaveTypeFields m_fields;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    void UpdateControls();

    qmt_masterdata::MasterDataServices m_services;
    qmt_masterdata::CItemEditor<qmt_data::ILeaveType> m_editor;
};

} // namespace qmt_organisation
