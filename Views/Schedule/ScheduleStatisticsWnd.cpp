/*
 * Draws a table of planned, target and difference hours beside the schedule rows and turns mouse
 * input on it into row selection, dialog requests and info bar texts. Settings are loaded first,
 * fonts and column widths are measured from them, and the layout then derives the horizontal
 * scroll range from those widths. Painting, hovering and clicking share one path: a vertical
 * position becomes a line, the line becomes a row of the pane's list plus a line within that row,
 * and from these come colours and figures. The pane holds the row list, the vertical position and
 * the current row, while only the horizontal position is kept here.
 */
#include "ScheduleStatisticsWnd.h"

#include "ControlHelpers.h"
#include "InfoBarTextFormatter.h"
#include "PlanFonts.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "ScheduleTopGridBase.h"
#include "ScheduleTopWnd.h"
#include "ScheduleWnd.h"
#include "SharedHelpers.h"
#include "TextWnd.h"
#include "ViewWindows.h"
#include "WindowMessage.h"
#include "qmt_data.h"
#include "qmt_data_employees.h"
#include "qmt_data_groups.h"
#include "qmt_data_users.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

using namespace qmt_plan::settings_detail;

namespace {

// The index is the column number. DrawRow lists its texts in the same order, so a change here must
// be made there too.
constexpr int kColumnTitleIds[] = {25200, 25201, 25202}; // planned, target, difference
constexpr int kCaptionHoverId = 25220;
constexpr unsigned kRowChosenMessage = 6126;
constexpr unsigned kGroupDialogMessage = 6226;
constexpr unsigned kEmployeeDialogMessage = 6227;

// The right and bottom edges are exclusive. QRect::right() would be one pixel short: a QRect at
// left 10 with width 5 has right() 14, while this gives 15.
qmt_draw::RECT ToRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Takes the smaller value of each colour channel, so white leaves the other colour unchanged.
// RGB(200, 240, 100) with RGB(255, 232, 255) gives RGB(200, 232, 100).
COLORREF ChannelMinimum(COLORREF a, COLORREF b)
{
    return qmt_draw::RGB(std::min(a & 0xFF, b & 0xFF), std::min((a >> 8) & 0xFF, (b >> 8) & 0xFF),
                         std::min((a >> 16) & 0xFF, (b >> 16) & 0xFF));
}

// ⌈a / b⌉ for a ≥ 0 and b > 0.
int CeilDiv(int a, int b)
{
    // Adding b - 1 first makes any remainder count as a full step: with b = 70, 140 gives 2 and
    // 141 gives 3.
    return (a + b - 1) / b;
}

} // namespace

std::u16string FormatStatisticsCaption(std::u16string_view format, std::u16string_view start,
                                       std::u16string_view end)
{
    // The format comes from the settings: it is never handed to a printf
    // function, only its first two "%s" are replaced.
    std::u16string text;
    int used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // The length check lets a "%" at the very end through as plain text. In "%%s" the first
        // "%" is copied, because no "s" follows it, and the rest is replaced by the start text.
        if (used < 2 && format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
            text += used == 0 ? start : end;
            ++used;
            // Skips the "s" as well; the loop's own increment only steps over the "%".
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

CScheduleStatisticsWnd::CScheduleStatisticsWnd(CScheduleWnd& scheduleWnd, CScheduleTopWnd& pane,
                                               qmt_plan::CTextWnd* infoBar, qmt_settings::ISettings* settings,
                                               QWidget* mainWindow)
    : m_scheduleWnd(scheduleWnd), m_pane(pane), m_infoBar(infoBar), m_settings(settings),
      m_mainWindow(mainWindow)
{
    // SetDefaults leaves the font name and size alone, so they get their starting values here and
    // serve as fallbacks when the settings are read.
    m_fontName = u"Arial";
    m_fontSize = 9.0;
    SetDefaults();
    // Without tracking, Qt sends move events only while a button is held, and the hover texts
    // would not follow the mouse.
    setMouseTracking(true);
    m_horizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_horizontalBar->setObjectName(QStringLiteral("HorizontalScrollBar"));
    m_horizontalBar->setRange(0, 0);
    m_horizontalBar->hide();
    // Carries the user's moves of the bar into OnHScroll. A value equal to the stored position is
    // ignored, as there is nothing left to scroll.
    connect(m_horizontalBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_horizontalPosition)
            OnHScroll(ScrollThumbTrack, value);
    });
}

