#pragma once
// The UTF-8 coder behind the conversion functions (internal to vm_utf8).

#include "Unicode.h"

#include <string>
#include <string_view>

namespace qmt_unicode_detail {

inline constexpr char16_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-16 text of the bytes to `out`. Each maximal subpart of an
// invalid sequence (a stray continuation byte, a truncated sequence, an
// overlong form, an encoded surrogate, a value above U+10FFFF) becomes one
// U+FFFD, as the Unicode standard recommends and Windows does; with
// `strayBytes` (the characters of the bytes 0x80 to 0xFF) each of its bytes
// becomes that byte's character instead. `census`, when given, counts what
// was met.
// `replacements`, when given (and `strayBytes` is not), learns where each
// U+FFFD for an invalid subpart was written.
void DecodeUtf8(std::string_view bytes, std::u16string& out, const char16_t* strayBytes = nullptr,
                qmt_unicode_lib::Utf8Census* census = nullptr,
                qmt_unicode_lib::Utf8Replacements* replacements = nullptr);

// Appends the UTF-8 bytes of the text to `out`; an unpaired surrogate becomes
// U+FFFD.
void EncodeUtf8(std::u16string_view text, std::string& out);

} // namespace qmt_unicode_detail
