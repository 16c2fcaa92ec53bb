/*
 * Checks drawing helpers, device-context wrappers, menu and scroll helpers, command routing,
 * locale texts and the detection of cut item texts against values worked out by hand. Text
 * placement is read from the calls a recording device context has kept, whereas memory contexts
 * are judged by the pixels found in a target image after their scope has ended. There is no
 * fixture, so tests that build widgets or paint through CMemoryDC call ControlsApp() themselves
 * before anything else.
 */
#include "ControlHelpers.h"

#include "ControlsTestSupport.h"
#include "CustomDragListBox.h"
#include "Dialog.h"
#include "FlexListCtrl.h"
#include "GridCtrl.h"
#include "LocaleInfo.h"
#include "RecordingDC.h"
#include "SplitButtonEx.h"
#include "TimerButton.h"

#include <QAction>
#include <QBuffer>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace qmt_controls;
using qmt_draw::RecordedCall;

namespace {

TEST(ControlHelpers, TemplatesPlaceTheRegisteredControlsByClassName)
{
    ControlsApp();
    // Registered before any of these controls was constructed.
    RegisterControlClasses();
    // Unlike 9999, which other tests use for an empty dialog, this number has a template, and its
    // controls carry the ids 1001 to 1005.
    CDialog dialog(9103);
    ASSERT_TRUE(dialog.HasTemplate());
    // Each lookup names the concrete class, so a plain widget standing at that id would not be
    // enough.
    EXPECT_NE(dialog.Control<CGridCtrl>(1001), nullptr);
    EXPECT_NE(dialog.Control<CFlexListCtrl>(1002), nullptr);
    EXPECT_NE(dialog.Control<CTimerButton>(1003), nullptr);
    EXPECT_NE(dialog.Control<CCustomDragListBox>(1004), nullptr);
    EXPECT_NE(dialog.Control<CSplitButtonEx>(1005), nullptr);
}

TEST(ControlHelpers, CheckStateImages)
{
    const QImage image = CreateCheckStateBitmap();
    // Five images of 16 by 16 side by side; image n starts at x = 16 * n, which is why the
    // positions below are written as a start plus a column.
    ASSERT_EQ(image.size(), QSize(80, 16));
    const QRgb grey = qRgb(128, 128, 128), white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    EXPECT_EQ(image.pixel(8, 8), kCheckStateBackground); // image 0: background only
    EXPECT_EQ(image.pixel(16 + 2, 2), grey);             // image 1: frame
    // The frame runs from 2 to 13 in both directions, leaving 3 to 12 for the inside.
    EXPECT_EQ(image.pixel(16 + 13, 7), grey);
    EXPECT_EQ(image.pixel(16 + 3, 3), white);  // inside
    EXPECT_EQ(image.pixel(16 + 11, 4), white); // no mark
    // One pixel outside the frame the background shows again.
    EXPECT_EQ(image.pixel(16 + 1, 1), kCheckStateBackground);
    EXPECT_EQ(image.pixel(32 + 11, 4), black); // image 2: the mark
    EXPECT_EQ(image.pixel(32 + 6, 11), black);
    EXPECT_EQ(image.pixel(32 + 6, 7), white);
    // In the checkerboard, pixels whose column and row add up to an odd number are grey, as at 3 +
    // 4, and those with an even sum are white, as at 3 + 3.
    EXPECT_EQ(image.pixel(48 + 3, 4), qRgb(192, 192, 192)); // image 3: checkerboard, grey mark
    EXPECT_EQ(image.pixel(48 + 3, 3), white);
    // The same spot that is black in image 2, so the mark keeps its shape and changes only its
    // colour.
    EXPECT_EQ(image.pixel(48 + 11, 4), grey);
    EXPECT_EQ(image.copy(64, 0, 16, 16), image.copy(32, 0, 16, 16)); // image 4 equals image 2
    // Every pixel inside the box of image 2: the mark's, row by row, black;
    // the rest white.
    const std::vector<std::pair<int, int>> mark[16] = {{},
                                                       {},
                                                       {},
                                                       {},
                                                       {{11, 11}},
                                                       {{10, 11}},
                                                       {{9, 11}},
                                                       {{4, 4}, {8, 10}},
                                                       {{4, 5}, {7, 9}},
                                                       {{4, 8}},
                                                       {{5, 7}},
                                                       {{6, 6}},
                                                       {},
                                                       {},
                                                       {},
                                                       {}};
    // Rows and columns 3 to 12 are the inside of the box; the frame around it is left out.
    for (int row = 3; row <= 12; ++row)
        for (int column = 3; column <= 12; ++column) {
            bool inMark = false;
            // Each pair is a run of columns with both ends included. Row 7 has {4, 4} and {8, 10},
            // so columns 4, 8, 9 and 10 are black and 5 to 7 stay white between the two strokes.
            for (const auto& [from, to] : mark[row])
                inMark = inMark || (column >= from && column <= to);
            EXPECT_EQ(image.pixel(32 + column, row), inMark ? black : white)
                << "row " << row << " column " << column;
        }
}

TEST(ControlHelpers, DrawTextFitCentresOnlyWhenTheTextFits)
{
    qmt_draw::CRecordingDC dc; // 10 units per character
    // Four characters are 40 units wide: they just fit into 40 and so are centred, but not into
    // the 39 of the next call.
    DrawTextFit(dc, u"abcd", {0, 0, 40, 20});
    DrawTextFit(dc, u"abcd", {0, 0, 39, 20});
    DrawTextFit(dc, u"", {0, 0, 40, 20});
    const auto calls = dc.CallsOfKind(RecordedCall::Kind::DrawText);
    // Three calls leave two records, as the empty text draws nothing.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].format & qmt_draw::DT_CENTER);
    EXPECT_FALSE(calls[1].format & qmt_draw::DT_CENTER);
    // Losing the centring must not lose the single-line format.
    EXPECT_TRUE(calls[1].format & qmt_draw::DT_SINGLELINE);
}

TEST(ControlHelpers, DrawTextClippedStartsAtTheLeftEdgeWhenTooWide)
{
    qmt_draw::CRecordingDC dc;
    // One logical unit is one device pixel in this mode, so the recorded device positions can be
    // compared with the rectangle's own numbers.
    dc.SetMapMode(qmt_draw::MM_TEXT);
    DrawTextClipped(dc, u"abcdefghij", {100, 0, 150, 40}, {100, 0, 150, 40}); // 100 wide in 50
    DrawTextClipped(dc, u"ab", {100, 0, 150, 40}, {100, 0, 150, 40});
    const auto lines = dc.CallsOfKind(RecordedCall::Kind::TextLine);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].deviceX, 100);
    // "ab" is 20 wide, so centring it in 100 to 150 gives 100 + 25 - 10 = 115; the long text above
    // would start at 75 and is held at 100 instead.
    EXPECT_DOUBLE_EQ(lines[1].deviceX, 115);
}