CScheduleStatisticsWnd::~CScheduleStatisticsWnd() = default;

bool CScheduleStatisticsWnd::Create()
{
    MakeHiddenChild(*this, &m_pane, "VM6ViewsScheduleStatisticsWnd");
    // Qt no longer erases the background before a paint event, so paintEvent has to fill the area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    return true;
}

// Runs in the constructor and again at the start of each LoadSettings. The values are also the
// fallbacks of the reads there, so a setting that has been removed returns to its default instead
// of keeping the value loaded before.
void CScheduleStatisticsWnd::SetDefaults()
{
    m_customColors = true;
    m_separatorColor = 0;
    m_employeeRowKinds = {qmt_plan::kRowKindActualPlan};
    m_valuePrecision = 2;
    m_valueAlignment = 2;
    m_noItemBorder = true;
    m_captionFontSizeRatio = 100;
    m_captionBold = false;
    m_captionAlignment = 1;
    m_captionBackgroundColor = qmt_draw::RGB(255, 255, 255);
    m_captionTextColor = 0;
    m_captionFormat = u"%s - %s";
    m_headerFontSizeRatio = 100;
    m_headerHeightRatio = 130;
    m_headerBold = false;
    m_headerAlignment = 2;
    m_headerBackgroundColor = qmt_draw::RGB(255, 255, 255);
    m_headerTextColor = 0;
    m_columnWidthCharacterCount = 10;
    m_columnBorderWidth = 1;
    m_actualPlanColor = qmt_draw::RGB(255, 255, 255);
    m_targetPlanColor = qmt_draw::RGB(255, 232, 255);
}

void CScheduleStatisticsWnd::LoadSettings()
{
    qmt_settings::ISettings* s = m_settings;
    // The base class loads first, so that the font and row height values read further down for
    // this column have the last word.
    CRowHeaderBase::LoadSettings(true);
    SetDefaults();
    m_customColors = ReadBool(s, "ScheduleStatisticsWndCustomColors", m_customColors);
    m_separatorColor = ReadColor(s, "ViewWndTimeBarBackgroundColor", m_separatorColor);
    // The length of this list is the number of lines an employee takes in RowOfLine, so it has to
    // agree with the rows shown in the grid beside this column.
    qmt_plan::LoadScheduleEmployeeRowKinds(m_employeeRowKinds);
    m_valuePrecision = ReadInt(s, "ScheduleStatisticsWndValuePrecision", m_valuePrecision);
    m_valueAlignment = ReadClampedInt(s, "ScheduleStatisticsWndValueAlignment", m_valueAlignment, 0, 2);
    m_noItemBorder = ReadBool(s, "GridDrawNoItemRowBorder", m_noItemBorder);
    m_captionFontSizeRatio = ReadInt(s, "ScheduleStatisticsWndCaptionFontSizeRatio", m_captionFontSizeRatio);
    m_captionBold = ReadBool(s, "ScheduleStatisticsWndCaptionBoldFont", m_captionBold);
    m_captionAlignment = ReadClampedInt(s, "ScheduleStatisticsWndCaptionAlignment", m_captionAlignment, 0, 2);
    m_captionBackgroundColor =
        ReadColor(s, "ScheduleStatisticsWndCaptionBackgroundColor", m_captionBackgroundColor);
    m_captionTextColor = ReadColor(s, "ScheduleStatisticsWndCaptionTextColor", m_captionTextColor);
    m_captionFormat = ReadString(s, "ScheduleStatisticsWndCaptionFormat", m_captionFormat);
    m_headerFontSizeRatio = ReadInt(s, "ScheduleStatisticsWndHeaderFontSizeRatio", m_headerFontSizeRatio);
    m_headerHeightRatio = ReadInt(s, "ScheduleStatisticsWndHeaderHeightRatio", m_headerHeightRatio);
    m_headerBold = ReadBool(s, "ScheduleStatisticsWndHeaderBoldFont", m_headerBold);
    m_headerAlignment = ReadClampedInt(s, "ScheduleStatisticsWndHeaderAlignment", m_headerAlignment, 0, 2);
    m_headerBackgroundColor =
        ReadColor(s, "ScheduleStatisticsWndHeaderBackgroundColor", m_headerBackgroundColor);
    m_headerTextColor = ReadColor(s, "ScheduleStatisticsWndHeaderTextColor", m_headerTextColor);
    m_columnWidthCharacterCount =
        ReadInt(s, "ScheduleStatisticsWndColumnWidthCharacterCount", m_columnWidthCharacterCount);
    m_columnBorderWidth = ReadInt(s, "ScheduleStatisticsWndColumnBorderWidth", m_columnBorderWidth);
    m_actualPlanColor = ReadColor(s, "ActualPlanCellBackgroundColor", m_actualPlanColor);
    m_targetPlanColor = ReadColor(s, "TargetPlanCellBackgroundColor", m_targetPlanColor);
    // The column's own font name wins, then the general screen font, then the name already set.
    m_fontName = ReadString(s, "ScheduleStatisticsWndFontName", ReadString(s, "ScreenFontName", m_fontName));
    m_fontSize = ReadDouble(s, "ScreenFontSize", m_fontSize);
    m_fontSizeRatio = ReadInt(s, "ScheduleStatisticsWndFontSizeRatio", m_fontSizeRatio);
    m_minRowHeightRatio = ReadInt(s, "ScheduleStatisticsWndMinRowHeightRatio", m_minRowHeightRatio);
    m_dateFormat = qmt_toolkit::GetUserDateFormat();
    // Has to come after the precision is read, because the formatter is built with that value.
    m_valueFormatter = qmt_toolkit::CNumberFormatter(qmt_toolkit::GetUserDecimalSeparator(), m_valuePrecision,
                                                     false);
}

