#pragma once
#include <QString>

// Folds a typed item code: upper case, Hungarian accented letters to their unaccented capitals
// (kötőelem → KOTOELEM), other punctuation as the item master rules say (it's → IT S), same
// length as the input; characters outside the lower half of the code page become '#'.
QString NormalizeItemCode(const QString &text);
