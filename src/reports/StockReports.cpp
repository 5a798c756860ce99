/*
 * Builds the report definitions for the item master, stock at book and retail price, the count
 * sheet, five price-list layouts and a saved stock snapshot. Each one fills a ReportDefinition
 * with identity and footer texts, SQL and binds, a page header with column headings, an optional
 * category group, and detail and summary bands laid out across a 190-wide line. The anonymous
 * helpers share the category range filter, its binds, the title block and the money and quantity
 * formats, so every use of kInRange's two placeholders must be paired with rangeBinds.
 */
#include "reports/StockReports.h"

#include "reports/engine/ReportRows.h"

namespace reports {

namespace {

// Live items in the range, compared as strings.
const QString kInRange = QStringLiteral("c.torolve = 'N' AND c.kategoria >= ? AND c.kategoria <= ? ");

// An empty bound is the empty text, which sorts before every code (a null would match nothing).
QVariantList rangeBinds(const QString &first, const QString &last)
{
    // Only a null string is replaced; an empty one passes through unchanged. With both bounds
    // empty, >= '' AND <= '' matches only items whose category is the empty text.
    const auto text = [](const QString &s) { return s.isNull() ? QStringLiteral("") : s; };
    return {text(first), text(last)};
}

// Even with both bounds empty the caption is " - ", so titleBlock still prints it.
QString rangeCaption(const QString &first, const QString &last) { return first + QStringLiteral(" - ") + last; }

void titleBlock(ReportDefinition &r, const QString &title, const QString &subtitle, const QString &caption)
{
    Band &h = r.pageHeader;
    h << Element::label(title, 0, 0, 105).size(14).bold();
    // Subtitle and caption stack from y 8. With a subtitle the caption moves to 13.5; without one
    // it stays at 8.
    double y = 8;
    if (!subtitle.isEmpty()) {
        h << Element::label(subtitle, 0, y, 105).size(10);
        y += 5.5;
    }
    if (!caption.isEmpty()) h << Element::label(caption, 0, y, 105).size(10).bold();
}

// Money and quantity fields are right-aligned with the shared kFormatFt and kFormatDb pictures.
Element money(const QString &field, double x, double y, double w) { return Element::field(field, x, y, w).right().pic(kFormatFt); }
Element qty(const QString &field, double x, double y, double w) { return Element::field(field, x, y, w).right().pic(kFormatDb); }

// Category heading: code and name, bold.
void categoryGroup(ReportDefinition &r, bool ruleBelow)
{
    // Breaks on kategoria. Every caller sorts by c.kategoria first, so each category forms one
    // block.
    Group g{QStringLiteral("kategoria")};
    g.header.height = 6;
    g.header << Element::field(QStringLiteral("kategoria"), 0, 1, 30).bold().size(10)
             << Element::field(QStringLiteral("kategoria_nev"), 32, 1, 100).bold().size(10);
    if (ruleBelow) g.header << Element::line(0, 5.8, 190).thick(0.5);
    // Replaces any groups already set, so callers add their footer to groups[0] only after this
    // call.
    r.groups = {g};
}

} // namespace

ReportDefinition ItemListReport(const QString &first, const QString &last)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrCikkszam");
    r.title = QStringLiteral("Cikktörzs");
    r.footerTitle = QStringLiteral("Raktári készletek");
    r.footerLabel = QStringLiteral("qrCikkszam");
    r.owner = OwnerForm::Separate;
    // The LEFT join keeps items whose category has no kategoria row; their group heading has a
    // null name.
    r.sql = QStringLiteral("SELECT c.*, k.kategoria_nev FROM cikkszam c "
                           "LEFT OUTER JOIN kategoria k ON (k.kategoria = c.kategoria) WHERE ")
            + kInRange + QStringLiteral("ORDER BY c.kategoria, c.cikkszam");
    r.binds = rangeBinds(first, last);
    r.pageHeader.height = 32;
    titleBlock(r, QStringLiteral("Cikktörzs"), QString(), rangeCaption(first, last));
    r.columnHeadings({{QStringLiteral("cikkszám/megnevezés"), 0, 60},
                      {QStringLiteral("termékszám"), 62, 30},
                      {QStringLiteral("m.e."), 94, 12},
                      {QStringLiteral("min.készlet"), 106, 20, Align::Right},
                      {QStringLiteral("nyilv.ár"), 127, 20, Align::Right},
                      {QStringLiteral("ut.besz.ár"), 148, 20, Align::Right},
                      {QStringLiteral("kisker.ár"), 169, 21, Align::Right}},
                     26);
    r.pageHeader << Element::line(0, 31, 190);
    categoryGroup(r, true);
    Band &d = r.detail;
    d.height = 9;
    // Two lines per item: the bold code and the numbers on top, the name underneath at 4.5.
    d << Element::field(QStringLiteral("cikkszam"), 0, 0.5, 60).bold()
      << Element::field(QStringLiteral("cikkszam_nev"), 0, 4.5, 100)
      << Element::field(QStringLiteral("termekszam"), 62, 0.5, 30).asText()
      << Element::field(QStringLiteral("mert"), 94, 0.5, 12)
      << Element::field(QStringLiteral("minkeszlet"), 106, 0.5, 20).right()
      << money(QStringLiteral("nyilv_ar"), 127, 0.5, 20)
      << Element::field(QStringLiteral("ubeszar"), 148, 0.5, 20).right()
      << money(QStringLiteral("kisker_ar"), 169, 0.5, 21);
    return r;
}

