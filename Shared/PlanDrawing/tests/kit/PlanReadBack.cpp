/*
 * Works backwards from recorded drawing calls to a grid of dated cells that a test can compare.
 * PlanTexts keeps the placed lines, ReadDrawnBlocks finds the rows of day numbers among them and
 * sorts the other texts into rows and columns by position alone, and DatedCells or CalendarCells
 * gives each column a real date. Differences then prints where two such maps disagree. Positions
 * are compared in device units throughout, and blocks must be passed on in drawing order, because
 * DatedCells dates each block from the one before it.
 */
#include "PlanReadBack.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace plan_read {

namespace {

using qmt_draw::RecordedCall;

std::string Narrow(const std::u16string& text)
{
    return QString::fromStdU16String(text).toStdString();
}

bool EndsInEllipsis(const std::u16string& text)
{
    return text.ends_with(u"...") || text.ends_with(u"\u2026");
}

// The day of month that a text names (1 to 31), or 0.
int DayOfText(const std::u16string& text)
{
    // Two characters at most keep a year such as "2024" from counting as a day. "07" reads as 7,
    // while "00" and "45" pass this check and fall to 0 at the range test below.
    if (text.empty() || text.size() > 2)
        return 0;
    int value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c - u'0');
    }
    return value >= 1 && value <= 31 ? value : 0;
}

bool Follows(int previous, int next)
{
    // The month is unknown here, so a 1 is accepted after any possible month end: 28, 1 and 30, 1
    // both follow, 27, 1 does not. DatedCells later checks the run against real month lengths.
    return next == previous + 1 || (next == 1 && previous >= 28);
}

int DayOfMonth(DayNumber date)
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(date, month, day, year);
    return static_cast<int>(day);
}

// Texts whose centres lie within half the smaller height of each other
// stand on one line.
bool OnOneLine(const PlacedText& a, const PlacedText& b)
{
    return std::abs(a.CentreY() - b.CentreY()) <= std::min(a.height, b.height) / 2;
}

struct DayRow
{
    std::vector<PlacedText> days; // left to right
    double bottom = 0;
};

