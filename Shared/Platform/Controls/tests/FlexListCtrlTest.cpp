#include "FlexListCtrl.h"

#include "ControlsTestSupport.h"
#include "Dialog.h"
#include "RecordingDC.h"

#include <QFontMetrics>
#include <QTest>
#include <climits>
#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

class FlexListCtrl : public ::testing::Test
{
protected:
    void SetUp() override { ControlsApp(); }
};

CFlexListEntry Entry(int lines)
{
    return CFlexListEntry(std::size_t(lines), CFlexListLine{CFlexListCell{u"a", false, 0, 1, false, {}},
                                                          CFlexListCell{u"b", false, 2, 1, false, {}}});
}

// A list of two columns under a two-line header (two header entries) in a
// dialog that records the list's notifications; items of the given line
// counts; `visibleLines` item lines fit below the header.
struct ListInDialog
{
    ListInDialog(std::vector<int> lineCounts, int visibleLines) : dialog(9999), list(new CFlexListCtrl(&dialog))
    {
        list->setObjectName(QStringLiteral("id1400"));
        for (const int code : {FLN_SELCHANGE, FLN_DBLCLK, FLN_HEADERDBLCLK, FLN_EMPTYDBLCLK})
            dialog.OnCommand(1400, code, [this, code] { codes.push_back(code); });
        list->m_columnWeights = {1, 1};
        const int lh = list->LineHeight();
        list->setGeometry(0, 0, 200, lh * (2 + visibleLines));
        dialog.resize(220, list->height() + 20);
        dialog.show();
        list->AddHeaderEntry(Entry(1)[0]);
        list->AddHeaderEntry(Entry(1)[0]);
        for (const int lines : lineCounts)
            list->AddItem(Entry(lines));
        codes.clear();
    }
    // A point on an item line shown at `line` (0: the first line below the header).
    QPoint Line(int line) const { return QPoint(50, list->LineHeight() * (2 + line) + 1); }
    // The middle of the header as the list lays it out.
    QPoint Header() const { return QPoint(list->width() / 2, list->HeaderHeight() / 2); }
    CDialog dialog;
    CFlexListCtrl* list;
    std::vector<int> codes;
};

TEST_F(FlexListCtrl, FirstItemIsSelectedAndAnnounced)
{
    ListInDialog l({}, 5);
    EXPECT_EQ(l.list->m_selectedItem, -1);
    EXPECT_EQ(l.list->AddItem(Entry(2)), 0);
    EXPECT_EQ(l.list->m_selectedItem, 0);
    EXPECT_EQ(l.list->AddItem(Entry(1)), 1);
    EXPECT_EQ(l.list->m_selectedItem, 0);
    EXPECT_EQ(l.codes, std::vector<int>{FLN_SELCHANGE});
}

TEST_F(FlexListCtrl, SetCurSelRange)
{
    ListInDialog l({1, 1, 1}, 5);
    struct Case
    {
        int index;
        bool result;
        int selected;
    };
    for (const Case c : {Case{2, true, 2}, Case{3, false, 2}, Case{-2, false, 2}, Case{-1, true, -1},
                         Case{0, true, 0}, Case{INT_MIN, false, 0}}) {
        l.codes.clear();
        EXPECT_EQ(l.list->SetCurSel(c.index), c.result) << c.index;
        EXPECT_EQ(l.list->m_selectedItem, c.selected) << c.index;
        EXPECT_EQ(l.codes.size(), c.result ? 1u : 0u) << c.index;
    }
}

