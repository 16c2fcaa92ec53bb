/*
 * Parses, stores and looks up keyboard shortcuts, each made of a key code, modifier bits, a
 * command and a target. AddText parses one text into a new shortcut and hands it to the set, which
 * owns its entries and keeps them sorted and unique by those four values. To look up a pressed
 * key, VirtualKeyFromQtKey turns the Qt key into the numbering that Parse stores, and FindKey
 * collects the matches. Entries are found by value, so adding, removing or releasing a shortcut
 * can affect an equal entry that is a different object.
 */
#include "Shortcuts.h"

#include <QStringList>
#include <Qt>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <StringToolkit.h>
#include <cstdint>
#include <tuple>

using namespace qmt_shortcuts;

namespace {

constexpr int AltTextStringId = 1070;
constexpr int CtrlTextStringId = 1071;
constexpr int ShiftTextStringId = 1072;
constexpr int FunctionKeyStringId = 1075;

struct KeyName
{
    const char16_t* name;
    int code;
};
// The codes must agree with those of VirtualKeyFromQtKey, or a parsed key is never matched. No
// name may begin with "f": Parse reads such a text as a function key and does not look here.
constexpr KeyName kKeyNames[] = {
    {u"back", 8},   {u"tab", 9},    {u"return", 13}, {u"escape", 27}, {u"space", 32},
    {u"prior", 33}, {u"next", 34},  {u"end", 35},    {u"home", 36},   {u"left", 37},
    {u"up", 38},    {u"right", 39}, {u"down", 40},   {u"insert", 45}, {u"delete", 46},
};

bool IsWordCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// The first double-quoted run of word characters.
bool FindQuotedKey(std::u16string_view text, std::u16string& key)
{
    // A quote that opens no closed, non-empty run is skipped and the search goes on from the next
    // one: in `"" "a"` the first two quotes fail and the third yields a.
    for (std::size_t open = text.find(u'"'); open != std::u16string_view::npos;
         open = text.find(u'"', open + 1)) {
        std::size_t end = open + 1;
        while (end < text.size() && IsWordCharacter(text[end]))
            ++end;
        if (end > open + 1 && end < text.size() && text[end] == u'"') {
            key = std::u16string(text.substr(open + 1, end - open - 1));
            return true;
        }
    }
    return false;
}

// Holds the text behind the pointer that GetMenuText returns. All shortcuts share it, so the next
// call on any of them overwrites it.
std::u16string g_menuText;

} // namespace

IShortcuts* CShortcut::GetOwner()
{
    return m_owner;
}

void CShortcut::SetCallback(ShortcutCallback callback, void* context)
{
    m_callback = callback;
    m_context = context;
}

int CShortcut::Reset()
{
    m_key = -1;
    m_command = -1;
    m_modifiers = 0;
    m_target = nullptr;
    return 0;
}

