/*
 * Drives the plug-in's application object through the host's callbacks and checks what reaches a
 * fake host: the start-up registrations, the keys marked for saving, the windows kept and the view
 * frames made. Every test calls Init with the fake resolver first, since the later callbacks work
 * on the binding it makes. The fake host and the current resource library are shared by the whole
 * process, so the fixture resets the one before each test and puts the other back afterwards.
 */
#include "ViewsApp.h"

#include <DialogBarComboController.h>
#include <FakeHost.h>
#include <MainWindowControls.h>
#include <QComboBox>
#include <QWidget>
#include <ResourceLibrary.h>
#include <RestTestSupport.h>
#include <Settings.h>
#include <gtest/gtest.h>
#include <new>
#include <set>
#include <string>

using namespace qmt_app_api;

namespace {

class ViewsAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qmt_rest::test::EnsureApplication();
        fake_host::Reset();
        // Set after the reset, which clears the host's state; a test that resets again and still
        // needs the settings has to set them again.
        fake_host::Host().settings = &m_settings;
        // Taken before Init makes m_resources current. That object ends with the fixture, so
        // without the restore later tests would be left with a pointer to a destroyed library.
        m_previousResources = qmt_platform::CurrentResources();
    }
    // The program's resources of the other tests come back.
    void TearDown() override { qmt_platform::SetCurrentResources(m_previousResources); }

    // Returns the keys marked by this one save. The marks stay in the store between saves, so they
    // are cleared first; otherwise a key marked earlier would hide that it is no longer marked.
    std::set<std::string> SavedKeys(CViewsApp& app)
    {
        m_settings.ClearKeysToSave();
        app.OnSaveSettings(&m_settings);
        return m_settings.GetKeysToSave();
    }

    CSettings m_settings;
    fake_host::CResources m_resources;
    qmt_app_api::IResourceModule* m_previousResources = nullptr;
};

} // namespace

TEST_F(ViewsAppTest, InitRunsTheStartupCallbacksOnceBound)
{
    CViewsApp app;
    PluginInfo info{};
    ASSERT_EQ(app.Init(&m_resources, 0, &info, fake_host::Resolver()), 1);
    EXPECT_EQ(std::u16string(info.description), u"text 20000");
    EXPECT_EQ(app.GetSaveSettingsCallbackCount(), 12u);
    EXPECT_EQ(qmt_platform::CurrentResources(), &m_resources) << "the host's resources are the plug-in's own";
    const auto& pages = fake_host::Host().viewSettingSets;
    ASSERT_EQ(pages.size(), 5u);
    const char16_t* names[] = {u"ViewSettingsRosterView", u"ViewSettingsScheduleView",
                               u"ViewSettingsViewGeneral", u"ViewSettingsCalendarView",
                               u"ViewSettingsStaffView"};
    // The order counts as well as the names: set i is compared with name i.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(std::u16string(pages[i]->name), names[i]);

    fake_host::Reset();
    // A single function that cannot be resolved makes the whole binding fail. Init then returns 0
    // and leaves no callbacks, no API, no setting sets and an untouched info record.
    fake_host::Host().missing = "VM6App_LogMessage";
    CViewsApp unbound;
    PluginInfo empty{};
    EXPECT_EQ(unbound.Init(&m_resources, 0, &empty, fake_host::Resolver()), 0);
    EXPECT_EQ(unbound.GetSaveSettingsCallbackCount(), 0u);
    EXPECT_EQ(unbound.GetApi(), nullptr);
    EXPECT_EQ(empty.productName[0], 0);
    EXPECT_TRUE(fake_host::Host().viewSettingSets.empty()) << "no setting set without a binding";
}

