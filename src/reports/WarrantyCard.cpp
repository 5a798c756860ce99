/*
 * Builds the warranty card definition for one document: a separate query first reads the
 * document's type, which decides the header wording and whether the customer block is drawn, and
 * then the definition is filled in with the card query, the page header, the column headings and
 * the detail band. The card query returns one row per document line, or a single row with null
 * line fields when the document has none. The detail band's print condition keeps that lone row
 * from printing as an empty line, while the header still takes the document and customer data from
 * it.
 */
#include "reports/WarrantyCard.h"

#include "store/Sql.h"

namespace reports {

namespace {

// The header comes from the document itself and the lines are joined to it, so a document
// without lines still has its card.
const QString kCardSql = QStringLiteral(
    "SELECT mozgas.mozgas, mozgas.prntip, mozgas.mozgaz, mozgas.datum, "
    "ugyfel.ugyfel_nev, ugyfel.cim_irsz, ugyfel.cim_varos, ugyfel.cim_cim, "
    "mozgas_sorok.sor, mozgas_sorok.cikkszam, cikkszam.cikkszam_nev, mozgas_sorok.db, mozgas_sorok.gari, "
    "(SELECT MIN(irsz) FROM tulajdonos) AS t_irsz, (SELECT MIN(varos) FROM tulajdonos) AS t_varos "
    "FROM mozgas "
    "LEFT OUTER JOIN mozgas_sorok ON (mozgas_sorok.mozgas = mozgas.mozgas) "
    "LEFT OUTER JOIN ugyfel ON (mozgas.ugyfel = ugyfel.ugyfel) "
    "LEFT OUTER JOIN cikkszam ON (mozgas_sorok.cikkszam = cikkszam.cikkszam) "
    "WHERE mozgas.mozgas = ? "
    "ORDER BY mozgas_sorok.mozgas, mozgas_sorok.sor");

// Seven-point label, used for the captions inside the two address boxes.
Element small(const QString &text, double x, double y, double w) { return Element::label(text, x, y, w).size(7); }

// Joins the postcode and city columns named by the caller into one line, separated by ", ".
QString postcodeAndCity(const Row &r, const char *postcode, const char *city)
{
    return AddressLine(r.value(QLatin1String(postcode)).toString(), r.value(QLatin1String(city)).toString(), QStringLiteral(", "));
}

} // namespace

ReportDefinition WarrantyCard(const QSqlDatabase &db, int mozgas)
{
    // Any answer other than "O" means a delivery note, including a document the query does not
    // find.
    const bool compilation =
        SqlText(db, QStringLiteral("SELECT prntip FROM mozgas WHERE mozgas = ?"), QString(), {mozgas}) == QLatin1String("O");
    ReportDefinition r;
    r.id = QStringLiteral("qrGari");
    r.title = QStringLiteral("Bizonylat nyomtatás");
    r.footerTitle = QStringLiteral("Bizonylat nyomtatás");
    r.footerLabel = QStringLiteral("qrGari");
    r.sql = kCardSql;
    r.binds = {mozgas};

    // Height 66 holds the title row, the two boxes at y 20 to 50 and the column headings at y 58.
    Band &h = r.pageHeader;
    h.height = 66;
    h << Element::label(QStringLiteral("Garanciajegy"), 0, 0, 190).size(20).bold().center();
    h << Element::label(compilation ? QStringLiteral("Összeállítás") : QStringLiteral("szállítólevél"), 0, 12, 40).bold()
      << Element::field(QStringLiteral("mozgaz"), 40, 12, 30).bold()
      << Element::label(QStringLiteral("kiadás dátuma"), 110, 12, 40).right()
      << Element::field(QStringLiteral("datum"), 152, 12, 38).asDate().bold();

    // The issuer box takes the left half; t_irsz and t_varos come from MIN subqueries, so every
    // row carries the same owner postcode and city.
    h << Element::box(0, 20, 93, 30)
      << small(QStringLiteral("Kiállító adatai"), 2, 21, 89).italic()
      << Element::field(QStringLiteral("owner.tulajdonos"), 2, 25, 89).bold()
      << Element::value([](const Row &row) { return postcodeAndCity(row, "t_irsz", "t_varos"); }, 2, 31, 89).size(8)
      << Element::field(QStringLiteral("owner.cim"), 2, 36, 89).size(8)
      << small(QStringLiteral("adószám"), 2, 42, 18) << Element::field(QStringLiteral("owner.adoszam"), 20, 42, 71).size(8);
    // The customer box sits at x 97 with width 93, ending at 190 like the title.
    if (!compilation)
        h << Element::box(97, 20, 93, 30)
          << small(QStringLiteral("Ügyfél adatai"), 99, 21, 89).italic()
          << Element::field(QStringLiteral("ugyfel_nev"), 99, 25, 89).bold()
          << Element::value([](const Row &row) { return postcodeAndCity(row, "cim_irsz", "cim_varos"); }, 99, 31, 89).size(8)
          << Element::field(QStringLiteral("cim_cim"), 99, 36, 89).size(8);

    r.columnHeadings({{QStringLiteral("#"), 0, 8, Align::Center},
                      {QStringLiteral("cikkszám"), 9, 30},
                      {QStringLiteral("megnevezés"), 40, 60},
                      {QStringLiteral("menny."), 100, 20, Align::Right},
                      {QStringLiteral("megjegyzés"), 124, 66}},
                     58);

    Band &d = r.detail;
    d.height = 9;
    d.ruleBelow = true;
    // The joins leave sor null on the single row of a document without lines, so nothing prints in
    // the detail band for it.
    d.printIf = [](const Row &row) { return !row.value(QStringLiteral("sor")).isNull(); };
    d << Element::field(QStringLiteral("sor"), 0, 0.5, 8).center()
      << Element::field(QStringLiteral("cikkszam"), 9, 0.5, 30)
      << Element::field(QStringLiteral("cikkszam_nev"), 40, 0.5, 60).wrap()
      << Element::field(QStringLiteral("db"), 100, 0.5, 20).right().pic(kFormatDb)
      << Element::label(QStringLiteral("gyártási számok"), 124, 0.5, 66).size(7).italic()
      << Element::field(QStringLiteral("gari"), 124, 4, 66).size(8).wrap();
    return r;
}

} // namespace reports
