/*
 * Finds, counts and lists user settings through lower-bound searches in an ordered collection. A
 * query is first turned into a pair of iterators, the second one exclusive, and counting, copying
 * and access by index all work on such a pair. Searches write the wanted id and key into the item
 * that KeyItem returns, and Find compares with it again afterwards, so no other search may come
 * between.
 */
#pragma once
// User settings (key "user_setting"): named values of one collaborator, with
// an ASCII key. The collection is ordered by collaborator id, then by key
// without regard to letter case; equal settings keep their insertion order.

#include "FieldTable.h"
#include "Item.h"
#include "OrderedItems.h"
#include "qmt_data_users.h"

#include <string>
#include <string_view>
#include <utility>

namespace qmt_data {

class CUserSetting final : public CItem<IUserSetting, IUserSettings>
{
public:
    using CItem::CItem;

    // (collaborator id, key compared by upper-cased bytes).
    static bool lessUserSetting(const CUserSetting* a, const CUserSetting* b);
    struct Less
    {
        bool operator()(const CUserSetting* a, const CUserSetting* b) const { return lessUserSetting(a, b); }
    };
    // Returns a copy of the key, so a later SetKey does not alter a value already taken.
    std::pair<std::int32_t, std::string> SortKey() const { return {m_collaboratorId, m_key}; }

    const char16_t* GetTypeKey() override { return u"user_setting"; }
    std::int32_t GetCollaboratorID() override { return m_collaboratorId; }
    void SetCollaboratorID(std::int32_t collaboratorId) override { m_collaboratorId = collaboratorId; }
    const char* GetKey() override { return m_key.c_str(); }
    // Null becomes an empty key, which sorts before the other keys of the same collaborator.
    void SetKey(const char* key) override { m_key = key != nullptr ? key : ""; }
    const char16_t* GetValue() override { return m_value.c_str(); }
    void SetValue(const char16_t* value) override { m_value = value != nullptr ? value : u""; }
    void CopyFrom(IUserSetting* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    static std::span<const codec::Field<CUserSetting>> Fields();

    std::int32_t m_collaboratorId = -1;
    std::string m_key;
    std::u16string m_value;
};

class CUserSettings final : public COrderedItems<CUserSetting, IUserSettings>
{
public:
    using COrderedItems::COrderedItems;

    IData* GetData() override { return m_context->Data(); }
    IUserSetting* CreateItem() override { return NewItem(); }
    // Counts by calling GetItemsWithKeyPrefix without an array, so both follow the same rules.
    std::int32_t GetCountWithKeyPrefix(const char* prefix, std::int32_t collaboratorId) override;
    std::int32_t GetCountOfCollaborator(std::int32_t collaboratorId) override;
    std::int32_t GetCount() override { return std::int32_t(Size()); }
    // A null or empty prefix returns the settings of all collaborators and ignores the id.
    std::int32_t GetItemsWithKeyPrefix(IUserSetting** items, const char* prefix,
                                       std::int32_t collaboratorId) override;
    std::int32_t GetItemsOfCollaborator(IUserSetting** items, std::int32_t collaboratorId) override;
    std::int32_t GetItems(IUserSetting** items) override;
    // Letter case does not matter. Null searches for the empty key, and among equal settings the
    // first is returned.
    IUserSetting* Find(const char* key, std::int32_t collaboratorId) override;
    IUserSetting* GetAtOfCollaborator(std::int32_t index, std::int32_t collaboratorId) override;
    IUserSetting* GetAt(std::int32_t index) override;
    IUserSetting* GetByID(std::int32_t id) override { return FindItem(id); }
    // Null means that the setting does not exist, as opposed to an empty value.
    const char16_t* GetValue(const char* key, std::int32_t collaboratorId) override;

private:
    // The first setting not less than (collaborator, key).
    Iterator LowerBound(std::int32_t collaboratorId, std::string_view key);
    // Ends at the first setting of the next id. INT_MAX has no next id, so there the range runs to
    // the end of the collection.
    std::pair<Iterator, Iterator> RangeOfCollaborator(std::int32_t collaboratorId);
    // The prefix "ab" covers the keys from "AB" up to but not including "AC".
    std::pair<Iterator, Iterator> RangeWithPrefix(std::string_view prefix, std::int32_t collaboratorId);
};

} // namespace qmt_data
