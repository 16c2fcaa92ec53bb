// The group dialog's model without a widget: what a new group, a copy and
// an edited group start with, the checks, and the document a save posts.

#include "GroupEditor.h"
#include "StaffTestData.h"

#include <gtest/gtest.h>
#include <RequestResults.h>
#include <qmt_data_groups.h>

using namespace qmt_staff;
using masterdata_test::Narrow;
using staff_test::CStaffData;

namespace {

// Looks for a fragment anywhere in the text, so the checks of a posted document do not depend on
// the order of its fields.
bool Holds(const std::u16string& text, std::u16string_view part)
{
    return text.find(part) != std::u16string::npos;
}

} // namespace

TEST(GroupEditor, NewCopyAndEditStartFromTheirOwnFields)
{
    CStaffData t;
    t.Group(2)->SetColorNameBk(0x123456);
    GroupFields defaults;
    defaults.bold = true;
    // The third and fourth arguments choose the start: no group and true is a new group, a group
    // and true is a copy, a group and false is an edit. The second is the parent.
    const GroupFields fresh = CGroupEditor(&t.data, t.Group(2), nullptr, true).InitialFields(u" (copy)", defaults);
    EXPECT_TRUE(fresh.name.empty());
    EXPECT_TRUE(fresh.bold) << "a new group takes the defaults";
    const GroupFields copy = CGroupEditor(&t.data, t.Group(1), t.Group(2), true).InitialFields(u" (copy)", defaults);
    EXPECT_EQ(copy.name, u"Ward A (copy)");
    // The colour set on group 2 above differs from the defaults, which shows that the copy reads
    // the group itself.
    EXPECT_EQ(copy.nameBackground, 0x123456u);
    EXPECT_FALSE(copy.bold) << "a copy takes the group's fields, not the defaults";
    // The same suffix is passed for an edit but must not be added to the name.
    const GroupFields edited = CGroupEditor(&t.data, t.Group(1), t.Group(2), false).InitialFields(u" (copy)", defaults);
    EXPECT_EQ(edited.name, u"Ward A");

    t.Group(3)->SetName(std::u16string(100, u'x').c_str());
    const GroupFields longCopy = CGroupEditor(&t.data, t.Group(1), t.Group(3), true).InitialFields(u" (copy)", {});
    EXPECT_EQ(longCopy.name.size(), 100u) << "the name is cut so that the suffix fits";
    // The suffix takes 7 of the 100 characters, so it starts at index 93, after what is left of
    // the name.
    EXPECT_EQ(longCopy.name.substr(93), u" (copy)");
}

TEST(GroupEditor, TheChecksRefuseAnEmptyNameAndASiblingsExactName)
{
    CStaffData t;
    const CGroupEditor create(&t.data, t.Group(2), nullptr, true);
    GroupFields fields;
    EXPECT_EQ(create.Check(fields), GroupProblem::EmptyName);
    // The parent is group 2, so the name is compared with that group's children only. A name used
    // elsewhere in the tree, such as Ward B, is accepted.
    fields.name = u"Day";
    EXPECT_EQ(create.Check(fields), GroupProblem::SiblingHasName);
    fields.name = u"Ward B";
    EXPECT_EQ(create.Check(fields), GroupProblem::None) << "Ward B is no sibling of the new group";
    // The root has no parent and so no siblings, and the check must work with a null parent.
    const CGroupEditor root(&t.data, nullptr, t.Group(1), false);
    fields.name = u"";
    EXPECT_EQ(root.Check(fields), GroupProblem::EmptyName) << "the root needs a name too";
}

