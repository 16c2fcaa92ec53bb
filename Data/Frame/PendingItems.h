#pragma once
// CPendingItems: the place of a top-level collection whose entity type this
// build does not read yet. It holds no items; a document that brings items of
// the type fails with code 3003, so nothing is silently dropped.

#include "DataError.h"
#include "DataTypeKeys.h"
#include "ItemBase.h"

#include <string>

namespace qmt_data {

class CPendingItems final : public CItemsBase
{
public:
    explicit CPendingItems(DataTypeKey type) : m_type(type) {}

    void Clear() override {}
    CItemBase* LoadItem(const qmt_json::CJSONObject& /*object*/) override
    {
        throw CDataException(u"Unsupported JSON data type key: " +
                                 std::u16string(GetDataTypeInfo(m_type).key),
                             ErrorUnknownKey);
    }
    void Remove(CItemBase* /*item*/) override {}
    CItemBase* FindByID(std::int32_t /*id*/) override { return nullptr; }
    void Update(CItemBase* /*item*/, const qmt_json::CJSONObject& /*object*/) override {}
    void TakeOut(CItemBase* /*item*/) override {}
    void PutBack(CItemBase* /*item*/) override {}
    void Adopt(CItemBase* /*item*/, const qmt_json::CJSONObject& object) override { LoadItem(object); }
    void ForEach(const std::function<void(CItemBase*)>& /*function*/) override {}
    std::size_t Size() const override { return 0; }
    void IdChanged(CItemBase* /*item*/, std::int32_t /*oldId*/) override {}

private:
    DataTypeKey m_type;
};

} // namespace qmt_data
