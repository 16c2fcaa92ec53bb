#include "JSONParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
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

// The factors 0.1, 0.1 / 10, 0.1 / 10 / 10, ... that fraction digits are
// multiplied by, each computed by dividing the previous one by 10, exactly as
// the digit-by-digit reading defines them. Beyond the table they are 0.
constexpr std::size_t kFractionSteps = 400;
constexpr std::array<double, kFractionSteps> MakeFractionFactors()
{
    std::array<double, kFractionSteps> factors{};
    double factor = 0.1;
    for (double& entry : factors) {
        entry = factor;
        factor /= 10;
    }
    return factors;
}
constexpr std::array<double, kFractionSteps> kFractionFactors = MakeFractionFactors();

// Powers of ten up to 1e22 are exact doubles, as std::pow returns them.
constexpr std::array<double, 23> kExactPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double PowerOfTen(std::int32_t exponent)
{
    return exponent < static_cast<std::int32_t>(kExactPowers.size()) ? kExactPowers[exponent]
                                                                     : std::pow(10.0, exponent);
}

// The double nearest to a run of decimal digits; infinity when out of range.
double NearestDouble(const char16_t* first, const char16_t* last)
{
    std::string digits(first, last); // ASCII digits only
    double result = 0.0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), result).ec ==
        std::errc::result_out_of_range)
        return std::numeric_limits<double>::infinity();
    return result;
}

// Integer parts are carried exactly in 64 bits up to here, then as a double.
constexpr std::uint64_t kExactIntegerLimit = 1000000000000000000ULL;
// Exponents beyond this give 0 or infinity anyway; reading stops growing here.
constexpr std::int32_t kExponentLimit = 100000;

} // namespace

CJSONParser::CJSONParser(const char16_t* textStart, std::size_t textLength)
    : text(textStart), length(textStart != nullptr ? textLength : 0)
{
}

CJSONParser::~CJSONParser()
{
    if (root != nullptr)
        root->Delete();
}

void CJSONParser::Fail(std::int32_t code) const
{
    throw CJSONException(code, line, column);
}

void CJSONParser::SkipWhitespaceRun()
{
    std::size_t at = position;
    std::uint32_t atColumn = static_cast<std::uint32_t>(column);
    while (at < length) {
        const char16_t c = text[at];
        if (c == u' ' || c == u'\t' || c == u'\r') {
            ++atColumn;
        } else if (c == u'\n') {
            ++line;
            atColumn = 1;
        } else {
            break;
        }
        ++at;
    }
    const bool skipped = at != position;
    position = at;
    column = static_cast<std::int32_t>(atColumn);
    if (skipped && at >= length)
        Fail(CJSONException::UnexpectedEnd);
}

void CJSONParser::Expect(char16_t character)
{
    if (AtEnd())
        Fail(CJSONException::UnexpectedEnd);
    if (text[position] != character)
        Fail(CJSONException::UnexpectedCharacter);
    Consume(1);
}

CJSONValue* CJSONParser::ParseValue(CJSONValue* parentValue)
{
    SkipWhitespace();
    if (AtEnd())
        Fail(CJSONException::UnexpectedEnd);
    switch (text[position]) {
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
        Fail(CJSONException::UnexpectedCharacter);
    }
}

void CJSONParser::ParseLiteral(const char16_t* literal)
{
    for (; *literal != 0; ++literal) {
        if (AtEnd())
            Fail(CJSONException::UnexpectedEnd);
        if (text[position] != *literal)
            Fail(CJSONException::UnexpectedCharacter);
        Consume(1);
    }
}

std::uint32_t CJSONParser::ReadHexEscape()
{
    std::uint32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        if (AtEnd())
            Fail(CJSONException::UnexpectedEnd);
        const char16_t c = text[position];
        std::uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            Fail(CJSONException::InvalidEscape);
        unit = unit * 16 + digit;
        Consume(1);
    }
    return unit;
}

