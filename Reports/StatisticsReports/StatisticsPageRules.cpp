/*
 * Holds the rules of five statistics settings pages apart from their controls: default values,
 * loading, ticks of the list, checks and saving. A StatisticsPageKind describes what a page has,
 * and the functions branch on it instead of on the page. Defaults go into
 * LoadStatisticsPageValues, which overwrites what is stored; the loaded selection becomes ticks,
 * and the ticks become a StoredSelection for saving. SaveStatisticsPageValues needs the values as
 * loaded next to the present ones, because it writes differences only. Nothing is kept between
 * calls.
 */
#include "StatisticsPageRules.h"

#include "ReportBase.h"
#include "StatisticsReportKit.h"

#include <algorithm>
#include <qmt_settings.h>

namespace qmt_reports {

// The initialisers go by position, so a field inserted into StatisticsPageKind has to be added at
// the same place in each of these constants.
const StatisticsPageKind kAbsencesStatisticsPage{"ReportStatisticsAbsences", false, true,  true, 0, nullptr,
                                                 "LeaveTypeSelection",       false, 55520, 55521};
const StatisticsPageKind kGeneralStatisticsPage{"ReportStatisticsGeneral", false, false, true, 0, nullptr,
                                                "DataTypeSelection",       true,  0,     55610};
const StatisticsPageKind kLeaveEntitlementsStatisticsPage{"ReportStatisticsLeaveEntitlements",
                                                          true,
                                                          true,
                                                          false,
                                                          0,
                                                          nullptr,
                                                          "LeaveTypeSelection",
                                                          false,
                                                          55110,
                                                          55111};
// The key of the extra box is complete and is used without the prefix, unlike the selection key,
// which Key completes. This lets the surcharge times page below use a key that starts with another
// prefix.
const StatisticsPageKind kShiftsStatisticsPage{"ReportStatisticsShifts",
                                               false,
                                               true,
                                               true,
                                               IDC_STATISTICS_CUSTOM_SHIFT_COLUMN,
                                               "ReportStatisticsShiftsCustomShiftSelection",
                                               "ShiftTypeSelection",
                                               false,
                                               0,
                                               55210};
const StatisticsPageKind kSurchargeTimesStatisticsPage{
    "ReportStatisticsSurchargeTimes",
    false,
    true,
    true,
    IDC_STATISTICS_IGNORE_HOLIDAY_TIME_OF_DAY,
    "ReportScheduleItemsSurchargeTimesIgnoreHolidayTimeOfDay",
    "SurchargeTypeSelection",
    false,
    54730,
    54731};

namespace {

// Joins without a separator: "ReportStatisticsGeneral" and "StartDate" give
// "ReportStatisticsGeneralStartDate".
std::string Key(const StatisticsPageKind& kind, const char* name)
{
    return std::string(kind.prefix) + name;
}

// Null means that nothing is stored under the key, which lets the callers tell a missing setting
// from a stored false or 0 and keep their own value.
const qmt_settings::ISetting* Stored(qmt_settings::ISettings* settings, const std::string& key)
{
    const qmt_settings::ISetting* setting = settings->GetSetting(key.c_str(), true);
    return setting->Exists() ? setting : nullptr;
}

void ReadBool(qmt_settings::ISettings* settings, const std::string& key, bool& value)
{
    if (const qmt_settings::ISetting* setting = Stored(settings, key))
        value = setting->GetBool(value);
}

// A stored date; a value that holds none keeps the page's.
void ReadDate(qmt_settings::ISettings* settings, const std::string& key, DayNumber& value)
{
    const qmt_settings::ISetting* setting = Stored(settings, key);
    if (setting == nullptr || setting->GetValue() == nullptr || *setting->GetValue() == u'\0')
        return;
    // The fallback -1 marks a text that gives no date; it is refused together with 0, so a day
    // number is positive before the cast.
    const int day = setting->GetDate(-1);
    if (day > 0)
        value = static_cast<DayNumber>(day);
}

// Writes the form that ParseIntegerList reads back: 0, 1 and 10 become "0,1,10", and no ids become
// an empty text.
std::u16string JoinIds(const std::vector<std::int32_t>& ids)
{
    std::u16string text;
    for (const std::int32_t id : ids) {
        if (!text.empty())
            text += u',';
        for (const char c : std::to_string(id))
            text += static_cast<char16_t>(c);
    }
    return text;
}

bool Contains(const std::vector<std::int32_t>& ids, std::int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

StatisticsPageValues DefaultStatisticsPageValues(const StatisticsPageKind& kind)
{
    StatisticsPageValues values;
    if (kind.singleDate)
        values.endDate = GetToday();
    else
        CReportBase::GetCurrentMonthRange(values.startDate, values.endDate);
    // The same eight figures are the default of m_dataTypes in the general statistics. They have
    // to be changed together, or the page would show other ticks than the report uses while
    // nothing is stored.
    if (kind.selectionIsExact)
        values.selection = {0, 1, 2, 3, 4, 10, 11, 12};
    return values;
}

// The values passed in are the fallback for each setting that is missing or unusable; without
// settings they come back unchanged.
StatisticsPageValues LoadStatisticsPageValues(const StatisticsPageKind& kind,
                                              qmt_settings::ISettings* settings, StatisticsPageValues values)
{
    if (settings == nullptr)
        return values;
    if (kind.singleDate) {
        ReadDate(settings, Key(kind, "Date"), values.endDate);
    } else {
        ReadDate(settings, Key(kind, "StartDate"), values.startDate);
        ReadDate(settings, Key(kind, "EndDate"), values.endDate);
    }
    ReadBool(settings, Key(kind, "HideZeroRows"), values.hideZeroRows);
    ReadBool(settings, Key(kind, "IndividualPages"), values.individualPages);
    if (kind.amountPerEmployee)
        ReadBool(settings, Key(kind, "AmountPerEmployee"), values.amountPerEmployee);
    ReadBool(settings, Key(kind, "AmountTotal"), values.amountTotal);
    if (kind.subdivision) {
        if (const qmt_settings::ISetting* setting = Stored(settings, Key(kind, "Subdivision"))) {
            const int subdivision = setting->GetInt(-1);
            // A stored number outside 0 to 4 is ignored and the previous subdivision stays.
            if (subdivision >= 0 && subdivision <= 4)
                values.subdivision = subdivision;
        }
        ReadBool(settings, Key(kind, "LayoutSideBySide"), values.layoutSideBySide);
    }
    if (kind.extraBox != 0)
        ReadBool(settings, kind.extraBoxKey, values.extraBox);
    if (const qmt_settings::ISetting* setting = Stored(settings, Key(kind, kind.selectionKey))) {
        std::vector<std::int32_t> selection = ParseIntegerList(setting->GetString(u""));
        // A list without any id counts as no selection, so the general page falls back to its
        // default figures instead of opening with nothing ticked.
        if (!selection.empty())
            values.selection = std::move(selection);
    }
    return values;
}

std::vector<bool> TicksFromSelection(const StatisticsPageKind& kind, const std::vector<std::int32_t>& lineIds,
                                     const std::vector<bool>& ticks,
                                     const std::vector<std::int32_t>& selection)
{
    std::vector<bool> result = ticks;
    // Lines beyond the given ticks start unticked, and surplus ticks are cut off, so the result
    // has one entry per line.
    result.resize(lineIds.size(), false);
    if (selection.empty() && !kind.selectionIsExact)
        return result;
    for (std::size_t i = 0; i < lineIds.size(); ++i) {
        const bool selected = Contains(selection, lineIds[i]);
        if (kind.selectionIsExact)
            result[i] = selected;
        else if (!selected)
            result[i] = false;
    }
    return result;
}

std::vector<std::int32_t> TickedIds(const std::vector<std::int32_t>& lineIds, const std::vector<bool>& ticks)
{
    std::vector<std::int32_t> ids;
    // Stops at the shorter of the two lists, so a line without a tick entry counts as not ticked.
    for (std::size_t i = 0; i < lineIds.size() && i < ticks.size(); ++i)
        if (ticks[i])
            ids.push_back(lineIds[i]);
    return ids;
}

StoredSelection SelectionToStore(const StatisticsPageKind& kind, const std::vector<std::int32_t>& lineIds,
                                 const std::vector<bool>& ticks)
{
    const std::vector<std::int32_t> ticked = TickedIds(lineIds, ticks);
    StoredSelection stored;
    stored.remove = !kind.selectionIsExact && ticked.size() == lineIds.size();
    if (!stored.remove)
        stored.text = JoinIds(ticked);
    return stored;
}

// Writes only what differs from the loaded values. A default nobody touched is therefore never
// stored: a page opened in March and saved unchanged shows April's range in April.
void SaveStatisticsPageValues(const StatisticsPageKind& kind, qmt_settings::ISettings& settings,
                              const StatisticsPageValues& loaded, const StatisticsPageValues& values,
                              const StoredSelection& selection)
{
    auto saveBool = [&](const std::string& key, bool before, bool now) {
        if (before != now)
            settings.SetBool(key.c_str(), now);
    };
    auto saveDate = [&](const char* name, DayNumber before, DayNumber now) {
        if (before != now)
            settings.SetDate(Key(kind, name).c_str(), static_cast<int>(now));
    };
    if (kind.singleDate) {
        saveDate("Date", loaded.endDate, values.endDate);
    } else {
        saveDate("StartDate", loaded.startDate, values.startDate);
        saveDate("EndDate", loaded.endDate, values.endDate);
    }
    saveBool(Key(kind, "HideZeroRows"), loaded.hideZeroRows, values.hideZeroRows);
    saveBool(Key(kind, "IndividualPages"), loaded.individualPages, values.individualPages);
    if (kind.amountPerEmployee)
        saveBool(Key(kind, "AmountPerEmployee"), loaded.amountPerEmployee, values.amountPerEmployee);
    saveBool(Key(kind, "AmountTotal"), loaded.amountTotal, values.amountTotal);
    if (kind.subdivision) {
        if (loaded.subdivision != values.subdivision)
            settings.SetInt(Key(kind, "Subdivision").c_str(), values.subdivision);
        saveBool(Key(kind, "LayoutSideBySide"), loaded.layoutSideBySide, values.layoutSideBySide);
    }
    if (kind.extraBox != 0)
        saveBool(kind.extraBoxKey, loaded.extraBox, values.extraBox);

    const std::string key = Key(kind, kind.selectionKey);
    // The selection is compared with the stored text, not with the loaded ids, since loading may
    // have replaced an empty list by the default.
    const qmt_settings::ISetting* stored = Stored(&settings, key);
    if (selection.remove) {
        if (stored != nullptr)
            settings.Remove(key.c_str());
    } else if (stored == nullptr || selection.text != stored->GetString(u"")) {
        settings.SetString(key.c_str(), selection.text.c_str());
    }
}

// Returns the first objection found, as a message and the control it belongs to; an empty result
// means the page is accepted. Equal start and end dates pass as a range of one day.
StatisticsPageRefusal CheckStatisticsPage(const StatisticsPageKind& kind, const StatisticsPageValues& values,
                                          std::size_t lineCount, std::size_t tickedCount)
{
    if (!kind.singleDate && values.startDate > values.endDate)
        return {kStatisticsPageReversedRangeMessage, IDC_STATISTICS_START_DATE};
    const int list = kind.singleDate ? IDC_STATISTICS_ENTITLED_LEAVE_TYPES : IDC_STATISTICS_ITEMS;
    if (kind.extraBox == IDC_STATISTICS_CUSTOM_SHIFT_COLUMN) {
        // The custom shift column alone is something to count.
        if (values.extraBox || tickedCount > 0)
            return {};
        return {kind.nothingTickedMessage, IDC_STATISTICS_CUSTOM_SHIFT_COLUMN};
    }
    // An empty list has its own message only where the kind names one; a kind with 0 falls through
    // to the message for nothing ticked.
    if (lineCount == 0 && kind.emptyListMessage != 0)
        return {kind.emptyListMessage, list};
    if (tickedCount == 0)
        return {kind.nothingTickedMessage, list};
    return {};
}

std::vector<int> StatisticsSubdivisionUnits(std::u16string_view setting)
{
    const std::vector<std::int32_t> listed = ParseIntegerList(setting);
    std::vector<int> units;
    // Going through the units 1 to 4 sorts them and drops repeated and unknown numbers: 4, 2, 2
    // and 9 give 2 and 4. If none is left, 2 and 3 are offered.
    for (int unit = 1; unit <= 4; ++unit)
        if (Contains(listed, unit))
            units.push_back(unit);
    if (units.empty())
        units = {2, 3};
    return units;
}

} // namespace qmt_reports
