/*
 * Turns modifiers, a key, a command and a target window into an entry of the host's shortcut
 * table, and does nothing when there is no table or it makes no entry.
 */
#include "ViewHost.h"

#include <qmt_shortcuts.h>

void AddShortcut(const ViewHost& host, int modifiers, int virtualKey, int command, QWidget* target)
{
    qmt_shortcuts::IShortcuts* shortcuts = host.shortcuts;
    if (shortcuts == nullptr)
        return;
    qmt_shortcuts::IShortcut* shortcut = shortcuts->CreateShortcut();
    if (shortcut == nullptr)
        return;
    shortcut->SetModifiers(modifiers);
    shortcut->SetKey(virtualKey);
    shortcut->SetCommand(command);
    shortcut->SetTarget(target);
    // Added last, so the table receives an entry that is already complete.
    shortcuts->Add(shortcut);
}

void AddCtrlShortcut(const ViewHost& host, int virtualKey, int command, QWidget* target, bool shift)
{
    AddShortcut(host,
                shift ? qmt_shortcuts::ModifierCtrl | qmt_shortcuts::ModifierShift
                      : qmt_shortcuts::ModifierCtrl,
                virtualKey, command, target);
}
