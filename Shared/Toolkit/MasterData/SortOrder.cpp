/*
 * Works out new positions for a reordered list and whether a sort dialog closes after its post.
 */
#include "SortOrder.h"

#include <RequestResults.h>

namespace qmt_masterdata {

std::vector<std::int32_t> DealOutPositions(const std::vector<std::int32_t>& positionsInListOrder)
{
    // The set drops duplicates and sorts: {5, 2, 2} becomes {2, 5}, then 6 is added, giving {2, 5,
    // 6}.
    std::set<std::int32_t> values(positionsInListOrder.begin(), positionsInListOrder.end());
    std::int32_t next = values.empty() ? 0 : *values.rbegin();
    while (values.size() < positionsInListOrder.size())
        values.insert(++next);
    return {values.begin(), values.end()};
}

SortReaction ReactToSortResult(int result)
{
    if (result == qmt_results::kSuccess)
        return {true, 1};
    const qmt_results::ResultRule rule = qmt_results::RuleForResult(result);
    if (rule.dialogEndCode != 0)
        return {true, rule.dialogEndCode};
    return {false, 0};
}

} // namespace qmt_masterdata
