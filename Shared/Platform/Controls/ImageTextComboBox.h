#pragma once
// The toolkit's combo boxes and colour picker:
//
// CImageTextComboBox: a drop-down list whose items show a small image (a
// colour swatch or an icon) before their text, each in its own colours and
// optionally with a separator line under it in the open list. Every item
// carries a record (ImageTextComboItem) that the combo owns in both modes:
// in per-index mode the combo's own item data stays free for its user, in
// item-data mode the record is the item's item data. Records go with their
// items; nobody frees them by hand. Items must not be sorted.
//
// CFontComboBox: the installed font families, optionally only the outline
// (scalable) ones; each item's data is its font.
//
// CColorPickerButton: a button showing a colour that opens the colour
// dialog; the custom colours of that dialog are shared by every colour
// button of the program for as long as it runs.
//
// CreateColorBitmap: the small filled image with bitmap 367 of the resource
// library in its middle that the image combos show (the colour shows
// through the image's transparent pixels).
//
// The drawing decisions (colours, text position, item height) are plain
// functions, tested without a window.

#include "qmt_drawing.h"

#include "NameCuts.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class CDataExchange;

namespace qmt_controls {

// The "use the default" colour of an item record.
inline constexpr qmt_draw::COLORREF kDefaultItemColor = 0xFFFFFFFFu;

struct ImageTextComboItem
{
    // -1: no image.
    std::int32_t image = -1;
    // kDefaultItemColor: the window text colour.
    qmt_draw::COLORREF textColor = kDefaultItemColor;
    // kDefaultItemColor: the window colour.
    qmt_draw::COLORREF backgroundColor = kDefaultItemColor;
    // A line under the item in the open list.
    bool separatorBelow = false;
    // Values that belong to the combo's user (0 when the item is added).
    std::int32_t userValue = 0;
    std::intptr_t userPointer = 0;
};

// The colours an image-combo item is drawn in.
struct ItemPaint
{
    qmt_draw::COLORREF text;
    qmt_draw::COLORREF background;
};
struct ComboSystemColors
{
    qmt_draw::COLORREF windowText, window, highlightText, highlight, grayText, buttonFace;
};
// Selected in the open list: the highlight colours; a real item: its own
// colours (defaults from the system); no item: window text on window;
// disabled always grey text on the button face. The closed field thus shows
// the selected item in its own colours. A highlighted combo (the dialog
// bar's selected group) shows its item in the highlight colours.
ItemPaint ImageTextItemColors(const ImageTextComboItem* record, bool selectedInOpenList, bool enabled,
                              bool highlighted, const ComboSystemColors& system);
// Where the text of an item starts: left margin, plus the image and the gap
// when the item has an image.
int ImageTextItemTextLeft(int itemLeft, int leftMargin, bool hasImage, int imageWidth, int imageGap);

// The colour dialog, replaceable by tests: the initial colour in, the
// chosen colour out, none on cancel.
using ColorDialogFunction = std::function<std::optional<qmt_draw::COLORREF>(qmt_draw::COLORREF initial, QWidget* parent)>;
void SetColorDialogFunction(ColorDialogFunction function);

// The image of bitmap 367 centred on a width x height image filled with the
// colour (cut at the edges when larger). Without that bitmap the plain
// swatch is made and the answer is false.
bool CreateColorBitmap(QImage& bitmap, int width, int height, qmt_draw::COLORREF color);

// The sample of a shift type, leave type or custom shift as the plan's
// cells show it, for the item image of a combo: the background, then by the
// item format 0 the short name centred in the text colour; 1 a bar across
// the image, barOnlyRatio per cent of its height, centred; 2 a bar of
// barWithTextRatio per cent near the bottom with the short name centred
// above it; 3 the background alone. Ratios are held to 0..100; a null image
// for an empty size.
struct TypeBarColours
{
    qmt_draw::COLORREF background;
    qmt_draw::COLORREF text;
    qmt_draw::COLORREF bar;
};
QImage CreateTypeBarImage(int itemFormat, const TypeBarColours& colours, std::u16string_view shortName,
                          const qmt_draw::LOGFONT& font, int barOnlyRatio, int barWithTextRatio, const QSize& size);

} // namespace qmt_controls

