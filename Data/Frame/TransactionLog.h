#pragma once
// CTransactionLog: the current user's own changes of one Apply, recorded by
// the loader and handed to the caller, who releases it.

#include "qmt_data_transaction_log.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {

class CTransactionLog final : public ITransactionLog
{
public:
    // Recording, by the loader, for elements marked as the user's request.
    // A created item that refers to a master-data item created earlier in the
    // same log is a dependant.
    void RecordCreated(const std::u16string& typeKey, IItem* item);
    void RecordUpdated(const std::u16string& typeKey, const char16_t* oldJson);
    void RecordDeleted(const std::u16string& typeKey, std::int32_t id);

    std::int32_t GetCreatedTypeCount(bool excludeDependants) override;
    std::int32_t GetUpdatedTypeCount() override;
    std::int32_t GetDeletedTypeCount() override;
    std::int32_t GetCreatedType(std::int32_t index, char16_t* buffer, std::int32_t length,
                                bool excludeDependants) override;
    std::int32_t GetUpdatedType(std::int32_t index, char16_t* buffer, std::int32_t length) override;
    std::int32_t GetDeletedType(std::int32_t index, char16_t* buffer, std::int32_t length) override;
    std::int32_t GetCreatedIDCount(const char16_t* typeKey, bool excludeDependants) override;
    std::int32_t GetUpdatedCount(const char16_t* typeKey) override;
    std::int32_t GetDeletedIDCount(const char16_t* typeKey) override;
    std::int32_t GetCreatedIDs(const char16_t* typeKey, std::int32_t* ids, bool excludeDependants) override;
    std::int32_t GetUpdatedJSON(const char16_t* typeKey, std::int32_t index, char16_t* buffer,
                                std::int32_t length) override;
    std::int32_t GetDeletedIDs(const char16_t* typeKey, std::int32_t* ids) override;
    std::int32_t GetFirstCreatedID(const char16_t* typeKey) override;
    void Release() override;

private:
    using IdMap = std::map<std::u16string, std::vector<std::int32_t>>;

    // The created keys that count with the filter, in key order.
    std::vector<const std::u16string*> CreatedTypes(bool excludeDependants) const;
    bool IsDependant(const std::u16string& typeKey, std::int32_t id) const;

    IdMap m_created;
    std::map<std::u16string, std::vector<std::u16string>> m_updated;
    IdMap m_deleted;
    std::vector<IItem*> m_masterItems; // compared, never followed
    std::set<std::pair<std::u16string, std::int32_t>> m_dependants;
};

} // namespace qmt_data
