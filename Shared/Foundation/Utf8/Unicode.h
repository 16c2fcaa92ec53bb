#pragma once
// Conversions between the program's wide texts (UTF-16 in std::u16string)
// and bytes: UTF-8 for HTTP bodies and JSON documents, code pages for
// exported files and older files.
//
// Code pages are named by their Windows numbers, because settings and file
// headers store them that way: 1200 and 1201 are UTF-16 little- and
// big-endian, 65001 is UTF-8, 1250-1258 the Windows code pages, 28591-28605
// ISO-8859-1 to -15, 20127 US-ASCII, 437 and 850 the OEM code pages, 932,
// 936, 949 and 950 the East Asian double-byte ones. 0 (the ANSI code page)
// stands for windows-1252: the files that come "in the ANSI code page" were
// written by the Western European Windows versions of the program, whatever
// the locale of the machine that reads them now.
//
// Decoding never fails on bad input: every invalid byte sequence becomes one
// U+FFFD per maximal invalid subpart. Encoding to UTF-8 turns an unpaired
// surrogate into U+FFFD; encoding to a code page turns a character the code
// page cannot hold into "?".

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_unicode_lib {

// Raised by the UTF-8 conversions when asked to report a failure.
class CUnicodeException : public std::exception
{
public:
    explicit CUnicodeException(std::string message);
    const char* what() const noexcept override;

private:
    std::string m_message;
};

// The UTF-16 text of `count` UTF-8 bytes, every code unit kept (a NUL byte
// gives a NUL code unit, a leading byte-order mark gives U+FEFF). A count of
// 0 gives an empty text. The only failure is a null pointer with a count
// above 0: it raises CUnicodeException("MultiByteToWideChar failed.") when
// `throwOnFailure` is set and gives an empty text otherwise.
std::u16string Utf8ToWide(const char* bytes, std::size_t count, bool throwOnFailure);

// The UTF-16 text of UTF-8 bytes (system texts, exception messages, file
// names); never fails.
std::u16string Utf8ToWide(std::string_view bytes);

// What a UTF-8 decoding met: valid sequences of two to four bytes, and bytes
// that belong to no valid sequence (each byte of an invalid subpart counts).
struct Utf8Census
{
    std::size_t sequences = 0;
    std::size_t strayBytes = 0;
};

// Where a decoding replaced bytes that are no UTF-8: the positions in the
// text of the first `limit` U+FFFD written for them (one for each maximal
// invalid subpart; a U+FFFD that the bytes encode is none of them), and how
// many there were in all.
struct Utf8Replacements
{
    std::vector<std::size_t> positions;
    std::size_t count = 0;
    std::size_t limit = std::size_t{1} << 20;
};

// The UTF-16 text of UTF-8 bytes as Utf8ToWide gives it, every code unit
// kept; `census` counts what the bytes held and `replacements` learns where
// invalid bytes were replaced (both start afresh).
std::u16string Utf8ToWideMarked(std::string_view bytes, Utf8Census& census, Utf8Replacements& replacements);

// Whether UTF-8 bytes end inside a sequence: their last bytes are a lead
// byte and fewer continuation bytes than it announces (a file cut short).
// With `continued`, only when at least one continuation byte follows it: a
// lead byte alone at the end is also a letter of windows-1252 ("José").
bool EndsInsideUtf8Sequence(std::string_view bytes, bool continued = false);

// The UTF-16 text of bytes that are UTF-8 but for some bytes of the ANSI code
// page (windows-1252), as a file that gathered text from several sources:
// every byte that belongs to no valid UTF-8 sequence is read on its own in
// windows-1252 (a byte it does not define becomes U+FFFD), never a whole
// invalid subpart as one U+FFFD. Every code unit is kept, NUL included.
// `census` says what the bytes held, so that a caller can tell a file that is
// wholly windows-1252.
std::u16string Utf8WithAnsiBytesToWide(std::string_view bytes, Utf8Census& census);

// The UTF-8 bytes of the whole text (its length decides, not its first NUL).
// Unpaired surrogates are written as U+FFFD. An empty text gives an empty
// result. Does not fail on any input; the flag is kept for the callers that
// ask for "WideCharToMultiByte failed." on failure.
std::string WideToUtf8(std::u16string_view text, bool throwOnFailure);

} // namespace qmt_unicode_lib

// Code page numbers that callers name.
inline constexpr std::uint32_t kCodePageAnsi = 0;
inline constexpr std::uint32_t kCodePageUtf16LE = 1200;
inline constexpr std::uint32_t kCodePageUtf16BE = 1201;
inline constexpr std::uint32_t kCodePageWindows1252 = 1252;
inline constexpr std::uint32_t kCodePageUtf8 = 65001;

// The text up to its first NUL in the ANSI code page (windows-1252);
// characters it cannot hold become "?". Empty when the conversion fails.
std::string WideToAnsi(std::u16string_view text);

// The text up to its first NUL, read in the given code page. Invalid bytes
// become U+FFFD. Empty for a code page that is not supported (1200 and 1201
// are not byte code pages and are not supported here).
std::u16string MultiByteToWide(std::string_view text, std::uint32_t codePage);

// The whole text encoded in the given code page, in a new buffer, and its
// length in `byteCount`. 1200 gives the code units as little-endian byte
// pairs, 1201 as big-endian pairs, without a byte-order mark. For an
// unsupported code page, or an empty result, the buffer is null and the count
// 0.
std::unique_ptr<char[]> WideToCodePage(std::u16string_view text, std::uint32_t codePage,
                                       std::size_t& byteCount);
