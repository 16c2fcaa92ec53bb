/*
 * Plain functions without state decide what a list page shows, stores, enables and selects.
 * ReadChildListFilter and StoreChildListFilter move the filter from and to the settings under the
 * names built by RangeKeysOf, and TouchesYear tests single items against it. The flags from
 * ChildListButtonStates feed ActionForChildDoubleClick, so a double click can do no more than the
 * buttons allow.
 */
#include "ChildListRules.h"

#include <algorithm>
#include <qmt_settings.h>

namespace qmt_staff {

int FilterYear(std::optional<int> typed)
{
    return std::clamp(typed.value_or(0), kFirstFilterYear, kLastFilterYear);
}

bool TouchesYear(DayNumber start, DayNumber end, int year)
{
    // Clamped here too, so a filter year of -1 or 0 tests 1601 and DateToDayNumber only gets years
    // from 1601 to 9999.
    const int y = FilterYear(year);
    const DayNumber first = DateToDayNumber(1, 1, static_cast<std::uint32_t>(y));
    const DayNumber last = DateToDayNumber(12, 31, static_cast<std::uint32_t>(y));
    // A period from 20 December 2023 to 5 January 2024 passes for 2023 and for 2024, since both
    // ends are compared inclusively.
    return (start == 0 || start <= last) && (end == 0 || end >= first);
}

ChildListRangeKeys RangeKeysOf(std::string_view pageName)
{
    const std::string name(pageName);
    return {name + "Range", name + "RangeYear", name + "SaveRange"};
}

ChildListFilter ReadChildListFilter(qmt_settings::ISettings* settings, const ChildListRangeKeys& keys,
                                    int currentYear)
{
    ChildListFilter filter{RangeAll, FilterYear(currentYear)};
    if (settings == nullptr)
        return filter;
    if (qmt_settings::ISetting* range = settings->GetSetting(keys.range.c_str(), true))
        filter.range = range->GetInt(RangeAll) == RangeOneYear ? RangeOneYear : RangeAll;
    if (qmt_settings::ISetting* year = settings->GetSetting(keys.year.c_str(), true))
        filter.year = FilterYear(year->GetInt(currentYear));
    return filter;
}

bool StoreChildListFilter(qmt_settings::ISettings* settings, const ChildListRangeKeys& keys, int range,
                          int year)
{
    if (settings == nullptr)
        return false;
    qmt_settings::ISetting* save = settings->GetSetting(keys.save.c_str(), true);
    if (save != nullptr && !save->GetBool(true))
        return false;
    // The year goes out as passed; ReadChildListFilter clamps it on the way back in.
    settings->SetInt(keys.range.c_str(), range);
    settings->SetInt(keys.year.c_str(), year);
    return true;
}

ChildListButtons ChildListButtonStates(bool readOnly, bool hasSelection, int range, bool canAdd,
                                       bool selectionChangeable)
{
    ChildListButtons buttons;
    buttons.add = !readOnly && canAdd;
    buttons.edit = !readOnly && hasSelection && selectionChangeable;
    buttons.remove = buttons.edit;
    buttons.year = range == RangeOneYear;
    return buttons;
}

ChildDoubleClick ActionForChildDoubleClick(const ChildListButtons& buttons, bool ctrlDown, bool hasSelection)
{
    if (!hasSelection)
        return ChildDoubleClick::Nothing;
    // The copy takes the clicked row's values: only from a row the user may
    // change, as for an edit.
    if (ctrlDown)
        return buttons.add && buttons.edit ? ChildDoubleClick::AddFromClicked : ChildDoubleClick::Nothing;
    return buttons.edit ? ChildDoubleClick::Edit : ChildDoubleClick::Nothing;
}

int RowAfterDeletion(int removedRow, int rowsAfter)
{
    if (rowsAfter <= 0)
        return -1;
    // Deleting row 2 of three leaves two rows and gives row 1; deleting row 0 gives row 0 again.
    return std::clamp(removedRow, 0, rowsAfter - 1);
}

} // namespace qmt_staff
