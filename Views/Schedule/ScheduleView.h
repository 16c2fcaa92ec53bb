#pragma once
// ScheduleView.h: CScheduleView, the frame of the schedule view in the
// host's upper pane: the info and notes bars over the schedule window. Beside
// what every plan view frame does it answers the row messages with which the
// schedule view and the staff list of the lower pane keep their rows in step
// (6134 asks for the current row, 6135 selects a row).
//
// The window's object name is its window class name, "VM6ViewsScheduleView".

#include "PlanViewFrame.h"

class CScheduleWnd;

inline constexpr unsigned kCurrentRowMessage = 6134;
inline constexpr unsigned kSelectRowMessage = 6135;

class CScheduleView : public CPlanViewFrame
{
public:
    // The frame's windows get the services it is handed.
    explicit CScheduleView(const ViewServices& services);
    ~CScheduleView() override;

    CScheduleWnd* GetScheduleWnd() const { return m_scheduleWnd; }

protected:
    QWidget* ViewWindow() const override;
    void CreateViewWindow() override;
    void ActivateViewWindow() override;
    void DeactivateViewWindow() override;
    void LayoutViewWindow() override;
    void RefreshHover() override;
    void ResetScrolling() override;
    void ClearSelection() override;
    void RefreshData() override;
    void ReloadViewSettings() override;
    DayNumber GoToDateStart() const override;
    void GoToDate(DayNumber date) override;
    bool OnViewMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                       std::intptr_t& result) override;

private:
    void WriteCurrentRow(void* key) const;
    void SelectRowOfKey(bool toggle, const void* key);

    CScheduleWnd* m_scheduleWnd = nullptr;
    bool m_windowCreated = false;
};
