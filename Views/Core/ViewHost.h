#pragma once
// ViewHost.h: what the plug-in's view windows take from the host besides the
// plan services (data, settings, texts): the event bus, the shortcut table,
// the main window that receives the views' messages, and the dialog-bar
// combo controller. The windows are handed it when they are made (see
// ViewServices.h). A missing part means no events, no shortcuts, messages
// that go nowhere and no dialog-bar entry.

#include <functional>

class DialogBarComboController;
class QWidget;

namespace qmt_app_api {
class IAppEvents;
}
namespace qmt_filters {
class IFilters;
}
namespace qmt_shortcuts {
class IShortcuts;
}

struct ViewHost
{
    qmt_app_api::IAppEvents* events = nullptr;
    qmt_shortcuts::IShortcuts* shortcuts = nullptr;
    // The host's filter store: its active filter counts while
    // "ViewFilterActive" is on.
    qmt_filters::IFilters* filters = nullptr;
    QWidget* mainWindow = nullptr;
    // The controller of the dialog bar's combos, or null before the bar exists.
    std::function<DialogBarComboController*()> dialogBarController;

    // The controller, or null without one.
    DialogBarComboController* DialogBarController() const
    {
        return dialogBarController ? dialogBarController() : nullptr;
    }
};

// Adds a shortcut of the modifiers (qmt_shortcuts::Modifier...) and the key
// (a Windows virtual-key code) that sends the command to the target window
// while it is visible; nothing without a shortcut table.
void AddShortcut(const ViewHost& host, int modifiers, int virtualKey, int command, QWidget* target);
// The same with Ctrl (Ctrl+Shift with `shift`).
void AddCtrlShortcut(const ViewHost& host, int virtualKey, int command, QWidget* target, bool shift = false);

// The private messages of the views as plain numbers.
inline constexpr unsigned kCommandMessage = 0x0111; // WM_COMMAND: wParam the command
