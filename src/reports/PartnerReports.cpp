/*
 * Builds the partner reports as ReportDefinition values. Each public function sets the report's id
 * and footer captions, an SQL statement whose binds are listed in the order of its placeholders, a
 * title block from titleBlock, column headings, any groups and a detail band of positioned
 * elements. The turnover and ranking reports also expose their SQL and binds as separate
 * functions, so a caller can run the same query outside a report. TurnoverFields lists the names
 * that TurnoverSql accepts for ordering. Every date is bound as ISO text, and names are ordered
 * through nameOrderCollation or orderTerm, which take the database handle.
 */
#include "reports/PartnerReports.h"

#include "reports/engine/ReportRows.h"
#include "store/Dialect.h"

namespace reports {

namespace {

// Picture shared by the price, quantity and value columns of the two partner-movement reports; the
// turnover and ranking reports use kFormatFt and kFormatDb instead.
const QString kFixed = QStringLiteral("### ### ##0.0");

// Renders a date as yyyy-MM-dd, the form in which every date in this file is bound.
QString iso(const QDate &d) { return d.toString(Qt::ISODate); }

// "S-00012": the document as the user knows it.
QString documentNumber(const Row &r)
{
    // The width 5 with '0' fill is a minimum, so a number of 12 under type S gives S-00012, while
    // a number longer than five digits is printed in full.
    return r.value(QStringLiteral("prntip")).toString() + u'-'
           + QStringLiteral("%1").arg(r.value(QStringLiteral("mozgaz")).toInt(), 5, 10, QLatin1Char('0'));
}

// Shared page header: the title at the top, an optional smaller subtitle 8 below it, and a rule
// one unit above the header's bottom edge, so a taller header moves only the rule.
void titleBlock(ReportDefinition &r, const QString &title, const QString &subtitle, double height = 30)
{
    r.title = title;
    r.pageHeader.height = height;
    r.pageHeader << Element::label(title, 0, 0, 105).size(14).bold();
    if (!subtitle.isEmpty()) r.pageHeader << Element::label(subtitle, 0, 8, 105).size(10);
    r.pageHeader << Element::line(0, height - 1, 190);
}

} // namespace

// ---- partner list and data sheet ----------------------------------------------------------------

ReportDefinition PartnerList(const QSqlDatabase &db, bool customers)
{
    // Lists the non-deleted partners on one side only, with a bold heading for each capital
    // initial and three lines per partner.
    ReportDefinition r;
    r.id = QStringLiteral("qrUgyfel");
    r.footerTitle = QStringLiteral("Ügyféltörzs nyomtatás");
    r.footerLabel = r.id;
    r.owner = OwnerForm::Short;
    // Grouped by the capital initial, the groups in alphabetical order: É after E, before F.
    const QString names = store::nameOrderCollation(db);
    // The collation from nameOrderCollation is applied to the initial, to its uppercased form and
    // to the full name, so the groups and the rows inside them follow the same name order; ugyfel
    // is the last key, which keeps equal names in a fixed order.
    r.sql = QStringLiteral("SELECT ugyfel, ugyfel_nev, SUBSTR(ugyfel_nev, 1, 1) AS betu, telefon, cim_irsz, cim_varos, "
                           "cim_cim, kapcsolat, fax, emil, mobil FROM ugyfel WHERE vevo = ? AND torolve = 'N' "
                           "ORDER BY UPPER(SUBSTR(ugyfel_nev, 1, 1)%1)%1, ugyfel_nev%1, ugyfel")
                .arg(names);
    r.binds = {customers ? QStringLiteral("I") : QStringLiteral("N")};
    titleBlock(r, QStringLiteral("Ügyféltörzs"), customers ? QStringLiteral("Vevők") : QStringLiteral("Beszállítók"));
    r.columnHeadings({{QStringLiteral("ügyfél"), 0, 60}, {QStringLiteral("telefon"), 80, 40}, {QStringLiteral("cím"), 130, 60}}, 24);

    // The key uppercases the initial, matching the UPPER in the ORDER BY, so names starting with e
    // and E fall into one group instead of starting a new heading each time the case changes.
    Group letter{QStringLiteral("betu")};
    letter.key = [](const Row &x) { return QVariant(x.value(QStringLiteral("betu")).toString().toUpper()); };
    letter.header.height = 9;
    // The header captures its own copy of the key, so the letter it prints is always the same
    // uppercased value that forms the group.
    letter.header << Element::value([key = letter.key](const Row &x) { return key(x).toString(); }, 0, 0.5, 20).size(14).bold();
    r.groups = {letter};
    Band &d = r.detail;
    d.height = 15;
    d.ruleBelow = true;
    d << Element::field(QStringLiteral("ugyfel_nev"), 0, 0.5, 78).bold()
      << Element::field(QStringLiteral("telefon"), 80, 0.5, 48).asText()
      << Element::value([](const Row &x) {
             // Postcode and town are joined with a space on the first line; the street goes on the
             // second line in the same column.
             return AddressLine(x.value(QStringLiteral("cim_irsz")).toString(), x.value(QStringLiteral("cim_varos")).toString(),
                                QStringLiteral(" "));
         }, 130, 0.5, 60)
      << Element::label(QStringLiteral("kapcsolattartó"), 0, 5, 22).size(7).italic()
      << Element::field(QStringLiteral("kapcsolat"), 23, 5, 55)
      << Element::field(QStringLiteral("fax"), 80, 5, 48).asText()
      << Element::field(QStringLiteral("cim_cim"), 130, 5, 60)
      << Element::label(QStringLiteral("E-mail"), 0, 10, 22).size(7).italic()
      << Element::field(QStringLiteral("emil"), 23, 10, 55)
      << Element::field(QStringLiteral("mobil"), 80, 10, 48).asText();
    return r;
}

// The data sheet of one partner; the torolve filter leaves the report empty for a deleted partner.
ReportDefinition PartnerSheet(int ugyfel)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrUgyfel_reszl");
    r.footerTitle = QStringLiteral("Ügyféltörzs nyomtatás");
    r.footerLabel = r.id;
    r.owner = OwnerForm::Short;
    r.sql = QStringLiteral("SELECT ugyfel, ugyfel_nev, telefon, cim_irsz, cim_varos, cim_cim, kapcsolat, fax, emil, mobil "
                           "FROM ugyfel WHERE ugyfel = ? AND torolve = 'N'");
    // The one bind fills the ugyfel placeholder.
    r.binds = {ugyfel};
    titleBlock(r, QStringLiteral("Ügyfél adatlap"), QString());
    r.columnHeadings({{QStringLiteral("ügyfél"), 0, 60}, {QStringLiteral("telefon"), 80, 40}, {QStringLiteral("cím"), 130, 60}}, 24);
    Band &d = r.detail;
    d.height = 22;
    // Laid out like a PartnerList entry, but with a larger name and the contact, phone and address
    // moved down one line; mobile sits on a fourth line under fax.
    d << Element::field(QStringLiteral("ugyfel_nev"), 0, 1, 190).size(12).bold()
      << Element::label(QStringLiteral("kapcsolattartó"), 0, 8, 22).size(7).italic()
      << Element::field(QStringLiteral("kapcsolat"), 23, 8, 55)
      << Element::field(QStringLiteral("telefon"), 80, 8, 48).asText()
      << Element::value([](const Row &x) {
             return AddressLine(x.value(QStringLiteral("cim_irsz")).toString(), x.value(QStringLiteral("cim_varos")).toString(),
                                QStringLiteral(" "));
         }, 130, 8, 60)
      << Element::label(QStringLiteral("E-mail"), 0, 13, 22).size(7).italic()
      << Element::field(QStringLiteral("emil"), 23, 13, 55)
      << Element::field(QStringLiteral("fax"), 80, 13, 48).asText()
      << Element::field(QStringLiteral("cim_cim"), 130, 13, 60)
      << Element::field(QStringLiteral("mobil"), 80, 17.5, 48).asText();
    return r;
}