ReportDefinition StockReport(const QString &first, const QString &last, bool zeroStock, bool minimumMode)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrKeszlet");
    // Minimum mode keeps the qrKeszlet id but changes the title, the filter and the columns.
    r.title = minimumMode ? QStringLiteral("Minimumkészlet alatti cikkek") : QStringLiteral("Raktári készletek");
    r.footerTitle = QStringLiteral("Raktári készletek");
    r.footerLabel = QStringLiteral("qrKeszlet");
    r.owner = OwnerForm::Full;
    // kInRange ends in a space, so the appended clause needs none. Minimum mode takes precedence
    // and ignores zeroStock. Otherwise, when zeroStock is false, c.db > 0 removes zero and
    // negative stock.
    QString where = QStringLiteral("WHERE ") + kInRange;
    // Items without stock tracking and items without a minimum have nothing to fall below.
    if (minimumMode) where += QStringLiteral("AND c.db <= c.minkeszlet AND c.fiktiv = 'N' AND c.minkeszlet <> 0 ");
    else if (!zeroStock) where += QStringLiteral("AND c.db > 0 ");
    // Both joins are LEFT, so items with no supplier or category row stay listed. ertek = nyilv_ar
    // * db is the value that the group and report sums add up.
    r.sql = QStringLiteral("SELECT c.cikkszam, c.cikkszam_nev, c.kategoria, c.mert, c.termekszam, c.minkeszlet, c.nyilv_ar, "
                           "c.db, c.db AS osszdb, c.nyilv_ar * c.db AS ertek, k.kategoria_nev, u.ugyfel_nev "
                           "FROM cikkszam c "
                           "LEFT OUTER JOIN ugyfel u ON (u.ugyfel = c.ugyfel) "
                           "LEFT OUTER JOIN kategoria k ON (k.kategoria = c.kategoria) ")
            + where + QStringLiteral("ORDER BY c.kategoria, c.cikkszam");
    r.binds = rangeBinds(first, last);
    r.pageHeader.height = 34;
    // The subtitle names the book price. The range caption then falls to 13.5, above the headings.
    titleBlock(r, r.title, QStringLiteral("Nyilvántartási áron"), rangeCaption(first, last));
    // The value column holds a twelve-digit amount at full size.
    QList<ColumnHeading> heads{{QStringLiteral("cikkszám"), 0, 38},
                               {QStringLiteral("m.e."), 39, 10},
                               {QStringLiteral("készlet"), 49, 22, Align::Right},
                               {QStringLiteral("min.készlet"), 72, 20, Align::Right},
                               {QStringLiteral("nyilv. ár"), 93, 22, Align::Right},
                               {QStringLiteral("érték"), 116, 39, Align::Right}};
    // The supplier column exists only in minimum mode and fills the width up to 190.
    if (minimumMode) heads << ColumnHeading{QStringLiteral("beszállító"), 158, 32};
    r.columnHeadings(heads, 28);
    r.pageHeader << Element::line(0, 33, 190);
    categoryGroup(r, false);
    // groups[0] exists because categoryGroup has just set it. Its footer sums ertek over one
    // category's rows, and the summary sums it over the whole report.
    r.groups[0].footer.height = 7;
    r.groups[0].footer << Element::line(93, 0.5, 62)
                       << Element::label(QStringLiteral("Érték nyilvántartási áron összesen"), 20, 1.5, 95).right().bold()
                       << Element::sum(QStringLiteral("ertek"), 116, 1.5, 39).right().bold().pic(kFormatFt);
    Band &d = r.detail;
    d.height = 9;
    d << Element::field(QStringLiteral("cikkszam"), 0, 0.5, 38).bold()
      << Element::field(QStringLiteral("mert"), 39, 0.5, 10)
      << qty(QStringLiteral("db"), 49, 0.5, 22)
      << qty(QStringLiteral("minkeszlet"), 72, 0.5, 20)
      << money(QStringLiteral("nyilv_ar"), 93, 0.5, 22)
      << money(QStringLiteral("ertek"), 116, 0.5, 39)
      << Element::field(QStringLiteral("cikkszam_nev"), 0, 4.5, 100).size(8)
      << Element::label(QStringLiteral("termékszám"), 102, 4.5, 20).size(7).italic()
      << Element::field(QStringLiteral("termekszam"), 122, 4.5, 35).size(8).asText();
    // A long supplier name wraps in its narrow column; the line grows to hold it.
    if (minimumMode) d << Element::field(QStringLiteral("ugyfel_nev"), 158, 0.5, 32).size(8).wrap();
    r.summary.height = 9;
    r.summary << Element::line(0, 0.5, 190)
              << Element::label(QStringLiteral("Érték nyilvántartási áron mindösszesen"), 20, 2, 95).right().bold().size(10)
              << Element::sum(QStringLiteral("ertek"), 116, 2, 39).right().bold().size(10).pic(kFormatFt);
    return r;
}