TEST(ControlHelpers, DrawTextClippedCentresTheTextVerticallyInEitherMappingMode)
{
    // In MM_LOMETRIC the y axis points up: the placement's top is above its
    // bottom and the text's height counts as negative.
    const struct
    {
        int mapMode;
        qmt_draw::RECT placement;
    } cases[] = {
        {qmt_draw::MM_TEXT, {100, 0, 150, 40}},
        {qmt_draw::MM_LOMETRIC, {100, 0, 150, -400}},
    };
    for (const auto& c : cases) {
        qmt_draw::CRecordingDC dc;
        dc.SetMapMode(c.mapMode);
        DrawTextClipped(dc, u"ab", c.placement, c.placement);
        // The extent is positive in either mode, so its sign is turned here to follow the
        // direction of the y axis.
        const int textHeight = dc.GetTextExtent(u"ab").cy * (c.mapMode == qmt_draw::MM_TEXT ? 1 : -1);
        // The text's top lies half its height above the centre. In MM_TEXT that is 20 - height /
        // 2; in MM_LOMETRIC it is -200 + height / 2, because subtracting the negative height moves
        // up.
        qmt_draw::POINT expected{100 + 50 / 2 - dc.GetTextExtent(u"ab").cx / 2,
                                 c.placement.top + (c.placement.bottom - c.placement.top) / 2 - textHeight / 2};
        // The recorder keeps device positions, so the expected point has to pass through the same
        // mapping before the two are compared.
        dc.LPtoDP(&expected, 1);
        const auto lines = dc.CallsOfKind(RecordedCall::Kind::TextLine);
        ASSERT_EQ(lines.size(), 1u) << c.mapMode;
        EXPECT_DOUBLE_EQ(lines[0].deviceX, expected.x) << c.mapMode;
        EXPECT_DOUBLE_EQ(lines[0].deviceY, expected.y) << c.mapMode;
    }
}

