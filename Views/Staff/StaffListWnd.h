#pragma once
// StaffListWnd.h: CStaffListWnd, the staff list of the staff view: one row
// per group and per employee of the view's group selection (the rows of its
// CSelectionState, in their order) and the chosen columns (StaffListColumns.h)
// under a header line. Its current row is the staff view's selection; the
// remembered selection (kind and id) finds that row again after the rows were
// rebuilt.
//
// The first "StaffListWndFixedColumnCount" columns stay at the left; the
// others scroll sideways by whole columns. A header column border dragged
// with the mouse sets that column's width, which is written back to its
// width setting. Ctrl+Enter (the absences dialog for the current row, today)
// and Ctrl+Shift+H (the current row in the other view) are host shortcuts.
//
// The window's object name is its window class, "VM6ViewsStaffListWnd".

#include "StaffListColumns.h"
#include "UserFormats.h"
#include "ViewServices.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <Trackers.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qmt_data {
class IEmployee;
class ILeaveType;
class IShiftType;
} // namespace qmt_data
namespace qmt_toolkit {
class CSelectionState;
struct SelectionRow;
} // namespace qmt_toolkit
class QScrollBar;

struct StaffListColumn
{
    int kind = 0;
    qmt_data::ILeaveType* leaveType = nullptr; // kind 34
    qmt_data::IShiftType* shiftType = nullptr; // kind 33
    std::u16string header;
};

// The group or employee of a row by id: what finds the row again.
struct StaffRowKey
{
    bool isGroup = false;
    int id = -1;       // the group's or the employee's
    int parentId = -1; // the group an employee row stands under
};

class CStaffListWnd : public QWidget
{
public:
    CStaffListWnd(const ViewServices& services, qmt_toolkit::CSelectionState& selection);
    ~CStaffListWnd() override;
    CStaffListWnd(const CStaffListWnd&) = delete;
    CStaffListWnd& operator=(const CStaffListWnd&) = delete;

    void LoadSettings();
    void BuildColumns();
    void CreateFonts();
    // Shows each scroll bar while its direction has more than fits, with
    // the range and page of what is left besides the header and the fixed
    // columns.
    void UpdateScrollBars();
    // Adds the window's host shortcuts (Ctrl+Enter, Ctrl+Shift+H) unless
    // "StaffListWndIgnoreShortcuts" is on.
    void RegisterShortcuts();

    // Selects the row (clamped into the rows), shows it and tells the other
    // views (staff selection changed); -1 without rows.
    int SelectRow(int index);
    // The first row of the key's group, or of its employee under the same
    // group, else of its employee anywhere; false when there is none.
    bool SelectRowByKey(const StaffRowKey& key);
    // From the row after the current one round to the current one: the first
    // row whose text (or with `personnelNumber` an employee's personnel
    // number) begins with or contains the text, compared with Unicode case
    // folding. False without rows, without a current row or without a match.
    bool FindRow(const QString& text, bool prefix, bool personnelNumber);
    // Selects the remembered row again after the rows changed: the first row
    // when it is gone, none without rows.
    void RestoreCurrentRow();

    int GetCurrentRow() const { return m_currentRow; }
    StaffRowKey GetRememberedRow() const { return m_remembered; }
    const std::vector<StaffListColumn>& GetColumns() const { return m_columns; }
    const std::set<int>& GetSelectedKinds() const { return m_selectedKinds; }
    int GetColumnWidth(const StaffListColumn& column) const;
    int GetRowHeight() const { return m_rowHeight; }
    const QFont& GetHeaderFont() const { return m_headerFont; }
    // The normal row font (the bold one is its bold form).
    const QFont& GetRowFont() const { return m_rowFont; }
    int GetHeaderHeight() const { return m_headerHeight; }
    int GetScrollPosition() const { return m_scrollY; }
    int GetHorizontalPosition() const { return m_scrollX; }
    int GetHorizontalMaximum() const;
    // The scrollable columns that the horizontal position skips: while their
    // summed widths stay below it, and the one at which the sum reaches it.
    int SkippedColumns() const;
    // A horizontal scroll request (ScrollCode); true when the position
    // changed.
    bool OnHScroll(int code, int trackPosition = 0);
    // The shown column at a client x (with `border` the first whose right
    // edge lies within the capture width of x), -1 for none.
    int ColumnAt(int x, bool border) const;
    // Stores the column's width in its map and writes the map back.
    void SetColumnWidth(const StaffListColumn& column, int width);
    // The text of a cell and its alignment (0 left, 2 right).
    std::u16string GetCellText(const qmt_toolkit::SelectionRow& row, const StaffListColumn& column,
                               int& align) const;

protected:
    // Every event handler runs guarded: nothing escapes into Qt.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Before a schedule closes: its column widths go, both scroll positions
    // return to 0. After one opened: both scroll positions return to 0.
    void OnScheduleClosing();
    void OnScheduleOpened();
    void ResetScrolling();
    // The shown columns with their left edges: the fixed ones, then the
    // scrollable ones after the skipped ones.
    std::vector<std::pair<int, int>> ShownColumns() const;
    // The rows area and its width less the vertical bar while shown.
    int ClientWidth() const;
    int ClientHeight() const;
    void StartResize(int column, int x);
    // Ctrl+Enter: the absences dialog for the current row, today.
    void OpenAbsencesForCurrentRow();
    // Ctrl+Shift+H: the current row in the other view.
    void ShowCurrentRowInOtherView(bool fromShortcut);
    int RowCount() const;
    int FirstShownRow() const;
    int PageRows() const;
    int MaxScroll() const;
    void ScrollTo(int position);
    bool EnsureRowVisible(int index);
    int RowAt(int y) const;
    void OpenRowDialog();
    void Remember();
    std::u16string LeaveCellText(qmt_data::IEmployee* employee, qmt_data::ILeaveType* leaveType) const;
    // One column per type of the collection that is not hidden (and, when
    // the user chose types, that the user chose), by name.
    template <class Types> void AddTypeColumns(int kind, Types& types, const char* filterKey);
    bool MasterDataAllowed(qmt_data::IEmployee* employee, int restriction) const;

