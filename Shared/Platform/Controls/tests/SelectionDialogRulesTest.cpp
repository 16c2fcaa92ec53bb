/*
 * Checks plain functions that take values and return values, so no dialog, settings or application
 * object has to exist. They decide how a group selection starts, what its options menu shows,
 * which employee rows are ticked and which saved filter row is selected. Each test builds its
 * input in place and shares no state with the others, so they can run in any order.
 */
#include "SelectionDialogRules.h"

#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

struct ModeCase
{
    const char* name;
    GroupSelectionInput input;
    GroupSelectionMode expected;
};

// Without singleOnly the options are allowed when the setting is on or more than one group is
// handed in. Two groups switch severalGroups on even with the key off; the union key passes
// through unchanged in every row.
TEST(GroupSelectionMode, MatrixOfCallerSettingsAndPreselection)
{
    // singleOnly, enable setting, multiple key, union key, preselected -> options shown, check tree, union
    const ModeCase cases[] = {
        {"plain single choice", {false, false, false, true, 0}, {false, false, true}},
        {"enabled but key off", {false, true, false, true, 1}, {true, false, true}},
        {"enabled and key on", {false, true, true, false, 0}, {true, true, false}},
        {"key on but not enabled", {false, false, true, true, 1}, {false, false, true}},
        {"two handed in, not enabled", {false, false, false, true, 2}, {true, true, true}},
        {"single only with two handed in", {true, true, true, true, 2}, {false, false, true}},
        {"single only, enabled", {true, true, false, true, 0}, {false, false, true}},
    };
    for (const ModeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GroupSelectionMode mode = StartGroupSelection(c.input);
        EXPECT_EQ(mode.multipleAllowed, c.expected.multipleAllowed);
        EXPECT_EQ(mode.severalGroups, c.expected.severalGroups);
        EXPECT_EQ(mode.unionOfGroups, c.expected.unionOfGroups);
    }
}

// The union tick follows its flag even while the command is disabled: {true, false, true} gives
// checked but not enabled.
TEST(GroupSelectionMode, UnionCommandOnlyEnabledWithSeveralGroups)
{
    const OptionsMenuState single = GetOptionsMenuState({true, false, true});
    EXPECT_FALSE(single.severalChecked);
    EXPECT_TRUE(single.unionChecked);
    EXPECT_FALSE(single.unionEnabled);
    const OptionsMenuState several = GetOptionsMenuState({true, true, false});
    EXPECT_TRUE(several.severalChecked);
    EXPECT_FALSE(several.unionChecked);
    EXPECT_TRUE(several.unionEnabled);
}

// The predicate counts only at the first filling; afterwards row 1, which it rejects, is checked
// as well.
TEST(EmployeeRowChecks, FirstFillingKeepsHandedInChecksLaterFillingsCheckAll)
{
    const std::vector<int> rows{1, 2, 3};
    const auto handedIn = [](int id) { return id == 2; };
    EXPECT_EQ(EmployeeRowChecks(rows, true, handedIn), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(EmployeeRowChecks(rows, false, handedIn), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(EmployeeRowChecks(std::vector<int>{}, true, handedIn).empty());
}

TEST(SavedFilterSelection, RowToSelect)
{
    struct Case
    {
        std::vector<int> ids;
        int wanted;
        int row;
    } const cases[] = {
        {{4, 7, 9}, 7, 1},
        {{4, 7, 9}, 5, 0},  // unknown id: first row
        {{4, 7, 9}, -1, 0}, // none asked for: first row
        {{}, 7, -1},        // no filters: nothing selected
    };
    for (const Case& c : cases)
        EXPECT_EQ(SavedFilterRowToSelect(c.ids, c.wanted), c.row) << c.wanted;
}

TEST(SavedFilterSelection, NamesOrderedIgnoringCase)
{
    const std::vector<std::u16string> names{u"night", u"Alpha", u"beta"};
    // The result holds indices into names: 1 is Alpha, 2 is beta, 0 is night.
    EXPECT_EQ(SortedNameOrder(names, u"en-US"), (std::vector<std::size_t>{1, 2, 0}));
}

} // namespace
