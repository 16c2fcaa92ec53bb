#pragma once
// CSurchargeTypeDlg: creates, copies or edits one surcharge type: its name,
// its time window, and either the weekdays (with the holiday rule) or the
// single date it applies on. CSurchargeTypesDlg: the list of surcharge
// types; a deletion asks the plain question only (nothing refers to them).

#include "SurchargeTypeRules.h"

#include <MasterDataItemDlg.h>
#include <MasterDataListDlg.h>
#include <SortItemsDlg.h>

class CCheckBoxGroup;

namespace qmt_organisation {

class CSurchargeTypeDlg : public qmt_masterdata::CMasterDataItemDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1018;
    static constexpr int StartId = 1009;
    static constexpr int StartSpinId = 1010;
    static constexpr int EndId = 1016;
    static constexpr int EndSpinId = 1017;
    static constexpr int WeekdayModeId = 1123; // 1123, 1124: weekdays, a single date
    static constexpr int DateModeId = 1124;
    static constexpr int WeekdaysId = 1125;
    static constexpr int HolidayRuleId = 1126; // 1126, 1127, 1128: rules 0, 1, 2
    static constexpr int HolidayLabelId = 1130;
    static constexpr int DateId = 1007;
    static constexpr int DateSpinId = 1008;
    static constexpr int CalendarId = 1014;
    static constexpr int HiddenId = 1129;
    static constexpr int NoWeekdayStringId = 7182;
    static constexpr int NoDateStringId = 7184;
    static const qmt_masterdata::ItemDialogTexts kTexts;

    CSurchargeTypeDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::ISurchargeType* surchargeType,
                      bool copy, bool readOnly, QWidget* parent = nullptr);

    // The name as the dialog holds it (after IDOK: as saved).
    std::u16string SavedName() const { return m_fields.name; }

    SurchargeTypeFields m_fields;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    void UpdateControls();
    void OnCalendar();

    qmt_masterdata::MasterDataServices m_services;
    qmt_masterdata::CItemEditor<qmt_data::ISurchargeType> m_editor;
};

class CSurchargeTypesDlg
    : public qmt_masterdata::TKindListDlg<qmt_data::ISurchargeType, CSurchargeTypeDlg, qmt_masterdata::TSortItemsDlg<qmt_data::ISurchargeType>>
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1406;
    static const qmt_masterdata::ListDialogSetup kSetup;
    static const qmt_masterdata::SortDialogSetup kSortSetup;

    CSurchargeTypesDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent = nullptr);
};

} // namespace qmt_organisation
