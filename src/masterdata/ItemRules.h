#pragma once
// Rules that every store of an item row obeys, whichever path wrote it (item editor, posting,
// import). One home, so the paths cannot drift apart.
#include <QSqlDatabase>
#include <QString>

struct TBeall;

namespace masterdata {

// Brings the stored item row in line with the store rules: with aregyezo the retail price follows
// the book price. Call it after the row is written, inside the same transaction as the write.
void applyItemStoreRules(const QSqlDatabase &d, const TBeall &s, const QString &cikkszam);

} // namespace masterdata
