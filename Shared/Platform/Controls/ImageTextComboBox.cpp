/*
 * Paints an owner-drawn combo box of images and texts, fills a font list, and shows a colour
 * picker button. The closed field and the rows of the open list go through one drawing routine,
 * which takes the item's record, picks colours by state and works out where the text starts, so
 * both look alike. A record lives inside its combo item and only indexes the shared image list, so
 * images and items can be added in either order. The picker button gets its colour from a
 * replaceable dialog function, or from Qt's dialog when none is set, and then notifies its parent.
 */
#include "ImageTextComboBox.h"

#include "ControlHelpers.h"
#include "Dialog.h"
#include "PainterDC.h"
#include "ResourceLibrary.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <qdrawutil.h>
#include <algorithm>

namespace {

// A COLORREF keeps red in its lowest byte, the reverse of QRgb: 0x00FF8040 becomes red 0x40, green
// 0x80, blue 0xFF. Bits above the low 24 are dropped, so a "default" marker must be tested for
// before the conversion.
QColor ToQColor(qmt_draw::COLORREF colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

} // namespace

namespace qmt_controls {

namespace {

// The one holder of the replacement dialog for the whole process. It starts empty, and OnClicked
// then falls back to RunColorDialog.
ColorDialogFunction& ColorDialog()
{
    static ColorDialogFunction function;
    return function;
}

} // namespace

// The order of the tests is the priority: disabled beats selected or highlighted, and these beat
// the item's own colours. Text and background fall back to the system colours independently, so a
// record may override just one of them.
ItemPaint ImageTextItemColors(const ImageTextComboItem* record, bool selectedInOpenList, bool enabled,
                              bool highlighted, const ComboSystemColors& system)
{
    if (!enabled)
        return {system.grayText, system.buttonFace};
    if (selectedInOpenList || highlighted)
        return {system.highlightText, system.highlight};
    if (record == nullptr)
        return {system.windowText, system.window};
    return {record->textColor == kDefaultItemColor ? system.windowText : record->textColor,
            record->backgroundColor == kDefaultItemColor ? system.window : record->backgroundColor};
}

// With left 0, margin 2, image width 16 and gap 4 the text starts at 22; without an image it
// starts at 2, so no empty column is kept for the image.
int ImageTextItemTextLeft(int itemLeft, int leftMargin, bool hasImage, int imageWidth, int imageGap)
{
    return itemLeft + leftMargin + (hasImage ? imageWidth + imageGap : 0);
}

void SetColorDialogFunction(ColorDialogFunction function)
{
    ColorDialog() = std::move(function);
}

bool CreateColorBitmap(QImage& bitmap, int width, int height, qmt_draw::COLORREF color)
{
    // QPainter needs a real image to paint on, so a size of zero or less gives a null bitmap and
    // false.
    if (width <= 0 || height <= 0) {
        bitmap = QImage();
        return false;
    }
    bitmap = QImage(width, height, QImage::Format_RGB32);
    bitmap.fill(ToQColor(color));
    const QString path = qmt_platform::ResourceEntryPath("bitmaps", 367, "png");
    const QImage image = path.isEmpty() ? QImage() : QImage(path);
    // Without the image the swatch alone is drawn, and the caller learns it.
    if (image.isNull())
        return false;
    // Drawn over the colour: an opaque pixel is copied as it is, and where
    // the image is transparent the colour shows.
    QPainter painter(&bitmap);
    // Centred in both directions; an image larger than the swatch gets a negative offset and is
    // cropped on both sides.
    painter.drawImage(QPoint((width - image.width()) / 2, (height - image.height()) / 2), image);
    return true;
}

QImage CreateTypeBarImage(int itemFormat, const TypeBarColours& colours, std::u16string_view shortName,
                          const qmt_draw::LOGFONT& font, int barOnlyRatio, int barWithTextRatio, const QSize& size)
{
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    image.fill(ToQColor(colours.background));
    QPainter painter(&image);
    qmt_draw::CPainterDC dc(painter);
    const int w = size.width();
    const int h = size.height();
    dc.SelectFont(font);
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    dc.SetTextColor(colours.text);
    // DT_NOPREFIX keeps an ampersand in the short name as a visible character instead of an
    // underline mark.
    constexpr unsigned kCentred =
        qmt_draw::DT_CENTER | qmt_draw::DT_VCENTER | qmt_draw::DT_SINGLELINE | qmt_draw::DT_NOPREFIX;
    switch (itemFormat) {
    case 0: {
        qmt_draw::RECT all{0, 0, w, h};
        dc.DrawText(shortName, &all, kCentred);
        break;
    }
    case 1: {
        // The ratio is a percentage of the image height, limited to 0..100 so that the bar fits.
        // With h = 20 and ratio 30 the bar is 6 high and starts at 7.
        const int bar = h * std::clamp(barOnlyRatio, 0, 100) / 100;
        const int top = (h - bar) / 2;
        dc.FillSolidRect({0, top, w, top + bar}, colours.bar);
        break;
    }
    case 2: {
        // The text and the bar together centred, the bar below the text, as
        // in a cell; the bar never leaves the image.
        const int bar = h * std::clamp(barWithTextRatio, 0, 100) / 100;
        const qmt_draw::TEXTMETRIC metrics = dc.GetTextMetrics();
        const int textHeight = metrics.tmHeight + metrics.tmExternalLeading;
        // With h = 40, text height 16 and bar 8 the margin below is (40 - 16 - 8) / 2 + 1 = 9, so
        // the bar spans 23 to 31 and the text is centred in the 23 pixels above. If the text is
        // too tall the margin turns negative, and the clamp holds the bar at the bottom edge. The
        // limits are in order because bar is at most h.
        const int barBottom = std::clamp(h - ((h - textHeight - bar) / 2 + 1), bar, h);
        const int barTop = barBottom - bar;
        dc.FillSolidRect({0, barTop, w, barBottom}, colours.bar);
        qmt_draw::RECT above{0, 0, w, barTop};
        dc.DrawText(shortName, &above, kCentred);
        break;
    }
    default: break; // 3 and anything else: the background alone
    }
    return image;
}

} // namespace qmt_controls

using namespace qmt_controls;

namespace {

// The record of an item lives in the item itself, under a role of our own.
constexpr int kRecordRole = Qt::UserRole + 0x100;
using RecordPointer = std::shared_ptr<ImageTextComboItem>;

// Draws the rows of the open list by handing them back to the combo. It passes listOpen as true,
// which turns on the separators and turns off the focus frame and the closed field's highlight.
class CImageTextDelegate : public QStyledItemDelegate
{
public:
    explicit CImageTextDelegate(CImageTextComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_combo->DrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected, true, false);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class knows nothing of the combo's images, so their width and gap are added
        // here, for rows without an image too. The height is the combo's item height, the same for
        // each row.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + m_combo->m_imageWidth + m_combo->m_imageGap,
                     m_combo->GetItemHeight());
    }

private:
    CImageTextComboBox* m_combo;
};

} // namespace

