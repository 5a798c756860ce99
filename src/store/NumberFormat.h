#pragma once
// Number pictures of the display formats (formatdb, formatft and the fixed pictures such as
// "### ### ##0.0", "### ### ##0", "00000", "00", "#######0").
#include <QString>

// '0' a digit always shown, '#' a digit shown when significant, literal spaces between digit
// places group the integer part (thousands, as the picture spaces them), '.' the decimal point
// shown as the Hungarian decimal comma, rounding half away from zero, up to three ';'-separated
// sections (positive;negative;zero). Leading blanks of the result are trimmed so the text reads
// well in a message and right-aligns cleanly in a column.
QString FormatFloat(const QString &picture, double value);
