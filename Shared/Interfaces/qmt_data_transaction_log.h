#pragma once
// qmt_data::ITransactionLog: the current user's own changes of one Apply, per
// data-type key: ids created, JSON texts of updated items before the update,
// ids deleted. The host builds the reverse change of an undo from it.
//
// Text operations copy into a caller's buffer of `length` characters: they
// answer 0 when the index or key names nothing, -1 when the buffer cannot hold
// the text and its terminating zero (nothing is written), else the text's
// length without the zero. A null buffer asks for the length only. Id
// operations copy into a caller's array (null: count only) and answer the count.

#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class ITransactionLog
{
public:
    // Number of types with created ids; with excludeDependants, types whose
    // every created item depends on another item created in the same request
    // are not counted.
    virtual std::int32_t GetCreatedTypeCount(bool excludeDependants) = 0;
    virtual std::int32_t GetUpdatedTypeCount() = 0;
    virtual std::int32_t GetDeletedTypeCount() = 0;
    virtual std::int32_t GetCreatedType(std::int32_t index, char16_t* buffer, std::int32_t length,
                                        bool excludeDependants) = 0;
    virtual std::int32_t GetUpdatedType(std::int32_t index, char16_t* buffer, std::int32_t length) = 0;
    virtual std::int32_t GetDeletedType(std::int32_t index, char16_t* buffer, std::int32_t length) = 0;
    virtual std::int32_t GetCreatedIDCount(const char16_t* typeKey, bool excludeDependants) = 0;
    virtual std::int32_t GetUpdatedCount(const char16_t* typeKey) = 0;
    virtual std::int32_t GetDeletedIDCount(const char16_t* typeKey) = 0;
    virtual std::int32_t GetCreatedIDs(const char16_t* typeKey, std::int32_t* ids,
                                       bool excludeDependants) = 0;
    virtual std::int32_t GetUpdatedJSON(const char16_t* typeKey, std::int32_t index, char16_t* buffer,
                                        std::int32_t length) = 0;
    virtual std::int32_t GetDeletedIDs(const char16_t* typeKey, std::int32_t* ids) = 0;
    // The first created id of the type, or with a null key of the first type
    // (in key order) that has one; -1 when there is none.
    virtual std::int32_t GetFirstCreatedID(const char16_t* typeKey) = 0;
    // Destroys the log.
    virtual void Release() = 0;
    virtual ~ITransactionLog() = default;
};

} // namespace qmt_data
