#pragma once
// The date and time custom edits as widgets: CDateEdit (a day number in a
// letter format, optionally linked with a second edit as a period) and
// CTimeEdit (a time of day), each a CCustomEdit over its rules
// (DateTimeEditRules.h), whose public members the dialog sets. Link two
// date edits with qmt_controls::LinkDateEdits.

#include "DateTimeEditRules.h"
#include "RulesEdit.h"

class CDataExchange;

class CDateEdit : public TRulesEdit<qmt_controls::CDateEditRules>
{
    Q_OBJECT
public:
    using TRulesEdit::TRulesEdit;
};

class CTimeEdit : public TRulesEdit<qmt_controls::CTimeEditRules>
{
    Q_OBJECT
public:
    using TRulesEdit::TRulesEdit;
};

// The time edit of the control id and a time member: loading shows the
// time, saving validates the edit and takes its time (never fails). A
// control that is no time edit leaves the member as it is.
void DDX_TimeEdit(CDataExchange& dx, int controlId, qmt_date_time::TTime& value);
