#pragma once
// The rules of the schedule list, apart from its widgets: which columns show,
// the text of each cell (display and sort form) and the order of the rows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qmt_settings {
class ISettings;
}

namespace qmt_account {

enum ScheduleColumn : int
{
    ScheduleColumnName = 0,
    ScheduleColumnOwner = 1,
    ScheduleColumnScheduleID = 2,
    ScheduleColumnState = 3,
    ScheduleColumnLastOpenedAt = 4,
    ScheduleColumnDescription = 5,
};

struct LastOpened
{
    std::uint32_t day = 0; // day number
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
};

// What the list shows of one schedule; `ownerText` and `stateText` are the
// finished cell texts.
struct ScheduleRow
{
    std::int32_t id = 0;
    std::u16string apiId;
    std::u16string name;
    std::u16string description;
    bool active = true;
    std::u16string ownerText;
    std::u16string stateText;
    std::optional<LastOpened> lastOpened;
    void* data = nullptr; // the schedule record the row stands for
};

// The column kinds in order: 0, then each of 1 to 5 whose setting is on.
std::vector<int> VisibleScheduleColumns(qmt_settings::ISettings& settings);
// The setting that shows the column (null for the name column) and its default.
const char* ScheduleColumnSetting(int kind);
bool ScheduleColumnDefault(int kind);
// The stored direction's default: descending for the id column only.
bool DefaultSortUp(int kind);

// A cell's text: the display form with the user's formats, or the sort form.
std::u16string ScheduleCellText(const ScheduleRow& row, int kind, bool sortForm,
                                const std::u16string& dateFormat, const std::u16string& timeFormat);

// Whether a comes before b in the column's order (with the tie-breaks name,
// state, owner, last opened, id, each in the same direction).
bool ScheduleRowBefore(const ScheduleRow& a, const ScheduleRow& b, int kind, bool ascending,
                       const std::u16string& localeName);

} // namespace qmt_account