class CImageTextComboBox : public QComboBox
{
    Q_OBJECT
    // The dialog bar's flags, also by name: a plug-in holds its own copy of
    // this class, so it reaches the host's combos through the properties.
    Q_PROPERTY(bool highlight MEMBER m_highlight)
    Q_PROPERTY(bool activateOnClick MEMBER m_activateOnClick)
    Q_PROPERTY(bool openOnAnyClick MEMBER m_openOnAnyClick)
public:
    explicit CImageTextComboBox(QWidget* parent = nullptr);
    ~CImageTextComboBox() override;

    // Adds an image; its index, or -1 for a null image. The first image
    // fixes the images' size; the item height grows to fit an image with the
    // vertical margin above and below.
    int AddImage(const QImage& bitmap);
    // Removes every image (the items keep their image indexes).
    void ClearImages();
    // Adds an item with a fresh record; its index.
    int AddItem(const QString& text);
    // The record of the item, or null.
    qmt_controls::ImageTextComboItem* GetRecord(int index) const;
    // Character height plus external leading of the combo's font.
    int GetTextHeight() const;
    int GetItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height);

    // False: per-index mode; true: each record is the item's item data. Set
    // before the first item.
    bool m_recordsAsItemData = false;
    int m_leftMargin = 2;
    int m_verticalMargin = 2;
    int m_imageGap = 5;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    // The transparent colour of the images; kDefaultItemColor: no mask.
    qmt_draw::COLORREF m_maskColor = qmt_controls::kDefaultItemColor;
    // The dialog bar's flags: draw the current item in the highlight
    // colours; a click while not highlighted is an activation click that
    // opens the list only on the arrow (or anywhere with open on any click).
    bool m_highlight = false;
    bool m_activateOnClick = false;
    bool m_openOnAnyClick = false;

    // Whether a press at the point opens the list although it is an
    // activation click: on the drop-down arrow, or anywhere with open on any
    // click.
    bool OpensOnActivationPress(const QPoint& point) const;

    // Draws one item (index -1: the empty field) into the rectangle. A text
    // that does not fit is cut in its middle, keeping the end that tells it
    // from the combo's other items (NameCuts.h).
    void DrawItem(QPainter& painter, const QRect& rect, int index, bool selectedInOpenList, bool listOpen,
                  bool focus) const;
    // The text the closed field shows for the item.
    QString ShownText(int index) const;

signals:
    // A click into the combo while it had activate on click and was not
    // highlighted.
    void activationClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    qmt_controls::ComboSystemColors SystemColors() const;
    // Where an item's text starts in the rectangle.
    int TextLeft(const QRect& rect, int index) const;
    // The item's text as shown in the room.
    QString ItemText(int index, int room) const;

    std::vector<QImage> m_images;
    int m_itemHeight;
    // The ends that tell the items apart; made again after a change.
    mutable std::unique_ptr<qmt_controls::CNameEnds> m_nameEnds;
};

class CFontComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CFontComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

    // Refills the list with the font families (only scalable outline fonts
    // when trueTypeOnly); the item count.
    int FillFonts(bool trueTypeOnly);

    bool m_trueTypeOnly = false;
};

// Loading selects the first item that begins with the face name (ignoring
// case); saving takes the selected item's text, and keeps the face name
// without a selection.
void DDX_FontComboBox(CDataExchange& dx, int controlId, QString& faceName);

class CColorPickerButton : public QPushButton
{
    Q_OBJECT
public:
    // The notification of a chosen colour.
    static constexpr int CPN_COLORCHANGED = 1124;
    static constexpr qmt_draw::COLORREF CLR_DEFAULT = 0xFF000000u;

    explicit CColorPickerButton(QWidget* parent = nullptr);

    // The colour shown; CLR_DEFAULT: none (the button face shows).
    qmt_draw::COLORREF m_color;
    // CLR_DEFAULT: black.
    qmt_draw::COLORREF m_textColor;

    // Where the drop-down arrow goes in a client of the size.
    static QRect ArrowRect(const QSize& client);
    // A push button's room for the text ("Background") beside the arrow.
    // (a push button's least size is its size hint).
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnClicked();
};
