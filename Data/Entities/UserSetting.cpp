#include "UserSetting.h"

#include "DataError.h"

#include <algorithm>
#include <climits>

namespace qmt_data {
namespace {

// The C library's upper-casing in the "C" locale, which this module never
// changes: only a to z. Written out because the comparator runs for every
// setting loaded.
unsigned char Upper(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

// Keys compared after upper-casing each byte; a prefix is less than the
// longer key.
bool KeyLess(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = Upper(a[i]);
        const unsigned char y = Upper(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

} // namespace

bool CUserSetting::lessUserSetting(const CUserSetting* a, const CUserSetting* b)
{
    if (a->m_collaboratorId != b->m_collaboratorId)
        return a->m_collaboratorId < b->m_collaboratorId;
    return KeyLess(a->m_key, b->m_key);
}

void CUserSetting::CopyFrom(IUserSetting* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetCollaboratorID(other->GetCollaboratorID());
    SetKey(other->GetKey());
    SetValue(other->GetValue());
}

std::span<const codec::Field<CUserSetting>> CUserSetting::Fields()
{
    static constexpr codec::Field<CUserSetting> fields[] = {
        codec::IntField(u"collaborator_id", &CUserSetting::m_collaboratorId),
        codec::TextField(u"value", &CUserSetting::m_value),
    };
    return fields;
}

void CUserSetting::ReadFields(const qmt_json::CJSONObject& object)
{
    codec::ReadFieldTable(object, *this, Fields());
    // A present key that is not a string gives an empty key.
    if (codec::FindValue(object, u"key") != nullptr)
        m_key = AsciiFromWide(codec::ReadText(object, u"key", u""));
}

void CUserSetting::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteFieldTable(object, *this, Fields());
    codec::WriteText(object, u"key", WideFromAscii(m_key));
}

CUserSettings::Iterator CUserSettings::LowerBound(std::int32_t collaboratorId, std::string_view key)
{
    CUserSetting* probe = KeyItem();
    probe->SetCollaboratorID(collaboratorId);
    probe->SetKey(std::string(key).c_str());
    return Items().lower_bound(probe);
}

std::pair<CUserSettings::Iterator, CUserSettings::Iterator>
CUserSettings::RangeOfCollaborator(std::int32_t collaboratorId)
{
    const Iterator first = LowerBound(collaboratorId, "");
    if (collaboratorId == INT_MAX)
        return {first, Items().end()};
    return {first, LowerBound(collaboratorId + 1, "")};
}

std::pair<CUserSettings::Iterator, CUserSettings::Iterator>
CUserSettings::RangeWithPrefix(std::string_view prefix, std::int32_t collaboratorId)
{
    std::string upper(prefix);
    for (char& c : upper)
        c = char(Upper(c));
    const Iterator first = LowerBound(collaboratorId, upper);
    // The bound behind the prefix: its last byte raised by one. A last byte of
    // 0xFF cannot be raised, so the range then runs to the collaborator's end.
    std::string behind = upper;
    while (!behind.empty() && static_cast<unsigned char>(behind.back()) == 0xFF)
        behind.pop_back();
    if (behind.empty())
        return {first, RangeOfCollaborator(collaboratorId).second};
    // A raised '`' would be 'a', which the comparison reads as 'A' and so as
    // lying before the prefix: the next byte after '`' that compares above it
    // is '{'.
    const auto raised = static_cast<unsigned char>(static_cast<unsigned char>(behind.back()) + 1);
    behind.back() = char(Upper(char(raised)) != raised ? 'z' + 1 : raised);
    return {first, LowerBound(collaboratorId, behind)};
}

std::int32_t CUserSettings::GetCountWithKeyPrefix(const char* prefix, std::int32_t collaboratorId)
{
    return GetItemsWithKeyPrefix(nullptr, prefix, collaboratorId);
}

std::int32_t CUserSettings::GetCountOfCollaborator(std::int32_t collaboratorId)
{
    return GetItemsOfCollaborator(nullptr, collaboratorId);
}

std::int32_t CUserSettings::GetItemsWithKeyPrefix(IUserSetting** items, const char* prefix,
                                                  std::int32_t collaboratorId)
{
    if (prefix == nullptr || *prefix == '\0')
        return GetItems(items);
    const auto [first, last] = RangeWithPrefix(prefix, collaboratorId);
    return CopyRange(first, last, items);
}

std::int32_t CUserSettings::GetItemsOfCollaborator(IUserSetting** items, std::int32_t collaboratorId)
{
    const auto [first, last] = RangeOfCollaborator(collaboratorId);
    return CopyRange(first, last, items);
}

std::int32_t CUserSettings::GetItems(IUserSetting** items)
{
    return CopyRange(Items().begin(), Items().end(), items);
}

IUserSetting* CUserSettings::Find(const char* key, std::int32_t collaboratorId)
{
    const std::string_view wanted = key != nullptr ? key : "";
    const Iterator found = LowerBound(collaboratorId, wanted);
    if (found == Items().end() || CUserSetting::lessUserSetting(KeyItem(), *found))
        return nullptr;
    return *found;
}

IUserSetting* CUserSettings::GetAtOfCollaborator(std::int32_t index, std::int32_t collaboratorId)
{
    const auto [first, last] = RangeOfCollaborator(collaboratorId);
    return RangeAt(first, last, index);
}

IUserSetting* CUserSettings::GetAt(std::int32_t index)
{
    return RangeAt(Items().begin(), Items().end(), index);
}

const char16_t* CUserSettings::GetValue(const char* key, std::int32_t collaboratorId)
{
    IUserSetting* setting = Find(key, collaboratorId);
    return setting != nullptr ? setting->GetValue() : nullptr;
}

} // namespace qmt_data