CImageTextComboBox::CImageTextComboBox(QWidget* parent)
    : QComboBox(parent), m_itemHeight(fontMetrics().height() + 2)
{
    setItemDelegate(new CImageTextDelegate(this));
    // The cached name ends are built from the texts of all items, so a change to one row makes the
    // whole set stale. Dropping it is cheap: ItemText builds it again when next asked, so filling
    // a list does not rebuild it per item.
    const auto forget = [this] { m_nameEnds.reset(); };
    connect(model(), &QAbstractItemModel::rowsInserted, this, forget);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, forget);
    connect(model(), &QAbstractItemModel::dataChanged, this, forget);
    connect(model(), &QAbstractItemModel::modelReset, this, forget);
    connect(model(), &QAbstractItemModel::layoutChanged, this, forget);
}

// Shared by DrawItem and ShownText so that the drawn text and the reported text are measured from
// the same start. An image index outside the list counts as no image.
int CImageTextComboBox::TextLeft(const QRect& rect, int index) const
{
    const ImageTextComboItem* record = GetRecord(index);
    const bool hasImage = record != nullptr && record->image >= 0 && record->image < int(m_images.size());
    return ImageTextItemTextLeft(rect.left(), m_leftMargin, hasImage, m_imageWidth, m_imageGap);
}

QString CImageTextComboBox::ItemText(int index, int room) const
{
    // Built on first use after a change, from the full texts and never from shortened ones.
    if (m_nameEnds == nullptr) {
        QStringList names;
        for (int i = 0; i < count(); ++i)
            names << itemText(i);
        m_nameEnds = std::make_unique<CNameEnds>(names);
    }
    return ShownName(itemText(index), *m_nameEnds, QFontMetrics(font()), room);
}

