// Registering the views with the host, and the kind of view the upper pane
// shows.
#include "ViewRegistration.h"

#include <FakeHost.h>
#include <QWidget>
#include <ResourceLibrary.h>
#include <RestTestSupport.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <string>

using namespace qmt_app_api;

namespace {

// Each element's address serves as the window handle of the view with that index, so a test can
// tell which view a record belongs to. The ints themselves are never read or written.
int g_frames[4];

// Makes the frames of the views named in a mask (bit per view index).
template <int Mask> WindowHandle FramesOf(int viewIndex, WindowHandle)
{
    // Mask 0b1010 gives frames to views 1 and 3 and null to views 0 and 2. The masks in use set
    // bits 0 to 3 only, which keeps the index within g_frames.
    return (Mask & (1 << viewIndex)) != 0 ? &g_frames[viewIndex] : nullptr;
}

// A main frame that answers the view-of-pane message with a record.
class CFakeMainFrame : public QWidget
{
public:
    ViewRegistration* shown = nullptr;
    bool event(QEvent* event) override
    {
        // The type is checked before the cast below, which is valid only for window messages;
        // other events keep the widget's normal handling.
        if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
        // The answer goes out through lParam, which holds the address of the caller's record
        // pointer. The result is 1 whether or not the message was this one.
        if (message->message == 6024 && message->wParam == 1)
            *reinterpret_cast<ViewRegistration**>(message->lParam) = shown;
        message->result = 1;
        return true;
    }
};

} // namespace

TEST(ViewRegistration, OnlyViewsWithWindowsAreRegistered)
{
    // The fake host is shared by the tests, so views registered earlier would otherwise be counted
    // here.
    fake_host::Reset();
    CVM6AppAPI api;
    ASSERT_TRUE(api.Bind(fake_host::Resolver()));
    int upper = 0, lower = 0;

    CViewRegistry none;
    // Registering succeeds even when no view gets a window; views without one are passed over, not
    // reported as a failure.
    EXPECT_TRUE(none.RegisterViews(&api, &upper, &lower, &FramesOf<0>));
    EXPECT_TRUE(fake_host::Host().views.empty()) << "no window, no registration";

    CViewRegistry some;
    // Bits 1 and 3 are set, so the host's first record is the roster and its second the staff
    // view. The size is asserted first because both are then indexed.
    EXPECT_TRUE(some.RegisterViews(&api, &upper, &lower, &FramesOf<0b1010>));
    ASSERT_EQ(fake_host::Host().views.size(), 2u);
    const ViewRegistration& roster = *fake_host::Host().views[0];
    const ViewRegistration& staff = *fake_host::Host().views[1];
    EXPECT_EQ(std::u16string(roster.identifier), u"VM6RosterView");
    EXPECT_TRUE(roster.upperPane);
    EXPECT_TRUE(roster.goToDate);
    EXPECT_EQ(roster.reserved2, 0);
    EXPECT_EQ(roster.window, &g_frames[1]);
    EXPECT_EQ(std::u16string(staff.identifier), u"VM6StaffView");
    EXPECT_FALSE(staff.upperPane);
    EXPECT_FALSE(staff.goToDate);
    EXPECT_EQ(staff.reserved2, 1);
    EXPECT_FALSE(std::u16string(staff.name).empty());
    EXPECT_FALSE(std::u16string(staff.description).empty());

    // All four, in this order: name and description, the pane, the
    // go-to-date flag (the host sends go to date only to views that take it)
    // and the staff mark.
    const struct
    {
        const char16_t* identifier;
        int nameId, descriptionId;
        bool upperPane, goToDate;
        unsigned char staffMark;
    } views[] = {
        {u"VM6ScheduleView", 21000, 21001, true, true, 0},
        {u"VM6RosterView", 21010, 21011, true, true, 0},
        {u"VM6CalendarView", 21020, 21021, true, true, 0},
        {u"VM6StaffView", 21030, 21031, false, false, 1},
    };
    // Drops the two records registered above, so that record i of the host matches row i of the
    // table. The binding made at the top is used again.
    fake_host::Reset();
    CViewRegistry all;
    EXPECT_TRUE(all.RegisterViews(&api, &upper, &lower, &FramesOf<0b1111>));
    ASSERT_EQ(fake_host::Host().views.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const ViewRegistration& record = *fake_host::Host().views[i];
        const std::u16string identifier = views[i].identifier;
        EXPECT_EQ(std::u16string(record.identifier), identifier);
        EXPECT_EQ(std::u16string(record.name), qmt_platform::ResString(views[i].nameId)) << i;
        EXPECT_EQ(std::u16string(record.description), qmt_platform::ResString(views[i].descriptionId)) << i;
        EXPECT_EQ(record.upperPane, views[i].upperPane) << i;
        EXPECT_EQ(record.goToDate, views[i].goToDate) << i;
        EXPECT_EQ(record.reserved2, views[i].staffMark) << i;
        EXPECT_EQ(record.window, &g_frames[i]) << i;
    }

    // A later registration keeps the frames made: only a view without one
    // is made again.
    int made = 0;
    EXPECT_TRUE(all.RegisterViews(&api, &upper, &lower, [&](int view, WindowHandle pane) {
        ++made;
        return FramesOf<0b1111>(view, pane);
    }));
    // The lambda would return the same frames anyway, so the unchanged window below would not show
    // a second making; the count does.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(all.GetRecord(RosterViewIndex).window, &g_frames[1]);
}

