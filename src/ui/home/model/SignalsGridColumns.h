#pragma once

// How many columns the dashboard's signals grid lays its two cards in: side by side from 640
// pixels of width, one above the other below that.
namespace SignalsGridColumns {

inline constexpr double kTwoColumnWidth = 640;

constexpr int count(double width)
{
    return width >= kTwoColumnWidth ? 2 : 1;
}

} // namespace SignalsGridColumns
