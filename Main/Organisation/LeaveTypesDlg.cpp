/*
 * Configures the shared master-data list for leave types: two tables supply texts and settings
 * keys for the list and its sort dialog, and the constructor passes them on with the in-use check.
 */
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

// Uses the same show-hidden key as the list, so both dialogs work on one setting.
const qmt_masterdata::SortDialogSetup CLeaveTypesDlg::kSortSetup = {
    .titleId = 7590,
    .labelId = 7591,
    .descriptionId = 7593,
    .sizeKey = "SortLeaveTypesDlgLastSize",
    .showHiddenKey = "LeaveTypesDlgShowHidden",
};

CLeaveTypesDlg::CLeaveTypesDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent)
    : TKindListDlg(kSetup, kSortSetup, qmt_masterdata::IsLeaveTypeInUse, services, readOnly, parent)
{
}

} // namespace qmt_organisation
