#pragma once
// CShiftCycleDlg: creates, copies or edits one shift cycle: its name, its
// length in days or weeks, its hidden flag and its elements, which the user
// paints into a grid of weeks with the shift type picked in the combo box
// (the first entry frees the days). Weekly cycles show the planned hours of
// each week and their average. The elements go with the cycle in one
// document. CShiftCyclesDlg: the list of shift cycles; a cycle assigned to
// any employee is deleted only after the warning question.

#include "ShiftCycleRules.h"

#include <MasterDataItemDlg.h>
#include <MasterDataListDlg.h>
#include <SortItemsDlg.h>

class CGridCtrl;

namespace qmt_organisation {

class CShiftCycleDlg : public qmt_masterdata::CMasterDataItemDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1415;
    static constexpr int LengthId = 1050;
    static constexpr int LengthSpinId = 1051;
    static constexpr int UnitId = 1052;
    static constexpr int PickerId = 1067;
    static constexpr int GridId = 1105;
    static constexpr int HiddenId = 1129;
    static const qmt_masterdata::ItemDialogTexts kTexts;

    CShiftCycleDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IShiftCycle* cycle, bool copy,
                   bool readOnly, QWidget* parent = nullptr);

    // The name as the dialog holds it (after IDOK: as saved).
    std::u16string SavedName() const { return m_name; }

    std::u16string m_name;
    int m_length = 1;
    int m_unit = kUnitWeeks;
    bool m_hidden = false;
    CycleElements m_elements;

    // The grid's notification that a selection is done: paints the picked
    // shift type into the selected cells.
    void OnGridSelectionDone();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    int Days() const;
    void OnLengthOrUnitChanged();
    void FillPicker();
    void BuildGrid();
    void FillCells();

    qmt_masterdata::MasterDataServices m_services;
    qmt_masterdata::CItemEditor<qmt_data::IShiftCycle> m_editor;
    std::vector<qmt_data::IShiftCycleElement*> m_stored;
    std::vector<qmt_data::IShiftType*> m_pickerTypes; // by picker entry; entry 0 frees
    int m_maxLength = kMaxCycleLength;
    int m_shownLength = -1;
    int m_shownUnit = -1;
    CGridCtrl* m_grid = nullptr;
};

class CShiftCyclesDlg
    : public qmt_masterdata::TKindListDlg<qmt_data::IShiftCycle, CShiftCycleDlg,
                                          qmt_masterdata::TSortItemsDlg<qmt_data::IShiftCycle>>
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1414;
    static constexpr int AssignmentsId = 1023;
    static const qmt_masterdata::ListDialogSetup kSetup;
    static const qmt_masterdata::SortDialogSetup kSortSetup;

    CShiftCyclesDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent = nullptr);

protected:
    // Assignments: also for restricted users (whose list is read-only) when
    // the cycle's shift types lie in their categories; never for read-only
    // rights.
    void UpdateExtraButtons() override;

private:
    void OnAssignments();
};

} // namespace qmt_organisation
