// The warranty card read back from a real PDF.
#include "PdfText.h"
#include "TestSupport.h"
#include "reports/WarrantyCard.h"
#include "reports/engine/PdfOutput.h"
#include "reports/engine/ReportRun.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QSqlQuery>

using namespace reports;

namespace {

// Each test inserts a document with document(), renders its warranty card to a PDF with card() and
// checks the text read back from that file.
class WarrantyCardTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // card() passes this settings object to every ReportRun, so the number format has to be
        // set here, before the first card is made.
        settings.formatdb = QStringLiteral("### ### ##0.###");
        // The UPDATE has no WHERE, so it rewrites every issuer row; the first test expects these
        // exact values on the card.
        ExecSql(QStringLiteral("UPDATE tulajdonos SET tulajdonos='Mirabox Bolt Kft.', irsz='6720', varos='Szeged', "
                               "cim='Kárász u. 5.', adoszam='12345678242'"));
        ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, cim_irsz, cim_varos, cim_cim, vevo, torolve) "
                               "VALUES ('Vevő Bt.', '1111', 'Budapest', 'Fő utca 1.', 'I', 'N')"));
        ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, "
                               "fiktiv, torolve) VALUES ('FURO', 'Ütvefúró gép', 'GEP', 'db', 0, 0, 0, 0, 'N', 'N')"));
    }
    int document(const QString &type, bool withLine)
    {
        // The customer is the highest ugyfel key, which is the row SetUp just inserted; 42 and the
        // date are read back as "42" and "2024.03.15".
        QSqlQuery q = store::run(QStringLiteral("INSERT INTO mozgas (prntip, mozgaz, datum, ugyfel, konyvelve, storno) "
                                                "VALUES (?, 42, '2024-03-15', (SELECT MAX(ugyfel) FROM ugyfel), 'I', 'N')"),
                                 {type});
        const int id = q.lastInsertId().toInt();
        // With withLine false the document has no line, which is the case where the card must
        // leave out the serial-number section.
        if (withLine)
            ExecSql(QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, gari) VALUES (?, 1, 'FURO', 2, 'AB12; CD3; ')"),
                    {id});
        return id;
    }
    QString card(int id)
    {
        ReportRun run(WarrantyCard(db(), id), db(), settings);
        // The file is named after the document id, so each card in a test gets its own file; for
        // example, id 3 gives card3.pdf.
        const QString path = m_out.filePath(QStringLiteral("card%1.pdf").arg(id));
        WritePdf(run, path);
        return testsupport::pdfText(path);
    }
    TBeall settings;
    QTemporaryDir m_out;
};

} // namespace

TEST_F(WarrantyCardTest, CardShowsIssuerCustomerAndSerials)
{
    const QString text = card(document(QStringLiteral("S"), true));
    for (const char *s : {"Garanciajegy", "szállítólevél", "42", "2024.03.15", "Kiállító adatai", "Mirabox Bolt Kft.", "6720, Szeged",
                          "Kárász u. 5.", "12345678242", "Ügyfél adatai", "Vevő Bt.", "1111, Budapest", "Fő utca 1.", "FURO",
                          "Ütvefúró gép", "gyártási számok", "AB12; CD3;", "QTX Mirabox", "Bizonylat nyomtatás"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

TEST_F(WarrantyCardTest, CompilationHasNoCustomerAndEmptyDocumentStillPrints)
{
    // Type "O" still has the customer from document(), yet the card must show no customer block.
    const QString compilation = card(document(QStringLiteral("O"), true));
    EXPECT_TRUE(compilation.contains(QStringLiteral("Összeállítás")));
    EXPECT_FALSE(compilation.contains(QStringLiteral("szállítólevél")));
    EXPECT_FALSE(compilation.contains(QStringLiteral("Ügyfél adatai")));
    EXPECT_FALSE(compilation.contains(QStringLiteral("Vevő Bt.")));

    const QString empty = card(document(QStringLiteral("S"), false));
    EXPECT_TRUE(empty.contains(QStringLiteral("Garanciajegy")));
    EXPECT_TRUE(empty.contains(QStringLiteral("Vevő Bt.")));
    EXPECT_FALSE(empty.contains(QStringLiteral("gyártási számok"))) << "no line, no detail";
}
