/*
 * Defines the movement and stock reports that share kCounted. kCounted selects posted, non-storno
 * documents in an inclusive date range bound as two ISO strings. Each builder appends kCounted
 * after its own conditions, so the binds list any other parameter first and then from and to. The
 * builders lay out the title and period, column headings, optional groups and the detail row. The
 * file also provides the pieces of the stock-change query for reuse, a plain-text mail body and a
 * parser for typed document numbers.
 */
#include "reports/MovementReports.h"

#include "base/NumberFormat.h"

namespace reports {

namespace {

const QString kCounted = QStringLiteral("m.konyvelve = 'I' AND m.storno = 'N' AND m.datum >= ? AND m.datum <= ? ");

// A null QDate gives an empty string.
QString iso(const QDate &d) { return d.toString(Qt::ISODate); }

void titleBlock(ReportDefinition &r, const QString &title, const QString &caption)
{
    r.pageHeader << Element::label(title, 0, 0, 105).size(14).bold()
                 << Element::label(caption, 0, 8, 105).size(10).bold();
}

Element money(const QString &field, double x, double y, double w) { return Element::field(field, x, y, w).right().pic(kFormatFt); }
Element qty(const QString &field, double x, double y, double w) { return Element::field(field, x, y, w).right().pic(kFormatDb); }
Element number(double x, double y, double w) { return Element::field(QStringLiteral("mozgaz"), x, y, w).pic(QStringLiteral("00000")); }

// The group breaks on prntip, so every caller sorts by m.prntip first. With codeToo the code is
// printed before the type's name.
Group typeGroup(bool codeToo)
{
    Group g{QStringLiteral("prntip")};
    g.header.height = 6;
    if (codeToo)
        g.header << Element::field(QStringLiteral("prntip"), 0, 1, 8).bold().size(10)
                 << Element::field(QStringLiteral("prntip_nev"), 9, 1, 90).bold().size(10);
    else
        g.header << Element::field(QStringLiteral("prntip_nev"), 0, 1, 99).bold().size(10);
    return g;
}

// Cuts or pads to exactly width characters, for example "ABC" at 5 gives "ABC  ".
QString fit(const QString &s, int width) { return s.left(width).leftJustified(width, u' '); }

} // namespace

ReportDefinition ItemMovesReport(const QString &cikkszam, const QDate &from, const QDate &to)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrEgyCikkMozog");
    r.title = QStringLiteral("Egy cikk mozgásai");
    r.footerTitle = QStringLiteral("Egy cikk mozgásai");
    r.footerLabel = QStringLiteral("qrEgycikkmozog");
    r.owner = OwnerForm::Full;
    // The outer joins keep lines whose type, partner or item row is missing; those names print
    // empty.
    r.sql = QStringLiteral("SELECT m.prntip, t.prntip_nev, m.mozgaz, m.datum, u.ugyfel_nev, s.sor, s.cikkszam, c.cikkszam_nev, "
                           "s.ar, s.db, s.ar * s.db AS ertek "
                           "FROM mozgas_sorok s INNER JOIN mozgas m ON (m.mozgas = s.mozgas) "
                           "LEFT OUTER JOIN prntip t ON (t.prntip = m.prntip) "
                           "LEFT OUTER JOIN ugyfel u ON (u.ugyfel = m.ugyfel) "
                           "LEFT OUTER JOIN cikkszam c ON (c.cikkszam = s.cikkszam) "
                           "WHERE s.cikkszam = ? AND ")
            + kCounted + QStringLiteral("ORDER BY m.prntip, m.mozgaz, s.sor");
    r.binds = {cikkszam, iso(from), iso(to)};
    Band &h = r.pageHeader;
    h.height = 34;
    // The item heading reads the first row, so an item without movements prints it blank.
    h << Element::label(r.title, 0, 0, 105).size(14).bold()
      << Element::field(QStringLiteral("cikkszam"), 0, 8, 40).bold().size(10)
      << Element::field(QStringLiteral("cikkszam_nev"), 42, 8, 70).bold().size(10)
      << Element::label(PeriodCaption(from, to), 0, 14, 105).size(10);
    r.columnHeadings({{QStringLiteral("bizszám"), 0, 16},
                      {QStringLiteral("ügyfél"), 17, 60},
                      {QStringLiteral("sor"), 78, 8},
                      {QStringLiteral("dátum"), 87, 22},
                      {QStringLiteral("egységár"), 110, 24, Align::Right},
                      {QStringLiteral("db"), 135, 22, Align::Right},
                      {QStringLiteral("érték"), 158, 32, Align::Right}},
                     28);
    h << Element::line(0, 33, 190);
    // Grouping by type gives the footer a per-type sum of quantity and value.
    r.groups = {typeGroup(true)};
    Band &f = r.groups[0].footer;
    f.height = 7;
    f << Element::line(110, 0.5, 80) << Element::label(QStringLiteral("mozgás összesen"), 60, 1.5, 74).right().bold()
      << Element::sum(QStringLiteral("db"), 135, 1.5, 22).right().bold().pic(kFormatDb)
      << Element::sum(QStringLiteral("ertek"), 158, 1.5, 32).right().bold().pic(kFormatFt);
    r.detail.height = 5;
    r.detail << number(0, 0.5, 16) << Element::field(QStringLiteral("ugyfel_nev"), 17, 0.5, 60).size(8)
             << Element::field(QStringLiteral("sor"), 78, 0.5, 8).pic(QStringLiteral("00"))
             << Element::field(QStringLiteral("datum"), 87, 0.5, 22).asDate() << money(QStringLiteral("ar"), 110, 0.5, 24)
             << qty(QStringLiteral("db"), 135, 0.5, 22) << money(QStringLiteral("ertek"), 158, 0.5, 32);
    return r;
}