// ---- deliveries and receipts per partner ------------------------------------------------------------

ReportDefinition PartnerMovesDetailed(const QSqlDatabase &db, bool receipts, const QDate &from, const QDate &to, int ugyfel)
{
    // Line-level movements grouped by document type and then by partner, with a value total per
    // partner.
    ReportDefinition r;
    r.id = QStringLiteral("qrVevoVesz");
    r.footerTitle = QStringLiteral("Mozgások elemzése - ügyfelenként");
    r.footerLabel = r.id;
    r.owner = OwnerForm::Full;
    // Deliveries carry the turnover sign, so a return lowers its customer's total; receipts are
    // listed as received.
    const QString sign = receipts ? QString() : QStringLiteral(" * p.cszorzo");
    // The sign is appended to ar, db and the product, so each column carries it exactly once. With
    // a cszorzo of -1, a line of 2 pieces at 100 shows -100, -2 and -200. Receipts use type B
    // only, deliveries use types S and V.
    r.sql = QStringLiteral("SELECT m.mozgas, m.prntip, m.mozgaz, m.datum, m.ugyfel, u.ugyfel_nev, s.sor, s.cikkszam, "
                           "c.cikkszam_nev, s.ar%1 AS ar, s.db%1 AS db, s.ar * s.db%1 AS ertek "
                           "FROM mozgas_sorok s "
                           "INNER JOIN cikkszam c ON c.cikkszam = s.cikkszam "
                           "INNER JOIN mozgas m ON m.mozgas = s.mozgas "
                           "INNER JOIN prntip p ON p.prntip = m.prntip "
                           "INNER JOIN ugyfel u ON u.ugyfel = m.ugyfel "
                           "WHERE m.konyvelve = 'I' AND m.storno = 'N' AND m.datum BETWEEN ? AND ? AND %2")
                .arg(sign, receipts ? QStringLiteral("m.prntip = 'B'") : QStringLiteral("m.prntip IN ('S', 'V')"));
    // The two dates fill the BETWEEN; the partner bind, when added below, follows them because its
    // placeholder comes last.
    r.binds = {iso(from), iso(to)};
    // A negative ugyfel, the default, means every partner.
    if (ugyfel >= 0) {
        r.sql += QStringLiteral(" AND m.ugyfel = ?");
        r.binds << ugyfel;
    }
    // The order must match the groups: type first, then partner name, then id (so two partners
    // with the same name stay apart), then document number and line.
    r.sql += QStringLiteral(" ORDER BY m.prntip, ") + orderTerm(db, QStringLiteral("u.ugyfel_nev")) + QStringLiteral(", m.ugyfel, m.mozgaz, s.sor");
    titleBlock(r, receipts ? QStringLiteral("Bevételezések időszakra szállítónként") : QStringLiteral("Kiszállítások időszakra vevőnként"),
               PeriodCaption(from, to));
    r.columnHeadings({{QStringLiteral("bizszám"), 0, 18}, {QStringLiteral("dátum"), 19, 18}, {QStringLiteral("sor"), 38, 7, Align::Right},
                      {QStringLiteral("cikkszám"), 47, 25}, {QStringLiteral("megnevezés"), 73, 52},
                      {QStringLiteral("egységár"), 126, 20, Align::Right}, {QStringLiteral("db"), 147, 18, Align::Right},
                      {QStringLiteral("érték"), 166, 24, Align::Right}},
                     24);
    // A customer with delivery notes and returns gets a group under each type.
    Group type{QStringLiteral("prntip")};
    // Grouping on the id rather than the name keeps partners with equal names separate.
    Group partner{QStringLiteral("ugyfel")};
    partner.header.height = 6;
    partner.header << Element::field(QStringLiteral("ugyfel_nev"), 0, 1, 150).bold();
    partner.footer.height = 7;
    partner.footer << Element::line(126, 0.3, 64)
                   << Element::label(QStringLiteral("mozgás összesen"), 100, 1, 40)
                   << Element::sum(QStringLiteral("ertek"), 150, 1, 40).right().pic(kFixed).bold();
    // Type is the outer group and has no bands of its own; it only makes a change of type restart
    // the partner groups and their totals.
    r.groups = {type, partner};
    Band &d = r.detail;
    d.height = 4.5;
    d << Element::value(documentNumber, 0, 0.3, 18).size(8)
      << Element::field(QStringLiteral("datum"), 19, 0.3, 18).asDate().size(8)
      << Element::field(QStringLiteral("sor"), 38, 0.3, 7).right().size(8)
      << Element::field(QStringLiteral("cikkszam"), 47, 0.3, 25).asText().size(8)
      << Element::field(QStringLiteral("cikkszam_nev"), 73, 0.3, 52).size(8)
      << Element::field(QStringLiteral("ar"), 126, 0.3, 20).right().pic(kFixed).size(8)
      << Element::field(QStringLiteral("db"), 147, 0.3, 18).right().pic(kFixed).size(8)
      << Element::field(QStringLiteral("ertek"), 166, 0.3, 24).right().pic(kFixed).size(8);
    return r;
}

