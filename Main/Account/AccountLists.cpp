/*
 * Gives the account's list dialogs their common column, sort and search behaviour. The settings
 * hold a column kind, while the list and its header count shown positions from 1, so
 * RestoreListSort and ClickListColumn translate between the two through the columns vector, which
 * has to be the one ShowListColumns put on the header. The functions keep no state of their own:
 * the sort choice lives in the settings, the selection in the list.
 */
#include "AccountLists.h"

#include <CustomListCtrl.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <SmallDialogs.h>
#include <StringFormatter.h>
#include <algorithm>
#include <qmt_settings.h>

namespace qmt_account {

namespace {

constexpr int FindTitleStringId = 11600;
constexpr int FindPromptStringId = 11601;

} // namespace

void ShowListColumns(CCustomListCtrl* list, const std::vector<int>& columns, int (*headerStringId)(int kind),
                     int idColumn)
{
    if (list == nullptr)
        return;
    list->DeleteAllColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        list->InsertColumn(int(i) + 1, qmt_platform::LoadResString(headerStringId(columns[i])),
                           columns[i] == idColumn ? Qt::AlignRight : Qt::AlignLeft, 100);
}

void RestoreListSort(qmt_settings::ISettings& settings, const ListSortKeys& keys,
                     const std::vector<int>& columns, CCustomListCtrl* list)
{
    // The stored value is a kind, not a position: with columns {0, 3, 5} and kind 5 stored, the
    // arrow goes to position 3.
    const int kind = settings.GetSetting(keys.index, false)->GetInt(0);
    bool up = settings.GetSetting(keys.up, false)->GetBool(keys.defaultUp(kind));
    auto position = std::find(columns.begin(), columns.end(), kind);
    if (position == columns.end()) {
        up = true;
        settings.SetInt(keys.index, 0);
        settings.SetBool(keys.up, true);
        position = columns.begin();
    }
    if (list != nullptr)
        list->SetSortArrow(int(position - columns.begin()) + 1, up);
}

bool ClickListColumn(qmt_settings::ISettings* settings, const ListSortKeys& keys,
                     const std::vector<int>& columns, int position, CCustomListCtrl* list)
{
    if (position < 1 || position > int(columns.size()) || settings == nullptr)
        return false;
    const int kind = columns[std::size_t(position - 1)];
    // Read before the new choice is written below, since the turn depends on it. With kind 3
    // stored ascending, a click on kind 3 gives descending, and a click on kind 5 gives
    // defaultUp(5).
    const int stored = settings->GetSetting(keys.index, false)->GetInt(0);
    bool up = keys.defaultUp(kind);
    if (kind == stored)
        up = !settings->GetSetting(keys.up, false)->GetBool(keys.defaultUp(kind));
    if (list != nullptr)
        list->SetSortArrow(position, up);
    settings->SetInt(keys.index, kind);
    settings->SetBool(keys.up, up);
    return true;
}

void* SelectedListData(const CCustomListCtrl* list)
{
    const int index = list != nullptr ? list->GetSelectedIndex() : -1;
    return index >= 0 ? list->GetItemData(index) : nullptr;
}

bool SelectNextListMatch(CCustomListCtrl* list, const std::u16string& text)
{
    if (list == nullptr || text.empty())
        return false;
    // Without a selection the index is -1, so the search starts at row 0.
    const int found = list->FindItemByText(qmt_platform::ToQString(text), list->GetSelectedIndex() + 1);
    if (found < 0)
        return false;
    list->SelectItemByData(list->GetItemData(found));
    return true;
}

bool AskListSearchText(QWidget* parent, std::u16string& text)
{
    CInputDlg input(parent);
    input.m_title = qmt_platform::ResString(FindTitleStringId);
    input.m_prompt = qmt_platform::ResString(FindPromptStringId);
    input.m_value = text;
    if (input.DoModal() != qmt_platform::IDOK)
        return false;
    text = input.m_value;
    return true;
}

void LoadUserNameFormat(qmt_settings::ISettings* settings, const char* key, const char16_t* fallback,
                        stk::CStringFormatter& format)
{
    const char16_t* stored = settings ? settings->GetSetting(key, true)->GetString(fallback) : fallback;
    try {
        format.SetFormat(stored != nullptr ? stored : fallback, fallback);
    } catch (...) {
        // The fallback must itself be a usable format: an exception from this second call goes to
        // the caller.
        format.SetFormat(fallback, fallback);
    }
}

} // namespace qmt_account
