#pragma once
// The decisions of the report settings pages as plain functions, so that
// tests reach them without a window: the output file name a page proposes,
// the line breaks of the extra text, and the named date ranges of the pages
// with a dynamic period.

#include <qmt_app_api_host.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmt_reports {

// The patterns whose matches are taken out of proposed file names, when the
// settings name none: every character but letters, digits, "-", "_" and "."
// for HTML files; the characters no file name may hold for the rest.
inline constexpr const char16_t* kDefaultHtmlFileNamePattern = u"[^0-9a-zA-Z-_.]";
inline constexpr const char16_t* kDefaultFileNamePattern = u"[\\\\/?:*\"<>|]";

// The file name proposed from a title: for HTML, spaces become underscores
// and the HTML pattern's matches go; then the file pattern's matches go.
// The patterns are ECMAScript expressions from settings: one that does not
// compile counts as its default. Whatever the patterns say, the proposal is
// a bare file name: path separators and control characters never stay in it,
// and a name of dots alone gives an empty proposal.
std::u16string ProposeReportFileName(std::u16string_view title, qmt_app_api::ReportOutputKind outputKind,
                                     std::u16string_view htmlPattern, std::u16string_view filePattern);

// The text with every carriage return removed and every line feed turned
// into a carriage return and line feed (as the editor shows it).
std::u16string ToEditorLineBreaks(std::u16string_view text);

// One named date range of a page with a dynamic period: its caption and two
// relative date expressions.
struct DynamicDateRangeOption
{
    std::u16string caption;
    std::u16string startExpression;
    std::u16string endExpression;
};

// The fields of one comma-separated line: a field in double quotes may hold
// commas, and a doubled quote inside quotes is one quote.
std::vector<std::u16string> SplitQuotedLine(std::u16string_view line);

// The custom ranges stored in "ReportDynamicDateRangeDialogCustomOptions":
// items separated by U+E000, each a comma-separated line of caption, start
// and end with double quotes for quoting (a doubled quote inside quotes is
// one quote). Items without exactly three fields are left out.
std::vector<DynamicDateRangeOption> ParseDynamicDateRangeOptions(std::u16string_view stored);

} // namespace qmt_reports
