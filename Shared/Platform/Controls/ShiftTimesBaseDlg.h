#pragma once
// CShiftTimesBaseDlg: the base of the dialogs that edit a shift's times: up
// to three time ranges and the shift's hours, with a button that computes
// the hours from the ranges. A derived dialog sets m_ranges and m_hours
// before the run and calls SaveTimes from its own OK; the base has no OK.
//
// The times sit in the application's time edits (the user's time format),
// the hours in its decimal edit (the user's separator, steps of 0.25), each
// with a spin button; the edits check and correct their own text.

#include "Dialog.h"
#include "ShiftTimesRules.h"

class CShiftTimesBaseDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1022;
    static constexpr int HoursEditId = 1221;
    static constexpr int ComputeButtonId = 1175;
    static constexpr int ComputeToolTipId = 7720;
    static constexpr int ComputeIconId = 343;

    explicit CShiftTimesBaseDlg(int templateId = TemplateId, QWidget* parent = nullptr);

    // Range 0 from 8:00 to 16:00, ranges 1 and 2 empty.
    qmt_controls::ShiftRanges m_ranges;
    double m_hours = 8.0;

    // Takes the controls' values and checks the ranges: false after the
    // error box, with the focus on the edit at fault. The members hold what
    // the user entered either way.
    bool SaveTimes();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void ExchangeTimes(CDataExchange& dx);
    void ComputeHours();
};

// Moves a time of day between a time edit and a member; saving validates
// the edit first. A blank edit is no time where the edit allows blanks,
// else its blank value.
void DDX_ShiftTime(CDataExchange& dx, int controlId, qmt_controls::ShiftTime& time);
// Moves a decimal number between a decimal edit and a member; saving
// validates the edit's text first (the edit corrects what is no number), so
// the pass never fails here.
void DDX_Decimal(CDataExchange& dx, int controlId, double& value);
