// The memberships of an employee: the state a group shows, the order of a
// group's periods and the memberships dialog's buttons as tables; the
// memberships dialog and the membership dialog on their real templates over
// the real data module, driven by control id.

#include "EmployeeChildMembershipsDlg.h"
#include "EmployeeDlg.h"
#include "MembershipDlgs.h"
#include "MembershipRules.h"
#include "OrganisationTestSupport.h"
#include "StaffTestData.h"

#include <CustomListCtrl.h>
#include <NumericEdits.h>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <ResourceLibrary.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <qmt_data_employees.h>
#include <string>
#include <vector>

using namespace qmt_staff;
using organisation_test::Enabled;
using qmt_platform::CModalScript;

namespace {

// Takes the date year first, as the tables below write it, and reorders it for `DateToDayNumber`,
// which wants month, day, year.
DayNumber Day(std::uint32_t year, std::uint32_t month, std::uint32_t day)
{
    return DateToDayNumber(month, day, year);
}

// A membership that only counts how often it is released.
class CountedMembership final : public qmt_data::IMembership
{
public:
    // Keeps a reference to the test's counter, so several memberships can add to one count. The
    // counter has to outlive them.
    explicit CountedMembership(int& releases) : m_releases(releases) {}
    qmt_data::IData* GetData() override { return nullptr; }
    void SetID(std::int32_t) override {}
    // -1 is also the id that a newly added membership has before it is stored.
    std::int32_t GetID() override { return -1; }
    bool References(qmt_data::IItem*) override { return false; }
    const char16_t* GetTypeKey() override { return u"membership"; }
    const char16_t* ToJSONString() override { return u"{}"; }
    const char16_t* ToJSONString(std::int32_t) override { return u"{}"; }
    // Counts and deletes nothing, so an instance can live on the stack and survive the dialog that
    // releases it.
    void ReleaseIfDetached() override { ++m_releases; }
    qmt_data::IMemberships* GetCollection() override { return nullptr; }
    qmt_data::IEmployee* GetEmployee() override { return nullptr; }
    qmt_data::IGroup* GetGroup() override { return nullptr; }
    void SetGroup(qmt_data::IGroup*) override {}
    std::uint32_t GetStart() override { return 0; }
    void SetStart(std::uint32_t) override {}
    std::uint32_t GetEnd() override { return 0; }
    void SetEnd(std::uint32_t) override {}
    std::int32_t GetRate() override { return 100; }
    void SetRate(std::int32_t) override {}
    void CopyFrom(qmt_data::IMembership*) override {}

private:
    int& m_releases;
};

// Gives each test loaded staff data, settings, recorded message boxes and a detached employee from
// which memberships can be made. A membership has one owner: the fixture, which releases it in
// `TearDown`, or the dialog it is handed to.
class MembershipDlgsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in `SetUp` keeps the test body from running, so the tests can rely on
        // the resources, the data and `scratch`.
        ASSERT_TRUE(organisation_test::UseProgramResources());
        ASSERT_TRUE(staff.loaded);
        // Created through the collection but never stored, so the tests can hang memberships on it
        // without touching the loaded employees.
        scratch = staff.data.GetEmployees()->CreateItem();
        ASSERT_NE(scratch, nullptr);
    }
    void TearDown() override
    {
        // The memberships go before the employee whose collection made them. Those handed to a
        // dialog are not in `made`; listing them here too would release them twice.
        for (qmt_data::IMembership* membership : made)
            membership->ReleaseIfDetached();
        // `TearDown` also runs after `SetUp` has failed, when `scratch` may still be null.
        if (scratch != nullptr)
            scratch->ReleaseIfDetached();
    }
    // A detached membership of the group from start to end (0 open), for
    // the test to keep or to hand to a dialog (then `keep` is false).
    qmt_data::IMembership* Membership(int group, DayNumber start, DayNumber end, int rate = 100, bool keep = true)
    {
        // The new membership comes from the collection of `scratch` but points to a group of
        // `staff`, so both must outlive it.
        qmt_data::IMembership* membership = scratch->GetMemberships()->CreateItem();
        membership->SetGroup(staff.Group(group));
        membership->SetStart(start);
        membership->SetEnd(end);
        membership->SetRate(rate);
        // Pass false for `keep` whenever a dialog gets the membership, since the dialog releases
        // what it was given.
        if (keep)
            made.push_back(membership);
        return membership;
    }
    // The employee dialog wants the three basic services wrapped in a structure of its own;
    // `Plain` gives the same three to the memberships dialog.
    EmployeeDlgServices Services() { return {{&staff.rest, &settings, &staff.data}, {}}; }
    qmt_masterdata::MasterDataServices Plain() { return {&staff.rest, &settings, &staff.data}; }
    // Reads one column from top to bottom as shown, so a comparison checks the order of the rows
    // as well as their texts.
    static std::vector<std::string> Column(CCustomListCtrl* list, int column)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list->GetItemCount(); ++row)
            texts.push_back(list->GetItemText(row, column).toStdString());
        return texts;
    }
    static void Select(CMembershipsDlg& dialog, QTreeWidgetItem* item)
    {
        // An ASSERT in a helper leaves the helper, not the test. A missing item is reported here,
        // and the test goes on with the old selection.
        ASSERT_NE(item, nullptr);
        dialog.Control<QTreeWidget>(CMembershipsDlg::TreeId)->setCurrentItem(item);
    }

    // `TearDown` runs before the members are destroyed, so the data behind `scratch` and `made` is
    // still there when they are released.
    staff_test::CStaffData staff;
    CFakeSettings settings;
    // Answers message boxes with `answer` and records them in `boxes`, so a test can check both
    // what was asked and that nothing was asked.
    organisation_test::CAnsweredBoxes messages;
    qmt_data::IEmployee* scratch = nullptr;
    std::vector<qmt_data::IMembership*> made;
};

