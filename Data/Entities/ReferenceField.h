#pragma once
// Reading a reference member ("<name>_id") of an item: the one rule every
// entity follows. An id below `firstId` (or a missing member) keeps the
// current reference; an id from `firstId` on must name an item of the
// collection, else the document fails with the entity's message and code
// 3002. Items whose reference stays null are never dereferenced: every
// computation skips them and the writer writes id 0 (Data/README.md).

#include "DataError.h"
#include "FieldCodec.h"

#include <cstdint>
#include <string_view>

namespace qmt_data {

template <class TTarget, class TCollection>
TTarget* ReadReference(const qmt_json::CJSONObject& object, std::u16string_view key, TCollection* collection,
                       TTarget* current, std::int32_t firstId, const char16_t* unknownMessage)
{
    if (codec::FindValue(object, key) == nullptr)
        return current;
    const std::int32_t id = codec::ReadInt(object, key, firstId - 1);
    if (id < firstId)
        return current;
    TTarget* found = collection != nullptr ? collection->GetByID(id) : nullptr;
    if (found == nullptr)
        throw CDataException(unknownMessage, ErrorInvalidData);
    return found;
}

// The id a writer writes for a reference: 0 when there is none.
template <class TTarget> std::int32_t ReferenceId(TTarget* target)
{
    return target != nullptr ? target->GetID() : 0;
}

} // namespace qmt_data
