#pragma once
// Reading a reference member ("<name>_id") of an item: the one rule every
// entity follows. A missing member keeps the current reference; an id below
// `firstId` names no item and clears it, so that an item updated in place
// reads what a fresh load of the same text reads (the service sends whole
// items, and its update of 0 must not leave the poster with the old
// reference); an id from `firstId` on must name an item of the collection,
// else the document fails with the entity's message and code 3002. Items
// whose reference is null are never dereferenced: every computation skips
// them and the writer writes id 0 (Data/README.md).

#include "DataError.h"
#include "FieldCodec.h"

#include <cstdint>
#include <string_view>

namespace qmt_data {

template <class TTarget, class TCollection>
TTarget* ReadReference(const qmt_json::CJSONObject& object, std::u16string_view key, TCollection* collection,
                       TTarget* current, std::int32_t firstId, const char16_t* unknownMessage)
{
    // The member is looked up once: items are read by the thousand.
    const qmt_json::CJSONValue* value = codec::FindValue(object, key);
    if (value == nullptr)
        return current;
    const std::int32_t id = qmt_json::CJSONObject::IntOf(value, firstId - 1);
    if (id < firstId)
        return nullptr;
    TTarget* found = collection != nullptr ? collection->GetByID(id) : nullptr;
    if (found == nullptr)
        throw CDataException(unknownMessage, ErrorInvalidData);
    return found;
}

// A reference that may be cleared ("workplace_id"): a missing member keeps
// the current reference, null clears it, any other value must name an item.
template <class TTarget, class TCollection>
TTarget* ReadClearableReference(const qmt_json::CJSONObject& object, std::u16string_view key,
                                TCollection* collection, TTarget* current, const char16_t* unknownMessage)
{
    const qmt_json::CJSONValue* value = codec::FindValue(object, key);
    if (value == nullptr)
        return current;
    if (codec::IsNull(value))
        return nullptr;
    TTarget* found =
        collection != nullptr ? collection->GetByID(qmt_json::CJSONObject::IntOf(value, 0)) : nullptr;
    if (found == nullptr)
        throw CDataException(unknownMessage, ErrorInvalidData);
    return found;
}

// Writes a clearable reference: null when there is none.
template <class TTarget>
void WriteClearableReference(qmt_json::CJSONObjectWriter& object, std::u16string_view key, TTarget* target)
{
    if (target == nullptr)
        object.AddNull(key);
    else
        codec::WriteInt(object, key, target->GetID());
}

// The id a writer writes for a reference: 0 when there is none.
template <class TTarget> std::int32_t ReferenceId(TTarget* target)
{
    return target != nullptr ? target->GetID() : 0;
}

} // namespace qmt_data
