#pragma once
// Serial (production) numbers of document lines for warranty cards: the line's gari field, a list
// of entries each followed by "; ".
#include <QSqlDatabase>
#include <QString>

namespace devices {

// Room of the gari field.
constexpr int kSerialsWidth = 255;

// The list with one more entry: the entry without surrounding blanks, in capitals, then "; ".
QString appendedSerials(const QString &serials, const QString &entry);

// Appends an entry to the line's list and stores it. A list that would no longer fit the field
// is refused with DbError (the message says why) and nothing is stored.
void appendSerialNumber(const QSqlDatabase &d, int mozgas, int sor, const QString &entry);
// Empties the line's list (null).
void clearSerialNumbers(const QSqlDatabase &d, int mozgas, int sor);

} // namespace devices
