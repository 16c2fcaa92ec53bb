#pragma once
// What the list dialogs of the account (schedules, collaborators, user
// rights) share: the shown columns with their captions, the sort column kept
// in the settings under "<dialog>SortIndex" (the column kind) and
// "<dialog>SortSortUp" with the arrow on the list's header, the selected
// row, and the text search.

#include <string>
#include <vector>

class CCustomListCtrl;
class QWidget;
namespace qmt_settings {
class ISettings;
}
namespace stk {
class CStringFormatter;
}

namespace qmt_account {

struct ListSortKeys
{
    const char* index;
    const char* up;
    bool (*defaultUp)(int kind);
};

// Puts the shown column kinds on the list's header: the caption of each by
// its string id, the id column right-aligned.
void ShowListColumns(CCustomListCtrl* list, const std::vector<int>& columns, int (*headerStringId)(int kind),
                     int idColumn);
// Shows the arrow on the stored sort column; a stored column that is not
// among the shown ones falls back to the first, ascending, stored so.
void RestoreListSort(qmt_settings::ISettings& settings, const ListSortKeys& keys,
                     const std::vector<int>& columns, CCustomListCtrl* list);
// A click on the shown column at position (1 for the first): the sorted
// column again turns the order round, another starts in its own order; the
// choice is stored and the arrow shown. False where position is no column or
// there are no settings.
bool ClickListColumn(qmt_settings::ISettings* settings, const ListSortKeys& keys,
                     const std::vector<int>& columns, int position, CCustomListCtrl* list);
// The item data of the selected row; null without a list or a selection.
void* SelectedListData(const CCustomListCtrl* list);
// Selects the first row after the selected one that shows text; false when
// there is none (or no text).
bool SelectNextListMatch(CCustomListCtrl* list, const std::u16string& text);
// Asks for the text to find, offering text; true with the entered text in
// it, false when cancelled.
bool AskListSearchText(QWidget* parent, std::u16string& text);
// The users' display-name format of the list under key; the fallback without
// settings or where the stored one cannot be used.
void LoadUserNameFormat(qmt_settings::ISettings* settings, const char* key, const char16_t* fallback,
                        stk::CStringFormatter& format);

} // namespace qmt_account
