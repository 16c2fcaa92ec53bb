#pragma once
// CModifiedShiftDlg: the times and hours of a planned shift turned into a
// modified shift, or of an existing modified shift. The times come from the
// shift-times base dialog; CModifiedShiftDlgModel decides and sends.

#include "ModifiedShiftDlgModel.h"

#include <ShiftTimesBaseDlg.h>

class CModifiedShiftDlg : public CShiftTimesBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplate = 1488;
    static constexpr int kDateTextId = 1205;
    static constexpr int kShiftTypeTextId = 1206;

    CModifiedShiftDlg(const DataEntryHost& host, CModifiedShiftDlgModel& model, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    DataEntryHost m_host;
    CModifiedShiftDlgModel& m_model;
};
