#pragma once
// StringToolkit.h: the string toolkit stk, free functions over wide (UTF-16)
// strings with a narrow twin where one is needed: trimming, case folding,
// splitting, digit runs, integer tests, replacing, colours from text,
// hexadecimal and Base64, bounded formatting into buffers, system error
// texts and a guard that closes a system handle.
//
// White space means blank, TAB, LF, CR, form feed and vertical tab unless a
// function says otherwise. Functions with an "out" string or vector write (or
// append) their result there; out and source may be the same object. All
// functions are stateless.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stk {

// Removes trailing white space in place; returns the same string.
std::u16string& TrimRight(std::u16string& text);

// out = source without leading and trailing white space as the C library's
// wide classification knows it in a UTF-8 locale (iswspace), whatever the
// locale in force: besides the ASCII blanks the Unicode spaces and the line
// and paragraph separators, not the no-break spaces. When writeBack is set
// and out is not the source, the source receives the result too. Returns out.
std::u16string& TrimString(std::u16string& out, std::u16string& source, bool writeBack = false);

// True when the text holds nothing but white space as TrimString knows it
// (an empty text too): what a user left blank, whatever blanks were typed or
// pasted. Every reader of a typed text asks this one question.
bool IsBlank(std::u16string_view text);

// The narrow twin (isspace); the source always receives the result. Returns out.
std::string& TrimStringA(std::string& out, std::string& source);

// A copy with every character passed through the C library's lower-casing
// (towlower of the current locale; surrogates are left alone).
std::u16string ToLower(std::u16string_view text);
// A copy with the ASCII letters A to Z lower-cased and everything else as it
// is, whatever the locale (for keys, switches and names of the program).
std::u16string ToLowerAscii(std::u16string_view text);

// Appends the pieces of the text between separators, read like successive
// line reads: "a;;b" gives "a", "", "b"; "a;" gives "a"; "" gives nothing.
// Returns the vector's new size.
std::size_t SplitString(std::vector<std::u16string>& out, std::u16string_view text, char16_t separator);

// Appends the pieces of the text between matches of the regular expression
// (ECMAScript grammar), empty pieces dropped. Returns the vector's new size.
// An invalid expression appends the whole text (when not empty) as one piece.
std::size_t SplitByRegex(std::vector<std::u16string>& out, std::u16string_view text,
                         std::u16string_view regex);

// Appends every maximal run of the digits 0-9, in order. Returns the vector's
// new size.
std::size_t ExtractNumbers(std::vector<std::u16string>& out, std::u16string_view text);

// True when the trimmed text is an optional '+' or '-' followed by one or
// more digits 0-9 and nothing else.
bool IsInteger(std::u16string_view text);

// The leading base-10 integer of a text, read as wcstol reads it where long
// has 32 bits: blanks, an optional sign, digits; clamped to the 32-bit range;
// 0 when no digit follows.
std::int32_t LeadingInt32(std::u16string_view text);

// out = text with every occurrence of ch replaced by replacement. Returns out.
std::u16string& ReplaceChar(std::u16string& out, std::u16string_view text, char16_t ch,
                            std::u16string_view replacement);

// out = text with every CR removed and then every LF replaced by
// replacement. Returns out.
std::u16string& ReplaceLineBreaks(std::u16string& out, std::u16string_view text,
                                  std::u16string_view replacement);

// If the text starts with '[' and holds a ']': with restOnly clear, the text
// without that '[' and the first ']' ("[ab]cd" gives "abcd"); with restOnly
// set, the part behind the first ']' ("cd"). Otherwise a copy of the text.
// Returns out.
std::u16string& SplitBracketPrefix(std::u16string& out, std::u16string_view text, bool restOnly);

// A COLORREF-style colour (red in the low byte, then green, then blue) from
// text: a decimal number is the colour value itself (empty gives 0),
// "#RRGGBB" gives the three hexadecimal components, and otherwise up to three
// decimal numbers separated by anything give red, green and blue (each kept
// to its low byte; missing ones are 0).
std::uint32_t StringToColor(std::u16string_view text);

// 32 upper-case hexadecimal digits for the 16 bytes at `bytes`.
std::u16string BytesToHex(const std::uint8_t* bytes);

// Decodes Base64 text. Characters outside the alphabet (line breaks, '=') are
// skipped; a NUL byte ends the input. *size gives the output buffer's size on
// entry and receives the number of decoded bytes. Bytes are written group by
// group while they fit. True only when an output buffer was given and
// everything fitted; output == nullptr therefore asks for the size needed.
// False when input or size is nullptr.
bool DecodeBase64(const std::uint8_t* input, std::size_t inputCount, std::uint8_t* output, std::size_t* size);

// printf-style formatting into a wide buffer of `capacity` characters
// (terminating zero included). The format is a program constant, never a
// text from settings or the network. Conversions follow the wide printf
// family: %s, %ls and %ws take a const char16_t*, %hs and %S a const char*,
// %c a wide character; %n is refused.
//
// FormatBuffer: a text that does not fit is an error: the buffer becomes
// empty and the result is -1. Otherwise the number of characters written.
int FormatBuffer(char16_t* buffer, std::size_t capacity, const char16_t* format, ...);
// FormatBufferBounded: writes what fits (always terminated) and returns the
// count, or -1 when the whole text does not fit.
int FormatBufferBounded(char16_t* buffer, std::size_t capacity, const char16_t* format, ...);
// FormatBufferCounted: writes at most maxCount characters into a buffer of
// `size` characters. When maxCount is below size, a longer text is cut to
// maxCount characters and the result is -1; when the text does not fit the
// buffer at all, the buffer becomes empty and the result is -1.
int FormatBufferCounted(char16_t* buffer, std::size_t size, std::size_t maxCount, const char16_t* format,
                        ...);

// The system's message text for an error number (errno value) in the user's
// language; empty when the system has no text for it.
std::u16string GetSystemErrorMessage(int errorCode);

// Owns a system handle (file descriptor); -1 is the invalid handle.
class CHandleGuard
{
public:
    static constexpr int InvalidHandle = -1;

    explicit CHandleGuard(int handle = InvalidHandle) noexcept : m_handle(handle) {}
    ~CHandleGuard();
    CHandleGuard(CHandleGuard&& other) noexcept;
    CHandleGuard& operator=(CHandleGuard&& other) noexcept;
    CHandleGuard(const CHandleGuard&) = delete;
    CHandleGuard& operator=(const CHandleGuard&) = delete;

    int Get() const noexcept { return m_handle; }
    // Gives up ownership without closing.
    int Release() noexcept;

private:
    friend void CloseHandleIfValid(CHandleGuard& guard);
    int m_handle;
};

// Closes the guard's handle unless it is the invalid handle, and leaves the
// guard holding the invalid handle.
void CloseHandleIfValid(CHandleGuard& guard);

} // namespace stk
