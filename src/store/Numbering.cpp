/*
 * Document numbers are the largest stored mozgaz of the type plus one. AssignDocumentNumber writes
 * that number in one UPDATE, and ApplyHeaderHook copies the derived display number and partner
 * name into the mozgas row.
 */
#include "store/Numbering.h"

#include "store/Sql.h"

namespace store {

int NextDocumentNumber(const QSqlDatabase &d, const QString &type)
{
    return SqlInt(d, QStringLiteral("SELECT MAX(mozgaz) FROM mozgas WHERE prntip=?"), 0, {type}) + 1;
}

int NextDocumentNumber(const QString &type) { return NextDocumentNumber(db(), type); }

QString documentDisplayNumber(const QString &type, qint64 number)
{
    // Width 7 is only a minimum: type "B" with 42 gives "B0000042", and with 12345678 it gives
    // "B12345678".
    return type + QStringLiteral("%1").arg(number, 7, 10, QLatin1Char('0'));
}

int AssignDocumentNumber(const QSqlDatabase &d, int mozgas)
{
    // Any DbError is retried, up to six runs in all, and the sixth failure is rethrown; each run
    // computes MAX afresh.
    for (int attempt = 0;; ++attempt) {
        try {
            // COALESCE(mozgaz, 0) = 0 leaves an already numbered document untouched, so a repeated
            // call returns the same number; with 41 as the type's largest, an unnumbered document
            // gets 42.
            run(d, QStringLiteral("UPDATE mozgas SET mozgaz = (SELECT COALESCE(MAX(m2.mozgaz), 0) + 1 FROM mozgas m2 "
                                  "WHERE m2.prntip = mozgas.prntip) WHERE mozgas = ? AND COALESCE(mozgaz, 0) = 0"),
                {mozgas});
            break;
        } catch (const DbError &) {
            if (attempt >= 5) throw; // a unique clash with another program: take the next one
        }
    }
    return SqlInt(d, QStringLiteral("SELECT mozgaz FROM mozgas WHERE mozgas=?"), 0, {mozgas});
}

void ApplyHeaderHook(const QSqlDatabase &d, int mozgas)
{
    QSqlQuery q = run(d, QStringLiteral("SELECT prntip, mozgaz, ugyfel FROM mozgas WHERE mozgas=?"), {mozgas});
    // An unknown document is left as it is.
    if (!q.next()) return;
    const QString type = q.value(0).toString();
    const qint64 number = q.value(1).toLongLong();
    const int partner = q.value(2).toInt();
    // An empty text, not NULL: reports and lists compare and concatenate the name.
    const QString name = SqlText(d, QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel=?"), QStringLiteral(""), {partner});
    run(d, QStringLiteral("UPDATE mozgas SET mozgas1=mozgas, mozgazstr=?, ugyfel_nev=? WHERE mozgas=?"),
        {documentDisplayNumber(type, number), name, mozgas});
}

} // namespace store