    ViewServices m_services;
    qmt_toolkit::CSelectionState& m_selection;
    std::vector<StaffListColumn> m_columns;
    std::set<int> m_selectedKinds;
    std::map<int, int> m_order;
    std::map<int, int> m_kindWidths;
    std::map<int, int> m_leaveTypeWidths;
    std::map<int, int> m_shiftTypeWidths;
    int m_currentRow = -1;
    StaffRowKey m_remembered;

    // Settings.
    double m_fontSize = 9.0;
    QString m_headerFontName = QStringLiteral("Arial");
    int m_headerFontSizeRatio = 100;
    bool m_headerBold = false;
    bool m_headerItalic = false;
    QColor m_headerText;
    QColor m_headerBackground;
    QColor m_headerVerticalBorder;
    int m_headerVerticalBorderWidth = 1;
    QColor m_headerHorizontalBorder;
    int m_headerHorizontalBorderWidth = 1;
    int m_headerAlign = 0; // 0 left, 1 centred, 2 right
    QString m_fontName = QStringLiteral("Arial");
    int m_rowFontSizeRatio = 100;
    bool m_rowItalic = false;
    QColor m_rowVerticalBorder;
    int m_rowVerticalBorderWidth = 1;
    QColor m_rowHorizontalBorder;
    int m_rowHorizontalBorderWidth = 1;
    QColor m_groupText;
    QColor m_groupBackground;
    QColor m_employeeText;
    QColor m_employeeBackground;
    QColor m_selectedText;
    QColor m_selectedBackground;
    QColor m_unusedSpace;
    int m_indentRatio = 35;
    int m_headerHeightRatio = 138;
    int m_rowHeightRatio = 138;
    int m_fixedColumns = 1;
    int m_defaultWidth = 200;
    int m_defaultPredefinedWidth = 100;
    int m_defaultShiftTypeWidth = 100;
    int m_defaultLeaveTypeWidth = 120;
    int m_minWidth = 3;
    int m_maxWidth = 750;
    int m_rowsPerNotch = 1;
    bool m_groupBold = true;
    bool m_employeeBold = false;
    bool m_customColors = false;
    int m_selectionFrameWidth = 2;
    bool m_showEntitlement = true;
    bool m_inDays = true;
    bool m_hoursWithSuffix = true;
    std::u16string m_hoursSuffix = u"h";
    std::u16string m_entitlementFormat = u"%1 / %3";
    std::u16string m_headerFormat = u"%1";
    std::u16string m_groupSeparator = u", ";
    bool m_groupShortNames = true;
    bool m_filterUserTypes = false;
    int m_planType = 0;
    DayNumber m_periodStart = 0;
    DayNumber m_periodEnd = 0;
    qmt_toolkit::CNumberFormatter m_hours;

    // Sizes.
    QFont m_headerFont;
    QFont m_rowFont;
    QFont m_boldRowFont;
    int m_headerHeight = 0;
    int m_rowHeight = 0;
    int m_headerIndent = 0;
    int m_indent = 0;
    int m_scrollY = 0;
    int m_scrollX = 0;
    int m_capture = 3;
    int m_addDataPlanType = 0;
    QScrollBar* m_verticalBar = nullptr;
    QScrollBar* m_horizontalBar = nullptr;
    mxt::CLineTracker m_tracker;
    int m_resizeColumn = -1;
    int m_resizeLeft = 0;
};
