// Document printouts read back from real PDFs: the form with its copy counter and status line,
// the chit, the daily cash report, and the command line that makes them without a window.
#include "PdfText.h"
#include "TestSupport.h"
#include "app/DemoShop.h"
#include "app/ReportCommand.h"
#include "reports/CashReport.h"
#include "reports/DocumentReports.h"
#include "reports/engine/PdfOutput.h"
#include "reports/engine/ReportRun.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>

using namespace reports;

namespace {

// Renders document reports into real PDFs and checks the text read back from DocumentForm,
// DocumentChit, CashReport, PrintDocumentCopies and RunReportCommand. SetUp fixes the number
// formats, sets szallevvanar and two copies through szallpld, fills tulajdonos, and adds one
// partner plus the items ALMA and KORTE. document() then inserts a posted mozgas for that partner
// with its lines. pdfOf() runs a definition through ReportRun into a new numbered file, and pld()
// reads back the stored copy counter. SetUp must run before document(), since every inserted
// header uses its partner id.
class DocumentReportTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // These formats produce the expected texts checked below, such as 1 300,00 and 12 500.
        settings.formatdb = QStringLiteral("### ### ##0.###");
        settings.formatft = QStringLiteral("### ### ##0.00");
        settings.szallevvanar = true;
        // Two copies is what PrintDocumentCopies is expected to print for an S document.
        settings.szallpld = 2;
        ExecSql(db(), QStringLiteral("UPDATE tulajdonos SET tulajdonos='Mirabox Bolt Kft.', adoszam='12345678242', "
                                     "bankszamlaszam='11700000-12345678', tirsz='6720', tvaros='Szeged', tcim='Kárász u. 5.'"));
        ExecSql(db(), QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, cim_irsz, cim_varos, cim_cim, vevo, torolve) "
                                     "VALUES ('Árvíztűrő Tükörfúrógép Bt.', '1111', 'Budapest', 'Fő utca 1.', 'I', 'N')"));
        // The newest ugyfel id becomes the partner that every document() row points at.
        partner = SqlInt(db(), QStringLiteral("SELECT MAX(ugyfel) FROM ugyfel"), -1);
        for (const char *code : {"ALMA", "KORTE"})
            ExecSql(db(), QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, "
                                         "nyilv_ar, db, fiktiv, torolve) VALUES (?, ?, 'ALT', 'kg', 0, 0, 0, 10, 'N', 'N')"),
                    {QString::fromLatin1(code), QStringLiteral("Jonatán ") + QString::fromLatin1(code).toLower()});
    }

    // A posted document with lines (code, quantity, price, remark).
    int document(const QString &type, int number, const QList<std::tuple<QString, double, double, QString>> &lines,
                 const QString &storno = QStringLiteral("N"))
    {
        // Every document gets date 2024-03-15, bizonylat R-77, the same remark and pld 0, so each
        // form shows the same header texts and starts with no copies counted.
        QSqlQuery q = store::run(db(), QStringLiteral("INSERT INTO mozgas (prntip, mozgaz, datum, ugyfel, konyvelve, storno, "
                                                      "bizonylat, megjegyzes, pld) VALUES (?, ?, '2024-03-15', ?, 'I', ?, "
                                                      "'R-77', 'Hétfőn szállítandó', 0)"),
                                 {type, number, partner, storno});
        const int id = q.lastInsertId().toInt();
        int sor = 0;
        // Lines are numbered from 1 in the given order, and an empty remark is stored as NULL.
        for (const auto &[code, qty, price, remark] : lines)
            ExecSql(db(), QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, ar, megjegyzes) VALUES (?, ?, ?, ?, ?, ?)"),
                    {id, ++sor, code, qty, price, remark.isEmpty() ? QVariant() : QVariant(remark)});
        return id;
    }

    QString pdfOf(const ReportDefinition &def)
    {
        ReportRun run(def, db(), settings);
        // Each call writes a new file (r1.pdf, r2.pdf and so on), so reports within one test never
        // overwrite each other.
        const QString path = m_out.filePath(QStringLiteral("r%1.pdf").arg(++m_n));
        WritePdf(run, path);
        return testsupport::pdfText(path);
    }

    // A result of -1 means the document row was not found.
    int pld(int id) { return SqlInt(db(), QStringLiteral("SELECT pld FROM mozgas WHERE mozgas=?"), -1, {id}); }

    TBeall settings;
    int partner = -1;
    QTemporaryDir m_out;
    int m_n = 0;
};