// The index of the first quotation mark or backslash at or after from, or
// length. Eight code units at a time where the processor allows, never
// reading beyond length.
std::size_t CJSONParser::FindQuoteOrBackslash(std::size_t from) const
{
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i backslash = _mm_set1_epi16(u'\\');
    for (; at + 8 <= length; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, backslash)));
        if (mask != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
    }
#endif
    while (at < length && text[at] != u'"' && text[at] != u'\\')
        ++at;
    return at;
}

void CJSONParser::ParseStringInto(std::u16string& out)
{
    Expect(u'"');
    const char16_t* const data = text;
    // Most strings hold no escape: find the closing quotation mark and copy
    // the text in one piece.
    std::size_t at = FindQuoteOrBackslash(position);
    out.assign(data + position, at - position);
    Consume(at - position);
    for (;;) {
        if (AtEnd())
            Fail(CJSONException::UnexpectedEnd);
        const char16_t c = data[position];
        if (c == u'"') {
            Consume(1);
            return;
        }
        if (c != u'\\') {
            at = FindQuoteOrBackslash(position);
            out.append(data + position, at - position);
            Consume(at - position);
            continue;
        }
        Consume(1);
        if (AtEnd())
            Fail(CJSONException::UnexpectedEnd);
        const char16_t escape = data[position];
        switch (escape) {
        case u'"':
        case u'/':
        case u'\\':
            out.push_back(escape);
            break;
        case u'b':
            out.push_back(u'\b');
            break;
        case u'f':
            out.push_back(u'\f');
            break;
        case u'n':
            out.push_back(u'\n');
            break;
        case u'r':
            out.push_back(u'\r');
            break;
        case u't':
            out.push_back(u'\t');
            break;
        case u'u': {
            Consume(1);
            const std::uint32_t unit = ReadHexEscape();
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                Fail(CJSONException::InvalidCodepoint);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (AtEnd())
                    Fail(CJSONException::UnexpectedEnd);
                if (data[position] != u'\\')
                    Fail(CJSONException::NoTrailSurrogate);
                if (position + 1 >= length) {
                    Consume(1);
                    Fail(CJSONException::UnexpectedEnd);
                }
                if (data[position + 1] != u'u')
                    Fail(CJSONException::NoTrailSurrogate);
                Consume(2);
                const std::uint32_t trail = ReadHexEscape();
                if (trail < 0xDC00 || trail > 0xDFFF)
                    Fail(CJSONException::InvalidCodepoint);
                out.push_back(static_cast<char16_t>(unit));
                out.push_back(static_cast<char16_t>(trail));
            } else {
                out.push_back(static_cast<char16_t>(unit));
            }
            continue; // the hex digits are consumed already
        }
        default:
            Fail(CJSONException::InvalidEscape);
        }
        Consume(1);
    }
}

double CJSONParser::ParseNumber()
{
    const char16_t* const data = text;
    std::size_t at = position;
    // Keeps line and column right when the number is cut short.
    const auto fail = [&](std::int32_t code) {
        Consume(at - position);
        Fail(code);
    };

    const bool negative = data[at] == u'-';
    if (negative) {
        ++at;
        if (at >= length)
            fail(CJSONException::UnexpectedEnd);
        if (!IsDigit(data[at]))
            fail(CJSONException::UnexpectedCharacter);
    }

    double value;
    if (data[at] == u'0') {
        ++at; // a lone 0: a digit after it starts the next value
        value = 0.0;
    } else {
        const std::size_t digits = at;
        std::uint64_t exact = 0;
        while (at < length && IsDigit(data[at]) && exact < kExactIntegerLimit) {
            exact = exact * 10 + (data[at] - u'0');
            ++at;
        }
        value = static_cast<double>(exact);
        if (at < length && IsDigit(data[at])) {
            // Beyond 64 bits: the nearest double to the whole digit run.
            while (at < length && IsDigit(data[at]))
                ++at;
            value = NearestDouble(data + digits, data + at);
        }
    }

    if (at < length && data[at] == u'.') {
        ++at;
        std::size_t step = 0;
        for (; at < length && IsDigit(data[at]); ++at, ++step) {
            if (step < kFractionSteps)
                value += (data[at] - u'0') * kFractionFactors[step];
        }
    }

    if (at < length && (data[at] == u'e' || data[at] == u'E')) {
        ++at;
        if (at >= length)
            fail(CJSONException::UnexpectedEnd);
        bool negativeExponent = false;
        if (data[at] == u'+' || data[at] == u'-') {
            negativeExponent = data[at] == u'-';
            ++at;
            if (at >= length)
                fail(CJSONException::UnexpectedEnd);
        }
        if (!IsDigit(data[at]))
            fail(CJSONException::UnexpectedCharacter);
        std::int32_t exponent = 0;
        for (; at < length && IsDigit(data[at]); ++at) {
            if (exponent < kExponentLimit)
                exponent = exponent * 10 + (data[at] - u'0');
        }
        // Zero stays zero whatever the exponent (0e400 would otherwise be
        // 0 x infinity, not a number).
        if (value != 0.0) {
            const double scale = PowerOfTen(exponent);
            value = negativeExponent ? value / scale : value * scale;
        }
    }

    Consume(at - position);
    return negative ? -value : value;
}

