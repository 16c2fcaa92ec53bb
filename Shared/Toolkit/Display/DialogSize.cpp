/*
 * Converts a dialog size to text and back, and places a window on the screen. ParseSizeText calls
 * ReadInt twice on one shared position, so the second number is read from where the first stopped.
 * Nothing is kept between calls.
 */
#include "DialogSize.h"

#include <algorithm>
#include <cstdint>

namespace qmt_toolkit {
namespace {

bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Reads one integer as a stream extraction does: blanks, a sign, at least one
// digit; fails on overflow.
bool ReadInt(std::u16string_view text, std::size_t& at, int& value)
{
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    std::int64_t magnitude = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at, ++digits) {
        magnitude = magnitude * 10 + (text[at] - u'0');
        // Checked per digit, so the 64-bit value cannot overflow on long input. The bound is one
        // above INT32_MAX because -2147483648 is valid; the check after the loop rejects
        // +2147483648.
        if (magnitude > std::int64_t(INT32_MAX) + 1)
            return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // No digits means failure: in "640x480" the second read stops at the x.
    if (digits == 0 || signedValue < INT32_MIN || signedValue > INT32_MAX)
        return false;
    value = int(signedValue);
    return true;
}

} // namespace

std::u16string FormatSizeText(int width, int height)
{
    const std::string text = std::to_string(width) + " " + std::to_string(height);
    return std::u16string(text.begin(), text.end());
}

std::optional<std::pair<int, int>> ParseSizeText(std::u16string_view text)
{
    std::size_t at = 0;
    int width = 0;
    int height = 0;
    if (!ReadInt(text, at, width) || !ReadInt(text, at, height))
        return std::nullopt;
    return std::make_pair(width, height);
}

WindowRect ComputeRestoredRect(int width, int height, int minimumWidth, int minimumHeight, bool horizontal,
                               bool vertical, int screenWidth, int screenHeight)
{
    WindowRect rect;
    // The screen limit is applied last and wins over the minimum: width 300, minimum 400, screen
    // 320 gives 320.
    rect.width = horizontal ? std::min(std::max(width, minimumWidth), screenWidth) : minimumWidth;
    rect.height = vertical ? std::min(std::max(height, minimumHeight), screenHeight) : minimumHeight;
    rect.x = (screenWidth - rect.width) / 2;
    rect.y = (screenHeight - rect.height) / 2;
    return rect;
}

} // namespace qmt_toolkit
