/*
 * Creates the frame widget for a view index inside a pane of the host. The index picks a maker
 * from a table as long as the view descriptions, so both have to keep the same order.
 */
#include "ViewFactory.h"

#include "CalendarView.h"
#include "RosterView.h"
#include "ScheduleView.h"
#include "StaffView.h"

#include <QWidget>
#include <array>
#include <memory>
#include <utility>

namespace {

using FrameMaker = QWidget* (*)(const ViewServices& services, QWidget* pane);

// The unique_ptr deletes the frame if Create fails or throws; on success release passes it to the
// caller.
template <class Frame> QWidget* MakeFrame(const ViewServices& services, QWidget* pane)
{
    auto frame = std::make_unique<Frame>(services);
    if (!frame->Create(pane))
        return nullptr;
    return frame.release();
}

// The makers in the order of the view table.
constexpr std::array<FrameMaker, kViewDescriptions.size()> kFrameMakers = {
    &MakeFrame<CScheduleView>, // ScheduleViewIndex
    &MakeFrame<CRosterView>,   // RosterViewIndex
    &MakeFrame<CCalendarView>, // CalendarViewIndex
    &MakeFrame<CStaffView>,    // StaffViewIndex
};

} // namespace

CViewFactory::CViewFactory(ViewServices services) : m_services(std::move(services)) {}

qmt_app_api::WindowHandle CViewFactory::CreateViewFrame(int viewIndex, qmt_app_api::WindowHandle pane) const
{
    if (viewIndex < 0 || std::size_t(viewIndex) >= kFrameMakers.size() || pane == nullptr)
        return nullptr;
    const FrameMaker make = kFrameMakers[std::size_t(viewIndex)];
    // An entry left out of the table would be null, and its view then yields no frame.
    return make != nullptr ? make(m_services, static_cast<QWidget*>(pane)) : nullptr;
}

ViewFrameFactory CViewFactory::AsFrameFactory() const
{
    // The returned function holds this pointer, so the factory has to outlive it.
    return [this](int viewIndex, qmt_app_api::WindowHandle pane) { return CreateViewFrame(viewIndex, pane); };
}