TEST_F(MembershipDlgsTest, AGroupsStateFollowsItsWorkingMemberships)
{
    // The day is passed to `MembershipOf`, so these cases do not depend on the clock.
    const DayNumber today = Day(2026, 5, 10);
    const DayNumber yesterday = Day(2026, 5, 9);
    struct Case
    {
        const char* name;
        // Start and end of each period, where 0 means no limit on that side.
        std::vector<std::pair<DayNumber, DayNumber>> periods; // of Ward A
        MembershipState state;
        // True where the group has periods but none of them holds today. An end date belongs to
        // its period, so one ending today still counts, and a group without memberships is not
        // inactive.
        bool inactive;
    };
    const Case cases[] = {
        {"no membership", {}, MembershipState::NotMember, false},
        {"one without limits", {{0, 0}}, MembershipState::Unlimited, false},
        {"one from a start", {{Day(2020, 1, 1), 0}}, MembershipState::WithPeriods, false},
        {"two without limits", {{0, 0}, {0, 0}}, MembershipState::WithPeriods, false},
        {"ended yesterday", {{0, yesterday}}, MembershipState::WithPeriods, true},
        {"ends today", {{0, today}}, MembershipState::WithPeriods, false},
        {"starts tomorrow", {{Day(2026, 5, 11), 0}}, MembershipState::WithPeriods, true},
        {"one of two holds today", {{0, yesterday}, {today, 0}}, MembershipState::WithPeriods, false},
    };
    for (const Case& c : cases) {
        std::vector<qmt_data::IMembership*> working;
        for (const auto& [start, end] : c.periods)
            working.push_back(Membership(2, start, end));
        // Ward B's membership has no limits. If it counted for Ward A, the first case would become
        // Unlimited and the two inactive ones would become active.
        working.push_back(Membership(3, 0, 0)); // another group's never counts
        const GroupMembership result = MembershipOf(staff.Group(2), working, today);
        EXPECT_EQ(result.state, c.state) << c.name;
        EXPECT_EQ(result.inactive, c.inactive) << c.name;
    }
}

TEST(MembershipRules, PeriodsOrderByStartThenEndWithAnOpenEndLastThenRate)
{
    struct Case
    {
        // The fields are start, end and rate. A start of 0 sorts first as the smallest number, but
        // an end of 0 has to be treated as the largest: {5, 9} comes before {5, 0}.
        MembershipPeriod a, b;
        bool less;
    };
    const Case cases[] = {
        {{0, 0, 100}, {5, 0, 100}, true},      // no start first
        {{5, 0, 100}, {0, 0, 100}, false},
        {{5, 9, 100}, {6, 7, 100}, true},      // start decides
        {{5, 9, 100}, {5, 0, 100}, true},      // an open end last
        {{5, 0, 100}, {5, 9, 100}, false},
        {{5, 7, 100}, {5, 9, 100}, true},      // the earlier end first
        {{5, 9, 50}, {5, 9, 100}, true},       // equal periods by rate
        {{5, 9, -1}, {5, 9, 0}, true},         // signed
        {{5, 9, 100}, {5, 9, 100}, false},
    };
    // Two equal periods must give false, because a sort needs a strict order. The row with rates
    // -1 and 0 would fail if rates were compared as unsigned numbers.
    for (const Case& c : cases)
        EXPECT_EQ(LessMembershipPeriod(c.a, c.b), c.less)
            << c.a.start << "-" << c.a.end << "/" << c.a.rate << " vs " << c.b.start << "-" << c.b.end << "/"
            << c.b.rate;
}

