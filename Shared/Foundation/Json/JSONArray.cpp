/*
 * Keeps element pointers in insertion order, settles on destruction which of them die with the
 * array, and leaves the text form to the container writer.
 */
#include "JSONArray.h"

#include "JSONWriter.h"

namespace qmt_json {

CJSONArray::CJSONArray(CJSONValue* parentValue, bool ownsChildrenFlag)
    : CJSONValue(Array, parentValue), ownsChildren(ownsChildrenFlag)
{
}

CJSONArray::~CJSONArray()
{
    for (CJSONValue* element : elements) {
        if (element == nullptr)
            continue;
        // A detached element takes the second branch even in an owning array; a parent link to
        // another container stays untouched.
        if (ownsChildren && !element->detached)
            element->Delete();
        else if (element->parent == this)
            element->parent = nullptr; // it outlives this array: no dangling link
    }
}

std::uint32_t CJSONArray::Add(CJSONValue* value)
{
    if (value != nullptr && value->parent == nullptr)
        value->parent = this;
    // A null is appended too and takes up an index.
    elements.push_back(value);
    return static_cast<std::uint32_t>(elements.size() - 1);
}

std::u16string CJSONArray::ToString(bool pretty) const
{
    return detail::ContainerText(this, pretty);
}

} // namespace qmt_json
