/*
 * Builds the printouts of one movement document and drives the printing of its copies.
 * DocumentForm and DocumentChit both bind the movement id into the shared kRowsSql and lay out a
 * header, column headings, one detail row per line and a summary with the netto total.
 * PrintDocumentCopies reads the document's type through ReadDocumentState and asks DocumentCopies
 * how many copies to make. For each copy it commits a raised pld before building a fresh form run,
 * so the printed copy reads its own counter back from the database.
 */
#include "reports/DocumentReports.h"

#include "reports/engine/ReportRun.h"
#include "store/Numbering.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QDir>
#include <QFileInfo>

namespace reports {

namespace {

// The left joins keep a document that has no lines: it still yields one row with null line
// columns, so the header data prints. Rows follow the document's line order through sor.
const QString kRowsSql = QStringLiteral(
    "SELECT mozgas.mozgas, mozgas.prntip, mozgas.mozgaz, mozgas.datum, mozgas.storno, mozgas.bizonylat, mozgas.pld, "
    "mozgas.megjegyzes, ugyfel.ugyfel_nev, ugyfel.cim_cim, ugyfel.cim_irsz, ugyfel.cim_varos, "
    "mozgas_sorok.sor, mozgas_sorok.cikkszam, mozgas_sorok.db, mozgas_sorok.ar, mozgas_sorok.megjegyzes AS sormegj, "
    "cikkszam.cikkszam_nev, cikkszam.mert, mozgas_sorok.ar * mozgas_sorok.db AS netto, prntip.prntip_nev "
    "FROM mozgas "
    "LEFT JOIN mozgas_sorok ON (mozgas_sorok.mozgas = mozgas.mozgas) "
    "LEFT JOIN cikkszam ON (cikkszam.cikkszam = mozgas_sorok.cikkszam) "
    "LEFT JOIN ugyfel ON (ugyfel.ugyfel = mozgas.ugyfel) "
    "LEFT JOIN prntip ON (prntip.prntip = mozgas.prntip) "
    "WHERE mozgas.mozgas = ? "
    "ORDER BY mozgas.mozgas, mozgas_sorok.sor");

// S-00012: type, hyphen, the number with at least five digits.
QString documentNumber(const Row &r)
{
    // For type S and number 12 this gives "S-00012". Five is only the minimum width, so 123456
    // prints as "S-123456", and a null number prints as zeros.
    return r.value(QStringLiteral("prntip")).toString() + u'-'
           + QStringLiteral("%1").arg(r.value(QStringLiteral("mozgaz")).toLongLong(), 5, 10, QLatin1Char('0'));
}

Element small(const QString &text, double x, double y, double w) { return Element::label(text, x, y, w).size(7); }

// The partner's "1111, Budapest"; nothing for a partner without an address.
Element partnerPlace(double x, double y, double w)
{
    return Element::value([](const Row &r) {
        return AddressLine(r.value(QStringLiteral("cim_irsz")).toString(), r.value(QStringLiteral("cim_varos")).toString(),
                           QStringLiteral(", "));
    }, x, y, w).size(8);
}

} // namespace

ReportDefinition DocumentForm(const TBeall &settings, int mozgas, bool reprint, bool storno)
{
    // The flag is read once so that the headings, the detail fields and the summary total agree.
    // With szallevvanar false, none of the three price-related parts is added.
    const bool prices = settings.szallevvanar;
    ReportDefinition r;
    r.id = QStringLiteral("qrBevSzall");
    r.title = QStringLiteral("Bizonylat nyomtatás");
    r.footerTitle = QStringLiteral("Bizonylat nyomtatás");
    r.footerLabel = QStringLiteral("qrBevSzall");
    r.sql = kRowsSql;
    r.binds = {mozgas};

    Band &h = r.pageHeader;
    h.height = 68;
    // The empty check keeps QDir from resolving Logo.bmp against the current directory when no
    // program folder is set. A missing or unreadable file simply leaves the logo out.
    const QString logo = QDir(settings.programFiles()).filePath(QStringLiteral("Logo.bmp"));
    if (!settings.programFiles().isEmpty() && QFileInfo::exists(logo)) {
        const QImage img(logo);
        if (!img.isNull()) h << Element::imageAt(img, 0, 0, 68, 13);
    }
    h << Element::field(QStringLiteral("prntip_nev"), 80, 0, 110).size(24).bold().right();
    // storno is tested first, so a storno reprint shows "Sztornó bizonylat". When neither flag is
    // set the status is empty and no label is added.
    const QString status = storno ? QStringLiteral("Sztornó bizonylat") : reprint ? QStringLiteral("Pótbizonylat") : QString();
    if (!status.isEmpty()) h << Element::label(status, 80, 12, 110).size(10).bold().right();

    // Issuer and customer boxes.
    h << Element::box(0, 18, 93, 28) << Element::box(97, 18, 93, 28);
    h << small(QStringLiteral("Kiállító adatai"), 2, 19, 89).italic()
      << Element::field(QStringLiteral("owner.tulajdonos"), 2, 23, 89).bold()
      << small(QStringLiteral("cím"), 2, 29, 18) << Element::field(QStringLiteral("owner.tirszvaros"), 20, 29, 71).size(8)
      << small(QStringLiteral("adószám"), 2, 34, 18) << Element::field(QStringLiteral("owner.adoszam"), 20, 34, 71).size(8)
      << small(QStringLiteral("bankszla."), 2, 39, 18)
      << Element::field(QStringLiteral("owner.bankszamlaszam"), 20, 39, 71).size(8);
    h << small(QStringLiteral("Ügyfél adatai"), 99, 19, 89).italic()
      << Element::field(QStringLiteral("ugyfel_nev"), 99, 23, 89).bold()
      << small(QStringLiteral("szállítási cím"), 99, 29, 22) << partnerPlace(121, 29, 67)
      << Element::field(QStringLiteral("cim_cim"), 121, 34, 67).size(8);

    // Number, date, basis, copy.
    h << Element::box(0, 49, 40, 11) << Element::box(40, 49, 40, 11) << Element::box(80, 49, 60, 11)
      << Element::box(140, 49, 50, 11);
    // The copy label reads pld from the row. It therefore shows the counter as stored when the run
    // queries, for example pld 3 prints "3. példány".
    h << small(QStringLiteral("ssz."), 1, 49.5, 38)
      << Element::value(documentNumber, 0, 54, 40).bold().center()
      << small(QStringLiteral("kiadva"), 41, 49.5, 38)
      << Element::field(QStringLiteral("datum"), 40, 54, 40).asDate().bold().center()
      << small(QStringLiteral("kiállítás alapja"), 81, 49.5, 58)
      << Element::field(QStringLiteral("bizonylat"), 82, 54, 56).bold()
      << Element::value([](const Row &row) {
             return QString::number(row.value(QStringLiteral("pld")).toLongLong()) + QStringLiteral(". példány");
         }, 140, 53, 50).center();

    // Without prices the headings end at 142. The two price columns fill the row out to 190.
    QList<ColumnHeading> heads{{QStringLiteral("#"), 0, 8, Align::Center},
                               {QStringLiteral("cikkszám"), 9, 30},
                               {QStringLiteral("megnevezés"), 40, 65},
                               {QStringLiteral("m.e."), 106, 13},
                               {QStringLiteral("menny."), 119, 23, Align::Right}};
    if (prices) heads << ColumnHeading{QStringLiteral("eár"), 143, 22, Align::Right}
                      << ColumnHeading{QStringLiteral("érték"), 166, 24, Align::Right};
    // The heading row sits at 63, inside the 68-high header and below the number boxes, which end
    // at 60.
    r.columnHeadings(heads, 63);

    Band &d = r.detail;
    d.height = 5.5;
    d.ruleBelow = true;
    d << Element::field(QStringLiteral("sor"), 0, 0.5, 8).center()
      << Element::field(QStringLiteral("cikkszam"), 9, 0.5, 30)
      << Element::field(QStringLiteral("cikkszam_nev"), 40, 0.5, 65)
      << Element::field(QStringLiteral("mert"), 106, 0.5, 13)
      << Element::field(QStringLiteral("db"), 119, 0.5, 23).right().pic(kFormatDb)
      << Element::field(QStringLiteral("sormegj"), 9, 5, 181).size(8).wrap();
    if (prices)
        d << Element::field(QStringLiteral("ar"), 143, 0.5, 22).right().pic(kFormatFt)
          << Element::field(QStringLiteral("netto"), 166, 0.5, 24).right().pic(kFormatFt);

    Band &s = r.summary;
    s.ruleAbove = true;
    s.ruleBelow = true;
    s.height = 30;
    // The tail height holds the signature elements marked inTail, which are kept apart from the
    // remark and the total above them.
    s.tailHeight = 20;
    if (prices)
        s << Element::label(QStringLiteral("Összesen"), 119, 1, 30).bold()
          << Element::sum(QStringLiteral("netto"), 150, 1, 40).bold().pic(kFormatFt);
    s << Element::label(QStringLiteral("Megjegyzés"), 0, 7, 25).size(8)
      << Element::field(QStringLiteral("megjegyzes"), 25, 7, 165).size(8).wrap();
    const char *signs[] = {"kiadta", "engedélyezte", "átvétel igazolás"};
    for (int i = 0; i < 3; ++i) {
        // The three signature slots start at 5, 68 and 131. Each is 50 wide, so the last one ends
        // at 181, inside the 190 band.
        const double x = 5 + i * 63;
        s << Element::line(x, 12, 50).dots().inTail() << Element::label(QString::fromUtf8(signs[i]), x, 13, 50).size(8).center().inTail();
    }
    return r;
}

// The chit uses an A5 page with a 16 top margin. It has no owner fields and no status line, and it
// always shows prices and the total. It only builds a definition and writes nothing.
ReportDefinition DocumentChit(int mozgas)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrCetli");
    r.title = QStringLiteral("Cetli nyomtatás");
    r.footerTitle = QStringLiteral("Cetli nyomtatás");
    r.footerLabel = QStringLiteral("qrCetli");
    r.page.size = PageSize::A5;
    r.page.top = 16;
    r.sql = kRowsSql;
    r.binds = {mozgas};

