#pragma once
// The keyboard shortcut set: keys with their modifiers mapped to commands of
// the program or of a plug-in. The host owns one set; plug-ins reach it
// through VM6App_GetShortcuts and may add their own shortcuts.
//
// Text form (Parse): the command id in decimal digits first, then the
// modifier words "alt", "ctrl", "shift" (any case, any order), then the key
// between double quotes: one character (its own code: "A" is 65), "F1" to
// "F24", or a key name ("back", "tab", "return", "escape", "space", "prior",
// "next", "end", "home", "left", "up", "right", "down", "insert", "delete").

#include "qmt_app_api_host.h"

#include <cstdint>

namespace qmt_shortcuts {

using WindowHandle = qmt_app_api::WindowHandle;
using ShortcutCallback = void (*)(void* context);

inline constexpr int ModifierAlt = 1;
inline constexpr int ModifierCtrl = 2;
inline constexpr int ModifierShift = 4;

class IShortcuts;

class IShortcut
{
public:
    // The set that holds the shortcut, or null.
    virtual IShortcuts* GetOwner() = 0;
    virtual void SetModifiers(int modifiers) = 0;
    virtual int GetModifiers() = 0;
    // Windows virtual-key code; -1 when unset.
    virtual void SetKey(int key) = 0;
    virtual int GetKey() = 0;
    // Command id; -1 when unset.
    virtual void SetCommand(int command) = 0;
    virtual int GetCommand() = 0;
    // The window that gets the command; null: the main window.
    virtual void SetTarget(WindowHandle target) = 0;
    virtual WindowHandle GetTarget() = 0;
    // Called in place of sending the command when set.
    virtual void SetCallback(ShortcutCallback callback, void* context) = 0;
    virtual ShortcutCallback GetCallback() = 0;
    virtual void* GetContext() = 0;
    virtual void SetAlt(bool on) = 0;
    virtual void SetCtrl(bool on) = 0;
    virtual void SetShift(bool on) = 0;
    virtual bool HasModifier(int mask) = 0;
    virtual bool IsAlt() = 0;
    virtual bool IsCtrl() = 0;
    virtual bool IsShift() = 0;
    // The caption followed by a tab and the key text ("Ctrl+L"); the caption
    // alone for a key without a text. Valid until the next call on any
    // shortcut.
    virtual const char16_t* GetMenuText(const char16_t* caption) = 0;
    // Key and command -1, no modifiers, no target; answers 0.
    virtual int Reset() = 0;
    // Reads the text form; false (and nothing changed) when it does not parse.
    virtual bool Parse(const char16_t* text) = 0;
    virtual void CopyFrom(IShortcut* other) = 0;
    // Takes the shortcut out of its set (when it is there) and destroys it.
    virtual void Release() = 0;
    virtual ~IShortcut() = default;
};

class IShortcuts
{
public:
    // A new shortcut that is not yet in the set.
    virtual IShortcut* CreateShortcut() = 0;
    // Inserts the shortcut (the set owns it from then on), replacing an entry
    // with the same modifiers, key, command and target.
    virtual void Add(IShortcut* shortcut) = 0;
    // Destroys the entry with the same modifiers, key, command and target.
    virtual void Remove(IShortcut* shortcut) = 0;
    virtual int GetCount() = 0;
    // With an array (room for GetCount entries): the shortcuts in set order.
    virtual int GetAll(IShortcut** shortcuts) = 0;
    virtual IShortcut* GetAt(int index) = 0;
    virtual IShortcut* FindByCommand(int command, WindowHandle target) = 0;
    virtual int FindKeyCount(int key, bool alt, bool ctrl, bool shift) = 0;
    // As FindKeyCount; with an array, the shortcuts ordered by command, then target.
    virtual int FindKey(int key, bool alt, bool ctrl, bool shift, IShortcut** shortcuts) = 0;
    virtual void Clear() = 0;
    virtual int Reserved() = 0;
    virtual ~IShortcuts() = default;
};

} // namespace qmt_shortcuts
