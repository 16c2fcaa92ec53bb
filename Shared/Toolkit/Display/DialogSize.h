#pragma once
// DialogSize.h: the remembered size of a resizable dialog as a short text
// ("width height") and where a restored dialog goes: its size clamped
// between the template's size and the screen, centred on the screen.

#include <optional>
#include <string>
#include <string_view>

namespace qmt_toolkit {

struct WindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// "width height" in plain decimal.
std::u16string FormatSizeText(int width, int height);
// Two decimal integers separated by white space (leading blanks, a sign,
// digits; what follows the second number is ignored); none when either
// cannot be read or lies outside the 32-bit range.
std::optional<std::pair<int, int>> ParseSizeText(std::u16string_view text);

// The restored window: each side at least the minimum and at most the
// screen, or fixed at the minimum when that direction may not be resized;
// centred on the screen (integer halves).
WindowRect ComputeRestoredRect(int width, int height, int minimumWidth, int minimumHeight, bool horizontal,
                               bool vertical, int screenWidth, int screenHeight);

} // namespace qmt_toolkit