TEST(ViewRegistration, LongNamesAreCut)
{
    ViewRegistration record{};
    const std::u16string longName(300, u'n');
    // Of 300 characters 255 are kept. The name is read back up to its terminator, so the
    // comparison also shows that the cut text is still terminated.
    FillViewRegistration(record, kViewDescriptions[0], longName, u"d", nullptr);
    EXPECT_EQ(std::u16string(record.name), longName.substr(0, 255));
    EXPECT_EQ(std::u16string(record.description), u"d");
}

TEST(ViewRegistration, ActiveViewKind)
{
    qmt_rest::test::EnsureApplication();
    fake_host::Reset();
    CVM6AppAPI api;
    ASSERT_TRUE(api.Bind(fake_host::Resolver()));
    CViewRegistry registry;
    int upper = 0, lower = 0;
    registry.RegisterViews(&api, &upper, &lower, &FramesOf<0b1111>);

    CFakeMainFrame frame;
    EXPECT_EQ(GetActiveViewKind(registry, nullptr), 0) << "before the main window exists";
    EXPECT_EQ(GetActiveViewKind(registry, &frame), 0) << "the pane shows no registered view";
    // A window the registry does not know counts as kind 1, like the staff view, and not as 0,
    // which means that there is no window to judge.
    ViewRegistration other{};
    int otherWindow = 0;
    other.window = &otherWindow;
    frame.shown = &other;
    EXPECT_EQ(GetActiveViewKind(registry, &frame), 1);
    // The cast is needed only because the fake frame hands out a non-const pointer. The kinds of
    // the plan views are their index plus two: schedule 0 gives 2, roster 1 gives 3 and calendar 2
    // gives 4.
    frame.shown = const_cast<ViewRegistration*>(&registry.GetRecord(CalendarViewIndex));
    EXPECT_EQ(GetActiveViewKind(registry, &frame), 4);
    frame.shown = const_cast<ViewRegistration*>(&registry.GetRecord(ScheduleViewIndex));
    EXPECT_EQ(GetActiveViewKind(registry, &frame), 2);
    frame.shown = const_cast<ViewRegistration*>(&registry.GetRecord(RosterViewIndex));
    EXPECT_EQ(GetActiveViewKind(registry, &frame), 3);
    frame.shown = const_cast<ViewRegistration*>(&registry.GetRecord(StaffViewIndex));
    EXPECT_EQ(GetActiveViewKind(registry, &frame), 1) << "the staff view is none of the plan views";
    ViewRegistration withoutWindow{};
    frame.shown = &withoutWindow;
    EXPECT_EQ(GetActiveViewKind(registry, &frame), 0);
}
