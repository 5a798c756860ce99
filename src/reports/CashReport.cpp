/*
 * Builds the daily cash report qrCassa as a ReportDefinition value. One query joins each cassa
 * entry to its type name and, optionally, to a print type. A valid day adds a date filter bound as
 * an ISO string. The page header holds the title, an optional date and the column headings, and
 * each entry prints as one five-high detail row.
 */
#include "reports/CashReport.h"

namespace reports {

ReportDefinition CashReport(const QDate &day, bool showDay)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrCassa");
    r.title = QStringLiteral("Napi cassa");
    r.footerTitle = QStringLiteral("Napi cassa");
    r.owner = OwnerForm::Separate;
    // nyito is derived rather than stored: the balance after the entry minus its amount, so
    // penzvan 15000 with osszeg 2000 prints an opening of 13000. The outer join keeps entries
    // without a print type, and their type name prints empty.
    r.sql = QStringLiteral(
        "SELECT c.cassa, c.id, c.datum, ct.cassatip_nev, c.penzvan - c.osszeg AS nyito, c.osszeg, "
        "c.penzvan AS zaro, c.mozgas, c.mozgaz, c.prntip, p.prntip_nev "
        "FROM cassa AS c "
        "INNER JOIN cassatip AS ct ON (c.cassatip = ct.cassatip) "
        "LEFT OUTER JOIN prntip AS p ON (c.prntip = p.prntip) ");
    // The WHERE clause has to be appended before ORDER BY, which is added after it. A null day
    // adds no clause and no bind.
    if (day.isValid()) {
        r.sql += QStringLiteral("WHERE c.datum = ? ");
        r.binds = {day.toString(Qt::ISODate)};
    }
    r.sql += QStringLiteral("ORDER BY c.cassa");

    const QString money = QStringLiteral("### ### ##0");
    Band &h = r.pageHeader;
    h.height = 30;
    h << Element::label(QStringLiteral("Cassa"), 0, 0, 100).size(16).bold();
    // Both conditions must hold, so showDay with a null day adds no label at all rather than an
    // empty one.
    if (showDay && day.isValid()) h << Element::label(day.toString(QStringLiteral("yyyy.MM.dd")), 0, 9, 100).size(10).bold();
    r.columnHeadings({{QStringLiteral("dátum"), 0, 22},
                      {QStringLiteral("megnevezés"), 23, 40},
                      {QStringLiteral("nyitó"), 64, 24, Align::Right},
                      {QStringLiteral("összeg"), 89, 24, Align::Right},
                      {QStringLiteral("záró"), 114, 24, Align::Right},
                      {QStringLiteral("mozgás"), 140, 16},
                      {QStringLiteral("mozgás típus"), 157, 33}},
                     24);
    h << Element::line(0, 29, 190);

    Band &d = r.detail;
    d.height = 5;
    d << Element::field(QStringLiteral("datum"), 0, 0.5, 22).asDate()
      << Element::field(QStringLiteral("cassatip_nev"), 23, 0.5, 40)
      << Element::field(QStringLiteral("nyito"), 64, 0.5, 24).right().pic(money)
      << Element::field(QStringLiteral("osszeg"), 89, 0.5, 24).right().pic(money)
      << Element::field(QStringLiteral("zaro"), 114, 0.5, 24).right().pic(money)
      << Element::field(QStringLiteral("mozgaz"), 140, 0.5, 16).pic(QStringLiteral("00000"))
      << Element::field(QStringLiteral("prntip_nev"), 157, 0.5, 33);
    return r;
}

} // namespace reports
