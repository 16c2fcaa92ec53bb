#pragma once
// CJSONObjectWriter: the compact text of one JSON object written straight
// from its members, without a value tree. It takes the adders of
// CJSONObject and gives the very text CJSONObject::ToString(false) gives for
// the same calls: members ordered by name (UTF-16 code units compared as
// unsigned numbers), the first member of a name wins, the writer's escapes
// and number format. For code that writes many small objects (the items of
// a change document or a backup), where building and freeing a tree per
// object costs more than writing its text.
//
// Names and values are copied in as they are added, so the views passed
// need not outlive the call. Clear() keeps the buffers for the next object.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_json {

class CJSONObjectWriter
{
public:
    void AddString(std::u16string_view name, std::u16string_view text);
    void AddNumber(std::u16string_view name, double number);
    void AddBool(std::u16string_view name, bool flag);
    void AddNull(std::u16string_view name);
    // Ready JSON text, written out unchanged.
    void AddLiteral(std::u16string_view name, std::u16string_view jsonText);

    // Appends the object's text to out.
    void AppendTo(std::u16string& out);
    std::u16string ToString();
    // Forgets the members, keeping the memory.
    void Clear();

private:
    struct Member
    {
        std::uint32_t nameStart;
        std::uint32_t nameLength;
        std::uint32_t valueStart;
        std::uint32_t valueEnd;
    };
    // Copies the name in and starts the member's value behind it.
    void BeginMember(std::u16string_view name);
    void EndMember();
    std::u16string_view Name(const Member& member) const;
    // Whether the members carry the names, in the same order, that the
    // writing order was made for.
    bool HasOrderedNames() const;
    void MakeOrder();

    // The names (unescaped) and the values' JSON texts, one after the other.
    std::u16string m_text;
    std::vector<Member> m_members;
    // The writing order of the last object whose names differed from its
    // predecessor's: the places of the members by name, a repeated name left
    // out. Objects of one kind add the same names in the same order, so the
    // order is usually made once for a run of objects.
    std::vector<std::uint32_t> m_order;
    // The escaped name and ": " of each member in m_order, one after the
    // other.
    std::u16string m_orderHeads;
    std::vector<std::uint32_t> m_orderHeadEnds;
    std::u16string m_orderNames;
    std::vector<std::uint32_t> m_orderNameEnds;
};

} // namespace qmt_json
