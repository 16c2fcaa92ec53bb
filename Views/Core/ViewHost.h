#pragma once
// ViewHost.h: what the plug-in's view windows take from the host besides the
// plan services (data, settings, texts): the event bus, the shortcut table,
// the main window that receives the views' messages, and the dialog-bar
// combo controller. The plug-in installs it from its host binding when the
// main window exists; tests install their own. Until then everything is
// missing: no events, no shortcuts, messages go nowhere.

#include <functional>

class DialogBarComboController;
class QWidget;

namespace qmt_app_api {
class IAppEvents;
}
namespace qmt_shortcuts {
class IShortcuts;
}

struct ViewHost
{
    qmt_app_api::IAppEvents* events = nullptr;
    qmt_shortcuts::IShortcuts* shortcuts = nullptr;
    QWidget* mainWindow = nullptr;
    // The controller of the dialog bar's combos, or null before the bar exists.
    std::function<DialogBarComboController*()> dialogBarController;
};

void SetViewHost(ViewHost host);
const ViewHost& GetViewHost();

// Adds a Ctrl shortcut of the key (a Windows virtual-key code) that sends
// the command to the target window while it is visible; nothing without a
// shortcut table.
void AddCtrlShortcut(int virtualKey, int command, QWidget* target);

// The private messages of the views as plain numbers.
inline constexpr unsigned kCommandMessage = 0x0111; // WM_COMMAND: wParam the command
