// The print preview's page, zoom and wheel rules, and its page text.

#include "PrintPreviewRules.h"

#include <gtest/gtest.h>

#include <string>

using namespace vm_filters;

TEST(PrintPreviewState, TheWheelTurnsWholeNotchesAndStopsAtTheEnds)
{
    struct Case
    {
        int pages, startPage, zoom, delta;
        int page, scrollLine;
    };
    const Case cases[] = {
        {10, 9, 0, -240, 10, 0}, // two notches on from the second-to-last: the last page
        {10, 10, 0, -240, 10, 0}, // on the last page nothing moves
        {10, 5, 0, 100, 5, 0},   // less than a notch does nothing
        {10, 5, 0, -119, 5, 0},
        {10, 5, 0, 360, 2, 0},   // three notches back
        {10, 2, 0, 360, 1, 0},   // stops at the first page
        {10, 1, 0, 120, 1, 0},
        {10, 5, 1, -240, 5, 2},  // zoomed: scrolls within the page
        {10, 5, 2, 120, 5, 0},   // no scrolling above the top
        {1, 1, 0, -120, 1, 0},
        {0, 0, 0, -120, 0, 0},   // an empty document stays on no page
    };
    for (const Case& c : cases) {
        CPrintPreviewState state(c.pages);
        for (int i = 1; i < c.startPage; ++i)
            state.Next();
        for (int i = 0; i < c.zoom; ++i)
            state.ZoomIn();
        state.Wheel(c.delta);
        EXPECT_EQ(state.CurrentPage(), c.page) << c.pages << " pages, from " << c.startPage << ", " << c.delta;
        EXPECT_EQ(state.ScrollLine(), c.scrollLine) << c.pages << " pages, from " << c.startPage << ", " << c.delta;
    }
}

TEST(PrintPreviewState, FirstLastAndZoomFollowThePage)
{
    CPrintPreviewState state(10);
    EXPECT_FALSE(state.CanGoFirst());
    EXPECT_TRUE(state.CanGoLast());
    state.GoLast();
    EXPECT_EQ(state.CurrentPage(), 10);
    EXPECT_FALSE(state.CanGoLast());
    EXPECT_FALSE(state.Next());
    state.ScrollLines(3);
    EXPECT_EQ(state.ScrollLine(), 0) << "arrow keys scroll only while zoomed";
    for (int expected : {1, 2, 0, 1}) {
        state.NextZoom();
        EXPECT_EQ(state.Zoom(), expected);
    }
    state.ScrollLines(5);
    state.ClampScroll(3);
    EXPECT_EQ(state.ScrollLine(), 3);
    state.GoFirst();
    EXPECT_EQ(state.CurrentPage(), 1);
    EXPECT_EQ(state.ScrollLine(), 0);
}

TEST(PrintPreviewPageText, TheFormatGoesThroughTheSafeExpander)
{
    struct Case
    {
        const char16_t* format;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"%1!d!/%2!d!", u"3/10"},
        {u"Page %1!d! of %2!d!", u"Page 3 of 10"},
        {u"%1!s!", u"3/10"},     // the page is a number, not a text
        {u"%s %n", u"3/10"},     // printf conversions never reach a formatter
        {u"%3", u"3/10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewPageText(c.format, 3, 10), c.text);
}
