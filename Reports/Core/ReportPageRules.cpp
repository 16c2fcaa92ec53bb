/*
 * Turns titles, extra text and stored range lists into the forms the report pages use, from the
 * arguments alone. A file name proposal passes through the configurable patterns first and a fixed
 * character filter last, so the filter has the final word. Range parsing cuts the stored text into
 * items and hands each to the quoted-line splitter, whose field count decides whether the item is
 * kept.
 */
#include "ReportPageRules.h"

#include <QRegularExpression>
#include <QtText.h>

namespace qmt_reports {

namespace {

// Removes every match of the pattern (or of the fallback when the pattern
// does not compile).
QString RemoveMatches(const QString& text, std::u16string_view pattern, const char16_t* fallback)
{
    QRegularExpression expression(qmt_platform::ToQString(std::u16string(pattern)));
    // An empty pattern compiles too, so it removes nothing instead of bringing in the fallback.
    if (!expression.isValid())
        expression.setPattern(qmt_platform::ToQString(std::u16string(fallback)));
    QString out = text;
    out.remove(expression);
    return out;
}

} // namespace

std::u16string ProposeReportFileName(std::u16string_view title, qmt_app_api::ReportOutputKind outputKind,
                                     std::u16string_view htmlPattern, std::u16string_view filePattern)
{
    if (title.empty())
        return {};
    QString name = qmt_platform::ToQString(std::u16string(title));
    if (outputKind == qmt_app_api::ReportOutputHtml) {
        // Must come before the HTML pattern, whose default also matches spaces: "Week 12" becomes
        // "Week_12", where the other order would give "Week12".
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        name = RemoveMatches(name, htmlPattern, kDefaultHtmlFileNamePattern);
    }
    name = RemoveMatches(name, filePattern, kDefaultFileNamePattern);
    // The proposal becomes a file name in the output folder: it must not
    // reach into another one, whatever the patterns let through.
    QString safe;
    for (QChar c : name)
        if (c != QLatin1Char('/') && c != QLatin1Char('\\') && c.unicode() >= 0x20 && c.unicode() != 0x7f)
            safe.append(c);
    // A name such as ".." would mean a folder, not a file. The empty check keeps 0 == 0 from
    // counting as a match.
    if (!safe.isEmpty() && safe.count(QLatin1Char('.')) == safe.size())
        safe.clear();
    return qmt_platform::FromQString(safe);
}

std::u16string ToEditorLineBreaks(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'\r')
            continue;
        // Since carriage returns were skipped above, "a\r\nb" and "a\nb" both give "a\r\nb".
        if (c == u'\n')
            out += u"\r\n";
        else
            out.push_back(c);
    }
    return out;
}

std::vector<std::u16string> SplitQuotedLine(std::u16string_view line)
{
    // Starting with one field makes an empty line one empty field, and "a,," three fields.
    std::vector<std::u16string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (quoted) {
            // Tested before the closing quote, or "a""b" in quotes would lose its inner quote. A
            // quote left open takes in the rest of the line, commas included.
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                fields.back().push_back(u'"');
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                fields.back().push_back(c);
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    return fields;
}

std::vector<DynamicDateRangeOption> ParseDynamicDateRangeOptions(std::u16string_view stored)
{
    std::vector<DynamicDateRangeOption> options;
    std::size_t start = 0;
    while (start <= stored.size() && !stored.empty()) {
        // The separator is searched before quotes are looked at, so it ends an item even inside
        // quotes.
        std::size_t end = stored.find(u'\uE000', start);
        if (end == std::u16string_view::npos)
            end = stored.size();
        const std::u16string_view item = stored.substr(start, end - start);
        if (!item.empty()) {
            std::vector<std::u16string> fields = SplitQuotedLine(item);
            if (fields.size() == 3)
                options.push_back({std::move(fields[0]), std::move(fields[1]), std::move(fields[2])});
        }
        // Without a further separator, end is the size, so start passes it and the loop ends.
        start = end + 1;
    }
    return options;
}

} // namespace qmt_reports
