/*
 * Checks the image-and-text combo box, the colour bitmap, the type bar image, the colour picker
 * button and the font combo box. Three techniques recur: tables of inputs passed to plain
 * functions, painting into a QImage whose pixels are read back, and simulated clicks that count
 * notifications. Tests that create widgets or images call ControlsApp() first, which also puts the
 * shared test resources in place. The current resource library and the colour dialog function
 * outlive a single call, so tests that replace them set them back afterwards.
 */
#include "ImageTextComboBox.h"

#include "ControlHelpers.h"
#include "ControlsTestSupport.h"
#include "Dialog.h"
#include "ResourceLibrary.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

// All six values differ from each other and from the item colours used below, so a result taken
// from the wrong system colour can't pass by chance.
const ComboSystemColors kSystem{0x000001, 0xFFFFFF, 0x000002, 0x000003, 0x000004, 0x000005};

// The table fixes an order of precedence: disabled beats everything, then selection in the list or
// a highlighted group, then the item's own colours, then the window colours. The "disabled" row
// sets the selected and highlighted flags as well, and still expects grey text on the button face.
TEST(ImageTextComboBox, ItemColours)
{
    ImageTextComboItem own;
    own.textColor = 0x0000FF;
    own.backgroundColor = 0x00FF00;
    const ImageTextComboItem defaults;
    const struct
    {
        const char* what;
        // A null record is valid input and stands for no item; it gets the same window colours as
        // a record left at its defaults.
        const ImageTextComboItem* record;
        bool selectedInList, enabled, highlighted;
        qmt_draw::COLORREF text, background;
    } cases[] = {
        {"own colours", &own, false, true, false, 0x0000FF, 0x00FF00},
        {"default colours", &defaults, false, true, false, kSystem.windowText, kSystem.window},
        {"selected in the open list", &own, true, true, false, kSystem.highlightText, kSystem.highlight},
        {"no item", nullptr, false, true, false, kSystem.windowText, kSystem.window},
        {"disabled", &own, true, false, true, kSystem.grayText, kSystem.buttonFace},
        {"highlighted group", &own, false, true, true, kSystem.highlightText, kSystem.highlight},
    };
    for (const auto& c : cases) {
        const ItemPaint paint = ImageTextItemColors(c.record, c.selectedInList, c.enabled, c.highlighted, kSystem);
        EXPECT_EQ(paint.text, c.text) << c.what;
        EXPECT_EQ(paint.background, c.background) << c.what;
    }
    // Without an image the text starts right after the left margin, 0 + 2 = 2. With one, the image
    // width and the gap are added: 0 + 2 + 16 + 5 = 23.
    EXPECT_EQ(ImageTextItemTextLeft(0, 2, false, 16, 5), 2);
    EXPECT_EQ(ImageTextItemTextLeft(0, 2, true, 16, 5), 23);
}

