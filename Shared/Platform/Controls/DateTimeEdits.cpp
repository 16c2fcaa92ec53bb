/*
 * Carries a time of day between a dialog's member and its time edit, in the direction the data
 * exchange asks for.
 */
#include "DateTimeEdits.h"

#include "Dialog.h"

void DDX_TimeEdit(CDataExchange& dx, int controlId, qmt_date_time::TTime& value)
{
    auto* edit = dx.Dialog().Control<CTimeEdit>(controlId);
    if (edit == nullptr)
        return;
    if (dx.IsSaving()) {
        // Validate rewrites the text first, so GetTime reads the time after clamping.
        edit->Validate();
        value = edit->GetTime();
    } else {
        edit->SetTime(value);
    }
}
