#pragma once
// The staff-utilisation list dialogs: CStaffUtilizationListDlg chooses what
// the plan views' and reports' utilisation list shows (the standard rows or
// the user's own rows, and the requirement columns); CStaffUtilizationListItemDlg
// edits one of the user's rows (a group and a set of shift types or leave
// types, with an optional name). Thin shells over StaffUtilizationListRules.h.

#include <MasterDataListDlg.h>
#include <ResizeDialog.h>
#include <StaffUtilizationList.h>

#include <set>
#include <string>
#include <vector>

namespace qmt_staff {

class CStaffUtilizationListItemDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 354;
    static constexpr int LabelId = 1257;
    static constexpr int TypeListId = 1256;
    static constexpr int GroupTreeId = 1033;
    static constexpr int NameId = 1041;
    static constexpr int NewTitleStringId = 9500;
    static constexpr int EditTitleStringId = 9501;
    static constexpr int ShiftTypesLabelStringId = 9510;
    static constexpr int LeaveTypesLabelStringId = 9511;
    static constexpr int NoShiftTypeStringId = 9520;
    static constexpr int NoLeaveTypeStringId = 9521;
    static constexpr int TooManyTypesStringId = 9523;
    static constexpr int NameTakenStringId = 9525;
    static constexpr int TooLongStringId = 9526;
    static constexpr const char* SizeKey = "StaffUtilizationListItemDlgLastSize";

    // row: the values to start from (null: an empty row); it is the edited
    // row only when isNew is false.
    CStaffUtilizationListItemDlg(const qmt_masterdata::MasterDataServices& services, bool isShiftTypes, bool isNew,
                                 const qmt_plan::CStaffUtilizationListItem* row, QWidget* parent = nullptr);

    // The names of the list's other rows (filled before DoModal).
    std::set<std::u16string> otherNames;

    // Writes the dialog's values into the row.
    void StoreToItem(qmt_plan::CStaffUtilizationListItem& row) const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void done(int code) override;

private:
    void FocusControl(int id);

    qmt_masterdata::MasterDataServices m_services;
    bool m_isShiftTypes;
    const qmt_plan::CStaffUtilizationListItem* m_edited = nullptr;
    int m_maxNameLength = 100;
    std::vector<qmt_data::IShiftType*> m_shiftTypes;
    std::vector<qmt_data::ILeaveType*> m_leaveTypes;
    qmt_data::IGroup* m_group = nullptr;
    std::u16string m_name;
};

class CStaffUtilizationListDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 182;
    static constexpr int StandardRowsId = 1247; // radio group: 1247 standard, 1248 custom
    static constexpr int CustomRowsId = 1248;
    static constexpr int ShiftTypesId = 1249; // radio group: 1249, 1250, 1251
    static constexpr int LeaveTypesId = 1250;
    static constexpr int BothTypesId = 1251;
    static constexpr int RowListId = 1019;
    static constexpr int AddId = 1032;
    static constexpr int EditId = 1022;
    static constexpr int RemoveId = 1021;
    static constexpr int SortId = 1033;
    static constexpr int ShowRequirementId = 1150;
    static constexpr int ShowMaxRequirementId = 1151;
    static constexpr int ShowUnderOverStaffingId = 1152;
    static constexpr int AddMenuId = 184;
    static constexpr int CommandNewShiftTypeRow = 32912;
    static constexpr int CommandNewLeaveTypeRow = 32913;
    static constexpr int CommandCopyRow = 32861;
    static constexpr int DescriptionStringId = 9540;
    static constexpr const char* SizeKey = "StaffUtilizationListDlgLastSize";

    explicit CStaffUtilizationListDlg(const qmt_masterdata::MasterDataServices& services, QWidget* parent = nullptr);

    const qmt_plan::StaffUtilizationItems& Rows() const { return m_rows; }
    // Runs the row dialog for a new row (from: the row to copy, or null) or
    // an existing one; how the Add menu's commands and Edit arrive.
    void EditRow(bool isShiftTypes, bool isNew, qmt_plan::CStaffUtilizationListItem* row);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void done(int code) override;

private:
    void LoadStoredRows();
    void FillList(const qmt_plan::CStaffUtilizationListItem* select);
    void UpdateControls();
    int SelectedIndex() const;
    void OnAddCommand(int command);
    void OnEdit();
    void OnRemove();
    void OnSort();
    void OnDoubleClick();

    qmt_masterdata::MasterDataServices m_services;
    bool m_fromDatabase = true;
    qmt_plan::StaffUtilizationItems m_rows;
    int m_selection = 0;
    int m_dataTypes = 0;
    int m_showRequirement = 0;
    int m_showMaxRequirement = 1;
    int m_showUnderOverStaffing = 1;
};

// Runs the staff-utilisation list dialog (the main window's command); its end code.
int RunStaffUtilizationListDialog(const qmt_masterdata::MasterDataServices& services, QWidget* parent);

} // namespace qmt_staff
