/*
 * Turns a text into the lines to show and shortens lines that are too wide. LayoutTextLines splits
 * at line feeds and hands each paragraph to BreakParagraph when words may wrap; the two Elide
 * functions share ElideWith, which cuts at words first or straight at characters. Nothing is kept
 * between calls, and every width comes from the caller's measure function, which must use the unit
 * of maxWidth.
 */
#include "TextLayout.h"

#include "qmt_drawing.h"

namespace qmt_draw {
namespace {

constexpr std::u16string_view kEllipsis = u"...";

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Length of the text without its last character (a surrogate pair is one).
size_t WithoutLastCharacter(std::u16string_view text)
{
    size_t n = text.size();
    if (n == 0)
        return 0;
    --n;
    // n now indexes the last code unit. Half a pair standing alone is removed as one character.
    if (n > 0 && IsLowSurrogate(text[n]) && IsHighSurrogate(text[n - 1]))
        --n;
    return n;
}

std::u16string_view TrimTrailingBlanks(std::u16string_view text)
{
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

// Each pass adds one line and continues behind it. At 10 units a character and a maxWidth of 80,
// "aaa bbb ccc" (110) takes "aaa bbb" (70) and leaves "ccc" for the next pass.
void BreakParagraph(std::u16string_view paragraph, int maxWidth, const MeasureFunction& measure,
                    std::vector<std::u16string>& lines)
{
    std::u16string_view rest = paragraph;
    for (;;) {
        // An empty paragraph also ends up as one line, so blank lines in the text keep their
        // place.
        if (measure(rest) <= maxWidth) {
            lines.emplace_back(rest);
            return;
        }
        // Take words while the line fits; the first word always stays.
        size_t end = rest.find(u' ');
        if (end == std::u16string_view::npos) {
            lines.emplace_back(rest);
            return;
        }
        size_t fitted = end;
        for (;;) {
            size_t next = rest.find_first_not_of(u' ', end);
            if (next == std::u16string_view::npos)
                break;
            size_t nextEnd = rest.find(u' ', next);
            if (nextEnd == std::u16string_view::npos)
                nextEnd = rest.size();
            // Measures the whole line so far, blanks included, rather than adding up word widths.
            if (measure(rest.substr(0, nextEnd)) > maxWidth)
                break;
            fitted = nextEnd;
            end = nextEnd;
        }
        lines.emplace_back(TrimTrailingBlanks(rest.substr(0, fitted)));
        // The blanks at a break belong to neither line, and if only blanks remain they make no
        // line of their own.
        size_t start = rest.find_first_not_of(u' ', fitted);
        if (start == std::u16string_view::npos)
            return;
        rest = rest.substr(start);
    }
}

std::u16string ElideWith(std::u16string_view line, int maxWidth, const MeasureFunction& measure, bool atWords)
{
    if (measure(line) <= maxWidth)
        return std::u16string(line);
    if (atWords) {
        // Longest run of whole words that fits with the ellipsis.
        size_t best = std::u16string_view::npos;
        size_t pos = 0;
        // Tries the words before each blank. At 10 units a character and a maxWidth of 120, "early
        // shift ward" passes with "early..." (80), fails with "early shift..." (140) and becomes
        // "early...".
        while ((pos = line.find(u' ', pos)) != std::u16string_view::npos) {
            std::u16string_view words = TrimTrailingBlanks(line.substr(0, pos));
            // Leading blanks give no words; skipping them keeps a bare ellipsis from counting as a
            // fit.
            if (!words.empty()) {
                std::u16string candidate(words);
                candidate += kEllipsis;
                if (measure(candidate) > maxWidth)
                    break;
                best = words.size();
            }
            pos = line.find_first_not_of(u' ', pos);
            if (pos == std::u16string_view::npos)
                break;
        }
        if (best != std::u16string_view::npos)
            return std::u16string(line.substr(0, best)) + std::u16string(kEllipsis);
    }
    // Reached for a cut at any character, or when no whole word fits. One character goes at a
    // time: at 10 units each and a maxWidth of 55, "Thursday" ends as "Th..." (50).
    std::u16string_view prefix = line;
    while (!prefix.empty()) {
        prefix = prefix.substr(0, WithoutLastCharacter(prefix));
        std::u16string candidate(prefix);
        candidate += kEllipsis;
        if (measure(candidate) <= maxWidth)
            return candidate;
    }
    // The ellipsis is the least that is shown, even where it is wider than maxWidth.
    return std::u16string(kEllipsis);
}

} // namespace

std::vector<std::u16string> LayoutTextLines(std::u16string_view text, unsigned format, int maxWidth,
                                            const MeasureFunction& measure)
{
    std::vector<std::u16string> lines;
    if (text.empty())
        return lines;
    // Takes precedence over DT_WORDBREAK: line feeds stay in the line and maxWidth is not looked
    // at.
    if (format & DT_SINGLELINE) {
        lines.emplace_back(text);
        return lines;
    }
    size_t start = 0;
    // A line feed at the very end starts no further line: "a\n" gives one line, "a\n\nb" three.
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        const size_t next = end == std::u16string_view::npos ? text.size() : end + 1;
        if (end == std::u16string_view::npos)
            end = text.size();
        std::u16string_view paragraph = text.substr(start, end - start);
        // Applies to the last paragraph too, with or without a line feed behind it, and removes
        // just one carriage return.
        if (!paragraph.empty() && paragraph.back() == u'\r')
            paragraph.remove_suffix(1);
        if (format & DT_WORDBREAK)
            BreakParagraph(paragraph, maxWidth, measure, lines);
        else
            lines.emplace_back(paragraph);
        start = next;
    }
    return lines;
}

std::u16string ElideAtWord(std::u16string_view line, int maxWidth, const MeasureFunction& measure)
{
    return ElideWith(line, maxWidth, measure, true);
}

std::u16string ElideAtEnd(std::u16string_view line, int maxWidth, const MeasureFunction& measure)
{
    return ElideWith(line, maxWidth, measure, false);
}

int CountCharacters(std::u16string_view text)
{
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the second half of a pair, so "a" and one pair, three code units, count as 2; an
        // unpaired half counts as one.
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            ++i;
        ++count;
    }
    return count;
}

} // namespace qmt_draw
