/*
 * Keeps dated copies of the live item rows in cikkment, keyed by a yyyy.MM.dd day string.
 * SaveSnapshot deletes the day's rows and inserts a fresh copy inside one transaction;
 * DeleteSnapshot removes a day the same way. SaveSnapshotFlow wraps the save with a confirmation,
 * an existence check with a second question, and the result messages.
 */
#include "masterdata/StockSnapshot.h"

#include "base/Interaction.h"
#include "store/Sql.h"

namespace masterdata {

QString SnapshotDay(const QDate &day) { return day.toString(QStringLiteral("yyyy.MM.dd")); }

bool SnapshotExists(const QSqlDatabase &d, const QString &datum)
{
    // Any row carrying the day counts as an existing snapshot.
    return SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM cikkment WHERE datum = ?"), 0, {datum}) > 0;
}

QStringList SnapshotDates(const QSqlDatabase &d)
{
    QStringList dates;
    // DISTINCT collapses the per-item rows to one entry per day; the year-first dotted format
    // makes text order match day order.
    QSqlQuery q = store::run(d, QStringLiteral("SELECT DISTINCT datum FROM cikkment ORDER BY 1"));
    while (q.next()) dates << q.value(0).toString();
    return dates;
}

int SaveSnapshot(const QSqlDatabase &d, const QString &datum)
{
    store::Transaction tx(d);
    // Clearing first makes a second save on the same day replace the snapshot rather than add to
    // it.
    store::run(d, QStringLiteral("DELETE FROM cikkment WHERE datum = ?"), {datum});
    // The day is bound and cast to VARCHAR(10), the length of yyyy.MM.dd; only torolve 'N' filters
    // items, so zero stocks and services are copied too.
    QSqlQuery q = store::run(d, QStringLiteral("INSERT INTO cikkment (datum, cikkszam, cikkszam_nev, kategoria, mert, kisker_ar, nyilv_ar, db) "
                                               "SELECT CAST(? AS VARCHAR(10)), cikkszam, cikkszam_nev, kategoria, mert, kisker_ar, nyilv_ar, db "
                                               "FROM cikkszam WHERE torolve = 'N'"),
                             {datum});
    // Counts the inserted rows only, not those deleted just before.
    const int rows = q.numRowsAffected();
    tx.commit();
    return rows;
}

int DeleteSnapshot(const QSqlDatabase &d, const QString &datum)
{
    store::Transaction tx(d);
    QSqlQuery q = store::run(d, QStringLiteral("DELETE FROM cikkment WHERE datum = ?"), {datum});
    const int rows = q.numRowsAffected();
    tx.commit();
    return rows;
}

bool SaveSnapshotFlow(const QSqlDatabase &d, const QDate &today)
{
    // A no here returns false before the store is touched.
    if (!ui().question(QStringLiteral("Valóban mentsem a jelenlegi készleteket?"), QStringLiteral("Megerősítés"))) return false;
    const QString datum = SnapshotDay(today);
    try {
        // The replace question is asked only when today's snapshot exists; declining keeps the old
        // one.
        if (SnapshotExists(d, datum)
            && !ui().question(QStringLiteral("A mai (%1) készletek már el vannak mentve.\nLecseréljem a mentést a jelenlegi készletekre?")
                                  .arg(datum),
                              QStringLiteral("Megerősítés")))
            return false;
        SaveSnapshot(d, datum);
    } catch (const DbError &e) {
        ui().error(e.message());
        return false;
    }
    ui().info(datum + QStringLiteral(" mentése kész."));
    return true;
}

} // namespace masterdata
