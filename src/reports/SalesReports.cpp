/*
 * Builds sales figures from booked, non-cancelled movement documents of types S and V.
 * prntip.szorzo times -1 turns the stock sign round, so deliveries count positive. Per-item sales
 * come back as SQL text plus binds for the caller to run. Monthly revenue is read per day, folded
 * into months, written to the tmp_nyereseg work table and returned, and RevenueReport then lists
 * that table, so MonthlyRevenue must run first. Category revenue and category stock value are read
 * straight into lists.
 */
#include "reports/SalesReports.h"

#include "reports/engine/ReportRows.h"

#include "base/NumberFormat.h"
#include "store/Sql.h"

#include <QMap>

namespace reports {

namespace {
QString iso(const QDate &d) { return d.toString(Qt::ISODate); }
// The first four characters are the year and the next two the month, and the day is always 1. Text
// that is not a number reads as 0, which gives an invalid date.
QDate monthStart(const QString &yyyymm) { return QDate(yyyymm.left(4).toInt(), yyyymm.mid(4, 2).toInt(), 1); }
} // namespace

QStringList SalesFields()
{
    return {QStringLiteral("cikkszam"), QStringLiteral("termekszam"), QStringLiteral("cikkszam_nev"), QStringLiteral("kategoria"),
            QStringLiteral("mert"), QStringLiteral("odb"), QStringLiteral("netto")};
}

QString SalesSql(const QSqlDatabase &db, const QString &orderBy)
{
    Q_ASSERT(orderBy.isEmpty() || SalesFields().contains(orderBy));
    // Only a listed column can lead the order, because the name goes straight into the SQL text.
    // An empty or unknown name falls back to the item code, and the item code always comes last so
    // that ties keep a fixed order.
    const QString order = SalesFields().contains(orderBy) && orderBy != QLatin1String("cikkszam")
                              ? orderTerm(db, orderBy) + QStringLiteral(", cikkszam")
                              : QStringLiteral("cikkszam");
    // The stock sign turned round: a delivery counts as sold, a return takes it back.
    return QStringLiteral("SELECT * FROM (SELECT s.cikkszam, c.termekszam, c.cikkszam_nev, c.kategoria, c.mert, "
                          "SUM(s.db * p.szorzo * -1) AS odb, SUM(s.ar * s.db * p.szorzo * -1) AS netto "
                          "FROM mozgas_sorok s "
                          "INNER JOIN mozgas m ON m.mozgas = s.mozgas "
                          "INNER JOIN prntip p ON p.prntip = m.prntip "
                          "INNER JOIN cikkszam c ON c.cikkszam = s.cikkszam "
                          "WHERE m.prntip IN ('S', 'V') AND m.konyvelve = 'I' AND m.storno = 'N' AND m.datum BETWEEN ? AND ? "
                          "GROUP BY s.cikkszam, c.termekszam, c.cikkszam_nev, c.kategoria, c.mert) r ORDER BY ")
           + order;
}

// ISO dates for the two BETWEEN placeholders. Both ends are inclusive, so a one-day period passes
// the same day twice.
QVariantList SalesBinds(const QDate &from, const QDate &to) { return {iso(from), iso(to)}; }

QString SalesMailSubject(const QString &periodCaption) { return QStringLiteral("Értékesítések: ") + periodCaption; }

QString SalesMailText(const QString &periodCaption, const QList<SalesRow> &rows)
{
    QStringList lines{QStringLiteral("Értékesítések"), periodCaption, QString(),
                      QStringLiteral("cikkszám       megnevezés             értékesítés")};
    // Cuts or pads to exactly n characters so the columns line up; a 20-character code keeps its
    // first 15.
    const auto cut = [](const QString &s, int n) { return s.left(n).leftJustified(n, u' '); };
    // rightJustified does not truncate, so a number wider than 9 characters pushes the rest of the
    // line right.
    const auto number = [](double v) { return FormatFloat(QString(), v).rightJustified(9, u' '); };
    for (const SalesRow &r : rows) lines << cut(r.cikkszam, 15) + cut(r.cikkszam_nev, 21) + number(r.odb) + number(r.netto);
    return lines.join(u'\n') + u'\n';
}

QList<MonthValue> MonthlyRevenue(const QSqlDatabase &db, const QString &fromMonth, const QString &toMonth)
{
    const QDate first = monthStart(fromMonth);
    // Goes to the first of the month after toMonth and steps back one day, so a February toMonth
    // ends on the 28th or 29th.
    const QDate last = monthStart(toMonth).addMonths(1).addDays(-1);
    // Summed per day by the engine, per month here: no date function in the SQL, and the rows
    // read stay a few per day however many documents there are.
    QSqlQuery q = store::run(db,
                             QStringLiteral("SELECT m.datum, SUM(m.ar * p.szorzo * -1) AS netto FROM mozgas m "
                                            "INNER JOIN prntip p ON p.prntip = m.prntip "
                                            "WHERE m.prntip IN ('S', 'V') AND m.konyvelve = 'I' AND m.storno = 'N' "
                                            "AND m.datum BETWEEN ? AND ? GROUP BY m.datum"),
                             {iso(first), iso(last)});
    // QMap keeps its keys sorted, and yyyyMM text sorts in time order, so the result comes out
    // month by month. Several days of the same month add into one entry.
    QMap<QString, double> months;
    while (q.next()) months[q.value(0).toDate().toString(QStringLiteral("yyyyMM"))] += q.value(1).toDouble();

    // The delete and all the inserts run in one transaction, which is committed only after the
    // last insert.
    store::Transaction t(db);
    // Every earlier row is removed, not only those in the range, so the table holds exactly the
    // months of this call.
    store::run(db, QStringLiteral("DELETE FROM tmp_nyereseg"));
    QList<MonthValue> out;
    for (auto it = months.cbegin(); it != months.cend(); ++it) {
        store::run(db, QStringLiteral("INSERT INTO tmp_nyereseg (idoszak, netto) VALUES (?, ?)"), {it.key(), it.value()});
        out << MonthValue{it.key(), it.value()};
    }
    t.commit();
    return out;
}

QString MonthlyRowsSql()
{
    // Sums per idoszak again, so the query works however many rows share a month. The bounds are
    // yyyymm text compared as strings.
    return QStringLiteral("SELECT idoszak, SUM(netto) AS netto, SUM(brutto) AS brutto FROM tmp_nyereseg "
                          "WHERE idoszak BETWEEN ? AND ? GROUP BY idoszak ORDER BY idoszak");
}

QVariantList MonthlyRowsBinds(const QString &fromMonth, const QString &toMonth) { return {fromMonth, toMonth}; }

ReportDefinition RevenueReport(const QString &fromMonth, const QString &toMonth)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrArbevetel");
    r.title = QStringLiteral("Árbevétel alakulása");
    r.footerTitle = QStringLiteral("Ügyféltörzs nyomtatás");
    r.footerLabel = r.id;
    r.owner = OwnerForm::Short;
    r.sql = MonthlyRowsSql();
    // The binds must be the same yyyymm texts that MonthlyRevenue used. Months without documents
    // have no row in the table, so they do not appear in the list.
    r.binds = MonthlyRowsBinds(fromMonth, toMonth);
    const QString money = QStringLiteral("### ### ##0");
    r.pageHeader.height = 30;
    r.pageHeader << Element::label(r.title, 0, 0, 105).size(14).bold()
                 << Element::label(fromMonth + QStringLiteral(" - ") + toMonth, 0, 8, 105).size(10);
    r.columnHeadings({{QStringLiteral("időszak"), 20, 30}, {QStringLiteral("árbevétel"), 60, 40, Align::Right}}, 24);
    r.pageHeader << Element::line(0, 29, 190);
    r.detail.height = 5;
    r.detail << Element::field(QStringLiteral("idoszak"), 20, 0.5, 30).asText()
             << Element::field(QStringLiteral("netto"), 60, 0.5, 40).right().pic(money);
    r.summary.height = 12;
    r.summary.ruleAbove = true;
    // The summary's sum and average run over the listed month rows.
    r.summary << Element::label(QStringLiteral("összesen"), 20, 1, 30).bold()
              << Element::sum(QStringLiteral("netto"), 60, 1, 40).right().pic(money).bold()
              << Element::label(QStringLiteral("átlagosan"), 20, 6, 30)
              << Element::average(QStringLiteral("netto"), 60, 6, 40).right().pic(money);
    return r;
}

