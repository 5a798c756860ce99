/*
 * Fits a remembered window rectangle into a work area. A far-off corner is pulled back first;
 * then, for each axis, the window is shifted so its far edge stays inside, or shrunk when it is
 * too large.
 */
#include "base/Placement.h"

QRect fitToWorkArea(const QRect &wanted, const QRect &workArea)
{
    int left = wanted.x();
    int top = wanted.y();
    int width = wanted.width();
    int height = wanted.height();
    const int areaRight = workArea.x() + workArea.width();
    const int areaBottom = workArea.y() + workArea.height();

    // A left edge exactly at areaRight counts as not beyond, so it is kept here and then moved by
    // the right-edge rule below.
    if (left > areaRight)
        left = workArea.x();
    if (top > areaBottom)
        top = workArea.y();

    if (left + width > areaRight) {
        // With area x 0 and width 1000, a window at left 800 and width 300 reaches 1100; it is
        // narrower than 1000, so left becomes 700.
        if (width < workArea.width()) {
            left = areaRight - width;
        } else {
            left = workArea.x();
            width = workArea.width();
        }
    }
    if (top + height > areaBottom) {
        if (height < workArea.height()) {
            top = areaBottom - height;
        } else {
            top = workArea.y();
            height = workArea.height();
        }
    }
    return QRect(left, top, width, height);
}
