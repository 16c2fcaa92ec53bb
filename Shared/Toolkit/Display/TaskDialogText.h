#pragma once
// TaskDialogText.h: the message of the task dialog with its placeholders
// replaced, and which of its links may open.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmt_toolkit {

// Replaces every placeholder by its text in one pass from the start: a
// replacement is never scanned again, so a text that holds a placeholder
// (the service's message naming "{custom}", say) stays as it is. A
// placeholder whose replacement is absent (nullopt-like: `present` false)
// is left in the text. Where two placeholders start at one place, the first
// in the list wins.
struct Placeholder
{
    std::u16string_view name;
    std::u16string text;
    bool present = true;
};
std::u16string ReplacePlaceholders(std::u16string_view message, const std::vector<Placeholder>& placeholders);

// A link of the task dialog opens only when its address begins with "http:"
// or "https:" (exactly these lower-case letters).
bool IsTaskDialogLink(std::u16string_view address);

} // namespace qmt_toolkit