// Measures on a one-pixel image with this window's resolution, so no painting has to be under way.
// Call it after LoadSettings, and SetLayout after it: the scroll range is computed from the column
// width only in SetLayout.
void CScheduleStatisticsWnd::UpdateFonts()
{
    qmt_draw::CImageDC measure(1, 1, logicalDpiY());
    qmt_draw::IDeviceContext& dc = measure.DC();
    // Comes first because the bold font measured below belongs to the base class.
    CRowHeaderBase::UpdateFonts(dc);
    // Sizes are handled in tenths of a point to keep one decimal in integer arithmetic: 9.0
    // becomes 90, and a ratio of 120 makes it 108, or 10.8 points.
    const int tenths = static_cast<int>(m_fontSize * 10);
    m_captionFont =
        qmt_plan::CreatePointSizeFont(dc, m_fontName, tenths * m_captionFontSizeRatio / 100, m_captionBold);
    m_headerFont =
        qmt_plan::CreatePointSizeFont(dc, m_fontName, tenths * m_headerFontSizeRatio / 100, m_headerBold);
    qmt_draw::LOGFONT previous = dc.SelectFont(m_headerFont);
    const qmt_draw::TEXTMETRIC header = dc.GetTextMetrics();
    dc.SelectFont(m_boldFont);
    const qmt_draw::TEXTMETRIC bold = dc.GetTextMetrics();
    dc.SelectFont(previous);
    // The ratio is a percentage of the font's line height, rounded down: 15 pixels at 130 give 19.
    m_headerHeight = (header.tmExternalLeading + header.tmHeight) * m_headerHeightRatio / 100;
    // Lines can be drawn bold, so the width is based on the bold font. An average character of 7
    // pixels and a count of 10 give 70 pixels per column.
    m_valueColumnWidth = bold.tmAveCharWidth * m_columnWidthCharacterCount;
}