    Band &h = r.pageHeader;
    h.height = 42;
    h << Element::box(0, 0, 80, 13) << Element::value(documentNumber, 0, 1.5, 80).size(22).bold().center()
      << Element::box(82, 0, 46, 13) << small(QStringLiteral("dátum"), 83, 0.5, 44)
      << Element::field(QStringLiteral("datum"), 82, 5, 46).asDate().bold().center();
    h << Element::box(0, 15, 128, 20) << small(QStringLiteral("Ügyfél"), 2, 16, 30)
      << Element::field(QStringLiteral("ugyfel_nev"), 2, 19.5, 124).bold()
      << small(QStringLiteral("szállítási cím"), 2, 25, 22) << partnerPlace(24, 25, 102)
      << Element::field(QStringLiteral("cim_cim"), 24, 29.5, 102).size(8);
    r.columnHeadings({{QStringLiteral("#"), 0, 7},
                      {QStringLiteral("megnevezés"), 8, 50},
                      {QStringLiteral("m.e."), 59, 12},
                      {QStringLiteral("menny."), 71, 18, Align::Right},
                      {QStringLiteral("eár"), 90, 18, Align::Right},
                      {QStringLiteral("érték"), 109, 19, Align::Right}},
                     37);

    Band &d = r.detail;
    d.height = 8.5;
    d.ruleBelow = true;
    d << Element::field(QStringLiteral("sor"), 0, 0.5, 7).pic(QStringLiteral("00"))
      << Element::field(QStringLiteral("cikkszam_nev"), 8, 0.5, 50)
      << Element::field(QStringLiteral("cikkszam"), 8, 4.5, 50).size(7)
      << Element::field(QStringLiteral("mert"), 59, 0.5, 12)
      << Element::field(QStringLiteral("db"), 71, 0.5, 18).right().pic(kFormatDb)
      << Element::field(QStringLiteral("ar"), 90, 0.5, 18).right().pic(kFormatFt)
      << Element::field(QStringLiteral("netto"), 109, 0.5, 19).right().pic(kFormatFt);

