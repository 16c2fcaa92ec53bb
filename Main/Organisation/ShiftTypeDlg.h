#pragma once
// CShiftTypeDlg: creates, copies, edits or shows one shift type: its look,
// the times of each weekday and the holiday (days with equal times form one
// entry of the times list), the no-surcharge flag, the category and the
// hidden flag. Times are added, changed and removed through
// CShiftTypeTimesDlg, which marks days and sets their times or clears them.
// CShiftTypesDlg: the list of shift types; a shift type still used by a
// shift cycle or by a fixed or modified shift is deleted only after the
// warning question.

#include "ShiftTypeRules.h"

#include <MasterDataItemDlg.h>
#include <MasterDataListDlg.h>
#include <ShiftTimesBaseDlg.h>
#include <SortItemsDlg.h>

class CFlexListCtrl;

namespace qmt_organisation {

class CShiftTypeTimesDlg : public CShiftTimesBaseDlg
{
    Q_OBJECT
public:
    static constexpr int DaysId = 1125;
    static constexpr int NoTimesModeId = 1141; // 1141, 1142: modes 0 and 1
    static constexpr int NoDayStringId = 7690;
    static constexpr int HolidayStringId = 1007;

    // Range 1 and the hours from "DefaultShiftTimesStartTime",
    // "DefaultShiftTimesEndTime" and "DefaultShiftTimesActualHours".
    explicit CShiftTypeTimesDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr);

    std::array<bool, kDayCount> m_days{};
    int m_mode = 1; // 1: the marked days get the times; 0: they lose them

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    void UpdateControls();
};

class CShiftTypeDlg : public qmt_masterdata::CMasterDataItemDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1002;
    static constexpr int NoSurchargeId = 1096;
    static constexpr int TimesListId = 1138;
    static constexpr int AddTimesId = 1032;
    static constexpr int EditTimesId = 1022;
    static constexpr int DeleteTimesId = 1021;
    static constexpr int HasCategoryId = 1053;
    static constexpr int CategoryId = 1023;
    static constexpr int CategorySpinId = 1024;
    static constexpr int HiddenId = 1129;
    static constexpr int NoTimesStringId = 7682;
    static constexpr int DroppedDaysStringId = 7695;
    static const qmt_masterdata::ItemDialogTexts kTexts;

    CShiftTypeDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IShiftType* shiftType, bool copy,
                  bool readOnly, QWidget* parent = nullptr);

    // The name as the dialog holds it (after IDOK: as saved).
    std::u16string SavedName() const { return m_fields.name; }

    ShiftTypeFields m_fields;
    // The entries of the times list: the days of each, in list order.
    const std::vector<std::vector<int>>& Groups() const { return m_groups; }
    int SelectedGroup() const;

    void OnAddTimes();
    void OnEditTimes();
    void OnDeleteTimes();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    void SetupTimesList();
    void RebuildTimesList(int selectDay);
    void UpdateControls();
    void RunTimesDialog(CShiftTypeTimesDlg& dialog);

    qmt_masterdata::MasterDataServices m_services;
    qmt_masterdata::CItemEditor<qmt_data::IShiftType> m_editor;
    int m_firstDayOfWeek = 0;
    int m_precision = 2;
    std::u16string m_timeFormat;
    std::vector<std::vector<int>> m_groups;
    CFlexListCtrl* m_list = nullptr;
};

class CShiftTypesDlg
    : public qmt_masterdata::TKindListDlg<qmt_data::IShiftType, CShiftTypeDlg, qmt_masterdata::TSortItemsDlg<qmt_data::IShiftType>>
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1418;
    static const qmt_masterdata::ListDialogSetup kSetup;
    static const qmt_masterdata::SortDialogSetup kSortSetup;

    CShiftTypesDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent = nullptr);
};

} // namespace qmt_organisation