std::vector<DayRow> FindDayRows(const std::vector<PlacedText>& texts)
{
    std::vector<PlacedText> numbers;
    for (const PlacedText& text : texts)
        if (DayOfText(text.text) != 0)
            numbers.push_back(text);
    std::sort(numbers.begin(), numbers.end(),
              [](const PlacedText& a, const PlacedText& b) { return a.CentreY() < b.CentreY(); });
    std::vector<DayRow> rows;
    // Each number is compared with the first of its line, not with its neighbour, so small offsets
    // cannot add up and chain two lines together. As the numbers are sorted by height, the first
    // that misses ends the line.
    for (std::size_t i = 0; i < numbers.size();) {
        std::vector<PlacedText> line{numbers[i]};
        std::size_t j = i + 1;
        for (; j < numbers.size() && OnOneLine(numbers[i], numbers[j]); ++j)
            line.push_back(numbers[j]);
        i = j;
        std::sort(line.begin(), line.end(),
                  [](const PlacedText& a, const PlacedText& b) { return a.CentreX() < b.CentreX(); });
        // The longest run of days that follow each other is the line's day row.
        std::size_t bestStart = 0, bestLength = 0;
        // Runs do not overlap, so the search resumes where the last one broke. For 5, 29, 30, 31,
        // 1 the run at 5 has length 1 and the run at 29 has length 4 and wins. Of equally long
        // runs the leftmost stays.
        for (std::size_t start = 0; start < line.size();) {
            std::size_t end = start + 1;
            while (end < line.size() && Follows(DayOfText(line[end - 1].text), DayOfText(line[end].text)))
                ++end;
            if (end - start > bestLength)
                bestStart = start, bestLength = end - start;
            start = end;
        }
        // A single number is no day row, for instance a day-like figure inside a cell.
        // ReadDrawnBlocks also relies on two or more days, as it reads days[1] and days[n - 2] to
        // get the column width.
        if (bestLength < 2)
            continue;
        DayRow row;
        row.days.assign(line.begin() + std::ptrdiff_t(bestStart), line.begin() + std::ptrdiff_t(bestStart + bestLength));
        for (const PlacedText& day : row.days)
            row.bottom = std::max(row.bottom, day.top + day.height);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::vector<PlacedText> PlanTexts(const std::vector<RecordedCall>& calls, double dx, double dy)
{
    std::vector<PlacedText> texts;
    const std::u16string* drawText = nullptr; // the DrawText whose lines follow
    for (const RecordedCall& call : calls) {
        if (call.kind == RecordedCall::Kind::DrawText) {
            drawText = &call.text;
            continue;
        }
        if (call.kind != RecordedCall::Kind::TextLine) {
            drawText = nullptr;
            continue;
        }
        // A line that is part of the last DrawText's text, or was cut short with an ellipsis,
        // counts as that call's own output. The first line that is neither ends the DrawText, and
        // from there lines are kept until the next one.
        if (drawText != nullptr && (drawText->find(call.text) != std::u16string::npos || EndsInEllipsis(call.text)))
            continue;
        drawText = nullptr;
        texts.push_back({call.text, call.deviceX + dx, call.deviceY + dy, call.deviceWidth, call.deviceHeight});
    }
    return texts;
}

std::vector<DrawnBlock> ReadDrawnBlocks(const std::vector<PlacedText>& texts)
{
    const std::vector<DayRow> dayRows = FindDayRows(texts);
    std::vector<DrawnBlock> blocks;
    // Every time bar as high above its day row as the first: a block ends
    // where the next one's time bar begins.
    double barHeight = 0;
    // Measured from the topmost text above the first day row. With that text's top at 60 and the
    // day row's top at 100 the bar is 40 high, so a second day row at 300 ends the first block at
    // 260. With nothing above, the height stays 0.
    if (!dayRows.empty())
        for (const PlacedText& text : texts)
            if (text.CentreY() < dayRows.front().days.front().top)
                barHeight = std::max(barHeight, dayRows.front().days.front().top - text.top);
    for (std::size_t b = 0; b < dayRows.size(); ++b) {
        const DayRow& dayRow = dayRows[b];
        const double below = b + 1 < dayRows.size() ? dayRows[b + 1].days.front().top - barHeight
                                                    : std::numeric_limits<double>::infinity();
        DrawnBlock block;
        // There is one more bound than there are columns. Inner bounds lie halfway between
        // neighbouring centres, and the outer two lie half a step beyond the end columns: centres
        // 10, 20, 30 give 5, 15, 25, 35.
        std::vector<double> bounds; // column k spans bounds[k] to bounds[k + 1]
        const std::vector<PlacedText>& days = dayRow.days;
        for (std::size_t k = 0; k < days.size(); ++k) {
            block.days.push_back(DayOfText(days[k].text));
            if (k == 0)
                bounds.push_back(days[0].CentreX() - (days[1].CentreX() - days[0].CentreX()) / 2);
            else
                bounds.push_back((days[k - 1].CentreX() + days[k].CentreX()) / 2);
        }
        const std::size_t n = days.size();
        bounds.push_back(days[n - 1].CentreX() + (days[n - 1].CentreX() - days[n - 2].CentreX()) / 2);

        std::vector<PlacedText> inside;
        for (const PlacedText& text : texts)
            if (text.CentreY() > dayRow.bottom && text.CentreY() < below)
                inside.push_back(text);
        // Heights are compared exactly here and not with OnOneLine, whose tolerance is not
        // transitive and would break the strict ordering that std::sort requires.
        std::sort(inside.begin(), inside.end(), [](const PlacedText& a, const PlacedText& b) {
            return a.CentreY() != b.CentreY() ? a.CentreY() < b.CentreY() : a.left < b.left;
        });
        // Captions: left of the first column; those on one line are one
        // caption, their parts joined by a tab.
        std::vector<PlacedText> captions;
        for (const PlacedText& text : inside) {
            if (text.CentreX() >= bounds.front())
                continue;
            // Only the text grows; the caption keeps the position and height of its first part,
            // and the row search below measures from those.
            if (!captions.empty() && OnOneLine(captions.back(), text))
                captions.back().text += u"\t" + text.text;
            else
                captions.push_back(text);
        }
        for (const PlacedText& caption : captions)
            block.rows.push_back(caption.text);
        for (const PlacedText& text : inside) {
            const double x = text.CentreX();
            if (x < bounds.front() || x >= bounds.back())
                continue;
            // A text on a caption's line may stand a little higher (a
            // smaller font), never by half a line.
            int row = -1;
            // The last caption that passes wins. With caption centres at 100 and 120 and a height
            // of 10, a text centred at 116 belongs to the second row (120 <= 121), one at 114 to
            // the first.
            for (std::size_t k = 0; k < captions.size(); ++k)
                if (captions[k].CentreY() <= text.CentreY() + captions[k].height / 2)
                    row = static_cast<int>(k);
            if (row < 0)
                continue; // the time bar's lower rows (weekday names)
            // upper_bound finds the first bound greater than x, so a text exactly on a bound goes
            // to the column on its right: with bounds 5, 15, 25, 35 an x of 15 gives 2 - 1 = 1.
            // The range check above keeps the result within the columns.
            const int column =
                static_cast<int>(std::upper_bound(bounds.begin(), bounds.end(), x) - bounds.begin()) - 1;
            block.cells.push_back({row, column, text.text});
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

PlanCells DatedCells(const std::vector<DrawnBlock>& blocks, DayNumber first, std::vector<std::string>& problems,
                     const std::function<std::u16string(const std::u16string&)>& rowKey)
{
    PlanCells cells;
    const std::u16string* planFirstCaption = nullptr;
    for (const DrawnBlock& block : blocks)
        if (!block.rows.empty()) {
            planFirstCaption = &block.rows.front();
            break;
        }
    DayNumber previous = 0;
    std::u16string lastKey; // of the previous block's last row
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const DrawnBlock& block = blocks[b];
        // A block without captions cannot show that it continues another, so it counts as starting
        // the rows again.
        const bool startsAgain = block.rows.empty() || planFirstCaption == nullptr || block.rows.front() == *planFirstCaption;
        // Zero means that no block has a date yet. After a block dated 1 January, one that starts
        // the rows again is sought from 2 January, and one that continues them from 1 January, so
        // that it can take the same dates.
        const DayNumber from = previous == 0 ? first : previous + (startsAgain ? 1 : 0);
        DayNumber date = 0;
        for (DayNumber candidate = from; candidate < from + 400 && date == 0; ++candidate) {
            bool fits = true;
            // Every column is checked, so month lengths narrow the choice: the days 28, 1 fit only
            // the end of a February with 28 days.
            for (std::size_t k = 0; k < block.days.size() && fits; ++k)
                fits = DayOfMonth(candidate + static_cast<DayNumber>(k)) == block.days[k];
            if (fits)
                date = candidate;
        }
        if (date == 0) {
            // Neither previous nor lastKey changes for a skipped block, so the next one is sought
            // from the last block that did get a date.
            problems.push_back("block " + std::to_string(b) + ": its days fit no date from " +
                               Narrow(FormatDate(from)));
            continue;
        }
        previous = date;
        std::vector<std::u16string> keys;
        for (const std::u16string& caption : block.rows) {
            // lastKey moves on only after this loop, so an empty key takes the last row of the
            // previous dated block, not the row above it in this one.
            std::u16string key = rowKey ? rowKey(caption) : caption;
            keys.push_back(key.empty() ? lastKey : key);
        }
        if (!keys.empty())
            lastKey = keys.back();
        for (const DrawnCell& cell : block.cells)
            cells[{keys[static_cast<std::size_t>(cell.row)], date + static_cast<DayNumber>(cell.column)}].push_back(
                cell.text);
    }
    return cells;
}

PlanCells CalendarCells(const DrawnBlock& block, int year, const std::u16string& key, std::vector<std::string>& problems)
{
    PlanCells cells;
    for (const DrawnCell& cell : block.cells) {
        const int month = cell.row + 1;
        const int day = block.days[static_cast<std::size_t>(cell.column)];
        const DayNumber last = LastDayOfMonth(static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(year));
        // The day columns serve all months alike, so a text may stand where a month has no day:
        // row 1 is February, and a text under day 30 there is reported instead of being given a
        // date.
        if (month > 12 || last == 0 || day > DayOfMonth(last)) {
            problems.push_back("a text in no day: " + Narrow(cell.text) + " in month " + std::to_string(month) +
                               " on day " + std::to_string(day));
            continue;
        }
        cells[{key, DateToDayNumber(static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day),
                                    static_cast<std::uint32_t>(year))}]
            .push_back(cell.text);
    }
    return cells;
}

std::string Differences(const PlanCells& expected, const PlanCells& actual)
{
    // A cell missing from one map reads as "-". Texts are joined in their stored order, so "E, F"
    // and "F, E" differ.
    const auto join = [](const PlanCells& cells, const CellKey& key) {
        const auto found = cells.find(key);
        if (found == cells.end())
            return std::string("-");
        std::string text;
        for (const std::u16string& part : found->second)
            text += (text.empty() ? "" : ", ") + Narrow(part);
        return text;
    };
    // The union of both key sets, so a cell present on one side only is compared too. The map
    // sorts by row key and then by date, which keeps a row's differences together.
    std::map<CellKey, bool> keys;
    for (const auto& [key, texts] : expected)
        keys[key] = true;
    for (const auto& [key, texts] : actual)
        keys[key] = true;
    std::string differences;
    int count = 0;
    for (const auto& [key, unused] : keys) {
        const std::string want = join(expected, key);
        const std::string got = join(actual, key);
        // Counting goes on after the twelfth line: 15 differing cells give twelve lines and "and 3
        // more cells".
        if (want != got && ++count <= 12)
            differences += Narrow(key.first) + " " + Narrow(FormatDate(key.second)) + ": " + want + " | " + got + "\n";
    }
    if (count > 12)
        differences += "and " + std::to_string(count - 12) + " more cells\n";
    return differences;
}

} // namespace plan_read