TEST(ControlHelpers, SavedStatesRestoreInReverseOrder)
{
    qmt_draw::CRecordingDC dc;
    dc.SetTextColor(1);
    {
        // The state is saved on construction and restored at the end of the scope, so nested
        // scopes unwind from the inside out: colour 3 goes back to 2, then 2 to 1.
        mxt::CSaveDC outer(dc);
        dc.SetTextColor(2);
        {
            mxt::CSaveDC inner(dc);
            dc.SetTextColor(3);
        }
        EXPECT_EQ(dc.GetTextColor(), 2u);
    }
    EXPECT_EQ(dc.GetTextColor(), 1u);
}

TEST(ControlHelpers, MemoryDCCopiesOnlyItsArea)
{
    ControlsApp();
    QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        mxt::CMemoryDC memory(painter, QRect(10, 10, 20, 20));
        EXPECT_TRUE(memory.IsOffScreen());
        // Drawn with the target's coordinates; what lies outside the area is lost.
        memory.DC().FillSolidRect({0, 0, 100, 100}, qmt_draw::RGB(255, 0, 0));
    }
    EXPECT_EQ(target.pixel(15, 15), qRgb(255, 0, 0));
    // The area covers 10 to 29 in both directions, so 29 is the last pixel painted and 30 the
    // first left alone.
    EXPECT_EQ(target.pixel(29, 29), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(30, 30), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 255, 255));

    // On a printer or PDF page it draws straight on the page.
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    // Writing into a buffer keeps the page in memory, so no file is left behind.
    QPdfWriter pdf(&file);
    QPainter page(&pdf);
    mxt::CMemoryDC printing(page, QRect(10, 10, 20, 20));
    EXPECT_FALSE(printing.IsOffScreen());
}

// The image of one paint is used again for the next of its size: that one
// starts white all the same, and a paint inside a paint gets its own image.
TEST(ControlHelpers, MemoryDCStartsWhiteEveryTimeAndNestedPaintsKeepTheirOwn)
{
    ControlsApp();
    QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
    // Black, so that white found later can only come from the memory context.
    target.fill(Qt::black);
    // Copied while the target is still all black; QImage detaches on writing, so painting one
    // leaves the other unchanged.
    QImage other = target;
    {
        QPainter painter(&target);
        mxt::CMemoryDC memory(painter, QRect(0, 0, 20, 20));
        // Fills the whole image with red, which would show through in the next paint of 20 by 20
        // if it were not whitened.
        memory.DC().FillSolidRect({0, 0, 20, 20}, qmt_draw::RGB(255, 0, 0));
    }
    {
        QPainter painter(&target);
        mxt::CMemoryDC outer(painter, QRect(20, 20, 20, 20));
        // Covers only the upper left quarter of the area, leaving (35, 35) to show what the image
        // started with.
        outer.DC().FillSolidRect({20, 20, 30, 30}, qmt_draw::RGB(0, 0, 255));
        {
            QPainter inner(&other);
            // Same size as the outer image and opened while that one is still in use, so sharing
            // it would mix the green and the blue.
            mxt::CMemoryDC nested(inner, QRect(0, 20, 20, 20));
            nested.DC().FillSolidRect({0, 20, 10, 30}, qmt_draw::RGB(0, 255, 0));
        }
    }
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(25, 25), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(35, 35), qRgb(255, 255, 255)) << "not the red of the paint before";
    EXPECT_EQ(other.pixel(5, 25), qRgb(0, 255, 0));
    EXPECT_EQ(other.pixel(15, 35), qRgb(255, 255, 255));
}