void CScheduleStatisticsWnd::SetLayout(const QRect& caption, const QRect& header, const QRect& separator,
                                       const QRect& rows)
{
    m_captionRect = caption;
    m_headerRect = header;
    m_separatorRect = separator;
    m_rowsRect = rows;
    const int page = rows.width();
    // The maximum and the rows rectangle must both be set before the position is clamped, since
    // LastHorizontalPosition reads them. With columns of 70 pixels, a page of 150 gives 209, and a
    // page of 210 or more gives 0.
    m_horizontalMaximum = NeedsHorizontalScrollBar(page) ? 3 * m_valueColumnWidth - 1 : 0;
    m_horizontalPosition = std::clamp(m_horizontalPosition, 0, LastHorizontalPosition());
    // Changing the range can move the bar's value by itself. The signal would then reach OnHScroll
    // in the middle of the layout, so it is held back until the function ends.
    const QSignalBlocker quiet(m_horizontalBar);
    if (m_horizontalMaximum > 0 && !rows.isEmpty()) {
        // Limits the bar to the space there is, so the height left for the rows cannot become
        // negative.
        const int barHeight = std::min(HorizontalScrollBarHeight(), rows.height());
        m_rowsRect.setHeight(rows.height() - barHeight);
        m_horizontalBar->setGeometry(rows.left(), rows.top() + rows.height() - barHeight, rows.width(), barHeight);
        m_horizontalBar->setRange(0, LastHorizontalPosition());
        m_horizontalBar->setPageStep(std::max(1, page));
        m_horizontalBar->setSingleStep(std::max(1, m_valueColumnWidth));
        m_horizontalBar->setValue(m_horizontalPosition);
        m_horizontalBar->show();
    } else {
        // If the column is wide enough, the clamp above has already reset the position to 0. If
        // the rows are merely empty, a position within the range survives until there is room
        // again.
        m_horizontalBar->setRange(0, 0);
        m_horizontalBar->hide();
    }
}

int CScheduleStatisticsWnd::HorizontalScrollBarHeight() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int CScheduleStatisticsWnd::LastHorizontalPosition() const
{
    if (m_horizontalMaximum <= 0)
        return 0;
    // The columns are drawn from the first visible one on, so the position
    // stops where the third is the first visible column at the latest.
    const int w = m_valueColumnWidth;
    // With columns of 70 pixels, a page of 150 gives 210 - 150 = 60, which makes column 1 the
    // first one and fits two columns. A page of 40 counts as 70 and gives 140, which leaves the
    // third column.
    return std::max(0, 3 * w - std::max(m_rowsRect.width(), w));
}

bool CScheduleStatisticsWnd::GetFigures(qmt_data::IEmployee* employee, int line,
                                        StatisticsFigures& figures) const
{
    if (line < 0 || static_cast<std::size_t>(line) >= m_employeeRowKinds.size())
        return false;
    const int kind = m_employeeRowKinds[static_cast<std::size_t>(line)];
    // Kinds outside this range are no plan lines. They are left without figures and keep the plain
    // row colours.
    if (kind > qmt_plan::kRowKindTargetPlan || kind < 0)
        return false;
    figures = StatisticsFigures{};
    figures.planType = kind == qmt_plan::kRowKindActualPlan ? 0 : 1;
    qmt_data::IData* data = qmt_plan::GetPlanServices().data;
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    // From here on the line counts as a plan line even if no figures can be given. True with empty
    // texts keeps its tint, and ShowHoverText recognises the case by the empty planned text.
    if (user == nullptr || employee == nullptr)
        return true;
    const int restriction = user->GetStatisticsRestriction();
    // Restriction 2 hides the figures of every employee, and 1 hides them unless the employee's
    // access level is 2.
    if (restriction == 2 || (restriction == 1 && employee->GetAccessLevel() != 2))
        return true;
    const DayNumber start = m_scheduleWnd.m_evaluationPeriodStart;
    const DayNumber end = m_scheduleWnd.m_evaluationPeriodEnd;
    const double planned = employee->GetPlannedHours(start, end, figures.planType, nullptr, nullptr);
    const double target = employee->GetTargetHours(start, end);
    figures.planned = m_valueFormatter.Format(planned);
    figures.target = m_valueFormatter.Format(target);
    // Calculated from the unformatted numbers, so its last digit may differ from what the two
    // texts beside it suggest. It is negative when less is planned than the target.
    figures.difference = m_valueFormatter.Format(planned - target);
    return true;
}

