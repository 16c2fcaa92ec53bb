#pragma once
// CEmployeeChildShiftTypeRestrictionsDlg: the employee dialog's page of the
// shift-type restrictions: a grid with one row per visible shift type and a
// column per weekday and for holidays, each cell the image of its value.
// The user picks a value in the combo box above the grid and drags across
// cells of one row; on release the value goes onto the enabled cells. A
// read-only page clears the selection and changes nothing. Rules:
// ShiftTypeRestrictionRules.h.

#include "EmployeePage.h"
#include "ShiftTypeRestrictionRules.h"

#include <Dialog.h>

class CGridCtrl;

namespace qmt_staff {

class CEmployeeChildShiftTypeRestrictionsDlg : public CDialog, public IEmployeePage
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1444;
    static constexpr int GridId = 1105;
    static constexpr int ValueId = 1122;

    explicit CEmployeeChildShiftTypeRestrictionsDlg(const EmployeePageSetup& setup);

    CDialog* PageWindow() override { return this; }
    bool LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy) override;
    bool SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee* item) override;

    const CShiftTypeRestrictionRules& Rules() const { return m_rules; }
    CGridCtrl* Grid() const;

protected:
    bool OnInitDialog() override;

private:
    void BuildGrid();
    void ShowValues();
    void OnSelectionDone();

    bool m_readOnly;
    qmt_masterdata::MasterDataServices m_services;
    CShiftTypeRestrictionRules m_rules;
    std::vector<std::u16string> m_rowTexts;
};

} // namespace qmt_staff
