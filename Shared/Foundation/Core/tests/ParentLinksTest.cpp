// One tree of parent links, or the first fault that keeps items out of it.

#include "ParentLinks.h"

#include <gtest/gtest.h>

namespace {

using qmt_core::FindParentLinksFault;
using qmt_core::ParentLinksFault;

TEST(ParentLinks, OneTreeOrItsFirstFault)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<std::int64_t, std::int64_t>> links;
        ParentLinksFault::Kind kind;
        std::vector<std::int64_t> ids;
    } cases[] = {
        {"no items", {}, ParentLinksFault::None, {}},
        {"one tree", {{1, 0}, {2, 1}, {3, 1}, {4, 3}}, ParentLinksFault::None, {}},
        {"a negative parent is none", {{1, -1}, {2, 1}}, ParentLinksFault::None, {}},
        {"its own parent", {{1, 0}, {2, 2}}, ParentLinksFault::OwnParent, {2}},
        {"each other's parent", {{1, 2}, {2, 1}}, ParentLinksFault::Cycle, {1, 2}},
        {"a cycle below a tree", {{1, 0}, {5, 7}, {7, 6}, {6, 5}, {2, 5}}, ParentLinksFault::Cycle, {5, 7, 6}},
        {"a second top", {{7, 0}, {1, 0}, {2, 1}}, ParentLinksFault::SecondTop, {1, 7}},
        // A parent that names no item is the caller's to judge.
        {"a parent that names no item", {{1, 0}, {2, 99}}, ParentLinksFault::None, {}},
    };
    for (const auto& c : cases) {
        const ParentLinksFault fault = FindParentLinksFault(c.links);
        EXPECT_EQ(fault.kind, c.kind) << c.name;
        EXPECT_EQ(fault.ids, c.ids) << c.name;
    }
}

} // namespace
