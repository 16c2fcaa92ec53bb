/*
 * Turns groups, weekday boxes, users and data items into what a dialog shows. The texts come from
 * expanding a template with a name and an id, or from a prepared formatter. WalkGroupTree is the
 * one traversal of the group tree here, and SortGroupsInTreeOrder sorts by walking from the root
 * and picking out the groups it meets. WeekdayFlagsFromBoxes relies on WeekdayBoxOrder, so box
 * positions and stored weekdays use one mapping. The functions keep no state between calls.
 */
#include "GroupDisplay.h"

#include "UserFormats.h"
#include "qmt_data.h"

#include <algorithm>
#include <memory>

namespace qmt_toolkit {
namespace {

// Lets a unique_ptr own an iterator that is given back by Release() rather than by delete.
struct IteratorRelease
{
    void operator()(qmt_data::IGroupIterator* iterator) const { iterator->Release(); }
};

std::u16string Decimal(std::int64_t value)
{
    // The digits and the minus sign are plain ASCII, so widening char by char gives the right
    // UTF-16 text.
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

} // namespace

std::u16string FormatGroupDisplayName(qmt_data::IGroup* group, std::u16string_view templateText)
{
    if (group == nullptr)
        return {};
    const char16_t* name = group->GetName();
    // A missing name becomes an empty insert, so the id still shows: "%1 (%2)" with no name and id
    // 7 gives " (7)".
    return ExpandInsertTemplate(templateText, {std::u16string(name != nullptr ? name : u""), group->GetID()});
}

// A null group still gets its pair, with an empty text. The count returned includes entries that
// were in the list before the call.
std::size_t AppendGroupDisplayNames(std::vector<GroupName>& out, const GroupList& groups,
                                    std::u16string_view templateText)
{
    for (qmt_data::IGroup* group : groups)
        out.emplace_back(group, FormatGroupDisplayName(group, templateText));
    return out.size();
}

void WalkGroupTree(qmt_data::IGroup* start, const std::u16string& localeName,
                   const std::function<bool(qmt_data::IGroup*, std::uint32_t)>& visit)
{
    if (start == nullptr)
        return;
    // Owning the iterator here releases it on each way out, including a visitor that stops the
    // walk or throws.
    std::unique_ptr<qmt_data::IGroupIterator, IteratorRelease> iterator(
        start->CreateIterator(localeName.empty() ? nullptr : localeName.c_str()));
    if (iterator == nullptr)
        return;
    // The iterator already stands on the start group, so the visitor sees that one before the
    // first Next().
    for (qmt_data::IGroup* group = iterator->GetCurrent(); group != nullptr; group = iterator->Next())
        if (!visit(group, iterator->GetDepth()))
            break;
}

std::size_t CollectGroupAncestors(GroupSet& result, const GroupSet& start)
{
    // The collection, and with it the root, is taken from the first element alone, so the groups
    // in the set must belong to one collection. If that element is null, the result stays as it
    // was, without the root.
    if (start.empty() || *start.begin() == nullptr)
        return result.size();
    qmt_data::IGroups* groups = (*start.begin())->GetCollection();
    qmt_data::IGroup* root = groups != nullptr ? groups->GetRootGroup() : nullptr;
    if (root == nullptr)
        return result.size();
    result.insert(root);
    // The loop variable itself climbs through the parents; the set being read is not changed by
    // that. For a tree Root, A, B (each below the one before) and a start of {B}, it adds B, then
    // A, and stops at Root, which was inserted above.
    for (qmt_data::IGroup* group : start) {
        if (group == nullptr || !group->IsInTree())
            continue;
        // The walk up ends at the root; the bound guards against a cycle.
        for (int depth = 0; group != nullptr && group != root && depth < 10000; ++depth) {
            result.insert(group);
            group = group->GetParentGroup();
        }
    }
    return result.size();
}

std::size_t SortGroupsInTreeOrder(GroupList& groups)
{
    // Fewer than two groups need no sorting. As the first group supplies the collection, a null
    // one leaves the list in its old order.
    if (groups.size() < 2 || groups.front() == nullptr)
        return groups.size();
    qmt_data::IGroups* collection = groups.front()->GetCollection();
    qmt_data::IGroup* root = collection != nullptr ? collection->GetRootGroup() : nullptr;
    if (root == nullptr)
        return groups.size();
    // Holds what the walk has not met yet. Working on a copy leaves the caller's list untouched
    // until the sorted one is complete.
    GroupList rest = groups;
    GroupList sorted;
    sorted.reserve(groups.size());
    WalkGroupTree(root, GetConfiguredLocaleNameW(), [&](qmt_data::IGroup* group, std::uint32_t) {
        const auto found = std::find(rest.begin(), rest.end(), group);
        if (found != rest.end()) {
            sorted.push_back(group);
            // Takes out one entry per visit, so a second copy of the same group stays in the rest
            // and ends up behind the sorted part.
            rest.erase(found);
        }
        // Ends the walk once the last group is placed. With {B, X, A}, where X is outside the
        // tree, the rest never empties, the walk runs to its end, and the result is A, B, X.
        return !rest.empty();
    });
    sorted.insert(sorted.end(), rest.begin(), rest.end());
    groups = std::move(sorted);
    return groups.size();
}

std::array<int, 7> WeekdayBoxOrder(int firstDayOfWeek)
{
    // A first day outside 0 to 6 (an unchecked setting) still gives seven
    // different weekdays.
    const int first = ((firstDayOfWeek % 7) + 7) % 7;
    // A first day of 6 gives 6, 0, 1, 2, 3, 4, 5. A first day of -1 gives the same, as -1 % 7 is
    // -1 in C++ and adding 7 makes it 6.
    std::array<int, 7> order{};
    for (int i = 0; i < 7; ++i)
        order[std::size_t(i)] = (first + i) % 7;
    return order;
}

int WeekdayFlagsFromBoxes(const std::vector<bool>& boxes, int firstDayOfWeek, bool withHoliday,
                          std::uint8_t flags[8])
{
    const std::array<int, 7> order = WeekdayBoxOrder(firstDayOfWeek);
    int set = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        // A box missing from a short vector counts as not checked, so the seven weekday flags are
        // written in any case. With first day 6, a checked box 0 sets flags[6].
        const bool on = i < boxes.size() && boxes[i];
        flags[order[i]] = on ? 1 : 0;
        set += on ? 1 : 0;
    }
    // Without the holiday box flags[7] is not written and keeps the caller's value.
    if (withHoliday) {
        const bool on = boxes.size() > 7 && boxes[7];
        flags[7] = on ? 1 : 0;
        set += on ? 1 : 0;
    }
    return set;
}

std::u16string FormatUserName(const stk::CStringFormatter& formatter, std::int32_t id,
                              std::u16string_view email, std::u16string_view name)
{
    stk::CStringFormatter::Parameters parameters;
    parameters[u"id"] = Decimal(id);
    parameters[u"email"] = std::u16string(email);
    parameters[u"name"] = std::u16string(name);
    try {
        return formatter.Apply(parameters);
    } catch (const stk::CStringFormatterException&) {
        // Only the formatter's own exception leads to the e-mail; any other passes on to the
        // caller.
        return std::u16string(email);
    }
}

std::u16string FormatDataItemDialogTitle(std::u16string_view templateText, std::u16string_view newText,
                                         std::u16string_view editText, std::u16string_view showText,
                                         std::int32_t itemId, bool readOnly)
{
    // Id 0 marks an item not yet stored. Its text is returned as it stands, without expansion, so
    // percent signs in it stay and readOnly plays no part.
    if (itemId == 0)
        return std::u16string(newText);
    return ExpandInsertTemplate(templateText, {std::u16string(readOnly ? showText : editText), itemId});
}

} // namespace qmt_toolkit