// Reads a leading command number, modifier words anywhere in the text and a quoted key: `120 "S"
// Ctrl+Shift` gives command 120, key 83 and the bits for Ctrl and Shift. The target is left as it
// was.
bool CShortcut::Parse(const char16_t* text)
{
    if (text == nullptr)
        return false;
    std::u16string_view view(text);
    while (!view.empty() && IsBlank(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && IsBlank(view.back()))
        view.remove_suffix(1);
    std::size_t digits = 0;
    while (digits < view.size() && view[digits] >= u'0' && view[digits] <= u'9')
        ++digits;
    // Nine digits at most keep the command within an int (999999999 is below 2147483647). A text
    // of digits alone names no key and is refused.
    if (digits == 0 || digits == view.size() || digits > 9)
        return false;
    int command = 0;
    for (std::size_t i = 0; i < digits; ++i)
        command = command * 10 + (view[i] - u'0');
    const std::u16string lower = stk::ToLowerAscii(view);
    int modifiers = 0;
    if (lower.find(u"alt") != std::u16string::npos)
        modifiers |= ModifierAlt;
    if (lower.find(u"ctrl") != std::u16string::npos)
        modifiers |= ModifierCtrl;
    if (lower.find(u"shift") != std::u16string::npos)
        modifiers |= ModifierShift;
    std::u16string keyText;
    if (!FindQuotedKey(view, keyText))
        return false;
    int key = -1;
    // One character is its own key code, so "F" is the letter key 70 and does not reach the
    // function key branch.
    if (keyText.size() == 1) {
        key = keyText[0];
    } else {
        const std::u16string name = stk::ToLowerAscii(keyText);
        if (name[0] == u'f') {
            int number = 0;
            for (std::size_t i = 1; i < name.size(); ++i) {
                // The bound on the number stops a long run of digits before it can overflow: the
                // value never gets beyond 1009, and the range check below refuses it.
                if (name[i] < u'0' || name[i] > u'9' || number > 100)
                    return false;
                number = number * 10 + (name[i] - u'0');
            }
            if (number < 1 || number > 24)
                return false;
            // F1 is 112 and F24 is 135; "f5" gives 111 + 5 = 116.
            key = 111 + number;
        } else {
            for (const KeyName& entry : kKeyNames) {
                if (name == entry.name)
                    key = entry.code;
            }
            if (key < 0)
                return false;
        }
    }
    // Stored only after every check has passed, so a refused text leaves the shortcut unchanged.
    m_modifiers = modifiers;
    m_key = key;
    m_command = command;
    return true;
}

// Only digits, letters and F1 to F24 have a text. Other keys, such as delete (46), give an empty
// one even with modifiers set, and GetMenuText then returns the caption alone.
std::u16string CShortcut::KeyText() const
{
    std::u16string keyPart;
    if ((m_key >= 48 && m_key <= 57) || (m_key >= 65 && m_key <= 90))
        keyPart = std::u16string(1, char16_t(m_key));
    else if (m_key >= 112 && m_key <= 135)
        keyPart = qmt_platform::FromQString(
            qmt_platform::FormatResString(FunctionKeyStringId, QStringList{QString::number(m_key - 111)}));
    else
        return {};
    std::u16string text;
    const std::pair<int, int> words[] = {
        {ModifierAlt, AltTextStringId}, {ModifierCtrl, CtrlTextStringId}, {ModifierShift, ShiftTextStringId}};
    for (const auto& [bit, stringId] : words) {
        if (m_modifiers & bit)
            text += qmt_platform::FromQString(qmt_platform::LoadResString(stringId)) + u"+";
    }
    return text + keyPart;
}

const char16_t* CShortcut::GetMenuText(const char16_t* caption)
{
    g_menuText = caption ? caption : u"";
    const std::u16string keys = KeyText();
    if (!keys.empty())
        g_menuText += u"\t" + keys;
    return g_menuText.c_str();
}

// Takes over the four values that identify a shortcut; callback, context and owner stay this
// object's own.
void CShortcut::CopyFrom(IShortcut* other)
{
    if (other == nullptr)
        return;
    m_modifiers = other->GetModifiers();
    m_key = other->GetKey();
    m_command = other->GetCommand();
    m_target = other->GetTarget();
}

void CShortcut::Release()
{
    if (m_owner != nullptr) {
        // Detach searches by value and may take out an equal entry instead of this object. The set
        // no longer holds that entry, so it is deleted here as well.
        CShortcut* entry = m_owner->Detach(this);
        if (entry != nullptr && entry != this)
            delete entry;
    }
    delete this;
}

// Shortcuts that agree in these four values count as one entry, whatever their callbacks. The
// values must not change while a shortcut is in a set, because the set would then be searched in
// the wrong order.
bool CShortcuts::Order::operator()(const CShortcut* a, const CShortcut* b) const
{
    return std::make_tuple(a->m_modifiers, a->m_key, a->m_command,
                           reinterpret_cast<std::uintptr_t>(a->m_target)) <
           std::make_tuple(b->m_modifiers, b->m_key, b->m_command,
                           reinterpret_cast<std::uintptr_t>(b->m_target));
}

CShortcuts::~CShortcuts()
{
    Clear();
}

IShortcut* CShortcuts::CreateShortcut()
{
    return new CShortcut;
}

// Takes the equal entry out of the set without deleting it; the caller owns the result. Null when
// the set has no such entry.
CShortcut* CShortcuts::Detach(IShortcut* shortcut)
{
    auto* key = dynamic_cast<CShortcut*>(shortcut);
    if (key == nullptr)
        return nullptr;
    const auto found = m_items.find(key);
    if (found == m_items.end())
        return nullptr;
    CShortcut* entry = *found;
    m_items.erase(found);
    entry->m_owner = nullptr;
    return entry;
}

// The set takes ownership. An equal entry is deleted and replaced, so the last one added wins, and
// a shortcut held by another set is taken out of that one first.
void CShortcuts::Add(IShortcut* shortcut)
{
    auto* item = dynamic_cast<CShortcut*>(shortcut);
    if (item == nullptr)
        return;
    const auto found = m_items.find(item);
    if (found != m_items.end()) {
        // The same object added again stays as it is: destroying the equal
        // entry would destroy the shortcut being inserted.
        if (*found == item)
            return;
        CShortcut* old = *found;
        m_items.erase(found);
        delete old;
    }
    if (item->m_owner != nullptr && item->m_owner != this)
        item->m_owner->Detach(item);
    // Must follow the Detach above, which clears the owner of the entry it takes out.
    item->m_owner = this;
    m_items.insert(item);
}

void CShortcuts::Remove(IShortcut* shortcut)
{
    // Deletes the set's own entry; an equal shortcut passed in from outside stays alive and with
    // its caller. Without a match this deletes null, which does nothing.
    delete Detach(shortcut);
}

int CShortcuts::GetAll(IShortcut** shortcuts)
{
    // The array must have room for GetCount entries; call with null first to learn the number. The
    // pointers still belong to the set.
    if (shortcuts != nullptr) {
        for (CShortcut* item : m_items)
            *shortcuts++ = item;
    }
    return GetCount();
}

IShortcut* CShortcuts::GetAt(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    auto it = m_items.begin();
    std::advance(it, index);
    return *it;
}

IShortcut* CShortcuts::FindByCommand(int command, WindowHandle target)
{
    for (CShortcut* item : m_items) {
        if (item->m_command == command && item->m_target == target)
            return item;
    }
    return nullptr;
}

int CShortcuts::FindKeyCount(int key, bool alt, bool ctrl, bool shift)
{
    return FindKey(key, alt, ctrl, shift, nullptr);
}

int CShortcuts::FindKey(int key, bool alt, bool ctrl, bool shift, IShortcut** shortcuts)
{
    const int modifiers = (alt ? ModifierAlt : 0) | (ctrl ? ModifierCtrl : 0) | (shift ? ModifierShift : 0);
    int count = 0;
    // The set order within one key and modifier state is command, then target.
    for (CShortcut* item : m_items) {
        // Modifiers must match exactly: Ctrl+Shift+A does not find a shortcut for Ctrl+A.
        if (item->m_key == key && item->m_modifiers == modifiers) {
            if (shortcuts != nullptr)
                shortcuts[count] = item;
            ++count;
        }
    }
    return count;
}

void CShortcuts::Clear()
{
    std::set<CShortcut*, Order> items;
    // The set is emptied before the deletions, so it never holds a pointer to a deleted shortcut.
    items.swap(m_items);
    for (CShortcut* item : items)
        delete item;
}

bool CShortcuts::AddText(std::u16string_view text)
{
    IShortcut* shortcut = CreateShortcut();
    // Parse needs a terminating zero, which a string view does not guarantee.
    const std::u16string copy(text);
    if (!shortcut->Parse(copy.c_str())) {
        // The shortcut has not been added yet, so Release only deletes it.
        shortcut->Release();
        return false;
    }
    Add(shortcut);
    return true;
}

int VirtualKeyFromQtKey(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // the same codes
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab; both are the tab key here, and the shift state is
    // passed to FindKey separately.
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return -1;
    }
}
