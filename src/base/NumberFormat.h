#pragma once
// Number pictures of the display formats (formatdb, formatft and the fixed pictures such as
// "### ### ##0.0", "### ### ##0", "00000", "00", "#######0").
#include <QString>

// '0' a digit always shown, '#' a digit shown when significant, literal spaces between digit
// places group the integer part (thousands, as the picture spaces them; evenly spaced groups go on
// grouping numbers wider than the picture), ',' groups by thousands, '.' the decimal point shown
// as the Hungarian decimal comma, "E+00"/"E-00" scientific, quoted text and other characters
// literal. Rounding is half away from zero on the value's fifteen significant digits (2.675 gives
// 2,68). Up to three ';'-separated sections (positive;negative;zero); an empty one falls back to
// the first, an empty first one is the general format. A value that shows as zero gets no minus.
// Leading blanks of the result are trimmed so the text reads well in a message and right-aligns
// cleanly in a column.
QString FormatFloat(const QString &picture, double value);
