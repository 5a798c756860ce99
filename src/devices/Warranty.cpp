/*
 * Keeps the list of serial numbers in a document line's gari field. Appending reads the old list
 * and writes the longer one inside one transaction. Clearing sets the field to null.
 */
#include "devices/Warranty.h"

#include "store/Sql.h"

namespace devices {

QString appendedSerials(const QString &serials, const QString &entry)
{
    return serials + entry.trimmed().toUpper() + QStringLiteral("; ");
}

void appendSerialNumber(const QSqlDatabase &d, int mozgas, int sor, const QString &entry)
{
    // The read and the update share this transaction. A DbError thrown for a list that is too long
    // leaves before commit is reached.
    store::Transaction tx(d);
    const QString old = SqlText(d, QStringLiteral("SELECT gari FROM mozgas_sorok WHERE mozgas = ? AND sor = ?"), QString(),
                                {mozgas, sor});
    // For example, the old list "X1; " and the entry " ab12 " give "X1; AB12; ". That is 10
    // characters, which are checked against kSerialsWidth below.
    const QString serials = appendedSerials(old, entry);
    // A cut list would lose the newest number without a word; the user decides instead.
    if (serials.size() > kSerialsWidth)
        throw DbError(QStringLiteral("A gyártási szám nem fér el: a tétel gyártási számai legfeljebb %1 karakter hosszúak "
                                     "lehetnek (most %2 lenne).")
                          .arg(kSerialsWidth)
                          .arg(serials.size()));
    store::run(d, QStringLiteral("UPDATE mozgas_sorok SET gari = ? WHERE mozgas = ? AND sor = ?"), {serials, mozgas, sor});
    tx.commit();
}

void clearSerialNumbers(const QSqlDatabase &d, int mozgas, int sor)
{
    // No transaction or width check is needed here: null replaces the whole list.
    store::run(d, QStringLiteral("UPDATE mozgas_sorok SET gari = NULL WHERE mozgas = ? AND sor = ?"), {mozgas, sor});
}

} // namespace devices
