/*
 * Computes a shift's hours and decides whether its ranges are acceptable, working purely on
 * minutes after midnight. ShiftHours skips incomplete ranges, while CheckShiftTimes refuses them
 * and reports the first problem it meets.
 */
#include "ShiftTimesRules.h"

#include <vector>

namespace qmt_controls {

namespace {
constexpr int kDay = 1440;

bool IsFilled(const ShiftRange& range)
{
    return !range.start.empty && !range.end.empty;
}
int Minutes(const ShiftTime& time)
{
    return time.empty ? 0 : time.minutes;
}
} // namespace

double ShiftHours(const ShiftRanges& ranges)
{
    int sum = 0;
    for (const ShiftRange& range : ranges)
    {
        if (!IsFilled(range))
            continue;
        int length = range.end.minutes - range.start.minutes;
        // From 22:00 to 6:00 the difference is 360 - 1320 = -960; adding 1440 gives 480 minutes,
        // or 8 hours.
        if (length <= 0)
            length += kDay;
        sum += length;
    }
    return sum / 60.0;
}

ShiftTimesProblem CheckShiftTimes(const ShiftRanges& ranges)
{
    for (int i = 1; i <= 2; ++i)
    {
        const ShiftRange& range = ranges[i];
        if (range.start.empty != range.end.empty)
            return {kMsgRangeHasOneTime, range.start.empty ? StartEditId(i) : EndEditId(i)};
    }
    // The loop above has made sure that both times are present or absent, so the start speaks for
    // the range.
    const bool range1 = !ranges[1].start.empty;
    const bool range2 = !ranges[2].start.empty;
    if (!range1 && range2)
        return {kMsgSecondRangeEmpty, StartEditId(1)};

    // Range 0 always counts: its edits allow no blank, so an empty time
    // there reads as 0:00.
    std::vector<const ShiftRange*> used{&ranges[0]};
    if (range1)
        used.push_back(&ranges[1]);
    if (range2)
        used.push_back(&ranges[2]);

    int crossings = 0;
    for (std::size_t i = 0; i < used.size(); ++i)
    {
        const int start = Minutes(used[i]->start);
        const int end = Minutes(used[i]->end);
        if (i > 0)
        {
            const int previousEnd = Minutes(used[i - 1]->end);
            if (previousEnd == 0 || start < previousEnd)
                ++crossings;
        }
        // An end at 0:00 is left out here, since the next range or the final adjustment of last
        // accounts for it.
        if (end != 0 && start >= end)
            ++crossings;
    }
    int last = Minutes(used.back()->end);
    if (last == 0)
        last = kDay;
    // Ranges 8:00 to 16:00 and 15:00 to 17:00 count one crossing: 1020 + 1440 - 480 = 1980,
    // refused. A single 22:00 to 6:00 gives 360 + 1440 - 1320 = 480, accepted.
    if (last + crossings * kDay - Minutes(used.front()->start) > kDay)
        return {kMsgRangesSpanTooLong, StartEditId(0)};
    return {};
}

} // namespace qmt_controls
