#pragma once
// Rules that every store of an item row obeys, whichever path wrote it (item editor, item
// picker, delete, import, posting). One home, so the paths cannot drift apart.
//
// The item table (every window that writes a whole item row) applies both rules before the row
// is written: the retail price follows the book price with aregyezo, and an empty cash-register
// short name is taken from the item name. Posting changes stock and prices of stored rows
// through its own statements and applies the price rule only, after its write.
#include <QSqlDatabase>
#include <QString>

struct TBeall;

namespace masterdata {

struct ItemRecord;

// Longest cash-register short name (pgepnev).
constexpr int kShortNameLength = 18;

// The short name made from an item name: its first 18 characters in capitals.
QString ShortNameFromName(const QString &name);

// The item table's rules on a row about to be written.
void applyItemTableRules(const TBeall &s, ItemRecord &item);

// Brings the stored item row in line with the store rules: with aregyezo the retail price follows
// the book price. Call it after the row is written, inside the same transaction as the write.
void applyItemStoreRules(const QSqlDatabase &d, const TBeall &s, const QString &cikkszam);

} // namespace masterdata
