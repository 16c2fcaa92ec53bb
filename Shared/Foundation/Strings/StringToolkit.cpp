/*
 * Turns UTF-16 text into trimmed, split, replaced or lower-cased text, reads numbers, colours and
 * Base64 from text, and closes file descriptors through an owning guard. Two notions of blank run
 * through it: IsWhiteSpace knows six ASCII characters, and IsWideSpace adds the Unicode spaces;
 * which one a function passes to TrimView decides what it strips. Functions that replace an out
 * string finish the result in a local before touching out, so their input may view that same
 * string. Functions that fill a vector append to it and return its whole size, earlier entries
 * included. ToLower and TrimStringA follow the current C locale, while the digit and wide blank
 * tests are fixed.
 */
#include "StringToolkit.h"

#include "Unicode.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwctype>
#include <limits>
#include <regex>
#include <unistd.h>

namespace stk {
namespace {

bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Covers both halves of a pair, high (D800 to DBFF) and low (DC00 to DFFF).
bool IsSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// White space as the C library's UTF-8 locales classify it (iswspace), fixed
// here so that what is blank does not depend on the locale the program
// happens to run in (the "C" locale knows only the ASCII blanks): the ASCII
// blanks, the Ogham space mark, the typographic spaces but the figure space,
// the line and paragraph separators, the medium mathematical space and the
// ideographic space. The no-break spaces are not white space.
bool IsWideSpace(char16_t c)
{
    if (IsWhiteSpace(c))
        return true;
    // Every character listed here lies below U+10000, so testing single UTF-16 units is enough and
    // no surrogate pair has to be joined first.
    switch (c) {
    case u'\u1680':
    case u'\u2028':
    case u'\u2029':
    case u'\u205F':
    case u'\u3000':
        return true;
    default:
        return c >= u'\u2000' && c <= u'\u200A' && c != u'\u2007';
    }
}

// The result is a view into the caller's characters, so it is valid only while they stay alive and
// unchanged. In an all-blank text the first loop runs up to last, the second does not start, and
// the view is empty.
template <typename Char, typename IsSpace>
std::basic_string_view<Char> TrimView(std::basic_string_view<Char> text, IsSpace isSpace)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// UTF-16 to code points and back, for the C++ regular expressions, which do
// not work on char16_t. Unpaired surrogates pass through as they are.
std::wstring ToWide(std::u16string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The index test comes before the look at the next unit, so a high surrogate at the very
        // end falls to the else branch. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600, and the extra ++i steps over the low half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

// The reverse of the pairing in ToWide: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D and
// lower ten bits 0x200 give D83D DE00. Values above 0x10FFFF have no UTF-16 form and become
// U+FFFD; a lone surrogate is written back unchanged.
void AppendCodePoint(std::u16string& out, char32_t c)
{
    if (c >= 0x10000 && c <= 0x10FFFF) {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else if (c > 0x10FFFF) {
        out.push_back(u'\uFFFD');
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

std::u16string FromWide(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const wchar_t c : text)
        AppendCodePoint(out, static_cast<char32_t>(c));
    return out;
}

} // namespace

// The leading base-10 integer of a text, read as wcstol reads it where long
// has 32 bits: blanks, an optional sign, digits; clamped to the 32-bit range;
// 0 when no digit follows.
std::int32_t LeadingInt32(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The magnitude is gathered without its sign, so the negative limit is one larger: 2147483648
    // against 2147483647. Negating the minimum is done in 64 bits because the result does not fit
    // in 32.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // The magnitude is at most the limit before each step, so ten times it plus a digit stays
        // far inside 64 bits. Once saturated, each further digit exceeds the limit again and the
        // value stays put.
        magnitude = magnitude * 10 + (text[i] - u'0');
        if (magnitude > limit)
            magnitude = limit; // saturate, and keep reading the digits
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::u16string& TrimRight(std::u16string& text)
{
    std::size_t last = text.size();
    while (last > 0 && IsWhiteSpace(text[last - 1]))
        --last;
    text.erase(last);
    return text;
}

std::u16string& TrimString(std::u16string& out, std::u16string& source, bool writeBack)
{
    // Copied into a string of its own before either argument is assigned, since the view points
    // into source and out may be that same object.
    std::u16string result(TrimView(std::u16string_view(source), &IsWideSpace));
    if (writeBack && &out != &source)
        source = result;
    out = std::move(result);
    return out;
}

bool IsBlank(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), &IsWideSpace);
}

std::string& TrimStringA(std::string& out, std::string& source)
{
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    // The temporary string is complete before the assignment changes source, which the view still
    // points into.
    source = std::string(TrimView(std::string_view(source), isSpace));
    if (&out != &source)
        out = source;
    return out;
}

std::u16string ToLower(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out) {
        if (IsSurrogate(c))
            continue;
        // A mapping is taken only when it fits one UTF-16 unit that is not a surrogate; otherwise
        // the character stays as it was. The length of the text therefore never changes.
        const wint_t lower = std::towlower(static_cast<wint_t>(c));
        if (lower <= 0xFFFF && !IsSurrogate(static_cast<char16_t>(lower)))
            c = static_cast<char16_t>(lower);
    }
    return out;
}

std::size_t SplitString(std::vector<std::u16string>& out, std::u16string_view text, char16_t separator)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find(separator, pos);
        if (end == std::u16string_view::npos) {
            out.emplace_back(text.substr(pos));
            break;
        }
        out.emplace_back(text.substr(pos, end - pos));
        // After a separator in last place pos equals the size and the loop ends, which is why "a;"
        // yields no empty last piece. A separator at the start or next to another one does yield
        // an empty piece.
        pos = end + 1;
    }
    return out.size();
}