TEST(MembershipRules, TheMembershipsDialogOffersOnlyWhatTheUserMayDo)
{
    struct Case
    {
        const char* name;
        // Edit needs just a membership, since it also serves for viewing the periods. Remove needs
        // a writable group and dialog as well. Add needs the same writing rights, a group without
        // membership, and not the root.
        bool readOnly, hasGroup, writable, member, isRoot;
        bool add, edit, remove;
    };
    const Case cases[] = {
        {"nothing selected", false, false, false, false, false, false, false, false},
        {"writable, not a member", false, true, true, false, false, true, false, false},
        {"writable member", false, true, true, true, false, false, true, true},
        {"the root", false, true, true, false, true, false, false, false},
        {"read-only group, member", false, true, false, true, false, false, true, false},
        {"read-only group, not a member", false, true, false, false, false, false, false, false},
        {"read-only dialog, member", true, true, true, true, false, false, true, false},
        {"read-only dialog, not a member", true, true, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const MembershipButtons buttons = MembershipsDlgButtons(c.readOnly, c.hasGroup, c.writable, c.member, c.isRoot);
        EXPECT_EQ(buttons.add, c.add) << c.name;
        EXPECT_EQ(buttons.edit, c.edit) << c.name;
        EXPECT_EQ(buttons.remove, c.remove) << c.name;
    }
}

// Employee 2 is a member of Day; Add in Ward B, then Edit of the new
// membership and OK on every dialog post it as created.
TEST_F(MembershipDlgsTest, AnAddedMembershipIsPostedAsCreated)
{
    // The script has one handler for each modal dialog, in the order they open, and the handler's
    // return value ends its dialog. Here they nest: the employee dialog opens the memberships
    // dialog, which opens the membership dialog.
    CModalScript script({
        [&](CDialog& dialog) {
            auto* page = dynamic_cast<CEmployeeChildMembershipsDlg*>(
                static_cast<CEmployeeDlg&>(dialog).Page(PageMemberships));
            EXPECT_TRUE(Enabled(*page, CEmployeeChildMembershipsDlg::EditId));
            // This click returns after both inner dialogs have closed, so the lines below see what
            // their OK handed back to the page.
            page->ClickControl(CEmployeeChildMembershipsDlg::EditId);
            const std::vector<qmt_data::IMembership*>& working = page->Memberships().Working();
            EXPECT_EQ(working.size(), 2u);
            // EXPECT does not stop the handler, so the size is tested again before the second
            // element is read.
            if (working.size() == 2u) {
                // The membership of Day stays first and the added one follows it. The id of -1
                // shows that it has not been stored yet.
                EXPECT_EQ(working[1]->GetID(), -1);
                EXPECT_EQ(working[1]->GetGroup(), staff.Group(3));
            }
            auto* tree = page->Control<QTreeWidget>(CEmployeeChildMembershipsDlg::TreeId);
            EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2) << "Ward A above Day, and Ward B";
            dialog.ClickControl(qmt_platform::IDOK);
            // Returning the end code passes on what the OK click decided. A fixed IDOK would hide
            // a refused OK.
            return dialog.GetEndCode();
        },
        [&](CDialog& dialog) {
            auto& memberships = static_cast<CMembershipsDlg&>(dialog);
            // The root is tried before Ward B to show that Add depends on the selected group and
            // not on the dialog alone.
            Select(memberships, memberships.ItemOf(staff.Group(1)));
            EXPECT_FALSE(Enabled(dialog, CMembershipsDlg::AddId)) << "never the root";
            Select(memberships, memberships.ItemOf(staff.Group(3)));
            EXPECT_TRUE(Enabled(dialog, CMembershipsDlg::AddId));
            EXPECT_FALSE(Enabled(dialog, CMembershipsDlg::EditId));
            dialog.ClickControl(CMembershipsDlg::AddId);
            // Adding makes the group a member at once, so Add goes off and Remove comes on without
            // a new selection. The bold font marks the group as a member.
            EXPECT_FALSE(Enabled(dialog, CMembershipsDlg::AddId));
            EXPECT_TRUE(Enabled(dialog, CMembershipsDlg::RemoveId));
            EXPECT_TRUE(memberships.ItemOf(staff.Group(3))->font(0).bold());
            dialog.ClickControl(CMembershipsDlg::EditId);
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        },
        [&](CDialog& dialog) {
            auto& membership = static_cast<CMembershipDlg&>(dialog);
            // A list of one text also proves that there is a single row. The expected text is
            // loaded from the resources, so the check holds whatever its wording.
            EXPECT_EQ(Column(membership.List(), 1),
                      std::vector<std::string>{qmt_platform::LoadResString(950).toStdString()});
            EXPECT_EQ(membership.List()->GetColumnCount(), 3) << "no rate column beside the start and end: every rate is 100";
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        },
    });
    CEmployeeDlg dialog(Services(), staff.Employee(2), false, false);
    ASSERT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    // The OK of the inner dialogs hands memberships upwards and posts nothing itself. The one post
    // comes from the employee dialog.
    ASSERT_EQ(staff.rest.posts.size(), 1u);
    const std::string post = masterdata_test::Narrow(staff.rest.posts.back().changes);
    EXPECT_NE(post.find(R"("membership":{"c":[{)"), std::string::npos) << post;
    EXPECT_NE(post.find(R"("group_id":3)"), std::string::npos) << post;
    EXPECT_EQ(post.find(R"("d":)"), std::string::npos) << "the Day membership stays: " << post;
}