TEST_F(FlexListCtrl, LinesMapToEntries)
{
    const std::vector<CFlexListEntry> entries{Entry(1), Entry(3), Entry(2)};
    const std::pair<int, std::pair<int, int>> cases[] = {
        {0, {0, 0}}, {1, {1, 0}}, {3, {1, 2}}, {4, {2, 0}}, {5, {2, 1}}, {6, {-1, 0}}, {-1, {-1, 0}},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(CFlexListCtrl::LineToEntry(entries, line), expected) << line;
}

TEST_F(FlexListCtrl, Keys)
{
    // Items of 1, 2, 1, 3, 1, 1 lines (lines 0, 1-2, 3, 4-6, 7, 8); four
    // item lines in view, so a page is four lines.
    struct Case
    {
        int from;
        Qt::Key key;
        int expected;
    };
    const Case cases[] = {
        {0, Qt::Key_Up, 0},       {0, Qt::Key_Home, 0},   {2, Qt::Key_Up, 1},       {2, Qt::Key_Down, 3},
        {5, Qt::Key_Down, 5},     {1, Qt::Key_End, 5},    {4, Qt::Key_Home, 0},     {0, Qt::Key_PageDown, 3},
        {3, Qt::Key_PageDown, 5}, {3, Qt::Key_PageUp, 0}, {4, Qt::Key_PageUp, 2},   {2, Qt::Key_Left, 2},
        {2, Qt::Key_Right, 2},    {-1, Qt::Key_Down, 0},  {-1, Qt::Key_Up, 0},      {-1, Qt::Key_PageDown, 3},
        {-1, Qt::Key_PageUp, 0},  {-1, Qt::Key_End, 5},   {4, Qt::Key_PageDown, 5}, {5, Qt::Key_PageDown, 5},
    };
    for (const Case& c : cases) {
        ListInDialog l({1, 2, 1, 3, 1, 1}, 4);
        l.list->SetCurSel(c.from);
        l.codes.clear();
        QTest::keyClick(l.list, c.key);
        EXPECT_EQ(l.list->m_selectedItem, c.expected) << c.from << " key " << c.key;
        EXPECT_EQ(l.codes.size(), c.expected != c.from ? 1u : 0u) << c.from << " key " << c.key;
    }
    // Disabled, or without items: the keys do nothing.
    ListInDialog l({1, 1}, 4);
    l.list->setEnabled(false);
    QTest::keyClick(l.list, Qt::Key_End);
    EXPECT_EQ(l.list->m_selectedItem, 0);
    ListInDialog empty({}, 4);
    QTest::keyClick(empty.list, Qt::Key_End);
    EXPECT_EQ(empty.list->m_selectedItem, -1);
}

TEST_F(FlexListCtrl, SelectionIsBroughtIntoView)
{
    // Items of 1, 2, 1, 3, 1, 1 lines, three item lines in view.
    ListInDialog l({1, 2, 1, 3, 1, 1}, 3);
    const int lh = l.list->LineHeight();
    EXPECT_EQ(l.list->Scroll().maximum, 9 * lh - 1);
    struct Step
    {
        int select;
        int firstVisibleLine;
    };
    // Down to item 3 (lines 4-6): its last line must show, so line 4 comes first.
    // Item 5 (line 8): lines 6-8. Back to item 1 (lines 1-2): line 1 comes first.
    // Item 2 (line 3) is in view then: nothing moves.
    for (const Step s : {Step{3, 4}, Step{5, 6}, Step{1, 1}, Step{2, 1}, Step{0, 0}}) {
        l.list->SetCurSel(s.select);
        EXPECT_EQ(l.list->FirstVisibleLine(), s.firstVisibleLine) << s.select;
    }
    // An entry taller than the view shows its first line.
    ListInDialog tall({1, 5}, 3);
    tall.list->SetCurSel(1);
    EXPECT_EQ(tall.list->FirstVisibleLine(), 1);
}

TEST_F(FlexListCtrl, MouseSelectsAndNotifies)
{
    ListInDialog l({1, 2, 1}, 6);
    QTest::mouseClick(l.list, Qt::LeftButton, {}, l.Line(2)); // second line of item 1
    EXPECT_EQ(l.list->m_selectedItem, 1);
    QTest::mouseClick(l.list, Qt::LeftButton, {}, l.Line(1)); // the same item again
    EXPECT_EQ(l.list->m_selectedItem, 1);
    QTest::mouseClick(l.list, Qt::LeftButton, {}, l.Line(5)); // below the items
    QTest::mouseClick(l.list, Qt::LeftButton, {}, l.Header());
    EXPECT_EQ(l.list->m_selectedItem, 1);
    EXPECT_EQ(l.codes, (std::vector<int>{FLN_SELCHANGE, FLN_SELCHANGE}));

    l.codes.clear();
    l.list->OnLButtonDblClk(l.Header());
    l.list->OnLButtonDblClk(l.Line(3));
    l.list->OnLButtonDblClk(l.Line(4));
    EXPECT_EQ(l.codes, (std::vector<int>{FLN_HEADERDBLCLK, FLN_DBLCLK, FLN_EMPTYDBLCLK}));
    EXPECT_EQ(l.list->HitLine(l.Line(4)), -1);
    EXPECT_EQ(l.list->HitLine(l.Header()), -1);
    EXPECT_EQ(l.list->HitLine(l.Line(3)), 3);

    // Scrolled down by three lines, the first line shown is item 3's.
    ListInDialog scrolled({1, 1, 1, 1, 1, 1}, 3);
    scrolled.list->SetCurSel(5);
    ASSERT_EQ(scrolled.list->FirstVisibleLine(), 3);
    QTest::mouseClick(scrolled.list, Qt::LeftButton, {}, scrolled.Line(0));
    EXPECT_EQ(scrolled.list->m_selectedItem, 3);
    EXPECT_EQ(scrolled.list->HitLine(scrolled.Line(2)), 5);
}

TEST_F(FlexListCtrl, ColumnsNeedWeights)
{
    CFlexListCtrl list;
    list.resize(90, 60);
    list.m_columnWidths = {30, 60};
    list.UpdateScrollBar();
    EXPECT_EQ(list.m_columnWidths, (std::vector<int>{30, 60}));
    list.m_columnWeights = {1, 2};
    list.UpdateScrollBar();
    EXPECT_EQ(list.m_columnWidths, (std::vector<int>{30, 60}));
    list.m_columnWeights = {0, 0};
    list.UpdateScrollBar();
    EXPECT_EQ(list.m_columnWidths, (std::vector<int>{30, 60}));
    list.m_columnWeights = {2, 1};
    list.UpdateScrollBar();
    EXPECT_EQ(list.m_columnWidths, (std::vector<int>{60, 30}));
}

} // namespace

