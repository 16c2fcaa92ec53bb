#pragma once
// MasterDataList.h: the one model of the master-data list dialogs (leave
// types, shift cycles, shift types, surcharge types, working-time models,
// workplaces, and the staff dialogs' lists), without Qt. A list shows the
// items of one collection as display texts in the order of the master data
// (position, then the text in the user's locale, then the id), drops hidden
// items unless asked not to, and keeps one entry selected. What differs from
// kind to kind (its collection, getters, keys and texts, its in-use check)
// comes from the kind's traits (MasterDataKinds.h) and from the dialog.

#include "qmt_data_item.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_masterdata {

// One row of a list: the live item of the data module (borrowed, valid until
// the next update), its display text, and what the order and the selection
// look at.
struct ListEntry
{
    qmt_data::IItem* item = nullptr;
    std::u16string text;
    std::u16string name;
    std::int32_t position = 0;
    std::int32_t id = 0;
};

// The display text of an item: the template (name as insert 1, id as insert
// 2) through the one safe expander; "%1" when the template does not fit.
std::u16string DisplayText(std::u16string_view templateText, std::u16string_view name, std::int32_t id);

// Orders the entries by position, then by text ignoring letter case in the
// locale (null or empty: the user's), then by id.
void SortEntries(std::vector<ListEntry>& entries, const char16_t* localeName);

// The entry to select after a fill: the last entry whose name equals `name`
// exactly (case-sensitive; an empty name matches nothing), else `index`
// (0 when negative, the last entry when beyond the end); -1 for an empty list.
int SelectionAfterFill(const std::vector<ListEntry>& entries, std::u16string_view name, int index);

// The entry to select after the selected one of countBefore entries was
// deleted: the one that followed it, or the new last (never below 0).
int SelectionAfterDeletion(int selectedIndex, int countBefore);

// Which commands a list dialog enables. Edit also opens an item for viewing
// when the list is read-only; Sort needs two entries.
struct ListButtons
{
    bool create = false;
    bool edit = false;
    bool remove = false;
    bool sort = false;
    bool copy = false; // the New button's "new as copy" command
};
ListButtons ListButtonStates(bool readOnly, int entryCount, int selectedIndex);

// What a double click does: with Ctrl and New enabled a copy, else an edit
// when Edit is enabled.
enum class DoubleClickAction
{
    Nothing,
    NewAsCopy,
    Edit,
};
DoubleClickAction ActionForDoubleClick(const ListButtons& buttons, bool ctrlDown, bool hasSelection);

// What the list does after an item dialog (or the assignments dialog) ended.
enum class FollowUp
{
    Nothing,
    Refill,            // select the item dialog's saved name
    RefreshThenRefill, // the service refused a duplicate: reload the schedule data first
    EndList,           // end the list dialog with the same code
};
FollowUp FollowUpForItemDialog(int endCode);

// End codes of the item dialogs beside IDOK and IDCANCEL.
inline constexpr int kEndCodeDuplicateRefused = 1000;

// The string of the delete question: the base id, or the id after it when
// the kind has a variant for items in use and the item is in use.
int DeleteQuestionId(int baseId, bool hasInUseVariant, bool inUse);

} // namespace qmt_masterdata