QString CImageTextComboBox::ShownText(int index) const
{
    if (index < 0 || index >= count())
        return {};
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // QRect::right() is the last pixel inside, hence the + 1. A field from 3 to 102 with the text
    // starting at 5 leaves 98 pixels, the same sum as in DrawItem, so the answer matches what is
    // painted.
    return ItemText(index, field.right() + 1 - TextLeft(field, index));
}

CImageTextComboBox::~CImageTextComboBox() = default;

int CImageTextComboBox::AddImage(const QImage& bitmap)
{
    if (bitmap.isNull())
        return -1;
    QImage image = bitmap;
    // The mask is applied to a copy as the image is added; changing the mask colour later does not
    // alter images already stored.
    if (m_maskColor != kDefaultItemColor) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        // The comparison below leaves out the alpha byte, so a pixel matches by its colour alone;
        // a match becomes 0, fully transparent.
        const QRgb mask = ToQColor(m_maskColor).rgb();
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (mask & 0xFFFFFF))
                    line[x] = 0;
        }
    }
    m_images.push_back(image);
    // The size of the latest image counts for the whole combo: text positions use this width even
    // for items with another image, so images should share one size.
    m_imageWidth = bitmap.width();
    m_imageHeight = bitmap.height();
    // The item height only grows here. With a vertical margin of 1, an image 24 high raises a
    // height of 18 to 26, while a smaller image leaves it alone.
    if (m_itemHeight < 2 * m_verticalMargin + m_imageHeight)
        SetItemHeight(2 * m_verticalMargin + m_imageHeight);
    return int(m_images.size()) - 1;
}

// Records keep their image index, which is out of range now, so their items are drawn without an
// image until enough images are added again. The image size and the item height stay as they were.
void CImageTextComboBox::ClearImages()
{
    m_images.clear();
}

// Appends an item together with a fresh record that the caller then fills through GetRecord. The
// item's data holds the shared pointer, so the record lives as long as the item does.
int CImageTextComboBox::AddItem(const QString& text)
{
    const int index = count();
    auto record = std::make_shared<ImageTextComboItem>();
    addItem(text);
    setItemData(index, QVariant::fromValue(record), kRecordRole);
    // A bare address for owners that read the record from the ordinary item data. It does not keep
    // the record alive and must not be used once the item is removed.
    if (m_recordsAsItemData)
        setItemData(index, QVariant::fromValue(reinterpret_cast<quintptr>(record.get())), Qt::UserRole);
    return index;
}

ImageTextComboItem* CImageTextComboBox::GetRecord(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    // The item keeps ownership; the pointer must not be deleted or held past the item's removal.
    // An item added without a record, as by plain addItem, gives null, which the drawing code
    // accepts.
    return itemData(index, kRecordRole).value<RecordPointer>().get();
}

int CImageTextComboBox::GetTextHeight() const
{
    const QFontMetrics metrics(font());
    return metrics.height() + metrics.leading();
}

void CImageTextComboBox::SetItemHeight(int height)
{
    // At least 1 pixel. The minimum widget height adds the style's frame above and below, so a
    // height of 20 with a frame of 2 asks for 24.
    m_itemHeight = std::max(1, height);
    setMinimumHeight(m_itemHeight + 2 * style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, this));
    updateGeometry();
    update();
}

ComboSystemColors CImageTextComboBox::SystemColors() const
{
    // The Active group is named explicitly so that the colours do not change when the window loses
    // activation; the grey text alone comes from the Disabled group. The order must match the
    // fields of ComboSystemColors.
    const QPalette& p = palette();
    return {ToColorRef(p.color(QPalette::Active, QPalette::Text)),
            ToColorRef(p.color(QPalette::Active, QPalette::Base)),
            ToColorRef(p.color(QPalette::Active, QPalette::HighlightedText)),
            ToColorRef(p.color(QPalette::Active, QPalette::Highlight)),
            ToColorRef(p.color(QPalette::Disabled, QPalette::Text)),
            ToColorRef(p.color(QPalette::Active, QPalette::Button))};
}

