#pragma once
// CEditText: the text of a custom edit as its rules see it. The rules of the
// integer, decimal, duration, date and time edits keep no value apart from
// the text: every read parses it, every write formats into it. On its own
// the text lives here (the rules are tested without a window); the edit
// widgets override both functions to use their window text.

#include "StringToolkit.h"

#include <string>

namespace qmt_controls {

class CEditText
{
public:
    virtual ~CEditText() = default;

    virtual std::u16string GetWindowText() const { return m_text; }
    virtual void SetWindowText(const std::u16string& text) { m_text = text; }
    // True when the text holds nothing but white space: pasted blanks are
    // as blank as an emptied edit, and as blank as the parsers of the texts
    // read them (stk::IsBlank).
    bool IsBlank() const { return stk::IsBlank(GetWindowText()); }

    // Control characters (Backspace, the clipboard keys) as the C library's
    // iscntrl classifies them; every edit lets them through.
    static bool IsControlChar(char16_t character) { return character < 0x20 || character == 0x7F; }

private:
    std::u16string m_text;
};

} // namespace qmt_controls
