#include "JSONParser.h"

#include "Unicode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qmt_json {
namespace {

bool IsDigit(char16_t c)
{
    return static_cast<unsigned>(c) - u'0' < 10u;
}

// Integers of up to this many digits are exact in 64 bits and convert to the
// nearest double directly.
constexpr std::size_t kExactIntegerDigits = 18;
// Exponents beyond this give 0 or infinity anyway; reading stops growing here.
constexpr std::int64_t kExponentLimit = 100000;
// Decimals of up to this many digits in all are below 2^53: exact in a double.
constexpr std::size_t kExactDecimalDigits = 15;
// The powers of ten that a double holds exactly.
constexpr std::int64_t kExactPowerOfTen = 22;
constexpr double kPowersOfTen[kExactPowerOfTen + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Counts the containers being read, so that hostile nesting ends in an error
// instead of a stack overflow.
class DepthGuard
{
public:
    explicit DepthGuard(std::int32_t& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    std::int32_t& m_depth;
};

using Members = std::vector<CJSONMembers::value_type>;

// Puts members that did not arrive in name order into order; a repeated name
// keeps the first value and the later ones are freed, or (`refuseRepeated`)
// raises RepeatedName through `fail` with the members still whole.
template <class Fail> void SortMembers(Members& members, bool refuseRepeated, const Fail& fail)
{
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    if (refuseRepeated)
        for (std::size_t i = 1; i < members.size(); ++i)
            if (members[i].first == members[i - 1].first)
                fail(CJSONException::RepeatedName);
    std::size_t kept = 0;
    for (std::size_t i = 1; i < members.size(); ++i) {
        if (members[i].first == members[kept].first)
            members[i].second->Delete();
        else if (++kept != i)
            members[kept] = std::move(members[i]);
    }
    members.resize(kept + 1);
}

} // namespace

// The reading itself, for one kind of code unit. It works on the parser's
// position, line and column, so that the tree and the pull interface share
// one state.
template <class TUnit> class CJSONParser::CReader
{
public:
    CReader(CJSONParser& parser, const TUnit* text) : p(parser), m_text(text) {}

    char16_t At(std::size_t index) const
    {
        return static_cast<char16_t>(static_cast<std::make_unsigned_t<TUnit>>(m_text[index]));
    }
    bool AtEnd() const { return p.m_position >= p.m_length; }
    char16_t Current() const { return At(p.m_position); }

    void Consume(std::size_t count)
    {
        p.m_position += count;
        // Unsigned arithmetic: a line longer than 2^31 characters wraps
        // instead of overflowing.
        p.m_column = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.m_column) +
                                               static_cast<std::uint32_t>(count));
    }
    void SkipWhitespace()
    {
        if (p.m_position < p.m_length && At(p.m_position) > u' ')
            return; // the common case: nothing to skip
        SkipWhitespaceRun();
    }
    void SkipWhitespaceRun();
    void Expect(char16_t character)
    {
        if (AtEnd())
            p.Fail(CJSONException::UnexpectedEnd);
        if (Current() != character)
            p.Fail(CJSONException::UnexpectedCharacter);
        Consume(1);
    }
    // The next character after whitespace; the end is an error.
    char16_t Peek()
    {
        SkipWhitespace();
        if (AtEnd())
            p.Fail(CJSONException::UnexpectedEnd);
        return Current();
    }

    CJSONValue* ParseValue(CJSONValue* parentValue);
    void ParseObject(CJSONObject* object);
    void ParseArray(CJSONArray* array);
    void FillContainer(CJSONValue* value)
    {
        if (value->type == CJSONValue::Object)
            ParseObject(static_cast<CJSONObject*>(value));
        else if (value->type == CJSONValue::Array)
            ParseArray(static_cast<CJSONArray*>(value));
    }
    CJSONValue* ReadValue()
    {
        std::unique_ptr<CJSONValue> value(ParseValue(nullptr));
        FillContainer(value.get());
        return value.release();
    }
    void ReadObjectInto(CJSONObject& object);
    void SkipValue();

