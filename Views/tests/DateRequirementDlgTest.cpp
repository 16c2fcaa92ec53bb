// The special shift requirement dialog on the real data module: the changes
// it makes for a range (updating a date's override instead of adding a
// second one, removing only the chosen shift type's overrides), its preset
// from the group's requirement, its enabling and its input check.

#include "PlanTestKit.h"
#include "SpecialShiftRequirementDlg.h"
#include "ViewTestResources.h"

#include <CheckControls.h>
#include <Dialog.h>
#include <MessageBox.h>
#include <NumericEdits.h>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <ScheduleDataChanges.h>
#include <gtest/gtest.h>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <qmt_data_requirements.h>
#include <qmt_data_shift_types.h>
#include <set>

using namespace plan_test;

namespace {

// Tests special shift requirements at two levels against one fixture schedule. The first test
// calls the function that collects a range's changes and compares the created, updated and deleted
// items. The second opens the dialog itself, with scripts acting as the user and a hook answering
// message boxes. The fixture creates the application object before its environment and lends the
// environment's data and settings to the dialog's host, so a setting changed in a test reaches the
// next dialog opened.
void EnsureApplication()
{
    // Qt allows one application object per process, so an existing one is kept.
    if (QApplication::instance() != nullptr)
        return;
    // QApplication keeps referring to argc and argv for as long as it lives, so they have to be
    // static.
    static int argc = 1;
    static char name[] = "vm_schedule_view_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Gives the fields of one override of group 2, without the surrounding braces. A negative maximum
// leaves the field out, meaning no maximum, while 0 is written as a real limit: (4, 2,
// "2025-02-04", 0, 0) contains "maximum": 0.
std::string Requirement(int id, int shiftType, const char* date, int minimum, int maximum)
{
    return "\"id\": " + std::to_string(id) +
           ", \"group_id\": 2, \"shift_type_id\": " + std::to_string(shiftType) + ", \"date\": \"" + date +
           "\", \"minimum\": " + std::to_string(minimum) +
           (maximum >= 0 ? ", \"maximum\": " + std::to_string(maximum) : std::string());
}

// Ward (2) has overrides of Early on 10 and 12 January 2025 and of Late on
// the 10th and on 4 February (a maximum of 0), and a weekday requirement of
// Late on Mondays.
CFixtureSchedule Schedule()
{
    CFixtureSchedule s;
    s.Group(1, "Root").Group(2, "Ward", 1, 1);
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8).ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8);
    // Weekday 0 is Monday, so the dialog shows 3 and 4 for Late on 13 January 2025, a Monday
    // without an override.
    s.Add("shift_requirement",
          "\"id\": 1, \"group_id\": 2, \"shift_type_id\": 2, \"weekday\": 0, \"minimum\": 3, \"maximum\": 4");
    s.Add("special_shift_requirement", Requirement(1, 1, "2025-01-10", 2, 3));
    s.Add("special_shift_requirement", Requirement(2, 2, "2025-01-10", 1, -1));
    s.Add("special_shift_requirement", Requirement(3, 1, "2025-01-12", 4, -1));
    s.Add("special_shift_requirement", Requirement(4, 2, "2025-02-04", 0, 0));
    return s;
}

class DateRequirementDlgTest : public ::testing::Test
{
protected:
    // env is initialised before the constructor's body runs, so the comma operator is used to
    // create the application ahead of the schedule and the environment.
    DateRequirementDlgTest() : env((EnsureApplication(), Schedule()))
    {
        env.LogIn(40, 0);
        // The host gets pointers into env, so it may be used only while env exists.
        host.data = &env.data;
        host.settings = &env.settings;
    }
    qmt_data::IGroup* Ward() { return env.Group(2); }
    qmt_data::IShiftType* Type(int id) { return env.data.GetShiftTypes()->GetByID(id); }
    // The ids of the items in a list of the changes, and the dates of the
    // items without one (the new ones).
    static std::multiset<int> Ids(const qmt_rest::CScheduleDataChanges::ItemMap& map)
    {
        // A multiset keeps duplicates, so an override listed twice gives {1, 1} and fails against
        // {1}.
        std::multiset<int> ids;
        for (const auto& [key, items] : map)
            for (qmt_data::IItem* item : items)
                ids.insert(item->GetID());
        return ids;
    }

    CPlanTestEnvironment env;
    DataEntryHost host;
};

