/*
 * Defines two stock warning lists. Minimum stock comes both as SQL text for a window, which
 * callers run themselves, and as the qrMinKeszlet report definition, whose filters and binds grow
 * with the optional category range and supplier. The slow-moving report finds each item's latest
 * stock card date for one document type and keeps the items older than a cut-off.
 */
#include "reports/StockAlerts.h"

#include "reports/engine/ReportRows.h"

#include "store/Sql.h"

namespace reports {

QStringList MinStockFields()
{
    return {QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev"), QStringLiteral("ugyfel_nev"), QStringLiteral("kategoria"),
            QStringLiteral("minkeszlet"), QStringLiteral("ubeszar"), QStringLiteral("db")};
}

QString MinStockSql(const QSqlDatabase &db, const QString &orderBy)
{
    Q_ASSERT(orderBy.isEmpty() || MinStockFields().contains(orderBy));
    // Uses the same rule as the sales list: a listed column first, then the item code to break
    // ties. Anything else sorts by item code alone.
    const QString order = MinStockFields().contains(orderBy) && orderBy != QLatin1String("cikkszam")
                              ? orderTerm(db, orderBy) + QStringLiteral(", cikkszam")
                              : QStringLiteral("cikkszam");
    // The LEFT join keeps items that have no supplier, with a null ugyfel_nev. minkeszlet > 0
    // leaves out negative minimums, unlike the report's minkeszlet <> 0.
    return QStringLiteral("SELECT c.ugyfel, u.ugyfel_nev, c.cikkszam, c.cikkszam_nev, c.kategoria, c.minkeszlet, c.ubeszar, "
                          "c.nyilv_ar, c.db "
                          "FROM cikkszam c LEFT OUTER JOIN ugyfel u ON u.ugyfel = c.ugyfel "
                          "WHERE c.torolve = 'N' AND c.fiktiv = 'N' AND c.minkeszlet > 0 AND c.db <= c.minkeszlet "
                          "ORDER BY ")
           + order;
}

ReportDefinition MinStockReport(const QSqlDatabase &db, const QString &categoryFrom, const QString &categoryTo, int supplier)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrMinKeszlet");
    r.title = QStringLiteral("Minimumkészlet alá csökkent tételek");
    r.footerTitle = QStringLiteral("Minimumkészlet alatti cikkek");
    r.footerLabel = r.id;
    r.owner = OwnerForm::Full;
    // The INNER join to ugyfel leaves out items whose supplier has no ugyfel row, so the supplier
    // group always has a name.
    r.sql = QStringLiteral("SELECT c.cikkszam, c.cikkszam_nev, c.termekszam, c.mert, c.kategoria, c.nyilv_ar, c.db, c.db AS osszdb, "
                           "c.nyilv_ar * c.db AS ertek, c.minkeszlet, c.ubeszar, c.ugyfel, u.ugyfel_nev "
                           "FROM cikkszam c INNER JOIN ugyfel u ON u.ugyfel = c.ugyfel "
                           "WHERE c.torolve = 'N' AND c.fiktiv = 'N' AND c.minkeszlet <> 0 AND c.db <= c.minkeszlet");
    QString subtitle;
    // The clause is added when either bound is non-empty, and both bounds are bound exactly as
    // given. The later placeholders keep their order because binds are appended in the same order
    // as the SQL.
    if (!categoryFrom.isEmpty() || !categoryTo.isEmpty()) {
        subtitle = categoryFrom + QStringLiteral(" - ") + categoryTo;
        r.sql += QStringLiteral(" AND (c.kategoria BETWEEN ? AND ?)");
        r.binds << categoryFrom << categoryTo;
    }
    // A supplier's name replaces the range caption as the subtitle. When both filters are given,
    // both still apply in the SQL.
    if (supplier >= 0) {
        subtitle = SqlText(db, QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = ?"), QString(), {supplier});
        r.sql += QStringLiteral(" AND (c.ugyfel = ?)");
        r.binds << supplier;
    }
    // After the supplier-name key from orderTerm, c.ugyfel stops two suppliers with the same name
    // from interleaving. The ugyfel group break needs them kept apart.
    r.sql += QStringLiteral(" ORDER BY ") + orderTerm(db, QStringLiteral("u.ugyfel_nev")) + QStringLiteral(", c.ugyfel, c.cikkszam");

    r.pageHeader.height = 30;
    r.pageHeader << Element::label(r.title, 0, 0, 105).size(14).bold();
    if (!subtitle.isEmpty()) r.pageHeader << Element::label(subtitle, 0, 8, 105).size(10);
    r.columnHeadings({{QStringLiteral("cikkszám / megnevezés"), 0, 70}, {QStringLiteral("termékszám"), 72, 28},
                      {QStringLiteral("nyilv. ár"), 101, 25, Align::Right}, {QStringLiteral("m.e."), 128, 12},
                      {QStringLiteral("min.készlet"), 141, 24, Align::Right}, {QStringLiteral("készlet"), 166, 24, Align::Right}},
                     24);
    r.pageHeader << Element::line(0, 29, 190);
    // Breaks on ugyfel, following the ORDER BY. Each break prints the supplier name over a thick
    // rule.
    Group supplierGroup{QStringLiteral("ugyfel")};
    supplierGroup.header.height = 7;
    supplierGroup.header << Element::field(QStringLiteral("ugyfel_nev"), 0, 1, 150).bold() << Element::line(0, 6.5, 190).thick(0.6);
    r.groups = {supplierGroup};
    Band &d = r.detail;
    // Two lines per item: name, prices, minimum and stock on the first line, then the code and
    // last purchase price at 4.5.
    d.height = 9;
    d << Element::field(QStringLiteral("cikkszam_nev"), 0, 0.3, 70).size(8)
      << Element::field(QStringLiteral("termekszam"), 72, 0.3, 28).asText().size(8)
      << Element::field(QStringLiteral("nyilv_ar"), 101, 0.3, 25).right().pic(kFormatFt).size(8)
      << Element::field(QStringLiteral("mert"), 128, 0.3, 12).size(8)
      << Element::field(QStringLiteral("minkeszlet"), 141, 0.3, 24).right().pic(kFormatDb).size(8)
      << Element::field(QStringLiteral("db"), 166, 0.3, 24).right().pic(kFormatDb).size(8).bold()
      << Element::field(QStringLiteral("cikkszam"), 0, 4.5, 40).asText().size(8)
      << Element::label(QStringLiteral("ut.besz.ár"), 72, 4.5, 28).size(7).italic()
      << Element::field(QStringLiteral("ubeszar"), 101, 4.5, 25).right().pic(kFormatFt).size(8);
    return r;
}

ReportDefinition SlowMovingReport(QChar basis, const QString &categoryFrom, const QString &categoryTo, const QDate &cutoff)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrElfekvo");
    r.title = QStringLiteral("Elfekvő készletek");
    r.footerTitle = QStringLiteral("Elfekvő készletek");
    r.footerLabel = r.id;
    r.owner = OwnerForm::Full;
    // The derived table gives each item its latest cikkkarton date for the basis type, and the
    // INNER join drops items without such a row. Rows come oldest first.
    r.sql = QStringLiteral("SELECT c.cikkszam, c.cikkszam_nev, c.kategoria, k.utolso, c.db "
                           "FROM cikkszam c INNER JOIN "
                           "(SELECT cikkszam, MAX(datum) AS utolso FROM cikkkarton WHERE prntip = ? GROUP BY cikkszam) k "
                           "ON k.cikkszam = c.cikkszam "
                           "WHERE c.torolve = 'N' AND c.db > 0 AND k.utolso < ? AND c.kategoria BETWEEN ? AND ? "
                           "ORDER BY k.utolso, c.cikkszam");
    // The binds follow the placeholders in order: basis in the subquery, then cutoff, then the two
    // category bounds. Because the comparison is a strict <, an item whose last row is on the
    // cut-off day is not listed.
    r.binds = {QString(basis), cutoff.toString(Qt::ISODate), categoryFrom, categoryTo};
    r.pageHeader.height = 30;
    r.pageHeader << Element::label(r.title, 0, 0, 105).size(14).bold()
                 << Element::label(categoryFrom + QStringLiteral(" - ") + categoryTo, 0, 8, 105).size(10);
    // Any basis other than 'B' gets the last-sale heading.
    r.columnHeadings({{QStringLiteral("cikkszám"), 0, 30}, {QStringLiteral("megnevezés"), 32, 80}, {QStringLiteral("kategória"), 114, 22},
                      {basis == u'B' ? QStringLiteral("ut.beszerzés") : QStringLiteral("ut.értékesítés"), 138, 24},
                      {QStringLiteral("készlet"), 164, 26, Align::Right}},
                     24);
    r.pageHeader << Element::line(0, 29, 190);
    Band &d = r.detail;
    d.height = 4.5;
    d << Element::field(QStringLiteral("cikkszam"), 0, 0.3, 30).asText().size(8)
      << Element::field(QStringLiteral("cikkszam_nev"), 32, 0.3, 80).size(8)
      << Element::field(QStringLiteral("kategoria"), 114, 0.3, 22).asText().size(8)
      << Element::field(QStringLiteral("utolso"), 138, 0.3, 24).asDate().size(8)
      << Element::field(QStringLiteral("db"), 164, 0.3, 26).right().pic(kFormatDb).size(8);
    return r;
}

} // namespace reports
