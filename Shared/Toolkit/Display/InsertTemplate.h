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
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qmt_toolkit {

using TemplateInsert = std::variant<std::u16string, std::int32_t>;

std::u16string ExpandInsertTemplate(std::u16string_view templateText,
                                    const std::vector<TemplateInsert>& inserts);

// Checked expansion of a message template (rules above): none when the
// template names an insert the caller does not supply, has an unterminated
// or unsuitable "!spec!", or holds any other percent sequence. Inserts the
// template does not use are fine.
std::optional<std::u16string> ExpandMessageTemplate(std::u16string_view templateText,
                                                    const std::vector<TemplateInsert>& inserts);

// Checked expansion of a printf-style template: "%s" (also "%ls", "%ws")
// takes a text insert, "%d", "%i" or "%u" a number insert, "%%" gives a
// percent sign. None unless the conversions are exactly the inserts in
// number, order and type; widths, flags and every other conversion are
// refused. Nothing is ever handed to printf.
std::optional<std::u16string> ExpandPrintfTemplate(std::u16string_view templateText,
                                                   const std::vector<TemplateInsert>& inserts);

// The template expanded, or `fallback` expanded when the template does not
// fit its inserts (and empty when neither does).
std::u16string ExpandMessageTemplateOr(std::u16string_view templateText, std::u16string_view fallback,
                                       const std::vector<TemplateInsert>& inserts);
std::u16string ExpandPrintfTemplateOr(std::u16string_view templateText, std::u16string_view fallback,
                                      const std::vector<TemplateInsert>& inserts);

} // namespace qmt_toolkit