bool CJSONParser::NextEntry(char16_t closing)
{
    SkipWhitespace();
    if (AtEnd())
        Fail(CJSONException::UnexpectedEnd);
    if (text[position] == closing) {
        Consume(1);
        return false;
    }
    // The comma is optional, and one before the first entry is accepted.
    if (text[position] == u',') {
        Consume(1);
        SkipWhitespace();
        if (AtEnd())
            Fail(CJSONException::UnexpectedEnd);
    }
    return true;
}

void CJSONParser::FillContainer(CJSONValue* value)
{
    if (value->type == CJSONValue::Object)
        ParseObject(static_cast<CJSONObject*>(value));
    else if (value->type == CJSONValue::Array)
        ParseArray(static_cast<CJSONArray*>(value));
}

namespace {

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

} // namespace

void CJSONParser::ParseObject(CJSONObject* object)
{
    DepthGuard depth(m_depth);
    if (m_depth > maxDepth)
        Fail(CJSONException::TooDeep);
    Expect(u'{');
    // Members are gathered in a buffer kept per nesting level and moved into
    // the object in one piece at the end: one allocation per object.
    if (m_pendingMembers.size() < static_cast<std::size_t>(m_depth))
        m_pendingMembers.resize(static_cast<std::size_t>(m_depth));
    std::vector<CJSONMembers::value_type>& pending = m_pendingMembers[static_cast<std::size_t>(m_depth) - 1];
    pending.clear();
    bool inOrder = true;
    try {
        while (NextEntry(u'}')) {
            if (text[position] != u'"')
                Fail(CJSONException::UnexpectedCharacter);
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
    } catch (...) {
        for (const auto& member : pending)
            member.second->Delete();
        pending.clear();
        throw;
    }
    if (!inOrder) {
        std::stable_sort(pending.begin(), pending.end(),
                         [](const auto& left, const auto& right) { return left.first < right.first; });
        // A repeated name keeps the first value; the later ones are freed.
        std::size_t kept = 0;
        for (std::size_t i = 1; i < pending.size(); ++i) {
            if (pending[i].first == pending[kept].first)
                pending[i].second->Delete();
            else if (++kept != i)
                pending[kept] = std::move(pending[i]);
        }
        pending.resize(kept + 1);
    }
    object->members.m_entries.assign(std::make_move_iterator(pending.begin()),
                                     std::make_move_iterator(pending.end()));
    pending.clear();
}

void CJSONParser::ParseArray(CJSONArray* array)
{
    DepthGuard depth(m_depth);
    if (m_depth > maxDepth)
        Fail(CJSONException::TooDeep);
    Expect(u'[');
    while (NextEntry(u']')) {
        std::unique_ptr<CJSONValue> value(ParseValue(array));
        FillContainer(value.get());
        array->elements.push_back(value.get());
        value.release();
    }
}

} // namespace qmt_json