// Literals are read as UTF-8 so that accented words match the PDF text.
bool has(const QString &text, const char *s) { return text.contains(QString::fromUtf8(s)); }

} // namespace

TEST_F(DocumentReportTest, FormShowsOwnerCustomerLinesRemarkAndTotal)
{
    // 2.5 × 120 = 300 and 1 × 1000 = 1000 give the total 1 300,00. pld is still 0, so the form
    // reads 0. példány.
    const int id = document(QStringLiteral("S"), 12, {{"ALMA", 2.5, 120, "zöld héjú"}, {"KORTE", 1, 1000, ""}});
    const QString t = pdfOf(DocumentForm(settings, id, false, false));
    for (const char *s : {"Szállítólevél", "S-00012", "Mirabox Bolt Kft.", "6720 Szeged, Kárász u. 5.", "12345678242",
                          "11700000-12345678", "Árvíztűrő Tükörfúrógép Bt.", "1111, Budapest", "Fő utca 1.", "2024.03.15",
                          "R-77", "0. példány", "Jonatán alma", "zöld héjú", "2,5", "120,00", "300,00", "1 300,00",
                          "Összesen", "Hétfőn szállítandó", "kiadta", "engedélyezte", "átvétel igazolás", "oldal: 1",
                          "Bizonylat nyomtatás", "qrBevSzall"})
        EXPECT_TRUE(has(t, s)) << s << "\n" << t.toStdString();
    // With both flags false, neither status line is printed.
    EXPECT_FALSE(has(t, "Pótbizonylat"));
    EXPECT_FALSE(has(t, "Sztornó"));
}

TEST_F(DocumentReportTest, AnEmptyAddressPrintsNothingAndTheDemoShopPrintsItsPremises)
{
    ExecSql(db(), QStringLiteral("UPDATE tulajdonos SET tirsz='', tvaros='', tcim=NULL"));
    ExecSql(db(), QStringLiteral("UPDATE ugyfel SET cim_irsz='', cim_varos='', cim_cim=''"));
    const int id = document(QStringLiteral("S"), 12, {{"ALMA", 1, 10, ""}});
    for (const QString &t : {pdfOf(DocumentForm(settings, id, false, false)), pdfOf(DocumentChit(id))}) {
        // No label may be followed by a comma, and no comma may stand alone, whether the address
        // parts are empty strings or NULL.
        EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("cím\\s*,")))) << t.toStdString();
        EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("(^|\\s),(\\s|$)")))) << t.toStdString();
    }
    // Only the postcode: no separator after it.
    ExecSql(db(), QStringLiteral("UPDATE tulajdonos SET tirsz='6720'"));
    const QString postcode = pdfOf(DocumentForm(settings, id, false, false));
    // A postcode on its own follows its label after whitespace, with no comma.
    EXPECT_TRUE(postcode.contains(QRegularExpression(QStringLiteral("cím\\s+6720\\s")))) << postcode.toStdString();
    EXPECT_FALSE(postcode.contains(QStringLiteral("6720,")));

    ExecSql(db(), QStringLiteral("DELETE FROM cikkszam"));
    ExecSql(db(), QStringLiteral("DELETE FROM ugyfel"));
    PopulateDemoShop(db());
    // The demo shop's first S document is found as the lowest S id above the test's own document.
    const int demo = SqlInt(db(), QStringLiteral("SELECT MIN(mozgas) FROM mozgas WHERE prntip = 'S' AND mozgas > ?"), -1, {id});
    const QString t = pdfOf(DocumentForm(settings, demo, false, false));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("cím\\s+1117 Budapest, Bolt köz 3\\.")).match(t).hasMatch()) << t.toStdString();
}

