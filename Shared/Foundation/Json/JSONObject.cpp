#include "JSONObject.h"

#include "JSONWriter.h"
#include "StringToolkit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace qmt_json {
namespace {

// The blanks that the C library's number readers skip.
bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// A double truncated toward zero and clamped to the 32-bit range.
std::int32_t TruncatedInteger(double number, std::int32_t defaultValue)
{
    if (std::isnan(number))
        return defaultValue;
    if (number >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (number <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(number);
}

// A text read as a double the way std::stod reads a wide string: leading
// blanks, an optional sign, a decimal or hexadecimal number, inf or nan.
// Reads with from_chars so that the result does not depend on the locale.
double TextToDouble(const std::u16string& text)
{
    std::string narrow;
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    for (; i < text.size() && text[i] < 0x80; ++i)
        narrow.push_back(static_cast<char>(text[i]));
    const char* first = narrow.data();
    const char* last = first + narrow.size();
    auto format = std::chars_format::general;
    if (narrow.size() > 2 && narrow[0] == '0' && (narrow[1] == 'x' || narrow[1] == 'X')) {
        first += 2;
        format = std::chars_format::hex;
    }
    double result = 0.0;
    std::from_chars_result read{};
    if (first != last && *first != '+' && *first != '-')
        read = std::from_chars(first, last, result, format);
    else
        read.ec = std::errc::invalid_argument;
    if (read.ec == std::errc::invalid_argument) {
        if (format == std::chars_format::hex)
            return negative ? -0.0 : 0.0; // "0x" without hex digits reads as the 0 before the x
        throw std::invalid_argument("stod");
    }
    // Like the C library, a result too small for full precision is out of
    // range as well.
    if (read.ec == std::errc::result_out_of_range ||
        (result != 0.0 && std::fabs(result) < std::numeric_limits<double>::min()))
        throw std::out_of_range("stod");
    return negative ? -result : result;
}

// Four code units of a name as one number.
std::uint64_t FourUnits(const char16_t* units)
{
    std::uint64_t word;
    std::memcpy(&word, units, sizeof word);
    return word;
}

// Equal names: the lengths first, which tell most names apart at once, then
// the units in place, four at a time, the last four overlapping the ones
// before (names are short: a call of the library's comparison would cost
// more than comparing them).
bool SameName(const std::u16string& entry, std::u16string_view name)
{
    const std::size_t size = name.size();
    if (entry.size() != size)
        return false;
    const char16_t* left = entry.data();
    const char16_t* right = name.data();
    if (size < 4) {
        for (std::size_t i = 0; i < size; ++i)
            if (left[i] != right[i])
                return false;
        return true;
    }
    for (std::size_t i = 0; i + 4 < size; i += 4)
        if (FourUnits(left + i) != FourUnits(right + i))
            return false;
    return FourUnits(left + size - 4) == FourUnits(right + size - 4);
}

} // namespace

CJSONMembers::const_iterator CJSONMembers::lower_bound(std::u16string_view name) const
{
    return std::lower_bound(
        m_entries.begin(), m_entries.end(), name,
        [](const value_type& entry, std::u16string_view key) { return entry.first < key; });
}

CJSONMembers::const_iterator CJSONMembers::find(std::u16string_view name) const
{
    const auto at = lower_bound(name);
    return at != end() && at->first == name ? at : end();
}

CJSONMembers::const_iterator CJSONMembers::FindFrom(std::u16string_view name,
                                                    std::atomic<std::uint32_t>& next,
                                                    std::atomic<std::uint32_t>& successors) const
{
    // The usual answer for a reader of a document's items, found without
    // setting up the searches below: the member that followed the one found
    // last the last time (which stays its successor).
    const std::size_t size = m_entries.size();
    const std::size_t last = std::min<std::size_t>(next.load(std::memory_order_relaxed), size) - 1;
    if (size <= kScannedMembers && last < kLearnedMembers) {
        const std::size_t guess = (successors.load(std::memory_order_relaxed) >> (4 * last)) & 15;
        if (guess < size && SameName(m_entries[guess].first, name)) {
            next.store(static_cast<std::uint32_t>(guess + 1), std::memory_order_relaxed);
            return begin() + static_cast<std::ptrdiff_t>(guess);
        }
    }
    return SearchAll(name, next, successors);
}

CJSONMembers::const_iterator CJSONMembers::SearchAll(std::u16string_view name,
                                                     std::atomic<std::uint32_t>& next,
                                                     std::atomic<std::uint32_t>& successors) const
{
    const std::size_t size = m_entries.size();
    const std::size_t start = std::min<std::size_t>(next.load(std::memory_order_relaxed), size);
    if (size <= kScannedMembers) {
        // The objects of a document's items: every name is tried for
        // equality, the one behind the member found last first, then that
        // member itself (a reader that asks whether a member is there and
        // then reads it); what is found becomes the successor of the member
        // found before.
        // Names of another length are passed over without looking at their
        // text, and a missing name costs a handful of length checks instead
        // of ordered comparisons.
        const std::size_t last = start - 1; // wraps when nothing was found yet
        const bool learned = last < kLearnedMembers;
        const std::uint32_t known = learned ? successors.load(std::memory_order_relaxed) : 0;
        const auto hit = [&](std::size_t at) {
            next.store(static_cast<std::uint32_t>(at + 1), std::memory_order_relaxed);
            if (learned) {
                const unsigned shift = static_cast<unsigned>(4 * last);
                const std::uint32_t learnt = (known & ~(std::uint32_t(15) << shift)) |
                                             (static_cast<std::uint32_t>(at & 15) << shift);
                if (learnt != known)
                    successors.store(learnt, std::memory_order_relaxed);
            }
            return begin() + static_cast<std::ptrdiff_t>(at);
        };
        if (start < size && SameName(m_entries[start].first, name))
            return hit(start);
        if (start > 0 && SameName(m_entries[start - 1].first, name))
            return begin() + static_cast<std::ptrdiff_t>(start - 1);
        for (std::size_t at = start + 1; at < size; ++at)
            if (SameName(m_entries[at].first, name))
                return hit(at);
        for (std::size_t at = 0; at + 1 < start; ++at)
            if (SameName(m_entries[at].first, name))
                return hit(at);
        return end();
    }
    // A few steps forward from the hint, then a search of the rest. A name
    // that falls between two neighbours is not there: readers ask for
    // optional members in name order too, and most of them are missing.
    const auto compare = [&](std::size_t at) { return std::u16string_view(m_entries[at].first).compare(name); };
    // Whether every entry before `at` sorts before the name.
    const auto allBefore = [&](std::size_t at) { return at > start || at == 0 || compare(at - 1) < 0; };
    std::size_t at = start;
    for (std::size_t steps = 0; at < size && steps < 4; ++at, ++steps) {
        const int order = compare(at);
        if (order == 0) {
            next.store(static_cast<std::uint32_t>(at + 1), std::memory_order_relaxed);
            return begin() + static_cast<std::ptrdiff_t>(at);
        }
        if (order > 0)
            return allBefore(at) ? end() : SearchFrom(name, 0, next); // the hint lies behind the name
    }
    if (at == size)
        return allBefore(at) ? end() : SearchFrom(name, 0, next);
    // Four entries before the name were passed: it can only lie further on.
    return SearchFrom(name, at, next);
}

CJSONMembers::const_iterator CJSONMembers::SearchFrom(std::u16string_view name, std::size_t at,
                                                      std::atomic<std::uint32_t>& next) const
{
    const auto from = begin() + static_cast<std::ptrdiff_t>(at);
    const auto found = std::lower_bound(from, end(), name,
                                        [](const value_type& entry, std::u16string_view key) { return entry.first < key; });
    if (found == end() || found->first != name)
        return end();
    next.store(static_cast<std::uint32_t>(found - begin()) + 1, std::memory_order_relaxed);
    return found;
}

CJSONObject::CJSONObject(CJSONValue* parentValue, bool ownsChildrenFlag)
    : CJSONValue(Object, parentValue), ownsChildren(ownsChildrenFlag)
{
}

CJSONObject::~CJSONObject()
{
    // A value made by an adder is both a member and in createdValues; an
    // owning object must not delete it twice.
    std::unordered_set<const CJSONValue*> created;
    if (ownsChildren && !createdValues.empty())
        created.insert(createdValues.begin(), createdValues.end());
    for (const auto& member : members) {
        CJSONValue* value = member.second;
        if (value == nullptr || created.count(value) != 0)
            continue;
        if (ownsChildren && !value->detached)
            value->Delete();
        else if (value->parent == this)
            value->parent = nullptr; // it outlives this object: no dangling link
    }
    for (CJSONValue* value : createdValues) {
        if (!value->detached)
            value->Delete();
        else if (value->parent == this)
            value->parent = nullptr;
    }
}

bool CJSONObject::Add(std::u16string_view name, CJSONValue* value)
{
    if (value == nullptr)
        return false;
    auto& entries = members.m_entries;
    // Code usually adds members in name order: then the new one goes last.
    auto at = members.end();
    if (!entries.empty() && !(entries.back().first < name)) {
        at = members.lower_bound(name);
        if (at->first == name)
            return false; // the caller keeps the value; no link to this object
    }
    entries.emplace(at, std::u16string(name), value);
    if (value->parent == nullptr)
        value->parent = this;
    return true;
}

void CJSONObject::AddString(std::u16string_view name, const char16_t* text)
{
    AddString(name, text != nullptr ? std::u16string_view(text) : std::u16string_view());
}

void CJSONObject::AddString(std::u16string_view name, std::u16string_view text)
{
    createdValues.push_back(new CJSONString(std::u16string(text), this));
    Add(name, createdValues.back());
}

void CJSONObject::AddNumber(std::u16string_view name, double number)
{
    createdValues.push_back(new CJSONNumber(number, this));
    Add(name, createdValues.back());
}

void CJSONObject::AddBool(std::u16string_view name, bool flag)
{
    createdValues.push_back(new CJSONBoolean(flag, this));
    Add(name, createdValues.back());
}

void CJSONObject::AddNull(std::u16string_view name)
{
    createdValues.push_back(new CJSONNull(this));
    Add(name, createdValues.back());
}

void CJSONObject::AddLiteral(std::u16string_view name, std::u16string_view jsonText)
{
    createdValues.push_back(new CJSONLiteral(std::u16string(jsonText), this));
    Add(name, createdValues.back());
}

CJSONValue* CJSONObject::Find(std::u16string_view name) const
{
    const auto found = members.FindFrom(name, m_findNext, m_findSuccessors);
    return found != members.end() ? found->second : nullptr;
}

std::int32_t CJSONObject::GetInt(std::u16string_view name, std::int32_t defaultValue) const
{
    return IntOf(Find(name), defaultValue);
}

std::int32_t CJSONObject::IntOf(const CJSONValue* value, std::int32_t defaultValue)
{
    if (value == nullptr)
        return defaultValue;
    switch (value->type) {
    case Number:
        return TruncatedInteger(static_cast<const CJSONNumber*>(value)->value, defaultValue);
    case String:
        return stk::LeadingInt32(static_cast<const CJSONString*>(value)->text);
    case Boolean:
        return static_cast<const CJSONBoolean*>(value)->value != 0 ? 1 : 0;
    default:
        return defaultValue;
    }
}

double CJSONObject::GetDouble(std::u16string_view name, double defaultValue) const
{
    const CJSONValue* value = Find(name);
    if (value == nullptr)
        return defaultValue;
    switch (value->type) {
    case Number:
        return static_cast<const CJSONNumber*>(value)->value;
    case String:
        return TextToDouble(static_cast<const CJSONString*>(value)->text);
    default:
        return defaultValue;
    }
}

bool CJSONObject::GetBool(std::u16string_view name, bool defaultValue) const
{
    const CJSONValue* value = Find(name);
    if (value == nullptr)
        return defaultValue;
    switch (value->type) {
    case Number:
        return static_cast<const CJSONNumber*>(value)->value != 0.0;
    case String:
        return stk::LeadingInt32(static_cast<const CJSONString*>(value)->text) != 0;
    case Boolean:
        return static_cast<const CJSONBoolean*>(value)->value != 0;
    default:
        return defaultValue;
    }
}

std::u16string CJSONObject::ToString(bool pretty) const
{
    return detail::ContainerText(this, pretty);
}

} // namespace qmt_json