    void Enter(char16_t bracket)
    {
        if (Peek() != bracket)
            p.Fail(CJSONException::UnexpectedCharacter);
        if (++p.m_depth > maxDepth)
            p.Fail(CJSONException::TooDeep);
        Consume(1);
    }
    bool NextMember(std::u16string& name)
    {
        if (!NextEntry(u'}')) {
            --p.m_depth;
            return false;
        }
        if (Current() != u'"')
            p.Fail(CJSONException::UnexpectedCharacter);
        ParseStringInto(name);
        SkipWhitespace();
        Expect(u':');
        return true;
    }
    bool NextElement()
    {
        if (!NextEntry(u']')) {
            --p.m_depth;
            return false;
        }
        // What reading the element would refuse at once.
        if (Current() == u']' || Current() == u',')
            p.Fail(CJSONException::UnexpectedCharacter);
        return true;
    }

    void ParseStringInto(std::u16string& out) { ReadString<true>(&out); }
    // Reads past a string, checking it as reading it would.
    void SkipString() { ReadString<false>(nullptr); }
    double ParseNumber();
    // The number that comes next when it is a plain whole number of a few
    // digits (ids, counts, flags: most numbers of a document), read in place;
    // false, with nothing read, for any other number, which ParseNumber
    // reads.
    bool ReadSmallWholeNumber(double& value)
    {
        constexpr std::size_t kDigits = 9;
        const std::size_t start = p.m_position;
        const std::size_t end = std::min(p.m_length, start + kDigits + 1);
        std::size_t at = start;
        std::uint32_t whole = 0;
        for (; at < end && IsDigit(At(at)); ++at)
            whole = whole * 10 + (At(at) - u'0');
        const std::size_t digits = at - start;
        // A number that the text cuts off, a longer one, a fraction, an
        // exponent or a leading zero before more digits: the full reading.
        if (at == p.m_length || digits == 0 || digits > kDigits || (digits > 1 && At(start) == u'0'))
            return false;
        const char16_t next = At(at);
        if (next == u'.' || next == u'e' || next == u'E')
            return false;
        Consume(digits);
        value = static_cast<double>(whole);
        return true;
    }

private:
    // Reads past the string that comes next when it is plainly written as
    // `name` (ASCII, no escapes); false, with nothing read, otherwise.
    bool SkipSameName(const std::u16string& name)
    {
        const std::size_t size = name.size();
        const std::size_t start = p.m_position;
        if (p.m_length - start < size + 2 || At(start + 1 + size) != u'"')
            return false;
        if (!SameAsciiText(m_text + start + 1, name.data(), size))
            return false;
        Consume(size + 2);
        return true;
    }
    // Whether the `size` units of text spell `name`, each unit ASCII and
    // neither a quotation mark nor a backslash.
    static bool SameAsciiText(const TUnit* text, const char16_t* name, std::size_t size);
    // Reads a string into `out`, or only checks it when Keep is false.
    template <bool Keep> void ReadString(std::u16string* out);
    // Read strictly: the units of a string from the position up to `end`
    // hold no control character and are well-formed UTF-8 (UTF-16); the
    // error stands at the first unit that is not.
    void CheckStrictRun(std::size_t end);
    void ParseLiteral(const char16_t* literal);
    std::uint32_t ReadHexEscape();
    std::size_t FindQuoteOrBackslash(std::size_t from) const;
    void AppendRun(std::u16string& out, std::size_t from, std::size_t count) const;
    // Steps to the next member or element, behind an optional comma; false
    // (with the bracket read) at the closing bracket.
    bool NextEntry(char16_t closing);
    void ReadValueInto(CJSONValue*& slot, CJSONValue* parentValue);

    CJSONParser& p;
    const TUnit* m_text;
};

template <class TUnit>
bool CJSONParser::CReader<TUnit>::SameAsciiText(const TUnit* text, const char16_t* name, std::size_t size)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(TUnit) == 1) {
        // Eight bytes against eight units at a time: the bytes widened equal
        // the units, and none of the bytes is a quotation mark, a backslash
        // or above ASCII (then neither is the unit equal to it).
        const auto same = [&](std::size_t at) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + at));
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name + at));
            const __m128i widened = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
            const __m128i special =
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
            return _mm_movemask_epi8(_mm_cmpeq_epi16(widened, units)) == 0xFFFF &&
                   ((_mm_movemask_epi8(special) | _mm_movemask_epi8(bytes)) & 0xFF) == 0;
        };
        if (size >= 8) {
            for (; i + 8 <= size; i += 8)
                if (!same(i))
                    return false;
            // The last units in one more block that overlaps the one before.
            return i == size || same(size - 8);
        }
    }
