/*
 * Fills placeholders into a message in a single pass from left to right and tells web addresses by
 * their scheme.
 */
#include "TaskDialogText.h"

namespace qmt_toolkit {

std::u16string ReplacePlaceholders(std::u16string_view message, const std::vector<Placeholder>& placeholders)
{
    std::u16string out;
    out.reserve(message.size());
    std::size_t at = 0;
    while (at < message.size()) {
        const Placeholder* match = nullptr;
        if (message[at] == u'{')
            for (const Placeholder& placeholder : placeholders)
                if (placeholder.present && !placeholder.name.empty() &&
                    message.substr(at, placeholder.name.size()) == placeholder.name) {
                    // The first match in list order wins, so a name that begins with another must
                    // stand before it.
                    match = &placeholder;
                    break;
                }
        if (match != nullptr) {
            // Inserted text is not scanned again, so braces in it stay as they are.
            out += match->text;
            at += match->name.size();
        } else {
            out.push_back(message[at++]);
        }
    }
    return out;
}

bool IsTaskDialogLink(std::u16string_view address)
{
    return address.starts_with(u"http:") || address.starts_with(u"https:");
}

} // namespace qmt_toolkit
