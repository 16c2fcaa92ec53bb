#include "ViewHost.h"

#include <qmt_shortcuts.h>
#include <utility>

namespace {

ViewHost& Current()
{
    static ViewHost host;
    return host;
}

} // namespace

void SetViewHost(ViewHost host)
{
    Current() = std::move(host);
}

const ViewHost& GetViewHost()
{
    return Current();
}

void AddCtrlShortcut(int virtualKey, int command, QWidget* target)
{
    qmt_shortcuts::IShortcuts* shortcuts = GetViewHost().shortcuts;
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
