/*
 * Checks fitToWorkArea, which moves and shrinks a wanted window rectangle into a screen work area.
 * The cases include an area with an offset origin and one at negative coordinates.
 */
#include "base/Placement.h"

#include <gtest/gtest.h>
#include <ostream>

// Lets gtest print a QRect as position and size when an expectation fails.
static void PrintTo(const QRect &r, std::ostream *os)
{
    *os << '(' << r.x() << ", " << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}

TEST(Placement, FitToWorkArea)
{
    const QRect screen(0, 0, 1920, 1040);
    // Taskbar on the left and top, and a second monitor to the left of the primary one.
    const QRect offset(60, 30, 1860, 1050);
    const QRect leftMonitor(-1280, 0, 1280, 1024);

    struct Case { const char *name; QRect wanted; QRect area; QRect expected; };
    // A left edge at or past the area's right end resets to the area's left, while a mere overflow
    // shifts back until the right edges meet: 1500 with width 800 in 1920 becomes 1120. A size
    // larger than the area is clamped to it. Edges off the left or top are left alone.
    const Case cases[] = {
        {"fits", {100, 100, 800, 600}, screen, {100, 100, 800, 600}},
        {"fills the area exactly", {0, 0, 1920, 1040}, screen, {0, 0, 1920, 1040}},
        {"left beyond right edge", {2500, 100, 800, 600}, screen, {0, 100, 800, 600}},
        {"left at right edge is moved, not reset", {1920, 100, 800, 600}, screen, {1120, 100, 800, 600}},
        {"top beyond bottom edge", {100, 1200, 800, 600}, screen, {100, 0, 800, 600}},
        {"right overflow, narrower", {1500, 100, 800, 600}, screen, {1120, 100, 800, 600}},
        {"wider than the area", {300, 100, 2500, 600}, screen, {0, 100, 1920, 600}},
        {"as wide as the area, overflowing", {10, 100, 1920, 600}, screen, {0, 100, 1920, 600}},
        {"bottom overflow, shorter", {100, 800, 800, 600}, screen, {100, 440, 800, 600}},
        {"taller than the area", {100, 100, 800, 1200}, screen, {100, 0, 800, 1040}},
        {"far off and too big", {3000, 2000, 2500, 1500}, screen, {0, 0, 1920, 1040}},
        {"off the left stays", {-300, -50, 800, 600}, screen, {-300, -50, 800, 600}},
        {"offset area: left beyond", {2500, 2000, 800, 600}, offset, {60, 30, 800, 600}},
        {"offset area: overflow", {1500, 700, 800, 600}, offset, {1120, 480, 800, 600}},
        {"offset area: too big", {0, 0, 2000, 1200}, offset, {60, 30, 1860, 1050}},
        {"negative area: beyond its right", {100, 100, 800, 600}, leftMonitor, {-1280, 100, 800, 600}},
        {"negative area: overflow", {-600, 100, 800, 600}, leftMonitor, {-800, 100, 800, 600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitToWorkArea(c.wanted, c.area), c.expected);
    }
}
