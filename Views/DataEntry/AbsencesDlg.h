#pragma once
// CAbsencesDlg: absences of a chosen leave type for some employees over a
// range of days (whole day, a half or a time range, optionally with a note
// on every day), or the deletion of the absences of the range with the
// first entry. A thin shell over CAbsencesDlgModel, which decides and sends.

#include "AbsencesDlgModel.h"
#include "DateRangeControls.h"

#include <Dialog.h>

class CAbsencesDlg : public CDialog, public DateRangeControls
{
    Q_OBJECT
public:
    static constexpr int kTemplate = 371;
    static constexpr int kLeaveTypeId = CAbsencesDlgModel::kLeaveTypeId;
    static constexpr int kWholeDayId = 1229;
    static constexpr int kTimeRangeId = 1232;
    static constexpr int kNoteId = 1233;
    static constexpr int kStartLabelId = 1234;
    static constexpr int kEndLabelId = 1235;
    static constexpr int kStartId = 1009;
    static constexpr int kStartSpinId = 1010;
    static constexpr int kEndId = 1016;
    static constexpr int kEndSpinId = 1017;

    explicit CAbsencesDlg(CAbsencesDlgModel& model, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void FillLeaveTypes();
    void UpdateEnabling();

    CAbsencesDlgModel& m_model;
};
