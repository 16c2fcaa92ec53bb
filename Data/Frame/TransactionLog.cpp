/*
 * Collects the ids of created and deleted items and the old texts of updated ones, grouped by type
 * key, and answers index and count queries on them. The Record methods fill the maps; the Get
 * methods only read them, mostly through the lookup and copy helpers at the top. Created items are
 * also tested against the master items recorded so far, and the result is kept as a set of key and
 * id pairs that the excludeDependants filter consults. Because that test runs once, while an item
 * is recorded, the order of the RecordCreated calls decides what counts as a dependant.
 */
#include "TransactionLog.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qmt_data {
namespace {

constexpr std::array<std::u16string_view, 8> kMasterDataTypes = {u"workplace",
                                                                 u"leave_type",
                                                                 u"shift_type",
                                                                 u"shift_cycle",
                                                                 u"group",
                                                                 u"employee",
                                                                 u"shift_cycle_assignment",
                                                                 u"working_time_model"};

bool IsMasterDataType(std::u16string_view typeKey)
{
    return std::find(kMasterDataTypes.begin(), kMasterDataTypes.end(), typeKey) != kMasterDataTypes.end();
}

// The text convention of the log: 0 for nothing, -1 when the buffer is too
// small (nothing written), else the length (text and zero copied).
std::int32_t CopyText(std::u16string_view text, char16_t* buffer, std::int32_t length)
{
    // The size excludes the closing zero, so "group" returns 5 but needs a length of at least 6. A
    // null buffer skips the length check, which lets a caller ask for the size first.
    const auto size = std::int32_t(text.size());
    if (buffer == nullptr)
        return size;
    if (length < size + 1)
        return -1;
    std::copy(text.begin(), text.end(), buffer);
    buffer[size] = u'\0';
    return size;
}

template <class TMap> const typename TMap::mapped_type* FindList(const TMap& map, const char16_t* typeKey)
{
    // Must come before the string is built, since constructing one from null is undefined. Callers
    // see a null key and an unknown key alike, as a null list.
    if (typeKey == nullptr)
        return nullptr;
    const auto found = map.find(std::u16string(typeKey));
    return found != map.end() ? &found->second : nullptr;
}

template <class TMap>
std::int32_t TypeAt(const TMap& map, std::int32_t index, char16_t* buffer, std::int32_t length)
{
    // Guards std::next, which must not step past the end of the map. Indexes follow key order, not
    // the order of recording.
    if (index < 0 || std::size_t(index) >= map.size())
        return 0;
    return CopyText(std::next(map.begin(), index)->first, buffer, length);
}

std::int32_t CopyIds(const std::vector<std::int32_t>* ids, std::int32_t* out)
{
    if (ids == nullptr)
        return 0;
    // No capacity is passed in, so the array must have room for the number that a call with null
    // returns.
    if (out != nullptr)
        std::copy(ids->begin(), ids->end(), out);
    return std::int32_t(ids->size());
}

} // namespace

void CTransactionLog::RecordCreated(const std::u16string& typeKey, IItem* item)
{
    const std::int32_t id = item->GetID();
    m_created[typeKey].push_back(id);
    if (IsMasterDataType(typeKey))
        m_masterItems.push_back(item);
    // Several matching master items still leave one entry, because the dependants are a set.
    for (IItem* master : m_masterItems)
        if (item->References(master))
            m_dependants.emplace(typeKey, id);
}

void CTransactionLog::RecordUpdated(const std::u16string& typeKey, const char16_t* oldJson)
{
    // A null old text still adds an entry, so the update is counted.
    m_updated[typeKey].emplace_back(oldJson != nullptr ? oldJson : u"");
}

void CTransactionLog::RecordDeleted(const std::u16string& typeKey, std::int32_t id)
{
    m_deleted[typeKey].push_back(id);
}

bool CTransactionLog::IsDependant(const std::u16string& typeKey, std::int32_t id) const
{
    return m_dependants.count({typeKey, id}) != 0;
}