std::size_t SplitByRegex(std::vector<std::u16string>& out, std::u16string_view text,
                         std::u16string_view regex)
{
    // The token iterator refers to this string and to the expression instead of copying them, so
    // both must outlive the loop. Working on code points lets a '.' in the expression match a
    // character beyond U+FFFF as one.
    const std::wstring wideText = ToWide(text);
    std::wregex expression;
    try {
        expression.assign(ToWide(regex), std::regex_constants::ECMAScript);
    } catch (const std::regex_error&) {
        if (!text.empty())
            out.emplace_back(text);
        return out.size();
    }
    // Submatch -1 selects the stretches between matches rather than the matches. Without any match
    // the whole text comes out as one piece.
    std::wsregex_token_iterator it(wideText.begin(), wideText.end(), expression, -1);
    for (const std::wsregex_token_iterator end; it != end; ++it) {
        if (it->length() > 0)
            out.push_back(FromWide(it->str()));
    }
    return out.size();
}

std::size_t ExtractNumbers(std::vector<std::u16string>& out, std::u16string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!IsDigit(text[pos])) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos;
        // The run is kept as text, so leading zeros survive and length is unlimited: "a12b007"
        // gives "12" and "007".
        out.emplace_back(text.substr(start, pos - start));
    }
    return out.size();
}

bool IsInteger(std::u16string_view text)
{
    std::u16string_view trimmed = TrimView(text, &IsWhiteSpace);
    // Only one sign is removed and blanks behind it are not skipped, so "+-1" and "- 5" both fail.
    // The size of the number is not checked: true does not mean that it fits an integer type.
    if (!trimmed.empty() && (trimmed.front() == u'+' || trimmed.front() == u'-'))
        trimmed.remove_prefix(1);
    if (trimmed.empty())
        return false;
    for (const char16_t c : trimmed) {
        if (!IsDigit(c))
            return false;
    }
    return true;
}

std::u16string& ReplaceChar(std::u16string& out, std::u16string_view text, char16_t ch,
                            std::u16string_view replacement)
{
    // Built aside: text may view out itself.
    std::u16string result;
    result.reserve(text.size());
    for (const char16_t c : text) {
        if (c == ch)
            result.append(replacement);
        else
            result.push_back(c);
    }
    out = std::move(result);
    return out;
}

