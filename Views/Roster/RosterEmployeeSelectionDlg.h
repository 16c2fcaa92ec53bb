#pragma once
// RosterEmployeeSelectionDlg.h: CRosterEmployeeSelectionDlg asks which
// employees of one group get a roster row's entry on a day: the shift type of
// a shift-type row, a custom shift for the custom-shifts row, or the leave
// type of a leave-type row (all day, or with times in a following dialog).
// It lists the members of the group chosen in the group tree that the user
// may write and that are employed on the day, remembers the last choice
// (group, employees, all day) until the schedule's data is cleared, and hands
// back the ticked employees and the all-day choice.

#include "DayNumber.h"
#include "ResizeDialog.h"
#include "RosterList.h"

#include <string>
#include <vector>

namespace qmt_app_api {
class IAppEvents;
}
namespace qmt_data {
class IData;
class IEmployee;
} // namespace qmt_data
namespace qmt_settings {
class ISettings;
}

class CRosterEmployeeSelectionDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static const int kTemplateId;
    static constexpr int kAllDayId = 1278;
    static constexpr int kGroupTreeId = 1033;
    static constexpr int kEmployeesId = 1024;
    static constexpr int kRowCaptionId = 1206;
    static constexpr int kDayTextId = 1205;

    // The row (not owned) decides the all-day option and the OK caption. The
    // remembered choice is forgotten when the event bus reports the data
    // cleared (it names items of the schedule that was closed).
    CRosterEmployeeSelectionDlg(const qmt_plan::CRosterListItem& row, DayNumber day, qmt_data::IData* data,
                                qmt_settings::ISettings* settings, qmt_app_api::IAppEvents* events,
                                QWidget* parent = nullptr);
    ~CRosterEmployeeSelectionDlg() override;

    // After OK: the ticked employees in list order, and the all-day choice.
    const std::vector<qmt_data::IEmployee*>& GetResult() const { return m_result; }
    bool IsAllDay() const { return m_allDay; }

    // The texts of the numbers in order with the separator between them.
    static std::u16string JoinIntegers(const std::vector<int>& values, std::u16string_view separator);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;
    void done(int code) override;

private:
    // The members of the tree's group the user may write and who are
    // employed on the day, ticked when their id is among `checked`.
    void FillEmployees(const std::vector<int>& checked);
    void UpdateOkCaption();
    bool AllDayShown() const { return m_row.kind == qmt_plan::RosterLeaveType; }

    const qmt_plan::CRosterListItem& m_row;
    DayNumber m_day;
    qmt_data::IData* m_data;
    qmt_settings::ISettings* m_settings;
    bool m_allDay = true;
    QString m_okCaption;
    QString m_alternativeOkCaption;
    std::vector<qmt_data::IEmployee*> m_result;
};
