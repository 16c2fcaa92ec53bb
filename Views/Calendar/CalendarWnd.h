#pragma once
// CalendarWnd.h: CCalendarWnd, the content window of the calendar view: the
// twelve months of the plan year of one subject (the row that is current in
// the staff list), drawn by the calendar base, under a caption line with the
// subject's name, the year and the two year buttons. A left drag selects a
// range of days; at its end the range goes to the data input (with Ctrl
// held the first item of the range becomes the dialog bar's entry), a right
// button (or "ShowContextMenuAlwaysAfterSelection") asks for the cell menu.
//
// The subject is kept by its ids (group, employee, group under which the
// employee is listed), not by the staff list's pointers, and is looked up in
// the data module on use. After a data change the staff view rebuilds its
// rows; the calendar asks for the current row again only once the event has
// run through every view (a queued refresh), so it never keeps an answer
// given from rows about to be rebuilt.
//
// A drag that loses the mouse (another window or another widget of the same
// window grabs it, the window is deactivated) drops its selection.
//
// The window's object name is its window class name, "VM6ViewsCalendarWnd".

#include "CalendarBase.h"
#include "ViewServices.h"

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

class CTimerButton;
namespace qmt_plan {
class CInfoBarTextFormatter;
class CTextWnd;
} // namespace qmt_plan

// The host message that asks the staff view for its current row: lParam the
// address of a qmt_plan::ScheduleRowKey that the answer fills.
inline constexpr unsigned kStaffRowAskMessage = 6125;

// The current row of the staff list by ids: a group row has the group's id
// (employee 0), an employee row the employee's id and the id of the group it
// is listed under; all 0 means no row.
struct StaffRowIds
{
    std::int32_t groupId = 0;
    std::int32_t employeeId = 0;
    std::int32_t parentGroupId = 0;

    bool IsEmpty() const { return groupId == 0 && employeeId == 0; }
    friend bool operator==(const StaffRowIds&, const StaffRowIds&) = default;
};

class CCalendarWnd : public QWidget, public qmt_plan::CCalendarBase
{
public:
    // The bars may be null.
    CCalendarWnd(qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar, const ViewServices& services);
    ~CCalendarWnd() override;

    // Becomes a hidden child of the frame (id 103) with the two year buttons.
    bool Create(QWidget* frame);
    void SetDefaults();
    // The base's settings, then the window's; the year is kept within the
    // limits (the smaller one wins when they cross).
    void LoadSettings();
    // Forgets the staff row, the caption name, the selected groups and the
    // day texts, and the base's per-day data.
    void ResetCaches();
    // After the frame placed the window: caption, calendar rectangle, fonts.
    void UpdateLayout();
    void LayoutButtons();
    // After a data change: the staff row is asked for again once the current
    // event has been handled by every view, then the window repaints.
    void QueueStaffRowRefresh();

    void StepYear(bool forward);
    void GoToCurrentYear();
    // Shows the plan year that holds the day.
    void ShowDate(DayNumber day);
    DayNumber GetFirstDay() const;
    int GetYear() const { return m_year; }

    StaffRowIds GetStaffRow();
    // The staff row's data items, looked up by id; null for what is not there.
    qmt_plan::ScheduleRowKey GetStaffRowKey();
    std::u16string GetCaptionName();

    // The day under a client point; with clamp a point beyond the grid or on
    // an empty slot gives the nearest day of the nearest month row.
    std::optional<DayNumber> DayFromPoint(const QPoint& point, bool clamp) const;
    QRect GetDayRect(DayNumber day) const;
    QRect GetSelectionRect() const;
    QRect GetCaptionRect() const { return m_captionRect; }
    // Draws the window's client area (the paint event draws through it).
    void Paint(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip);
    std::u16string GetSelectionText();
    std::u16string GetDayText(DayNumber day);
    bool HasSelection() const { return m_selecting; }
    std::pair<DayNumber, DayNumber> GetSelectedRange() const;

