/*
 * Cuts texts to the room they have, without splitting surrogate pairs. One group of functions
 * builds tables of ever shorter forms, and LongestFittingForm picks from such a table by asking
 * the caller's fits function, so measuring stays with the caller. The other cuts single names in
 * the middle: DistinguishingEndLengths looks at the whole set first, and its result for a name is
 * the endLength that MiddleCutForm then keeps. That part counts characters through the list of
 * their start offsets, while the plain cuts count UTF-16 units.
 */
#include "ShortForms.h"

#include <algorithm>
#include <numeric>

namespace qmt_toolkit {

namespace {

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

// The offsets at which the text's characters start, and its length last.
std::vector<std::size_t> CharacterStarts(std::u16string_view text)
{
    std::vector<std::size_t> starts;
    // The first unit counts as a start even when it is a lone low surrogate, so the list begins at
    // 0 for any text that is not empty.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i == 0 || !IsLowSurrogate(text[i]))
            starts.push_back(i);
    // The closing length makes size() - 1 the number of characters, 0 for an empty text, and lets
    // character k span starts[k] to starts[k + 1].
    starts.push_back(text.size());
    return starts;
}

// The number of characters the two texts share at their ends.
std::size_t CommonEndCharacters(std::u16string_view a, std::u16string_view b)
{
    std::size_t units = 0;
    while (units < a.size() && units < b.size() && a[a.size() - 1 - units] == b[b.size() - 1 - units])
        ++units;
    // Whole characters only: a shared low surrogate whose high one differs
    // does not count.
    std::u16string_view end = a.substr(a.size() - units);
    if (!end.empty() && IsLowSurrogate(end.front()))
        end.remove_prefix(1);
    return CharacterStarts(end).size() - 1;
}

} // namespace

std::u16string FirstCharacters(std::u16string_view text, std::size_t count)
{
    std::size_t end = std::min(count, text.size());
    // The count is in UTF-16 units: a cut that would fall behind a high surrogate takes one unit
    // more, so the result can be count + 1 units long.
    if (end > 0 && end < text.size() && text[end - 1] >= 0xD800 && text[end - 1] < 0xDC00)
        ++end;
    return std::u16string(text.substr(0, end));
}

std::u16string CutToLength(std::u16string_view text, std::size_t maxLength)
{
    if (text.size() <= maxLength)
        return std::u16string(text);
    std::size_t length = maxLength;
    // Here the limit is firm, so a cut behind a high surrogate gives that half up instead of
    // taking its partner in.
    if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] < 0xDC00)
        --length;
    return std::u16string(text.substr(0, length));
}

std::vector<std::vector<std::u16string>> ShortForms(const std::vector<std::u16string>& texts,
                                                    std::initializer_list<std::size_t> lengths)
{
    std::vector<std::vector<std::u16string>> forms{texts};
    for (const std::size_t length : lengths) {
        std::vector<std::u16string> form;
        form.reserve(texts.size());
        for (const std::u16string& text : texts)
            form.push_back(FirstCharacters(text, length));
        forms.push_back(std::move(form));
    }
    return forms;
}

std::vector<std::vector<std::u16string>> DistinctShortForms(const std::vector<std::u16string>& names,
                                                            std::initializer_list<std::size_t> lengths)
{
    // Indexed by name first and form second, the other way round from ShortForms.
    std::vector<std::vector<std::u16string>> forms(names.size());
    for (const std::size_t length : lengths) {
        std::vector<std::u16string> cut;
        for (const std::u16string& name : names)
            cut.push_back(FirstCharacters(name, length));
        // Sorting a copy brings equal cuts side by side, while cut keeps the order of the names
        // for the loop below.
        std::vector<std::u16string> sorted = cut;
        std::sort(sorted.begin(), sorted.end());
        // One clash drops the length for the whole row, so the names keep equally many forms.
        // "Tuesday" and "Thursday" clash at 1 ("T") but not at 2 ("Tu", "Th").
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
            continue;
        for (std::size_t i = 0; i < names.size(); ++i)
            forms[i].push_back(std::move(cut[i]));
    }
    return forms;
}

