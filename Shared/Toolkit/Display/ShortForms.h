#pragma once
// ShortForms.h: texts shown in less room than they need, as a native control
// shows day and month names: the longest form of a set of texts that fits,
// the texts as given first, then each cut to its first few characters. All
// texts of a set take the same form, so that a row of names reads evenly
// ("Mon Tue Wed", never "Monday Tue Wed").

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_toolkit {

// The first `count` characters of the text; a surrogate pair stays whole.
std::u16string FirstCharacters(std::u16string_view text, std::size_t count);

// The text cut to at most maxLength UTF-16 code units, never between the two
// halves of a surrogate pair (the cut then keeps one unit less). The one cut
// of names and texts to a length or a field's room.
std::u16string CutToLength(std::u16string_view text, std::size_t maxLength);

// The forms of the texts, longest first: the texts as given, then the texts
// cut to each of the lengths in turn (longest length first).
std::vector<std::vector<std::u16string>> ShortForms(const std::vector<std::u16string>& texts,
                                                    std::initializer_list<std::size_t> lengths);

// The shorter forms of a row of names shown side by side (the day names of a
// grid's columns): each name cut to each of the lengths in turn, longest
// first, leaving out a length at which two of the names would read the same,
// so that the row tells its columns apart in every form it takes. One list
// of forms per name.
std::vector<std::vector<std::u16string>> DistinctShortForms(const std::vector<std::u16string>& names,
                                                            std::initializer_list<std::size_t> lengths);

// Form k of a text with its own shorter forms (longest first): the text for
// 0, else its k-th short form, its last one for a k beyond them.
const std::u16string& FormOf(const std::u16string& text, const std::vector<std::u16string>& shortForms,
                             std::size_t k);
// The forms of several texts, each with its own shorter forms: form k holds
// FormOf(k) of every text, so many as the text with the most forms has.
struct TextWithShortForms
{
    const std::u16string* text;
    const std::vector<std::u16string>* shortForms;
};
std::vector<std::vector<std::u16string>> FormsOf(const std::vector<TextWithShortForms>& texts);

// The index of the first form whose every text fits, asked as fits(index of
// the text within the form, text); the last form when none fits, 0 for no
// forms.
std::size_t LongestFittingForm(const std::vector<std::vector<std::u16string>>& forms,
                               const std::function<bool(std::size_t, const std::u16string&)>& fits);

// Names of one set (the groups of a tree) shown in little room stay told
// apart: a name that does not fit is cut in its middle, its start and its
// end kept around "…", and its end is kept long enough to tell it from every
// other name of the set ("Team 10" and "Team 11" differ only there).
//
// For each name, the fewest characters at its end that no other name of the
// set ends with (a surrogate pair counts whole); its whole length when it
// equals another name or another ends with all of it.
std::vector<std::size_t> DistinguishingEndLengths(const std::vector<std::u16string>& names);
// The longest form of the name that fits: the name itself; else its start and
// its end around "…", about half of what is shown each, the end never shorter
// than endLength; else (nothing of that kind fits) "…" and the last endLength
// characters. Two names cut with their DistinguishingEndLengths never read the
// same.
std::u16string MiddleCutForm(std::u16string_view name, std::size_t endLength,
                             const std::function<bool(const std::u16string&)>& fits);

} // namespace qmt_toolkit
