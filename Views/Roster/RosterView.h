#pragma once
// RosterView.h: CRosterView, the frame of the roster view in the host's upper
// pane: the info and notes bars over the roster window.
//
// The window's object name is its window class name, "VM6ViewsRosterView".

#include "PlanViewFrame.h"

class CRosterWnd;

class CRosterView : public CPlanViewFrame
{
public:
    // The frame's windows get the services it is handed.
    explicit CRosterView(const ViewServices& services);
    ~CRosterView() override;

    CRosterWnd* GetRosterWnd() const { return m_windowCreated ? m_rosterWnd : nullptr; }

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

private:
    CRosterWnd* m_rosterWnd = nullptr;
    bool m_windowCreated = false;
};