// One row per document, grouped by partner, with the three stored totals summed per partner.
ReportDefinition PartnerMovesSummed(const QSqlDatabase &db, bool receipts, const QDate &from, const QDate &to)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrVevoVeszOssz");
    r.footerTitle = QStringLiteral("Vevő vásárlásai időszakban");
    // The footer label is that of the detailed report, not this report's own id.
    r.footerLabel = QStringLiteral("qrVevoVesz");
    r.owner = OwnerForm::Full;
    r.sql = QStringLiteral("SELECT m.mozgas, m.prntip, m.mozgaz, m.datum, m.ugyfel, u.ugyfel_nev, m.kisker_ar, m.nyilv_ar, m.ar "
                           "FROM mozgas m "
                           "INNER JOIN prntip p ON p.prntip = m.prntip "
                           "INNER JOIN ugyfel u ON u.ugyfel = m.ugyfel "
                           "WHERE m.prntip = ? AND m.konyvelve = 'I' AND m.storno = 'N' AND m.datum BETWEEN ? AND ? "
                           "ORDER BY m.prntip, ")
            + orderTerm(db, QStringLiteral("u.ugyfel_nev")) + QStringLiteral(", m.ugyfel, m.mozgaz");
    // The binds follow the placeholders: type, then the two dates. Deliveries bind S only, so
    // returns (V) are not part of this report.
    r.binds = {receipts ? QStringLiteral("B") : QStringLiteral("S"), iso(from), iso(to)};
    titleBlock(r, receipts ? QStringLiteral("Bevételezések időszakban, szállítónként") : QStringLiteral("Kiszállítások időszakban, vevőnként"),
               PeriodCaption(from, to));
    r.columnHeadings({{QStringLiteral("bizszám"), 0, 20}, {QStringLiteral("dátum"), 25, 20},
                      {QStringLiteral("nyilv.ár"), 80, 30, Align::Right}, {QStringLiteral("kisker.ár"), 115, 30, Align::Right},
                      {QStringLiteral("valós ár"), 150, 30, Align::Right}},
                     24);
    Group partner{QStringLiteral("ugyfel")};
    partner.header.height = 6;
    partner.header << Element::field(QStringLiteral("ugyfel_nev"), 0, 1, 150).bold();
    partner.footer.height = 7;
    partner.footer << Element::line(80, 0.3, 100) << Element::label(QStringLiteral("ügyfél összesen"), 25, 1, 50)
                   << Element::sum(QStringLiteral("nyilv_ar"), 80, 1, 30).right().pic(kFixed).bold()
                   << Element::sum(QStringLiteral("kisker_ar"), 115, 1, 30).right().pic(kFixed).bold()
                   << Element::sum(QStringLiteral("ar"), 150, 1, 30).right().pic(kFixed).bold();
    r.groups = {partner};
    Band &d = r.detail;
    d.height = 4.5;
    d << Element::value(documentNumber, 0, 0.3, 20).size(8)
      << Element::field(QStringLiteral("datum"), 25, 0.3, 20).asDate().size(8)
      << Element::field(QStringLiteral("nyilv_ar"), 80, 0.3, 30).right().pic(kFixed).size(8)
      << Element::field(QStringLiteral("kisker_ar"), 115, 0.3, 30).right().pic(kFixed).size(8)
      << Element::field(QStringLiteral("ar"), 150, 0.3, 30).right().pic(kFixed).size(8);
    return r;
}

