#pragma once
// SortOrder.h: storing the order a user gave a list of master-data items.
// The positions the items already hold are dealt out again in the new list
// order (equal positions are first spread over the values after the
// largest); only the items whose position changes are sent, each with its id
// and position only.

#include "ItemEditor.h"
#include "MasterDataKinds.h"

#include <RequestResults.h>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

namespace qmt_masterdata {

// The new position of each item, given the current positions in the new
// list order: the k-th item gets the k-th smallest of the distinct current
// positions, extended by largest + 1, largest + 2, ... until there is one
// value per item. Positions are never renumbered from 0 or 1.
std::vector<std::int32_t> DealOutPositions(const std::vector<std::int32_t>& positionsInListOrder);

// What a sort dialog does with the result of its post: 0 ends with IDOK;
// 1 to 3 with 1001 to 1003; every other code (the duplicate included) keeps
// it open so that the user can try again or cancel.
struct SortReaction
{
    bool end = false;
    int endCode = 0;
};
SortReaction ReactToSortResult(int result);

// Stores the order of the items (live items of one collection, in the new
// list order). Answers -1 when nothing changed (no post is made), else the
// REST result of the one post.
template <typename Item>
int StoreSortOrder(qmt_rest_api::IRestAPI* rest, const std::vector<Item*>& items, std::u16string_view description)
{
    using Traits = Kind<Item>;
    std::vector<std::int32_t> current;
    current.reserve(items.size());
    for (Item* item : items)
        current.push_back(Traits::Position(item));
    const std::vector<std::int32_t> positions = DealOutPositions(current);
    qmt_rest::CScheduleDataChanges changes(true);
    changes.mode = 1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (positions[i] == current[i])
            continue;
        auto* collection = items[i]->GetCollection();
        Item* copy = collection != nullptr ? collection->CreateItem() : nullptr;
        if (copy == nullptr)
            return qmt_results::kOtherFailure;
        Traits::CopyFrom(copy, items[i]);
        Traits::SetPosition(copy, positions[i]);
        qmt_rest::CScheduleDataChanges::AddItem(changes.updated, copy);
    }
    if (qmt_rest::CScheduleDataChanges::CountItems(changes.updated) == 0)
        return -1;
    return PostChanges(rest, changes, description);
}

} // namespace qmt_masterdata
