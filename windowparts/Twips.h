#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace rotaglen {

// The windows are designed in twips, 1/1440 inch. At 96 dots per inch a pixel is 15 twips, and
// Qt's pixels are device-independent: at 150 % or 200 % the desktop's scaling multiplies them, so
// the windows keep their proportions and stay sharp.
inline constexpr int kTwipsPerPixel = 15;

// Every place and size of the designs is a whole number of pixels; one that is not fails to
// compile rather than be rounded into a gap or an overlap.
consteval int Pixels(int twips)
{
    if (twips % kTwipsPerPixel != 0)
        throw "a design measure that is not a whole number of pixels";
    return twips / kTwipsPerPixel;
}

// A control's box: its place (left, top) and size (width, height) in twips.
consteval QRect TwipsBox(int left, int top, int width, int height)
{
    return {Pixels(left), Pixels(top), Pixels(width), Pixels(height)};
}

consteval QSize TwipsSize(int width, int height) { return {Pixels(width), Pixels(height)}; }

consteval QPoint TwipsPoint(int x, int y) { return {Pixels(x), Pixels(y)}; }

} // namespace rotaglen
