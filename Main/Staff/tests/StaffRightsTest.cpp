// What the staff administration lets a user do: the group and employee
// rights across full, restricted and read-only users, as one table each.

#include "StaffRights.h"
#include "StaffTestData.h"

#include <gtest/gtest.h>
#include <qmt_data_leave.h>
#include <qmt_data_users.h>
#include <tuple>

using namespace qmt_staff;
using staff_test::CStaffData;

namespace {

// Users: 1 the administrator (full), 7 restricted, 8 read-only.
struct User
{
    // Handed with the admin flag to CStaffData, which sets up the current user of a case from the
    // two.
    std::int32_t collaborator;
    bool admin;
};
constexpr User kFull{1, true};
constexpr User kRestricted{7, false};
constexpr User kReadOnly{8, false};

} // namespace

TEST(StaffRights, GroupButtonsAcrossFullRestrictedAndReadOnlyUsers)
{
    const struct
    {
        User user;
        int group;
        // Limits which groups open in a window. At 0 the restricted user opens group 3, which he
        // can only read; at 1 that group stays closed; at 2 even the writable group 4 does.
        // Sorting is not bound to it: group 4 keeps its sort right at 2.
        int windowRestriction;
        // create, copy, open, edit, remove, move, sort
        bool create, copy, open, edit, remove, move, sort;
    } cases[] = {
        {kFull, 1, 0, true, false, true, true, false, false, false}, // the root: edit only
        {kFull, 2, 0, true, true, true, true, true, true, true},
        {kFull, 6, 0, true, true, true, true, true, true, false}, // no sibling to sort with
        {kRestricted, 4, 0, false, false, true, true, false, false, true}, // Night and Day both writable
        {kRestricted, 2, 0, false, false, true, true, false, false, false}, // Ward B is only readable
        {kRestricted, 3, 0, false, false, true, false, false, false, false}, // shown, not edited
        {kRestricted, 3, 1, false, false, false, false, false, false, false}, // only writable groups open
        {kRestricted, 4, 2, false, false, false, false, false, false, true}, // the group window never opens
        {kReadOnly, 2, 0, false, false, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        // Fresh data for each case, so that the restriction set on one case's user cannot reach
        // the next.
        CStaffData t(c.user.collaborator, c.user.admin);
        ASSERT_TRUE(t.loaded);
        t.data.GetCurrentUser()->SetOpenGroupWindowRestriction(c.windowRestriction);
        const GroupRights r = RightsForGroup(&t.data, t.data.GetCurrentUser(), t.Group(c.group));
        // All seven rights are compared at once, so both tuples must name them in the same order.
        // The outer parentheses keep the macro from splitting its arguments at the commas inside
        // the braces. The case number counts the rows from 0.
        EXPECT_EQ((std::tuple{r.create, r.copy, r.open, r.edit, r.remove, r.move, r.sort}),
                  (std::tuple{c.create, c.copy, c.open, c.edit, c.remove, c.move, c.sort}))
            << "case " << (&c - cases);
    }
}

TEST(StaffRights, EmployeeButtonsAcrossFullRestrictedAndReadOnlyUsers)
{
    const struct
    {
        User user;
        // Without a selected employee the full user still creates and sorts, as neither needs one,
        // but can no longer open, edit or remove.
        int employee; // 0: none selected
        // At 0 the restricted user opens employees 1 and 3, at 1 only the writable employee 1, and
        // at 2 neither, even with the update right. The delete right is left alone by it.
        int visibility;
        // These count for the restricted user alone: the full user's rows have all three off and
        // lose nothing by it, and the read-only user's row has all three on and gains nothing.
        bool createRight, updateRight, deleteRight; // the restricted user's permit
        bool create, open, edit, remove, sort;
    } cases[] = {
        {kFull, 1, 0, false, false, false, true, true, true, true, true},
        {kFull, 0, 0, false, false, false, true, false, false, false, true},
        {kRestricted, 1, 0, true, true, false, true, true, true, false, false}, // Cy is only readable: no sort
        {kRestricted, 1, 0, false, false, true, false, true, false, true, false},
        {kRestricted, 3, 0, true, true, true, true, true, false, false, false}, // a read-only employee opens to show
        {kRestricted, 3, 1, true, true, true, true, false, false, false, false}, // ... not when hidden from him
        {kRestricted, 1, 1, true, true, true, true, true, true, true, false},
        {kRestricted, 1, 2, true, true, true, true, false, false, true, false}, // deleting stays
        {kReadOnly, 1, 0, true, true, true, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        CStaffData t(c.user.collaborator, c.user.admin);
        ASSERT_TRUE(t.loaded);
        // The permit belongs to the data in t, so what is set on it here is what the rights are
        // worked out from below.
        qmt_data::IUserPermit* user = t.data.GetCurrentUser();
        user->SetEmployeeMasterDataVisibilityRestriction(c.visibility);
        user->SetCreateEmployees(c.createRight);
        user->SetUpdateEmployeeMasterData(c.updateRight);
        user->SetDeleteEmployees(c.deleteRight);
        // The same three employees in every case. The sort right depends on this list and the
        // user, not on the selection, and employee 3 in it is what denies sorting in every
        // restricted row.
        const std::vector<qmt_data::IEmployee*> listed{t.Employee(1), t.Employee(2), t.Employee(3)};
        const EmployeeRights r = RightsForEmployee(&t.data, user, t.Employee(c.employee), listed);
        EXPECT_EQ((std::tuple{r.create, r.open, r.edit, r.remove, r.sort}),
                  (std::tuple{c.create, c.open, c.edit, c.remove, c.sort}))
            << "case " << (&c - cases);
    }
}

TEST(StaffRights, WithoutACurrentUserNothingIsAllowed)
{
    CStaffData t;
    // The table above gives the full user every right on group 2, so a refusal here is owed to the
    // missing user and not to the group.
    const GroupRights g = RightsForGroup(&t.data, nullptr, t.Group(2));
    EXPECT_FALSE(g.create || g.open || g.edit || g.remove || g.move || g.sort);
    const EmployeeRights e = RightsForEmployee(&t.data, nullptr, t.Employee(1), {t.Employee(1), t.Employee(2)});
    EXPECT_FALSE(e.create || e.open || e.edit || e.remove || e.sort);
    // A view asking for a group's dialog without a schedule or a group.
    for (const OpenRule rule : {GroupDialogFromView(nullptr, t.Group(2)), GroupDialogFromView(&t.data, nullptr)})
        EXPECT_EQ((std::pair{rule.open, rule.readOnly}), (std::pair{false, true}));
}

TEST(StaffRights, AViewOpensAGroupOnlyAsTheWindowRestrictionAllows)
{
    const struct
    {
        User user;
        int group, restriction;
        // A refused window is also reported as read-only, even for a group the user may write:
        // group 2 gives true and false at restriction 1, but false and true at 2.
        bool open, readOnly;
    } cases[] = {
        {kFull, 3, 0, true, false},
        {kRestricted, 3, 0, true, true},
        {kRestricted, 3, 1, false, true},
        {kRestricted, 2, 1, true, false},
        {kRestricted, 2, 2, false, true},
    };
    for (const auto& c : cases) {
        CStaffData t(c.user.collaborator, c.user.admin);
        t.data.GetCurrentUser()->SetOpenGroupWindowRestriction(c.restriction);
        // No user is passed: the rule takes the data's current user, whose restriction was set
        // just before.
        const OpenRule rule = GroupDialogFromView(&t.data, t.Group(c.group));
        EXPECT_EQ((std::pair{rule.open, rule.readOnly}), (std::pair{c.open, c.readOnly})) << "case " << (&c - cases);
    }
}

TEST(StaffRights, LeaveRunsNeedAWriterWithMasterDataRightsAndAnEntitledLeaveType)
{
    const struct
    {
        const char* name;
        User user;
        // Each of these two flags takes away a single condition, so its row differs in one point
        // from a row that is offered the run.
        bool withoutUpdateRight;
        bool withoutEntitledLeaveType;
        bool offered;
    } cases[] = {
        {"full", kFull, false, false, true},
        {"restricted with the master-data right", kRestricted, false, false, true},
        {"restricted without it", kRestricted, true, false, false},
        {"read-only", kReadOnly, false, false, false},
        {"full, but no leave type carries entitlements", kFull, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStaffData t(c.user.collaborator, c.user.admin);
        ASSERT_TRUE(t.loaded);
        // The right is only ever taken away here. The restricted row that expects the run relies
        // on the test data granting it.
        if (c.withoutUpdateRight)
            t.data.GetCurrentUser()->SetUpdateEmployeeMasterData(false);
        // Every leave type loses the flag, since a single one still carrying entitlements could be
        // enough for the run to be offered.
        if (c.withoutEntitledLeaveType)
            for (std::int32_t i = 0; i < t.data.GetLeaveTypes()->GetCount(); ++i)
                t.data.GetLeaveTypes()->GetAt(i)->SetEntitled(false);
        EXPECT_EQ(MayRunLeaveStatements(&t.data), c.offered);
    }
    // Neither null nor a data module into which nothing was loaded may crash the question; both
    // simply get a refusal.
    EXPECT_FALSE(MayRunLeaveStatements(nullptr));
    qmt_data::CData empty;
    EXPECT_FALSE(MayRunLeaveStatements(&empty)) << "nothing loaded";
}
