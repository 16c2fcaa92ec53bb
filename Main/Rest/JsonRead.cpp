/*
 * Wraps the JSON library's parser and typed values. Trees are handed out in a JsonPtr that deletes
 * them, and AsObject, AsArray and ReadText test the type tag before casting, so null or another
 * type gives null or the fallback.
 */
#include "JsonRead.h"

#include <JSONException.h>
#include <JSONParser.h>

namespace qmt_rest {

using namespace qmt_json;

JsonPtr ParseJson(std::u16string_view text)
{
    CJSONParser parser(text.data(), text.size());
    parser.Parse();
    // TakeRoot moves the tree out of the parser, which ends with this function.
    return JsonPtr(parser.TakeRoot());
}

JsonPtr ParseObjectOrNull(std::u16string_view text)
{
    try {
        JsonPtr root = ParseJson(text);
        // Any other root is deleted by its JsonPtr on leaving the block.
        if (AsObject(root.get()))
            return root;
    } catch (const CJSONException&) {
    }
    return nullptr;
}

const CJSONObject* AsObject(const CJSONValue* value)
{
    return value && value->type == CJSONValue::Object ? static_cast<const CJSONObject*>(value) : nullptr;
}

const CJSONArray* AsArray(const CJSONValue* value)
{
    return value && value->type == CJSONValue::Array ? static_cast<const CJSONArray*>(value) : nullptr;
}

std::u16string ReadText(const CJSONObject& object, std::u16string_view name, std::u16string_view fallback)
{
    const CJSONValue* value = object.Find(name);
    if (value && value->type == CJSONValue::String)
        return static_cast<const CJSONString*>(value)->text;
    return std::u16string(fallback);
}

std::u16string Number(long long value)
{
    const std::string text = std::to_string(value);
    // Digits and "-" are ASCII, so widening each character is enough.
    return std::u16string(text.begin(), text.end());
}

std::u16string CompactText(const CJSONValue& value)
{
    return value.ToString(false);
}

} // namespace qmt_rest