// A window's own buffer keeps its image and its text cache from one paint to
// the next: an image of the same size comes back as the last paint left it
// (for a window that paints every pixel), white when asked, one of another
// size is made anew, and a text shaped at one paint is found at the next.
TEST(ControlHelpers, MemoryDCWithTheWindowsBufferKeepsItsImageAndTexts)
{
    ControlsApp();
    QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    mxt::CPaintBuffer buffer;
    // One call is one whole paint: the context and its painter end with it, so the target is
    // complete when the call returns. The same text is measured each time, to be found in the
    // cache from the second paint on.
    const auto paint = [&](const QRect& area, mxt::CMemoryDC::Start start, bool red) {
        QPainter painter(&target);
        mxt::CMemoryDC memory(painter, area, start, buffer);
        if (red)
            memory.DC().FillSolidRect({0, 0, 10, 10}, qmt_draw::RGB(255, 0, 0));
        memory.DC().GetTextExtent(u"Ash");
    };
    paint(QRect(0, 0, 20, 20), mxt::CMemoryDC::Start::White, true);
    ASSERT_TRUE(buffer.texts);
    // Kept for comparison further down, where the buffer must still hold this same cache after its
    // image has changed size.
    const auto texts = buffer.texts;
    EXPECT_EQ(texts->shapedTexts.size(), 1u);
    EXPECT_EQ(buffer.image.size(), QSize(20, 20));
    // Blackened so that the red seen next has to come out of the buffer and not from the earlier
    // copy.
    target.fill(Qt::black);
    // Draws nothing of its own and asks for no defined start, so the target receives just what the
    // buffer still held.
    paint(QRect(0, 0, 20, 20), mxt::CMemoryDC::Start::Undefined, false);
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 0, 0)) << "the last paint's image";
    EXPECT_EQ(target.pixel(15, 15), qRgb(255, 255, 255));
    paint(QRect(0, 0, 20, 20), mxt::CMemoryDC::Start::White, false);
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 255, 255));
    paint(QRect(0, 0, 30, 30), mxt::CMemoryDC::Start::White, false);
    EXPECT_EQ(buffer.image.size(), QSize(30, 30));
    EXPECT_EQ(buffer.texts, texts);
    EXPECT_EQ(texts->shapedTexts.size(), 1u) << "shaped once for all four paints";
}

TEST(ControlHelpers, FindViewMenuAnswersTheInnermostMenu)
{
    ControlsApp();
    QMenu top;
    QMenu* view = top.addMenu(QStringLiteral("View"));
    QMenu* deeper = view->addMenu(QStringLiteral("More"));
    // Two levels below the top. The action is found by its object name, "id" followed by the
    // command number, not by its text.
    deeper->addAction(QStringLiteral("Evaluation"))->setObjectName(QStringLiteral("id32877"));
    top.addAction(QStringLiteral("Other"))->setObjectName(QStringLiteral("id1"));
    EXPECT_EQ(FindViewMenu(&top, 32877), deeper);
    // The search also goes through the submenus, but an action placed directly in the top menu
    // yields that menu itself.
    EXPECT_EQ(FindViewMenu(&top, 1), &top);
    EXPECT_EQ(FindViewMenu(&top, 5), nullptr);
    EXPECT_EQ(FindViewMenu(nullptr, 32877), nullptr);
}

TEST(ControlHelpers, ScrollPosition)
{
    ControlsApp();
    QListWidget list;
    // In this mode the scroll bar counts rows instead of pixels, so position 3 means that the row
    // with index 3 is on top.
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    for (int i = 0; i < 100; ++i)
        list.addItem(QString::number(i));
    // Far too low for 100 rows, which gives the scroll bar a range that includes 3.
    list.resize(100, 100);
    list.show();
    EXPECT_TRUE(SetScrollPosition(&list, 3));
    EXPECT_EQ(list.verticalScrollBar()->value(), 3);
    QWidget plain;
    // A widget with no scroll bar and a null pointer are both refused with false.
    EXPECT_FALSE(SetScrollPosition(&plain, 3));
    EXPECT_FALSE(SetScrollPosition(nullptr, 3));
    // A plan window keeps its own scroll bars: the one of the orientation moves.
    QWidget window;
    auto* horizontal = new QScrollBar(Qt::Horizontal, &window);
    auto* vertical = new QScrollBar(Qt::Vertical, &window);
    horizontal->setRange(0, 50);
    vertical->setRange(0, 50);
    EXPECT_TRUE(SetScrollPosition(&window, 7, Qt::Horizontal));
    EXPECT_EQ(horizontal->value(), 7);
    EXPECT_EQ(vertical->value(), 0);
    // With no orientation given, the vertical bar moves.
    EXPECT_TRUE(SetScrollPosition(&window, 9));
    EXPECT_EQ(vertical->value(), 9);
    // Setting a position leaves the bar's range as it was.
    EXPECT_EQ(horizontal->maximum(), 50);
}