TEST_F(MembershipDlgsTest, RemoveThenCancelLeavesThePageAsItWas)
{
    CModalScript script({
        [&](CDialog& dialog) {
            auto* page = dynamic_cast<CEmployeeChildMembershipsDlg*>(
                static_cast<CEmployeeDlg&>(dialog).Page(PageMemberships));
            // A copy, not a reference, as the page's own list could change during the click. The
            // comparison below is by pointer, so the page must hold the very same objects in the
            // same order.
            const std::vector<qmt_data::IMembership*> before = page->Memberships().Working();
            page->ClickControl(CEmployeeChildMembershipsDlg::EditId);
            EXPECT_EQ(page->Memberships().Working(), before);
            return int(qmt_platform::IDCANCEL);
        },
        [&](CDialog& dialog) {
            auto& memberships = static_cast<CMembershipsDlg&>(dialog);
            Select(memberships, memberships.ItemOf(staff.Group(5)));
            dialog.ClickControl(CMembershipsDlg::RemoveId);
            // Day is Bo's only group, so the dialog's list is empty after Remove. The page keeps
            // its membership, because the dialog works on a list of its own until OK.
            EXPECT_TRUE(memberships.Memberships().empty());
            EXPECT_FALSE(Enabled(dialog, CMembershipsDlg::RemoveId));
            EXPECT_TRUE(Enabled(dialog, CMembershipsDlg::AddId));
            return int(qmt_platform::IDCANCEL);
        },
    });
    CEmployeeDlg dialog(Services(), staff.Employee(2), false, false);
    dialog.DoModal();
}

// "MembershipsDlgExpandGroupTree": on, every group of the tree is open;
// off, only the root shows its children.
TEST_F(MembershipDlgsTest, TheGroupTreeOpensAsTheSettingSays)
{
    // Night lies two levels below the root, so the first row shows that the setting opens deeper
    // levels too. In the second row the root alone is open.
    const struct
    {
        bool expand;
        bool root, wardA, night;
    } cases[] = {{true, true, true, true}, {false, true, false, false}};
    for (const auto& c : cases) {
        // Set before the dialog is made, so the tree is built with the value of this case.
        settings.SetBool("MembershipsDlgExpandGroupTree", c.expand);
        CModalScript script({[&](CDialog& dialog) {
            auto& memberships = static_cast<CMembershipsDlg&>(dialog);
            // The first pair names the element type, and the bare braces after it are converted to
            // that type. Without it the list would not compile.
            for (const auto& [group, expanded] : {std::pair{1, c.root}, {2, c.wardA}, {4, c.night}}) {
                QTreeWidgetItem* item = memberships.ItemOf(staff.Group(group));
                // A missing item is recorded as a failure and skipped, since reading `isExpanded`
                // through null would end the whole test program.
                if (item == nullptr) {
                    ADD_FAILURE() << "no tree item for group " << group;
                    continue;
                }
                EXPECT_EQ(item->isExpanded(), expanded)
                    << group << (c.expand ? " expanded tree" : " closed tree");
            }
            return int(qmt_platform::IDCANCEL);
        }});
        CMembershipsDlg dialog(Plain(), scratch, false, {});
        EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
    }
}