// ---- one partner's turnover --------------------------------------------------------------------

QStringList TurnoverFields(bool detailed)
{
    // The names TurnoverSql accepts for ordering. The detailed list adds document number and line,
    // which the summed rows do not have.
    return detailed ? QStringList{QStringLiteral("prntip"), QStringLiteral("mozgaz"), QStringLiteral("sor"),
                                  QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev"), QStringLiteral("osszdb"),
                                  QStringLiteral("osszar")}
                    : QStringList{QStringLiteral("prntip"), QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev"),
                                  QStringLiteral("osszdb"), QStringLiteral("osszar")};
}

QString TurnoverSql(const QSqlDatabase &db, bool detailed, const QString &orderBy)
{
    // Checked only in debug builds. In a release build an unlisted name falls through to the
    // default order below.
    Q_ASSERT(orderBy.isEmpty() || TurnoverFields(detailed).contains(orderBy));
    // The trailing space lets GROUP BY follow directly in the summed form. The filter uses the
    // type class and the period only, so unposted and reversed documents are counted.
    const QString from = QStringLiteral("FROM mozgas m "
                                        "INNER JOIN mozgas_sorok s ON s.mozgas = m.mozgas "
                                        "INNER JOIN cikkszam c ON c.cikkszam = s.cikkszam "
                                        "INNER JOIN prntip p ON p.prntip = m.prntip "
                                        "INNER JOIN ugyfel u ON u.ugyfel = m.ugyfel "
                                        "WHERE m.ugyfel = ? AND m.datum BETWEEN ? AND ? AND p.tipus = 0 ");
    // Only a listed field name reaches the ORDER BY.
    const QString order = TurnoverFields(detailed).contains(orderBy) ? orderTerm(db, orderBy) : QString();
    // Ordered outside, by the result's own names.
    if (detailed)
        return QStringLiteral("SELECT * FROM (SELECT m.mozgas, m.prntip, m.mozgaz, s.sor, s.cikkszam, c.cikkszam_nev, m.ugyfel, u.ugyfel_nev, "
                              "s.db * p.cszorzo AS osszdb, s.db * s.ar * p.cszorzo AS osszar ")
               + from + QStringLiteral(") r ORDER BY ") + (order.isEmpty() ? QStringLiteral("mozgaz, sor") : order + QStringLiteral(", mozgas, sor"));
    // Summed per type and item: for example, three lines of item X on type S with 2, 3 and -1
    // pieces give one row with osszdb 4 multiplied by the type's cszorzo. The default order, or
    // the tail after a chosen order, is item then type.
    return QStringLiteral("SELECT * FROM (SELECT m.prntip, s.cikkszam, c.cikkszam_nev, m.ugyfel, u.ugyfel_nev, "
                          "SUM(s.db * p.cszorzo) AS osszdb, SUM(s.db * s.ar * p.cszorzo) AS osszar ")
           + from + QStringLiteral("GROUP BY m.prntip, s.cikkszam, c.cikkszam_nev, m.ugyfel, u.ugyfel_nev) r ORDER BY ")
           + (order.isEmpty() ? QStringLiteral("cikkszam, prntip") : order + QStringLiteral(", cikkszam, prntip"));
}

