#pragma once
// CShiftRequirementsDlg: how many employees each shift type needs in each
// group, per weekday and on holidays, as a minimum and an optional maximum.
// The user picks a group in the tree, chooses minimum or maximum, types a
// number and drags across cells of one shift type's row; the edits of all
// groups are posted together on OK as one document.

#include "ShiftRequirementRules.h"

#include <MasterDataListDlg.h>
#include <ResizeDialog.h>
#include <vector>
#include <ResourceImages.h>

namespace qmt_organisation {

class CShiftRequirementsDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1011;
    static constexpr int TreeId = 1033;
    static constexpr int ModeId = 1111;
    static constexpr int ValueId = 1112;
    static constexpr int ValueSpinId = 1113;
    static constexpr int NoMaximumId = 1114;
    static constexpr int OptionsId = 1044;
    static constexpr int OptionsIconId = 336;
    static constexpr int GridId = 1105;
    static constexpr int ShowMaximumCommandId = 32851;
    static constexpr int MinimumStringId = 7760;
    static constexpr int MaximumStringId = 7761;
    static constexpr int CornerStringId = 7765;
    static constexpr int DescriptionStringId = 7770;
    static constexpr int FirstWeekdayStringId = 1000;
    static constexpr int HolidayStringId = 1007;
    static constexpr const char* SizeKey = "ShiftRequirementGridDlgLastSize";
    static constexpr const char* ShowMaximumKey = "ShiftRequirementGridDlgShowMaxRequirement";

    explicit CShiftRequirementsDlg(const qmt_masterdata::MasterDataServices& services,
                                   QWidget* parent = nullptr);

    qmt_data::IGroup* SelectedGroup() const;
    void SelectGroup(qmt_data::IGroup* group);
    // Applies the value to the grid's selected cells (the mouse was released
    // after a selection).
    void OnGridSelection();
    // The options menu's command: the maximum shown or not (stored).
    void SetShowMaximum(bool show);
    // The shift type of each grid row.
    const std::vector<qmt_data::IShiftType*>& Rows() const { return m_rows; }
    const CRequirementTable& Table() const { return m_table; }

    int m_mode = 0; // RequirementMode
    int m_value = 0;
    bool m_noMaximum = false;
    bool m_showMaximum = true;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void done(int code) override;

private:
    // Without a stored size, as wide as the whole day names need, within the
    // screen's room.
    void WidenForWholeDayNames();
    bool CanWrite() const;
    void SetupGrid();
    void RefreshCells();
    void UpdateControls();
    void OnOptionsMenu();

    qmt_masterdata::MasterDataServices m_services;
    CRequirementTable m_table;
    std::vector<qmt_data::IShiftType*> m_rows;
    int m_firstDayOfWeek = 0;
    RequirementFormats m_formats;
};

} // namespace qmt_organisation