TEST(ImageTextComboBox, ImagesRaiseTheItemHeightAndRecordsLiveWithTheirItems)
{
    ControlsApp();
    CImageTextComboBox combo;
    combo.SetItemHeight(16);
    // A null image is refused with -1 and takes up no index, so the first real image below still
    // gets 0.
    EXPECT_EQ(combo.AddImage(QImage()), -1);
    QImage image(16, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_EQ(combo.AddImage(image), 0);
    // The 20-pixel-high image raises the height from 16 to 24, four pixels more than the image
    // itself.
    EXPECT_EQ(combo.GetItemHeight(), 24);
    // Left unfilled because only its size matters here.
    QImage small(16, 10, QImage::Format_RGB32);
    EXPECT_EQ(combo.AddImage(small), 1);
    EXPECT_EQ(combo.GetItemHeight(), 24); // never lowered

    EXPECT_EQ(combo.AddItem(QStringLiteral("Early")), 0);
    EXPECT_EQ(combo.AddItem(QStringLiteral("Late")), 1);
    ImageTextComboItem* record = combo.GetRecord(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->image, -1);
    EXPECT_EQ(record->textColor, kDefaultItemColor);
    EXPECT_EQ(record->userPointer, 0);
    // The 7 marks the record of "Late". Once item 0 is removed, "Late" moves from index 1 to 0,
    // and the marker must be found there.
    record->userValue = 7;
    EXPECT_EQ(combo.GetRecord(1)->userValue, 7);
    EXPECT_FALSE(combo.itemData(1).isValid()); // per-index mode: the item data stays free
    EXPECT_EQ(combo.GetRecord(2), nullptr);
    EXPECT_EQ(combo.GetRecord(-1), nullptr);
    combo.removeItem(0);
    EXPECT_EQ(combo.GetRecord(0)->userValue, 7); // the record follows its item

    CImageTextComboBox asData;
    // Set before the first item is added, so that the item is created in this mode: its item data
    // then holds the address of its record as an integer.
    asData.m_recordsAsItemData = true;
    asData.AddItem(QStringLiteral("Only"));
    EXPECT_EQ(asData.itemData(0).value<quintptr>(), reinterpret_cast<quintptr>(asData.GetRecord(0)));
}

TEST(ImageTextComboBox, DrawsImageAndTextWhereTheMarginsSay)
{
    ControlsApp();
    CImageTextComboBox combo;
    QImage swatch(16, 12, QImage::Format_RGB32);
    swatch.fill(QColor(0, 0, 255));
    for (int x = 0; x < 16; ++x)
        swatch.setPixelColor(x, 0, QColor(255, 0, 255)); // the top row in the mask colour
    combo.m_maskColor = qmt_draw::RGB(255, 0, 255);
    combo.AddImage(swatch);
    combo.AddItem(QStringLiteral("Night"));
    combo.GetRecord(0)->image = 0;
    combo.GetRecord(0)->backgroundColor = qmt_draw::RGB(255, 255, 0);
    QImage canvas(120, 24, QImage::Format_RGB32);
    // White differs from the item's yellow background, so the yellow expected in the margin and
    // the gap proves that DrawItem painted there.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    combo.DrawItem(painter, canvas.rect(), 0, false, false, false);
    painter.end();
    // With a margin of 2 and a width of 16, the image covers columns 2 to 17, so 1 and 19 lie just
    // outside it. Centred in 24 rows, the 12-row swatch starts at y = 6; that is its mask-coloured
    // row, which is why the last check reads (5, 6).
    EXPECT_EQ(canvas.pixelColor(1, 12), QColor(255, 255, 0)); // left margin in the item's background
    EXPECT_EQ(canvas.pixelColor(2, 12), QColor(0, 0, 255));   // the image starts 2 pixels in
    EXPECT_EQ(canvas.pixelColor(17, 12), QColor(0, 0, 255));
    EXPECT_EQ(canvas.pixelColor(19, 12), QColor(255, 255, 0)); // the gap
    EXPECT_EQ(canvas.pixelColor(5, 6), QColor(255, 255, 0));   // the mask colour shows the background
}

TEST(ImageTextComboBox, AnActivationClickOpensOnlyOnTheArrow)
{
    ControlsApp();
    CImageTextComboBox combo;
    combo.resize(160, 26);
    combo.AddItem(QStringLiteral("One"));
    combo.AddItem(QStringLiteral("Two"));
    QImage swatch(16, 16, QImage::Format_RGB32);
    swatch.fill(QColor(200, 60, 60));
    combo.AddImage(swatch);
    combo.GetRecord(0)->image = 0;
    combo.show();
    // Optional picture for viewing by eye: it is written only when the environment variable names
    // a folder, and no check depends on it.
    if (const char* folder = std::getenv("VM_CONTROLS_SNAPSHOTS"))
        combo.grab().save(QString::fromUtf8(folder) + QStringLiteral("/combo.png"));
    int activations = 0;
    QObject::connect(&combo, &CImageTextComboBox::activationClicked, [&activations] { ++activations; });
    combo.m_activateOnClick = true;
    // The centre of the 160-pixel-wide combo lies off the arrow, so the click must emit the signal
    // and leave the list closed.
    QTest::mouseClick(&combo, Qt::LeftButton, {}, combo.rect().center());
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(combo.view()->isVisible());
    combo.m_highlight = true; // a highlighted combo opens as usual, without activation
    QTest::mouseClick(&combo, Qt::LeftButton, {}, combo.rect().center());
    EXPECT_EQ(activations, 1);
    combo.hidePopup();
}

TEST(ColorBitmap, WithoutItsImageThePlainSwatchAndFalse)
{
    ControlsApp();
    QImage bitmap;
    // The return value tells whether the picture was found, not whether a bitmap was made: on
    // false the bitmap still has the requested size, filled with the colour. Only an empty size,
    // such as width 0, leaves it null, replacing what it held before.
    EXPECT_FALSE(CreateColorBitmap(bitmap, 20, 14, qmt_draw::RGB(10, 20, 30)));
    ASSERT_EQ(bitmap.size(), QSize(20, 14));
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(bitmap.pixelColor(10, 7), QColor(10, 20, 30));
    EXPECT_FALSE(CreateColorBitmap(bitmap, 0, 14, 0));
    EXPECT_TRUE(bitmap.isNull());
}

// The picture's box of pixels other than the colour, in an image.
QRect PictureBox(const QImage& image, const QColor& colour)
{
    // Starts null, and uniting a null rectangle with a pixel gives that pixel. An image wholly in
    // the colour therefore returns an empty box, which callers can test for.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

// With the resource library's image, the picture sits in the middle of the
// colour.
TEST(ColorBitmap, ThePictureIsCentredOnTheColour)
{
    ControlsApp();
    qmt_platform::CResourceLibrary library;
    std::u16string error;
    ASSERT_TRUE(library.Load(QStringLiteral(RESOURCE_LIBRARY).toStdU16String(), &error));
    qmt_platform::SetCurrentResources(&library);
    const QImage picture(qmt_platform::ResourceEntryPath("bitmaps", 367, "png"));
    ASSERT_FALSE(picture.isNull());
    const QColor colour(10, 20, 30);
    // Reference drawing: the picture at the origin on the same colour. Its box leaves out
    // transparent or colour-matching edges, so the comparison below works on visible pixels and
    // not on the picture's full size.
    QImage alone(picture.size(), QImage::Format_RGB32);
    alone.fill(colour);
    QPainter(&alone).drawImage(0, 0, picture);
    const QRect own = PictureBox(alone, colour);
    ASSERT_FALSE(own.isEmpty());

    QImage bitmap;
    // The odd 11 checks the rounding: the spare room is halved downwards, 11 / 2 = 5 and 6 / 2 =
    // 3, which gives the expected shift of (5, 3).
    const QSize size = picture.size() + QSize(11, 6);
    EXPECT_TRUE(CreateColorBitmap(bitmap, size.width(), size.height(), qmt_draw::RGB(10, 20, 30)));
    ControlsApp(); // the shared test resources again
    EXPECT_EQ(PictureBox(bitmap, colour), own.translated(5, 3));
}

// Rows of an image that are wholly the colour, top to bottom.
std::vector<int> RowsOf(const QImage& image, const QColor& colour)
{
    // One differing pixel rules a row out and ends its scan. A null image has no rows and gives an
    // empty list.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        bool all = true;
        for (int x = 0; x < image.width() && all; ++x)
            all = image.pixelColor(x, y) == colour;
        if (all)
            rows.push_back(y);
    }
    return rows;
}

bool HasPixelOf(const QImage& image, const std::function<bool(const QColor&)>& test)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y)))
                return true;
    return false;
}

