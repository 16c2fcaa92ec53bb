#pragma once
// CShortcut and CShortcuts: the keyboard shortcut set of the program (see
// qmt_shortcuts.h for the text form). The set owns its shortcuts and keeps
// them ordered by modifiers, key, command and target; shortcuts equal in
// those four are one entry.

#include <qmt_shortcuts.h>
#include <set>
#include <string>

class CShortcuts;

class CShortcut final : public qmt_shortcuts::IShortcut
{
public:
    qmt_shortcuts::IShortcuts* GetOwner() override;
    void SetModifiers(int modifiers) override { m_modifiers = modifiers; }
    int GetModifiers() override { return m_modifiers; }
    void SetKey(int key) override { m_key = key; }
    int GetKey() override { return m_key; }
    void SetCommand(int command) override { m_command = command; }
    int GetCommand() override { return m_command; }
    void SetTarget(qmt_shortcuts::WindowHandle target) override { m_target = target; }
    qmt_shortcuts::WindowHandle GetTarget() override { return m_target; }
    void SetCallback(qmt_shortcuts::ShortcutCallback callback, void* context) override;
    qmt_shortcuts::ShortcutCallback GetCallback() override { return m_callback; }
    void* GetContext() override { return m_context; }
    void SetAlt(bool on) override { SetBit(qmt_shortcuts::ModifierAlt, on); }
    void SetCtrl(bool on) override { SetBit(qmt_shortcuts::ModifierCtrl, on); }
    void SetShift(bool on) override { SetBit(qmt_shortcuts::ModifierShift, on); }
    bool HasModifier(int mask) override { return (m_modifiers & mask) != 0; }
    bool IsAlt() override { return HasModifier(qmt_shortcuts::ModifierAlt); }
    bool IsCtrl() override { return HasModifier(qmt_shortcuts::ModifierCtrl); }
    bool IsShift() override { return HasModifier(qmt_shortcuts::ModifierShift); }
    const char16_t* GetMenuText(const char16_t* caption) override;
    int Reset() override;
    bool Parse(const char16_t* text) override;
    void CopyFrom(qmt_shortcuts::IShortcut* other) override;
    void Release() override;

    // The key text of the menu ("Ctrl+Shift+F5"); empty for a key without one.
    std::u16string KeyText() const;

private:
    friend class CShortcuts;
    void SetBit(int bit, bool on) { m_modifiers = on ? (m_modifiers | bit) : (m_modifiers & ~bit); }

    CShortcuts* m_owner = nullptr;
    int m_modifiers = 0;
    int m_key = -1;
    int m_command = -1;
    qmt_shortcuts::ShortcutCallback m_callback = nullptr;
    void* m_context = nullptr;
    qmt_shortcuts::WindowHandle m_target = nullptr;
};

class CShortcuts final : public qmt_shortcuts::IShortcuts
{
public:
    CShortcuts() = default;
    ~CShortcuts() override;
    CShortcuts(const CShortcuts&) = delete;
    CShortcuts& operator=(const CShortcuts&) = delete;

    qmt_shortcuts::IShortcut* CreateShortcut() override;
    void Add(qmt_shortcuts::IShortcut* shortcut) override;
    void Remove(qmt_shortcuts::IShortcut* shortcut) override;
    int GetCount() override { return int(m_items.size()); }
    int GetAll(qmt_shortcuts::IShortcut** shortcuts) override;
    qmt_shortcuts::IShortcut* GetAt(int index) override;
    qmt_shortcuts::IShortcut* FindByCommand(int command, qmt_shortcuts::WindowHandle target) override;
    int FindKeyCount(int key, bool alt, bool ctrl, bool shift) override;
    int FindKey(int key, bool alt, bool ctrl, bool shift, qmt_shortcuts::IShortcut** shortcuts) override;
    void Clear() override;
    int Reserved() override { return 0; }

    // Parses the text into a new shortcut and adds it; false (nothing added)
    // when it does not parse.
    bool AddText(std::u16string_view text);

private:
    friend class CShortcut;
    struct Order
    {
        bool operator()(const CShortcut* a, const CShortcut* b) const;
    };
    // Takes out (without destroying) the entry equal to the shortcut.
    CShortcut* Detach(qmt_shortcuts::IShortcut* shortcut);

    std::set<CShortcut*, Order> m_items;
};

// The virtual-key code of a Qt key, or -1 for a key without one.
int VirtualKeyFromQtKey(int qtKey);
