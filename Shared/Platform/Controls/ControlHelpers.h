#pragma once
// ControlHelpers.h: what the owner-drawn controls share: telling the parent
// dialog about a user action, one-line texts fitted or clipped into a
// rectangle, the images of the check-box states, the saved and the memory
// device context over the drawing layer, and the window, menu and locale
// helpers of the main window and the controls.

#include "PainterDC.h"
#include "qmt_drawing.h"

#include <QImage>
#include <QRect>
#include <memory>
#include <string>

class QAbstractItemView;
class QColor;
class QFont;
class QMenu;
class QPainter;
class QPoint;
class QString;
class QWidget;

namespace qmt_controls {

// Registers the toolkit's control classes with the dialog base, so that
// dialog templates place them by class name: "CheckListBoxCtrl",
// "CheckBoxGroup", "CCustomListCtrl", "CCheckTreeCtrl", the calendar
// "CustomCalendarControl", "GridCtrl", "FlexListCtrl", "TimerButton", the
// drag list "CCustomDragListBox", the split button "CSplitButtonEx", the
// custom edits and the spin button by their class names ("CIntEdit",
// "CCustomSpinButtonCtrl", ...) and the application's wrappers of them
// ("CVM6DateEdit", "CVM6TimeEdit", "CVM6DoubleEdit", "CVM6CheckListBoxCtrl",
// "CVM6CheckBoxGroup"). Done once per process; the controls' constructors
// call it too.
void RegisterControlClasses();
// The template id, after RegisterControlClasses: for the constructor of a
// dialog whose template places the toolkit's controls by class name (the
// dialog base builds the template before any of them exists).
int TemplateWithControls(int templateId);

// A Qt colour as a COLORREF (alpha dropped).
qmt_draw::COLORREF ToColorRef(const QColor& colour);
// A Qt font as the drawing layer's font record: the pixel em height
// (negative), weight, italic and face.
qmt_draw::LOGFONT ToLogFont(const QFont& font);
// Puts the face into the font record; a face longer than the record holds
// beside its terminator is cut.
void SetFaceName(qmt_draw::LOGFONT& font, std::u16string_view face);

// Notification codes of the toolkit's controls.
inline constexpr int CTN_CHECKCHANGED = 1074;

// Tells the nearest dialog above the control that the user acted on it: the
// dialog routes the control's id (from its name "id<number>") with the code
// as a command. Answers 1 when the dialog took it, 0 without a dialog, an id
// or a handler.
int NotifyParent(QWidget* control, int code);

// One line centred vertically, and horizontally when the rectangle is at
// least as wide as the text (else from its left edge); nothing for an
// empty text.
void DrawTextFit(qmt_draw::IDeviceContext& dc, std::u16string_view text, const qmt_draw::RECT& rect);
// One line centred in the placement rectangle (never starting left of it),
// cut at the clipping rectangle; nothing for an empty text.
void DrawTextClipped(qmt_draw::IDeviceContext& dc, std::u16string_view text, const qmt_draw::RECT& placement,
                     const qmt_draw::RECT& clip);
// One line placed by the alignment (0 left, 1 centre, 2 right; never
// starting left of the placement rectangle), centred vertically in either
// mapping mode, cut at the clipping rectangle; nothing for an empty text.
void DrawTextAligned(qmt_draw::IDeviceContext& dc, std::u16string_view text, const qmt_draw::RECT& placement,
                     const qmt_draw::RECT& clip, int alignment);

// Five 16 x 16 images side by side on the background RGB(0, 128, 128):
// 0 empty, 1 an unticked box, 2 a ticked box, 3 a greyed ticked box on a
// checkerboard, 4 a ticked box.
QImage CreateCheckStateBitmap();
inline constexpr QRgb kCheckStateBackground = 0xFF008080;

// Moves the vertical (or horizontal) scroll bar of a scroll area, or of a
// widget with such a scroll bar among its children, leaving its range and
// page as they are; false when the widget has none.
bool SetScrollPosition(QWidget* window, int position, Qt::Orientation orientation = Qt::Vertical);
// The menu, or the sub-menu at any depth, that holds the command's action
// (actions named "id<command>"); null when none does.
QMenu* FindViewMenu(QMenu* menu, int commandId);
// The whole text of the item under a point of the view's viewport when the
// view shows it cut: elided by its column, or running past the viewport's
// right edge. Empty over no item and for a text shown whole.
QString CutItemText(const QAbstractItemView& view, const QPoint& viewportPoint);
// From now on the view shows an item's whole text as its tool tip while the
// item is shown cut; a text shown whole gets no tool tip (an item's own tool
// tip still shows then). Tool tips only where something is hidden, as the
// platform's lists do, so that hovering a list does not cover it with
// repeats of what it shows.
void ShowCutItemTextsAsToolTips(QAbstractItemView& view);

// A text item of a named locale; empty when it cannot be read.
std::u16string GetLocaleInfoText(const std::string& localeName, std::uint32_t item);

} // namespace qmt_controls

namespace mxt {

// Saves the device context's state and restores it at the end of the scope.
class CSaveDC
{
public:
    explicit CSaveDC(qmt_draw::IDeviceContext& dc) : m_dc(dc), m_saved(dc.SaveDC()) {}
    virtual ~CSaveDC() { m_dc.RestoreDC(m_saved); }
    CSaveDC(const CSaveDC&) = delete;
    CSaveDC& operator=(const CSaveDC&) = delete;

private:
    qmt_draw::IDeviceContext& m_dc;
    int m_saved;
};

// What a window that repaints again and again keeps between its paints: the
// image of its last paint (drawn on again while the window keeps its size)
// and the fonts and shaped texts its contexts made. Nothing in it depends on
// what the window shows, only on its size and resolution.
struct CPaintBuffer
{
    QImage image;
    std::shared_ptr<qmt_draw::CPainterDC::TextCache> texts;
};

// An off-screen image of the area to repaint, drawn with the target's
// coordinates and copied onto the target in one step when the object goes.
// On a printer or PDF painter it draws straight on the target instead.
class CMemoryDC
{
public:
    // What the image holds before the caller draws: white, or whatever the
    // last repaint left (for a caller that paints every pixel of the area,
    // such as a plan grid filling each cell: a large window's white fill
    // costs as much as a fifth of its repaint).
    enum class Start { White, Undefined };

    // The area in the target painter's coordinates (a widget's update rect).
    CMemoryDC(QPainter& target, const QRect& area, Start start = Start::White);
    // The same with the window's own buffer (not null), which it keeps
    // between paints: its image instead of a shared spare one, so windows
    // that repaint together do not take each other's images, and its text
    // cache, so the same texts are not shaped again at every paint.
    CMemoryDC(QPainter& target, const QRect& area, Start start, CPaintBuffer& buffer);
    ~CMemoryDC();
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    qmt_draw::IDeviceContext& DC() { return *m_dc; }
    bool IsOffScreen() const { return m_offScreen; }

private:
    QPainter& m_target;
    QRect m_area;
    bool m_offScreen;
    CPaintBuffer* m_buffer = nullptr;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<qmt_draw::CPainterDC> m_dc;
};

} // namespace mxt