#endif
    for (; i < size; ++i) {
        const char16_t c = name[i];
        if (c >= 0x80 || c == u'"' || c == u'\\' ||
            static_cast<char16_t>(static_cast<std::make_unsigned_t<TUnit>>(text[i])) != c)
            return false;
    }
    return true;
}

template <class TUnit> void CJSONParser::CReader<TUnit>::SkipWhitespaceRun()
{
    std::size_t at = p.m_position;
    std::uint32_t atColumn = static_cast<std::uint32_t>(p.m_column);
    while (at < p.m_length) {
        const char16_t c = At(at);
        if (c == u' ' || c == u'\t' || c == u'\r') {
            ++atColumn;
        } else if (c == u'\n') {
            ++p.m_line;
            atColumn = 1;
        } else {
            break;
        }
        ++at;
    }
    const bool skipped = at != p.m_position;
    p.m_position = at;
    p.m_column = static_cast<std::int32_t>(atColumn);
    if (skipped && at >= p.m_length)
        p.Fail(CJSONException::UnexpectedEnd);
}

template <class TUnit> CJSONValue* CJSONParser::CReader<TUnit>::ParseValue(CJSONValue* parentValue)
{
    switch (Peek()) {
    case u'"': {
        std::u16string value;
        ParseStringInto(value);
        return new CJSONString(std::move(value), parentValue);
    }
    case u'-':
    case u'0':
    case u'1':
    case u'2':
    case u'3':
    case u'4':
    case u'5':
    case u'6':
    case u'7':
    case u'8':
    case u'9':
        return new CJSONNumber(ParseNumber(), parentValue);
    case u'[':
        return new CJSONArray(parentValue, true);
    case u'{':
        return new CJSONObject(parentValue, true);
    case u't':
        ParseLiteral(u"true");
        return new CJSONBoolean(true, parentValue);
    case u'f':
        ParseLiteral(u"false");
        return new CJSONBoolean(false, parentValue);
    case u'n':
        ParseLiteral(u"null");
        return new CJSONNull(parentValue);
    default:
        p.Fail(CJSONException::UnexpectedCharacter);
    }
}

template <class TUnit> void CJSONParser::CReader<TUnit>::ParseLiteral(const char16_t* literal)
{
    for (; *literal != 0; ++literal) {
        if (AtEnd())
            p.Fail(CJSONException::UnexpectedEnd);
        if (Current() != *literal)
            p.Fail(CJSONException::UnexpectedCharacter);
        Consume(1);
    }
}

template <class TUnit> std::uint32_t CJSONParser::CReader<TUnit>::ReadHexEscape()
{
    std::uint32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        if (AtEnd())
            p.Fail(CJSONException::UnexpectedEnd);
        const char16_t c = Current();
        std::uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            p.Fail(CJSONException::InvalidEscape);
        unit = unit * 16 + digit;
        Consume(1);
    }
    return unit;
}

// The index of the first quotation mark or backslash at or after from, or
// the length. Sixteen bytes of one register at a time where the processor
// allows, never reading beyond the length.
template <class TUnit> std::size_t CJSONParser::CReader<TUnit>::FindQuoteOrBackslash(std::size_t from) const
{
    std::size_t at = from;
    const std::size_t length = p.m_length;
#if defined(__SSE2__)
    constexpr std::size_t kUnits = 16 / sizeof(TUnit);
    for (; at + kUnits <= length; at += kUnits) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_text + at));
        int mask;
        if constexpr (sizeof(TUnit) == 1)
            mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(units, _mm_set1_epi8('"')),
                                                  _mm_cmpeq_epi8(units, _mm_set1_epi8('\\'))));
        else
            mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'"')),
                                                  _mm_cmpeq_epi16(units, _mm_set1_epi16(u'\\'))));
        if (mask != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / sizeof(TUnit);
    }
#endif
    while (at < length && At(at) != u'"' && At(at) != u'\\')
        ++at;
    return at;
}