ReportDefinition StockRetailReport(const QString &first, const QString &last, bool zeroStock)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrKeszlet2");
    r.title = QStringLiteral("Raktári készletek");
    r.footerTitle = QStringLiteral("Raktári készletek");
    r.footerLabel = QStringLiteral("qrKeszlet2");
    r.owner = OwnerForm::Full;
    // Same shape as the book-price stock, priced by kisker_ar, so ertek = kisker_ar * db. There is
    // no minimum mode, and zeroStock alone decides whether c.db > 0 applies.
    r.sql = QStringLiteral("SELECT c.cikkszam, c.cikkszam_nev, c.kategoria, c.mert, c.kisker_ar, c.db, c.db AS osszdb, "
                           "c.kisker_ar * c.db AS ertek, k.kategoria_nev FROM cikkszam c "
                           "LEFT OUTER JOIN kategoria k ON (k.kategoria = c.kategoria) WHERE ")
            + kInRange + (zeroStock ? QString() : QStringLiteral("AND c.db > 0 "))
            + QStringLiteral("ORDER BY c.kategoria, c.cikkszam");
    r.binds = rangeBinds(first, last);
    r.pageHeader.height = 34;
    titleBlock(r, r.title, QStringLiteral("Kereskedelmi áron"), rangeCaption(first, last));
    // There is no heading over 31 to 91; the name prints there beside the code, at size 8.
    r.columnHeadings({{QStringLiteral("cikkszám"), 0, 30},
                      {QStringLiteral("m.e."), 92, 10},
                      {QStringLiteral("mennyiség"), 102, 22, Align::Right},
                      {QStringLiteral("ker. ár"), 125, 24, Align::Right},
                      {QStringLiteral("érték"), 150, 40, Align::Right}},
                     28);
    r.pageHeader << Element::line(0, 33, 190);
    // The group gets no rule below its heading, and a category total is added to its footer after
    // the call.
    categoryGroup(r, false);
    r.groups[0].footer.height = 7;
    r.groups[0].footer << Element::line(125, 0.5, 65)
                       << Element::label(QStringLiteral("Érték kisker. áron összesen"), 40, 1.5, 109).right().bold()
                       << Element::sum(QStringLiteral("ertek"), 150, 1.5, 40).right().bold().pic(kFormatFt);
    Band &d = r.detail;
    d.height = 5;
    d << Element::field(QStringLiteral("cikkszam"), 0, 0.5, 30).bold()
      << Element::field(QStringLiteral("cikkszam_nev"), 31, 0.5, 60).size(8)
      << Element::field(QStringLiteral("mert"), 92, 0.5, 10)
      << qty(QStringLiteral("db"), 102, 0.5, 22)
      << money(QStringLiteral("kisker_ar"), 125, 0.5, 24)
      << money(QStringLiteral("ertek"), 150, 0.5, 40);
    r.summary.height = 9;
    r.summary << Element::line(0, 0.5, 190)
              << Element::label(QStringLiteral("Érték kisker. áron mindösszesen"), 40, 2, 109).right().bold().size(10)
              << Element::sum(QStringLiteral("ertek"), 150, 2, 40).right().bold().size(10).pic(kFormatFt);
    return r;
}