namespace {

// Where the cell texts go (2 pixels in on the left, 3 on the right; a
// centred text too wide for its cell from the left) and how the selected
// item is painted: highlighted while enabled, like the others while not.
TEST_F(FlexListCtrl, CellTextsAndTheSelectedItemsColours)
{
    for (const bool enabled : {true, false}) {
        ListInDialog l({1, 1}, 5);
        l.list->m_items[1][0][0] = CFlexListCell{u"abcdefghijklmnopq", false, 1, 1, false, {}};
        l.list->m_items[1][0][1] = CFlexListCell{u"c", false, 1, 1, false, {}};
        l.list->setEnabled(enabled);
        const int lh = l.list->LineHeight();
        qmt_draw::CRecordingDC dc;
        l.list->Paint(dc);
        struct Placed
        {
            std::u16string text;
            int top, left, right;
            unsigned alignment;
        };
        const Placed placed[] = {
            {u"a", 2 * lh, 2, 100, 0},
            {u"b", 2 * lh, 100, 197, qmt_draw::DT_RIGHT},
            {u"abcdefghijklmnopq", 3 * lh, 2, 100, 0},
            {u"c", 3 * lh, 100, 200, qmt_draw::DT_CENTER},
        };
        const qmt_draw::COLORREF highlightText = GetSysColour(*l.list, SysColour::HighlightText);
        const qmt_draw::COLORREF ink =
            GetSysColour(*l.list, enabled ? SysColour::WindowText : SysColour::GrayText);
        for (const Placed& p : placed) {
            bool found = false;
            for (const qmt_draw::RecordedCall& call : dc.CallsOfKind(qmt_draw::RecordedCall::Kind::DrawText))
                if (call.text == p.text && call.rect.top == p.top) {
                    found = true;
                    EXPECT_EQ(call.rect.left, p.left) << enabled;
                    EXPECT_EQ(call.rect.right, p.right) << enabled;
                    EXPECT_EQ(call.format & (qmt_draw::DT_CENTER | qmt_draw::DT_RIGHT), p.alignment)
                        << enabled;
                    // Item 0 is the selection.
                    EXPECT_EQ(call.textColour, enabled && p.top == 2 * lh ? highlightText : ink) << enabled;
                }
            EXPECT_TRUE(found) << enabled;
        }
        bool highlighted = false;
        for (const qmt_draw::RecordedCall& call : dc.CallsOfKind(qmt_draw::RecordedCall::Kind::Fill))
            if (call.rect.top == 2 * lh && call.rect.bottom == 3 * lh && call.rect.left == 0 &&
                call.rect.right == 200)
                highlighted =
                    highlighted || call.brush.lbColor == GetSysColour(*l.list, SysColour::Highlight);
        EXPECT_EQ(highlighted, enabled);
    }
}

TEST_F(FlexListCtrl, EntryRulesAndFocusFrame)
{
    // An entry of three lines under the two-line header: one rule under its
    // third line, none between its lines; with the focus, a frame over all three.
    ListInDialog l({3}, 5);
    l.list->setFocus();
    QApplication::setActiveWindow(&l.dialog);
    const int lh = l.list->LineHeight();
    qmt_draw::CRecordingDC dc;
    l.list->Paint(dc);
    std::vector<int> rules;
    for (const qmt_draw::RecordedCall& call : dc.CallsOfKind(qmt_draw::RecordedCall::Kind::Line))
        if (call.from.y == call.to.y && call.from.y >= 2 * lh)
            rules.push_back(call.from.y);
    EXPECT_EQ(rules, std::vector<int>{5 * lh - 1});
    if (l.list->hasFocus()) {
        const auto frames = dc.CallsOfKind(qmt_draw::RecordedCall::Kind::Rectangle);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].rect.top, 2 * lh);
        EXPECT_EQ(frames[0].rect.bottom, 5 * lh - 1);
    }
}

} // namespace

