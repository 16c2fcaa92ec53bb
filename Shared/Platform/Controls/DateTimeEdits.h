#pragma once
// The date and time custom edits as widgets: CDateEdit (a day number in a
// letter format, optionally linked with a second edit as a period) and
// CTimeEdit (a time of day), each a CCustomEdit over its rules
// (DateTimeEditRules.h), whose public members the dialog sets. Link two
// date edits with qmt_controls::LinkDateEdits.

#include "CustomEdit.h"
#include "DateTimeEditRules.h"

class CDataExchange;

class CDateEdit : public CCustomEdit, public qmt_controls::CDateEditRules
{
    Q_OBJECT
public:
    explicit CDateEdit(QWidget* parent = nullptr) : CCustomEdit(parent) {}

    std::u16string GetWindowText() const override;
    void SetWindowText(const std::u16string& text) override;
    void Step(std::int32_t count) override { StepBy(count); }
    bool Validate() override { return CDateEditRules::Validate(); }

protected:
    bool IsValidChar(char16_t character, int, Qt::KeyboardModifiers) override { return AcceptsChar(character); }
};

class CTimeEdit : public CCustomEdit, public qmt_controls::CTimeEditRules
{
    Q_OBJECT
public:
    explicit CTimeEdit(QWidget* parent = nullptr) : CCustomEdit(parent) {}

    std::u16string GetWindowText() const override;
    void SetWindowText(const std::u16string& text) override;
    void Step(std::int32_t count) override { StepBy(count); }
    bool Validate() override { return CTimeEditRules::Validate(); }
};

// The time edit of the control id and a time member: loading shows the
// time, saving validates the edit and takes its time (never fails). A
// control that is no time edit leaves the member as it is.
void DDX_TimeEdit(CDataExchange& dx, int controlId, qmt_date_time::TTime& value);
