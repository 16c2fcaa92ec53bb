#pragma once
// CLeaveTypesDlg: the list of the schedule's leave types, the one
// master-data list dialog with the leave type dialog, the leave type sort
// dialog and the leave type's in-use check (an entitlement or an absence
// of any employee names it).

#include "LeaveTypeDlg.h"

#include <MasterDataListDlg.h>
#include <SortItemsDlg.h>

namespace qmt_organisation {

class CLeaveTypesDlg
    : public qmt_masterdata::TKindListDlg<qmt_data::ILeaveType, CLeaveTypeDlg, qmt_masterdata::TSortItemsDlg<qmt_data::ILeaveType>>
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1416;
    static const qmt_masterdata::ListDialogSetup kSetup;
    static const qmt_masterdata::SortDialogSetup kSortSetup;

    CLeaveTypesDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent = nullptr);
};

} // namespace qmt_organisation
