#pragma once
// ChildListRules.h: the rules every list page of the staff dialogs shares,
// without Qt: the year filter (all items, or those touching one year), the
// three settings keys a page keeps its filter in, the buttons, the double
// click and the row selected after a deletion. CChildListPage
// (ChildListPage.h) is the Qt shell over them.

#include <DayNumber.h>
#include <optional>
#include <string>
#include <string_view>

namespace qmt_settings {
class ISettings;
}

namespace qmt_staff {

inline constexpr int kFirstFilterYear = 1601;
inline constexpr int kLastFilterYear = 9999;

// The range choice of a page's radio buttons.
enum ChildListRange : int
{
    RangeAll = 0,
    RangeOneYear = 1,
};

// The year the filter uses for the year edit's value: an empty edit counts
// as 0; the value is clamped into 1601 to 9999.
int FilterYear(std::optional<int> typed);

// Whether an item from start to end (day numbers; 0 leaves that side open:
// no start, or an open end) has a day in the year. A dated item has start =
// end = its date. An open end reaches every later year, so that an item
// that never ends is listed in every year from its start on.
bool TouchesYear(DayNumber start, DayNumber end, int year);

// What a page shows: the range choice and the year (used with RangeOneYear).
struct ChildListFilter
{
    int range = RangeAll;
    int year = 0;
    bool Shows(DayNumber start, DayNumber end) const
    {
        return range != RangeOneYear || TouchesYear(start, end, year);
    }
};

// The keys a page keeps its filter in: the page's name followed by "Range",
// "RangeYear" and "SaveRange" ("EmployeeChildBookingsDlgRange", ...).
struct ChildListRangeKeys
{
    std::string range;
    std::string year;
    std::string save;
};
ChildListRangeKeys RangeKeysOf(std::string_view pageName);

// The stored filter (user-specific values allowed): the range choice
// (default all; anything but 1 means all), the year (default currentYear,
// clamped into 1601 to 9999). Without settings the defaults.
ChildListFilter ReadChildListFilter(qmt_settings::ISettings* settings, const ChildListRangeKeys& keys,
                                    int currentYear);
// Stores the range choice and the year edit's value when the save key
// (default true) is set; false when nothing was written.
bool StoreChildListFilter(qmt_settings::ISettings* settings, const ChildListRangeKeys& keys, int range,
                          int year);

// Which controls a page enables. Add needs a writable page (and whatever
// the page adds, such as a usable shift cycle); Edit and Delete also a
// selected row that the user may change; the year edit the one-year range.
struct ChildListButtons
{
    bool add = false;
    bool edit = false;
    bool remove = false;
    bool year = false;
};
ChildListButtons ChildListButtonStates(bool readOnly, bool hasSelection, int range, bool canAdd = true,
                                       bool selectionChangeable = true);

// A double click: nothing on a read-only page, without a row or on a row the
// user may not change (Edit disabled); with Ctrl a new item preset from the
// clicked one (when Add is enabled too); else an edit of it.
enum class ChildDoubleClick
{
    Nothing,
    Edit,
    AddFromClicked,
};
ChildDoubleClick ActionForChildDoubleClick(const ChildListButtons& buttons, bool ctrlDown, bool hasSelection);

// The row to select after the row `removedRow` was deleted and rowsAfter
// rows are left: the row that took its place, or the new last row; -1 for
// an empty list.
int RowAfterDeletion(int removedRow, int rowsAfter);

} // namespace qmt_staff