TEST_F(DateRequirementDlgTest, ChangesOfARange)
{
    const std::uint32_t jan = Day(2025, 1, 1) - 1; // jan + d is d January
    struct Case
    {
        const char* what;
        int shiftType;
        std::uint32_t first, last;
        bool remove;
        int minimum, maximum;
        // New items are only counted, as they have no known id to compare; updated and deleted
        // ones are matched by id.
        std::size_t created;
        std::multiset<int> updated, deleted;
    } cases[] = {
        {"removal takes only the shift type's overrides", 1, jan + 9, jan + 12, true, 0, 0, 0, {}, {1, 3}},
        {"removal of the other shift type", 2, jan + 1, jan + 31, true, 0, 0, 0, {}, {2}},
        {"removal of the range's single day", 1, jan + 10, jan + 10, true, 0, 0, 0, {}, {1}},
        {"removal where there is none", 1, jan + 13, jan + 20, true, 0, 0, 0, {}, {}},
        {"an existing override is updated, the other dates get new ones",
         1,
         jan + 10,
         jan + 11,
         false,
         2,
         5,
         1,
         {1},
         {}},
        {"an unchanged override is left out", 1, jan + 10, jan + 10, false, 2, 3, 0, {}, {}},
        {"no maximum", 1, jan + 12, jan + 12, false, 4, -1, 0, {}, {}},
        {"n dates, n requirements", 2, jan + 20, jan + 26, false, 1, -1, 7, {}, {}},
    };
    for (const Case& c : cases) {
        qmt_rest::CScheduleDataChanges changes;
        // For Early on 10 and 11 January, set to 2 and 5, the 10th has override 1, which is
        // updated, and the 11th has none, so one item is created. Setting the 10th to its present
        // 2 and 3 yields no change at all.
        AddSpecialShiftRequirementChanges(changes, Ward(), Type(c.shiftType), c.first, c.last, c.remove,
                                          c.minimum, c.maximum);
        EXPECT_EQ(qmt_rest::CScheduleDataChanges::CountItems(changes.created), c.created) << c.what;
        EXPECT_EQ(Ids(changes.updated), c.updated) << c.what;
        EXPECT_EQ(Ids(changes.deleted), c.deleted) << c.what;
        // Both new and updated items have to carry the requested values. The removal cases expect
        // both maps to be empty, so their minimum and maximum of 0 are not compared with anything.
        for (const auto* map : {&changes.created, &changes.updated})
            for (const auto& [key, items] : *map)
                for (qmt_data::IItem* item : items) {
                    auto* requirement = dynamic_cast<qmt_data::ISpecialShiftRequirement*>(item);
                    ASSERT_NE(requirement, nullptr);
                    EXPECT_EQ(requirement->GetShiftType(), Type(c.shiftType)) << c.what;
                    EXPECT_EQ(requirement->GetMinimum(), c.minimum) << c.what;
                    EXPECT_EQ(requirement->GetMaximum(), c.maximum) << c.what;
                    EXPECT_GE(requirement->GetDate(), c.first);
                    EXPECT_LE(requirement->GetDate(), c.last);
                }
        // The deleted items belong to the data module.
        changes.deleted.clear();
    }
}