// The order matches the placeholders of TurnoverSql: partner, then the period's start and end.
QVariantList TurnoverBinds(int ugyfel, const QDate &from, const QDate &to) { return {ugyfel, iso(from), iso(to)}; }

ReportDefinition TurnoverReport(const QSqlDatabase &db, int ugyfel, const QDate &from, const QDate &to)
{
    // Uses the summed turnover rows in their default order, so the one partner appears as a single
    // group with an osszar total.
    ReportDefinition r;
    r.id = QStringLiteral("qrUgyfForg");
    r.footerTitle = QStringLiteral("Ügyfél forgalma");
    r.footerLabel = r.id;
    r.owner = OwnerForm::Full;
    r.sql = TurnoverSql(db, false);
    r.binds = TurnoverBinds(ugyfel, from, to);
    titleBlock(r, QStringLiteral("Ügyfél forgalma"), PeriodCaption(from, to));
    r.columnHeadings({{QStringLiteral("típus"), 0, 12}, {QStringLiteral("cikkszám"), 14, 30}, {QStringLiteral("megnevezés"), 46, 70},
                      {QStringLiteral("mennyiség"), 118, 30, Align::Right}, {QStringLiteral("ár"), 152, 38, Align::Right}},
                     24);
    Group partner{QStringLiteral("ugyfel")};
    partner.header.height = 6;
    partner.header << Element::field(QStringLiteral("ugyfel_nev"), 0, 1, 150).bold();
    partner.footer.height = 7;
    partner.footer << Element::line(118, 0.3, 72) << Element::label(QStringLiteral("összesen"), 46, 1, 50)
                   << Element::sum(QStringLiteral("osszar"), 152, 1, 38).right().pic(kFormatFt).bold();
    r.groups = {partner};
    Band &d = r.detail;
    d.height = 4.5;
    d << Element::field(QStringLiteral("prntip"), 0, 0.3, 12).center().size(8)
      << Element::field(QStringLiteral("cikkszam"), 14, 0.3, 30).asText().size(8)
      << Element::field(QStringLiteral("cikkszam_nev"), 46, 0.3, 70).size(8)
      << Element::field(QStringLiteral("osszdb"), 118, 0.3, 30).right().pic(kFormatDb).bold().size(8)
      << Element::field(QStringLiteral("osszar"), 152, 0.3, 38).right().pic(kFormatFt).bold().size(8);
    return r;
}

