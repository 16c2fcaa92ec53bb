/*
 * Turns a value tree into JSON text, compact or pretty, by recursing through containers and
 * appending to one output string. ContainerText finds the depth of the container from its parent
 * links, measures the whole text with ValueLength, reserves that much and then writes. The
 * measuring functions mirror the Append functions case by case, so a change to a separator, an
 * indent, an escape or the number format has to be made on both sides.
 */
#include "JSONWriter.h"

#include "Assert.h"
#include "JSONArray.h"
#include "JSONObject.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace qmt_json::detail {
namespace {

// Indentation follows the parent links rather than the writer's recursion,
// so that a container written on its own is indented as it stands in its
// tree.
int AncestorCount(const CJSONValue* value)
{
    // A value without a parent has depth 0. The walk ends only at a null parent, so the links must
    // not form a ring.
    int depth = 0;
    for (const CJSONValue* ancestor = value->parent; ancestor != nullptr; ancestor = ancestor->parent)
        ++depth;
    return depth;
}

int ChildDepth(const CJSONValue* child, const CJSONValue* container, int containerDepth)
{
    // A child that links back to its container is one level deeper, which saves walking the chain
    // for every child. One whose parent is something else gets the depth its own links give: with
    // a null parent it is laid out as a root, at depth 0, wherever it stands.
    return child == nullptr || child->parent == container ? containerDepth + 1 : AncestorCount(child);
}

void AppendIndent(std::u16string& out, int blanks)
{
    out.append(static_cast<std::size_t>(blanks), u' ');
}

// Declared ahead because the container and child functions call each other, one round per nesting
// level.
void AppendContainer(std::u16string& out, const CJSONValue* value, bool pretty, int depth);

bool IsContainer(const CJSONValue* value)
{
    return value != nullptr && (value->type == CJSONValue::Object || value->type == CJSONValue::Array);
}

void AppendChild(std::u16string& out, const CJSONValue* child, const CJSONValue* container, bool pretty,
                 int depth)
{
    // Containers are handled here rather than in AppendValue, which would count the ancestors
    // again at every level. A null child is no container and ends up as the word null.
    if (IsContainer(child))
        AppendContainer(out, child, pretty, ChildDepth(child, container, depth));
    else
        AppendValue(out, child, pretty);
}

// The line break and indentation before a closing bracket.
void AppendClosing(std::u16string& out, bool pretty, int depth)
{
    // An empty container gets this break as well as the one after its opening bracket, so pretty
    // text shows an empty object at depth 0 as a brace, two line breaks and a brace.
    if (pretty) {
        out.push_back(u'\n');
        AppendIndent(out, 4 * depth);
    }
}

void AppendObject(std::u16string& out, const CJSONObject& object, bool pretty, int depth)
{
    out.push_back(u'{');
    if (pretty)
        out.push_back(u'\n');
    bool first = true;
    for (const auto& [name, member] : object.members) {
        // The separator goes before each member but the first, so none is left before the closing
        // brace. Compact text has no blank after the comma: {"a": 1,"b": 2}.
        if (!first) {
            out.push_back(u',');
            if (pretty)
                out.push_back(u'\n');
        }
        first = false;
        if (pretty)
            AppendIndent(out, 4 * depth + 4);
        // Names are escaped like string values: a name holding a quotation
        // mark or a backslash must still give text that parses.
        AppendString(out, name);
        out.append(u": ");
        AppendChild(out, member, &object, pretty, depth);
    }
    AppendClosing(out, pretty, depth);
    out.push_back(u'}');
}

void AppendArray(std::u16string& out, const CJSONArray& array, bool pretty, int depth)
{
    out.push_back(u'[');
    if (pretty)
        out.push_back(u'\n');
    bool first = true;
    for (const CJSONValue* element : array.elements) {
        if (!first) {
            // Unlike in objects, the comma is followed by a blank even in pretty text, where the
            // line break comes after it. ValueLength counts this as 3 units, or 2 when compact.
            out.append(u", ");
            if (pretty)
                out.push_back(u'\n');
        }
        first = false;
        // Elements stand 8 blanks beyond the array's own indent, while object members stand 4
        // beyond theirs. At depth 1 that is 12 blanks, with the closing bracket after 4.
        if (pretty)
            AppendIndent(out, 4 * depth + 8);
        AppendChild(out, element, &array, pretty, depth);
    }
    AppendClosing(out, pretty, depth);
    out.push_back(u']');
}

void AppendContainer(std::u16string& out, const CJSONValue* value, bool pretty, int depth)
{
    // Whatever is not an Object is cast to an array, so callers must pass only a non-null object
    // or array.
    if (value->type == CJSONValue::Object)
        AppendObject(out, static_cast<const CJSONObject&>(*value), pretty, depth);
    else
        AppendArray(out, static_cast<const CJSONArray&>(*value), pretty, depth);
}

char16_t HexDigit(unsigned digit)
{
    return static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + digit - 10);
}

