#pragma once
// Document numbers per type and the header store hook.
#include <QSqlDatabase>
#include <QString>

namespace store {

// Largest number of the type plus one (1 for the first document of a type).
int NextDocumentNumber(const QSqlDatabase &d, const QString &type);
int NextDocumentNumber(const QString &type);

// Display number: type code + number padded with '0' to 7 digits (longer numbers in full).
QString documentDisplayNumber(const QString &type, qint64 number);

// Gives the document the next number of its type when it has none yet (mozgaz 0 or null).
// Done in one statement under the write lock, and the store's unique index refuses a duplicate
// taken by another program at the same moment, so two documents never share a number.
// Returns the document's number.
int AssignDocumentNumber(const QSqlDatabase &d, int mozgas);

// The header store hook: mozgas1 := mozgas, mozgazstr := display number, ugyfel_nev := the
// partner's current name (empty without a partner). Every path that stores a header calls it.
void ApplyHeaderHook(const QSqlDatabase &d, int mozgas);

} // namespace store
