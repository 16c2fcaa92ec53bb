#include "LeaveTypesDlg.h"

#include "LeaveTypeDlg.h"

#include <InUse.h>
#include <qmt_data_leave.h>

namespace qmt_organisation {

const qmt_masterdata::ListDialogSetup CLeaveTypesDlg::kSetup = {
    .templateId = TemplateId,
    .titleId = 7569,
    .sizeKey = "LeaveTypesDlgLastSize",
    .showHiddenKey = "LeaveTypesDlgShowHidden",
    .confirmDeleteKey = "LeaveTypesDlgConfirmDelete",
    .deleteQuestionId = 7550,
    .deleteQuestionHasInUseVariant = true,
    .deleteDescriptionId = 7562,
};

const qmt_masterdata::SortDialogSetup CLeaveTypesDlg::kSortSetup = {
    .titleId = 7590,
    .labelId = 7591,
    .descriptionId = 7593,
    .sizeKey = "SortLeaveTypesDlgLastSize",
    .showHiddenKey = "LeaveTypesDlgShowHidden",
};

CLeaveTypesDlg::CLeaveTypesDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent)
    : TMasterDataListDlg(kSetup, services, readOnly, parent)
{
}

int CLeaveTypesDlg::RunItemDialog(qmt_data::IItem* item, bool copy, std::u16string& savedName)
{
    CLeaveTypeDlg dialog(m_services, static_cast<qmt_data::ILeaveType*>(item), copy, m_readOnly, this);
    const int endCode = dialog.DoModal();
    savedName = dialog.m_fields.name;
    return endCode;
}

bool CLeaveTypesDlg::IsInUse(qmt_data::IItem* item)
{
    return qmt_masterdata::IsLeaveTypeInUse(m_services.data, static_cast<qmt_data::ILeaveType*>(item));
}

int CLeaveTypesDlg::RunSortDialog()
{
    qmt_masterdata::TSortItemsDlg<qmt_data::ILeaveType> dialog(kSortSetup, m_services, this);
    return dialog.DoModal();
}

} // namespace qmt_organisation
