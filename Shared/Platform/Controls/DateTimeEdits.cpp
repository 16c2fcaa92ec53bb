#include "DateTimeEdits.h"

#include "Dialog.h"
#include "QtText.h"

using qmt_platform::FromQString;
using qmt_platform::ToQString;

std::u16string CDateEdit::GetWindowText() const
{
    return FromQString(text());
}

void CDateEdit::SetWindowText(const std::u16string& text)
{
    setText(ToQString(text));
}

std::u16string CTimeEdit::GetWindowText() const
{
    return FromQString(text());
}

void CTimeEdit::SetWindowText(const std::u16string& text)
{
    setText(ToQString(text));
}

void DDX_TimeEdit(CDataExchange& dx, int controlId, qmt_date_time::TTime& value)
{
    auto* edit = dx.Dialog().Control<CTimeEdit>(controlId);
    if (edit == nullptr)
        return;
    if (dx.IsSaving()) {
        edit->Validate();
        value = edit->GetTime();
    } else {
        edit->SetTime(value);
    }
}