ReportDefinition CountSheetReport(const QString &first, const QString &last)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrLeltarlap");
    r.title = QStringLiteral("Leltárfelvételi lap");
    r.footerTitle = QStringLiteral("Raktári készletek");
    r.footerLabel = QStringLiteral("qrKeszlet");
    r.owner = OwnerForm::Full;
    // The INNER join to kategoria leaves items whose category has no kategoria row off the count
    // sheet.
    r.sql = QStringLiteral("SELECT c.cikkszam, c.cikkszam_nev, c.kategoria, c.mert, c.termekszam, c.nyilv_ar, c.db, "
                           "c.db AS osszdb, c.nyilv_ar * c.db AS ertek, k.kategoria_nev FROM cikkszam c "
                           "INNER JOIN kategoria k ON (k.kategoria = c.kategoria) WHERE ")
            + kInRange + QStringLiteral("ORDER BY c.kategoria, c.cikkszam");
    // osszdb is the same value as db. The detail shows it bold as the total stock.
    r.binds = rangeBinds(first, last);
    r.pageHeader.height = 34;
    titleBlock(r, r.title, QString(), rangeCaption(first, last));
    r.columnHeadings({{QStringLiteral("cikkszám / megnevezés"), 0, 80},
                      {QStringLiteral("termékszám"), 82, 30},
                      {QStringLiteral("m.e."), 114, 12},
                      {QStringLiteral("teljes készlet"), 126, 26, Align::Right},
                      {QStringLiteral("felvéve"), 158, 32, Align::Center}},
                     28);
    r.pageHeader << Element::line(0, 33, 190);
    categoryGroup(r, true);
    Band &d = r.detail;
    // A 10-high line: the short rule at 160 to 188, y 4, is the blank where the counted quantity
    // is written. The code and value go on the second line.
    d.height = 10;
    d << Element::field(QStringLiteral("cikkszam_nev"), 0, 0.5, 80)
      << Element::field(QStringLiteral("termekszam"), 82, 0.5, 30).asText()
      << Element::field(QStringLiteral("mert"), 114, 0.5, 12)
      << qty(QStringLiteral("osszdb"), 126, 0.5, 26).bold()
      << Element::line(160, 4, 28)
      << Element::field(QStringLiteral("cikkszam"), 0, 5, 60).size(8)
      << Element::label(QStringLiteral("nyilv.ár"), 62, 5, 14).size(7).italic()
      << money(QStringLiteral("nyilv_ar"), 76, 5, 24).size(8)
      << Element::label(QStringLiteral("érték"), 104, 5, 10).size(7).italic()
      << money(QStringLiteral("ertek"), 114, 5, 38).size(8);
    r.pageFooter.height = 14;
    // Dotted signature lines, for the person who counted and the person who checked, on every
    // page.
    r.pageFooter << Element::line(10, 8, 60).dots() << Element::label(QStringLiteral("felvette"), 10, 9, 60).center()
                 << Element::line(120, 8, 60).dots() << Element::label(QStringLiteral("ellenőrizte"), 120, 9, 60).center();
    return r;
}

