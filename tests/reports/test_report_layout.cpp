// What the printed page shows, read back from the PDF: names in Hungarian alphabetical order on
// either engine, and texts that never print over each other, whatever the amounts and names.
#include "PdfText.h"
#include "TestSupport.h"
#include "base/NumberFormat.h"
#include "reports/PartnerReports.h"
#include "reports/StockAlerts.h"
#include "reports/StockReports.h"
#include "reports/engine/PdfOutput.h"
#include "reports/engine/ReportRun.h"
#include "store/Collation.h"
#include "store/Sql.h"

#include <QSqlRecord>
#include <algorithm>

using namespace reports;

namespace {

// Names with accented initials, mixed case and the Cs digraph, given out of order, so a wrong
// collation shows as a misplaced name.
const QStringList kItemNames{"Zománcfesték", "Ásó nyéllel", "LED izzó", "Lakatoskalapács", "Csavarhúzó", "Cukorfogó",
                             "Öntözőkanna", "Olló", "ecset", "Élvédő", "Ezüst festék", "Ütvefúró", "Uborkagyalu"};
// Customers cover A/Á, E/É and C/Cs initials, plus a name starting with a lowercase letter.
const QStringList kCustomers{"Zöld Kert Bt.", "Építő Mester Kft.", "Eger Kft.", "Fa-Ker Kft.", "ezüst Bolt",
                             "Ágas Bt.", "Alma Kft.", "Csiga Bt.", "Cukor Kft."};

class ReportLayout : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        settings.formatdb = QStringLiteral("### ### ##0.###");
        settings.formatft = QStringLiteral("### ### ##0.00");
        // Every item goes into the single category K1, so the K1–K1 range covers them all.
        ExecSql(db(), QStringLiteral("INSERT INTO kategoria (kategoria, kategoria_nev) VALUES ('K1', 'Szerszám')"));
        int n = 0;
        // Codes run C01 to C13. Each item has a stock of 1, which is below the minimum of 5 set by
        // item(), so all of them are minimum-stock candidates.
        for (const QString &name : kItemNames) item(QStringLiteral("C%1").arg(++n, 2, 10, QLatin1Char('0')), name, 1, 100);
        // vevo 'I' marks customers, and the three partners below with 'N' are suppliers.
        for (const QString &name : kCustomers) partner(name, "I");
        partner(QStringLiteral("Zár Kft."), "N");
        partner(QStringLiteral("Építő Beszállító Kft."), "N");
        partner(QStringLiteral("Ács Bt."), "N");
    }
    void item(const QString &code, const QString &name, double stock, double price)
    {
        ExecSql(db(), QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, "
                                     "db, fiktiv, torolve, arlistaba, termekszam) VALUES (?, ?, 'K1', 'db', 5, ?, ?, ?, 'N', 'N', 'I', ?)"),
                {code, name, price, price, stock, code});
    }
    void partner(const QString &name, const char *side)
    {
        ExecSql(db(), QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, vevo, torolve, telefon, cim_irsz, cim_varos, cim_cim) "
                                     "VALUES (?, ?, 'N', '06-1-111', '1111', 'Budapest', 'Fő utca 1.')"),
                {name, QLatin1String(side)});
    }
    QString pdf(const ReportDefinition &def)
    {
        // No time is passed here, unlike the engine tests.
        ReportRun run(def, db(), settings);
        // Each call writes a new numbered file, so several reports in one test never overwrite one
        // another.
        const QString path = m_out.filePath(QStringLiteral("r%1.pdf").arg(++m_n));
        WritePdf(run, path);
        return path;
    }
    // The names in the order the text shows them.
    static QStringList printedOrder(const QString &text, QStringList names)
    {
        // A missing name would give indexOf −1 and sort first, so its presence is asserted before
        // sorting.
        for (const QString &n : names) EXPECT_TRUE(text.contains(n)) << n.toStdString() << "\n" << text.toStdString();
        // Names are ordered by where they first occur in the extracted text.
        std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) { return text.indexOf(a) < text.indexOf(b); });
        return names;
    }
    static QStringList alphabetical(QStringList names)
    {
        // store::compareNames gives the reference order that the printed and queried orders must
        // match.
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return store::compareNames(a, b) < 0; });
        return names;
    }

    TBeall settings;
    QTemporaryDir m_out;
    int m_n = 0;
};

} // namespace

TEST_F(ReportLayout, NamesPrintInHungarianAlphabeticalOrder)
{
    const QStringList expected = alphabetical(kItemNames);
    // The faults seen: Á after Z, capitals before small letters.
    ASSERT_LT(expected.indexOf("Ásó nyéllel"), expected.indexOf("Zománcfesték"));
    ASSERT_LT(expected.indexOf("Lakatoskalapács"), expected.indexOf("LED izzó"));
    // In this order "Cukorfogó" comes before "Csavarhúzó", so Cs sorts after every other C word,
    // as a letter of its own.
    ASSERT_LT(expected.indexOf("Cukorfogó"), expected.indexOf("Csavarhúzó"));
    // Both by-name price list layouts must print the items in the same collated order.
    for (PriceList kind : {PriceList::DetailedByName, PriceList::TwoColumnsByName}) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(printedOrder(testsupport::pdfText(pdf(PriceListReport(db(), kind, "K1", "K1", true, true))), kItemNames), expected);
    }

    // The minimum-stock window ordered by name or by supplier (all items are below their minimum).
    QSqlQuery q = store::run(db(), MinStockSql(db(), QStringLiteral("cikkszam_nev")));
    QStringList window;
    while (q.next()) window << q.value(QStringLiteral("cikkszam_nev")).toString();
    EXPECT_EQ(window, expected);
}