std::u16string& ReplaceLineBreaks(std::u16string& out, std::u16string_view text,
                                  std::u16string_view replacement)
{
    std::u16string result;
    result.reserve(text.size());
    for (const char16_t c : text) {
        // Dropping CR first makes CR LF count as one break. A CR without an LF disappears with no
        // replacement.
        if (c == u'\r')
            continue;
        if (c == u'\n')
            result.append(replacement);
        else
            result.push_back(c);
    }
    out = std::move(result);
    return out;
}

std::u16string ToLowerAscii(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    }
    return out;
}

std::u16string& SplitBracketPrefix(std::u16string& out, std::u16string_view text, bool restOnly)
{
    const std::size_t close = text.find(u']');
    if (text.empty() || text.front() != u'[' || close == std::u16string_view::npos) {
        out = std::u16string(text);
        return out;
    }
    std::u16string result;
    // With '[' in front, close is at least 1, so close - 1 cannot wrap. For "[ab]cd" close is 3:
    // two characters from position 1 give "ab", and the rest starts at 4. A ']' in last place
    // makes the rest start at the size, which substr accepts as empty.
    if (!restOnly)
        result.append(text.substr(1, close - 1));
    result.append(text.substr(close + 1));
    out = std::move(result);
    return out;
}

std::uint32_t StringToColor(std::u16string_view text)
{
    const std::u16string_view trimmed = TrimView(text, &IsWideSpace);

    // The three forms are tried in order: plain digits, '#' with six characters, then a list of
    // numbers. An empty text passes the digit test, having no character that fails it, and gives
    // 0.
    bool allDigits = true;
    for (const char16_t c : trimmed)
        allDigits = allDigits && IsDigit(c);
    if (allDigits) {
        // The colour value itself; more than 32 bits saturate rather than wrap.
        std::uint64_t value = 0;
        for (const char16_t c : trimmed)
            value = std::min<std::uint64_t>(value * 10 + (c - u'0'), UINT32_MAX);
        return static_cast<std::uint32_t>(value);
    }

    if (trimmed.size() == 7 && trimmed.front() == u'#') {
        // Each pair is read like a hexadecimal number: leading hex digits count.
        const auto hexPair = [&](std::size_t at) {
            std::uint32_t value = 0;
            for (std::size_t i = at; i < at + 2; ++i) {
                const char16_t c = trimmed[i];
                const int digit = IsDigit(c)                 ? c - u'0'
                                  : (c >= u'a' && c <= u'f') ? c - u'a' + 10
                                  : (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                                             : -1;
                if (digit < 0)
                    break;
                value = value * 16 + static_cast<std::uint32_t>(digit);
            }
            return value;
        };
        // Red is the first pair and goes into the low byte, so "#FF8000" gives 255 + 256 * 128 +
        // 65536 * 0 = 33023. A pair stops at its first non-hexadecimal character: "1G" counts as 1
        // and "G1" as 0.
        return hexPair(1) + 256 * hexPair(3) + 65536 * hexPair(5);
    }

    std::uint32_t components[3] = {0, 0, 0};
    std::size_t found = 0;
    // Any non-digit separates, a minus sign included, and reading ends after the third number.
    // "255, 128, 0" gives 33023 again; a component of 300 is kept as 44.
    for (std::size_t pos = 0; pos < trimmed.size() && found < 3;) {
        if (!IsDigit(trimmed[pos])) {
            ++pos;
            continue;
        }
        // Only the low byte is kept, so the digits are summed modulo 256.
        std::uint32_t value = 0;
        for (; pos < trimmed.size() && IsDigit(trimmed[pos]); ++pos)
            value = (value * 10 + (trimmed[pos] - u'0')) & 0xFF;
        components[found++] = value;
    }
    return components[0] + 256 * components[1] + 65536 * components[2];
}

// Reads exactly 16 bytes with no length to check against, so the caller must supply that many. The
// high half of each byte comes first: 0x3F gives "3F".
std::u16string BytesToHex(const std::uint8_t* bytes)
{
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    std::u16string out;
    out.reserve(32);
    for (int i = 0; i < 16; ++i) {
        out.push_back(Digits[bytes[i] >> 4]);
        out.push_back(Digits[bytes[i] & 0x0F]);
    }
    return out;
}

bool DecodeBase64(const std::uint8_t* input, std::size_t inputCount, std::uint8_t* output, std::size_t* size)
{
    if (!input || !size)
        return false;
    const auto decode = [](std::uint8_t c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };

    const std::size_t capacity = *size;
    std::size_t total = 0;
    bool writing = output != nullptr;
    std::uint32_t bits = 0;
    int count = 0;
    // Turns the gathered characters into bytes: 4, 3, 2 or 1 of them give 3, 2, 1 or 0. The shift
    // aligns a short group to 24 bits so that its bytes sit where a full group has them. "TWE="
    // leaves three values, 19, 22 and 4; shifted they form 0x4D6100, of which 4D and 61 are
    // written.
    const auto flush = [&] {
        const std::size_t bytes = static_cast<std::size_t>(6 * count / 8);
        const std::uint32_t group = bits << (6 * (4 - count));
        // A group is written whole or not at all. Once one does not fit, writing stays off for the
        // rest, so a shorter last group cannot land behind a gap.
        if (writing && total + bytes > capacity)
            writing = false;
        if (writing) {
            for (std::size_t k = 0; k < bytes; ++k)
                output[total + k] = static_cast<std::uint8_t>(group >> (16 - 8 * k));
        }
        // Counted whether or not the bytes were written, so *size ends up as the full size needed
        // even when the buffer is too small or absent.
        total += bytes;
        bits = 0;
        count = 0;
    };

    for (std::size_t i = 0; i < inputCount && input[i] != 0; ++i) {
        const int value = decode(input[i]);
        if (value < 0)
            continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4)
            flush();
    }
    if (count > 0)
        flush();
    *size = total;
    return output != nullptr && writing;
}

