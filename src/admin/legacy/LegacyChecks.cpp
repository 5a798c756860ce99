/*
 * Runs a fixed list of read-only SQL checks over an imported database and turns each row a query
 * returns into one Break labelled with its check's kind. Each Check pairs a query with a formatter
 * that reads the row by column position, so a query's SELECT order and its formatter's indexes
 * must change together. The helpers number and document format values inside those descriptions.
 * Checks run in the array's order, and their breaks keep that order.
 */
#include "admin/legacy/LegacyChecks.h"

#include "store/Sql.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>

namespace admin::legacy {

namespace {

// Must equal the 0.005 written into the document total query; otherwise a row could come back with
// no differing total and get an empty description.
constexpr double kMoneyTolerance = 0.005;

// Shows a null as a word, otherwise four decimals with trailing zeros and a bare point cut off:
// 2.5 becomes "2.5000", then "2.5"; 100 becomes "100.0000", then "100".
QString number(const QVariant &v) { return v.isNull() ? QStringLiteral("üres") : QString::number(v.toDouble(), 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// The type text, then the number padded to seven digits, then the id: type "X", number 42, id 1001
// gives "X0000042 (gépi kód 1001)".
QString document(const QSqlQuery &q, int typeCol, int numberCol, int idCol)
{
    return QStringLiteral("%1%2 (gépi kód %3)")
        .arg(q.value(typeCol).toString())
        .arg(q.value(numberCol).toLongLong(), 7, 10, QLatin1Char('0'))
        .arg(q.value(idCol).toLongLong());
}

// describe reads the current row of the query run from sql; kind becomes the Break's label.
struct Check {
    const char *kind;
    const char *sql;
    QString (*describe)(const QSqlQuery &q);
};

// One query per kind of break; each row it returns is one break.
const Check kChecks[] = {
    {"Készlet és karton",
     "SELECT c.cikkszam, c.db, k.zaro, k.id FROM cikkszam c JOIN cikkkarton k ON k.id = "
     "(SELECT MAX(k2.id) FROM cikkkarton k2 WHERE k2.cikkszam = c.cikkszam) "
     "WHERE COALESCE(c.fiktiv, '') <> 'I' AND ABS(COALESCE(c.db, 0) - COALESCE(k.zaro, 0)) > 0.000001 ORDER BY c.cikkszam",
     [](const QSqlQuery &q) {
         // Column 3 is the card row id and column 2 its closing value, so the arguments are out of
         // column order on purpose to fit the text.
         return QStringLiteral("%1: készlet %2, az utolsó kartonsor (%3) zárója %4")
             .arg(q.value(0).toString(), number(q.value(1)), q.value(3).toString(), number(q.value(2)));
     }},
    {"Karton láncolata",
     "SELECT cikkszam, id, nyito, elozo FROM (SELECT cikkszam, id, nyito, "
     "LAG(zaro) OVER (PARTITION BY cikkszam ORDER BY id) AS elozo FROM cikkkarton) k "
     "WHERE elozo IS NOT NULL AND ABS(COALESCE(nyito, 0) - elozo) > 0.000001 ORDER BY cikkszam, id",
     [](const QSqlQuery &q) {
         // LAG pairs each card row with the closing value of the item's previous row by id; an
         // item's first row has no previous one and is skipped.
         return QStringLiteral("%1: a(z) %2. kartonsor nyitója %3, az előző sor zárója %4")
             .arg(q.value(0).toString(), q.value(1).toString(), number(q.value(2)), number(q.value(3)));
     }},
    {"Pénztár láncolata",
     "SELECT cassa, penzvan, elozo, osszeg FROM (SELECT cassa, penzvan, osszeg, LAG(penzvan) OVER (ORDER BY cassa) AS elozo "
     "FROM cassa) c WHERE elozo IS NOT NULL AND ABS(COALESCE(penzvan, 0) - elozo - COALESCE(osszeg, 0)) > 0.000001 ORDER BY cassa",
     [](const QSqlQuery &q) {
         // The cash chain is ordered by entry id across the whole table: a previous balance of
         // 1000 with an amount of 250 and a stored 1300 is reported, while 1250 would pass.
         return QStringLiteral("a(z) %1. tétel: előző egyenleg %2 + összeg %3, tárolt egyenleg %4")
             .arg(q.value(0).toString(), number(q.value(2)), number(q.value(3)), number(q.value(1)));
     }},
    {"Bizonylat végösszege",
     "SELECT m.mozgas, m.prntip, m.mozgaz, m.ar, s.ar, m.kisker_ar, s.kisker_ar, m.nyilv_ar, s.nyilv_ar FROM mozgas m "
     "LEFT JOIN (SELECT mozgas, SUM(db * ar) AS ar, SUM(db * kisker_ar) AS kisker_ar, SUM(db * nyilv_ar) AS nyilv_ar "
     "FROM mozgas_sorok GROUP BY mozgas) s ON s.mozgas = m.mozgas "
     "WHERE ABS(COALESCE(m.ar, 0) - COALESCE(s.ar, 0)) > 0.005 OR ABS(COALESCE(m.kisker_ar, 0) - COALESCE(s.kisker_ar, 0)) > 0.005 "
     "OR ABS(COALESCE(m.nyilv_ar, 0) - COALESCE(s.nyilv_ar, 0)) > 0.005 ORDER BY m.mozgas",
     [](const QSqlQuery &q) {
         // The query returns a document when any of its three totals differs, so only the
         // differing ones are listed here.
         QStringList parts;
         const char *names[] = {"ár", "kisker ár", "nyilv. ár"};
         // Pairs sit side by side from column 3: i = 0 compares columns 3 and 4 (ár), i = 1
         // columns 5 and 6, i = 2 columns 7 and 8.
         for (int i = 0; i < 3; ++i)
             if (std::abs(q.value(3 + 2 * i).toDouble() - q.value(4 + 2 * i).toDouble()) > kMoneyTolerance)
                 parts << QStringLiteral("%1 összesen %2, a sorok szerint %3")
                              .arg(QString::fromUtf8(names[i]), number(q.value(3 + 2 * i)), number(q.value(4 + 2 * i).isNull() ? QVariant(0) : q.value(4 + 2 * i)));
         // A document with no lines gets null sums from the LEFT JOIN; they are compared as 0 and
         // shown as 0 rather than as empty.
         return document(q, 1, 2, 0) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
     }},
    {"Hiányzó cikk",
     "SELECT s.mozgas, m.prntip, m.mozgaz, s.sor, s.cikkszam FROM mozgas_sorok s LEFT JOIN mozgas m ON m.mozgas = s.mozgas "
     "WHERE s.cikkszam IS NOT NULL AND NOT EXISTS (SELECT 1 FROM cikkszam c WHERE c.cikkszam = s.cikkszam) ORDER BY s.mozgas, s.sor",
     [](const QSqlQuery &q) {
         // The LEFT JOIN keeps lines whose document is missing too; document then shows empty type
         // and number fields.
         return QStringLiteral("%1 %2. sora: nincs %3 cikk").arg(document(q, 1, 2, 0), q.value(3).toString(), q.value(4).toString());
     }},
    {"Hiányzó ügyfél",
     "SELECT m.mozgas, m.prntip, m.mozgaz, m.ugyfel FROM mozgas m WHERE COALESCE(m.ugyfel, 0) <> 0 "
     "AND NOT EXISTS (SELECT 1 FROM ugyfel u WHERE u.ugyfel = m.ugyfel) ORDER BY m.mozgas",
     [](const QSqlQuery &q) { return QStringLiteral("%1: nincs %2. ügyfél").arg(document(q, 1, 2, 0), q.value(3).toString()); }},
};

} // namespace

// Each check's rows are read in the order its query sorts them, and every row yields exactly one
// Break.
QList<Break> checkImportedData(const QSqlDatabase &d)
{
    QList<Break> out;
    for (const Check &c : kChecks) {
        QSqlQuery q = store::run(d, QLatin1String(c.sql));
        while (q.next()) out.append({QString::fromUtf8(c.kind), c.describe(q)});
    }
    return out;
}

} // namespace admin::legacy
