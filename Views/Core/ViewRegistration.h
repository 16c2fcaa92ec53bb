#pragma once
// The four views of the plug-in and their registration with the host: the
// schedule, roster and calendar views in the upper pane, the staff view in
// the lower pane. A view is registered only once its frame window exists;
// a view whose windows cannot be made is left out (the pane does not offer
// it), the others are registered all the same.

#include <array>
#include <functional>
#include <qmt_app_api_host.h>
#include <string>

namespace qmt_app_api {
class CVM6AppAPI;
}

struct ViewDescription
{
    const char16_t* identifier;
    int nameId;
    int descriptionId;
    bool upperPane;
    bool goToDate;
    bool staffView;
};

enum ViewIndex : int
{
    ScheduleViewIndex = 0,
    RosterViewIndex = 1,
    CalendarViewIndex = 2,
    StaffViewIndex = 3,
};

inline constexpr std::array<ViewDescription, 4> kViewDescriptions = {{
    {u"VM6ScheduleView", 21000, 21001, true, true, false},
    {u"VM6RosterView", 21010, 21011, true, true, false},
    {u"VM6CalendarView", 21020, 21021, true, true, false},
    {u"VM6StaffView", 21030, 21031, false, false, true},
}};

// Makes the windows of a view in its pane; the view's frame window, or null
// when they cannot be made (the plug-in's is the view factory, ViewFactory.h).
using ViewFrameFactory =
    std::function<qmt_app_api::WindowHandle(int viewIndex, qmt_app_api::WindowHandle pane)>;

// Fills a zeroed record: identifier, name and description cut to 255
// characters, the flags of the view and its frame window.
void FillViewRegistration(qmt_app_api::ViewRegistration& record, const ViewDescription& view,
                          const std::u16string& name, const std::u16string& description,
                          qmt_app_api::WindowHandle frame);

class CViewRegistry
{
public:
    // Creates and registers each view in table order; returns true.
    bool RegisterViews(qmt_app_api::CVM6AppAPI* api, qmt_app_api::WindowHandle upperPane,
                       qmt_app_api::WindowHandle lowerPane, const ViewFrameFactory& factory);

    // 2 schedule, 3 roster, 4 calendar for the frame of one of these views,
    // 1 for any other frame, 0 for none.
    int ViewKindOfFrame(qmt_app_api::WindowHandle frame) const;
    qmt_app_api::WindowHandle GetFrame(int viewIndex) const { return m_frames[std::size_t(viewIndex)]; }
    const qmt_app_api::ViewRegistration& GetRecord(int viewIndex) const
    {
        return m_records[std::size_t(viewIndex)];
    }

private:
    std::array<qmt_app_api::WindowHandle, 4> m_frames{};
    // The host keeps the records by address for the rest of the run.
    std::array<qmt_app_api::ViewRegistration, 4> m_records{};
};

// The kind of view that the upper pane of the main window shows: asks the
// main frame (message 6024) for the pane's registration record. 0 before
// the main window exists or when the pane shows no registered view.
int GetActiveViewKind(const CViewRegistry& registry, qmt_app_api::WindowHandle mainWindow);