int CScheduleStatisticsWnd::FirstVisibleColumn() const
{
    if (m_horizontalPosition <= 0 || m_valueColumnWidth <= 0)
        return 0;
    // Rounding up drops a column as soon as part of it is scrolled out, so drawing starts with a
    // whole column: with a width of 70, positions 1 to 70 give column 1 and 71 gives column 2.
    return CeilDiv(m_horizontalPosition, m_valueColumnWidth);
}

std::u16string CScheduleStatisticsWnd::CaptionText() const
{
    return FormatStatisticsCaption(
        m_captionFormat, qmt_toolkit::FormatDateOrDefault(m_scheduleWnd.m_evaluationPeriodStart, m_dateFormat, u""),
        qmt_toolkit::FormatDateOrDefault(m_scheduleWnd.m_evaluationPeriodEnd, m_dateFormat, u""));
}

int CScheduleStatisticsWnd::RowOfLine(int line, int& lineInRow, int& lineCount) const
{
    const qmt_toolkit::CSelectionState* rows = m_pane.GetRowList();
    lineInRow = 0;
    lineCount = 0;
    if (rows == nullptr || line < 0)
        return -1;
    // At least one line, so that an employee still takes up space if the list of kinds is empty.
    const int perEmployee = std::max<int>(1, static_cast<int>(m_employeeRowKinds.size()));
    int first = 0;
    for (std::size_t r = 0; r < rows->m_rows.size(); ++r) {
        const int count = rows->m_rows[r]->employee != nullptr ? perEmployee : 1;
        if (line < first + count) {
            lineInRow = line - first;
            lineCount = count;
            return static_cast<int>(r);
        }
        first += count;
    }
    return -1;
}

CScheduleStatisticsWnd::LineStyle CScheduleStatisticsWnd::StyleOf(int line) const
{
    LineStyle style;
    style.info.backgroundColor = m_backgroundColor;
    style.info.textColor = m_textColor;
    int lineInRow = 0, lineCount = 0;
    const int index = RowOfLine(line, lineInRow, lineCount);
    // Lines below the last row keep the plain colours and empty texts, so DrawRow can paint them
    // like any other.
    if (index < 0)
        return style;
    const qmt_toolkit::SelectionRow& row = *m_pane.GetRowList()->m_rows[static_cast<std::size_t>(index)];
    // The employee is tested first, so a row that has both an employee and a group takes the
    // employee's colours.
    if (m_customColors && row.employee != nullptr) {
        style.info.backgroundColor = row.employee->GetColorNameBk();
        style.info.textColor = row.employee->GetColorNameFg();
    } else if (m_customColors && row.group != nullptr) {
        style.info.backgroundColor = row.group->GetColorNameBk();
        style.info.textColor = row.group->GetColorNameFg();
    }
    if (row.employee != nullptr && GetFigures(row.employee, lineInRow, style.figures)) {
        style.planLine = true;
        // Tints the row's own colour instead of replacing it; a white plan colour changes nothing.
        style.info.backgroundColor = ChannelMinimum(
            style.info.backgroundColor, style.figures.planType == 0 ? m_actualPlanColor : m_targetPlanColor);
        // If both plans are shown, bold type tells the actual plan from the target plan. With only
        // one of them it is free to follow the employee's or the general bold setting.
        const bool both = std::count(m_employeeRowKinds.begin(), m_employeeRowKinds.end(), 0) > 0 &&
                          std::count(m_employeeRowKinds.begin(), m_employeeRowKinds.end(), 1) > 0;
        if (both)
            style.info.bold = style.figures.planType == 0;
        else
            style.info.bold = m_customColors ? row.employee->GetBoldText() : m_boldText;
    }
    style.info.alignment = m_valueAlignment;
    // A percentage of the row height: a ratio of 50 with rows of 20 pixels indents by 10.
    style.info.indent = m_itemIndentRatio * m_rowHeight / 100;
    return style;
}

// Nothing to fill in, because DrawRow takes its texts from StyleOf.
void CScheduleStatisticsWnd::GetRowText(int, qmt_plan::RowHeaderRowInfo&, bool, const void*) {}