std::vector<const std::u16string*> CTransactionLog::CreatedTypes(bool excludeDependants) const
{
    std::vector<const std::u16string*> types;
    for (const auto& [typeKey, ids] : m_created) {
        // A type counts as soon as one id passes: with ids 7 and 8 and only 7 a dependant it
        // stays, with both it drops out. The key is captured by name because C++17 lambdas cannot
        // capture a structured binding directly.
        const bool counts = std::any_of(ids.begin(), ids.end(), [&, &key = typeKey](std::int32_t id) {
            return !excludeDependants || !IsDependant(key, id);
        });
        if (counts)
            types.push_back(&typeKey);
    }
    return types;
}

std::int32_t CTransactionLog::GetCreatedTypeCount(bool excludeDependants)
{
    return std::int32_t(CreatedTypes(excludeDependants).size());
}

std::int32_t CTransactionLog::GetUpdatedTypeCount()
{
    return std::int32_t(m_updated.size());
}

std::int32_t CTransactionLog::GetDeletedTypeCount()
{
    return std::int32_t(m_deleted.size());
}

std::int32_t CTransactionLog::GetCreatedType(std::int32_t index, char16_t* buffer, std::int32_t length,
                                             bool excludeDependants)
{
    // The index applies to the filtered list, so it must be used with the same flag as the count.
    const std::vector<const std::u16string*> types = CreatedTypes(excludeDependants);
    if (index < 0 || std::size_t(index) >= types.size())
        return 0;
    return CopyText(*types[std::size_t(index)], buffer, length);
}

std::int32_t CTransactionLog::GetUpdatedType(std::int32_t index, char16_t* buffer, std::int32_t length)
{
    return TypeAt(m_updated, index, buffer, length);
}

std::int32_t CTransactionLog::GetDeletedType(std::int32_t index, char16_t* buffer, std::int32_t length)
{
    return TypeAt(m_deleted, index, buffer, length);
}

std::int32_t CTransactionLog::GetCreatedIDCount(const char16_t* typeKey, bool excludeDependants)
{
    return GetCreatedIDs(typeKey, nullptr, excludeDependants);
}

std::int32_t CTransactionLog::GetUpdatedCount(const char16_t* typeKey)
{
    const auto* texts = FindList(m_updated, typeKey);
    return texts != nullptr ? std::int32_t(texts->size()) : 0;
}

std::int32_t CTransactionLog::GetDeletedIDCount(const char16_t* typeKey)
{
    return GetDeletedIDs(typeKey, nullptr);
}

std::int32_t CTransactionLog::GetCreatedIDs(const char16_t* typeKey, std::int32_t* ids,
                                            bool excludeDependants)
{
    const auto* created = FindList(m_created, typeKey);
    if (created == nullptr)
        return 0;
    if (!excludeDependants)
        return CopyIds(created, ids);
    const std::u16string key(typeKey);
    std::int32_t count = 0;
    for (std::int32_t id : *created) {
        if (IsDependant(key, id))
            continue;
        // Kept ids are packed without gaps: 4, 5, 6 with 5 a dependant writes 4, 6 and returns 2.
        if (ids != nullptr)
            ids[count] = id;
        ++count;
    }
    return count;
}

std::int32_t CTransactionLog::GetUpdatedJSON(const char16_t* typeKey, std::int32_t index, char16_t* buffer,
                                             std::int32_t length)
{
    const auto* texts = FindList(m_updated, typeKey);
    if (texts == nullptr || index < 0 || std::size_t(index) >= texts->size())
        return 0;
    return CopyText((*texts)[std::size_t(index)], buffer, length);
}

std::int32_t CTransactionLog::GetDeletedIDs(const char16_t* typeKey, std::int32_t* ids)
{
    return CopyIds(FindList(m_deleted, typeKey), ids);
}

std::int32_t CTransactionLog::GetFirstCreatedID(const char16_t* typeKey)
{
    if (typeKey != nullptr) {
        const auto* created = FindList(m_created, typeKey);
        return created != nullptr && !created->empty() ? created->front() : -1;
    }
    // Without a key, the first type in key order decides, so an "employee" id is returned before a
    // "group" id that was recorded earlier.
    for (const auto& entry : m_created)
        if (!entry.second.empty())
            return entry.second.front();
    return -1;
}

void CTransactionLog::Release()
{
    // Requires an object made with new; no member may be used after this call.
    delete this;
}

} // namespace qmt_data