// ---- ranking of customers ----------------------------------------------------------------------

QString RankingSql()
{
    // Returns add like deliveries: the stored totals are summed as they stand.
    return QStringLiteral("SELECT m.ugyfel, u.ugyfel_nev, COUNT(*) AS vasarlas, SUM(m.ar) AS netto, AVG(m.ar) AS atlag "
                          "FROM mozgas m INNER JOIN ugyfel u ON u.ugyfel = m.ugyfel "
                          "WHERE m.prntip IN ('S', 'V') AND m.konyvelve = 'I' AND m.storno = 'N' AND m.datum BETWEEN ? AND ? "
                          "GROUP BY m.ugyfel, u.ugyfel_nev ORDER BY netto DESC, m.ugyfel");
}

// The two dates fill the BETWEEN of RankingSql.
QVariantList RankingBinds(const QDate &from, const QDate &to) { return {iso(from), iso(to)}; }

// useRows alone chooses the source: when it is false, rows is ignored and the SQL runs; when it is
// true, the given rows are shown even if the list is empty.
ReportDefinition RankingReport(const QDate &from, const QDate &to, const QList<QVector<QVariant>> &rows, bool useRows)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrUgyfelSorba");
    r.footerTitle = QStringLiteral("Ügyfelek vásárlási értékei");
    r.footerLabel = r.id;
    r.owner = OwnerForm::Full;
    if (useRows) {
        // The rows are captured by value, so each call of source builds a new row set from the
        // same copy. Each vector's values must follow the five field names in this order.
        r.source = [rows] {
            return std::unique_ptr<ReportRows>(new VectorReportRows(
                {QStringLiteral("ugyfel"), QStringLiteral("ugyfel_nev"), QStringLiteral("vasarlas"), QStringLiteral("netto"),
                 QStringLiteral("atlag")},
                rows));
        };
    } else {
        // Largest net first; partners with equal totals are ordered by id.
        r.sql = RankingSql();
        r.binds = RankingBinds(from, to);
    }
    titleBlock(r, QStringLiteral("Ügyfelek vásárlási értékei"), PeriodCaption(from, to));
    r.columnHeadings({{QStringLiteral("ügyfél"), 0, 90}, {QStringLiteral("vás.szám"), 92, 20, Align::Right},
                      {QStringLiteral("nettó"), 115, 35, Align::Right}, {QStringLiteral("átlag"), 155, 35, Align::Right}},
                     24);
    // One line per customer: the number of documents, their summed net and the average per
    // document.
    Band &d = r.detail;
    d.height = 4.5;
    d << Element::field(QStringLiteral("ugyfel_nev"), 0, 0.3, 90).size(8)
      << Element::field(QStringLiteral("vasarlas"), 92, 0.3, 20).right().size(8)
      << Element::field(QStringLiteral("netto"), 115, 0.3, 35).right().pic(kFormatDb).size(8)
      << Element::field(QStringLiteral("atlag"), 155, 0.3, 35).right().pic(kFormatFt).size(8);
    return r;
}

} // namespace reports
