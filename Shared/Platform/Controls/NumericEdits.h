#pragma once
// The numeric custom edits as widgets: CIntEdit (whole numbers), CDoubleEdit
// (decimal numbers) and CDurationEdit (hours, decimal or hours and minutes),
// each a CCustomEdit over its rules (NumericEditRules.h), whose public
// members the dialog sets after construction. CCustomSpinButtonCtrl is the
// up-down control that steps whichever custom edit is its buddy.

#include "NumericEditRules.h"
#include "RulesEdit.h"

#include <QWidget>

class QToolButton;

class CIntEdit : public TRulesEdit<qmt_controls::CIntEditRules>
{
    Q_OBJECT
public:
    using TRulesEdit::TRulesEdit;
};

class CDoubleEdit : public TRulesEdit<qmt_controls::CDoubleEditRules>
{
    Q_OBJECT
public:
    using TRulesEdit::TRulesEdit;
};

class CDurationEdit : public TRulesEdit<qmt_controls::CDurationEditRules>
{
    Q_OBJECT
public:
    using TRulesEdit::TRulesEdit;
};

// Two arrow buttons beside an edit. A click up (or holding it, which
// repeats) moves the buddy one step up, a click down one step down; the
// control keeps no position of its own, the edit's text alone holds the
// value. A buddy that is not a custom edit is left alone.
class CCustomSpinButtonCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CCustomSpinButtonCtrl(QWidget* parent = nullptr);

    void SetBuddy(QWidget* buddy) { m_buddy = buddy; }
    QWidget* GetBuddy() const { return m_buddy; }

    // The change the up-down control proposes: -1 for the up arrow, +1 for
    // the down arrow (its default range runs from 100 down to 0). The buddy
    // steps by the negated change; answers 1 (the position never moves).
    int OnDeltaPos(int delta);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

private:
    QWidget* m_buddy = nullptr;
    QToolButton* m_up;
    QToolButton* m_down;
};
