#pragma once
// DataItems.h: the toolkit's reads of whole collections of the data object,
// as vectors in collection order (empty without a data object).

#include "qmt_data.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace qmt_toolkit::detail {

// A collection's count as a size: top-level collections count in signed
// integers, child collections in unsigned ones.
template <typename Count> std::size_t CountAsSize(Count count)
{
    if constexpr (std::is_signed_v<Count>)
        return count < 0 ? 0 : std::size_t(count);
    else
        return std::size_t(count);
}

template <typename Item, typename Collection> std::vector<Item*> AllItems(Collection* collection)
{
    std::vector<Item*> items;
    if (collection == nullptr)
        return items;
    items.resize(CountAsSize(collection->GetCount()));
    items.resize(std::min(items.size(), CountAsSize(collection->GetItems(items.data()))));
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
