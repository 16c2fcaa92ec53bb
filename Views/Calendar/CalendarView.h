#pragma once
// CalendarView.h: CCalendarView, the frame of the calendar view in the host's
// upper pane: the info and notes bars over the calendar window. Besides the
// events every plan frame follows it takes the staff selection event (the
// staff list's current row changed) and answers the year commands: Ctrl+0
// the current year, Ctrl+Left and Ctrl+Right a year back and forth.
//
// The window's object name is its window class name, "VM6ViewsCalendarView".

#include "PlanViewFrame.h"

class CCalendarWnd;

class CCalendarView : public CPlanViewFrame
{
public:
    explicit CCalendarView(const ViewServices& services);
    ~CCalendarView() override;

    CCalendarWnd* GetCalendarWnd() const { return m_windowCreated ? m_calendarWnd : nullptr; }

    // The staff list's current row changed (or its rows were rebuilt).
    void OnStaffSelectionChanged();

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
    CCalendarWnd* m_calendarWnd = nullptr;
    bool m_windowCreated = false;
};