TEST_F(MembershipDlgsTest, AReadOnlyGroupCanBeViewedButNotChanged)
{
    staff_test::CStaffData restricted(7, false);
    ASSERT_TRUE(restricted.loaded);
    // The membership dialogs opened below fill this one after the other, so its order is part of
    // what is checked.
    std::vector<bool> changeable; // Add and OK of each membership dialog, in the order opened
    // Makes one script handler per call. Each handler notes whether its dialog allows changes,
    // then cancels it so that nothing is altered.
    const auto periodsChangeable = [&changeable] {
        return [&changeable](CDialog& membership) {
            changeable.push_back(Enabled(membership, CMembershipDlg::AddId) &&
                                 Enabled(membership, qmt_platform::IDOK));
            return int(qmt_platform::IDCANCEL);
        };
    };
    // Made from the restricted data, not taken from the fixture's `scratch`, because the groups
    // used here belong to that data too.
    qmt_data::IEmployee* own = restricted.data.GetEmployees()->CreateItem();
    std::vector<qmt_data::IMembership*> working;
    for (int group : {3, 2}) {
        qmt_data::IMembership* membership = own->GetMemberships()->CreateItem();
        membership->SetGroup(restricted.Group(group));
        working.push_back(membership);
    }
    CModalScript script({[&](CDialog& dialog) {
        auto& memberships = static_cast<CMembershipsDlg&>(dialog);
        struct Case
        {
            int group;
            bool add, edit, remove;
        };
        // Ward B is read-only with a membership, Ward A is writable with a membership, and Night
        // is writable without one. The first two rows click Edit, which opens the two membership
        // dialogs the script expects, in this order.
        const Case cases[] = {{3, false, true, false}, {2, false, true, true}, {4, true, false, false}};
        for (const Case& c : cases) {
            Select(memberships, memberships.ItemOf(restricted.Group(c.group)));
            EXPECT_EQ(Enabled(dialog, CMembershipsDlg::AddId), c.add) << c.group;
            EXPECT_EQ(Enabled(dialog, CMembershipsDlg::EditId), c.edit) << c.group;
            EXPECT_EQ(Enabled(dialog, CMembershipsDlg::RemoveId), c.remove) << c.group;
            // The periods of a group the user may only read open read-only.
            if (c.edit)
                dialog.ClickControl(CMembershipsDlg::EditId);
        }
        organisation_test::SaveScreenshot(dialog, "MembershipsDlg");
        return int(qmt_platform::IDCANCEL);
    }, periodsChangeable(), periodsChangeable()});
    {
        // The dialog takes over the memberships and releases them when the block ends. That has to
        // happen before `own`, whose collection made them, is released below.
        CMembershipsDlg dialog({&restricted.rest, &settings, &restricted.data}, own, false, std::move(working));
        dialog.DoModal();
    }
    // Edit is enabled for Ward B as well, so the difference shows inside the dialog it opens: no
    // Add and no OK there.
    EXPECT_EQ(changeable, (std::vector<bool>{false, true})) << "Ward B read-only, Ward A writable";
    own->ReleaseIfDetached();
}

TEST_F(MembershipDlgsTest, OkRefusesAnEmptyListAndAsksAboutOverlaps)
{
    struct Case
    {
        const char* name;
        // An end date belongs to its period. An end on 30 June and a start on 1 July leave no
        // shared day, while an end and a start on 1 July do. Two periods without a start overlap
        // however their ends differ.
        std::vector<std::pair<DayNumber, DayNumber>> periods;
        bool warn;       // "MembershipDlgOverlappingPeriodsWarning"
        int answer;      // to the question
        // The message ids expected: 9225 asks about the overlap and 9220 refuses an empty list.
        // With the warning off, overlapping periods are accepted without a question.
        std::vector<int> boxes;
        bool ended;
    };
    const Case cases[] = {
        {"apart", {{Day(2024, 1, 1), Day(2024, 6, 30)}, {Day(2024, 7, 1), 0}}, true, qmt_platform::IDNO, {}, true},
        {"same day, No", {{Day(2024, 1, 1), Day(2024, 7, 1)}, {Day(2024, 7, 1), 0}}, true, qmt_platform::IDNO,
         {9225}, false},
        {"same day, Yes", {{Day(2024, 1, 1), Day(2024, 7, 1)}, {Day(2024, 7, 1), 0}}, true, qmt_platform::IDYES,
         {9225}, true},
        {"two without start", {{0, Day(2024, 1, 1)}, {0, Day(2025, 1, 1)}}, true, qmt_platform::IDNO, {9225}, false},
        {"overlap, no warning", {{0, 0}, {0, 0}}, false, qmt_platform::IDNO, {}, true},
        {"empty", {}, true, qmt_platform::IDNO, {9220}, false},
    };
    for (const Case& c : cases) {
        settings.SetBool("MembershipDlgOverlappingPeriodsWarning", c.warn);
        // The fixture's record lasts for the whole test, so without clearing it the boxes of
        // earlier cases would be counted again.
        messages.boxes.clear();
        messages.answer = c.answer;
        std::vector<qmt_data::IMembership*> owned;
        // Not kept by the fixture, because the dialog below takes these memberships over.
        for (const auto& [start, end] : c.periods)
            owned.push_back(Membership(2, start, end, 100, false));
        bool ended = false;
        CModalScript script({[&](CDialog& dialog) {
            dialog.ClickControl(qmt_platform::IDOK);
            // Read straight after the click. The handler then returns IDCANCEL in every case, so
            // the dialog also closes where OK was refused and the loop can go on.
            ended = dialog.GetEndCode() == qmt_platform::IDOK;
            return int(qmt_platform::IDCANCEL);
        }});
        CMembershipDlg dialog(staff.Group(2), false, &settings, scratch, u"Ward A", std::move(owned));
        dialog.DoModal();
        EXPECT_EQ(ended, c.ended) << c.name;
        EXPECT_EQ(messages.Ids(), c.boxes) << c.name;
    }
}