void CScheduleStatisticsWnd::DrawRow(qmt_draw::IDeviceContext& dc, int row, const qmt_draw::RECT& rowRect,
                                     const qmt_draw::RECT& clip, bool, const void* context,
                                     qmt_plan::RowBorderLines& borders)
{
    LineStyle style = StyleOf(row);
    const bool highlighted = IsRowHighlighted(row);
    // Applied after StyleOf, so the highlight replaces the row colour and the plan tint, while
    // bold type and texts stay.
    if (highlighted) {
        style.info.backgroundColor = m_highlightedItemBackgroundColor;
        style.info.textColor = m_highlightedItemTextColor;
    }
    dc.FillSolidRect(rowRect, style.info.backgroundColor);
    const qmt_draw::LOGFONT previous = dc.SelectFont(style.info.bold ? m_boldFont : m_normalFont);
    dc.SetTextColor(style.info.textColor);
    const std::u16string* texts[3] = {&style.figures.planned, &style.figures.target, &style.figures.difference};
    const int first = FirstVisibleColumn();
    // The first visible column always starts at the left edge, so scrolling moves the table by
    // whole columns.
    for (int i = first; i < 3; ++i) {
        qmt_draw::RECT cell = rowRect;
        cell.left = rowRect.left + (i - first) * m_valueColumnWidth;
        cell.right = cell.left + m_valueColumnWidth;
        if (style.info.alignment == qmt_plan::AlignLeft)
            cell.left += style.info.indent;
        else if (style.info.alignment == qmt_plan::AlignRight)
            cell.right -= style.info.indent;
        qmt_plan::DrawAlignedText(dc, *texts[i], cell, clip, style.info.alignment);
    }
    dc.SelectFont(previous);
    int type = qmt_plan::kRowBorderNone;
    COLORREF colour = 0;
    // The next line's state is passed too, because the border lies between both lines. It is not
    // drawn here but collected by type and colour in borders.
    if (ChooseRowBorder(GetRowBorderType(row, context), highlighted, IsRowHighlighted(row + 1), type, colour))
        borders[{type, colour}].push_back(rowRect.bottom);
}

bool CScheduleStatisticsWnd::IsRowHighlighted(int line)
{
    int lineInRow = 0, lineCount = 0;
    const int index = RowOfLine(line, lineInRow, lineCount);
    // Every line of the current row matches. The test for a negative index is needed because lines
    // below the rows give -1, which would equal a current row of -1.
    return index >= 0 && index == m_pane.CurrentRow();
}

int CScheduleStatisticsWnd::GetRowBorderType(int line, const void*)
{
    int lineInRow = 0, lineCount = 0;
    if (RowOfLine(line, lineInRow, lineCount) < 0)
        return m_noItemBorder ? qmt_plan::kRowBorderNormal : qmt_plan::kRowBorderNone;
    // With two row kinds, an employee's first line gets the normal border and the second the thick
    // one. The test below looks at the number of kinds, so the single line of a row without an
    // employee is then thick as well.
    if (lineInRow + 1 < lineCount)
        return qmt_plan::kRowBorderNormal;
    // Only the last line of a row that takes several lines gets the thick border.
    return m_employeeRowKinds.size() < 2 ? qmt_plan::kRowBorderNormal : qmt_plan::kRowBorderThick;
}

bool CScheduleStatisticsWnd::OnHScroll(int code, int trackPosition)
{
    const int p = m_horizontalPosition, w = m_valueColumnWidth, page = m_rowsRect.width();
    const int M = LastHorizontalPosition();
    int next = p;
    switch (code) {
    case ScrollLineUp:
        if (p > 0 && FirstVisibleColumn() > 0)
            next = std::max(0, p - w);
        break;
    case ScrollLineDown:
        // May overshoot, since the clamp after the switch limits it: with a last position of 60
        // and columns of 70, a step from 0 asks for 70 and ends at 60.
        if (p < M)
            next = p + w;
        break;
    case ScrollPageUp:
        if (p > 0)
            next = std::max(0, p - page);
        break;
    case ScrollPageDown:
        if (p < M)
            next = std::min(M, p + page);
        break;
    case ScrollTop:
        if (p > 0)
            next = 0;
        break;
    case ScrollBottom:
        if (p < M)
            next = M;
        break;
    case ScrollThumbPosition:
    case ScrollThumbTrack:
        next = trackPosition;
        break;
    default:
        break;
    }
    // Also limits the track position, which is taken over unchecked above.
    next = std::clamp(next, 0, std::max(0, M));
    if (next == p)
        return false;
    // Stored before the bar is moved, so that both agree by the time anything reads them. The
    // blocker keeps the bar from reporting the move back to this function.
    m_horizontalPosition = next;
    {
        const QSignalBlocker quiet(m_horizontalBar);
        m_horizontalBar->setValue(next);
    }
    // The caption does not scroll, so only the part from the header down is redrawn.
    update(QRect(0, m_headerRect.top(), width(), height() - m_headerRect.top()));
    // Another column may now lie under a mouse that has not moved.
    RefreshHover();
    return true;
}

