/*
 * Works on whole documents in mozgas and their lines in mozgas_sorok, running each write inside a
 * store::Transaction followed by the header store hook. Reversal posts a posted document again
 * with the reversal flag and marks it. The builders number a header at once and keep its totals
 * equal to the line sums of quantity times price. RecomputeDocumentTotals rebuilds those totals
 * from the lines. The overloads without a database use store::db() and Beall().
 */
#include "movements/Documents.h"
#include "movements/DocumentTypes.h"

#include "base/Interaction.h"
#include "movements/Posting.h"
#include "store/Numbering.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <cmath>

using store::run;

namespace movements {

namespace {

const QString kConfirm = QStringLiteral("Valóban sztornózzam a bizonylatot?");

// Zero or negative ids store a null partner.
QVariant partnerValue(int ugyfel) { return ugyfel > 0 ? QVariant(ugyfel) : QVariant(); }

QString isoDate(const QDate &day) { return day.toString(Qt::ISODate); }

} // namespace

// Rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 2.4 gives
// 2.
int LabelCount(double quantity)
{
    double whole = std::round(quantity);
    // Only exact halves take this branch, since std::round alone would round them away from zero.
    if (std::abs(quantity - std::trunc(quantity)) == 0.5) whole = 2.0 * std::round(quantity / 2.0);
    return static_cast<int>(whole);
}

bool ReverseDocument(const QSqlDatabase &d, const TBeall &s, int mozgas)
{
    if (!ui().question(kConfirm, QStringLiteral("Megerősítés"))) return false;

    // Decided inside the transaction and reported after it.
    enum { Missing, AlreadyReversed, Reversed } outcome = Missing;
    bool stockRestored = false;
    {
        store::Transaction tx(d);
        QSqlQuery h = run(d, QStringLiteral("SELECT storno, konyvelve, prntip FROM mozgas WHERE mozgas = ?"), {mozgas});
        // A missing document leaves the transaction uncommitted and returns false without any box.
        if (h.next()) {
            // Flags are 'I' for yes; any other value counts as no.
            const bool reversed = h.value(0).toString() == QLatin1String("I");
            const bool posted = h.value(1).toString() == QLatin1String("I");
            const QString type = h.value(2).toString();
            h.finish();
            if (reversed) {
                outcome = AlreadyReversed;
            } else {
                if (posted) {
                    // Posts again with the reversal flag, so card rows, stock and cash entry are
                    // turned back in the same transaction as the flags.
                    PostDocument(d, s, type, mozgas, true);
                    stockRestored = true;
                }
                // An unposted document is marked posted as well, so the editor later opens it
                // read-only.
                run(d, QStringLiteral("UPDATE mozgas SET storno = 'I', konyvelve = 'I' WHERE mozgas = ?"), {mozgas});
                store::ApplyHeaderHook(d, mozgas);
                tx.commit();
                outcome = Reversed;
            }
        }
    }
    // Boxes only after the commit, so no modal box holds the write lock.
    if (outcome == AlreadyReversed) ui().error(QStringLiteral("A bizonylat már sztornózva lett!"));
    if (outcome != Reversed) return false;
    if (stockRestored) ui().info(QStringLiteral("A készletek visszaállítása kész."));
    ui().info(QStringLiteral("Bizonylat sztornózás kész."));
    return true;
}

bool ReverseDocument(int mozgas) { return ReverseDocument(store::db(), Beall(), mozgas); }

bool ReverseFromList(const QSqlDatabase &d, const TBeall &s, int mozgas)
{
    // Ids of 0 or below are refused without asking.
    if (mozgas <= 0) return false;
    if (!ui().question(kConfirm, QStringLiteral("Megerősítés"))) return false;
    try {
        return ReverseDocument(d, s, mozgas);
    } catch (const DbError &e) {
        ui().error(QStringLiteral("Hiba a művelet közben:") + QStringLiteral("\r\n") + e.message());
        return false;
    }
}

int CreateOneLineDocument(const QSqlDatabase &d, const TBeall &s, const QString &type, const QString &cikkszam,
                          int ugyfel, double ar, double kiskerAr, double nyilvAr, double db, const QDate &today)
{
    store::Transaction tx(d);
    // Numbered in the same transaction as the header and line inserts.
    const int number = store::NextDocumentNumber(d, type);
    const bool cash = docType(type).toCashBox;
    // Header totals are the unit price times the quantity, e.g. ar 100 and db 2.5 store 250. The
    // delivery date is today plus alapszallhat days, and cassaba follows the type.
    QSqlQuery ins = run(d, QStringLiteral(
        "INSERT INTO mozgas (megjegyzes, prntip, mozgaz, datum, konyvelve, storno, teljesult, ugyfel, "
        "kisker_ar, nyilv_ar, ar, cassaba, szallhat, pld) VALUES (?, ?, ?, ?, 'N', 'N', 'N', ?, ?, ?, ?, ?, ?, 0)"),
        {s.szallmegj, type, number, isoDate(today), partnerValue(ugyfel), kiskerAr * db, nyilvAr * db, ar * db,
         cash ? QStringLiteral("I") : QStringLiteral("N"), isoDate(today.addDays(s.alapszallhat))});
    const int mozgas = ins.lastInsertId().toInt();
    store::ApplyHeaderHook(d, mozgas);
    // The single line is number 1, with the label count of db as its vkod (2.5 gives 2).
    run(d, QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, vkod, ar, kisker_ar, nyilv_ar) "
                          "VALUES (?, 1, ?, ?, ?, ?, ?, ?)"),
        {mozgas, cikkszam, db, LabelCount(db), ar, kiskerAr, nyilvAr});
    tx.commit();
    return mozgas;
}