TEST_F(ViewsAppTest, SaveSettingsMarksTheKeysOfEveryWindow)
{
    CViewsApp app;
    // The info record is optional; Init succeeds with null.
    ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    // Every key by its name: a key marked under another spelling is a
    // setting the planner loses at the next start.
    const std::set<std::string> expected = {
        "RosterEmployeeSelectionDlgLastSize", "RosterWndRowHeaderWidth", "ScheduleTopWndStatisticsWindowWidth",
        "ScheduleWndRowHeaderWidth", "ScheduleWndTopHeight", "SetWorkplaceDlgLastSize",
        "RosterViewShowShiftTypeShifts", "RosterViewShowCustomShifts", "RosterViewShowAbsences",
        "RosterViewHideEmptyItems", "RosterGridEmployeeCustomColors", "RosterGridShowWorkplaces",
        "RosterWndDayColumnWidthSelection", "RosterWndCustomDayColumnWidth", "ScheduleWndShowScheduleBottomWindow",
        "ScheduleTopWndShowStatisticsWindow", "ScheduleViewPredefinedEmployeeRowsSelection",
        "ScheduleViewAdditionalEmptyRowCount", "ScheduleViewFieldEntryCount", "ScheduleWndDayColumnWidthSelection",
        "ScheduleWndCustomDayColumnWidth", "ViewShowNotesBar", "ViewTimeBarCalendarWeek",
        "DataInputMessageDlgErrorLastSize", "DataInputMessageDlgQuestionLastSize", "NoteDlgLastSize",
        "CalendarViewDayOrder", "CalendarViewFieldEntryCount", "StaffListWndSelectedColumns",
        "StaffListWndDefaultPredefinedColumnWidth", "StaffListWndDefaultShiftTypeColumnWidth",
        "StaffListWndDefaultLeaveTypeColumnWidth", "StaffListWndCustomColors", "StaffTitleWndPeriodStartEnd",
        "StaffListWndPredefinedColumnWidth"};
    std::set<std::string> keys = SavedKeys(app);
    // Comparing whole sets catches a key too many as well as a missing one.
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(keys.count("NotesHistory"), 0u);
    // The notes history is marked only while this setting is on. The same app object gives the new
    // answer, so the choice is made at each save and not in Init.
    m_settings.SetBool("NotesHistoryPersistent", true);
    EXPECT_EQ(SavedKeys(app).count("NotesHistory"), 1u);
    // The staff list's type-column widths, one key per schedule.
    for (const char* key : {"StaffListWndLeaveTypeColumnWidth-7", "StaffListWndShiftTypeColumnWidth-7"})
        m_settings.SetString(key, u"1:90");
    // These names end in a schedule's number and so cannot be in the fixed list; they are marked
    // once the store holds them.
    keys = SavedKeys(app);
    for (const char* key : {"StaffListWndLeaveTypeColumnWidth-7", "StaffListWndShiftTypeColumnWidth-7"})
        EXPECT_EQ(keys.count(key), 1u) << key;
}

TEST_F(ViewsAppTest, FrameAndDialogBarAreKept)
{
    CViewsApp app;
    ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    QWidget frame;
    CDialogBarEx bar(nullptr);
    // Null panes are accepted: the callback returns 1 and keeps the frame, but no view is made or
    // registered.
    EXPECT_EQ(app.OnMainWindowInit(&frame, nullptr, nullptr), 1);
    EXPECT_TRUE(fake_host::Host().views.empty()) << "no view window exists yet";
    EXPECT_EQ(app.OnDialogBarInit(&bar), 1);
    EXPECT_EQ(app.GetMainWindow(), &frame);
    EXPECT_EQ(app.GetDialogBar(), &bar);
    ASSERT_NE(app.GetDialogBarController(), nullptr);
    // The controller works on the bar's own combo box, so both must return the same pointer.
    EXPECT_EQ(app.GetDialogBarController()->GetComboBox(605), bar.GetComboBox(605));
    EXPECT_EQ(app.GetDialogBarController()->GetCurrentEntry().entry, DialogBarEntry::None)
        << "no view of the plug-in is shown";
    EXPECT_EQ(app.OnKeyDispatch(0x41, false, false, false), 0) << "no key handler yet";
    EXPECT_EQ(app.OnInitialized(), 1);
    EXPECT_EQ(app.GetCalendarTextIds().monthNames[0], 900);
}

// A main window made where a deleted one was gets frames of its own: the
// frames of the first went with its panes and are never registered again.
TEST_F(ViewsAppTest, ANewMainWindowAtTheAddressOfADeletedOneGetsNewFrames)
{
    CViewsApp app;
    ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    // Constructing both windows in this buffer guarantees them the same address, which two heap
    // allocations would not. The buffer needs the alignment of a QWidget for that.
    alignas(QWidget) unsigned char storage[sizeof(QWidget)];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first main window" : "second main window, same address");
        // Each run starts with an empty list of views, so the loop below sees only what this
        // window registered. The app is not initialised again and keeps its binding.
        fake_host::Reset();
        fake_host::Host().settings = &m_settings;
        auto* frame = new (storage) QWidget;
        auto* upper = new QWidget(frame);
        auto* lower = new QWidget(frame);
        EXPECT_EQ(app.OnMainWindowInit(frame, upper, lower), 1);
        // Without this an empty list would skip the loop and the test would pass with nothing
        // checked.
        ASSERT_FALSE(fake_host::Host().views.empty());
        for (const ViewRegistration* view : fake_host::Host().views) {
            auto* window = static_cast<QWidget*>(view->window);
            ASSERT_NE(window, nullptr);
            const QWidget* pane = view->upperPane ? upper : lower;
            // Only the address is looked up among the pane's children, so a frame left from the
            // first window would fail here without being accessed.
            EXPECT_TRUE(pane->children().contains(window)) << "a frame in this window's pane";
        }
        // Called directly because the storage is not from the heap and must not be deleted. It has
        // to come before the next run constructs a window in the same place.
        frame->~QWidget(); // the panes and the frames go with it
    }
}
