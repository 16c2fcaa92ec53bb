#pragma once
// Internal: the one writer behind every ToString. It appends to a single
// buffer so that a whole tree is written without intermediate strings.

#include "JSONValue.h"

#include <string>
#include <string_view>

namespace qmt_json::detail {

// The JSON text of an object or array, written into one allocation.
std::u16string ContainerText(const CJSONValue* container, bool pretty);
// Appends the JSON text of value (null writes "null").
void AppendValue(std::u16string& out, const CJSONValue* value, bool pretty);
// Appends a number as "%f" would print it, without trailing zeros and point.
void AppendNumber(std::u16string& out, double number);
// Appends a quoted string with the writer's escapes.
void AppendString(std::u16string& out, std::u16string_view text);

} // namespace qmt_json::detail
