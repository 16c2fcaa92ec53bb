/*
 * Connects a range dialog's two date edits with their calendar and spin buttons, looking controls
 * up by id and keeping no state of its own.
 */
#include "DateRangeControls.h"

#include <ControlWrappers.h>
#include <DateTimeEditRules.h>
#include <DateTimeEdits.h>
#include <Dialog.h>
#include <NumericEdits.h>
#include <utility>

void DateRangeControls::RouteCalendarButtons(CDialog& dialog)
{
    for (const auto& [buttonId, editId] :
         {std::pair{kFirstCalendarId, kFirstDateId}, std::pair{kLastCalendarId, kLastDateId}})
        dialog.OnCommand(buttonId, BN_CLICKED, [&dialog, editId] {
            // Looked up at the click, because the handler is registered before OnInitDialog.
            if (auto* edit = dialog.Control<CDateEdit>(editId))
                OpenCalendarPopup(*edit, &dialog);
        });
}

void DateRangeControls::SetUp(CDialog& dialog)
{
    for (const auto& [spinId, editId] : {std::pair{kFirstSpinId, kFirstDateId}, std::pair{kLastSpinId, kLastDateId}})
        if (auto* spin = dialog.Control<CCustomSpinButtonCtrl>(spinId))
            spin->SetBuddy(dialog.GetDlgItem(editId));
    auto* first = dialog.Control<CDateEdit>(kFirstDateId);
    auto* last = dialog.Control<CDateEdit>(kLastDateId);
    // The link needs both edits; a lone one still gets its spin button.
    if (first != nullptr && last != nullptr)
        qmt_controls::LinkDateEdits(*first, *last);
}