int CScheduleStatisticsWnd::LineAt(int y) const
{
    if (m_rowHeight <= 0)
        return -1;
    // With the rows starting at 40 and 20 pixels high, y from 41 to 60 gives the first visible
    // line and 61 the next. Any y at or above the start also gives the first visible line, so
    // callers that care must test the caption and header themselves.
    const int lines = y > m_rowsRect.top() ? CeilDiv(y - m_rowsRect.top(), m_rowHeight) : 0;
    return m_pane.FirstVisibleLine() + std::max(0, lines - 1);
}

int CScheduleStatisticsWnd::RowAt(const QPoint& point) const
{
    int lineInRow = 0, lineCount = 0;
    const int line = LineAt(point.y());
    return line < 0 ? -1 : RowOfLine(line, lineInRow, lineCount);
}

void CScheduleStatisticsWnd::ShowHoverText(const QPoint& point)
{
    if (m_infoBar == nullptr)
        return;
    // Stays empty where nothing applies and is still handed to the info bar at the end, which
    // removes the text of the area the mouse came from.
    std::u16string text;
    if (m_captionRect.contains(point)) {
        text = qmt_toolkit::ExpandInsertTemplate(qmt_plan::LoadPlanString(kCaptionHoverId), {CaptionText()});
    } else if (m_headerRect.contains(point)) {
        // Counts whole columns from the left edge and adds the ones scrolled out: with a width of
        // 70, x = 71 gives 2 - 1 = 1 more than the first visible column. The value 3 stands for no
        // column.
        const int column = m_valueColumnWidth > 0
                               ? FirstVisibleColumn() + std::max(0, CeilDiv(point.x(), m_valueColumnWidth) - 1)
                               : 3;
        if (column < 3)
            text = qmt_plan::LoadPlanString(kColumnTitleIds[column]);
    } else if (point.y() >= m_rowsRect.top()) {
        int lineInRow = 0, lineCount = 0;
        const int line = LineAt(point.y());
        const int index = line < 0 ? -1 : RowOfLine(line, lineInRow, lineCount);
        if (index >= 0) {
            const qmt_toolkit::SelectionRow& row = *m_pane.GetRowList()->m_rows[static_cast<std::size_t>(index)];
            // The row's own text is the fallback for groups, lines without a plan and figures the
            // user may not see.
            text = row.text;
            StatisticsFigures figures;
            if (row.employee != nullptr && GetFigures(row.employee, lineInRow, figures) &&
                !figures.planned.empty()) {
                qmt_plan::CInfoBarTextFormatter formatter;
                formatter.LoadSettings();
                text = formatter.GetStatisticsText(figures.planned, figures.target, figures.difference,
                                                   figures.planType, row.text);
            }
        }
    }
    m_infoBar->SetText(text);
}

void CScheduleStatisticsWnd::RefreshHover()
{
    if (const std::optional<QPoint> cursor = CursorInside(*this))
        ShowHoverText(*cursor);
}

