#pragma once
// SpecialShiftRequirementDlg.h: CSpecialShiftRequirementDlg sets, for one
// shift type of one group over a range of dates, the staffing requirement
// that overrides the weekday requirement on those dates (minimum and maximum
// or no maximum), or removes those overrides. Opened from the utilisation
// pane and its cell menu. Like every data dialog it hands its send's result
// to the host's request-result reaction; its opener does not hand the end
// code on as well, so the host reacts once to a lost login.
//
// Setting a date that already has an override of the shift type updates that
// override; removing takes away the overrides of this shift type only, never
// those of the group's other shift types.

#include "DataEntryHost.h"
#include "DayNumber.h"

#include <Dialog.h>

namespace qmt_data {
class IGroup;
class IShiftType;
} // namespace qmt_data
namespace qmt_rest {
class CScheduleDataChanges;
}

// The changes of the dialog's choice: with `remove` the overrides of the
// shift type in the range go into the deleted list; otherwise each date gets
// the minimum and maximum (-1: none), as an update of the date's override
// when there is one (unchanged ones left out), else as a new one. Setting
// them over a range beyond the entry's bounds (CheckEntryWithinBounds) adds
// nothing and answers false after the message; removing finds the
// overrides there are, whatever the range.
bool AddSpecialShiftRequirementChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IGroup* group,
                                       qmt_data::IShiftType* shiftType, DayNumber first, DayNumber last,
                                       bool remove, int minimum, int maximum);

class CSpecialShiftRequirementDlg : public CDialog
{
    Q_OBJECT
public:
    static const int kTemplateId;
    static constexpr int kShiftTypeTextId = 1206;
    static constexpr int kGroupTextId = 1045;
    static constexpr int kFromId = 1062;
    static constexpr int kFromCalendarId = 1063;
    static constexpr int kFromSpinId = 1064;
    static constexpr int kToId = 1065;
    static constexpr int kToSpinId = 1066;
    static constexpr int kToCalendarId = 1067;
    static constexpr int kRemoveId = 1262;
    static constexpr int kSetId = 1263;
    static constexpr int kMinimumId = 1264;
    static constexpr int kMinimumSpinId = 1265;
    static constexpr int kMaximumId = 1266;
    static constexpr int kMaximumSpinId = 1267;
    static constexpr int kMinimumLabelId = 1268;
    static constexpr int kMaximumLabelId = 1269;
    static constexpr int kNoMaximumId = 1114;

    CSpecialShiftRequirementDlg(const DataEntryHost& host, qmt_data::IShiftType* shiftType,
                                qmt_data::IGroup* group, QWidget* parent = nullptr);

    DayNumber m_from = 0;
    DayNumber m_to = 0;
    int m_mode = 1; // 0 remove, 1 set
    int m_minimum = 0;
    int m_maximum = 0;
    bool m_noMaximum = true;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    void UpdateEnabling();
    void OnCalendar(int editId);

    DataEntryHost m_host;
    qmt_data::IShiftType* m_shiftType;
    qmt_data::IGroup* m_group;
};

// Opens the dialog for the group's shift type over the dates, preset with
// the group's requirement on the first date, when the user may write the
// group; the dialog's end code (the host has had the send's result), or -1
// when the group may not be changed.
int OpenSpecialShiftRequirementDialog(const DataEntryHost& host, qmt_data::IShiftType* shiftType,
                                      qmt_data::IGroup* group, DayNumber first, DayNumber last);