// Appends a run of string text without escapes. UTF-8 is widened in one
// piece while it is ASCII; a run with other bytes goes through the program's
// UTF-8 converter (a run never splits a sequence: bytes of multi-byte
// sequences are never quotation marks or backslashes).
template <class TUnit>
void CJSONParser::CReader<TUnit>::AppendRun(std::u16string& out, std::size_t from, std::size_t count) const
{
    const TUnit* run = m_text + from;
    if constexpr (sizeof(TUnit) == 2) {
        out.append(run, count);
    } else {
        unsigned char high = 0;
        for (std::size_t i = 0; i < count; ++i)
            high |= static_cast<unsigned char>(run[i]);
        if ((high & 0x80) != 0) {
            out += qmt_unicode_lib::Utf8ToWide(run, count, false);
            return;
        }
        // Widened in a small buffer and appended from there: growing the
        // string first would clear the new units only to overwrite them.
        char16_t widened[64];
        while (count > 0) {
            const std::size_t stretch = std::min(count, std::size(widened));
            for (std::size_t i = 0; i < stretch; ++i)
                widened[i] = static_cast<char16_t>(static_cast<unsigned char>(run[i]));
            out.append(widened, stretch);
            run += stretch;
            count -= stretch;
        }
    }
}

template <class TUnit> void CJSONParser::CReader<TUnit>::CheckStrictRun(std::size_t end)
{
    const auto fail = [&](std::size_t at, std::int32_t code) {
        Consume(at - p.m_position);
        p.Fail(code);
    };
    for (std::size_t at = p.m_position; at < end;) {
        const char16_t unit = At(at);
        if (unit < 0x20)
            fail(at, CJSONException::ControlCharacter);
        if constexpr (sizeof(TUnit) == 1) {
            if (unit < 0x80) {
                ++at;
                continue;
            }
            const std::size_t length = unit >= 0xC2 && unit <= 0xDF ? 2 : unit >= 0xE0 && unit <= 0xEF ? 3
                                       : unit >= 0xF0 && unit <= 0xF4                                   ? 4
                                                                                                        : 0;
            const char16_t low = unit == 0xE0 ? 0xA0 : unit == 0xF0 ? 0x90 : 0x80;
            const char16_t high = unit == 0xED ? 0x9F : unit == 0xF4 ? 0x8F : 0xBF;
            if (length == 0 || at + length > end || At(at + 1) < low || At(at + 1) > high)
                fail(at, CJSONException::InvalidUtf8);
            for (std::size_t k = 2; k < length; ++k)
                if ((At(at + k) & 0xC0) != 0x80)
                    fail(at, CJSONException::InvalidUtf8);
            at += length;
        } else {
            if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < end && At(at + 1) >= 0xDC00 && At(at + 1) <= 0xDFFF) {
                at += 2;
                continue;
            }
            if (unit >= 0xD800 && unit <= 0xDFFF)
                fail(at, CJSONException::InvalidCodepoint);
            ++at;
        }
    }
}

template <class TUnit> template <bool Keep> void CJSONParser::CReader<TUnit>::ReadString(std::u16string* out)
{
    const auto put = []([[maybe_unused]] std::u16string* text, [[maybe_unused]] char16_t unit) {
        if constexpr (Keep)
            text->push_back(unit);
    };
    Expect(u'"');
    // Most strings hold no escape: find the closing quotation mark and copy
    // the text in one piece.
    if constexpr (Keep)
        out->clear();
    for (;;) {
        const std::size_t at = FindQuoteOrBackslash(p.m_position);
        if (p.m_strict)
            CheckStrictRun(at);
        if (at != p.m_position) {
            if constexpr (Keep)
                AppendRun(*out, p.m_position, at - p.m_position);
            Consume(at - p.m_position);
        }
        if (AtEnd())
            p.Fail(CJSONException::UnexpectedEnd);
        if (Current() == u'"') {
            Consume(1);
            return;
        }
        Consume(1); // the backslash
        if (AtEnd())
            p.Fail(CJSONException::UnexpectedEnd);
        const char16_t escape = Current();
        switch (escape) {
        case u'"':
        case u'/':
        case u'\\':
            put(out, escape);
            break;
        case u'b':
            put(out, u'\b');
            break;
        case u'f':
            put(out, u'\f');
            break;
        case u'n':
            put(out, u'\n');
            break;
        case u'r':
            put(out, u'\r');
            break;
        case u't':
            put(out, u'\t');
            break;
        case u'u': {
            Consume(1);
            const std::uint32_t unit = ReadHexEscape();
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                p.Fail(CJSONException::InvalidCodepoint);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (AtEnd())
                    p.Fail(CJSONException::UnexpectedEnd);
                if (Current() != u'\\')
                    p.Fail(CJSONException::NoTrailSurrogate);
                if (p.m_position + 1 >= p.m_length) {
                    Consume(1);
                    p.Fail(CJSONException::UnexpectedEnd);
                }
                if (At(p.m_position + 1) != u'u')
                    p.Fail(CJSONException::NoTrailSurrogate);
                Consume(2);
                const std::uint32_t trail = ReadHexEscape();
                if (trail < 0xDC00 || trail > 0xDFFF)
                    p.Fail(CJSONException::InvalidCodepoint);
                put(out, static_cast<char16_t>(unit));
                put(out, static_cast<char16_t>(trail));
            } else {
                put(out, static_cast<char16_t>(unit));
            }
            continue; // the hex digits are consumed already
        }
        default:
            p.Fail(CJSONException::InvalidEscape);
        }
        Consume(1);
    }
}