TEST(GroupEditor, AnEditPostsTheGroupUnderUpdatesKeepingWhatTheDialogDoesNotShow)
{
    CStaffData t;
    // The description and the requirement are not set through the fields. Finding them in the post
    // shows that an edit sends the stored group with the changed fields laid over it, so that
    // nothing is lost.
    t.Group(4)->SetDescription(u"Kept");
    t.Group(4)->SetRequirement(0, 3);
    const CGroupEditor editor(&t.data, t.Group(2), t.Group(4), false);
    GroupFields fields = editor.InitialFields(u" (copy)", {});
    // Red is the lowest byte of the number but comes first in the posted text, so 0x0000FF is sent
    // as FF0000.
    fields.scheduleBackground = 0x0000FF; // red
    // Starts at 0 so that the -1 expected below proves that Save wrote to it.
    std::int32_t newId = 0;
    EXPECT_EQ(editor.Save(&t.rest, fields, u"Create", u"Change", nullptr, newId), 0);
    EXPECT_EQ(newId, -1) << "an edited group is no new one";
    ASSERT_EQ(t.rest.posts.size(), 1u);
    const std::u16string& posted = t.rest.posts[0].changes;
    EXPECT_EQ(t.rest.posts[0].description, u"Change");
    EXPECT_TRUE(Holds(posted, u"{\"group\":{\"u\":[{")) << Narrow(posted);
    for (std::u16string_view part : {u"\"id\":4", u"\"description\":\"Kept\"", u"\"monday_requirement\":3",
                                     u"\"parent_group_id\":2", u"\"position\":1", u"\"color_schedule_bk\":\"FF0000\""})
        EXPECT_TRUE(Holds(posted, part)) << Narrow(part) << " in " << Narrow(posted);
}

TEST(GroupEditor, ANewGroupAndACopyArePostedUnderCreatesBelowTheParentAfterTheLastPosition)
{
    const struct
    {
        int source; // 0: a new group
        const char16_t* name;
    } cases[] = {{0, u"Ward C"}, {3, u"Ward B (copy)"}};
    for (const auto& c : cases) {
        CStaffData t;
        t.Group(3)->SetDescription(u"Not copied");
        // Group 7 is not placed directly below the parent used here, yet its position counts: the
        // new group gets 8 + 1 = 9, the next after the highest in the whole tree.
        t.Group(7)->SetPosition(8); // deep in the tree
        const CGroupEditor editor(&t.data, t.Group(1), t.Group(c.source), true);
        GroupFields fields = editor.InitialFields(u" (copy)", {});
        // A copy already has its name from InitialFields, the source's name with the suffix, so
        // only a new group is given one.
        if (c.source == 0)
            fields.name = c.name;
        std::int32_t newId = 0;
        EXPECT_EQ(editor.Save(&t.rest, fields, u"Create", u"Change", nullptr, newId), 0);
        ASSERT_EQ(t.rest.posts.size(), 1u);
        const std::u16string& posted = t.rest.posts[0].changes;
        EXPECT_EQ(t.rest.posts[0].description, u"Create");
        // The empty description matters for the copy: the text set on group 3 must not go along
        // with it.
        for (std::u16string_view part : {std::u16string_view(u"{\"group\":{\"c\":[{"),
                                         std::u16string_view(u"\"parent_group_id\":1"),
                                         std::u16string_view(u"\"position\":9"), std::u16string_view(u"\"description\":\"\"")})
            EXPECT_TRUE(Holds(posted, part)) << Narrow(part) << " in " << Narrow(posted);
        EXPECT_TRUE(Holds(posted, std::u16string(u"\"name\":\"") + c.name + u"\"")) << Narrow(posted);
        // The quote before id keeps this from matching parent_group_id, which the document does
        // contain.
        EXPECT_FALSE(Holds(posted, u"\"id\":")) << "a new group goes without an id";
    }
}

// A save the service refuses, or one without a service or a schedule to
// save to, gives no new id and posts nothing.
TEST(GroupEditor, AFailedSaveGivesNoNewId)
{
    const struct
    {
        const char* what;
        bool withService;
        bool withSchedule;
        int result;
    } cases[] = {
        {"refused by the service", true, true, qmt_results::kDuplicate},
        {"without a service", false, true, qmt_results::kOtherFailure},
        {"without a service or a schedule", false, false, qmt_results::kOtherFailure},
    };
    for (const auto& c : cases) {
        CStaffData t;
        // The service is set to refuse in each case, so a different result shows that Save gave up
        // before asking it.
        t.rest.result = qmt_results::kDuplicate;
        const CGroupEditor editor(c.withSchedule ? &t.data : nullptr, t.Group(1), nullptr, true);
        GroupFields fields;
        fields.name = u"Ward C";
        std::int32_t newId = 0;
        EXPECT_EQ(editor.Save(c.withService ? &t.rest : nullptr, fields, u"Create", u"Change", nullptr, newId),
                  c.result)
            << c.what;
        EXPECT_EQ(newId, -1) << c.what;
        // A refused save was still sent and counts as one post; without a service there is none.
        EXPECT_EQ(t.rest.posts.size(), c.withService ? 1u : 0u) << c.what;
    }
}
