#include "JSONObjectWriter.h"

#include "JSONWriter.h"

#include <algorithm>

namespace qmt_json {

void CJSONObjectWriter::BeginMember(std::u16string_view name)
{
    Member member;
    member.nameStart = static_cast<std::uint32_t>(m_text.size());
    member.nameLength = static_cast<std::uint32_t>(name.size());
    m_text.append(name);
    member.valueStart = static_cast<std::uint32_t>(m_text.size());
    member.valueEnd = member.valueStart;
    member.order = static_cast<std::uint32_t>(m_members.size());
    m_members.push_back(member);
}

void CJSONObjectWriter::EndMember()
{
    m_members.back().valueEnd = static_cast<std::uint32_t>(m_text.size());
}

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

void CJSONObjectWriter::AddLiteral(std::u16string_view name, std::u16string_view jsonText)
{
    BeginMember(name);
    m_text.append(jsonText);
    EndMember();
}

void CJSONObjectWriter::AppendTo(std::u16string& out)
{
    // By name, and among equal names in the order added, so that the first
    // one is written and the others skipped.
    const auto before = [this](const Member& a, const Member& b) {
        const std::u16string_view nameA = Name(a);
        const std::u16string_view nameB = Name(b);
        return nameA < nameB || (nameA == nameB && a.order < b.order);
    };
    if (!std::is_sorted(m_members.begin(), m_members.end(), before))
        std::sort(m_members.begin(), m_members.end(), before);
    out.reserve(out.size() + m_text.size() + 6 * m_members.size() + 2);
    out.push_back(u'{');
    const Member* previous = nullptr;
    for (const Member& member : m_members) {
        const std::u16string_view name = Name(member);
        if (previous != nullptr) {
            if (Name(*previous) == name)
                continue;
            out.push_back(u',');
        }
        previous = &member;
        detail::AppendString(out, name);
        out.append(u": ");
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
    m_text.clear();
    m_members.clear();
}

} // namespace qmt_json