TEST_F(MembershipDlgsTest, ARateOtherThan100ShowsTheRateAndAnEditKeepsIt)
{
    // Handed over in the wrong order, with the period from 2025 first, so the rates 100 and 50 in
    // the list show that the dialog sorts them.
    std::vector<qmt_data::IMembership*> owned{Membership(2, Day(2025, 1, 1), 0, 50, false),
                                              Membership(2, 0, Day(2024, 12, 31), 100, false)};
    CModalScript script({
        [&](CDialog& dialog) {
            auto& membership = static_cast<CMembershipDlg&>(dialog);
            EXPECT_EQ(Column(membership.List(), 3), (std::vector<std::string>{"100", "50"})) << "no start first";
            // `Memberships()` follows the sorted order of the list, so index 1 is the period with
            // rate 50.
            membership.List()->SelectItemByData(membership.Memberships()[1]);
            dialog.ClickControl(CMembershipDlg::EditId);
            organisation_test::SaveScreenshot(dialog, "MembershipDlg");
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        },
        [&](CDialog& period) {
            // The setting for showing rates is not touched here. A rate of 50 is enough to bring
            // up the rate controls, so it cannot stay hidden from the user.
            EXPECT_TRUE(period.Control<QWidget>(CMembershipPeriodDlg::RateId)->isVisibleTo(&period));
            EXPECT_FALSE(Enabled(period, CMembershipPeriodDlg::EndId)) << "no end";
            // Just the rate is changed. The checks at the end make sure that the start and the
            // open end come through the period dialog unaltered.
            period.Control<CIntEdit>(CMembershipPeriodDlg::RateId)->SetValue(75);
            organisation_test::SaveScreenshot(period, "MembershipPeriodDlg");
            period.ClickControl(qmt_platform::IDOK);
            return period.GetEndCode();
        },
    });
    CMembershipDlg dialog(staff.Group(2), false, &settings, scratch, u"Ward A", std::move(owned));
    ASSERT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    ASSERT_EQ(dialog.Memberships().size(), 2u);
    EXPECT_EQ(dialog.Memberships()[1]->GetRate(), 75);
    EXPECT_EQ(dialog.Memberships()[1]->GetStart(), Day(2025, 1, 1));
    EXPECT_EQ(dialog.Memberships()[1]->GetEnd(), 0u);
}

// The memberships handed to the dialog are its own: it releases each of
// them once when it goes, shown or not.
TEST_F(MembershipDlgsTest, TheDialogReleasesTheMembershipsItWasGiven)
{
    int releases = 0;
    // Declared outside the inner block so that they outlive the dialog, whose destructor calls
    // them.
    CountedMembership first(releases), second(releases);
    {
        // Never shown: the block ends at once and the destructor alone has to do the releasing.
        CMembershipDlg dialog(staff.Group(2), false, &settings, scratch, u"Ward A", {&first, &second});
    }
    EXPECT_EQ(releases, 2);
}

// Remove takes every membership of the selected group, asking nothing, and
// keeps the others in their order.
TEST_F(MembershipDlgsTest, RemoveTakesEveryMembershipOfTheGroup)
{
    // The groups start in the order 2, 5, 2, 3. Removing 2 takes both of its periods and leaves 5,
    // 3; removing 5 leaves 2, 2, 3.
    const struct
    {
        int removed;
        std::vector<int> groupsLeft;
    } cases[] = {{2, {5, 3}}, {5, {2, 2, 3}}};
    for (const auto& c : cases) {
        std::vector<qmt_data::IMembership*> working{
            Membership(2, Day(2024, 1, 1), Day(2024, 12, 31), 100, false), Membership(5, 0, 0, 100, false),
            Membership(2, Day(2025, 1, 1), 0, 100, false), Membership(3, 0, 0, 100, false)};
        messages.boxes.clear();
        std::vector<int> left;
        CModalScript script({[&](CDialog& dialog) {
            auto& memberships = static_cast<CMembershipsDlg&>(dialog);
            Select(memberships, memberships.ItemOf(staff.Group(c.removed)));
            dialog.ClickControl(CMembershipsDlg::RemoveId);
            // The ids are read while the dialog is open. The memberships belong to it, so the
            // pointers are of no use once it is gone.
            for (qmt_data::IMembership* membership : memberships.Memberships())
                left.push_back(membership->GetGroup()->GetID());
            return int(qmt_platform::IDCANCEL);
        }});
        CMembershipsDlg dialog(Plain(), scratch, false, std::move(working));
        dialog.DoModal();
        EXPECT_EQ(left, c.groupsLeft) << c.removed;
        // Remove is final without a question here, as the user can still cancel the whole dialog.
        EXPECT_TRUE(messages.boxes.empty());
    }
}

