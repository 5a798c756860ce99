#pragma once
// Hungarian alphabetical order for names: á sorts with a, é with e, ö/ő after o, ü/ű after u,
// the double letters (cs, gy, ny, sz, zs, ...) as letters of their own, letter case ignored.
// The embedded engine has no such order, so every connection the program opens registers it;
// the name indexes of the layout are built on it.
#include <QCollator>
#include <QSqlDatabase>
#include <QString>

namespace store {

// The collation's name as it stands after COLLATE in this store's SQL.
QString nameCollation();

// Registers the name collation on an open connection (a no-op on a server, which has its own).
// Without it the engine refuses every statement that needs a name index, writes included.
void registerCollations(const QSqlDatabase &d);

// The same order in C++: negative, zero or positive like strcmp.
int compareNames(const QString &a, const QString &b);
// A collator of the name order of its own, for a thread other than the window's.
QCollator nameCollator();

// Just above every text that begins with prefix in the name order, for a range
// [prefix, upperBound(prefix)) that an index on the collation answers.
QString nameUpperBound(const QString &prefix);

} // namespace store
