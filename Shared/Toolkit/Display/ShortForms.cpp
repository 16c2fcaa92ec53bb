#include "ShortForms.h"

#include <algorithm>

namespace qmt_toolkit {

std::u16string FirstCharacters(std::u16string_view text, std::size_t count)
{
    std::size_t end = std::min(count, text.size());
    if (end > 0 && end < text.size() && text[end - 1] >= 0xD800 && text[end - 1] < 0xDC00)
        ++end;
    return std::u16string(text.substr(0, end));
}

std::u16string CutToLength(std::u16string_view text, std::size_t maxLength)
{
    if (text.size() <= maxLength)
        return std::u16string(text);
    std::size_t length = maxLength;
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

const std::u16string& FormOf(const std::u16string& text, const std::vector<std::u16string>& shortForms,
                             std::size_t k)
{
    if (k == 0 || shortForms.empty())
        return text;
    return shortForms[std::min(k, shortForms.size()) - 1];
}

std::vector<std::vector<std::u16string>> FormsOf(const std::vector<TextWithShortForms>& texts)
{
    std::size_t count = 0;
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
        for (std::size_t i = 0; i < form.size() && all; ++i)
            all = fits(i, form[i]);
        if (all)
            return f;
    }
    return forms.empty() ? 0 : forms.size() - 1;
}

} // namespace qmt_toolkit