    Band &s = r.summary;
    s.ruleAbove = true;
    s.height = 12;
    s << Element::label(QStringLiteral("Összesen"), 71, 1, 30).bold()
      << Element::sum(QStringLiteral("netto"), 90, 1, 38).bold().pic(kFormatFt)
      << Element::label(QStringLiteral("Megjegyzés"), 0, 7, 22).size(8)
      << Element::field(QStringLiteral("megjegyzes"), 22, 7, 106).size(8).wrap();
    return r;
}

int DocumentCopies(const TBeall &settings, const QString &type)
{
    // Example: szallpld 3 gives three copies for type S, and a negative setting is clamped to 0.
    // Type B gives one copy whatever the setting is.
    if (type == QLatin1String("S")) return std::max(0, settings.szallpld);
    return 1;
}

bool ReadDocumentState(const QSqlDatabase &db, int mozgas, DocumentState &out)
{
    // Only the first matching row is read. A konyvelve or storno value other than "I", including
    // null, counts as false, and a null pld reads as 0.
    QSqlQuery q = store::run(db, QStringLiteral("SELECT prntip, konyvelve, storno, pld FROM mozgas WHERE mozgas=?"), {mozgas});
    if (!q.next()) return false;
    out.type = q.value(0).toString();
    out.posted = q.value(1).toString() == QLatin1String("I");
    out.storno = q.value(2).toString() == QLatin1String("I");
    out.pld = q.value(3).toInt();
    return true;
}

int PrintDocumentCopies(const QSqlDatabase &db, const TBeall &settings, int mozgas, bool reprint, bool storno,
                        const std::function<void(ReportRun &)> &printCopy)
{
    DocumentState st;
    // The lookup comes before any update, so a missing document changes nothing.
    if (!ReadDocumentState(db, mozgas, st)) throw DbError(QStringLiteral("A bizonylat nem található"));
    const int copies = DocumentCopies(settings, st.type);
    for (int i = 0; i < copies; ++i) {
        {
            store::Transaction tx(db);
            // COALESCE makes a null counter start at 1 instead of staying null.
            ExecSql(db, QStringLiteral("UPDATE mozgas SET pld = COALESCE(pld, 0) + 1 WHERE mozgas=?"), {mozgas});
            store::ApplyHeaderHook(db, mozgas);
            tx.commit();
        }
        // A new definition and run are made for each copy, so each one re-reads its row. Starting
        // from pld 0, two copies print "1. példány" and "2. példány".
        ReportRun run(DocumentForm(settings, mozgas, reprint, storno), db, settings);
        printCopy(run);
    }
    return copies;
}

} // namespace reports