TEST(TypeBarImage, EachItemFormat)
{
    ControlsApp();
    const TypeBarColours colours{qmt_draw::RGB(255, 255, 255), qmt_draw::RGB(0, 0, 0), qmt_draw::RGB(255, 0, 0)};
    qmt_draw::LOGFONT font;
    font.lfHeight = -12;
    const QColor red(255, 0, 0);
    // Accepts softened edges of black text but not the pure red bar, whose red channel is 255, so
    // ink and bar can be told apart.
    const auto dark = [](const QColor& c) { return c.red() < 128 && c.green() < 128 && c.blue() < 128; };
    const QSize size(40, 20);

    // Text only: dark ink, no bar.
    const QImage text = CreateTypeBarImage(0, colours, u"E", font, 50, 20, size);
    ASSERT_EQ(text.size(), size);
    EXPECT_TRUE(HasPixelOf(text, dark));
    EXPECT_TRUE(RowsOf(text, red).empty());

    // Bar only: half the height, centred, no ink.
    const QImage bar = CreateTypeBarImage(1, colours, u"E", font, 50, 20, size);
    std::vector<int> expected;
    for (int y = 5; y < 15; ++y)
        expected.push_back(y);
    EXPECT_EQ(RowsOf(bar, red), expected);
    EXPECT_FALSE(HasPixelOf(bar, dark));

    // Bar with text: a bar of a fifth of the height below the ink.
    const QImage both = CreateTypeBarImage(2, colours, u"E", font, 50, 20, size);
    const std::vector<int> barRows = RowsOf(both, red);
    ASSERT_EQ(barRows.size(), 4u);
    EXPECT_GT(barRows.front(), 10);
    EXPECT_LE(barRows.back(), 19);
    EXPECT_TRUE(HasPixelOf(both.copy(0, 0, 40, barRows.front()), dark));

    // Background only, and ratios held to the image.
    EXPECT_EQ(RowsOf(CreateTypeBarImage(3, colours, u"E", font, 50, 20, size), QColor(255, 255, 255)).size(), 20u);
    EXPECT_EQ(RowsOf(CreateTypeBarImage(1, colours, u"", font, 250, 20, size), red).size(), 20u);
    EXPECT_TRUE(CreateTypeBarImage(1, colours, u"E", font, 50, 20, QSize(0, 20)).isNull());
}

