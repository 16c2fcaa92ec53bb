#pragma once
// Whether items that name their parent by id (a schedule's groups) form one
// tree: one item at the top, and every other item below it. A reader of a
// file and the service check the same links with this one function.
//
// A parent id of 0 or less names none: the item stands at the top. A
// parent id that names no item of the links is left to the caller (a
// reference that points nowhere), so that such an item is neither a top
// nor part of a cycle here.

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace qmt_core {

struct ParentLinksFault
{
    enum Kind
    {
        None,
        OwnParent, // ids: the item
        Cycle,     // ids: the items of the cycle, in the order of their links
        SecondTop, // ids: the first two items at the top, by id
    };
    Kind kind = None;
    std::vector<std::int64_t> ids;
};

// The first fault of the links (id, parent id): an item that is its own
// parent, a cycle of parents (the one met from the lowest id), or a second
// item at the top.
inline ParentLinksFault FindParentLinksFault(std::vector<std::pair<std::int64_t, std::int64_t>> links)
{
    std::sort(links.begin(), links.end());
    std::map<std::int64_t, std::int64_t> parents(links.begin(), links.end());
    ParentLinksFault fault;
    for (const auto& [id, parent] : links)
        if (id == parent) {
            fault.kind = ParentLinksFault::OwnParent;
            fault.ids = {id};
            return fault;
        }
    // Each item's chain of parents, followed until it leaves the links, meets
    // an item whose chain is known to end, or returns to itself.
    std::map<std::int64_t, bool> ends;
    for (const auto& [id, parent] : links) {
        std::vector<std::int64_t> chain;
        std::int64_t at = id;
        for (;;) {
            if (ends.count(at))
                break;
            const auto next = parents.find(at);
            if (next == parents.end() || next->second <= 0 || !parents.count(next->second))
                break;
            const auto seen = std::find(chain.begin(), chain.end(), at);
            if (seen != chain.end()) {
                fault.kind = ParentLinksFault::Cycle;
                fault.ids.assign(seen, chain.end());
                return fault;
            }
            chain.push_back(at);
            at = next->second;
        }
        for (const std::int64_t item : chain)
            ends[item] = true;
        ends[at] = true;
    }
    for (const auto& [id, parent] : links)
        if (parent <= 0)
            fault.ids.push_back(id);
    if (fault.ids.size() > 1) {
        fault.kind = ParentLinksFault::SecondTop;
        fault.ids.resize(2);
        return fault;
    }
    fault.ids.clear();
    return fault;
}

} // namespace qmt_core
