/*
 * Keeps the cash box ledger, in which each entry stores its signed change and the running balance
 * after it. That balance is the penzvan of the entry with the highest cassa plus the change.
 * Document entries take the document's value times the multiplier of its type's cash type. Manual
 * entries take the typed amount times the chosen type's multiplier. Both kinds are written by
 * appendEntry.
 */
#include "movements/CashBox.h"

#include "base/Interaction.h"
#include "base/Messages.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QSqlQuery>

namespace movements {

namespace {

// The balance is read and the entry written by one statement: the engine holds the write lock
// for the whole statement, so two programs appending at once cannot both build on the same
// balance, whether or not the caller has a transaction open.
int appendEntry(const QSqlDatabase &d, const QVariant &datum, const QString &cassatip, double osszeg,
                const QVariant &id, const QVariant &mozgas, const QVariant &mozgaz, const QVariant &prntip)
{
    // Example: the last entry holds penzvan 1000 and osszeg is -250, so the new row stores 750; an
    // empty ledger starts from 0. osszeg is bound twice, once as the change and once for the sum.
    QSqlQuery q = store::run(
        d,
        QStringLiteral("INSERT INTO cassa (datum, cassatip, osszeg, penzvan, id, mozgas, mozgaz, prntip) "
                       "SELECT ?, ?, ?, COALESCE((SELECT l.penzvan FROM cassa l "
                       "WHERE l.cassa = (SELECT MAX(m.cassa) FROM cassa m)), 0) + ?, ?, ?, ?, ?"),
        {datum, cassatip, osszeg, osszeg, id, mozgas, mozgaz, prntip});
    return q.lastInsertId().toInt();
}

} // namespace

double CashBalance(const QSqlDatabase &d)
{
    // The entry with the highest cassa holds the current balance; the 0.0 fallback covers an empty
    // ledger.
    return SqlFloat(d, QStringLiteral("SELECT penzvan FROM cassa WHERE cassa = (SELECT MAX(cassa) FROM cassa)"), 0.0);
}

bool WriteDocumentCashEntry(const QSqlDatabase &d, int mozgas, bool reversing)
{
    // Checked only in debug builds.
    Q_ASSERT_X(store::Transaction::isOpen(d), "WriteDocumentCashEntry", "outside the posting transaction");
    QSqlQuery q = store::run(d, QStringLiteral(
        "SELECT mozgas.mozgas, mozgas.mozgaz, mozgas.prntip, mozgas.datum, "
        "mozgas.ar * cassatip.szorzo AS osszeg, prntip.cassatip "
        "FROM mozgas "
        "INNER JOIN prntip ON (mozgas.prntip = prntip.prntip) "
        "INNER JOIN cassatip ON (prntip.cassatip = cassatip.cassatip) "
        "WHERE mozgas.mozgas = ?"), {mozgas});
    // No row comes back either when the document is missing or when its type has no cash type,
    // since both joins are inner.
    if (!q.next()) return false;
    const QVariant id = q.value(0), number = q.value(1), type = q.value(2), datum = q.value(3);
    double change = q.value(4).toDouble();
    const QString cashType = q.value(5).toString();
    // Releases the read before the insert runs on the same connection.
    q.finish();
    if (reversing) change = -change;
    // The ledger's id stays null; the document is linked by its id in mozgas and its number in
    // mozgaz.
    appendEntry(d, datum, cashType, change, QVariant(), id, number, type);
    return true;
}

int AddManualCashEntry(const QSqlDatabase &d, const QString &cassatip, double amount, const QDate &day)
{
    QSqlQuery q = store::run(d, QStringLiteral("SELECT szorzo FROM cassatip WHERE cassatip = ?"), {cassatip});
    if (!q.next()) throw DbError(QStringLiteral("Ismeretlen pénzmozgás típus: %1").arg(cassatip));
    const double sign = q.value(0).toDouble();
    q.finish();
    // Manual entries get id 0 and no document link. Example: a type with szorzo -1 and amount 500
    // stores a change of -500.
    return appendEntry(d, day.toString(Qt::ISODate), cassatip, sign * amount, 0, QVariant(), QVariant(), QVariant());
}

bool NewManualCashEntry(const QSqlDatabase &d, const TBeall &s, const std::function<QString()> &pickType, const QDate &day)
{
    // Only a system administrator (rendszergazda) may add one.
    if (!s.rendszergazda) {
        ui().error(msg::kNoRight);
        return false;
    }
    // A missing picker counts as a cancel, as does an empty pick.
    const QString type = pickType ? pickType() : QString();
    if (type.isEmpty()) return false;
    double amount = 0;
    if (!ui().askNumber(QStringLiteral("Összeg megadás"), QStringLiteral("Add meg az összeget!"), amount)) return false;
    AddManualCashEntry(d, type, amount, day);
    return true;
}

} // namespace movements
