#pragma once
// Window placement memory: the geometry rules, free of any window class.
#include <QRect>

// Fits a remembered window rectangle to the screen's work area:
//  - a left edge beyond the work area's right edge becomes the work area's left (0);
//  - a top edge beyond its bottom edge becomes the work area's top (0);
//  - when the right edge would pass the work area's right edge, the window moves left so that it
//    ends there if it is narrower than the work area, else it is placed at the left with the work
//    area's width; the same for the bottom edge and the height.
// Right and bottom edges are meant as on Windows: the first pixel past the rectangle, so a window
// starting exactly there is at the edge, not beyond it. A window off the left or top is left alone.
QRect fitToWorkArea(const QRect &wanted, const QRect &workArea);
