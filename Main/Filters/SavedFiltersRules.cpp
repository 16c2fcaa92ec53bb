/*
 * Holds the work behind the saved filters list: building its sorted lines, choosing the selected
 * one, and deleting or activating a filter. ListSavedFilters hands ownership of the filters to the
 * list it returns. DeleteSavedFilter only builds the deletion document and leaves sending it to
 * the callback, so a caller has to list the filters again after a success.
 */
#include "SavedFiltersRules.h"

#include "Filters.h"

#include <Collation.h>
#include <InsertTemplate.h>
#include <ScheduleDataChanges.h>
#include <UserFormats.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_settings.h>

namespace vm_filters {

SavedFilterList ListSavedFilters(CFilters& store, std::u16string_view lineTemplate,
                                 std::u16string_view nameToSelect, int indexToSelect)
{
    std::vector<std::unique_ptr<CFilter>> filters = store.GetFilters();
    const std::u16string locale = qmt_toolkit::GetConfiguredLocaleNameW();
    const char16_t* localeName = locale.empty() ? nullptr : locale.c_str();
    std::vector<std::pair<std::string, std::unique_ptr<CFilter>>> keyed;
    // std::move is only a cast here: the pointer is taken inside emplace_back, after the key was
    // made from the filter's name.
    for (std::unique_ptr<CFilter>& filter : filters)
        keyed.emplace_back(qmt_collation::GetSortKeyIgnoreCase(localeName, filter->GetName()), std::move(filter));
    // Stable, so filters with equal keys, such as "Night" and "night", keep the order in which the
    // store gave them.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    SavedFilterList list;
    int named = -1;
    for (auto& [key, filter] : keyed) {
        const std::u16string text = qmt_toolkit::ExpandMessageTemplateOr(
            lineTemplate, u"%1", {filter->GetName(), filter->GetID()});
        // Of two lines with the name, the later one.
        if (filter->GetName() == nameToSelect && !nameToSelect.empty())
            named = static_cast<int>(list.lines.size());
        // This empties `filter`, so the text and the name comparison have to come first.
        list.lines.push_back({std::move(filter), text});
    }
    if (list.lines.empty())
        return list;
    // A named line wins over the index. With three lines and no match, index -1 becomes 0, while
    // index 5 selects nothing.
    const int index = named >= 0 ? named : std::max(indexToSelect, 0);
    list.selected = index < static_cast<int>(list.lines.size()) ? index : -1;
    return list;
}

// Of 4 lines, deleting row 1 gives min(1, 2) = 1 and deleting the last row 3 gives 2. Deleting the
// only line gives -1, which does no harm because an empty list selects nothing anyway.
int IndexAfterDelete(int deleted, int oldCount)
{
    return std::min(deleted, oldCount - 2);
}

int DeleteSavedFilter(CFilters& store, const CFilter& filter,
                      const std::function<int(const std::u16string& changes, const std::u16string& description)>&
                          post)
{
    qmt_data::IData* data = store.Data();
    qmt_data::IUserSettings* settings = data != nullptr ? data->GetUserSettings() : nullptr;
    qmt_data::IUserSetting* setting =
        settings != nullptr && filter.IsSaved() ? settings->GetByID(filter.GetID()) : nullptr;
    if (setting == nullptr || !post)
        return -1;
    qmt_rest::CScheduleDataChanges changes(true);
    qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, setting);
    std::u16string document;
    changes.ToJSON(document);
    return post(document, store.Text(TextDeleteDescription));
}

bool UseSavedFilter(CFilters& store, qmt_settings::ISettings* settings, std::int32_t id)
{
    const std::unique_ptr<CFilter> chosen = store.FindByID(id);
    if (chosen == nullptr)
        return false;
    // Copied, because `chosen` is destroyed on return. This also happens without settings; then
    // only the switch is left out.
    store.GetActive().CopyFrom(*chosen);
    if (settings != nullptr)
        settings->SetBool("ViewFilterActive", true);
    return true;
}

} // namespace vm_filters