ReportDefinition StockCardReport(const QString &cikkszam, const QDate &from, const QDate &to)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrCikkKarton");
    r.title = QStringLiteral("Cikk karton");
    r.footerTitle = QStringLiteral("Cikk karton");
    r.footerLabel = QStringLiteral("qrCikkszam");
    r.owner = OwnerForm::Full;
    r.languageTemplate = false;
    // A correction row's mozgas is the correction's number, not a document: it takes no reference.
    r.sql = QStringLiteral("SELECT k.*, u.ugyfel_nev, c.cikkszam_nev, c.kategoria, t.prntip_nev, m.bizonylat "
                           "FROM cikkkarton k "
                           "LEFT OUTER JOIN ugyfel u ON (u.ugyfel = k.ugyfel) "
                           "LEFT OUTER JOIN cikkszam c ON (c.cikkszam = k.cikkszam) "
                           "LEFT OUTER JOIN prntip t ON (t.prntip = k.prntip) "
                           "LEFT OUTER JOIN mozgas m ON (m.mozgas = k.mozgas AND k.prntip <> 'L') "
                           "WHERE k.cikkszam = ? AND k.datum >= ? AND k.datum <= ? ORDER BY k.id");
    r.binds = {cikkszam, iso(from), iso(to)};
    Band &h = r.pageHeader;
    h.height = 28;
    h << Element::label(r.title, 0, 0, 105).size(14).bold() << Element::label(PeriodCaption(from, to), 0, 8, 105).size(10);
    r.columnHeadings({{QStringLiteral("bizonylat"), 0, 16},
                      {QStringLiteral("típus"), 17, 30},
                      {QStringLiteral("dátum"), 48, 20},
                      {QStringLiteral("sor"), 69, 8},
                      {QStringLiteral("ár"), 78, 22, Align::Right},
                      {QStringLiteral("nyitó"), 101, 22, Align::Right},
                      {QStringLiteral("mennyiség"), 124, 22, Align::Right},
                      {QStringLiteral("záró"), 147, 22, Align::Right},
                      {QStringLiteral("töröl?"), 172, 18}},
                     22);
    h << Element::line(0, 27, 190);
    Group g{QStringLiteral("cikkszam")};
    g.header.height = 12;
    g.header << Element::field(QStringLiteral("cikkszam_nev"), 0, 0.5, 140).size(12).bold()
             << Element::field(QStringLiteral("cikkszam"), 0, 6.5, 60)
             << Element::field(QStringLiteral("kategoria"), 140, 0.5, 50).right();
    r.groups = {g};
    r.detail.height = 9;
    r.detail << number(0, 0.5, 16) << Element::field(QStringLiteral("prntip_nev"), 17, 0.5, 30).size(8)
             << Element::field(QStringLiteral("datum"), 48, 0.5, 20).asDate()
             << Element::field(QStringLiteral("sor"), 69, 0.5, 8).pic(QStringLiteral("00"))
             << money(QStringLiteral("ar"), 78, 0.5, 22) << qty(QStringLiteral("nyito"), 101, 0.5, 22)
             << qty(QStringLiteral("db"), 124, 0.5, 22) << qty(QStringLiteral("zaro"), 147, 0.5, 22)
             << Element::field(QStringLiteral("torol"), 172, 0.5, 18)
             << Element::field(QStringLiteral("ugyfel_nev"), 17, 4.5, 90).size(7)
             << Element::field(QStringLiteral("bizonylat"), 110, 4.5, 60).size(7);
    return r;
}