TEST(ControlHelpers, NotifyParentRoutesTheCommandToTheDialog)
{
    ControlsApp();
    CDialog dialog(9999); // no template: an empty dialog
    auto* control = new QWidget(&dialog);
    control->setObjectName(QStringLiteral("id1050"));
    int calls = 0;
    dialog.OnCommand(1050, CTN_CHECKCHANGED, [&] { ++calls; });
    // The control's name "id1050" supplies the number under which the dialog looks up the handler;
    // the result 1 shows that one was found and run.
    EXPECT_EQ(NotifyParent(control, CTN_CHECKCHANGED), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(NotifyParent(control, 7), 0); // no handler
    QWidget orphan;
    // With no dialog above it there is nobody to tell, which reads the same as a missing handler:
    // 0.
    EXPECT_EQ(NotifyParent(&orphan, CTN_CHECKCHANGED), 0);
    // The calendar's abbreviated names, Monday first; an unknown locale or
    // item reads empty.
    const struct
    {
        const char* locale;
        // Days and months are counted from the first constant: adding 6 to Monday gives Sunday,
        // adding 11 to January gives December.
        std::uint32_t item;
        std::u16string text;
    } locales[] = {
        {"en_US", LOCALE_SABBREVDAYNAME1, u"Mon"},
        {"en_US", LOCALE_SABBREVDAYNAME1 + 6, u"Sun"},
        {"en_US", LOCALE_SABBREVMONTHNAME1 + 11, u"Dec"},
        {"nb-NO", LOCALE_SABBREVMONTHNAME1 + 11, u"des"},
        {"xx-no-such-locale-@", LOCALE_SABBREVDAYNAME1, u""},
        {"xx-no-such-locale-@", 0x7FFF, u""},
    };
    for (const auto& c : locales)
        EXPECT_EQ(GetLocaleInfoText(c.locale, c.item), c.text) << c.locale << " " << c.item;
}

} // namespace

// An item is cut when its column elides it or when it runs past the
// viewport's right edge; only then does the hover show it whole.
TEST(ControlHelpers, CutItemTextOnlyForTextsTheViewCuts)
{
    ControlsApp();
    const QString shortText = QStringLiteral("Notes");
    const QString longText = QStringLiteral("Shifts and surcharge times per employee and month of the year");
    struct Case
    {
        const char* name;
        int width;
        bool columnFitsContents; // else the one column takes the view's width
        bool overLongItem;
        bool expectCut;
    };
    const Case cases[] = {
        {"short text in a narrow view", 140, false, false, false},
        {"long text elided by the column", 140, false, true, true},
        {"long text in a wide view", 900, false, true, false},
        {"long text past the right edge", 140, true, true, true},
        {"short text beside a long one sized to contents", 140, true, false, false},
    };
    for (const Case& c : cases) {
        QTreeWidget tree;
        tree.setHeaderHidden(true);
        tree.setColumnCount(1);
        if (c.columnFitsContents) {
            // A stretched last section would still take the view's width and override sizing to
            // contents, as this tree has a single column.
            tree.header()->setStretchLastSection(false);
            tree.header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        }
        auto* group = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Statistics")));
        auto* shortItem = new QTreeWidgetItem(group, QStringList(shortText));
        auto* longItem = new QTreeWidgetItem(group, QStringList(longText));
        // The two children have a visual rectangle only while their parent is expanded.
        group->setExpanded(true);
        tree.resize(c.width, 200);
        tree.show();
        // Lets pending layout and resize events run, so that the rectangles asked for next are the
        // final ones.
        QApplication::processEvents();
        // Both texts are present in every case. In the last one the long text widens the column
        // past the right edge, yet the short text ends before that edge and so is not cut.
        QTreeWidgetItem* item = c.overLongItem ? longItem : shortItem;
        const QPoint point = tree.visualItemRect(item).topLeft() + QPoint(2, 2);
        // A cut item answers its whole text, any other an empty one.
        EXPECT_EQ(CutItemText(tree, point), c.expectCut ? item->text(0) : QString()) << c.name;
        // Taken from the viewport's height and not from the 200 of the resize, since a horizontal
        // scroll bar takes part of that away.
        EXPECT_EQ(CutItemText(tree, QPoint(2, tree.viewport()->height() - 2)), QString())
            << c.name << ": below the items";
    }
}
