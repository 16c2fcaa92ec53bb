#pragma once
// TRulesEdit: a custom edit over its rules (the integer, decimal, duration,
// date and time rules): the rules read and write the edit's window text,
// the spin button's steps and the focus-out validation go to the rules, and
// typed characters are put to the rules' character test.

#include "CustomEdit.h"
#include "QtText.h"

template <typename Rules> class TRulesEdit : public CCustomEdit, public Rules
{
public:
    explicit TRulesEdit(QWidget* parent = nullptr) : CCustomEdit(parent) {}

    std::u16string GetWindowText() const override { return qmt_platform::FromQString(text()); }
    void SetWindowText(const std::u16string& text) override { setText(qmt_platform::ToQString(text)); }
    void Step(std::int32_t count) override { Rules::StepBy(count); }
    bool Validate() override { return Rules::Validate(); }

protected:
    bool IsValidChar(char16_t character, int, Qt::KeyboardModifiers) override
    {
        return Rules::AcceptsChar(character);
    }
};
