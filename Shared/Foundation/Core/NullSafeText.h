#pragma once
// The texts that the interfaces hand out may be null: read them through these
// two, never with a copy of their own.

#include <string>

namespace qmt {

// The text, or an empty string for null.
inline std::u16string TextOrEmpty(const char16_t* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// The text itself, or "" for null (no copy).
inline const char16_t* NonNullText(const char16_t* text)
{
    return text != nullptr ? text : u"";
}

} // namespace qmt