    bool BeginSelection(const QPoint& point);
    void ExtendSelection(const QPoint& point);
    void EndSelection(bool showMenu);
    // Drops the selection without repainting.
    void ClearSelection();
    void RefreshHover();
    void UpdateInfoBars(const QPoint& point);
    // The mouse was taken away during a drag (another window or another
    // widget grabbed it, or the window lost the activation): the selection
    // is dropped and the window repainted; nothing when no drag runs.
    void OnCaptureChanged();

    bool IsCellSelected(DayNumber date) override;
    qmt_filters::IFilter* GetActiveFilter() override;
    void GetSelectedGroups(qmt_toolkit::GroupSet& groups, bool& groupsUnion) override;

    // Settings values.
    bool m_filterActive = false;
    int m_minYear = 1601;
    int m_maxYear = 9999;
    bool m_showButtons = true;
    COLORREF m_buttonColor = qmt_draw::RGB(0, 0, 0);
    COLORREF m_windowBackgroundColor = qmt_draw::RGB(192, 192, 192);
    COLORREF m_captionBackgroundColor = qmt_draw::RGB(192, 192, 192);
    int m_spaceCaptionCalendarRatio = 50;
    std::u16string m_captionFontName = u"Arial";
    double m_screenFontSize = 9.0;
    int m_captionFontSizeRatio = 160;
    bool m_boldNameFont = false;
    bool m_boldYearFont = true;
    bool m_italicNameFont = false;
    bool m_italicYearFont = false;
    int m_captionHeightRatio = 150;
    int m_captionSpacingRatio = 50;
    COLORREF m_nameTextColor = qmt_draw::RGB(0, 0, 0);
    COLORREF m_yearTextColor = qmt_draw::RGB(220, 88, 42);
    int m_buttonSizeRatio = 100;
    std::u16string m_groupNameFormat = u"%1";
    std::u16string m_employeeNameFormat;
    int m_marginLeftRatio = 50;
    int m_marginTopRatio = 0;
    int m_marginRightRatio = 50;
    int m_marginBottomRatio = 50;
    bool m_contextMenuAfterSelection = false;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    template <typename Handler> void Guarded(const char16_t* what, Handler&& handler);
    void OnMousePress(const QMouseEvent& event);
    void SetYear(int year);
    int ClampYear(int year) const;
    void DrawCaption(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& clip);
    void RouteSelection(DayNumber from, DayNumber to, bool showMenu, bool ctrl);
    void SetBarTexts(const std::u16string& info, const std::u16string& notes);
    void DropSelection();
    void WatchForAnotherGrabber(bool on);

    qmt_plan::CTextWnd* m_infoBar = nullptr;
    qmt_plan::CTextWnd* m_notesBar = nullptr;
    ViewServices m_services;
    std::unique_ptr<qmt_plan::CInfoBarTextFormatter> m_formatter;
    CTimerButton* m_previousButton = nullptr;
    CTimerButton* m_nextButton = nullptr;
    qmt_draw::LOGFONT m_nameFont{};
    qmt_draw::LOGFONT m_yearFont{};

    bool m_selecting = false;
    bool m_tracking = false;
    bool m_watchingGrab = false;
    DayNumber m_anchorDay = 0;
    DayNumber m_currentDay = 0;
    std::u16string m_storedSelectionText;

    int m_lineHeight = 0;
    int m_captionHeight = 0;
    int m_captionSpacing = 0;
    int m_yearWidth = 0;
    QRect m_captionRect;

    StaffRowIds m_staffRow;
    bool m_staffRowFetched = false;
    bool m_refreshQueued = false;
    std::u16string m_captionName;
    qmt_toolkit::GroupSet m_selectedGroups;
    bool m_selectedGroupsLoaded = false;
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t, DayNumber>, std::u16string> m_dayTexts;
};