// "DialogShowMembershipRate" off and every rate 100: the period dialog has
// no rate controls and a new period keeps the rate 100; on, the rate shows.
TEST_F(MembershipDlgsTest, ANewPeriodKeepsRate100WhereNoRateIsShown)
{
    // The fourth column is the rate. The last row empties the rate edit, which is possible just
    // where the rate is shown.
    const struct
    {
        bool showRate;
        bool emptyRate; // the rate edit emptied before OK
        int columns;
    } cases[] = {{false, false, 3}, {true, false, 4}, {true, true, 4}};
    for (const auto& c : cases) {
        settings.SetBool("DialogShowMembershipRate", c.showRate);
        // Starts as the opposite of the expected value, so the check fails if the period dialog
        // never opens.
        bool rateVisible = !c.showRate;
        CModalScript script({
            [&](CDialog& dialog) {
                auto& membership = static_cast<CMembershipDlg&>(dialog);
                EXPECT_EQ(membership.List()->GetColumnCount(), c.columns) << c.showRate;
                dialog.ClickControl(CMembershipDlg::AddId);
                dialog.ClickControl(qmt_platform::IDOK);
                return dialog.GetEndCode();
            },
            [&](CDialog& period) {
                rateVisible = period.Control<QWidget>(CMembershipPeriodDlg::RateId)->isVisibleTo(&period);
                if (c.emptyRate) {
                    // An emptied rate counts as 100: the edit shows it, the
                    // next OK takes it.
                    period.Control<CIntEdit>(CMembershipPeriodDlg::RateId)->setText("");
                    // The first OK on an empty rate writes 100 into the edit and leaves the dialog
                    // open, so the user sees the value before it is taken.
                    period.ClickControl(qmt_platform::IDOK);
                    EXPECT_EQ(period.Control<CIntEdit>(CMembershipPeriodDlg::RateId)->text(), "100");
                }
                // In the case with the emptied rate this is the second OK, in the other cases the
                // first. The test of the end code avoids a click on a dialog that has already
                // ended.
                if (period.GetEndCode() != qmt_platform::IDOK)
                    period.ClickControl(qmt_platform::IDOK);
                return period.GetEndCode();
            },
        });
        CMembershipDlg dialog(staff.Group(2), false, &settings, scratch, u"Ward A",
                              {Membership(2, 0, Day(2023, 12, 31), 100, false)});
        ASSERT_EQ(dialog.DoModal(), qmt_platform::IDOK);
        EXPECT_EQ(rateVisible, c.showRate);
        // The period handed in and the new one. The loop then checks both, so adding a period must
        // not alter the existing rate either.
        ASSERT_EQ(dialog.Memberships().size(), 2u);
        for (qmt_data::IMembership* membership : dialog.Memberships())
            EXPECT_EQ(membership->GetRate(), 100) << c.showRate;
    }
}

// After Remove the row that took the removed row's place is selected, or
// the new last row.
TEST_F(MembershipDlgsTest, RemoveSelectsTheRowTakingThePlaceOfTheRemovedOne)
{
    // The rows are ordered by start: 2022, 2023, 2024. Removing row 1 moves 2024 into its place.
    // Removing row 2 leaves nothing there, so the last row, 2023, is selected. Removing row 0
    // selects 2023, which has moved up.
    const struct
    {
        int removedRow;
        DayNumber selectedStart; // 0: nothing selected
    } cases[] = {{1, Day(2024, 1, 1)}, {2, Day(2023, 1, 1)}, {0, Day(2023, 1, 1)}};
    for (const auto& c : cases) {
        // Stays 0 if no row is selected. All three periods have a real start, so 0 cannot be
        // mistaken for one of them.
        DayNumber selected = 0;
        CModalScript script({[&](CDialog& dialog) {
            auto& membership = static_cast<CMembershipDlg&>(dialog);
            membership.List()->SelectItemByData(membership.List()->GetItemData(c.removedRow));
            dialog.ClickControl(CMembershipDlg::RemoveId);
            // A negative index means no selection, and `GetItemData` must not be asked for such a
            // row.
            const int row = membership.List()->GetSelectedIndex();
            if (row >= 0)
                selected = static_cast<qmt_data::IMembership*>(membership.List()->GetItemData(row))->GetStart();
            return int(qmt_platform::IDCANCEL);
        }});
        CMembershipDlg dialog(staff.Group(2), false, &settings, scratch, u"Ward A",
                              {Membership(2, Day(2022, 1, 1), Day(2022, 12, 31), 100, false),
                               Membership(2, Day(2023, 1, 1), Day(2023, 12, 31), 100, false),
                               Membership(2, Day(2024, 1, 1), 0, 100, false)});
        dialog.DoModal();
        EXPECT_EQ(selected, c.selectedStart) << "removed row " << c.removedRow;
    }
}

