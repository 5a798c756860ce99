#pragma once
#include <QString>

// Reads a typed number with ',' or '.' as decimal separator; spaces (group separators) are
// ignored. "1 234,5" and "1234.5" give 1234.5; empty or text that does not convert gives 0.
double ParseNumber(const QString &text);