TEST_F(ReportLayout, PartnerListGroupsByInitialInAlphabeticalOrder)
{
    // The expected initials and name order for customers and for suppliers. A and Á, and E and É,
    // head separate groups, and "ezüst Bolt" falls under E.
    const struct { bool customers; QStringList letters; QStringList names; } sides[] = {
        {true, {"A", "Á", "C", "E", "É", "F", "Z"},
         {"Alma Kft.", "Ágas Bt.", "Cukor Kft.", "Csiga Bt.", "Eger Kft.", "ezüst Bolt", "Építő Mester Kft.", "Fa-Ker Kft.",
          "Zöld Kert Bt."}},
        {false, {"Á", "É", "Z"}, {"Ács Bt.", "Építő Beszállító Kft.", "Zár Kft."}},
    };
    for (const auto &side : sides) {
        SCOPED_TRACE(side.customers);
        const QString text = testsupport::pdfText(pdf(PartnerList(db(), side.customers)));
        QStringList letters;
        // Initial headings are recognised in the extracted text as lines of a single character
        // once trimmed.
        for (const QString &line : text.split(u'\n'))
            if (line.trimmed().size() == 1) letters << line.trimmed();
        EXPECT_EQ(letters, side.letters) << text.toStdString();
        EXPECT_EQ(printedOrder(text, side.names), side.names);
    }
}

TEST_F(ReportLayout, LongAmountsNamesAndNegativeStockNeverPrintOverEachOther)
{
    // A 13-digit stock value, a category total over a billion, a name of the full 50 characters,
    // negative stock and a partner name as long as the field holds.
    item("NAGY", "Nagyon hosszú nevű cikk, amely kitölti a teljes me", 987654.321, 1234567.89);
    item("MINUSZ", "Mínusz készlet", -12.5, 999999.99);
    ExecSql(db(), QStringLiteral("UPDATE ugyfel SET ugyfel_nev = ? WHERE ugyfel_nev = 'Zár Kft.'"),
            {QStringLiteral("Zárszerkezet Gyártó és Forgalmazó Korlátolt Felelő")});
    // Every item gets the lowest-numbered supplier, so the by-supplier and supplier reports have
    // rows to print.
    ExecSql(db(), QStringLiteral("UPDATE cikkszam SET ugyfel = (SELECT MIN(ugyfel) FROM ugyfel WHERE vevo = 'N')"));
    ExecSql(db(), QStringLiteral("UPDATE tulajdonos SET tulajdonos = ?, irsz = '1111', varos = 'Budapest', cim = ?"),
            {QStringLiteral("Nagyon hosszú nevű tulajdonos Korlátolt Felelősség"),
             QStringLiteral("Hosszú utcanév a város szélén 123/B. IV. emelet 1.")});
    // The precondition asserts the grand total has more than 12 digits before the part of the
    // integer picture, so the widest amounts are tested.
    const double total = SqlFloat(db(), QStringLiteral("SELECT SUM(nyilv_ar * db) FROM cikkszam"), 0);
    ASSERT_GT(total, 1e12);

    const struct { const char *name; ReportDefinition def; } reports[] = {
        {"stock", StockReport("K1", "K1", true)},
        {"minimum", StockReport("K1", "K1", true, true)},
        {"retail", StockRetailReport("K1", "K1", true)},
        {"count sheet", CountSheetReport("K1", "K1")},
        {"item list", ItemListReport("K1", "K1")},
        {"price list", PriceListReport(db(), PriceList::Detailed, "K1", "K1", true, true)},
        {"two columns", PriceListReport(db(), PriceList::TwoColumns, "K1", "K1")},
        {"compact", PriceListReport(db(), PriceList::Compact, "K1", "K1")},
        {"by supplier", MinStockReport(db(), QString(), QString())},
        {"suppliers", PartnerList(db(), false)},
    };
    for (const auto &r : reports) {
        SCOPED_TRACE(r.name);
        const QString path = pdf(r.def);
        const QList<testsupport::PdfWord> words = testsupport::pdfWords(path);
        ASSERT_FALSE(words.isEmpty());
        // overlappingWords reports every pair of words whose boxes intersect on a page. An empty
        // result means nothing printed over anything else.
        const QStringList overlaps = testsupport::overlappingWords(words);
        EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join(u'\n').toStdString();
    }
    // The whole total is printed, first digit included, apart from its label.
    const QString stock = testsupport::pdfText(pdf(StockReport("K1", "K1", true)));
    // The trailing space checks that the label is separated from the number, not run into it.
    EXPECT_TRUE(stock.contains(QStringLiteral("mindösszesen ")));
    // The grand total must appear fully formatted, with its leading digit group.
    EXPECT_TRUE(stock.contains(FormatFloat(settings.formatft, total))) << stock.toStdString();
}
