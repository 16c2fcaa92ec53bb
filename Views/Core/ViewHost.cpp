#include "ViewHost.h"

#include <qmt_shortcuts.h>

void AddCtrlShortcut(const ViewHost& host, int virtualKey, int command, QWidget* target)
{
    qmt_shortcuts::IShortcuts* shortcuts = host.shortcuts;
    if (shortcuts == nullptr)
        return;
    qmt_shortcuts::IShortcut* shortcut = shortcuts->CreateShortcut();
    if (shortcut == nullptr)
        return;
    shortcut->SetModifiers(qmt_shortcuts::ModifierCtrl);
    shortcut->SetKey(virtualKey);
    shortcut->SetCommand(command);
    shortcut->SetTarget(target);
    shortcuts->Add(shortcut);
}
