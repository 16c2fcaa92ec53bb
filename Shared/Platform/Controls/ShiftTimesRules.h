#pragma once
// The rules of the shift-times base dialog: the hours of up to three time
// ranges, and the check that the ranges follow each other and span at most
// a day. Plain functions that tests reach without a widget.

#include <array>

namespace qmt_controls {

// A time of day in minutes 0 to 1439, or no time.
struct ShiftTime
{
    int minutes = 0;
    bool empty = true;
};

struct ShiftRange
{
    ShiftTime start;
    ShiftTime end;
};

using ShiftRanges = std::array<ShiftRange, 3>;

// Control ids of the dialog's time edits, by range 0 to 2.
inline constexpr int StartEditId(int range) { return 1250 + range; }
inline constexpr int EndEditId(int range) { return 1270 + range; }

// Sum of the ranges that have both times, an end at or before its start
// running past midnight (equal times give a full day), in hours.
double ShiftHours(const ShiftRanges& ranges);

// Why the ranges are refused, with the message to show and the edit to focus.
struct ShiftTimesProblem
{
    int messageId = 0; // 0: the ranges are acceptable
    int focusControl = 0;
};
inline constexpr int kMsgRangeHasOneTime = 7730;
inline constexpr int kMsgSecondRangeEmpty = 7731;
inline constexpr int kMsgRangesSpanTooLong = 7732;

// Range 1 and range 2 each have both times or neither; range 2 is used only
// after range 1; from the first start to the last end the ranges span at most
// 24 hours (an end at 0:00 is the end of the day).
ShiftTimesProblem CheckShiftTimes(const ShiftRanges& ranges);

} // namespace qmt_controls
