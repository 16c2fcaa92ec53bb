// The printf-style buffer formatting of the string toolkit. The C library's
// wide formatting works on wchar_t, which is 32 bits here, and reads %s as a
// narrow string; our wide texts are char16_t. So the format is walked here:
// strings and characters are copied as char16_t, and each numeric conversion
// is handed to snprintf with its own flags, width and precision, under the
// "C" locale: a number is written with a point whatever locale the process
// runs in (Qt hands the user's to the C library).

#include "StringToolkit.h"
#include "Unicode.h"

#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>

namespace stk {
namespace {

enum class Length
{
    None,
    Char,
    Short,
    Long,
    LongLong,
    Size,
    Max,
    PtrDiff,
    LongDouble,
    Wide
};

struct Spec
{
    std::string flags;
    int width = -1;
    int precision = -1;
    Length length = Length::None;
    char16_t conversion = 0;
};

void AppendAscii(std::u16string& out, const char* text)
{
    for (; *text; ++text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
}

// Pads a converted string or character to the field width.
void AppendPadded(std::u16string& out, std::u16string_view text, const Spec& spec)
{
    const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
    const std::size_t padding = width > text.size() ? width - text.size() : 0;
    const bool left = spec.flags.find('-') != std::string::npos;
    if (!left)
        out.append(padding, u' ');
    out.append(text);
    if (left)
        out.append(padding, u' ');
}

std::string NarrowSpec(const Spec& spec, const char* length, char conversion)
{
    std::string narrow = "%" + spec.flags;
    if (spec.width >= 0)
        narrow += std::to_string(spec.width);
    if (spec.precision >= 0)
        narrow += "." + std::to_string(spec.precision);
    narrow += length;
    narrow += conversion;
    return narrow;
}

// The "C" locale on this thread while it lives.
class CCLocaleScope
{
public:
    CCLocaleScope()
    {
        // Made once and kept for the life of the process.
        static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        m_previous = c ? ::uselocale(c) : nullptr;
    }
    ~CCLocaleScope()
    {
        if (m_previous)
            ::uselocale(m_previous);
    }
    CCLocaleScope(const CCLocaleScope&) = delete;
    CCLocaleScope& operator=(const CCLocaleScope&) = delete;

private:
    locale_t m_previous = nullptr;
};

template <typename T> bool AppendNumber(std::u16string& out, const Spec& spec, const char* length, T value)
{
    const CCLocaleScope cLocale;
    const std::string narrow = NarrowSpec(spec, length, static_cast<char>(spec.conversion));
    char small[128];
    const int needed = std::snprintf(small, sizeof small, narrow.c_str(), value);
    if (needed < 0)
        return false;
    if (static_cast<std::size_t>(needed) < sizeof small) {
        AppendAscii(out, small);
        return true;
    }
    std::string large(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(large.data(), large.size(), narrow.c_str(), value);
    AppendAscii(out, large.c_str());
    return true;
}

bool AppendSigned(std::u16string& out, const Spec& spec, va_list& args)
{
    long long value = 0;
    switch (spec.length) {
    case Length::Char:
        value = static_cast<signed char>(va_arg(args, int));
        break;
    case Length::Short:
        value = static_cast<short>(va_arg(args, int));
        break;
    case Length::Long:
        value = va_arg(args, long);
        break;
    case Length::LongLong:
        value = va_arg(args, long long);
        break;
    case Length::Max:
        value = static_cast<long long>(va_arg(args, intmax_t));
        break;
    case Length::Size:
    case Length::PtrDiff:
        value = static_cast<long long>(va_arg(args, ptrdiff_t));
        break;
    default:
        value = va_arg(args, int);
        break;
    }
    return AppendNumber(out, spec, "ll", value);
}

bool AppendUnsigned(std::u16string& out, const Spec& spec, va_list& args)
{
    unsigned long long value = 0;
    switch (spec.length) {
    case Length::Char:
        value = static_cast<unsigned char>(va_arg(args, unsigned int));
        break;
    case Length::Short:
        value = static_cast<unsigned short>(va_arg(args, unsigned int));
        break;
    case Length::Long:
        value = va_arg(args, unsigned long);
        break;
    case Length::LongLong:
        value = va_arg(args, unsigned long long);
        break;
    case Length::Max:
        value = static_cast<unsigned long long>(va_arg(args, uintmax_t));
        break;
    case Length::Size:
    case Length::PtrDiff:
        value = va_arg(args, size_t);
        break;
    default:
        value = va_arg(args, unsigned int);
        break;
    }
    return AppendNumber(out, spec, "ll", value);
}

// Reads the length modifier at p; returns the position behind it.
const char16_t* ReadLength(const char16_t* p, Length& length)
{
    switch (*p) {
    case u'h':
        if (p[1] == u'h') {
            length = Length::Char;
            return p + 2;
        }
        length = Length::Short;
        return p + 1;
    case u'l':
        if (p[1] == u'l') {
            length = Length::LongLong;
            return p + 2;
        }
        length = Length::Long;
        return p + 1;
    case u'L':
        length = Length::LongDouble;
        return p + 1;
    case u'j':
        length = Length::Max;
        return p + 1;
    case u'z':
        length = Length::Size;
        return p + 1;
    case u't':
        length = Length::PtrDiff;
        return p + 1;
    case u'w':
        length = Length::Wide;
        return p + 1;
    case u'I':
        if (p[1] == u'6' && p[2] == u'4') {
            length = Length::LongLong;
            return p + 3;
        }
        if (p[1] == u'3' && p[2] == u'2')
            return p + 3;
        length = Length::Size;
        return p + 1;
    default:
        return p;
    }
}

// Formats into out; false for a format this function refuses (an unknown
// conversion, %n, a format that ends inside a conversion).
bool FormatToString(std::u16string& out, const char16_t* format, va_list& args)
{
    if (!format)
        return false;
    for (const char16_t* p = format; *p;) {
        if (*p != u'%') {
            out.push_back(*p++);
            continue;
        }
        ++p;
        if (*p == u'%') {
            out.push_back(u'%');
            ++p;
            continue;
        }
        Spec spec;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0')
            spec.flags.push_back(static_cast<char>(*p++));
        if (*p == u'*') {
            spec.width = va_arg(args, int);
            if (spec.width < 0) {
                spec.flags.push_back('-');
                spec.width = spec.width == INT_MIN ? INT_MAX : -spec.width;
            }
            ++p;
        } else {
            for (; *p >= u'0' && *p <= u'9'; ++p)
                spec.width = (spec.width < 0 ? 0 : spec.width) * 10 + (*p - u'0');
        }
        if (*p == u'.') {
            ++p;
            spec.precision = 0;
            if (*p == u'*') {
                spec.precision = va_arg(args, int);
                ++p;
            } else {
                for (; *p >= u'0' && *p <= u'9'; ++p)
                    spec.precision = spec.precision * 10 + (*p - u'0');
            }
        }
        // Widths beyond what any buffer of ours holds are a broken format.
        if (spec.width > 1 << 20 || spec.precision > 1 << 20)
            return false;
        p = ReadLength(p, spec.length);
        spec.conversion = *p;
        if (!*p)
            return false;
        ++p;

        switch (spec.conversion) {
        case u'd':
        case u'i':
            if (!AppendSigned(out, spec, args))
                return false;
            break;
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            if (!AppendUnsigned(out, spec, args))
                return false;
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A': {
            const bool ok = spec.length == Length::LongDouble
                                ? AppendNumber(out, spec, "L", va_arg(args, long double))
                                : AppendNumber(out, spec, "", va_arg(args, double));
            if (!ok)
                return false;
            break;
        }
        case u'p': {
            Spec pointer = spec;
            pointer.precision = -1;
            if (!AppendNumber(out, pointer, "", va_arg(args, void*)))
                return false;
            break;
        }
        case u'c':
        case u'C': {
            // Both arrive promoted to int; %hc and %C name a narrow char.
            const int value = va_arg(args, int);
            const bool narrow = spec.conversion == u'C' || spec.length == Length::Short;
            const char16_t c = narrow ? static_cast<char16_t>(static_cast<unsigned char>(value))
                                      : static_cast<char16_t>(value);
            AppendPadded(out, std::u16string_view(&c, 1), spec);
            break;
        }
        case u's':
        case u'S': {
            const bool narrow =
                spec.length == Length::Short ||
                (spec.conversion == u'S' && spec.length != Length::Long && spec.length != Length::Wide);
            std::u16string text;
            if (narrow) {
                const char* value = va_arg(args, const char*);
                text = value ? qmt_unicode_lib::Utf8ToWide(value) : u"(null)";
            } else {
                const char16_t* value = va_arg(args, const char16_t*);
                text = value ? std::u16string(value) : u"(null)";
            }
            if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision))
                text.resize(static_cast<std::size_t>(spec.precision));
            AppendPadded(out, text, spec);
            break;
        }
        default:
            // %n included: writing through an argument pointer is never allowed.
            return false;
        }
    }
    return true;
}

enum class Overflow
{
    Fail, // the buffer becomes empty
    Cut,  // what fits is kept
};

// Copies a formatted text into the buffer: at most `limit` characters (the
// buffer holds limit + 1) and always terminated. A text longer than `limit` is cut or
// dropped as `overflow` says; either way the result is -1.
int Store(char16_t* buffer, std::size_t limit, bool formatted, const std::u16string& text, Overflow overflow)
{
    if (!formatted) {
        buffer[0] = 0;
        return -1;
    }
    const bool fits = text.size() <= limit;
    const std::size_t count = fits ? text.size() : overflow == Overflow::Cut ? limit : 0;
    std::memcpy(buffer, text.data(), count * sizeof(char16_t));
    buffer[count] = 0;
    return fits ? static_cast<int>(count) : -1;
}

// Formats and stores; a missing or empty buffer is an error.
int FormatInto(char16_t* buffer, std::size_t size, std::size_t limit, Overflow overflow,
               const char16_t* format, va_list& args)
{
    if (!buffer || size == 0)
        return -1;
    std::u16string text;
    const bool formatted = FormatToString(text, format, args);
    return Store(buffer, limit, formatted, text, overflow);
}

} // namespace

int FormatBuffer(char16_t* buffer, std::size_t capacity, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = FormatInto(buffer, capacity, capacity - 1, Overflow::Fail, format, args);
    va_end(args);
    return count;
}

int FormatBufferBounded(char16_t* buffer, std::size_t capacity, const char16_t* format, ...)
{
    // The cut text stays terminated, so a caller that ignores -1 still holds
    // a valid string.
    va_list args;
    va_start(args, format);
    const int count = FormatInto(buffer, capacity, capacity - 1, Overflow::Cut, format, args);
    va_end(args);
    return count;
}

int FormatBufferCounted(char16_t* buffer, std::size_t size, std::size_t maxCount, const char16_t* format, ...)
{
    // A count below the buffer's size asks for a cut text; a text that does
    // not fit the buffer itself is an error.
    va_list args;
    va_start(args, format);
    const int count = maxCount < size ? FormatInto(buffer, size, maxCount, Overflow::Cut, format, args)
                                      : FormatInto(buffer, size, size - 1, Overflow::Fail, format, args);
    va_end(args);
    return count;
}

} // namespace stk
