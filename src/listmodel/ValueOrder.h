#pragma once
// The order in which the engine sorts two values of a list's order part, so that rows already read
// can be compared without asking it.
#include <QVariant>

class QCollator;

// collation: 0 exact, 1 ASCII case folded (NOCASE), 2 Hungarian names. Negative, zero or positive.
int compareListValues(const QVariant &a, const QVariant &b, int collation, bool server, const QCollator *names = nullptr);
