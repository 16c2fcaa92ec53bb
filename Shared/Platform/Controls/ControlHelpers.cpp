/*
 * Supplies what the controls and dialogs have in common: the table of control classes that can be
 * created by name, conversions from Qt types to the drawing layer, text placement, notifications
 * to the dialog, and tool tips for cut items. Class registration has to precede the creation of a
 * dialog that names these classes, which TemplateWithControls arranges. The second half,
 * CMemoryDC, paints into an image and copies it to the target when it is destroyed. Its images are
 * reused between paints, either from a small pool per thread or from a buffer that the caller
 * keeps.
 */
#include "ControlHelpers.h"

#include "CalendarCtrl.h"
#include "CheckBoxGroup.h"
#include "CheckControls.h"
#include "ControlWrappers.h"
#include "CustomDragListBox.h"
#include "CustomListCtrl.h"
#include "DateTimeEdits.h"
#include "Dialog.h"
#include "FlexListCtrl.h"
#include "GridCtrl.h"
#include "ImageTextComboBox.h"
#include "LocaleInfo.h"
#include "LocaleName.h"
#include "NumericEdits.h"
#include "QtDateFormat.h"
#include "QtText.h"
#include "SplitButtonEx.h"
#include "TimerButton.h"
#include "UserFormats.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QColor>
#include <QDateEdit>
#include <QFont>
#include <QHelpEvent>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <unicode/dtfmtsym.h>
#include <vector>