TEST_F(DocumentReportTest, StatusLinePricesAndEmptyDocument)
{
    // An E document with no lines, used for the reversed printout.
    const int scrap = document(QStringLiteral("E"), 7, {});
    const int receipt = document(QStringLiteral("B"), 3, {{"ALMA", 4, 55.5, ""}});
    settings.szallevvanar = false;
    // A true third flag prints Pótbizonylat. With szallevvanar false the quantity column stays,
    // but the prices, the eár header and the total are dropped.
    const QString noPrices = pdfOf(DocumentForm(settings, receipt, true, false));
    EXPECT_TRUE(has(noPrices, "Pótbizonylat"));
    EXPECT_TRUE(has(noPrices, "menny."));
    EXPECT_FALSE(has(noPrices, "Összesen"));
    EXPECT_FALSE(has(noPrices, "55,50"));
    EXPECT_FALSE(has(noPrices, "eár"));

    settings.szallevvanar = true;
    // With both flags true, only the Sztornó status is printed.
    const QString reversed = pdfOf(DocumentForm(settings, scrap, true, true));
    EXPECT_TRUE(has(reversed, "E-00007"));
    EXPECT_TRUE(has(reversed, "Sztornó bizonylat"));
    EXPECT_FALSE(has(reversed, "Pótbizonylat"));
    // A document without lines still prints: one empty line and a zero total.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Összesen\\s+0,00")).match(reversed).hasMatch()) << reversed.toStdString();
}

TEST_F(DocumentReportTest, PrintingCountsCopiesAndEachCopyShowsItsNumber)
{
    const int note = document(QStringLiteral("S"), 12, {{"ALMA", 1, 10, ""}});
    const QString path = m_out.filePath(QStringLiteral("copies.pdf"));
    PdfDocument pdf(path);
    // The callback receives one run per copy. With szallpld 2 the function returns 2 and stores
    // pld 2, and each page shows its own copy number.
    EXPECT_EQ(PrintDocumentCopies(db(), settings, note, false, false, [&](ReportRun &run) { pdf.add(run); }), 2);
    pdf.commit();
    EXPECT_EQ(pld(note), 2);
    const QString t = testsupport::pdfText(path);
    EXPECT_TRUE(has(t, "1. példány")) << t.toStdString();
    EXPECT_TRUE(has(t, "2. példány"));
    EXPECT_FALSE(has(t, "3. példány"));

    // szallpld 0: nothing printed, pld kept; a receipt prints one copy whatever szallpld is.
    settings.szallpld = 0;
    int jobs = 0;
    // szallpld 0 prints nothing, never calls the callback, and leaves pld at 2.
    EXPECT_EQ(PrintDocumentCopies(db(), settings, note, true, false, [&](ReportRun &) { ++jobs; }), 0);
    EXPECT_EQ(jobs, 0);
    EXPECT_EQ(pld(note), 2);
    const int receipt = document(QStringLiteral("B"), 1, {{"ALMA", 1, 10, ""}});
    settings.szallpld = 3;
    // A B document prints exactly one copy even with szallpld 3, and its pld becomes 1.
    EXPECT_EQ(PrintDocumentCopies(db(), settings, receipt, false, false, [&](ReportRun &) { ++jobs; }), 1);
    EXPECT_EQ(pld(receipt), 1);
}

TEST_F(DocumentReportTest, ChitIsA5WithPricesAndNoOwner)
{
    const int id = document(QStringLiteral("S"), 4, {{"KORTE", 3, 200, ""}});
    ReportRun run(DocumentChit(id), db(), settings);
    // The chit's page is 148 by 210, the A5 size the test name states.
    EXPECT_EQ(run.pageSize(), QSizeF(148, 210));
    const QString t = pdfOf(DocumentChit(id));
    // 3 × 200 gives 600,00, and the first line number prints as 01.
    for (const char *s : {"S-00004", "Jonatán korte", "KORTE", "01", "600,00", "Összesen", "Cetli nyomtatás", "qrCetli",
                          "Árvíztűrő Tükörfúrógép Bt."})
        EXPECT_TRUE(has(t, s)) << s << "\n" << t.toStdString();
    EXPECT_FALSE(has(t, "Mirabox Bolt Kft."));
    // Printing the chit does not count a copy.
    EXPECT_EQ(pld(id), 0);
}

