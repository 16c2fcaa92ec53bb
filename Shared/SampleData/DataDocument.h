#pragma once
// The generated schedule as one data document of the schedule service:
// {"<type key>": {"cu": [items]}, ...} with the types in processing order (a
// sorted document), as compact UTF-8 text.

#include "ScheduleGenerator.h"

#include <functional>
#include <string>
#include <string_view>

namespace vm::bench {

// Decides whether the items of a data type go into the document; an empty
// filter keeps every type.
using TypeFilter = std::function<bool(std::string_view typeKey)>;

std::string generateDataDocument(const GeneratorOptions& options, const TypeFilter& keepType = {});

} // namespace vm::bench
