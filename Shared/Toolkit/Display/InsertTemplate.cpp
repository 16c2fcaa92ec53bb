/*
 * Expands templates with numbered inserts or printf-style conversions by scanning them by hand,
 * copying text and appending each insert according to its variant type. ExpandMessage serves both
 * the lenient and the strict form of numbered templates; a flag decides whether an unsuitable
 * sequence is copied or makes the expansion fail. The printf form has its own scanner, which takes
 * the inserts in order. The two functions with a fallback try the strict form on one template and
 * then on the other. Inserted text is not scanned again, so a percent sign in a group's name stays
 * as it is.
 */
#include "InsertTemplate.h"

namespace qmt_toolkit {
namespace {

// Accepts ASCII digits only, since the value is computed as the distance from u'0'.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

std::u16string NumberText(std::int32_t value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// The text of insert `index` (0-based) with the spec (empty: none); false
// when the spec does not suit the insert.
bool InsertText(const TemplateInsert& insert, std::u16string_view spec, std::u16string& out)
{
    // On false nothing has been appended, which lets the lenient caller copy the original sequence
    // in its place.
    if (const auto* text = std::get_if<std::u16string>(&insert)) {
        if (!spec.empty() && spec != u"s")
            return false;
        out += *text;
        return true;
    }
    const std::int32_t number = std::get<std::int32_t>(insert);
    if (spec.empty() || spec == u"d" || spec == u"i") {
        out += NumberText(number);
        return true;
    }
    if (spec == u"u") {
        // Shows the same 32 bits as an unsigned number, so -1 becomes 4294967295.
        const std::string text = std::to_string(std::uint32_t(number));
        out.append(text.begin(), text.end());
        return true;
    }
    return false;
}

} // namespace

namespace {

// The one scanner of message templates. Lenient: what is not an insert of
// ours is copied as it stands. Strict: such a template gives none.
std::optional<std::u16string> ExpandMessage(std::u16string_view templateText,
                                            const std::vector<TemplateInsert>& inserts, bool strict)
{
    std::u16string out;
    out.reserve(templateText.size());
    std::size_t i = 0;
    while (i < templateText.size()) {
        const char16_t c = templateText[i];
        if (c != u'%') {
            out.push_back(c);
            ++i;
            continue;
        }
        // A percent sign at the very end has nothing to introduce; this check also makes reading
        // the next character below valid.
        if (i + 1 >= templateText.size()) {
            if (strict)
                return std::nullopt;
            out.push_back(c);
            break;
        }
        if (templateText[i + 1] == u'%') {
            out.push_back(u'%');
            i += 2;
            continue;
        }
        // A number of one or two digits.
        std::size_t end = i + 1;
        int number = 0;
        // Takes at most two digits and as many as it finds: "%123" is insert 12 followed by the
        // text "3". With two inserts "%12" means insert 12, which does not exist, and not insert 1
        // followed by "2".
        while (end < templateText.size() && end < i + 3 && IsDigit(templateText[end]))
            number = number * 10 + int(templateText[end++] - u'0');
        if (end == i + 1 || number < 1 || std::size_t(number) > inserts.size()) {
            if (strict)
                return std::nullopt;
            // No insert of ours: copy the percent sign and go on with the rest as text.
            out.push_back(c);
            // Steps over the percent sign only, so the scan resumes right behind it and later
            // inserts still work: "%0%1" becomes "%0" and then the first insert.
            ++i;
            continue;
        }
        std::u16string_view spec;
        std::size_t next = end;
        if (end < templateText.size() && templateText[end] == u'!') {
            // For "%1!s!" at position 0, end is 2 and close is 4, so the spec is the one character
            // at 3 and next is 5. An empty spec, as in "%1!!", counts as none.
            const std::size_t close = templateText.find(u'!', end + 1);
            if (close == std::u16string_view::npos) {
                if (strict)
                    return std::nullopt;
                // Without a closing mark the spec has no end, so the whole rest is copied,
                // including any inserts further on.
                out.append(templateText.substr(i));
                break;
            }
            spec = templateText.substr(end + 1, close - end - 1);
            next = close + 1;
        }
        if (!InsertText(inserts[std::size_t(number - 1)], spec, out)) {
            if (strict)
                return std::nullopt;
            // Copies the sequence with its spec, so "%2!s!" for a number insert stays readable in
            // the result.
            out.append(templateText.substr(i, next - i));
        }
        i = next;
    }
    return out;
}

} // namespace

std::u16string ExpandInsertTemplate(std::u16string_view templateText,
                                    const std::vector<TemplateInsert>& inserts)
{
    // Dereferencing is valid because the scanner returns no value only in strict mode.
    return *ExpandMessage(templateText, inserts, false);
}

std::optional<std::u16string> ExpandMessageTemplate(std::u16string_view templateText,
                                                    const std::vector<TemplateInsert>& inserts)
{
    return ExpandMessage(templateText, inserts, true);
}

std::optional<std::u16string> ExpandPrintfTemplate(std::u16string_view templateText,
                                                   const std::vector<TemplateInsert>& inserts)
{
    std::u16string out;
    out.reserve(templateText.size());
    // Counts the inserts consumed; it picks the next one and finally shows whether all were used.
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < templateText.size()) {
        const char16_t c = templateText[i];
        if (c != u'%') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= templateText.size())
            return std::nullopt;
        char16_t conversion = templateText[i + 1];
        std::size_t length = 2;
        // Folds "%ls" and "%ws" into "%s" but remembers the extra character, so that the scan
        // moves on by three. An l or w before anything else is refused further down.
        if ((conversion == u'l' || conversion == u'w') && i + 2 < templateText.size() &&
            templateText[i + 2] == u's') {
            conversion = u's';
            length = 3;
        }
        // Handled before an insert is taken, so "%%" uses none: "%s: %d%%" with "Load" and 75
        // gives "Load: 75%".
        if (conversion == u'%') {
            out.push_back(u'%');
            i += 2;
            continue;
        }
        if (used >= inserts.size())
            return std::nullopt;
        const TemplateInsert& insert = inserts[used++];
        const bool isText = std::holds_alternative<std::u16string>(insert);
        // The conversion and the insert's type must agree. A width or flag such as the 5 in "%5d"
        // stands where the conversion is expected and so ends in the refusal.
        if (conversion == u's' && isText)
            out += std::get<std::u16string>(insert);
        else if ((conversion == u'd' || conversion == u'i') && !isText)
            out += NumberText(std::get<std::int32_t>(insert));
        else if (conversion == u'u' && !isText) {
            const std::string text = std::to_string(std::uint32_t(std::get<std::int32_t>(insert)));
            out.append(text.begin(), text.end());
        } else
            return std::nullopt;
        i += length;
    }
    // Inserts left over are a mismatch too, unlike in ExpandMessageTemplate.
    if (used != inserts.size())
        return std::nullopt;
    return out;
}

std::u16string ExpandMessageTemplateOr(std::u16string_view templateText, std::u16string_view fallback,
                                       const std::vector<TemplateInsert>& inserts)
{
    // The fallback gets the same inserts and the same strict check, so it must fit them as well.
    // The explicit move avoids copying the string out of the optional.
    if (auto text = ExpandMessageTemplate(templateText, inserts))
        return std::move(*text);
    return ExpandMessageTemplate(fallback, inserts).value_or(std::u16string());
}

std::u16string ExpandPrintfTemplateOr(std::u16string_view templateText, std::u16string_view fallback,
                                      const std::vector<TemplateInsert>& inserts)
{
    if (auto text = ExpandPrintfTemplate(templateText, inserts))
        return std::move(*text);
    return ExpandPrintfTemplate(fallback, inserts).value_or(std::u16string());
}

} // namespace qmt_toolkit