TEST(ColorPickerButton, ChosenColourNotifiesAndCancelLeavesItAlone)
{
    ControlsApp();
    std::vector<std::optional<qmt_draw::COLORREF>> answers{qmt_draw::RGB(1, 2, 3), std::nullopt};
    std::vector<qmt_draw::COLORREF> initial;
    // Stands in for the real dialog: the n-th call returns the n-th answer and records the colour
    // it was opened with. There are two answers, one for each click below; nullopt means
    // cancelled.
    SetColorDialogFunction([&](qmt_draw::COLORREF colour, QWidget*) {
        initial.push_back(colour);
        return answers[initial.size() - 1];
    });
    CDialog parent(9999);
    auto* button = new CColorPickerButton(&parent);
    // The number in the object name matches the id given to OnCommand, which ties the button to
    // its handler.
    button->setObjectName(QStringLiteral("id1400"));
    int notified = 0;
    parent.OnCommand(1400, CColorPickerButton::CPN_COLORCHANGED, [&notified] { ++notified; });
    button->m_color = CColorPickerButton::CLR_DEFAULT;
    button->resize(80, 24);
    const QImage plain = button->grab().toImage();
    EXPECT_EQ(plain.pixelColor(10, 12), button->palette().color(QPalette::Button)); // no colour: the button face
    button->click();
    EXPECT_EQ(button->m_color, qmt_draw::RGB(1, 2, 3));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(button->grab().toImage().pixelColor(10, 12), QColor(1, 2, 3)); // the swatch shows it
    button->click(); // cancelled: no change, no notification
    EXPECT_EQ(button->m_color, qmt_draw::RGB(1, 2, 3));
    EXPECT_EQ(notified, 1);
    // The dialog opens on the button's colour.
    EXPECT_EQ(initial, (std::vector<qmt_draw::COLORREF>{CColorPickerButton::CLR_DEFAULT, qmt_draw::RGB(1, 2, 3)}));
    // The function refers to local variables of this test, so it must be removed before they go
    // out of scope.
    SetColorDialogFunction(nullptr);
    // QRect built from two points includes both corners: the arrow is 17 wide and 20 high, with 2
    // pixels left free at the right, top and bottom.
    EXPECT_EQ(CColorPickerButton::ArrowRect(QSize(80, 24)), QRect(QPoint(61, 2), QPoint(77, 21)));
}

TEST(FontComboBox, FillsTwiceWithoutKeepingTheFirstSetAndExchangesTheFace)
{
    ControlsApp();
    CFontComboBox fonts;
    const int all = fonts.FillFonts(false);
    // The same count again, matched by count(), shows that the second fill replaces the entries
    // instead of appending to them.
    EXPECT_EQ(fonts.FillFonts(false), all);
    EXPECT_EQ(fonts.count(), all);
    EXPECT_LE(fonts.FillFonts(true), all);

    // Loading selects the first face that begins with the name, ignoring
    // case; saving takes the selected face, and keeps the name when none is
    // selected (a face that is not installed stays in the settings).
    CDialog dialog(9101); // a template of the test resources: an edit 1000, OK and Cancel
    ASSERT_NE(dialog.GetDlgItem(1000), nullptr);
    // Placed beside the edit, under the same parent, so that the exchange can find it in the
    // dialog by its id 1500.
    auto* combo = new QComboBox(dialog.GetDlgItem(1000)->parentWidget());
    combo->setObjectName(QStringLiteral("id1500"));
    combo->addItems({QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif")});
    const struct
    {
        const char* faceName;
        int selected;
        const char* saved;
    } cases[] = {
        {"dejavu", 1, "DejaVu Sans"},
        {"DejaVu Serif", 2, "DejaVu Serif"},
        {"Not Installed", -1, "Not Installed"},
    };
    for (const auto& c : cases) {
        // Clears the selection left by the previous case; otherwise the last row could see index 2
        // instead of -1.
        combo->setCurrentIndex(-1);
        QString face = QString::fromUtf8(c.faceName);
        CDataExchange load(dialog, false);
        DDX_FontComboBox(load, 1500, face);
        EXPECT_EQ(combo->currentIndex(), c.selected) << c.faceName;
        // Saving runs on the same string that was loaded: "dejavu" comes back as the full "DejaVu
        // Sans", while "Not Installed" comes back unchanged.
        CDataExchange save(dialog, true);
        DDX_FontComboBox(save, 1500, face);
        EXPECT_EQ(face, QString::fromUtf8(c.saved)) << c.faceName;
    }
}

} // namespace

namespace {

// A picker with a text ("Background" of the custom shift dialog) asks for
// the room of its text beside its arrow, also as its least size.
TEST(ColorPickerButton, TheTextFitsBesideTheArrow)
{
    ControlsApp();
    QWidget parent;
    CColorPickerButton button(&parent);
    button.setText(QStringLiteral("Background"));
    const QSize hint = button.sizeHint();
    const int swatch = hint.width() - CColorPickerButton::ArrowRect(hint).width() - 4;
    EXPECT_GE(swatch, button.fontMetrics().horizontalAdvance(button.text()));
    // Qt layouts don't shrink a widget below its minimum size hint, so equal widths keep the text
    // from being cut off in a narrow dialog.
    EXPECT_EQ(button.minimumSizeHint().width(), hint.width());
}

} // namespace
