/*
 * Checks a cell's content without drawing it: how corner indicators are stored, what clearing
 * keeps, and how two colours combine.
 */
#include "CellContent.h"

#include <gtest/gtest.h>

using namespace qmt_plan;

TEST(CellContent, ALaterIndicatorAtACornerReplacesTheEarlierOneAndIsDrawnLast)
{
    CCellContent content;
    EXPECT_EQ(content.SetIndicator(CornerTopRight, 0x0000FF), 1u);
    EXPECT_EQ(content.SetIndicator(CornerTopLeft, 0xFF0000), 2u);
    // The size stays 2 because the old top right mark goes and the new one joins the end, behind
    // top left.
    EXPECT_EQ(content.SetIndicator(CornerTopRight, 0x00FF00), 2u);
    ASSERT_EQ(content.indicators.size(), 2u);
    EXPECT_EQ(content.indicators[0], (std::pair<int, COLORREF>{CornerTopLeft, 0xFF0000}));
    EXPECT_EQ(content.indicators[1], (std::pair<int, COLORREF>{CornerTopRight, 0x00FF00}));

    content.firstHalfColor = 0x123456;
    content.selectable = false;
    content.AddEntry().text = std::u16string(u"E");
    // Clear empties the two lists only; colours and the selectable flag survive, so whoever reuses
    // a content must set those again.
    content.Clear();
    EXPECT_TRUE(content.entries.empty());
    EXPECT_TRUE(content.indicators.empty());
    EXPECT_EQ(content.firstHalfColor, 0x123456u);
    EXPECT_FALSE(content.selectable);
}

TEST(CellContent, DarkeningTakesTheSmallerChannelAndWhiteIsNeutral)
{
    EXPECT_EQ(DarkenColor(0xFFE8FF, 0x00FF80), 0x00E880u); // a target-plan weekend cell: (128, 232, 0)
    // White has 255 in each channel, so the minimum is the other colour.
    EXPECT_EQ(DarkenColor(0x123456, kNoColor), 0x123456u);
    EXPECT_EQ(DarkenColor(0x000000, 0xABCDEF), 0x000000u);
}
