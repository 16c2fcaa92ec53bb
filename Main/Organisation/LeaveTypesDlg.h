#pragma once
// CLeaveTypesDlg: the list of the schedule's leave types, the one
// master-data list dialog with the leave type dialog, the leave type sort
// dialog and the leave type's in-use check (an entitlement or an absence
// of any employee names it).

#include <MasterDataListDlg.h>
#include <SortItemsDlg.h>

namespace qmt_organisation {

class CLeaveTypesDlg : public qmt_masterdata::TMasterDataListDlg<qmt_data::ILeaveType>
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1416;
    static const qmt_masterdata::ListDialogSetup kSetup;
    static const qmt_masterdata::SortDialogSetup kSortSetup;

    CLeaveTypesDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent = nullptr);

protected:
    int RunItemDialog(qmt_data::IItem* item, bool copy, std::u16string& savedName) override;
    bool IsInUse(qmt_data::IItem* item) override;
    int RunSortDialog() override;
};

} // namespace qmt_organisation
