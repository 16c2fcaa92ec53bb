/*
 * Publishes the plug-in's views to the host and later tells which of them a pane shows.
 * Registration walks the view table, has the factory make a missing frame, fills that view's
 * record and hands its address to the host. The frames kept by index are also the key for the way
 * back: the host names a record, and its window is looked up among them. Table order, frame order
 * and the view indexes must therefore agree.
 */
#include "ViewRegistration.h"

#include <QWidget>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <VM6AppAPI.h>
#include <WindowMessage.h>
#include <algorithm>

namespace {

constexpr unsigned kViewOfPaneMessage = 6024;
constexpr std::uintptr_t kUpperPane = 1;

// The text cut to the field's 255 characters, null-terminated.
template <std::size_t N> void CopyCut(char16_t (&field)[N], const std::u16string& text)
{
    // One place is kept for the terminator: with N = 256, a text of 300 characters is cut to 255
    // and the null lands at index 255.
    const std::size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.data(), length, field);
    field[length] = u'\0';
}

} // namespace

void FillViewRegistration(qmt_app_api::ViewRegistration& record, const ViewDescription& view,
                          const std::u16string& name, const std::u16string& description,
                          qmt_app_api::WindowHandle frame)
{
    CopyCut(record.identifier, view.identifier);
    CopyCut(record.name, name);
    CopyCut(record.description, description);
    record.upperPane = view.upperPane;
    record.goToDate = view.goToDate;
    // Marks the staff view; the host does not read it.
    record.reserved2 = view.staffView ? 1 : 0;
    record.window = frame;
}

bool CViewRegistry::RegisterViews(qmt_app_api::CVM6AppAPI* api, qmt_app_api::WindowHandle upperPane,
                                  qmt_app_api::WindowHandle lowerPane, const ViewFrameFactory& factory)
{
    for (std::size_t i = 0; i < kViewDescriptions.size(); ++i) {
        const ViewDescription& view = kViewDescriptions[i];
        // A frame from an earlier call is kept, so a repeated call makes only those still missing.
        if (m_frames[i] == nullptr && factory != nullptr)
            m_frames[i] = factory(int(i), view.upperPane ? upperPane : lowerPane);
        if (m_frames[i] == nullptr)
            continue;
        FillViewRegistration(m_records[i], view, qmt_platform::ResString(view.nameId),
                             qmt_platform::ResString(view.descriptionId), m_frames[i]);
        // The host's answer is not needed: a refused record is a view the
        // pane does not offer.
        if (api != nullptr && api->RegisterView != nullptr)
            api->RegisterView(&m_records[i]);
    }
    return true;
}

int CViewRegistry::ViewKindOfFrame(qmt_app_api::WindowHandle frame) const
{
    if (frame == nullptr)
        return 0;
    // Indexed by the view index, so the roster at index 1 gives 3. The staff frame is not searched
    // for and falls through to 1.
    const int kinds[] = {2, 3, 4};
    for (int i = ScheduleViewIndex; i <= CalendarViewIndex; ++i) {
        if (m_frames[std::size_t(i)] == frame)
            return kinds[i];
    }
    return 1;
}

int GetActiveViewKind(const CViewRegistry& registry, qmt_app_api::WindowHandle mainWindow)
{
    if (mainWindow == nullptr)
        return 0;
    // The receiver writes the record's address through this pointer; if nothing is written it
    // stays null and the answer is 0.
    qmt_app_api::ViewRegistration* shown = nullptr;
    qmt_controls::SendWindowMessage(static_cast<QWidget*>(mainWindow), kViewOfPaneMessage, kUpperPane,
                                    reinterpret_cast<std::intptr_t>(&shown));
    return shown == nullptr ? 0 : registry.ViewKindOfFrame(shown->window);
}
