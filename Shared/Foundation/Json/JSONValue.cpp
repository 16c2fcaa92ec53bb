/*
 * Supplies construction, destruction and text for the scalar JSON values. Every ToString here
 * ignores the pretty flag, and numbers and strings go through the same detail functions as the
 * container writer, so a scalar reads the same alone or inside a tree.
 */
#include "JSONValue.h"

#include "JSONWriter.h"

#include <utility>

namespace qmt_json {

CJSONValue::~CJSONValue() = default;

void CJSONValue::Delete()
{
    // The value must have come from new, and none of its members may be touched after this line.
    delete this;
}

CJSONLiteral::CJSONLiteral(std::u16string jsonText, CJSONValue* parentValue)
    : CJSONValue(Literal, parentValue), text(std::move(jsonText))
{
}

std::u16string CJSONLiteral::ToString(bool) const
{
    return text;
}

CJSONNumber::CJSONNumber(double number, CJSONValue* parentValue)
    : CJSONValue(Number, parentValue), value(number)
{
}

std::u16string CJSONNumber::ToString(bool) const
{
    std::u16string out;
    detail::AppendNumber(out, value);
    return out;
}

CJSONString::CJSONString(std::u16string stringText, CJSONValue* parentValue)
    : CJSONValue(String, parentValue), text(std::move(stringText))
{
}

std::u16string CJSONString::ToString(bool) const
{
    std::u16string out;
    // Two units for the quotation marks; escapes can still make the text grow past this.
    out.reserve(text.size() + 2);
    detail::AppendString(out, text);
    return out;
}

CJSONBoolean::CJSONBoolean(bool flag, CJSONValue* parentValue)
    : CJSONValue(Boolean, parentValue), value(flag ? 1 : 0)
{
}

std::u16string CJSONBoolean::ToString(bool) const
{
    return value != 0 ? u"true" : u"false";
}

CJSONNull::CJSONNull(CJSONValue* parentValue) : CJSONValue(Null, parentValue) {}

std::u16string CJSONNull::ToString(bool) const
{
    return u"null";
}

} // namespace qmt_json