// A group whose periods all ended before today shows the inactive text
// ("InactiveGroupFormat", default "(%1)"), on the page and in the
// memberships dialog; a period ending today still holds.
TEST_F(MembershipDlgsTest, AGroupWhosePeriodsEndedBeforeTodayShowsTheInactiveText)
{
    const struct
    {
        // Days from today to the end of the period: -1 is yesterday, so the group is inactive, and
        // 0 is today, which still counts as active.
        int endFromToday;
        const char16_t* format; // null: the default
        std::string text;
    } cases[] = {{-1, nullptr, "(Ward A)"}, {0, nullptr, "Ward A"}, {-1, u"%1 - ended", "Ward A - ended"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // New settings for each case, so a format set in one cannot reach the next and the null
        // rows really test the default.
        CFakeSettings own;
        if (c.format != nullptr)
            own.SetString("InactiveGroupFormat", c.format);
        // The dialogs are given no date to work with, so the period is laid out around the real
        // current day instead of a fixed one.
        const DayNumber end = GetToday() + c.endFromToday;
        std::uint32_t month = 0, day = 0, year = 0;
        DayNumberToDate(end, month, day, year);
        // A date such as 2026-05-09 needs 10 characters and the closing zero, so 16 are enough.
        char date[16];
        std::snprintf(date, sizeof date, "%04u-%02u-%02u", year, month, day);
        // Gives Ada's membership of Ward A, id 20, the end of this case. The employee page reads
        // it from the data module.
        const std::string update = R"({"membership": {"cu": [{"id": 20, "employee_id": 1, "group_id": 2,
                                       "start": "2020-01-01", "end": ")" + std::string(date) + R"("}]}})";
        // Copies each char into one UTF-16 unit, which is correct as long as the text is plain
        // ASCII, as it is here.
        qmt_data::ITransactionLog* log =
            staff.data.Apply(std::u16string(update.begin(), update.end()).c_str(), false, nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        log->Release();

        std::string onPage, inDialog;
        // Unlike the nested scripts above, these two dialogs are opened one after the other by the
        // blocks below, the employee dialog first.
        CModalScript script({
            [&](CDialog& dialog) {
                auto* page = dynamic_cast<CEmployeeChildMembershipsDlg*>(
                    static_cast<CEmployeeDlg&>(dialog).Page(PageMemberships));
                auto* tree = page != nullptr ? page->Control<QTreeWidget>(CEmployeeChildMembershipsDlg::TreeId) : nullptr;
                // The item is found by the group pointer stored with it and not by its text, since
                // the text is what the case checks. If the group is not found, `onPage` stays
                // empty and the comparison fails.
                if (tree != nullptr)
                    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
                        if ((*it)->data(0, Qt::UserRole + 1).value<void*>() == static_cast<void*>(staff.Group(2)))
                            onPage = (*it)->text(0).toStdString();
                return int(qmt_platform::IDCANCEL);
            },
            [&](CDialog& dialog) {
                QTreeWidgetItem* item = static_cast<CMembershipsDlg&>(dialog).ItemOf(staff.Group(2));
                inDialog = item != nullptr ? item->text(0).toStdString() : std::string();
                return int(qmt_platform::IDCANCEL);
            },
        });
        {
            CEmployeeDlg dialog({{&staff.rest, &own, &staff.data}, {}}, staff.Employee(1), false, false);
            dialog.DoModal();
        }
        {
            // This dialog gets its memberships directly and not from the data module, so the same
            // end date is given here once more.
            CMembershipsDlg dialog({&staff.rest, &own, &staff.data}, scratch, false,
                                   {Membership(2, Day(2020, 1, 1), end, 100, false)});
            dialog.DoModal();
        }
        EXPECT_EQ(onPage, c.text);
        EXPECT_EQ(inDialog, c.text);
    }
}

} // namespace
