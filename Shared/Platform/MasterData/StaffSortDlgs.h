#pragma once
// The sort dialogs of the staff master data, on the sort dialog base: the
// siblings of one group (CSortGroupsDlg), a list of employees
// (CSortEmployeesDlg), both storing the order like every master-data kind,
// and the rows of the staff-utilisation list
// (CSortStaffUtilizationListItemsDlg), which posts nothing: on OK the
// creator's rows take the new order, and the utilisation list stores them
// when it is confirmed.

#include "MasterDataListDlg.h"
#include "SortBaseDlg.h"

#include <StaffUtilizationList.h>
#include <vector>

namespace qmt_masterdata {

class CSortGroupsDlg : public CSortBaseDlg
{
    Q_OBJECT
public:
    static constexpr int TitleId = 7940;
    static constexpr int LabelStringId = 7941;
    static constexpr int DescriptionId = 7945;
    static constexpr const char* SizeKey = "SortGroupsDlgLastSize";

    // group: the group whose siblings (itself included) are sorted; not the
    // root group.
    CSortGroupsDlg(const MasterDataServices& services, qmt_data::IGroup* group, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void FillList() override;
    void OnOK() override;

private:
    MasterDataServices m_services;
    qmt_data::IGroup* m_group;
};

class CSortEmployeesDlg : public CSortBaseDlg
{
    Q_OBJECT
public:
    static constexpr int TitleId = 8000;
    static constexpr int LabelStringId = 8001;
    static constexpr int DescriptionId = 8002;
    static constexpr const char* SizeKey = "SortEmployeesDlgLastSize";

    // The employees to sort (the dialog keeps its own list; the employees
    // are borrowed from the data module).
    CSortEmployeesDlg(const MasterDataServices& services, std::vector<qmt_data::IEmployee*> employees,
                      QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void FillList() override;
    void OnOK() override;

private:
    MasterDataServices m_services;
    std::vector<qmt_data::IEmployee*> m_employees;
};

class CSortStaffUtilizationListItemsDlg : public CSortBaseDlg
{
    Q_OBJECT
public:
    static constexpr int TitleId = 9551;
    static constexpr int LabelStringId = 9550;
    static constexpr const char* SizeKey = "SortStaffUtilizationListItemsDlgLastSize";

    // rows: the creator's rows, reordered in place on OK (not owned).
    CSortStaffUtilizationListItemsDlg(qmt_settings::ISettings* settings,
                                      qmt_plan::CStaffUtilizationList::Items* rows,
                                      QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void FillList() override;
    void OnOK() override;

private:
    qmt_plan::CStaffUtilizationList::Items* m_rows;
};

// Marks the three dialogs' size keys to be saved.
void MarkStaffSortSettingsToSave(qmt_settings::ISettings* settings);

} // namespace qmt_masterdata