TEST_F(DateRequirementDlgTest, TheDialogStartsFromTheGroupsRequirementAndChecksItsInput)
{
    ASSERT_TRUE(view_test::UseProgramResources());
    std::vector<int> boxes;
    // The hook records the text id of a message box and answers it with 1, so a refused input can
    // be checked without a box waiting for a click.
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        boxes.push_back(request.stringId);
        return 1;
    });
    using D = CSpecialShiftRequirementDlg;
    struct Case
    {
        const char* what;
        int shiftType;
        std::uint32_t date;
        QString minimum;
        bool noMaximum;
        QString maximum;
        std::uint32_t last = 0; // 0: the range is the date alone
    } cases[] = {
        {"a special requirement", 1, Day(2025, 1, 10), "2", false, "3"},
        {"the weekday requirement", 2, Day(2025, 1, 13), "3", false, "4"},
        {"neither", 1, Day(2025, 1, 14), "0", true, "0"},
        {"a maximum of 0 is a maximum", 2, Day(2025, 2, 4), "0", false, "0"},
        {"a range: its first date's requirement", 1, Day(2025, 1, 10), "2", false, "3", Day(2025, 1, 14)},
    };
    for (const Case& c : cases) {
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(dialog.Control<CIntEdit>(D::kMinimumId)->text(), c.minimum) << c.what;
            EXPECT_EQ(dialog.Control<QCheckBox>(D::kNoMaximumId)->isChecked(), c.noMaximum) << c.what;
            EXPECT_EQ(dialog.Control<CIntEdit>(D::kMaximumId)->isEnabled(), !c.noMaximum) << c.what;
            // With no maximum the field is disabled and its text is not compared, so the "0" in
            // the row "neither" has no effect.
            if (!c.noMaximum) {
                EXPECT_EQ(dialog.Control<CIntEdit>(D::kMaximumId)->text(), c.maximum) << c.what;
            }
            EXPECT_TRUE(dialog.Control<QRadioButton>(D::kSetId)->isChecked());
            // Without "ShiftRequirementGridDlgUpperBound" both numbers reach 10000.
            for (int id : {D::kMinimumId, D::kMaximumId}) {
                EXPECT_EQ(dialog.Control<CIntEdit>(id)->m_minimum, 0) << c.what;
                EXPECT_EQ(dialog.Control<CIntEdit>(id)->m_maximum, 10000) << c.what;
            }
            return int(qmt_platform::IDCANCEL);
        }});
        // A last date of 0 becomes the date itself. In the range case, 10 to 14 January, the 12th
        // has its own minimum of 4, yet the dialog has to show the 2 and 3 of the 10th.
        EXPECT_EQ(OpenSpecialShiftRequirementDialog(host, Type(c.shiftType), Ward(), c.date,
                                                    c.last != 0 ? c.last : c.date),
                  int(qmt_platform::IDCANCEL));
    }
    {
        // The numbers keep to "ShiftRequirementGridDlgUpperBound": the
        // maximum of 3 shows as 2.
        env.settings.SetInt("ShiftRequirementGridDlgUpperBound", 2);
        // Kept outside the script because the comparison takes place after the dialog has closed.
        QString maximum;
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            maximum = dialog.Control<CIntEdit>(D::kMaximumId)->text();
            return int(qmt_platform::IDCANCEL);
        }});
        OpenSpecialShiftRequirementDialog(host, Type(1), Ward(), Day(2025, 1, 10), Day(2025, 1, 10));
        EXPECT_EQ(maximum, "2");
        // Without this, the limit of 2 would still hold for the dialog below, which enters 5 and
        // 9.
        env.settings.Remove("ShiftRequirementGridDlgUpperBound");
    }

    // Early has no requirement from 20 to 22 January, so this dialog opens with "no maximum"
    // checked, and the first click clears it and enables the maximum.
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        // A maximum below the minimum is refused in place.
        dialog.Control<QCheckBox>(D::kNoMaximumId)->click();
        KeepTestImage(dialog.grab().toImage(), "special-shift-requirement");
        EXPECT_TRUE(dialog.Control<CIntEdit>(D::kMaximumId)->isEnabled());
        dialog.Control<CIntEdit>(D::kMinimumId)->setText("5");
        dialog.Control<CIntEdit>(D::kMaximumId)->setText("2");
        dialog.ClickControl(1);
        // An end code of 0 means the dialog is still open after the refused OK.
        EXPECT_EQ(dialog.GetEndCode(), 0);
        EXPECT_EQ(boxes, std::vector<int>{29200});
        // Removing disables the numbers, and checks them all the same;
        // nothing to remove ends with cancel.
        dialog.Control<QRadioButton>(D::kRemoveId)->click();
        EXPECT_FALSE(dialog.Control<CIntEdit>(D::kMinimumId)->isEnabled());
        EXPECT_FALSE(dialog.Control<QCheckBox>(D::kNoMaximumId)->isEnabled());
        dialog.ClickControl(1);
        EXPECT_EQ(dialog.GetEndCode(), 0);
        // The fields still hold 5 and 2 although they are disabled, so the same message comes a
        // second time.
        EXPECT_EQ(boxes, (std::vector<int>{29200, 29200}));
        // 9 is not below the minimum of 5, so the next click passes the check. The range holds no
        // override of Early, which is why the dialog then ends with cancel.
        dialog.Control<CIntEdit>(D::kMaximumId)->setText("9");
        dialog.ClickControl(1);
        return dialog.GetEndCode();
    }});
    EXPECT_EQ(OpenSpecialShiftRequirementDialog(host, Type(1), Ward(), Day(2025, 1, 20), Day(2025, 1, 22)),
              int(qmt_platform::IDCANCEL));
    // Still two boxes: the last OK raised no message.
    EXPECT_EQ(boxes.size(), 2u);
    // Clears the current resources so that tests run later in this process do not start with them.
    qmt_platform::SetCurrentResources(nullptr);
}

} // namespace
