#pragma once
// The saved filters dialog's rules, without a widget: the list of the user's
// saved filters (sorted by name in the user's locale, ignoring letter case,
// each line made from the line template), the line to select after a change,
// and deleting a saved filter by posting the deletion of its user setting.

#include "Filter.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_settings {
class ISettings;
}

namespace vm_filters {

class CFilters;

enum SavedFiltersTextId : int
{
    TextConfirmDelete = 9800, // %1: the filter's name
    TextDeleteDescription = 9820,
};

struct SavedFilterLine
{
    std::unique_ptr<CFilter> filter;
    std::u16string text;
};

struct SavedFilterList
{
    std::vector<SavedFilterLine> lines;
    int selected = -1; // -1: nothing selected
};

// The saved filters by name; the line template (%1 the name, %2 the id,
// which must be "%2!d!"; "%1" when the template does not fit) makes each
// line. The line of `nameToSelect` is selected, else the line at
// `indexToSelect` (0 when it is negative; nothing past the end).
SavedFilterList ListSavedFilters(CFilters& store, std::u16string_view lineTemplate,
                                 std::u16string_view nameToSelect, int indexToSelect);

// The line to select after the line at `deleted` went from a list of
// `oldCount` lines: the one that took its place, or the new last one.
int IndexAfterDelete(int deleted, int oldCount);

// Posts the deletion of the filter's user setting with the description.
// Answers the request's result, or -1 when the setting is gone (nothing
// posted).
int DeleteSavedFilter(CFilters& store, const CFilter& filter,
                      const std::function<int(const std::u16string& changes, const std::u16string& description)>&
                          post);

// Uses the saved filter of the id: it becomes the active filter and the
// filter is switched on ("ViewFilterActive"). False, and nothing changed,
// when no saved filter has that id (any more).
bool UseSavedFilter(CFilters& store, qmt_settings::ISettings* settings, std::int32_t id);

} // namespace vm_filters