// Paints one list row (listOpen true) or the closed field (listOpen false). An index below 0, as
// with no current item, gets the background and possibly the focus frame. The painter's state is
// saved and restored, since the list's view goes on using the same painter.
void CImageTextComboBox::DrawItem(QPainter& painter, const QRect& rect, int index, bool selectedInOpenList,
                                  bool listOpen, bool focus) const
{
    painter.save();
    painter.setFont(font());
    const ImageTextComboItem* record = GetRecord(index);
    // The selection counts only in the open list and m_highlight only in the closed field, so
    // neither state leaks into the other view.
    const ItemPaint colours =
        ImageTextItemColors(record, selectedInOpenList && listOpen, isEnabled(), m_highlight && !listOpen, SystemColors());
    painter.fillRect(rect, ToQColor(colours.background));
    if (index >= 0) {
        const bool hasImage = record != nullptr && record->image >= 0 && record->image < int(m_images.size());
        if (hasImage) {
            const QImage& image = m_images[std::size_t(record->image)];
            painter.drawImage(QPoint(rect.left() + m_leftMargin, rect.top() + (rect.height() - image.height()) / 2), image);
        }
        const int textLeft = TextLeft(rect, index);
        // The text start can lie beyond a narrow rectangle; the room is then 0 rather than
        // negative.
        const int room = std::max(0, rect.right() + 1 - textLeft);
        painter.setPen(ToQColor(colours.text));
        painter.drawText(QRect(textLeft, rect.top(), room, rect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ItemText(index, room));
        // The line takes the bottom pixel row of the item itself, drawn last so that it lies over
        // the background and text. The closed field shows none.
        if (listOpen && record != nullptr && record->separatorBelow) {
            painter.setPen(palette().color(QPalette::Shadow));
            painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        }
    }
    // A combo that cannot be reached with the Tab key shows no focus frame, even if a click gave
    // it the focus.
    if (!listOpen && focus && (focusPolicy() & Qt::TabFocus)) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect.adjusted(1, 1, -1, -1);
        option.backgroundColor = ToQColor(colours.background);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    painter.restore();
}

void CImageTextComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The style draws the frame and arrow first; DrawItem then fills just the edit field, so the
    // order keeps the item visible.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    DrawItem(painter, field, currentIndex(), false, false, hasFocus());
}

bool CImageTextComboBox::OpensOnActivationPress(const QPoint& point) const
{
    if (m_openOnAnyClick)
        return true;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, point, this) == QStyle::SC_ComboBoxArrow;
}

// With m_activateOnClick set and the combo not yet highlighted, a left press emits
// activationClicked, and the list opens in the same press only if OpensOnActivationPress agrees.
// Once highlighted, the combo opens by the ordinary Qt path.
void CImageTextComboBox::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton && m_activateOnClick && !m_highlight) {
        // Decided before the notification: its receiver may highlight us.
        const bool open = OpensOnActivationPress(event->position().toPoint());
        emit activationClicked();
        if (!open) {
            // The press ends here without reaching QComboBox, which would open the list.
            event->accept();
            return;
        }
    }
    QComboBox::mousePressEvent(event);
}

// Replaces the whole list and answers the number of families kept. The filter is remembered in
// m_trueTypeOnly.
int CFontComboBox::FillFonts(bool trueTypeOnly)
{
    m_trueTypeOnly = trueTypeOnly;
    clear();
    for (const QString& family : QFontDatabase::families()) {
        if (trueTypeOnly && !QFontDatabase::isSmoothlyScalable(family))
            continue;
        // The family's own font goes along as the item's user data.
        addItem(family, QFont(family));
    }
    return count();
}

// Moves the face name between dialog and variable in the direction dx gives. A missing control
// changes nothing, and saving without a selection leaves faceName as it was.
void DDX_FontComboBox(CDataExchange& dx, int controlId, QString& faceName)
{
    auto* combo = dx.Dialog().Control<QComboBox>(controlId);
    if (combo == nullptr)
        return;
    if (dx.IsSaving()) {
        if (combo->currentIndex() >= 0)
            faceName = combo->currentText();
        return;
    }
    // Selects the first item that begins with the name, ignoring case; without a match the current
    // selection stays.
    const int found = combo->findText(faceName, Qt::MatchStartsWith);
    if (found >= 0)
        combo->setCurrentIndex(found);
}

