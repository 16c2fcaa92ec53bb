#pragma once
// DataItems.h: the toolkit's reads of whole collections of the data object,
// as vectors in collection order (empty without a data object).

#include "qmt_data.h"

#include <algorithm>
#include <vector>

namespace qmt_toolkit::detail {

template <typename Item, typename Collection> std::vector<Item*> AllItems(Collection* collection)
{
    std::vector<Item*> items;
    if (collection == nullptr)
        return items;
    items.resize(std::size_t(std::max(0, collection->GetCount())));
    items.resize(std::size_t(std::max(0, collection->GetItems(items.data()))));
    return items;
}

inline std::vector<qmt_data::IEmployee*> AllEmployees(qmt_data::IData* data)
{
    return AllItems<qmt_data::IEmployee>(data != nullptr ? data->GetEmployees() : nullptr);
}

inline std::vector<qmt_data::IGroup*> AllGroups(qmt_data::IData* data)
{
    return AllItems<qmt_data::IGroup>(data != nullptr ? data->GetGroups() : nullptr);
}

inline qmt_data::IGroup* RootGroup(qmt_data::IData* data)
{
    qmt_data::IGroups* groups = data != nullptr ? data->GetGroups() : nullptr;
    return groups != nullptr ? groups->GetRootGroup() : nullptr;
}

} // namespace qmt_toolkit::detail