ReportDefinition PriceListReport(const QSqlDatabase &db, PriceList kind, const QString &first, const QString &last, bool bookPrice, bool retailPrice)
{
    // Indexed with int(kind), so the array must follow the numeric order of PriceList's values.
    static const char *const ids[] = {"qrArlista", "qrArlista_nev", "qrArlista2", "qrArlista2_nev", "qrArlista3"};
    const bool byName = kind == PriceList::DetailedByName || kind == PriceList::TwoColumnsByName;
    const bool twoColumns = kind == PriceList::TwoColumns || kind == PriceList::TwoColumnsByName;
    ReportDefinition r;
    r.id = QLatin1String(ids[int(kind)]);
    r.title = QStringLiteral("Árlista");
    r.footerTitle = kind == PriceList::Compact ? QString() : QStringLiteral("Árlista nyomtatás");
    // Both by-name kinds share qrArlista_nev as footer label, Compact has its own, and the two
    // remaining kinds share qrArlista.
    r.footerLabel = byName ? QStringLiteral("qrArlista_nev")
                    : kind == PriceList::Compact ? QStringLiteral("qrArlista3")
                                                 : QStringLiteral("qrArlista");
    // Compact has no footer title and no owner block, because its own header prints the owner.*
    // fields instead.
    r.owner = kind == PriceList::Compact ? OwnerForm::None : OwnerForm::Separate;
    // Only items flagged arlistaba = 'I' are listed, and the INNER join drops items without a
    // kategoria row. By-name kinds sort by name with orderTerm, and the code breaks ties.
    r.sql = QStringLiteral("SELECT c.cikkszam, c.cikkszam_nev, c.kategoria, c.mert, c.nyilv_ar, c.kisker_ar, k.kategoria_nev "
                           "FROM cikkszam c INNER JOIN kategoria k ON (k.kategoria = c.kategoria) WHERE c.arlistaba = 'I' AND ")
            + kInRange
            + (byName ? QStringLiteral("ORDER BY ") + orderTerm(db, QStringLiteral("c.cikkszam_nev")) + QStringLiteral(", c.cikkszam")
                      : QStringLiteral("ORDER BY c.kategoria, c.cikkszam"));
    r.binds = rangeBinds(first, last);
    Band &h = r.pageHeader;

    // Compact returns early: landscape, four page columns, a base size of 7. Its group header and
    // its 46 + 18 detail both fit 64 wide.
    if (kind == PriceList::Compact) {
        r.page.landscape = true;
        r.page.columns = 4;
        r.baseFontSize = 7;
        h.height = 16;
        h << Element::label(QStringLiteral("Árlista"), 0, 0, 80).size(14).bold()
          << Element::field(QStringLiteral("owner.tulajdonos"), 80, 1, 117).size(11).bold().center()
          << Element::field(QStringLiteral("owner.irszvaros"), 197, 0, 80).size(8).right()
          << Element::field(QStringLiteral("owner.telefon"), 197, 4.5, 80).size(8).right()
          << Element::line(0, 15, 277);
        Group g{QStringLiteral("kategoria")};
        g.header.height = 8;
        g.header << Element::field(QStringLiteral("kategoria_nev"), 0, 0.5, 64).size(8).bold().underline().center()
                 << Element::label(QStringLiteral("megnevezés"), 0, 4.5, 44).size(6).italic()
                 << Element::label(QStringLiteral("ár"), 44, 4.5, 20).size(6).italic().right();
        r.groups = {g};
        r.detail.height = 3.2;
        r.detail << Element::field(QStringLiteral("cikkszam_nev"), 0, 0, 46).size(6.5)
                 << money(QStringLiteral("kisker_ar"), 46, 0, 18).size(6.5);
        return r;
    }

    h.height = 30;
    // The range bounds print as two separate labels, not as rangeCaption.
    h << Element::label(QStringLiteral("Árlista"), 0, 0, 100).size(16).bold()
      << Element::label(first, 0, 10, 30).size(10).bold() << Element::label(last, 32, 10, 30).size(10).bold();

    // The two-column layout returns early. The detail fills a 93-wide column, and the headings
    // repeat at 0 and 97 for the second page column. By name there is no group, so items run
    // alphabetically across categories.
    if (twoColumns) {
        r.page.columns = 2;
        r.columnHeadings({{QStringLiteral("megnevezés"), 0, 60},
                          {QStringLiteral("ár"), 63, 30, Align::Right},
                          {QStringLiteral("megnevezés"), 97, 60},
                          {QStringLiteral("ár"), 160, 30, Align::Right}},
                         25);
        h << Element::line(0, 29, 190);
        if (!byName) {
            Group g{QStringLiteral("kategoria")};
            g.header.height = 6;
            g.header << Element::field(QStringLiteral("kategoria_nev"), 0, 1, 93).bold().underline();
            r.groups = {g};
        }
        r.detail.height = 4.5;
        r.detail << Element::field(QStringLiteral("cikkszam_nev"), 0, 0.3, 62).size(8)
                 << money(QStringLiteral("kisker_ar"), 63, 0.3, 30).size(8);
        return r;
    }

    // In the detailed layouts each price column appears only when its flag is set. Heading and
    // field share the same x, so each pair of ifs must change together.
    QList<ColumnHeading> heads{{QStringLiteral("megnevezés"), 0, 100}, {QStringLiteral("m.e."), 102, 14}};
    if (bookPrice) heads << ColumnHeading{QStringLiteral("nyilv.ár (nettó)"), 118, 34, Align::Right};
    if (retailPrice) heads << ColumnHeading{QStringLiteral("ár (nettó)"), 156, 34, Align::Right};
    r.columnHeadings(heads, 25);
    h << Element::line(0, 29, 190);
    if (!byName) {
        Group g{QStringLiteral("kategoria")};
        g.header.height = 6;
        g.header << Element::field(QStringLiteral("kategoria"), 0, 1, 30).bold().size(10)
                 << Element::field(QStringLiteral("kategoria_nev"), 32, 1, 100).bold().size(10);
        r.groups = {g};
    }
    Band &d = r.detail;
    d.height = 8;
    d << Element::field(QStringLiteral("cikkszam_nev"), 0, 0.5, 100) << Element::field(QStringLiteral("mert"), 102, 0.5, 14);
    if (bookPrice) d << money(QStringLiteral("nyilv_ar"), 118, 0.5, 34);
    if (retailPrice) d << money(QStringLiteral("kisker_ar"), 156, 0.5, 34).bold();
    d << Element::field(QStringLiteral("cikkszam"), 0, 4.5, 40).size(6.5);
    // Sorted by name there is no category heading, so each item's category name goes on its second
    // line.
    if (byName) d << Element::field(QStringLiteral("kategoria_nev"), 42, 4.5, 60).size(6.5);
    return r;
}