template <class TUnit> double CJSONParser::CReader<TUnit>::ParseNumber()
{
    const std::size_t length = p.m_length;
    std::size_t at = p.m_position;
    // Keeps line and column right when the number is cut short.
    const auto fail = [&](std::int32_t code) {
        Consume(at - p.m_position);
        p.Fail(code);
    };

    const bool negative = At(at) == u'-';
    if (negative) {
        ++at;
        if (at >= length)
            fail(CJSONException::UnexpectedEnd);
        if (!IsDigit(At(at)))
            fail(CJSONException::UnexpectedCharacter);
    }
    const std::size_t integerStart = at;
    std::uint64_t integer = 0;
    if (At(at) == u'0') {
        ++at; // a lone 0: a digit after it starts the next value
    } else {
        for (; at < length && IsDigit(At(at)); ++at)
            integer = integer * 10 + (At(at) - u'0');
    }
    const std::size_t integerEnd = at;

    std::size_t fractionStart = at;
    std::size_t fractionEnd = at;
    // The integer and fraction digits as one whole number, while it stays
    // exact in a double.
    std::uint64_t significand = integer;
    if (at < length && At(at) == u'.') {
        fractionStart = ++at;
        for (; at < length && IsDigit(At(at)); ++at)
            if (at - fractionStart < kExactDecimalDigits)
                significand = significand * 10 + (At(at) - u'0');
        fractionEnd = at;
    }

    std::int64_t exponent = 0;
    bool hasExponent = false;
    if (at < length && (At(at) == u'e' || At(at) == u'E')) {
        hasExponent = true;
        ++at;
        if (at >= length)
            fail(CJSONException::UnexpectedEnd);
        bool negativeExponent = false;
        if (At(at) == u'+' || At(at) == u'-') {
            negativeExponent = At(at) == u'-';
            ++at;
            if (at >= length)
                fail(CJSONException::UnexpectedEnd);
        }
        if (!IsDigit(At(at)))
            fail(CJSONException::UnexpectedCharacter);
        for (; at < length && IsDigit(At(at)); ++at) {
            if (exponent < kExponentLimit)
                exponent = exponent * 10 + (At(at) - u'0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    Consume(at - p.m_position);

    const std::size_t integerDigits = integerEnd - integerStart;
    if (!hasExponent && fractionEnd == fractionStart && integerDigits <= kExactIntegerDigits) {
        // Whole numbers, the usual case: exact in 64 bits, one rounding.
        const double value = static_cast<double>(integer);
        return negative ? -value : value;
    }
    // Short decimals (hours, amounts): the digits as a whole number and a
    // power of ten are both exact doubles, so one division or multiplication
    // gives the nearest double, as reading the text would.
    const std::size_t fractionDigits = fractionEnd - fractionStart;
    if (integerDigits + fractionDigits <= kExactDecimalDigits) {
        const std::int64_t power = exponent - static_cast<std::int64_t>(fractionDigits);
        if (power >= -kExactPowerOfTen && power <= kExactPowerOfTen) {
            const double whole = static_cast<double>(significand);
            const double value = power < 0 ? whole / kPowersOfTen[static_cast<std::size_t>(-power)]
                                           : whole * kPowersOfTen[static_cast<std::size_t>(power)];
            return negative ? -value : value;
        }
    }

    // The nearest double to the decimal text: digits, a point only when
    // fraction digits follow, and the exponent as read (bounded).
    std::string digits;
    digits.reserve(integerDigits + (fractionEnd - fractionStart) + 24);
    if (negative)
        digits.push_back('-');
    for (std::size_t i = integerStart; i < integerEnd; ++i)
        digits.push_back(static_cast<char>(At(i)));
    if (fractionEnd != fractionStart) {
        digits.push_back('.');
        for (std::size_t i = fractionStart; i < fractionEnd; ++i)
            digits.push_back(static_cast<char>(At(i)));
    }
    if (exponent != 0) {
        digits.push_back('e');
        digits += std::to_string(exponent);
    }
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (read.ec == std::errc::result_out_of_range) {
        // Beyond the double range: infinite when the first significant digit
        // stands at a positive power of ten, zero otherwise.
        std::int64_t magnitude = exponent;
        if (integer != 0 || integerDigits > 1) {
            magnitude += static_cast<std::int64_t>(integerDigits) - 1;
        } else {
            std::size_t i = fractionStart;
            while (i < fractionEnd && At(i) == u'0')
                ++i;
            magnitude -= static_cast<std::int64_t>(i - fractionStart) + 1;
        }
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -value : value;
    }
    return value;
}

template <class TUnit> bool CJSONParser::CReader<TUnit>::NextEntry(char16_t closing)
{
    if (Peek() == closing) {
        Consume(1);
        return false;
    }
    // The comma is optional, and one before the first entry is accepted.
    if (Current() == u',') {
        Consume(1);
        Peek();
    }
    return true;
}

template <class TUnit> void CJSONParser::CReader<TUnit>::ParseObject(CJSONObject* object)
{
    DepthGuard depth(p.m_depth);
    if (p.m_depth > maxDepth)
        p.Fail(CJSONException::TooDeep);
    Expect(u'{');
    // Members are gathered in a buffer kept per nesting level and moved into
    // the object in one piece at the end: one allocation per object.
    if (p.m_pendingMembers.size() < static_cast<std::size_t>(p.m_depth))
        p.m_pendingMembers.resize(static_cast<std::size_t>(p.m_depth));
    Members& pending = p.m_pendingMembers[static_cast<std::size_t>(p.m_depth) - 1];
    pending.clear();
    bool inOrder = true;
    try {
        while (NextEntry(u'}')) {
            if (Current() != u'"')
                p.Fail(CJSONException::UnexpectedCharacter);
            std::u16string name;
            ParseStringInto(name);
            SkipWhitespace();
            Expect(u':');
            std::unique_ptr<CJSONValue> value(ParseValue(object));
            FillContainer(value.get());
            // Writers usually emit members in name order; anything else is
            // sorted once at the end instead of at every insertion.
            if (!pending.empty() && !(pending.back().first < name))
                inOrder = false;
            pending.emplace_back(std::move(name), value.get());
            value.release();
        }
        if (!inOrder)
            SortMembers(pending, p.m_strict, [this](std::int32_t code) { p.Fail(code); });
    } catch (...) {
        for (const auto& member : pending)
            member.second->Delete();
        pending.clear();
        throw;
    }
    object->members.m_entries.assign(std::make_move_iterator(pending.begin()),
                                     std::make_move_iterator(pending.end()));
    pending.clear();
}

template <class TUnit> void CJSONParser::CReader<TUnit>::ParseArray(CJSONArray* array)
{
    DepthGuard depth(p.m_depth);
    if (p.m_depth > maxDepth)
        p.Fail(CJSONException::TooDeep);
    Expect(u'[');
    while (NextEntry(u']')) {
        std::unique_ptr<CJSONValue> value(ParseValue(array));
        FillContainer(value.get());
        array->elements.push_back(value.get());
        value.release();
    }
}

template <class TUnit> void CJSONParser::CReader<TUnit>::ReadObjectInto(CJSONObject& object)
{
    if (Peek() != u'{')
        p.Fail(CJSONException::UnexpectedCharacter);
    DepthGuard depth(p.m_depth);
    if (p.m_depth > maxDepth)
        p.Fail(CJSONException::TooDeep);
    Consume(1);
    Members& members = object.members.m_entries;
    std::size_t used = 0;
    bool inOrder = true;
    // Members are kept sorted with unique names, so two neighbours that both
    // kept their old names are still in order without comparing them (most
    // items of a document share their members' names and order).
    bool previousKept = false;
    try {
        while (NextEntry(u'}')) {
            if (Current() != u'"')
                p.Fail(CJSONException::UnexpectedCharacter);
            const bool fresh = used == members.size();
            if (fresh)
                members.emplace_back(std::u16string(), nullptr);
            CJSONMembers::value_type& member = members[used];
            const bool same = SkipSameName(member.first);
            if (!same)
                ParseStringInto(member.first);
            // A fresh slot's empty name was never in the sorted order.
            const bool kept = same && !fresh;
            SkipWhitespace();
            Expect(u':');
            ReadValueInto(member.second, &object);
            if (used > 0 && !(previousKept && kept) && !(members[used - 1].first < member.first))
                inOrder = false;
            previousKept = kept;
            ++used;
        }
        for (std::size_t i = used; i < members.size(); ++i)
            if (!members[i].second->detached)
                members[i].second->Delete();
        members.resize(used);
        if (!inOrder)
            SortMembers(members, p.m_strict, [this](std::int32_t code) { p.Fail(code); });
    } catch (...) {
        for (const auto& member : members)
            if (member.second != nullptr && !member.second->detached)
                member.second->Delete();
        members.clear();
        throw;
    }
}

// Reads the next value into a member's slot, reusing the value there when it
// is of the same kind (a string keeps its buffer). A detached value belongs
// to its holder and is left alone.
template <class TUnit>
void CJSONParser::CReader<TUnit>::ReadValueInto(CJSONValue*& slot, CJSONValue* parentValue)
{
    CJSONValue* const old = slot != nullptr && !slot->detached ? slot : nullptr;
    const auto replace = [&](CJSONValue* fresh) {
        if (old != nullptr)
            old->Delete();
        slot = fresh;
    };
    const char16_t c = Peek();
    switch (c) {
    case u'"':
        if (old != nullptr && old->type == CJSONValue::String) {
            ParseStringInto(static_cast<CJSONString*>(old)->text);
        } else {
            std::u16string text;
            ParseStringInto(text);
            replace(new CJSONString(std::move(text), parentValue));
        }
        return;
    case u't':
    case u'f': {
        const bool flag = c == u't';
        ParseLiteral(flag ? u"true" : u"false");
        if (old != nullptr && old->type == CJSONValue::Boolean)
            static_cast<CJSONBoolean*>(old)->value = flag ? 1 : 0;
        else
            replace(new CJSONBoolean(flag, parentValue));
        return;
    }
    case u'n':
        ParseLiteral(u"null");
        if (old == nullptr || old->type != CJSONValue::Null)
            replace(new CJSONNull(parentValue));
        return;
    case u'{':
    case u'[': {
        std::unique_ptr<CJSONValue> value(ParseValue(parentValue));
        FillContainer(value.get());
        replace(value.release());
        return;
    }
    default:
        if (c != u'-' && !IsDigit(c))
            p.Fail(CJSONException::UnexpectedCharacter);
        double number = 0;
        if (!ReadSmallWholeNumber(number))
            number = ParseNumber();
        if (old != nullptr && old->type == CJSONValue::Number)
            static_cast<CJSONNumber*>(old)->value = number;
        else
            replace(new CJSONNumber(number, parentValue));
        return;
    }
}

template <class TUnit> void CJSONParser::CReader<TUnit>::SkipValue()
{
    switch (Peek()) {
    case u'"':
        SkipString();
        return;
    case u't':
        ParseLiteral(u"true");
        return;
    case u'f':
        ParseLiteral(u"false");
        return;
    case u'n':
        ParseLiteral(u"null");
        return;
    case u'{': {
        DepthGuard depth(p.m_depth);
        if (p.m_depth > maxDepth)
            p.Fail(CJSONException::TooDeep);
        Consume(1);
        while (NextEntry(u'}')) {
            if (Current() != u'"')
                p.Fail(CJSONException::UnexpectedCharacter);
            SkipString();
            SkipWhitespace();
            Expect(u':');
            SkipValue();
        }
        return;
    }
    case u'[': {
        DepthGuard depth(p.m_depth);
        if (p.m_depth > maxDepth)
            p.Fail(CJSONException::TooDeep);
        Consume(1);
        while (NextEntry(u']'))
            SkipValue();
        return;
    }
    default:
        if (Current() != u'-' && !IsDigit(Current()))
            p.Fail(CJSONException::UnexpectedCharacter);
        ParseNumber();
        return;
    }
}

// Runs a reading step with the reader of the text's code units.
template <class TStep> decltype(auto) CJSONParser::Read(TStep step)
{
    if (m_text8 != nullptr) {
        CReader<char> reader(*this, m_text8);
        return step(reader);
    }
    CReader<char16_t> reader(*this, m_text16);
    return step(reader);
}

CJSONParser::CJSONParser(const char16_t* textStart, std::size_t textLength)
    : m_text16(textStart), m_length(textStart != nullptr ? textLength : 0)
{
}

CJSONParser::CJSONParser(const char* utf8Start, std::size_t utf8Length)
    : m_text8(utf8Start), m_length(utf8Start != nullptr ? utf8Length : 0)
{
}

CJSONParser::~CJSONParser()
{
    if (m_root != nullptr)
        m_root->Delete();
}

void CJSONParser::Fail(std::int32_t code) const
{
    throw CJSONException(code, m_line, m_column);
}

char16_t CJSONParser::Current() const
{
    return m_text8 != nullptr ? static_cast<char16_t>(static_cast<unsigned char>(m_text8[m_position]))
                              : m_text16[m_position];
}

CJSONValue* CJSONParser::Parse()
{
    CJSONValue* value = Read([&](auto& reader) { return reader.ReadValue(); });
    if (m_root != nullptr)
        m_root->Delete();
    m_root = value;
    return m_root;
}

void CJSONParser::ExpectEnd()
{
    while (m_position < m_length) {
        const char16_t c = Current();
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            Fail(CJSONException::TrailingContent);
        if (c == u'\n') {
            ++m_line;
            m_column = 0;
        }
        ++m_position;
        ++m_column;
    }
}

CJSONValue* CJSONParser::TakeRoot()
{
    return std::exchange(m_root, nullptr);
}

CJSONValue* CJSONParser::ParseValue(CJSONValue* parentValue)
{
    return Read([&](auto& reader) { return reader.ParseValue(parentValue); });
}

void CJSONParser::ParseObject(CJSONObject* object)
{
    Read([&](auto& reader) { return reader.ParseObject(object); });
}

void CJSONParser::ParseArray(CJSONArray* array)
{
    Read([&](auto& reader) { return reader.ParseArray(array); });
}

char16_t CJSONParser::Peek()
{
    return Read([&](auto& reader) { return reader.Peek(); });
}

void CJSONParser::EnterObject()
{
    Read([&](auto& reader) { return reader.Enter(u'{'); });
}

void CJSONParser::EnterArray()
{
    Read([&](auto& reader) { return reader.Enter(u'['); });
}

bool CJSONParser::NextMember(std::u16string& name)
{
    return Read([&](auto& reader) { return reader.NextMember(name); });
}

bool CJSONParser::NextElement()
{
    return Read([&](auto& reader) { return reader.NextElement(); });
}

CJSONValue* CJSONParser::ReadValue()
{
    return Read([&](auto& reader) { return reader.ReadValue(); });
}

void CJSONParser::ReadObjectInto(CJSONObject& object)
{
    Read([&](auto& reader) { return reader.ReadObjectInto(object); });
}

void CJSONParser::SkipValue()
{
    Read([&](auto& reader) { return reader.SkipValue(); });
}

void CJSONParser::Continue(const char* utf8Start, std::size_t utf8Length, std::size_t position)
{
    m_text16 = nullptr;
    m_text8 = utf8Start != nullptr ? utf8Start : "";
    m_length = utf8Start != nullptr ? utf8Length : 0;
    m_position = std::min(position, m_length);
}

void CJSONParser::Seek(const Mark& mark)
{
    m_position = mark.position;
    m_line = mark.line;
    m_column = mark.column;
    m_depth = mark.depth;
}

} // namespace qmt_json