// Fixed notation needs up to 309 integer digits, a sign, a point and six
// decimals.
using NumberBuffer = char[400];

// Whole numbers below 2^53 (ids, counts, minutes) are the common case:
// printed as integers, they give what "%f" gives once the zeros are stripped.
bool IsSmallWholeNumber(double magnitude)
{
    // Below this bound the magnitude also fits the 64-bit integer it is cast to. Infinity and
    // not-a-number fail the first comparison.
    return magnitude < 9007199254740992.0 && magnitude == std::trunc(magnitude);
}

// Formats a finite number into buffer and returns the end of the text.
char* FormatNumber(NumberBuffer& buffer, double number)
{
    char* end;
    const double magnitude = std::fabs(number);
    if (IsSmallWholeNumber(magnitude)) {
        char* digits = buffer;
        // The sign is taken from the sign bit and not from a comparison with zero, so that
        // negative zero keeps its minus and is written as -0.
        if (std::signbit(number))
            *digits++ = '-';
        end = std::to_chars(digits, buffer + sizeof buffer, static_cast<std::int64_t>(magnitude)).ptr;
    } else {
        end = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, 6).ptr;
        // The zeros stop at the decimal point, so those of the integer part survive: 2.500000
        // becomes 2.5, and 0.0000001, printed as 0.000000, is cut to "0." here and to 0 by the
        // next loop.
        while (end > buffer && end[-1] == '0')
            --end;
        while (end > buffer && end[-1] == '.')
            --end;
    }
    return end;
}

std::size_t DigitCount(std::uint64_t value)
{
    // Starts at one because zero still takes a digit; 120 is divided twice and gives 3.
    std::size_t digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

std::size_t NumberLength(double number)
{
    // Four units for the word null, which AppendNumber writes for these values.
    if (!std::isfinite(number))
        return 4;
    const double magnitude = std::fabs(number);
    // Whole numbers are measured without being formatted: -120 is 1 for the sign plus 3 digits.
    // The rest are formatted once here and again when written.
    if (IsSmallWholeNumber(magnitude))
        return (std::signbit(number) ? 1 : 0) + DigitCount(static_cast<std::uint64_t>(magnitude));
    NumberBuffer buffer;
    return static_cast<std::size_t>(FormatNumber(buffer, number) - buffer);
}

std::size_t StringLength(const std::u16string& text)
{
    std::size_t length = text.size() + 2;
    for (const char16_t c : text) {
        if (c == u'"' || c == u'\\' || c == u'\r' || c == u'\n' || c == u'\t' || c == u'\b' || c == u'\f')
            length += 1;
        else if (c < 0x20)
            length += 5;
    }
    return length;
}

// The length of the text AppendValue writes, so that a whole tree is written
// into one allocation of the right size.
std::size_t ValueLength(const CJSONValue* value, bool pretty, int depth)
{
    if (value == nullptr)
        return 4;
    switch (value->type) {
    case CJSONValue::Literal:
        return static_cast<const CJSONLiteral*>(value)->text.size();
    case CJSONValue::Object: {
        const auto& object = static_cast<const CJSONObject&>(*value);
        const std::size_t count = object.members.size();
        // Two brackets; pretty text adds the break after the opening one, the break before the
        // closing one and the closing indent. Each member then adds two units for the colon and
        // blank. So {"a": 1} measures 2 + 2 + 3 + 1 = 8 compact, and 14 pretty at depth 0.
        std::size_t length = 2 + (pretty ? 2 + 4 * depth : 0);
        if (count > 0)
            length += (count - 1) * (pretty ? 2 : 1) + count * (2 + (pretty ? 4 * depth + 4 : 0));
        for (const auto& [name, member] : object.members)
            length += StringLength(name) + ValueLength(member, pretty, ChildDepth(member, value, depth));
        return length;
    }
    case CJSONValue::Array: {
        const auto& array = static_cast<const CJSONArray&>(*value);
        const std::size_t count = array.elements.size();
        std::size_t length = 2 + (pretty ? 2 + 4 * depth : 0);
        if (count > 0)
            length += (count - 1) * (pretty ? 3 : 2) + count * (pretty ? 4 * depth + 8 : 0);
        for (const CJSONValue* element : array.elements)
            length += ValueLength(element, pretty, ChildDepth(element, value, depth));
        return length;
    }
    case CJSONValue::Number:
        return NumberLength(static_cast<const CJSONNumber*>(value)->value);
    case CJSONValue::String:
        return StringLength(static_cast<const CJSONString*>(value)->text);
    case CJSONValue::Boolean:
        return static_cast<const CJSONBoolean*>(value)->value != 0 ? 4 : 5;
    default:
        return 4;
    }
}

} // namespace

