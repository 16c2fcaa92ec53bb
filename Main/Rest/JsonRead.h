#pragma once
// Small helpers of the REST client around the JSON library: parsing answer
// texts, looking at values by type, text members, decimal texts.

#include <JSONArray.h>
#include <JSONObject.h>
#include <JSONValue.h>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qmt_rest {

struct JsonDeleter
{
    void operator()(qmt_json::CJSONValue* value) const
    {
        if (value)
            value->Delete();
    }
};
using JsonPtr = std::unique_ptr<qmt_json::CJSONValue, JsonDeleter>;

// The whole text as one value tree; raises qmt_json::CJSONException.
JsonPtr ParseJson(std::u16string_view text);

// The text's root when it is an object; null for a syntax error or any
// other root.
JsonPtr ParseObjectOrNull(std::u16string_view text);

const qmt_json::CJSONObject* AsObject(const qmt_json::CJSONValue* value);
const qmt_json::CJSONArray* AsArray(const qmt_json::CJSONValue* value);

// Integers and flags are read with CJSONObject::GetInt and GetBool, which
// take numbers, booleans and decimal texts as the protocol asks.
// A text: only a JSON string; the default otherwise.
std::u16string ReadText(const qmt_json::CJSONObject& object, std::u16string_view name,
                        std::u16string_view fallback = {});

// A decimal number as text ("-12"), for log lines and path segments.
std::u16string Number(long long value);

// The compact text of a request body object (members in key order).
std::u16string CompactText(const qmt_json::CJSONValue& value);

} // namespace qmt_rest
