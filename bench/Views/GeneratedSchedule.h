#pragma once
// GeneratedSchedule.h: the generated schedule the benchmarks of the views,
// the plan drawing and the filters draw: 500 employees over three years,
// loaded into one data object on first use.

#include "Data.h"
#include "DataDocument.h"
#include "Unicode.h"

#include <string>

namespace vm::bench {

inline constexpr int kGeneratedEmployees = 500;
inline constexpr int kGeneratedYears = 3;

inline qmt_data::CData& GeneratedSchedule()
{
    static qmt_data::CData data;
    static const bool loaded = [] {
        GeneratorOptions options;
        options.employees = kGeneratedEmployees;
        options.days = 365 * kGeneratedYears + 1;
        const std::string bytes = generateDataDocument(options);
        const std::u16string document = qmt_unicode_lib::Utf8ToWide(bytes.data(), bytes.size(), false);
        return data.Load(document.c_str(), false, nullptr, nullptr);
    }();
    (void)loaded;
    return data;
}

} // namespace vm::bench
