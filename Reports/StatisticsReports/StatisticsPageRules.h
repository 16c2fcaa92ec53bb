#pragma once
// What the settings pages of the statistics reports load, check and save,
// without a window: the values of a page, read from its report's keys over
// the page's defaults; the ticks of its check list from a stored selection;
// the keys a save writes (only those whose value changed) and the message
// that refuses a run.

#include <DayNumber.h>
#include <cstdint>
#include <string>
#include <vector>

namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

// What tells the five pages apart.
struct StatisticsPageKind
{
    const char* prefix;
    bool singleDate;        // one date ("Date") in place of the range ("StartDate", "EndDate")
    bool amountPerEmployee; // has the amount-per-employee box
    bool subdivision;       // has the subdivision and the layout
    // One more check box (ticked until a value is stored): its control id
    // (0: none) and its whole key.
    int extraBox;
    const char* extraBoxKey;
    const char* selectionKey; // the ticked lines of the check list
    // true: a stored selection ticks exactly its lines and is always written;
    // false: it unticks the lines not in it and is removed when every line
    // is ticked.
    bool selectionIsExact;
    int emptyListMessage;     // string id; 0: an empty list does not stop a run
    int nothingTickedMessage; // string id
};

extern const StatisticsPageKind kAbsencesStatisticsPage;
extern const StatisticsPageKind kGeneralStatisticsPage;
extern const StatisticsPageKind kLeaveEntitlementsStatisticsPage;
extern const StatisticsPageKind kShiftsStatisticsPage;
extern const StatisticsPageKind kSurchargeTimesStatisticsPage;

// The message of a start date after the end date (the pages with a range).
// The page refuses such a range rather than run it: the report would show an
// empty table (cut into periods) or a range without days, which a planner
// reads as figures of zero; the report itself still takes a stored reversed
// range as it stands.
inline constexpr int kStatisticsPageReversedRangeMessage = 55530;

// Control ids of the pages.
enum StatisticsPageControl : int
{
    IDC_STATISTICS_DATE = 1007, // the one date of the leave entitlement page
    IDC_STATISTICS_DATE_SPIN = 1008,
    IDC_STATISTICS_DATE_CALENDAR = 1014,
    IDC_STATISTICS_START_DATE = 1062,
    IDC_STATISTICS_END_DATE = 1065,
    IDC_STATISTICS_ITEM_LABEL = 1321,
    IDC_STATISTICS_INDIVIDUAL_PAGES = 1346,
    IDC_STATISTICS_HIDE_ZERO_ROWS_LABEL = 1347,
    IDC_STATISTICS_AMOUNT_TOTAL = 1349,
    IDC_STATISTICS_AMOUNT_PER_EMPLOYEE = 1367,
    IDC_STATISTICS_SUBDIVIDE = 1368,
    IDC_STATISTICS_ENTITLED_LEAVE_TYPES = 1381, // the check list of the leave entitlement page
    IDC_STATISTICS_HIDE_ZERO_ROWS = 1382,
    IDC_STATISTICS_ITEMS = 1383,
    IDC_STATISTICS_LAYOUT_STACKED = 1384, // side by side follows as 1385
    IDC_STATISTICS_SUBDIVISION_UNIT = 1386,
    IDC_STATISTICS_IGNORE_HOLIDAY_TIME_OF_DAY = 1370, // the surcharge time page's extra box
    IDC_STATISTICS_CUSTOM_SHIFT_COLUMN = 1387,        // the shift page's extra box
    IDC_STATISTICS_LAYOUT_LABEL = 1388,
};

struct StatisticsPageValues
{
    DayNumber startDate = 0; // unused with a single date
    DayNumber endDate = 0;   // the single date
    bool hideZeroRows = false;
    bool individualPages = false;
    bool amountPerEmployee = false;
    bool amountTotal = false;
    int subdivision = 0; // 0 none, 1 day, 2 week, 3 month, 4 year
    bool layoutSideBySide = false;
    bool extraBox = true;
    // The stored selection as read (the ids of the ticked lines, or for the
    // general page the data types); empty: none stored.
    std::vector<std::int32_t> selection;

    bool operator==(const StatisticsPageValues&) const = default;
};

// The page's values before anything is read: the current month (the single
// date: today), no boxes ticked, the general page's eight data types.
StatisticsPageValues DefaultStatisticsPageValues(const StatisticsPageKind& kind);

// The stored values of the kind's keys over the given ones. A subdivision
// outside 0 to 4 keeps the given one.
StatisticsPageValues LoadStatisticsPageValues(const StatisticsPageKind& kind,
                                              qmt_settings::ISettings* settings, StatisticsPageValues values);

// The ticks of the check list's lines after a load from `selection`.
std::vector<bool> TicksFromSelection(const StatisticsPageKind& kind, const std::vector<std::int32_t>& lineIds,
                                     const std::vector<bool>& ticks,
                                     const std::vector<std::int32_t>& selection);

// The ids of the ticked lines, in list order.
std::vector<std::int32_t> TickedIds(const std::vector<std::int32_t>& lineIds, const std::vector<bool>& ticks);

// The selection text the page stores for these ticks; `remove` set when the
// key is to be removed instead (every line ticked on a page that removes it).
struct StoredSelection
{
    std::u16string text;
    bool remove = false;
};
StoredSelection SelectionToStore(const StatisticsPageKind& kind, const std::vector<std::int32_t>& lineIds,
                                 const std::vector<bool>& ticks);

// Writes the keys whose value differs from `loaded`, and the selection when
// it differs from what the store holds.
void SaveStatisticsPageValues(const StatisticsPageKind& kind, qmt_settings::ISettings& settings,
                              const StatisticsPageValues& loaded, const StatisticsPageValues& values,
                              const StoredSelection& selection);

// Why the page refuses the run: the message's string id and the control that
// gets the focus; 0 and 0 when it may run.
struct StatisticsPageRefusal
{
    int messageId = 0;
    int focusControl = 0;
};
StatisticsPageRefusal CheckStatisticsPage(const StatisticsPageKind& kind, const StatisticsPageValues& values,
                                          std::size_t lineCount, std::size_t tickedCount);

// The subdivision units offered, 1 to 4 in order, from the setting's
// comma-separated list (week and month when it names none of them).
std::vector<int> StatisticsSubdivisionUnits(std::u16string_view setting);

} // namespace qmt_reports
