#pragma once
// GroupDisplay.h: what dialogs show of groups, weekdays, users and items
// without touching a widget: display names by templates, the walk over the
// group tree in display order, ancestor sets and tree order, the order of the
// weekday boxes, and the title of a master-data dialog.

#include "InsertTemplate.h"
#include "StringFormatter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class IGroup;
} // namespace qmt_data

namespace qmt_toolkit {

using GroupSet = std::set<qmt_data::IGroup*>;
using GroupList = std::vector<qmt_data::IGroup*>;
using GroupName = std::pair<qmt_data::IGroup*, std::u16string>;

// The template with %1 the group's name and %2 its id (InsertTemplate.h).
std::u16string FormatGroupDisplayName(qmt_data::IGroup* group, std::u16string_view templateText);
// Appends one (group, text) pair per group; answers the new count.
std::size_t AppendGroupDisplayNames(std::vector<GroupName>& out, const GroupList& groups,
                                    std::u16string_view templateText);

// Walks the group and every group below it, parents first, siblings by
// position and then by name ignoring case in the locale (empty: the user's
// default locale). The visitor gets each group and its depth below the start; it
// answers false to stop the walk.
void WalkGroupTree(qmt_data::IGroup* start, const std::u16string& localeName,
                   const std::function<bool(qmt_data::IGroup* group, std::uint32_t depth)>& visit);

// Adds the root group and every group of `start` that hangs in the tree with
// its ancestors; answers the result's size.
std::size_t CollectGroupAncestors(GroupSet& result, const GroupSet& start);

// Reorders the list in the order of the group tree (WalkGroupTree with
// "LocaleName"); groups outside the tree follow in their previous order.
// Answers the number of groups.
std::size_t SortGroupsInTreeOrder(GroupList& groups);

// The weekday (0 Monday ... 6 Sunday) of each of the seven boxes, starting
// at the first day of the week.
std::array<int, 7> WeekdayBoxOrder(int firstDayOfWeek);
// Writes the weekday flags from the boxes' states (box i is the weekday
// WeekdayBoxOrder(first)[i]; box 7 the holidays when `withHoliday`). Answers
// the number of flags set.
int WeekdayFlagsFromBoxes(const std::vector<bool>& boxes, int firstDayOfWeek, bool withHoliday,
                          std::uint8_t flags[8]);

// The display text of a user by a prepared formatter ("id", "email",
// "name"); the e-mail when the template cannot be expanded.
std::u16string FormatUserName(const stk::CStringFormatter& formatter, std::int32_t id,
                              std::u16string_view email, std::u16string_view name);

// The title of a master-data dialog: the new-item text for id 0, else the
// edit or show text inserted as %1 into the template (%2 the id).
std::u16string FormatDataItemDialogTitle(std::u16string_view templateText, std::u16string_view newText,
                                         std::u16string_view editText, std::u16string_view showText,
                                         std::int32_t itemId, bool readOnly);

} // namespace qmt_toolkit