ReportDefinition MovedItemsReport(const QString &type, const QDate &from, const QDate &to)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrMozogCikk");
    r.title = QStringLiteral("Cikkek mozgásai");
    r.footerTitle = QStringLiteral("Cikkek mozgásai");
    r.footerLabel = QStringLiteral("qrMozogCikk");
    r.owner = OwnerForm::Full;
    // The sums are taken per type and item. Two lines of 3 at 100 and 2 at 120 give db 5 and ertek
    // 540, with the names also in GROUP BY so they can be selected.
    r.sql = QStringLiteral("SELECT m.prntip, t.prntip_nev, s.cikkszam, c.cikkszam_nev, SUM(s.db) AS db, SUM(s.ar * s.db) AS ertek "
                           "FROM mozgas_sorok s INNER JOIN mozgas m ON (m.mozgas = s.mozgas) "
                           "INNER JOIN cikkszam c ON (c.cikkszam = s.cikkszam) "
                           "INNER JOIN prntip t ON (t.prntip = m.prntip) "
                           "WHERE m.prntip = ? AND ")
            + kCounted
            + QStringLiteral("GROUP BY m.prntip, t.prntip_nev, s.cikkszam, c.cikkszam_nev ORDER BY m.prntip, s.cikkszam");
    r.binds = {type, iso(from), iso(to)};
    r.pageHeader.height = 28;
    titleBlock(r, r.title, PeriodCaption(from, to));
    r.columnHeadings({{QStringLiteral("cikkszám"), 0, 35},
                      {QStringLiteral("megnevezés"), 36, 80},
                      {QStringLiteral("db"), 118, 30, Align::Right},
                      {QStringLiteral("érték"), 150, 40, Align::Right}},
                     22);
    r.pageHeader << Element::line(0, 27, 190);
    r.groups = {typeGroup(true)};
    r.groups[0].footer.height = 7;
    r.groups[0].footer << Element::line(118, 0.5, 72) << Element::label(QStringLiteral("összesen"), 60, 1.5, 88).right().bold()
                       << Element::sum(QStringLiteral("ertek"), 150, 1.5, 40).right().bold().pic(kFormatFt);
    r.detail.height = 5;
    r.detail << Element::field(QStringLiteral("cikkszam"), 0, 0.5, 35) << Element::field(QStringLiteral("cikkszam_nev"), 36, 0.5, 80)
             << qty(QStringLiteral("db"), 118, 0.5, 30) << money(QStringLiteral("ertek"), 150, 0.5, 40);
    return r;
}