std::u16string GetSystemErrorMessage(int errorCode)
{
    // Codes the C library has no name for would come back as "Unknown
    // error N"; the system has no text for them.
    if (!strerrorname_np(errorCode))
        return {};
    char buffer[1024];
    // This form of strerror_r returns the text's address, which need not be the buffer, so the
    // returned pointer is what gets read.
    const char* text = strerror_r(errorCode, buffer, sizeof buffer);
    // System texts are UTF-8.
    return text ? qmt_unicode_lib::Utf8ToWide(text) : std::u16string();
}

CHandleGuard::~CHandleGuard()
{
    CloseHandleIfValid(*this);
}

CHandleGuard::CHandleGuard(CHandleGuard&& other) noexcept : m_handle(other.Release()) {}

CHandleGuard& CHandleGuard::operator=(CHandleGuard&& other) noexcept
{
    // Without this test a self-move would close the descriptor the guard is meant to keep.
    if (this != &other) {
        CloseHandleIfValid(*this);
        m_handle = other.Release();
    }
    return *this;
}

int CHandleGuard::Release() noexcept
{
    // The guard is left invalid, so its destructor closes nothing; the caller now has to close the
    // returned descriptor. Both move operations rely on this to keep a single owner.
    const int handle = m_handle;
    m_handle = InvalidHandle;
    return handle;
}

void CloseHandleIfValid(CHandleGuard& guard)
{
    if (guard.m_handle != CHandleGuard::InvalidHandle)
        ::close(guard.m_handle);
    // Resetting makes a second call, or the destructor after an explicit close, do nothing.
    // Otherwise the same number could be closed twice, perhaps after the system had given it to
    // another open file.
    guard.m_handle = CHandleGuard::InvalidHandle;
}

} // namespace stk
