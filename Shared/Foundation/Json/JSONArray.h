#pragma once
// A JSON array: elements in insertion order. Arrays that code builds own
// their children (elements created with new and handed to Add); so do the
// arrays made by the parser. An owning array deletes its elements, except
// detached ones, when it is deleted.

#include "JSONValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qmt_json {

class CJSONArray final : public CJSONValue
{
public:
    explicit CJSONArray(CJSONValue* parentValue = nullptr, bool ownsChildrenFlag = true);
    ~CJSONArray() override;

    // Appends the value, setting its parent to this array if it has none.
    // Returns the new element's index.
    std::uint32_t Add(CJSONValue* value);

    // Compact: [1, 2]. Pretty: one element a line, indented by 4 x depth + 8
    // blanks, every line but the last ending in ", ", the closing bracket at
    // 4 x depth blanks.
    std::u16string ToString(bool pretty) const override;

    // Direct element access: elements.size(), elements[i].
    std::vector<CJSONValue*> elements;
    bool ownsChildren;
};

} // namespace qmt_json
