// Every key the plan views read is listed in the program's table of keys with
// its kind and its default: each of the four views is made, shown and
// painted as the host's pane shows it, its settings reloaded, once with no
// key set and once with every listed key holding a value of another kind
// than it holds. The store of the tests checks each typed read against the
// table as it happens (a colour read as a whole number, an unset key read
// with another default); the views must survive the values of another kind,
// and every key they read must be in the table.

#include "PlanTestKit.h"
#include "PlanViewFrame.h"
#include "TestApplication.h"
#include "ViewFactory.h"
#include "ViewRegistration.h"
#include "ViewServices.h"

#include <AppEvents.h>
#include <QWidget>
#include <SettingKeyTable.h>
#include <Shortcuts.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using plan_test::Day;

// Two groups, three employees with shifts, absences, a note and a custom
// shift in January 2026, a leave ban and a special period.
plan_test::CFixtureSchedule SweepSchedule()
{
    plan_test::CFixtureSchedule s;
    s.Group(1, "Clinic").Group(2, "Ward", 1, 1).Group(3, "Night desk", 1, 2);
    s.Employee(1, "Ash", "Ann").Employee(2, "Birch", "Bo").Employee(3, "Cedar");
    for (int id = 1; id <= 3; ++id)
        s.Employment(id, id, Day(2025, 1, 1)).Membership(id, id, id == 3 ? 3 : 2, Day(2025, 1, 1));
    s.Model(1, "11111000").WorkingTime(1, 1, 1, Day(2025, 1, 1));
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8).ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8);
    s.LeaveType(1, "Vacation", "V", "\"entitled\": true");
    s.Workplace(1, "Desk", "D");
    s.Holiday(1, Day(2026, 1, 6), "Feast");
    s.FixedShift(1, 1, 1, Day(2026, 1, 5), 0, 1).FixedShift(2, 2, 2, Day(2026, 1, 5));
    s.ModifiedShift(3, 3, 1, Day(2026, 1, 7), 7 * 60, 15 * 60, 8);
    s.CustomShift(4, 2, Day(2026, 1, 8), "Fair", "F", 9 * 60, 17 * 60, 8);
    s.Absence(5, 1, 1, Day(2026, 1, 9)).Absence(6, 3, 1, Day(2026, 1, 9), 1);
    s.Note(7, 2, Day(2026, 1, 5), "Call back");
    s.Overtime(8, 1, Day(2026, 1, 12), 2);
    s.LeaveBan(9, 2, Day(2026, 1, 20), Day(2026, 1, 21), "Audit");
    s.SpecialPeriod(10, 2, Day(2026, 1, 26), Day(2026, 1, 28), "Fair week", 0x80FFFF);
    return s;
}

class ViewSettingKeys : public ::testing::TestWithParam<ViewIndex>
{
protected:
    ViewSettingKeys() : env((view_test::EnsureApplication("vm_roster_view_tests"), SweepSchedule()))
    {
        env.LogIn(40, 0);
        plan_test::RegisterTestFont();
        services.plan = qmt_plan::GetPlanServices();
        services.host.events = &events;
        services.host.shortcuts = &shortcuts;
        pane.resize(900, 420);
    }

    // The view made, shown in January 2026, painted, told that the
    // settings changed and painted again.
    void ShowAndPaint()
    {
        setting_kinds::ForgetReads();
        auto* frame = static_cast<QWidget*>(CViewFactory(services).CreateViewFrame(GetParam(), &pane));
        ASSERT_NE(frame, nullptr);
        pane.show();
        frame->setGeometry(pane.rect());
        frame->show();
        EXPECT_EQ(qmt_controls::SendWindowMessage(frame, kViewActivationMessage, 1, 0), 1);
        pane.grab();
        events.Fire(qmt_app_api::AppEventSettingsChanged, false);
        pane.grab();
        delete frame;
    }

    plan_test::CPlanTestEnvironment env;
    CAppEvents events;
    CShortcuts shortcuts;
    ViewServices services;
    QWidget pane;
};

} // namespace

TEST_P(ViewSettingKeys, EveryKeyTheViewReadsIsListedAndReadAsItsKind)
{
    // No key set: every read gives its default, which the table holds.
    ShowAndPaint();
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
    EXPECT_FALSE(setting_kinds::NoticedReads().empty());
    // Every key holding a value of another kind: the view reads each as the
    // kind its key holds, and survives what it reads.
    setting_kinds::StoreValuesOfAnotherKind(env.settings);
    ShowAndPaint();
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
}

namespace {

std::string ViewName(const ::testing::TestParamInfo<ViewIndex>& info)
{
    static const char* const names[] = {"Schedule", "Roster", "Calendar", "Staff"};
    return names[info.param];
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Views, ViewSettingKeys,
                         ::testing::Values(ScheduleViewIndex, RosterViewIndex, CalendarViewIndex, StaffViewIndex),
                         ViewName);