namespace qmt_controls {

// The initialiser of the static runs on the first call and not again, so calling this repeatedly
// costs next to nothing and registers nothing twice. The strings are lookup names and need not
// equal the C++ class: "CustomCalendarControl" creates a CCalendarCtrl. Each factory passes on the
// parent, which then owns the new control.
void RegisterControlClasses()
{
    static const bool registered = [] {
        qmt_platform::RegisterControlClass(QStringLiteral("CheckListBoxCtrl"),
                                           [](QWidget* parent) { return new CCheckListBoxCtrl(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CheckBoxGroup"),
                                           [](QWidget* parent) { return new CCheckBoxGroup(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CCustomListCtrl"),
                                           [](QWidget* parent) { return new CCustomListCtrl(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CCheckTreeCtrl"),
                                           [](QWidget* parent) { return new CCheckTreeCtrl(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CustomCalendarControl"),
                                           [](QWidget* parent) { return new CCalendarCtrl(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CIntEdit"),
                                           [](QWidget* parent) { return new CIntEdit(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CDoubleEdit"),
                                           [](QWidget* parent) { return new CDoubleEdit(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CDurationEdit"),
                                           [](QWidget* parent) { return new CDurationEdit(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CDateEdit"),
                                           [](QWidget* parent) { return new CDateEdit(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CTimeEdit"),
                                           [](QWidget* parent) { return new CTimeEdit(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CCustomSpinButtonCtrl"),
                                           [](QWidget* parent) { return new CCustomSpinButtonCtrl(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CImageTextComboBox"),
                                           [](QWidget* parent) { return new CImageTextComboBox(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CFontComboBox"),
                                           [](QWidget* parent) { return new CFontComboBox(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CColorPickerButton"),
                                           [](QWidget* parent) { return new CColorPickerButton(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CVM6DateEdit"),
                                           [](QWidget* parent) { return new CVM6DateEdit(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CVM6TimeEdit"),
                                           [](QWidget* parent) { return new CVM6TimeEdit(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CVM6DoubleEdit"),
                                           [](QWidget* parent) { return new CVM6DoubleEdit(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CVM6CheckListBoxCtrl"),
                                           [](QWidget* parent) { return new CVM6CheckListBoxCtrl(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CVM6CheckBoxGroup"),
                                           [](QWidget* parent) { return new CVM6CheckBoxGroup(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("GridCtrl"),
                                           [](QWidget* parent) { return new CGridCtrl(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("FlexListCtrl"),
                                           [](QWidget* parent) { return new CFlexListCtrl(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("TimerButton"),
                                           [](QWidget* parent) { return new CTimerButton(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CCustomDragListBox"),
                                           [](QWidget* parent) { return new CCustomDragListBox(parent); });
        qmt_platform::RegisterControlClass(QStringLiteral("CSplitButtonEx"),
                                           [](QWidget* parent) { return new CSplitButtonEx(parent); });
        // Qt's own date edit, where a template places one, shows the user's
        // date format like the application's date edits.
        qmt_platform::RegisterControlClass(QStringLiteral("QDateEdit"), [](QWidget* parent) {
            auto* edit = new QDateEdit(parent);
            // The user's format is read when an edit is created, not at registration. Edits that
            // already exist keep the format they were given.
            edit->setDisplayFormat(qmt_platform::ToQString(QtDateFormat(qmt_toolkit::GetUserDateFormat())));
            return edit;
        });
        return true;
    }();
    (void)registered;
}

// Gives the id back unchanged, so a caller can wrap the id it passes to a dialog's constructor and
// have the classes registered before the dialog is built.
int TemplateWithControls(int templateId)
{
    RegisterControlClasses();
    return templateId;
}

qmt_draw::COLORREF ToColorRef(const QColor& colour)
{
    // The alpha value is dropped; a translucent colour becomes its opaque counterpart.
    return qmt_draw::RGB(colour.red(), colour.green(), colour.blue());
}

// Qt answers a pixel size of -1 for a font set in points, hence the test for a positive one.
// Points are converted at a fixed 96 dots per inch, whatever the screen: 9 points give 12 + 0.5,
// cut to 12, so lfHeight is -12.
qmt_draw::LOGFONT ToLogFont(const QFont& font)
{
    qmt_draw::LOGFONT logFont;
    // Pixel height of the character cell, negative: the em height.
    logFont.lfHeight = font.pixelSize() > 0 ? -font.pixelSize() : -int(font.pointSizeF() * 96.0 / 72.0 + 0.5);
    // Finer weights are lost: the result is either bold or normal.
    logFont.lfWeight = font.bold() ? qmt_draw::FW_BOLD : qmt_draw::FW_NORMAL;
    logFont.lfItalic = font.italic() ? 1 : 0;
    SetFaceName(logFont, qmt_platform::FromQString(font.family()));
    return logFont;
}

void SetFaceName(qmt_draw::LOGFONT& font, std::u16string_view face)
{
    // Clearing the whole array first also provides the terminator. The loop below stops one place
    // before the end, so an overlong name is cut and still terminated.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    for (std::size_t i = 0; i < face.size() && i + 1 < std::size_t(qmt_draw::LF_FACESIZE); ++i)
        font.lfFaceName[i] = face[i];
}

// Hands a notification to the nearest dialog above the control and answers 1 if the dialog handled
// it. A control without an id, or outside any dialog, gives 0.
int NotifyParent(QWidget* control, int code)
{
    if (control == nullptr)
        return 0;
    const int id = CDialog::ControlId(control);
    // Climbs past plain container widgets but stops at the first dialog, even if that one does not
    // handle the code.
    for (QWidget* parent = control->parentWidget(); parent != nullptr; parent = parent->parentWidget())
        if (auto* dialog = qobject_cast<CDialog*>(parent))
            return id != 0 && dialog->RouteCommand(id, code) ? 1 : 0;
    return 0;
}

void DrawTextFit(qmt_draw::IDeviceContext& dc, std::u16string_view text, const qmt_draw::RECT& rect)
{
    if (text.empty())
        return;
    const qmt_draw::SIZE extent = dc.GetTextExtent(text);
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
    unsigned format = qmt_draw::DT_SINGLELINE | qmt_draw::DT_VCENTER | qmt_draw::DT_NOPREFIX;
    // A text that does not fit is drawn from the left edge, so its beginning stays readable: 52
    // pixels of text in a rectangle of 40 lose their end, not both ends.
    if (rect.right - rect.left >= extent.cx)
        format |= qmt_draw::DT_CENTER;
    // DrawText takes a pointer to its rectangle, so it gets a copy and not the caller's constant
    // one.
    qmt_draw::RECT target = rect;
    dc.DrawText(text, &target, format);
}

void DrawTextClipped(qmt_draw::IDeviceContext& dc, std::u16string_view text, const qmt_draw::RECT& placement,
                     const qmt_draw::RECT& clip)
{
    // Alignment 1 is centred.
    DrawTextAligned(dc, text, placement, clip, 1);
}

// Draws one line centred vertically in placement and cut to clip. The two rectangles are separate,
// so a cell partly out of view keeps its text where it belongs. Alignment 1 centres, 2 sets flush
// right, and other values set flush left.
void DrawTextAligned(qmt_draw::IDeviceContext& dc, std::u16string_view text, const qmt_draw::RECT& placement,
                     const qmt_draw::RECT& clip, int alignment)
{
    if (text.empty())
        return;
    const qmt_draw::SIZE extent = dc.GetTextExtent(text);
    // Modes other than MM_TEXT are taken to have y growing upward, so the height changes its sign.
    // A text 14 high between 0 and 20 starts at 10 - 7 = 3; between 0 and -20 it starts at -10 + 7
    // = -3.
    const int height = dc.GetMapMode() == qmt_draw::MM_TEXT ? extent.cy : -extent.cy;
    const int width = placement.right - placement.left;
    int x = placement.left;
    if (alignment == 1)
        x = placement.left + width / 2 - extent.cx / 2;
    else if (alignment == 2)
        x = placement.right - extent.cx;
    // Text wider than its placement starts at the left edge. Centring 52 in a width of 40 would
    // give 20 - 26 = -6, which becomes 0 when left is 0.
    x = std::max(placement.left, x);
    const int y = placement.top + (placement.bottom - placement.top) / 2 - height / 2;
    // Limits the narrowed clip region to this call; later drawing by the caller must not be cut by
    // it.
    mxt::CSaveDC saved(dc);
    dc.IntersectClipRect(clip);
    dc.TextOut(x, y, text);
}

namespace {

// The check mark's pixels: per row, the runs of columns.
struct MarkRun
{
    // Both column ends are inclusive and count from the left edge of a 16-pixel cell.
    int row, from, to;
};
// Rows 7 and 8 have two runs each, because the two arms of the mark are still apart there; they
// meet in row 9. The pixels stay within rows and columns 4 to 11, clear of the frame that DrawBox
// puts at 2 and 13.
constexpr MarkRun kMark[] = {{4, 11, 11}, {5, 10, 11}, {6, 9, 11}, {7, 4, 4},  {7, 8, 10},
                             {8, 4, 5},   {8, 7, 9},   {9, 4, 8},  {10, 5, 7}, {11, 6, 6}};

void DrawBox(QImage& image, int imageIndex, bool checkerboard)
{
    // The images lie side by side in cells 16 pixels wide, so image 3 starts at column 48.
    const int x0 = imageIndex * 16;
    for (int r = 2; r <= 13; ++r)
        for (int c = 2; c <= 13; ++c) {
            // The frame runs along 2 and 13, which leaves a margin of two background pixels around
            // the box.
            const bool frame = r == 2 || r == 13 || c == 2 || c == 13;
            QRgb colour = 0xFFFFFFFF;
            if (frame)
                colour = qRgb(128, 128, 128);
            else if (checkerboard && (r + c) % 2 == 1)
                colour = qRgb(192, 192, 192);
            image.setPixel(x0 + c, r, colour);
        }
}

// Must come after DrawBox for the same image, since that paints over the whole interior.
void DrawMark(QImage& image, int imageIndex, QRgb colour)
{
    for (const MarkRun& run : kMark)
        for (int c = run.from; c <= run.to; ++c)
            image.setPixel(imageIndex * 16 + c, run.row, colour);
}

} // namespace

// Builds a strip of five cells. Cell 0 stays plain background, 1 is an empty box, 2 a ticked one,
// 3 a checkerboard box with a grey mark, and 4 looks the same as 2. Code that picks a cell by
// index relies on this order.
QImage CreateCheckStateBitmap()
{
    QImage image(80, 16, QImage::Format_RGB32);
    // A new QImage has undefined contents, and the boxes do not cover their cells completely.
    image.fill(kCheckStateBackground);
    DrawBox(image, 1, false);
    DrawBox(image, 2, false);
    DrawMark(image, 2, qRgb(0, 0, 0));
    DrawBox(image, 3, true);
    DrawMark(image, 3, qRgb(128, 128, 128));
    DrawBox(image, 4, false);
    DrawMark(image, 4, qRgb(0, 0, 0));
    return image;
}

bool SetScrollPosition(QWidget* window, int position, Qt::Orientation orientation)
{
    QScrollBar* bar = nullptr;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(window)) {
        bar = orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    } else if (window != nullptr) {
        // The search includes nested children, and the first bar of the wanted orientation is
        // taken.
        for (QScrollBar* child : window->findChildren<QScrollBar*>()) {
            if (child->orientation() == orientation) {
                bar = child;
                break;
            }
        }
    }
    if (bar == nullptr)
        return false;
    // Qt limits the value to the bar's range, so true means that a bar was found, not that it
    // stands exactly at the position.
    bar->setValue(position);
    return true;
}

// Finds the menu that directly holds the command, not the command itself. Submenus are searched
// depth first, and an action's submenu comes before the action's own id. Null means that the
// command is nowhere below this menu.
QMenu* FindViewMenu(QMenu* menu, int commandId)
{
    if (menu == nullptr)
        return nullptr;
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu())
            if (QMenu* found = FindViewMenu(sub, commandId))
                return found;
        if (CDialog::ControlId(action) == commandId)
            return menu;
    }
    return nullptr;
}

std::u16string GetLocaleInfoText(const std::string& localeName, std::uint32_t item)
{
    // ICU answers a name it has no data for with the default locale's
    // texts: a named locale of another language whose texts are the default
    // locale's is one the system does not know. (A language kept under
    // another code, such as "nb" under "no", is known.)
    if (!localeName.empty()) {
        // Answers the name of the locale whose data ICU really used, which can differ from the one
        // asked for, or an empty string on failure.
        const auto actualLocale = [](const icu::Locale& locale) -> std::string {
            UErrorCode status = U_ZERO_ERROR;
            const icu::DateFormatSymbols symbols(locale, status);
            if (U_FAILURE(status))
                return {};
            // The name is copied into a string before the temporary locale that holds it goes
            // away.
            return symbols.getLocale(ULOC_ACTUAL_LOCALE, status).getName();
        };
        const icu::Locale locale = qmt_locale::ResolveLocale(localeName);
        const icu::Locale fallback = icu::Locale::getDefault();
        const std::string actual = actualLocale(locale);
        // The language test keeps relatives of the default locale. If the default is German and
        // ICU has no data for the language asked for, both answers name the German data while the
        // languages differ, so the result is empty. Another German locale passes even when it
        // shares that data. The string_view makes this a comparison of characters and not of
        // pointers.
        if (actual.empty() || (std::string_view(locale.getLanguage()) != fallback.getLanguage() &&
                               actual == actualLocale(fallback)))
            return {};
    }
    return qmt_locale_detail::GetLocaleInfoFor(localeName, item);
}

// Answers the item's text if it is cut. An empty string covers the other cases: no item at the
// point, an item without text, or a text shown whole.
QString CutItemText(const QAbstractItemView& view, const QPoint& viewportPoint)
{
    const QModelIndex index = view.indexAt(viewportPoint);
    if (!index.isValid())
        return QString();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return QString();
    // The delegate's width is what it needs to draw the item whole (text,
    // icon and margins); the room is the item's cell as far as it is in view.
    const QRect cell = view.visualRect(index);
    // QRect's right edge is inclusive, hence the + 1. A cell from 10 to 109 in a viewport ending
    // at 79 has room for 70 pixels, so an item that needs 90 counts as cut.
    const int room = std::min(cell.right(), view.viewport()->rect().right()) - cell.left() + 1;
    return view.sizeHintForIndex(index).width() > room ? text : QString();
}

namespace {

// Watches a view's viewport and answers its tool tip requests with the full text of a cut item.
// Other events, and requests over items shown whole, go on to the view.
class CCutItemToolTips : public QObject
{
public:
    // The view becomes the parent and deletes the filter, so the reference cannot outlive the
    // view.
    explicit CCutItemToolTips(QAbstractItemView& view) : QObject(&view), m_view(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || watched != m_view.viewport())
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = CutItemText(m_view, help->pos());
        if (text.isEmpty())
            return false; // the view's own handling: the item's tool tip, if any
        const QModelIndex index = m_view.indexAt(help->pos());
        // With the item's rectangle given, Qt hides the tip once the mouse leaves that item.
        QToolTip::showText(help->globalPos(), text, m_view.viewport(), m_view.visualRect(index));
        return true;
    }

private:
    QAbstractItemView& m_view;
};

} // namespace

void ShowCutItemTextsAsToolTips(QAbstractItemView& view)
{
    // The tool tip events arrive at the viewport and not at the view, and their positions are in
    // its coordinates, as indexAt expects. One call per view is enough, because each call adds
    // another filter.
    view.viewport()->installEventFilter(new CCutItemToolTips(view));
}

} // namespace qmt_controls

namespace mxt {

namespace {

// The images of the last repaints, kept for the next ones of the same sizes
// (one per window that repaints in turn): a fresh image of a large window
// costs more in page faults than its drawing. An image is taken out while in
// use, so a nested off-screen paint makes its own.
constexpr std::size_t kSpareImages = 4;

// One pool per thread, so no lock is needed.
std::vector<QImage>& SpareImages()
{
    thread_local std::vector<QImage> spares;
    return spares;
}

// Just an exact match in size is reused. The image still holds an earlier paint, or undefined
// pixels if it is new, so the caller has to clear it or draw over all of it.
QImage TakeSpareImage(const QSize& size)
{
    std::vector<QImage>& spares = SpareImages();
    const auto found =
        std::find_if(spares.begin(), spares.end(), [&](const QImage& image) { return image.size() == size; });
    if (found == spares.end())
        return QImage(size, QImage::Format_RGB32);
    QImage image = std::move(*found);
    // Removes the emptied slot, so the pool holds no image that is in use.
    spares.erase(found);
    return image;
}

void KeepSpareImage(QImage image)
{
    std::vector<QImage>& spares = SpareImages();
    // The newest goes to the front and the surplus leaves at the back, so a fifth image drops the
    // one returned longest ago.
    spares.insert(spares.begin(), std::move(image));
    if (spares.size() > kSpareImages)
        spares.pop_back();
}

} // namespace

// Chooses between drawing straight onto the target and drawing into an image that the destructor
// copies. The target painter must stay active until then.
CMemoryDC::CMemoryDC(QPainter& target, const QRect& area, Start start) : m_target(target), m_area(area)
{
    const QPaintDevice* device = target.device();
    // Printers and PDF writers are paged devices: no off-screen copy there.
    const bool paged = dynamic_cast<const QPagedPaintDevice*>(device) != nullptr;
    // An empty area has no image to paint on, so it takes the direct way as well.
    m_offScreen = !paged && !area.isEmpty();
    if (!m_offScreen) {
        m_dc = std::make_unique<qmt_draw::CPainterDC>(target);
        return;
    }
    // Opaque: it is copied onto the target as it is, without blending each
    // pixel. White where the caller draws nothing, unless it draws everything.
    m_image = TakeSpareImage(area.size());
    // For another start value the old pixels stay, and the caller must cover the whole area.
    if (start == Start::White)
        m_image.fill(Qt::white);
    m_painter = std::make_unique<QPainter>(&m_image);
    // Lets the caller draw in the target's coordinates: with an area starting at (30, 10), that
    // point lands on the image's (0, 0).
    m_painter->translate(-area.topLeft());
    m_dc = std::make_unique<qmt_draw::CPainterDC>(*m_painter);
}

// Works as the other constructor does, but takes its image and text cache from the caller's
// buffer. The buffer must outlive this object, because the destructor puts the image back.
CMemoryDC::CMemoryDC(QPainter& target, const QRect& area, Start start, CPaintBuffer& buffer)
    : m_target(target), m_area(area)
{
    // Made on the first paint and kept in the buffer, so later paints share it, those drawn
    // directly included.
    if (!buffer.texts)
        buffer.texts = qmt_draw::CPainterDC::MakeTextCache();
    const QPaintDevice* device = target.device();
    const bool paged = dynamic_cast<const QPagedPaintDevice*>(device) != nullptr;
    m_offScreen = !paged && !area.isEmpty();
    if (!m_offScreen) {
        m_dc = std::make_unique<qmt_draw::CPainterDC>(target, buffer.texts);
        return;
    }
    // Set just on the off-screen way; the destructor reads it to decide where the image goes.
    m_buffer = &buffer;
    // Taken out while in use, so a nested paint of the same window makes
    // its own; an image of another size is let go.
    m_image = buffer.image.size() == area.size() ? std::move(buffer.image) : QImage(area.size(), QImage::Format_RGB32);
    // Leaves a definite null image behind, whose size cannot match that of a nested paint.
    buffer.image = QImage();
    if (start == Start::White)
        m_image.fill(Qt::white);
    m_painter = std::make_unique<QPainter>(&m_image);
    m_painter->translate(-area.topLeft());
    m_dc = std::make_unique<qmt_draw::CPainterDC>(*m_painter, buffer.texts);
}

// The order matters. The device context draws through m_painter and goes first, then the painter
// must let go of the image, and after that the image can be copied and handed back for the next
// paint.
CMemoryDC::~CMemoryDC()
{
    m_dc.reset();
    // Direct drawing is already on the target, so there is nothing to copy.
    if (!m_offScreen)
        return;
    m_painter->end();
    m_painter.reset();
    m_target.drawImage(m_area.topLeft(), m_image);
    // The image returns to where it came from, the caller's buffer or the thread's pool.
    if (m_buffer != nullptr)
        m_buffer->image = std::move(m_image);
    else
        KeepSpareImage(std::move(m_image));
}

} // namespace mxt