namespace {

// The colour dialog's custom colours belong to the process (Qt keeps them
// for every colour dialog); they start white.
std::optional<qmt_draw::COLORREF> RunColorDialog(qmt_draw::COLORREF initial, QWidget* parent)
{
    // The static initialiser runs once, at the first call, so colours the user defines afterwards
    // survive later calls.
    static const bool whitened = [] {
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, Qt::white);
        return true;
    }();
    (void)whitened;
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), parent);
    // Qt returns an invalid colour when the user cancels; the empty result tells OnClicked to keep
    // the old colour.
    if (!chosen.isValid())
        return std::nullopt;
    return ToColorRef(chosen);
}

} // namespace

// Both colours are taken from the palette once; a later palette change does not alter them.
CColorPickerButton::CColorPickerButton(QWidget* parent) : QPushButton(parent)
{
    m_color = ToColorRef(palette().color(QPalette::Button));
    m_textColor = ToColorRef(palette().color(QPalette::ButtonText));
    connect(this, &QPushButton::clicked, this, &CColorPickerButton::OnClicked);
}

QRect CColorPickerButton::ArrowRect(const QSize& client)
{
    constexpr int edge = 2;        // the edge of a sunken frame
    constexpr int scrollWidth = 17; // the width of a vertical scroll bar
    // The corners are inclusive, hence the - 1. A button of 100 by 24 gets an arrow from x 81 to
    // 97, 17 wide, and from y 2 to 21.
    return QRect(QPoint(client.width() - edge - scrollWidth, edge),
                 QPoint(client.width() - edge - 1, client.height() - edge - 1));
}

QSize CColorPickerButton::sizeHint() const
{
    // The arrow takes the right of the button; the text is centred in the
    // swatch beside it.
    QSize size = QPushButton::sizeHint();
    // Adds 18 pixels: the arrow's width, which does not depend on the size passed in, and one
    // more.
    size.rwidth() += ArrowRect(size).width() + 1;
    return size;
}

void CColorPickerButton::OnClicked()
{
    std::optional<qmt_draw::COLORREF> chosen;
    // A std::exception from the dialog is logged and ends here, because Qt does not support
    // exceptions thrown through its signal and event handling. The colour stays unchanged.
    try {
        chosen = ColorDialog() ? ColorDialog()(m_color, this) : RunColorDialog(m_color, this);
    } catch (const std::exception& error) {
        CDialog::Log(QStringLiteral("colour dialog failed: %1").arg(QString::fromUtf8(error.what())));
        return;
    }
    if (!chosen)
        return;
    // Stored before the notification so that the parent reads the new colour. Picking the same
    // colour again notifies too.
    m_color = *chosen;
    update();
    if (parentWidget() != nullptr)
        NotifyParent(this, CPN_COLORCHANGED);
}

void CColorPickerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    const QRect arrow = ArrowRect(client.size());
    QStyleOption arrowOption;
    arrowOption.initFrom(this);
    arrowOption.rect = arrow;
    if (isDown())
        arrowOption.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &arrowOption, &painter, this);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrowOption, &painter, this);

    qDrawShadePanel(&painter, client, palette(), true, 2);
    QRect swatch = client.adjusted(2, 2, -2, -2);
    // The swatch ends one pixel before the arrow: in a button 100 wide it runs from x 2 to 80.
    swatch.setRight(arrow.left() - 1);
    // CLR_DEFAULT is a marker and not a colour, so it is caught before ToQColor; a disabled button
    // hides its chosen colour in the same way.
    const bool plain = !isEnabled() || m_color == CLR_DEFAULT;
    painter.fillRect(swatch, plain ? palette().color(QPalette::Button) : ToQColor(m_color));
    if (!text().isEmpty()) {
        if (isEnabled()) {
            painter.setPen(m_textColor == CLR_DEFAULT ? QColor(Qt::black) : ToQColor(m_textColor));
            painter.drawText(swatch, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
        } else {
            // Disabled text looks engraved: a light copy one pixel down and right, then the dark
            // text over it. The light copy must come first or it would cover the dark one.
            painter.setPen(palette().color(QPalette::Light));
            painter.drawText(swatch.translated(1, 1), Qt::AlignCenter | Qt::TextSingleLine, text());
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawText(swatch, Qt::AlignCenter | Qt::TextSingleLine, text());
        }
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = swatch.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
