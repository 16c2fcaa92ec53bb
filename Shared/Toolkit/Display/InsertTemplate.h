#pragma once
// InsertTemplate.h: the one expander of %1-style templates that come from
// settings (dialog titles, group and item display names). Only the inserts
// the caller supplies are replaced, each by its own type; nothing is handed
// to printf or a message formatter, so a hostile template cannot read a
// missing argument.
//
// Template rules (those of message templates with numbered inserts):
//   %1 ... %99    the insert of that number;
//   %n!spec!      the same with a type: "s" for a text insert; "d", "i" or
//                 "u" for a number insert; any other spec, or a spec of the
//                 wrong type, is copied literally;
//   %%            a percent sign.
// An insert the caller does not supply (%3 with two inserts, %0) and every
// other percent sequence (printf conversions such as %s or %08x) are copied
// literally.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qmt_toolkit {

using TemplateInsert = std::variant<std::u16string, std::int32_t>;

std::u16string ExpandInsertTemplate(std::u16string_view templateText,
                                    const std::vector<TemplateInsert>& inserts);

} // namespace qmt_toolkit