ReportDefinition MovementSummaryReport(const QString &type, const QDate &from, const QDate &to)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrMozgasOssz");
    r.title = QStringLiteral("Mozgás típus összegzés");
    r.footerTitle = QStringLiteral("Vevő vásárlásai időszakban");
    r.footerLabel = QStringLiteral("qrMozgasOssz");
    r.owner = OwnerForm::Full;
    // Within the type, by number: the order the documents were made in.
    r.sql = QStringLiteral("SELECT m.prntip, t.prntip_nev, m.mozgaz, m.datum, u.ugyfel_nev, m.ar "
                           "FROM mozgas m LEFT OUTER JOIN prntip t ON (t.prntip = m.prntip) "
                           "LEFT OUTER JOIN ugyfel u ON (u.ugyfel = m.ugyfel) "
                           "WHERE m.prntip = ? AND ")
            + kCounted + QStringLiteral("ORDER BY m.prntip, t.prntip_nev, m.mozgaz, m.mozgas");
    r.binds = {type, iso(from), iso(to)};
    r.pageHeader.height = 28;
    titleBlock(r, r.title, PeriodCaption(from, to));
    r.columnHeadings({{QStringLiteral("bizszám"), 0, 18},
                      {QStringLiteral("dátum"), 20, 24},
                      {QStringLiteral("ügyfél"), 46, 100},
                      {QStringLiteral("nettó"), 150, 40, Align::Right}},
                     22);
    r.pageHeader << Element::line(0, 27, 190);
    r.groups = {typeGroup(false)};
    r.groups[0].footer.height = 7;
    r.groups[0].footer << Element::line(150, 0.5, 40)
                       << Element::label(QStringLiteral("Mozgás típus összesen"), 60, 1.5, 88).right().bold()
                       << Element::sum(QStringLiteral("ar"), 150, 1.5, 40).right().bold().pic(kFormatFt);
    r.detail.height = 5;
    r.detail << number(0, 0.5, 18) << Element::field(QStringLiteral("datum"), 20, 0.5, 24).asDate()
             << Element::field(QStringLiteral("ugyfel_nev"), 46, 0.5, 100) << money(QStringLiteral("ar"), 150, 0.5, 40);
    return r;
}

ReportDefinition WhatHappenedReport(const QDate &from, const QDate &to)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrMiTortent");
    r.title = QStringLiteral("Mi történt?");
    r.footerTitle = QStringLiteral("Mi történt?");
    r.footerLabel = QStringLiteral("qrMiTortent");
    r.owner = OwnerForm::Full;
    // The value takes the type's sign multiplier. Price 100, quantity 2 and cszorzo -1 give -200,
    // and types with cszorzo 0 are left out entirely.
    r.sql = QStringLiteral("SELECT m.datum, m.mozgas, m.prntip, m.mozgaz, s.sor, s.cikkszam, c.cikkszam_nev, s.db, "
                           "s.ar * s.db * t.cszorzo AS ertek "
                           "FROM mozgas_sorok s INNER JOIN mozgas m ON (m.mozgas = s.mozgas) "
                           "INNER JOIN prntip t ON (t.prntip = m.prntip) "
                           "INNER JOIN cikkszam c ON (c.cikkszam = s.cikkszam) "
                           "WHERE t.cszorzo <> 0 AND ")
            + kCounted + QStringLiteral("ORDER BY m.datum, m.mozgas, s.sor");
    r.binds = {iso(from), iso(to)};
    r.pageHeader.height = 28;
    titleBlock(r, r.title, PeriodCaption(from, to));
    r.columnHeadings({{QStringLiteral("mozgás"), 0, 22},
                      {QStringLiteral("cikkszám"), 24, 35},
                      {QStringLiteral("megnevezés"), 60, 70},
                      {QStringLiteral("db"), 131, 24, Align::Right},
                      {QStringLiteral("érték"), 156, 34, Align::Right}},
                     22);
    r.pageHeader << Element::line(0, 27, 190);
    // Grouping by datum relies on the query ordering by m.datum first.
    Group g{QStringLiteral("datum")};
    g.header.height = 6;
    g.header << Element::field(QStringLiteral("datum"), 0, 1, 40).asDate().bold().size(10);
    g.footer.height = 7;
    g.footer << Element::line(131, 0.5, 59) << Element::label(QStringLiteral("összesen"), 60, 1.5, 94).right().bold()
             << Element::sum(QStringLiteral("ertek"), 156, 1.5, 34).right().bold().pic(kFormatFt);
    r.groups = {g};
    r.detail.height = 5;
    r.detail << Element::field(QStringLiteral("prntip"), 0, 0.5, 5) << number(5, 0.5, 17)
             << Element::field(QStringLiteral("cikkszam"), 24, 0.5, 35) << Element::field(QStringLiteral("cikkszam_nev"), 60, 0.5, 70).size(8)
             << qty(QStringLiteral("db"), 131, 0.5, 24) << money(QStringLiteral("ertek"), 156, 0.5, 34);
    r.summary.height = 9;
    r.summary << Element::line(0, 0.5, 190)
              << Element::label(QStringLiteral("mindösszesen"), 60, 2, 94).right().bold().size(10)
              << Element::sum(QStringLiteral("ertek"), 156, 2, 34).right().bold().size(10).pic(kFormatFt);
    return r;
}