std::u16string ContainerText(const CJSONValue* container, bool pretty)
{
    // Measuring and writing must start from the same depth, or the indents would differ in length.
    const int depth = AncestorCount(container);
    const std::size_t length = ValueLength(container, pretty, depth);
    std::u16string out;
    out.reserve(length);
    AppendContainer(out, container, pretty, depth);
    // A wrong measure costs only a reallocation, but should not go unnoticed.
    QMT_ASSERT(out.size() == length, (void)0);
    return out;
}

void AppendNumber(std::u16string& out, double number)
{
    // A strict peer cannot read inf or nan; null is the nearest valid JSON.
    if (!std::isfinite(number)) {
        out.append(u"null");
        return;
    }
    NumberBuffer buffer;
    const char* const end = FormatNumber(buffer, number);
    // The number is added behind whatever the string already holds. Its characters are plain
    // ASCII, so widening them one by one gives valid UTF-16.
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(end - buffer));
    char16_t* target = out.data() + start;
    for (const char* source = buffer; source != end; ++source)
        *target++ = static_cast<char16_t>(*source);
}

void AppendString(std::u16string& out, std::u16string_view text)
{
    out.push_back(u'"');
    const char16_t* const data = text.data();
    const std::size_t size = text.size();
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t c = data[i];
        // Ordinary units are not copied one at a time; they gather into a run that is appended
        // when a unit needing an escape, or the end, is reached. For a"b the run "a" is copied,
        // then \" is written, and the run restarts at b. Units from 0x20 up, other than the
        // quotation mark and backslash, pass unchanged, lone surrogates included.
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        out.append(data + runStart, i - runStart);
        runStart = i + 1;
        out.push_back(u'\\');
        switch (c) {
        case u'"':
        case u'\\':
            out.push_back(c);
            break;
        case u'\r':
            out.push_back(u'r');
            break;
        case u'\n':
            out.push_back(u'n');
            break;
        case u'\t':
            out.push_back(u't');
            break;
        case u'\b':
            out.push_back(u'b');
            break;
        case u'\f':
            out.push_back(u'f');
            break;
        default:
            // Other control characters: a strict peer refuses them raw.
            out.append(u"u00");
            out.push_back(HexDigit(c >> 4));
            out.push_back(HexDigit(c & 0xF));
            break;
        }
    }
    out.append(data + runStart, size - runStart);
    out.push_back(u'"');
}

void AppendValue(std::u16string& out, const CJSONValue* value, bool pretty)
{
    if (value == nullptr) {
        out.append(u"null");
        return;
    }
    switch (value->type) {
    case CJSONValue::Literal:
        out.append(static_cast<const CJSONLiteral*>(value)->text);
        break;
    case CJSONValue::Object:
    case CJSONValue::Array:
        // No depth is handed in, so it is counted from the parent links.
        AppendContainer(out, value, pretty, AncestorCount(value));
        break;
    case CJSONValue::Number:
        AppendNumber(out, static_cast<const CJSONNumber*>(value)->value);
        break;
    case CJSONValue::String:
        AppendString(out, static_cast<const CJSONString*>(value)->text);
        break;
    case CJSONValue::Boolean:
        out.append(static_cast<const CJSONBoolean*>(value)->value != 0 ? u"true" : u"false");
        break;
    // The Null type ends here, as would an unknown type code; ValueLength's default of 4 matches
    // it.
    default:
        out.append(u"null");
        break;
    }
}

} // namespace qmt_json::detail