namespace {

// Day names in three columns shorten together to the longest form that fits
// every one of them, and a shortened or cut name is the cell's tool tip.
TEST_F(FlexListCtrl, DayNamesShortenTogetherToTheLongestFormThatFits)
{
    CFlexListCtrl list;
    list.m_columnWeights = {1, 1, 1};
    CFlexListLine line;
    for (const char16_t* name : {u"Monday", u"Wednesday", u"Sunday"}) {
        CFlexListCell cell{name, false, 1, 1, true, {}};
        cell.shortForms = {std::u16string(name).substr(0, 3), std::u16string(name).substr(0, 2)};
        line.push_back(cell);
    }
    line.push_back(CFlexListCell{u"08:00 AM", false, 2, 1, true, {}}); // no short forms: cut, not shortened
    list.m_columnWeights.push_back(1);
    list.AddItem({line});
    const QFontMetrics metrics(MakeControlFonts(list, 1.0, 1).normalFont);
    const auto need = [&](const char* text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text)) + 6;
    };
    struct Case
    {
        int columnWidth;
        int form;
        const char16_t* wednesday;
    };
    const Case cases[] = {
        {need("Wednesday"), 0, u"Wednesday"},
        {need("Wednesday") - 1, 1, u"Wed"},
        {std::max({need("Mon"), need("Wed"), need("Sun")}), 1, u"Wed"},
        {std::max({need("Mon"), need("Wed"), need("Sun")}) - 1, 2, u"We"},
        {4, 2, u"We"}, // nothing fits: the shortest form
    };
    for (const Case& c : cases) {
        list.resize(4 * c.columnWidth, 10 * list.LineHeight());
        list.UpdateScrollBar();
        ASSERT_EQ(list.m_columnWidths[1], c.columnWidth) << "the list's own frame takes no room";
        EXPECT_EQ(list.m_shortForm, c.form) << c.columnWidth;
        const CFlexListLine& shown = list.m_items[0][0];
        EXPECT_EQ(list.ShownText(shown[1]), c.wednesday) << c.columnWidth;
        EXPECT_EQ(list.ShownText(shown[3]), u"08:00 AM") << "a cell without short forms keeps its text";
        const QPoint onWednesday(c.columnWidth + c.columnWidth / 2, list.LineHeight() / 2);
        EXPECT_EQ(list.ToolTipTextAt(onWednesday), c.form == 0 ? u"" : u"Wednesday") << c.columnWidth;
    }
    // A time cut by its column shows itself whole as the tool tip.
    list.resize(4 * 20, 10 * list.LineHeight());
    list.UpdateScrollBar();
    EXPECT_EQ(list.ToolTipTextAt(QPoint(3 * list.m_columnWidths[0] + 5, list.LineHeight() / 2)), u"08:00 AM");
}

} // namespace