const std::u16string& FormOf(const std::u16string& text, const std::vector<std::u16string>& shortForms,
                             std::size_t k)
{
    // The result is a reference into one of the arguments, so both must outlive its use; a
    // temporary would leave it dangling.
    if (k == 0 || shortForms.empty())
        return text;
    return shortForms[std::min(k, shortForms.size()) - 1];
}

std::vector<std::vector<std::u16string>> FormsOf(const std::vector<TextWithShortForms>& texts)
{
    std::size_t count = 0;
    // The 1 added stands for the text itself as form 0. A text with fewer forms than the longest
    // list repeats its last one.
    for (const TextWithShortForms& text : texts)
        count = std::max(count, text.shortForms->size() + 1);
    std::vector<std::vector<std::u16string>> forms(count);
    for (std::size_t k = 0; k < count; ++k) {
        forms[k].reserve(texts.size());
        for (const TextWithShortForms& text : texts)
            forms[k].push_back(FormOf(*text.text, *text.shortForms, k));
    }
    return forms;
}

std::size_t LongestFittingForm(const std::vector<std::vector<std::u16string>>& forms,
                               const std::function<bool(std::size_t, const std::u16string&)>& fits)
{
    for (std::size_t f = 0; f < forms.size(); ++f) {
        const std::vector<std::u16string>& form = forms[f];
        bool all = true;
        // The first text that does not fit ends the check of this form; a form without texts
        // counts as fitting.
        for (std::size_t i = 0; i < form.size() && all; ++i)
            all = fits(i, form[i]);
        if (all)
            return f;
    }
    return forms.empty() ? 0 : forms.size() - 1;
}

std::vector<std::size_t> DistinguishingEndLengths(const std::vector<std::u16string>& names)
{
    // In the order of the reversed names, the name that shares the most of
    // its end with a name is one of its two neighbours.
    std::vector<std::u16string> reversed;
    reversed.reserve(names.size());
    for (const std::u16string& name : names)
        reversed.emplace_back(name.rbegin(), name.rend());
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Sorting the reversed names puts names with like ends next to each other, so comparing
    // neighbours replaces comparing every pair.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return reversed[a] < reversed[b]; });
    std::vector<std::size_t> shared(names.size(), 0);
    for (std::size_t k = 1; k < order.size(); ++k) {
        const std::size_t common = CommonEndCharacters(names[order[k - 1]], names[order[k]]);
        shared[order[k - 1]] = std::max(shared[order[k - 1]], common);
        shared[order[k]] = std::max(shared[order[k]], common);
    }
    std::vector<std::size_t> lengths(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t characters = CharacterStarts(names[i]).size() - 1;
        // One character more than the longest shared end tells the name apart. "Team 10" and "Team
        // 11" share 0, giving 1; two equal names share everything, and the cap keeps them at their
        // full length.
        lengths[i] = std::min(shared[i] + 1, characters);
    }
    return lengths;
}

std::u16string MiddleCutForm(std::u16string_view name, std::size_t endLength,
                             const std::function<bool(const std::u16string&)>& fits)
{
    const std::u16string whole(name);
    if (fits(whole))
        return whole;
    const std::vector<std::size_t> starts = CharacterStarts(name);
    const std::size_t characters = starts.size() - 1;
    // Capped so that characters - tail in the lambda cannot wrap below 0.
    endLength = std::min(endLength, characters);
    const auto form = [&](std::size_t head, std::size_t tail) {
        return std::u16string(name.substr(0, starts[head])) + u"\u2026" +
               std::u16string(name.substr(starts[characters - tail]));
    };
    // Shown characters from all but one down to the end alone.
    for (std::size_t shown = characters == 0 ? 0 : characters - 1; shown + 1 > endLength && shown > 0;
         --shown) {
        // The end gets the larger half: of 10 characters with endLength 2, the first try shows 9
        // as 4 + 5, and a later one shows 3 as 1 + 2. The loop keeps shown at or above endLength,
        // so shown - tail cannot wrap.
        const std::size_t tail = std::max(endLength, (shown + 1) / 2);
        const std::u16string candidate = form(shown - tail, tail);
        if (fits(candidate))
            return candidate;
    }
    // Returned without asking fits, so the caller may get a text wider than its room.
    return form(0, endLength);
}

} // namespace qmt_toolkit