namespace {
// Reads column 0 as the category and column 1 as the amount, keeping the query's order.
QList<CategoryValue> readCategories(QSqlQuery q)
{
    QList<CategoryValue> out;
    while (q.next()) out << CategoryValue{q.value(0).toString(), q.value(1).toDouble()};
    return out;
}
} // namespace

QList<CategoryValue> CategoryRevenue(const QSqlDatabase &db, const QDate &from, const QDate &to)
{
    // Counts types S and Z. The raw db * ar is used here, with no szorzo sign. Sorted by amount,
    // then by category, smallest first.
    return readCategories(store::run(db,
                                     QStringLiteral("SELECT c.kategoria, SUM(s.db * s.ar) AS osszar FROM mozgas_sorok s "
                                                    "INNER JOIN mozgas m ON m.mozgas = s.mozgas "
                                                    "INNER JOIN cikkszam c ON c.cikkszam = s.cikkszam "
                                                    "WHERE m.prntip IN ('S', 'Z') AND m.konyvelve = 'I' AND m.storno = 'N' "
                                                    "AND m.datum BETWEEN ? AND ? GROUP BY c.kategoria ORDER BY osszar, c.kategoria"),
                                     {iso(from), iso(to)}));
}

QList<CategoryValue> CategoryStockValue(const QSqlDatabase &db)
{
    // HAVING drops a category whose summed stock is zero or negative, whatever its value sum.
    return readCategories(store::run(db, QStringLiteral("SELECT kategoria, SUM(db * nyilv_ar) AS osszar FROM cikkszam "
                                                        "WHERE torolve = 'N' GROUP BY kategoria HAVING SUM(db) > 0 "
                                                        "ORDER BY osszar DESC, kategoria")));
}

} // namespace reports