// datum is matched as given against cikkment.datum and printed as the caption. The catalog passes
// yyyy.MM.dd text.
ReportDefinition SnapshotReport(const QString &datum)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrKeszletMent");
    r.title = QStringLiteral("Raktári készletek mentése");
    r.footerTitle = QStringLiteral("Raktári készletek mentése");
    r.footerLabel = QStringLiteral("qrKeszletMent");
    r.owner = OwnerForm::Full;
    // Reads the saved rows, not the live cikkszam table. ertek is computed from the saved price
    // and quantity.
    r.sql = QStringLiteral("SELECT datum, cikkszam, cikkszam_nev, mert, kategoria, nyilv_ar, db, nyilv_ar * db AS ertek "
                           "FROM cikkment WHERE datum = ? ORDER BY datum, kategoria, cikkszam");
    r.binds = {datum};
    r.pageHeader.height = 34;
    titleBlock(r, QStringLiteral("Raktári készletek"), QStringLiteral("Nyilvántartási áron"), datum);
    r.columnHeadings({{QStringLiteral("cikkszám"), 0, 32},
                      {QStringLiteral("megnevezés"), 33, 62},
                      {QStringLiteral("m.e."), 96, 12},
                      {QStringLiteral("nyilv. ár"), 108, 24, Align::Right},
                      {QStringLiteral("rendelkezésre"), 133, 25, Align::Right},
                      {QStringLiteral("érték"), 159, 31, Align::Right}},
                     28);
    r.pageHeader << Element::line(0, 33, 190);
    // The query selects no category name, so only the code heads each group. Its footer and the
    // summary total ertek.
    Group g{QStringLiteral("kategoria")};
    g.header.height = 6;
    g.header << Element::field(QStringLiteral("kategoria"), 0, 1, 60).bold().size(10);
    g.footer.height = 7;
    g.footer << Element::line(133, 0.5, 57)
             << Element::label(QStringLiteral("Érték nyilvántartási áron összesen"), 30, 1.5, 128).right().bold()
             << Element::sum(QStringLiteral("ertek"), 159, 1.5, 31).right().bold().pic(kFormatFt);
    r.groups = {g};
    r.detail.height = 5;
    r.detail << Element::field(QStringLiteral("cikkszam"), 0, 0.5, 32)
             << Element::field(QStringLiteral("cikkszam_nev"), 33, 0.5, 62).size(8)
             << Element::field(QStringLiteral("mert"), 96, 0.5, 12)
             << money(QStringLiteral("nyilv_ar"), 108, 0.5, 24)
             << qty(QStringLiteral("db"), 133, 0.5, 25)
             << money(QStringLiteral("ertek"), 159, 0.5, 31);
    r.summary.height = 9;
    r.summary << Element::line(0, 0.5, 190)
              << Element::label(QStringLiteral("Érték nyilvántartási áron mindösszesen"), 30, 2, 128).right().bold().size(10)
              << Element::sum(QStringLiteral("ertek"), 159, 2, 31).right().bold().size(10).pic(kFormatFt);
    return r;
}

} // namespace reports