int CreateOneLineDocument(const QString &type, const QString &cikkszam, int ugyfel, double ar, double kiskerAr,
                          double nyilvAr, double db)
{
    return CreateOneLineDocument(store::db(), Beall(), type, cikkszam, ugyfel, ar, kiskerAr, nyilvAr, db);
}

int CreateDocumentHeader(const QSqlDatabase &d, const QString &type, const QString &megjegyzes, int ugyfel,
                         const QString &bizonylat, const QDate &today)
{
    store::Transaction tx(d);
    const int number = store::NextDocumentNumber(d, type);
    const QString day = isoDate(today);
    // Every date is today and the totals start at 0. cassaba is always 'I' here, whatever the
    // type.
    QSqlQuery ins = run(d, QStringLiteral(
        "INSERT INTO mozgas (prntip, mozgaz, datum, dat_teljesult, dat_fizhat, szallhat, konyvelve, storno, "
        "teljesult, ugyfel, kisker_ar, nyilv_ar, ar, bizonylat, megjegyzes, cassaba, pld) "
        "VALUES (?, ?, ?, ?, ?, ?, 'N', 'N', 'N', ?, 0, 0, 0, ?, ?, 'I', 0)"),
        {type, number, day, day, day, day, partnerValue(ugyfel), bizonylat, megjegyzes});
    const int mozgas = ins.lastInsertId().toInt();
    store::ApplyHeaderHook(d, mozgas);
    tx.commit();
    return mozgas;
}

int CreateDocumentHeader(const QString &type, const QString &megjegyzes, int ugyfel, const QString &bizonylat)
{
    return CreateDocumentHeader(store::db(), type, megjegyzes, ugyfel, bizonylat);
}

void AppendDocumentLine(const QSqlDatabase &d, int mozgas, int sor, const QString &cikkszam, double ar,
                        double kiskerAr, double nyilvAr, double db)
{
    store::Transaction tx(d);
    run(d, QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, ar, kisker_ar, nyilv_ar) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {mozgas, sor, cikkszam, db, ar, kiskerAr, nyilvAr});
    // COALESCE starts from 0 when the totals are null, as RecomputeDocumentTotals leaves them for
    // a document without lines. Example: db 3 at ar 200 adds 600 to ar.
    run(d, QStringLiteral("UPDATE mozgas SET ar = COALESCE(ar, 0) + ?, kisker_ar = COALESCE(kisker_ar, 0) + ?, "
                          "nyilv_ar = COALESCE(nyilv_ar, 0) + ? WHERE mozgas = ?"),
        {db * ar, db * kiskerAr, db * nyilvAr, mozgas});
    store::ApplyHeaderHook(d, mozgas);
    tx.commit();
}

DocumentTotals RecomputeDocumentTotals(const QSqlDatabase &d, int mozgas)
{
    store::Transaction tx(d);
    DocumentTotals t;
    // A document without lines keeps empty totals (the list shows a blank, not 0); the cash
    // entry and the notice read an empty total as 0.
    QVariant kisker, nyilv, ar;
    {
        QSqlQuery q = run(d, QStringLiteral("SELECT SUM(db * nyilv_ar), SUM(db * kisker_ar), SUM(db * ar), COUNT(*) "
                                            "FROM mozgas_sorok WHERE mozgas = ?"), {mozgas});
        // COUNT(*) tells an empty document apart: its totals are written as nulls and returned as
        // 0.
        if (q.next() && q.value(3).toInt() > 0) {
            // A line with an empty price still makes a total: its share counts as 0.
            t.nyilvAr = q.value(0).toDouble();
            t.kiskerAr = q.value(1).toDouble();
            t.ar = q.value(2).toDouble();
            nyilv = t.nyilvAr;
            kisker = t.kiskerAr;
            ar = t.ar;
        }
    }
    run(d, QStringLiteral("UPDATE mozgas SET kisker_ar = ?, nyilv_ar = ?, ar = ? WHERE mozgas = ?"),
        {kisker, nyilv, ar, mozgas});
    // The hook runs after the header change, as in every writer here.
    store::ApplyHeaderHook(d, mozgas);
    tx.commit();
    return t;
}

DocumentTotals RecomputeDocumentTotals(int mozgas) { return RecomputeDocumentTotals(store::db(), mozgas); }

QString DocumentReference(const QSqlDatabase &d, int mozgas)
{
    // Gives an empty string when there is no such document.
    return SqlText(d, QStringLiteral("SELECT bizonylat FROM mozgas WHERE mozgas=?"), QString(), {mozgas});
}

void CorrectDocumentReference(const QSqlDatabase &d, int mozgas, const QString &bizonylat)
{
    store::Transaction tx(d);
    ExecSql(d, QStringLiteral("UPDATE mozgas SET bizonylat=? WHERE mozgas=?"), {bizonylat, mozgas});
    store::ApplyHeaderHook(d, mozgas);
    tx.commit();
}

} // namespace movements
