#pragma once
// SharedHelpers.h: small pieces that many dialogs share: the reaction to the
// result code of a request to the schedule service, the text of a date that
// may be missing, the plausibility test of an e-mail address and CCsvTable,
// rows of texts written as delimited text.

#include "DayNumber.h"

#include <RequestResults.h>
#include <cstdint>
#include <string>
#include <vector>

namespace qmt_toolkit {

// End codes with which a data dialog hands a lost login, a missing schedule
// or a schedule to reopen to the host.
inline constexpr int kEndCodeRelogin = qmt_results::kEndCodeRelogin;
inline constexpr int kEndCodeScheduleList = qmt_results::kEndCodeSelectSchedule;
inline constexpr int kEndCodeReopenSchedule = qmt_results::kEndCodeReopenSchedule;

// What a dialog does with a request's result code.
struct RequestResultReaction
{
    bool stop = false; // the caller returns at once
    int endCode = 0;   // not 0: end the dialog with this code
};

// As the one result table says (qmt_results): 0 succeeded: carry on. 1, 2
// and 3 end the dialog with 1001, 1002 and 1003. 4 (a duplicate) is left to
// the caller. 5 and 7 stop as the caller's flag says; 6 and 8 stop. Any
// other code is a failure the caller cannot know: it stops too, so that no
// caller takes it for success.
RequestResultReaction ReactToRequestResult(int result, bool stopOnHandledFailure);

// A request succeeded only with result 0.
inline bool IsRequestSuccess(int result)
{
    return result == qmt_results::kSuccess;
}

// The date in the format (GetUserDateFormat when empty); `missingText` for
// the day number 0.
std::u16string FormatDateOrDefault(DayNumber date, std::u16string_view format,
                                   std::u16string_view missingText);

// The whole text matches one or more non-blank characters, "@", one or more,
// ".", one or more.
bool MatchesEmailPattern(std::u16string_view text);
// MatchesEmailPattern, exactly one "@" and fewer than 200 UTF-16 units.
bool IsValidEmailAddress(std::u16string_view text);

// Rows of cells written as delimited text.
class CCsvTable
{
public:
    using Row = std::vector<std::u16string>;

    CCsvTable() = default;
    ~CCsvTable();
    CCsvTable(const CCsvTable&) = delete;
    CCsvTable& operator=(const CCsvTable&) = delete;

    // The row as delimited text without a line break. A cell that holds a
    // line feed, the quote or the delimiter is quoted (quotes doubled) unless
    // the quote is 0. A row with fewer cells than `columnCount` gets
    // delimiters appended so that every row has columnCount - 1 of them;
    // 0 takes the row's own cell count.
    std::u16string FormatRow(const Row& row, std::size_t columnCount) const;

    // The rows, separated by line feeds, in the code page (1200 and 1201 with
    // their byte-order marks), written to a temporary file beside the path
    // and renamed over it; false (the old file kept) when anything fails.
    bool SaveToFile(const std::string& path) const;
    // The bytes SaveToFile writes; false when the code page cannot hold the
    // text.
    bool Encode(std::string& bytes) const;

    char16_t m_delimiter = u';';
    char16_t m_quote = u'"';
    std::uint32_t m_codePage = 65001;
    bool m_lineBreakAfterLastRow = false;
    std::vector<Row*> m_rows;
    bool m_ownsRows = true;
};

} // namespace qmt_toolkit
