/*
 * Builds an object's text from one flat buffer: each adder appends the name and then the value's
 * JSON text, and records where both lie. Writing sorts places in the member list, never the text
 * itself, and then joins prepared name heads with the values. The order and heads outlive Clear,
 * so an object with the same sequence of names skips sorting and escaping.
 */
#include "JSONObjectWriter.h"

#include "JSONWriter.h"

#include <algorithm>
#include <cstring>

namespace qmt_json {

void CJSONObjectWriter::BeginMember(std::u16string_view name)
{
    // Offsets stay valid when m_text reallocates, as pointers would not; being 32 bits wide, they
    // need a text below 2^32 units. AddBool(u"ok", true) on an empty writer gives name 0 to 2 and
    // value 2 to 6.
    Member member;
    member.nameStart = static_cast<std::uint32_t>(m_text.size());
    member.nameLength = static_cast<std::uint32_t>(name.size());
    m_text.append(name);
    member.valueStart = static_cast<std::uint32_t>(m_text.size());
    member.valueEnd = member.valueStart;
    m_members.push_back(member);
}

void CJSONObjectWriter::EndMember()
{
    m_members.back().valueEnd = static_cast<std::uint32_t>(m_text.size());
}

// The view points into m_text, so it holds only until the next member is added or the text is
// cleared.
std::u16string_view CJSONObjectWriter::Name(const Member& member) const
{
    return std::u16string_view(m_text).substr(member.nameStart, member.nameLength);
}

void CJSONObjectWriter::AddString(std::u16string_view name, std::u16string_view text)
{
    BeginMember(name);
    detail::AppendString(m_text, text);
    EndMember();
}

void CJSONObjectWriter::AddNumber(std::u16string_view name, double number)
{
    BeginMember(name);
    detail::AppendNumber(m_text, number);
    EndMember();
}

void CJSONObjectWriter::AddBool(std::u16string_view name, bool flag)
{
    BeginMember(name);
    m_text.append(flag ? u"true" : u"false");
    EndMember();
}

void CJSONObjectWriter::AddNull(std::u16string_view name)
{
    BeginMember(name);
    m_text.append(u"null");
    EndMember();
}

// jsonText must be one complete JSON value, as nothing here checks it.
void CJSONObjectWriter::AddLiteral(std::u16string_view name, std::u16string_view jsonText)
{
    BeginMember(name);
    m_text.append(jsonText);
    EndMember();
}

bool CJSONObjectWriter::HasOrderedNames() const
{
    if (m_members.size() != m_orderNameEnds.size())
        return false;
    // Compared as bytes: the comparison of the character traits goes code
    // unit by code unit, and this runs for every object.
    std::uint32_t start = 0;
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        const Member& member = m_members[i];
        // Lengths are compared first: names "ab", "c" and "a", "bc" join to the same text but are
        // different members.
        if (member.nameLength != m_orderNameEnds[i] - start ||
            std::memcmp(m_text.data() + member.nameStart, m_orderNames.data() + start,
                        member.nameLength * sizeof(char16_t)) != 0)
            return false;
        start = m_orderNameEnds[i];
    }
    return true;
}

void CJSONObjectWriter::MakeOrder()
{
    const auto count = static_cast<std::uint32_t>(m_members.size());
    m_order.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
        m_order[i] = i;
    // By name, and among equal names in the order added, so that the first
    // one is kept and the others left out.
    const auto before = [this](std::uint32_t a, std::uint32_t b) {
        const std::u16string_view nameA = Name(m_members[a]);
        const std::u16string_view nameB = Name(m_members[b]);
        return nameA < nameB || (nameA == nameB && a < b);
    };
    // std::sort is not stable, so the comparison of places decides among equal names. Names b, a,
    // b give 1, 0, 2, and dropping the repeat leaves 1, 0.
    std::sort(m_order.begin(), m_order.end(), before);
    m_order.erase(std::unique(m_order.begin(), m_order.end(),
                              [this](std::uint32_t a, std::uint32_t b) {
                                  return Name(m_members[a]) == Name(m_members[b]);
                              }),
                  m_order.end());
    m_orderHeads.clear();
    m_orderHeadEnds.clear();
    for (const std::uint32_t at : m_order) {
        detail::AppendString(m_orderHeads, Name(m_members[at]));
        m_orderHeads.append(u": ");
        m_orderHeadEnds.push_back(static_cast<std::uint32_t>(m_orderHeads.size()));
    }
    // Recorded as added, repeats included, because HasOrderedNames checks every member: b, a, b is
    // kept as "bab" with ends 1, 2, 3.
    m_orderNames.clear();
    m_orderNameEnds.clear();
    for (const Member& member : m_members) {
        m_orderNames.append(Name(member));
        m_orderNameEnds.push_back(static_cast<std::uint32_t>(m_orderNames.size()));
    }
}

void CJSONObjectWriter::AppendTo(std::u16string& out)
{
    if (!HasOrderedNames())
        MakeOrder();
    // Room for the quotation marks, colon, blank and comma of each member and the two braces;
    // escaped names may need more, and the string then grows.
    out.reserve(out.size() + m_text.size() + 6 * m_order.size() + 2);
    out.push_back(u'{');
    std::uint32_t headStart = 0;
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        const Member& member = m_members[m_order[i]];
        if (i > 0)
            out.push_back(u',');
        out.append(m_orderHeads, headStart, m_orderHeadEnds[i] - headStart);
        headStart = m_orderHeadEnds[i];
        out.append(m_text, member.valueStart, member.valueEnd - member.valueStart);
    }
    out.push_back(u'}');
}

std::u16string CJSONObjectWriter::ToString()
{
    std::u16string out;
    AppendTo(out);
    return out;
}

void CJSONObjectWriter::Clear()
{
    // The order buffers stay, ready for the next object's comparison.
    m_text.clear();
    m_members.clear();
}

} // namespace qmt_json
