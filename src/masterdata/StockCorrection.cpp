/*
 * Books stock changes that have no document behind them: a single correction and the run that
 * applies counted stocks. Each booking reads the item's last closing balance from the stock card
 * and writes an 'L' card row with opening, change and closing. It also moves cikkszam.db and adds
 * a leltarkorr row, numbered from MAX(leltarkorr.mozgas) + 1. BookStockCorrection sends its
 * statements one by one through store::run. ApplyCountedStocks prepares four statements once and
 * reuses them for every item, all inside one transaction. Counted stocks live in cikkszam.ujdb;
 * they are set and cleared by their own functions, and the run leaves them in place.
 */
#include "masterdata/StockCorrection.h"

#include "masterdata/PreparedQuery.h"
#include "store/Sql.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

using store::run;

namespace masterdata {

namespace {

// ORDER BY id DESC LIMIT 1 takes the newest card row of the item; with no row the callers read 0.
const QString kLastClosing = QStringLiteral("SELECT zaro FROM cikkkarton WHERE cikkszam = ? ORDER BY id DESC LIMIT 1");
// Binds in order: code, correction number, the same number again as mozgaz, opening, change,
// closing, ISO day; sor is fixed at 1, prntip 'L', ugyfel 0, torol 'N', ar 0.
const QString kCardRow = QStringLiteral(
    "INSERT INTO cikkkarton (cikkszam, mozgas, sor, mozgaz, prntip, ugyfel, nyito, db, zaro, torol, ar, datum) "
    "VALUES (?, ?, 1, ?, 'L', 0, ?, ?, ?, 'N', 0, ?)");
const QString kCorrectionRow = QStringLiteral(
    "INSERT INTO leltarkorr (mozgas, cikkszam, datum, db, megjegyzes) VALUES (?, ?, ?, ?, ?)");
// Used by single corrections: the change is added to whatever db holds when the statement runs, so
// a stock changed meanwhile keeps that change.
const QString kMoveStock = QStringLiteral("UPDATE cikkszam SET db = db + ? WHERE cikkszam = ?");
// The counted stock lands exactly (db + (new - db) may miss it by a rounding step, and the next run
// would book that step); a stock another program changed since the read moves by the difference.
const QString kMoveToCounted = QStringLiteral(
    "UPDATE cikkszam SET db = CASE WHEN db = ? THEN ? ELSE db + ? END WHERE cikkszam = ?");

// yyyy-MM-dd, the form the datum columns are written in; ReadStockCorrection parses the first 10
// characters back.
QString isoDay(const QDate &day) { return day.toString(Qt::ISODate); }

} // namespace

double LastClosingBalance(const QSqlDatabase &d, const QString &cikkszam)
{
    // The default 0 is the balance of an item that has no card row yet.
    return SqlFloat(d, kLastClosing, 0, {cikkszam});
}

int NextCorrectionNumber(const QSqlDatabase &d)
{
    // The default 0 stands in for an empty table, so the first correction gets number 1.
    return SqlInt(d, QStringLiteral("SELECT MAX(mozgas) FROM leltarkorr"), 0) + 1;
}

int BookStockCorrection(const QSqlDatabase &d, const QString &cikkszam, double quantity, int direction,
                        const QString &memo, const QDate &day)
{
    // quantity is a magnitude and direction carries the sign; any other direction value would
    // scale the change.
    Q_ASSERT(direction == 1 || direction == -1);
    store::Transaction tx(d);
    // Checked first, so an unknown code fails before a number is taken or any row is written.
    if (SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE cikkszam = ?"), 0, {cikkszam}) == 0)
        throw DbError(QStringLiteral("A cikk nem található: ") + cikkszam);
    const int number = NextCorrectionNumber(d);
    const double nyito = LastClosingBalance(d, cikkszam);
    // Example: quantity 5, direction -1 and last closing 12 give change -5 and a card row reading
    // 12 / -5 / 7.
    const double change = quantity * direction;
    run(d, kCardRow, {cikkszam, number, number, nyito, change, nyito + change, isoDay(day)});
    run(d, kMoveStock, {change, cikkszam});
    // The leltarkorr row keeps the unsigned quantity; the sign lives only on the card row's db,
    // which is where ReadStockCorrection recovers the direction.
    run(d, kCorrectionRow, {number, cikkszam, isoDay(day), quantity, memo});
    tx.commit();
    return number;
}

void BookOpeningStock(const QSqlDatabase &d, const QString &cikkszam, double quantity, const QString &fiktiv,
                      const QDate &day)
{
    // Zero writes nothing in either branch.
    if (quantity == 0) return;
    // Items with fiktiv 'I' get the stock set outright, with no card or correction row.
    if (fiktiv == QLatin1String("I")) {
        run(d, QStringLiteral("UPDATE cikkszam SET db = ? WHERE cikkszam = ?"), {quantity, cikkszam});
        return;
    }
    // The sign is split off here: -3 becomes quantity 3 with direction -1.
    BookStockCorrection(d, cikkszam, std::abs(quantity), quantity > 0 ? 1 : -1, QStringLiteral("Nyitókészlet"), day);
}

bool ReadStockCorrection(const QSqlDatabase &d, int mozgas, StoredCorrection &out)
{
    QSqlQuery q = run(d, QStringLiteral("SELECT mozgas, cikkszam, datum, db, megjegyzes FROM leltarkorr "
                                        "WHERE mozgas = ? ORDER BY sorszam"), {mozgas});
    if (!q.next()) return false;
    out.mozgas = q.value(0).toInt();
    out.cikkszam = q.value(1).toString();
    // left(10) drops any time part before the ISO parse.
    out.datum = QDate::fromString(q.value(2).toString().left(10), Qt::ISODate);
    out.db = q.value(3).toDouble();
    out.megjegyzes = q.value(4).toString();
    q.finish();
    // The direction is the sign of the newest 'L' card row for this number and item; with none,
    // the 0 default gives +1.
    const double change = SqlFloat(d, QStringLiteral("SELECT db FROM cikkkarton WHERE prntip = 'L' AND mozgas = ? "
                                                     "AND cikkszam = ? ORDER BY id DESC LIMIT 1"),
                                   0, {mozgas, out.cikkszam});
    out.direction = change < 0 ? -1 : 1;
    return true;
}

void SetCountedStock(const QSqlDatabase &d, const QString &cikkszam, const QVariant &ujdb)
{
    run(d, QStringLiteral("UPDATE cikkszam SET ujdb = ? WHERE cikkszam = ?"),
        {ujdb.isNull() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(ujdb.toDouble()), cikkszam});
}

void ClearCountedStocks(const QSqlDatabase &d)
{
    run(d, QStringLiteral("UPDATE cikkszam SET ujdb = NULL WHERE ujdb IS NOT NULL"));
}

namespace {
// Shared tail of the count and of the run's select, so both see the same set of items.
const QString kDifferences = QStringLiteral(
    "FROM cikkszam WHERE torolve = 'N' AND fiktiv = 'N' AND ujdb IS NOT NULL AND ujdb <> db");
}

int CountedDifferences(const QSqlDatabase &d)
{
    return SqlInt(d, QStringLiteral("SELECT COUNT(*) ") + kDifferences, 0);
}

int ApplyCountedStocks(const QSqlDatabase &d, const QDate &day, const std::function<void(int, int)> &progress)
{
    store::Transaction tx(d);
    // change = counted - stock, fixed at read time; stock 10 and counted 7 give -3.
    struct Diff { QString code; double stock, counted, change; };
    QList<Diff> diffs;
    {
        // Read under the write lock: no other program changes a stock until the commit.
        QSqlQuery q = run(d, QStringLiteral("SELECT cikkszam, db, ujdb ") + kDifferences + QStringLiteral(" ORDER BY cikkszam"));
        while (q.next())
            diffs.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(),
                          q.value(2).toDouble() - q.value(1).toDouble()});
    }
    const int total = int(diffs.size());
    // The total comes before any booking, so the caller can size its progress display.
    if (progress) progress(0, total);
    const QString memo = QStringLiteral("Készletfrissítés: ") + day.toString(QStringLiteral("yyyy.MM.dd"));
    const QString iso = isoDay(day);
    // Numbers run consecutively from here, one per item in code order.
    int number = NextCorrectionNumber(d);
    // Each statement is prepared once and reused per item.
    PreparedQuery last(d, kLastClosing), card(d, kCardRow), correction(d, kCorrectionRow), move(d, kMoveToCounted);
    int done = 0;
    for (const Diff &x : diffs) {
        QSqlQuery &l = last.exec({x.code});
        // An item with no card row opens from 0.
        const double nyito = l.next() ? l.value(0).toDouble() : 0.0;
        // The closing is the counted stock itself; last closing 9, stock 10 and counted 7 give a
        // card row reading 9 / -3 / 7.
        card.exec({x.code, number, number, nyito, x.change, x.counted, iso});
        correction.exec({number, x.code, iso, x.change, memo});
        // Binds stock, counted, change, code: a db still equal to the stock read becomes the
        // counted value exactly, any other db moves by change.
        move.exec({x.stock, x.counted, x.change, x.code});
        ++number;
        if (progress) progress(++done, total);
    }
    tx.commit();
    return total;
}

} // namespace masterdata
