#pragma once
// StaffView.h: CStaffView, the frame of the staff view in the host's lower
// pane: the title bar over the staff list, and the group selection (a
// CSelectionState) both of them show. It loads the selection and the
// evaluation period from the settings, follows the data and settings
// events (after the views of the upper pane: priority 100) and answers the
// host's find (6124), current-row (6125) and select-row (6126) messages.
//
// Whenever the staff list's rows were built again, the frame emits
// RowsRebuilt() after it found the current row again. A view that shows the
// staff list's current row (the calendar) connects to it with a queued
// connection and asks for the row (6125) then, so it never reads rows that
// are about to be replaced.
//
// The window's object name is its window class, "VM6ViewsStaffWnd".

#include "ViewServices.h"

#include <QObject>
#include <QWidget>
#include <cstdint>
#include <memory>

class CStaffListWnd;
class CStaffTitleWnd;

namespace qmt_toolkit {
class CSelectionState;
}

inline constexpr unsigned kStaffFindMessage = 6124;
inline constexpr unsigned kStaffCurrentRowMessage = 6125;
inline constexpr unsigned kStaffSelectRowMessage = 6126;

class CStaffView : public QWidget
{
    Q_OBJECT
public:
    explicit CStaffView(const ViewServices& services);
    ~CStaffView() override;

    // Becomes a hidden child of the pane (id 100) with the title bar and the
    // staff list. False without a pane.
    bool Create(QWidget* pane);

    bool IsActive() const { return m_active; }
    CStaffTitleWnd* GetTitleWnd() const { return m_title; }
    CStaffListWnd* GetListWnd() const { return m_list; }
    qmt_toolkit::CSelectionState& GetSelection() const { return *m_selection; }

    std::intptr_t OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    void Layout();

    // The application events.
    void OnDataChanged();
    void OnDataLoaded();
    void OnSettingsChanged();

signals:
    // The staff list's rows were rebuilt and its current row restored.
    void RowsRebuilt();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Activate();
    void Deactivate();
    void LoadSettings();
    void LoadGroupSelection();
    void ReloadChildren();
    void SelectOnOpen();

    const ViewServices m_services;
    std::unique_ptr<qmt_toolkit::CSelectionState> m_selection;
    CStaffTitleWnd* m_title = nullptr;
    CStaffListWnd* m_list = nullptr;
    bool m_active = false;
    bool m_selectOnOpenPending = false;
};

// The staff list's letter search for the plug-in's key dispatch: a letter A
// to Z without Alt, Ctrl or Shift moves the visible staff list to the next
// row whose text begins with it. False when the key is not taken.
bool StaffViewLetterSearch(unsigned virtualKey, bool alt, bool ctrl, bool shift, void* user);
