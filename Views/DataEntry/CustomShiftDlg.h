#pragma once
// CCustomShiftDlg: new custom shifts for some employees over a range of
// days, or the values of one existing custom shift. The times come from
// the shift-times base dialog; CCustomShiftDlgModel decides and sends.

#include "CustomShiftDlgModel.h"
#include "DateRangeControls.h"

#include <ShiftTimesBaseDlg.h>

class CCustomShiftDlg : public CShiftTimesBaseDlg, public DateRangeControls
{
    Q_OBJECT
public:
    static constexpr int kNewTemplate = 1486;
    static constexpr int kEditTemplate = 1487;
    static constexpr int kDateTextId = 1205;
    static constexpr int kNameId = CCustomShiftDlgModel::kNameId;
    static constexpr int kShortNameId = 1042;
    static constexpr int kTextColorId = 1092;
    static constexpr int kBackgroundColorId = 1093;
    static constexpr int kBoldId = 1094;
    static constexpr int kBarColorId = 1095;
    static constexpr int kNoSurchargeId = 1096;
    static constexpr int kWorkplaceLabelId = 1254;
    static constexpr int kWorkplaceId = 1249;

    explicit CCustomShiftDlg(CCustomShiftDlgModel& model, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    CCustomShiftDlgModel& m_model;
    int m_workplaceSelection = 0;
};