QString StockChangeFrom()
{
    // This is only the FROM part, so callers can put their own select list in front of it. Every
    // item is kept, and one without counted movements gets null odb and netto. netto flips the
    // sign of the multiplier, so a line of 2 at 100 with szorzo 1 gives -200. The only
    // placeholders are those of kCounted, which is why the binds are just from and to.
    return QStringLiteral("cikkszam LEFT OUTER JOIN ("
                          "SELECT s.cikkszam AS vcikkszam, SUM(s.db * t.szorzo) AS odb, SUM(s.ar * s.db * t.szorzo * -1) AS netto "
                          "FROM mozgas_sorok s INNER JOIN mozgas m ON (m.mozgas = s.mozgas) "
                          "INNER JOIN prntip t ON (t.prntip = m.prntip) WHERE ")
           + kCounted + QStringLiteral("GROUP BY s.cikkszam) v ON (v.vcikkszam = cikkszam.cikkszam)");
}

QString StockChangeSql()
{
    // The WHERE follows the joined subquery and filters the outer item rows, so deleted items are
    // left out even when they moved.
    return QStringLiteral("SELECT cikkszam.cikkszam, cikkszam.cikkszam_nev, cikkszam.db, v.odb, v.netto FROM ") + StockChangeFrom()
           + QStringLiteral(" WHERE cikkszam.torolve = 'N' ORDER BY cikkszam.cikkszam");
}

QVariantList StockChangeBinds(const QDate &from, const QDate &to) { return {iso(from), iso(to)}; }

ReportDefinition StockChangeReport(const QDate &from, const QDate &to)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrKeszletValtozas");
    r.title = QStringLiteral("Készletváltozások");
    r.footerTitle = QStringLiteral("Raktári készletek");
    r.footerLabel = QStringLiteral("qrKeszletValtozas");
    r.owner = OwnerForm::Full;
    r.languageTemplate = false;
    r.sql = StockChangeSql();
    r.binds = StockChangeBinds(from, to);
    r.pageHeader.height = 28;
    titleBlock(r, r.title, PeriodCaption(from, to));
    r.columnHeadings({{QStringLiteral("cikkszám"), 0, 35},
                      {QStringLiteral("megnevezés"), 36, 70},
                      {QStringLiteral("készlet"), 107, 26, Align::Right},
                      {QStringLiteral("változás"), 134, 26, Align::Right},
                      {QStringLiteral("nettó"), 161, 29, Align::Right}},
                     22);
    r.pageHeader << Element::line(0, 27, 190);
    r.detail.height = 5;
    r.detail << Element::field(QStringLiteral("cikkszam"), 0, 0.5, 35) << Element::field(QStringLiteral("cikkszam_nev"), 36, 0.5, 70).size(8)
             << qty(QStringLiteral("db"), 107, 0.5, 26) << qty(QStringLiteral("odb"), 134, 0.5, 26)
             << money(QStringLiteral("netto"), 161, 0.5, 29);
    return r;
}

// Each line is fixed-width: code 15, name 21, stock 9 and change 9 characters. The lines are
// joined with CRLF, with a trailing CRLF after the last one.
QString StockChangeMailText(const QString &periodCaption, const QList<StockChangeLine> &lines)
{
    QStringList out{QStringLiteral("Készletek, és készletváltozások"), periodCaption, QString(),
                    QStringLiteral("cikkszám       megnevezés             készlet változás")};
    for (const StockChangeLine &l : lines)
        out << fit(l.cikkszam, 15) + fit(l.name, 21) + FormatFloat(QString(), l.db).rightJustified(9, u' ')
                   + FormatFloat(QString(), l.odb).rightJustified(9, u' ');
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Only digits, commas and periods are kept, so "S-00012" becomes "00012" and gives 12. A kept
// comma or period makes toInt fail, so "1.5" gives -1. Empty input, zero and values beyond int
// range also give -1.
int ParseDocumentNumber(const QString &typed)
{
    QString kept;
    for (const QChar c : typed)
        if ((c >= u'0' && c <= u'9') || c == u',' || c == u'.') kept += c;
    bool ok = false;
    const int n = kept.trimmed().toInt(&ok);
    return ok && n > 0 ? n : -1;
}

} // namespace reports