void CScheduleStatisticsWnd::mouseMoveEvent(QMouseEvent* event)
{
    ShowHoverText(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CScheduleStatisticsWnd::leaveEvent(QEvent* event)
{
    if (m_infoBar != nullptr)
        m_infoBar->SetText(u"");
    QWidget::leaveEvent(event);
}

void CScheduleStatisticsWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int index = RowAt(event->position().toPoint());
    // A click below the last row removes the selection and sends no message.
    if (index < 0) {
        m_pane.ClearCurrentRow();
        return;
    }
    const qmt_toolkit::SelectionRow& row = *m_pane.GetRowList()->m_rows[static_cast<std::size_t>(index)];
    // The key is a local variable, so the receiver may use the pointer only while the message is
    // being handled.
    qmt_plan::ScheduleRowKey key{row.group, row.employee, row.rowGroup};
    // Clicking the current row again deselects it. The main window gets the message in both cases.
    if (index != m_pane.CurrentRow())
        m_pane.SelectRow(index, true);
    else
        m_pane.ClearCurrentRow();
    qmt_controls::SendWindowMessage(m_mainWindow, kRowChosenMessage, 0,
                                    reinterpret_cast<std::intptr_t>(&key));
}

void CScheduleStatisticsWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const int index = RowAt(event->position().toPoint());
    if (index < 0)
        return;
    // Qt delivers an ordinary press before the double click, and that press deselects a row that
    // was already current. Selecting it here makes it current in either case.
    m_pane.SelectRow(index, true);
    const qmt_toolkit::SelectionRow& row = *m_pane.GetRowList()->m_rows[static_cast<std::size_t>(index)];
    // Only a row with a group and no employee opens the group dialog; any other row sends its
    // employee pointer, even if that is null.
    if (row.group != nullptr && row.employee == nullptr)
        qmt_controls::SendWindowMessage(m_mainWindow, kGroupDialogMessage,
                                        reinterpret_cast<std::uintptr_t>(row.group), 0);
    else
        qmt_controls::SendWindowMessage(m_mainWindow, kEmployeeDialogMessage,
                                        reinterpret_cast<std::uintptr_t>(row.employee), 0);
}

void CScheduleStatisticsWnd::paintEvent(QPaintEvent* event)
{
    PaintBuffered(
        *this, event, u"Painting the statistics column",
        [this](qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip) {
            // Paired with RestoreDC at the end, which undoes the background mode, colours and
            // fonts set in between.
            const int saved = dc.SaveDC();
            dc.SetBkMode(qmt_draw::TRANSPARENT);
            const qmt_draw::RECT caption = ToRect(m_captionRect);
            dc.FillSolidRect(caption, m_captionBackgroundColor);
            qmt_draw::LOGFONT previous = dc.SelectFont(m_captionFont);
            dc.SetTextColor(m_captionTextColor);
            qmt_plan::DrawAlignedText(dc, CaptionText(), caption, caption, m_captionAlignment);

            const qmt_draw::RECT header = ToRect(m_headerRect);
            dc.FillSolidRect(header, m_headerBackgroundColor);
            dc.SelectFont(m_headerFont);
            dc.SetTextColor(m_headerTextColor);
            // The same indent as in StyleOf, so titles and values line up when both use the same
            // alignment.
            const int indent = m_itemIndentRatio * m_rowHeight / 100;
            std::vector<int> edges;
            const int first = FirstVisibleColumn();
            for (int i = first; i < 3; ++i) {
                qmt_draw::RECT cell = header;
                cell.left = (i - first) * m_valueColumnWidth;
                cell.right = cell.left + m_valueColumnWidth;
                // Taken before the indent shifts the cell's right side, because the border belongs
                // at the true column edge.
                edges.push_back(cell.right);
                if (m_headerAlignment == qmt_plan::AlignLeft)
                    cell.left += indent;
                else if (m_headerAlignment == qmt_plan::AlignRight)
                    cell.right -= indent;
                qmt_plan::DrawAlignedText(dc, qmt_plan::LoadPlanString(kColumnTitleIds[i]), cell, header,
                                          m_headerAlignment);
            }
            dc.SelectFont(previous);

            Draw(dc, m_pane.FirstVisibleLine(), ToRect(m_rowsRect), clip, true, nullptr, false);
            // Drawn after the rows, whose background fill would otherwise cover the lines. They
            // run from the top of the header to the bottom of the window.
            DrawColumnBorders(dc, edges, header.top, client.bottom, m_columnBorderWidth, m_rowBorderColor, {});
            dc.FillSolidRect(ToRect(m_separatorRect), m_separatorColor);
            dc.RestoreDC(saved);
        });
}