TEST_F(DocumentReportTest, DailyCashReportListsThatDayOnly)
{
    // A 500 entry on the 14th and a 12500 entry on the 15th linked to S document 12; only the
    // second belongs to the 15th.
    ExecSql(db(), QStringLiteral("INSERT INTO cassa (datum, cassatip, osszeg, penzvan, id) VALUES ('2024-03-14', 'F', 500, 500, 0)"));
    ExecSql(db(), QStringLiteral("INSERT INTO cassa (datum, cassatip, osszeg, penzvan, mozgas, mozgaz, prntip) "
                                 "VALUES ('2024-03-15', 'E', 12500, 13000, 1, 12, 'S')"));
    // mozgaz 12 prints as 00012, and the S type prints as its document name.
    const QString day = pdfOf(CashReport(QDate(2024, 3, 15), true));
    for (const char *s : {"Cassa", "2024.03.15", "Eladás", "500", "12 500", "13 000", "00012", "Szállítólevél", "Napi cassa",
                          "oldal: 1"})
        EXPECT_TRUE(has(day, s)) << s << "\n" << day.toStdString();
    EXPECT_FALSE(has(day, "Befizetés"));
    // A day with no entries still prints its date and no rows.
    const QString empty = pdfOf(CashReport(QDate(2024, 3, 16), true));
    EXPECT_TRUE(has(empty, "2024.03.16"));
    EXPECT_FALSE(has(empty, "Eladás"));
    // A null date with the day filter off lists both entries.
    const QString all = pdfOf(CashReport(QDate(), false));
    EXPECT_TRUE(has(all, "Befizetés")) << all.toStdString();
    EXPECT_TRUE(has(all, "Eladás"));
}

TEST_F(DocumentReportTest, CommandLineWritesThePdfOrSaysWhyNot)
{
    const int id = document(QStringLiteral("S"), 9, {{"ALMA", 1, 10, ""}});
    const QString pdf = m_out.filePath(QStringLiteral("cli.pdf"));
    // An INI file beside the "program" makes its folder the work folder, away from the user's.
    QFile ini(m_out.filePath(QStringLiteral("QTX_Mirabox.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    const QString dbArg = databaseEntry();
    // Exit code 0 means the PDF was written. Code 2 means a wrong command line, such as an unknown
    // report, a missing --document or a bad date. Code 1 means a run-time failure, such as an
    // unknown document, an unwritable path or a folder without a database. qrcetli in lower case
    // is still expected to run.
    const struct {
        QStringList args;
        int rc;
        const char *message;
    } cases[] = {
        {{"--report", "qrBevSzall", "--document", QString::number(id), "--pdf", pdf, "--database", dbArg}, 0, "Elkészült"},
        {{"--report", "qrcetli", "--document", QString::number(id), "--pdf", pdf, "--database", dbArg}, 0, "Elkészült"},
        {{"--report", "qrCassa", "--from", "2024.03.15", "--pdf", pdf, "--database", dbArg}, 0, "Elkészült"},
        {{"--report", "qrNincs", "--pdf", pdf, "--database", dbArg}, 2, "Ismeretlen jelentés"},
        {{"--report", "qrBevSzall", "--pdf", pdf, "--database", dbArg}, 2, "--document"},
        {{"--report", "qrCassa", "--from", "2024.13.45", "--pdf", pdf, "--database", dbArg}, 2, "Hibás dátum"},
        {{"--report", "qrBevSzall", "--document", "999", "--pdf", pdf, "--database", dbArg}, 1, "A bizonylat nem található"},
        {{"--report", "qrBevSzall", "--document", QString::number(id), "--pdf", m_out.filePath("nincs/x.pdf"), "--database", dbArg},
         1, "Hiba: "},
        {{"--report", "qrCassa", "--from", "2024.03.15", "--pdf", pdf, "--database", m_out.filePath("ures")}, 1,
         "nincs adatbázis"},
    };
    for (const auto &c : cases) {
        // The PDF is removed before each case, so the existence check below sees only what this
        // case wrote.
        QFile::remove(pdf);
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(RunReportCommand(c.args, m_out.path(), o, e), c.rc) << c.args.join(u' ').toStdString() << err.toStdString();
        EXPECT_TRUE((out + err).contains(QString::fromUtf8(c.message))) << (out + err).toStdString();
        // A PDF exists after a case exactly when that case exited with 0.
        EXPECT_EQ(QFile::exists(pdf), c.rc == 0);
    }
    reopen();
    EXPECT_EQ(pld(id), 0); // the command line never counts copies
}
