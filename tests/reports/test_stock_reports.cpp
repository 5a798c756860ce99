// Stock, price-list and movement reports rendered on the demo shop and read back from the PDF;
// the expected figures are computed here from the items and the stock card, not by the reports.
#include "PdfText.h"
#include "TestSupport.h"
#include "app/DemoShop.h"
#include "app/ReportCommand.h"
#include "base/NumberFormat.h"
#include "movements/Posting.h"
#include "reports/MovementReports.h"
#include "reports/ReportCatalog.h"
#include "reports/StockCatalog.h"
#include "reports/StockReports.h"
#include "reports/engine/PdfOutput.h"
#include "reports/engine/ReportRun.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

using namespace reports;

namespace {

// Works on the populated demo shop and compares report text with figures computed directly from
// its tables.
class StockReportTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        PopulateDemoShop(db());
        settings.formatdb = QStringLiteral("### ### ##0.###");
        settings.formatft = QStringLiteral("### ### ##0.00");
        // The lowest and highest category codes, so a range from first to last covers every
        // category.
        first = SqlText(db(), QStringLiteral("SELECT MIN(kategoria) FROM kategoria"), QString());
        last = SqlText(db(), QStringLiteral("SELECT MAX(kategoria) FROM kategoria"), QString());
    }

    QString pdfOf(const ReportDefinition &def)
    {
        ReportRun run(def, db(), settings);
        const QString path = m_out.filePath(QStringLiteral("r%1.pdf").arg(++m_n));
        WritePdf(run, path);
        return testsupport::pdfText(path);
    }

    // Formats amounts and quantities with the same pictures the reports use, so expected strings
    // match the printed ones.
    QString ft(double v) const { return FormatFloat(settings.formatft, v); }
    QString dbq(double v) const { return FormatFloat(settings.formatdb, v); }
    double sql(const QString &s, const QVariantList &binds = {}) { return SqlFloat(db(), s, 0, binds); }
    void exec(const QString &s, const QVariantList &binds = {}) { ExecSql(db(), s, binds); }

    // The line of the text that holds all the parts, in order.
    static bool lineWith(const QString &text, const QStringList &parts)
    {
        for (const QString &line : text.split(u'\n')) {
            int at = 0;
            bool all = true;
            for (const QString &p : parts) {
                at = line.indexOf(p, at);
                if (at < 0) { all = false; break; }
                at += int(p.size());
            }
            if (all) return true;
        }
        return false;
    }

    TBeall settings;
    QString first, last;
    QTemporaryDir m_out;
    int m_n = 0;
};

} // namespace

TEST_F(StockReportTest, StockListPrintsCategoryGroupsTotalsAndFooter)
{
    const QString text = pdfOf(StockReport(first, last, false));
    // Expected figures follow the conditions the test assumes for the stock list: items not
    // deleted and with positive stock.
    const double vas = sql(QStringLiteral("SELECT SUM(nyilv_ar*db) FROM cikkszam WHERE torolve='N' AND db>0 AND kategoria='VAS'"));
    const double all = sql(QStringLiteral("SELECT SUM(nyilv_ar*db) FROM cikkszam WHERE torolve='N' AND db>0"));
    ASSERT_GT(vas, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("Raktári készletek"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Nyilvántartási áron")));
    // The header prints the category range exactly as given, as "first - last".
    EXPECT_TRUE(text.contains(first + QStringLiteral(" - ") + last));
    EXPECT_TRUE(text.contains(QStringLiteral("Vasáru, kötőelem")));
    // The group total label and the VAS sum must sit on one line, in that order.
    EXPECT_TRUE(lineWith(text, {QStringLiteral("Érték nyilvántartási áron összesen"), ft(vas)})) << text.toStdString();
    EXPECT_TRUE(lineWith(text, {QStringLiteral("Érték nyilvántartási áron mindösszesen"), ft(all)}));
    EXPECT_TRUE(text.contains(QStringLiteral("qrKeszlet")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mirabox Minta Barkácsbolt Kft.")));
    EXPECT_TRUE(text.contains(QStringLiteral("1111 Budapest, Minta utca 1.")));

    const double retail = sql(QStringLiteral("SELECT SUM(kisker_ar*db) FROM cikkszam WHERE torolve='N' AND db>0"));
    const QString text2 = pdfOf(StockRetailReport(first, last, false));
    EXPECT_TRUE(text2.contains(QStringLiteral("Kereskedelmi áron")));
    EXPECT_TRUE(lineWith(text2, {QStringLiteral("Érték kisker. áron mindösszesen"), ft(retail)})) << text2.toStdString();
}

TEST_F(StockReportTest, ZeroAndNegativeStockOnlyWithTheTick)
{
    // ASO gets negative stock and GEREBLYE zero stock, so only the tick should bring them into the
    // list.
    exec(QStringLiteral("UPDATE cikkszam SET db=-2, nyilv_ar=100, kisker_ar=150 WHERE cikkszam='ASO'"));
    exec(QStringLiteral("UPDATE cikkszam SET db=0 WHERE cikkszam='GEREBLYE'"));
    const double positive = sql(QStringLiteral("SELECT SUM(nyilv_ar*db) FROM cikkszam WHERE torolve='N' AND db>0"));
    const double any = sql(QStringLiteral("SELECT SUM(nyilv_ar*db) FROM cikkszam WHERE torolve='N'"));
    // ASO adds −2 × 100 = −200, so the total over all items is below the positive-only total.
    ASSERT_LT(any, positive);
    for (const bool zero : {false, true}) {
        const QString text = pdfOf(StockReport(first, last, zero));
        EXPECT_EQ(text.contains(QStringLiteral("ASO")), zero);
        EXPECT_EQ(text.contains(QStringLiteral("GEREBLYE")), zero);
        // The grand total follows the same filter as the rows, so with the tick it includes ASO's
        // negative value.
        EXPECT_TRUE(lineWith(text, {QStringLiteral("mindösszesen"), ft(zero ? any : positive)})) << zero;
        EXPECT_EQ(pdfOf(StockRetailReport(first, last, zero)).contains(QStringLiteral("ASO")), zero);
    }
}

TEST_F(StockReportTest, MinimumModeListsTrackedItemsAtOrBelowTheirMinimum)
{
    // Clears every minimum first, so only the items set below can qualify.
    exec(QStringLiteral("UPDATE cikkszam SET minkeszlet=0"));
    exec(QStringLiteral("UPDATE cikkszam SET minkeszlet=db WHERE cikkszam='KALAPACS'"));           // equal: listed
    exec(QStringLiteral("UPDATE cikkszam SET minkeszlet=db+5 WHERE cikkszam='ECSET50'"));          // below: listed
    exec(QStringLiteral("UPDATE cikkszam SET minkeszlet=db-1 WHERE cikkszam='HIGITO1'"));          // above: not
    exec(QStringLiteral("UPDATE cikkszam SET db=0 WHERE cikkszam='ASO'"));                          // no minimum: not
    exec(QStringLiteral("UPDATE cikkszam SET minkeszlet=5 WHERE cikkszam='KISZALLITAS'"));         // a service: not
    const QString text = pdfOf(StockReport(first, last, false, true));
    EXPECT_TRUE(text.contains(QStringLiteral("Minimumkészlet alatti cikkek")));
    EXPECT_TRUE(text.contains(QStringLiteral("beszállító")));
    EXPECT_TRUE(text.contains(QStringLiteral("KALAPACS")));
    EXPECT_TRUE(text.contains(QStringLiteral("ECSET50")));
    for (const char *absent : {"HIGITO1", "ASO ", "KISZALLITAS"}) EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
}

TEST_F(StockReportTest, WhichListsCarryAnItemOfAnUnknownCategoryOrOffThePriceList)
{
    exec(QStringLiteral("UPDATE cikkszam SET kategoria='VASX' WHERE cikkszam='KALAPACS'"));   // no such category
    exec(QStringLiteral("UPDATE cikkszam SET arlistaba='N' WHERE cikkszam='ECSET50'"));
    // The range from an empty code to "ZZZ" spans every category code, so only a report's own
    // filtering can leave an item out.
    const QString z = QStringLiteral("ZZZ");
    const struct {
        const char *name;
        ReportDefinition def;
        // For each report, whether the item with an unknown category and the item taken off the
        // price list should appear.
        bool unknownCategory, offPriceList;
    } cases[] = {
        {"item list", ItemListReport(QString(), z), true, true},
        {"stock", StockReport(QString(), z, true), true, true},
        {"retail stock", StockRetailReport(QString(), z, true), true, true},
        {"count sheet", CountSheetReport(QString(), z), false, true},
        {"price list", PriceListReport(db(), PriceList::Detailed, QString(), z), false, false},
        {"price list by name", PriceListReport(db(), PriceList::DetailedByName, QString(), z), false, false},
        {"two columns", PriceListReport(db(), PriceList::TwoColumns, QString(), z), false, false},
        {"two columns by name", PriceListReport(db(), PriceList::TwoColumnsByName, QString(), z), false, false},
        {"compact", PriceListReport(db(), PriceList::Compact, QString(), z), false, false},
    };
    const QString hammer = SqlText(db(), QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam='KALAPACS'"), QString());
    const QString brush = SqlText(db(), QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam='ECSET50'"), QString());
    for (const auto &c : cases) {
        // simplified() collapses the whitespace in both the text and the name, so spacing in the
        // extracted PDF text does not affect the match.
        const QString text = pdfOf(c.def).simplified();
        EXPECT_EQ(text.contains(hammer.simplified()), c.unknownCategory) << c.name;
        EXPECT_EQ(text.contains(brush.simplified()), c.offPriceList) << c.name;
    }
}

TEST_F(StockReportTest, ReversedRangeOrUnknownCodeGivesTheFrameWithZeroTotals)
{
    // One case has a range whose start is after its end, and the other names a code that does not
    // exist. Both must give an empty listing.
    for (const auto &[a, b] : {std::pair{last, first}, std::pair{QStringLiteral("NINCS"), QStringLiteral("NINCS")}}) {
        const QString text = pdfOf(StockReport(a, b, true));
        EXPECT_TRUE(text.contains(QStringLiteral("Raktári készletek")));
        // The header echoes the range as given, even when it is reversed.
        EXPECT_TRUE(text.contains(a + QStringLiteral(" - ") + b));
        EXPECT_TRUE(lineWith(text, {QStringLiteral("mindösszesen"), ft(0)})) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("oldal: 1")));
        EXPECT_FALSE(text.contains(QStringLiteral("CSAVAR")));
    }
}

TEST_F(StockReportTest, CountSheetHasSignatureLinesAndPriceListsTheirColumns)
{
    const QString sheet = pdfOf(CountSheetReport(first, last));
    for (const char *s : {"Leltárfelvételi lap", "teljes készlet", "felvéve", "felvette", "ellenőrizte", "nyilv.ár"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(s))) << s;

    const double price = sql(QStringLiteral("SELECT kisker_ar FROM cikkszam WHERE cikkszam='KALAPACS'"));
    const double book = sql(QStringLiteral("SELECT nyilv_ar FROM cikkszam WHERE cikkszam='KALAPACS'"));
    // With both price flags set, both the retail and the book price of KALAPACS must print. With
    // both cleared, neither price prints, but the item still does.
    const QString both = pdfOf(PriceListReport(db(), PriceList::Detailed, first, last, true, true));
    EXPECT_TRUE(both.contains(QStringLiteral("nyilv.ár (nettó)")));
    EXPECT_TRUE(both.contains(ft(price)) && both.contains(ft(book)));
    const QString none = pdfOf(PriceListReport(db(), PriceList::Detailed, first, last, false, false));
    EXPECT_FALSE(none.contains(QStringLiteral("ár (nettó)")));
    EXPECT_FALSE(none.contains(ft(price)));
    EXPECT_TRUE(none.contains(QStringLiteral("KALAPACS")));
}

TEST_F(StockReportTest, CompactPriceListFlowsThroughFourColumns)
{
    // 220 extra items in VAS give the compact list enough rows to fill all four page columns.
    for (int i = 0; i < 220; ++i)
        exec(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, "
                            "fiktiv, torolve, arlistaba) VALUES (?, ?, 'VAS', 'db', 0, 10, 5, 1, 'N', 'N', 'I')"),
             {QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Tcikk%1").arg(i, 3, 10, QLatin1Char('0'))});
    ReportDefinition def = PriceListReport(db(), PriceList::Compact, first, last);
    ReportRun run(def, db(), settings);
    // The compact price list is printed in landscape.
    EXPECT_GT(run.pageSize().width(), run.pageSize().height());
    const QString text = pdfOf(def);
    bool fourOnALine = false;
    // Four prices side by side: one from each page column.
    for (const QString &line : text.split(u'\n')) fourOnALine |= line.count(QRegularExpression(QStringLiteral("\\d,\\d\\d\\b"))) == 4;
    EXPECT_TRUE(fourOnALine) << text.left(3000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Mirabox Minta Barkácsbolt Kft.")));
    EXPECT_FALSE(text.contains(QStringLiteral("Árlista nyomtatás")));   // no footer title
    EXPECT_TRUE(text.contains(QStringLiteral("qrArlista3")));
}

TEST_F(StockReportTest, StockChangeAndWhatHappenedAgreeWithTheStockCard)
{
    const QDate today = QDate::currentDate();
    const QDate from = today.addDays(-15), to = today;
    // A delivery note reversed in the period: counted by neither report, still on the stock card.
    const int reversed = SqlInt(db(), QStringLiteral("SELECT mozgas FROM mozgas WHERE prntip='S' AND datum=?"), -1,
                                {today.addDays(-10).toString(Qt::ISODate)});
    ASSERT_GT(reversed, 0);
    exec(QStringLiteral("UPDATE mozgas SET storno='I' WHERE mozgas=?"), {reversed});
    // Reposts the document after marking it reversed, so its effect on the stock card reflects the
    // reversal.
    movements::PostDocument(db(), settings, QStringLiteral("S"), reversed, true);

    // From the card: rows of the period whose document is posted and not reversed.
    const QString card = QStringLiteral(
        "FROM cikkkarton k JOIN mozgas m ON m.mozgas=k.mozgas JOIN prntip t ON t.prntip=k.prntip "
        "WHERE m.storno='N' AND m.konyvelve='I' AND k.datum>=? AND k.datum<=? ");
    const QVariantList period{from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
    const QString change = pdfOf(StockChangeReport(from, to));
    for (const char *item : {"HENGER18", "FALFESTEK5", "IZZO60"}) {
        const QVariantList b = period + QVariantList{QLatin1String(item)};
        const double odb = sql(QStringLiteral("SELECT SUM(k.db) ") + card + QStringLiteral("AND k.cikkszam=?"), b);
        // The value is the negated sum of quantity × price over the item's card rows in the
        // period.
        const double netto = sql(QStringLiteral("SELECT SUM(-k.db*k.ar) ") + card + QStringLiteral("AND k.cikkszam=?"), b);
        const double stock = sql(QStringLiteral("SELECT db FROM cikkszam WHERE cikkszam=?"), {QLatin1String(item)});
        // The item's line must show the code, the current stock, the period change and the value,
        // in this order.
        EXPECT_TRUE(lineWith(change, {QLatin1String(item), dbq(stock), dbq(odb), ft(netto)})) << item << change.toStdString();
    }
    // An item with no line in the period is listed with empty change and value.
    const double untouched = sql(QStringLiteral("SELECT db FROM cikkszam WHERE cikkszam='CSAVAR5X60'"));
    bool listedBare = false;
    for (const QString &line : change.split(u'\n'))
        if (line.contains(QStringLiteral("CSAVAR5X60"))) listedBare = line.trimmed().endsWith(QStringLiteral(" ") + dbq(untouched));
    EXPECT_TRUE(listedBare);

    // Mi történt: card quantities carry the stock sign; the sales sign values them.
    const double total = sql(QStringLiteral("SELECT SUM(k.db*t.szorzo*k.ar*t.cszorzo) ") + card + QStringLiteral("AND t.cszorzo<>0"), period);
    const QDate day = today.addDays(-14);
    // Three binds with the same day: two for the period placeholders and one for k.datum, so only
    // that day is summed.
    const double dayTotal = sql(QStringLiteral("SELECT SUM(k.db*t.szorzo*k.ar*t.cszorzo) ") + card + QStringLiteral("AND t.cszorzo<>0 AND k.datum=?"),
                                {day.toString(Qt::ISODate), day.toString(Qt::ISODate), day.toString(Qt::ISODate)});
    const QString what = pdfOf(WhatHappenedReport(from, to));
    ASSERT_NE(total, 0);
    EXPECT_TRUE(lineWith(what, {QStringLiteral("mindösszesen"), ft(total)})) << what.toStdString();
    // The day's heading is printed in yyyy.MM.dd form.
    EXPECT_TRUE(what.contains(day.toString(QStringLiteral("yyyy.MM.dd"))));
    EXPECT_TRUE(lineWith(what, {QStringLiteral("összesen"), ft(dayTotal)}));
    EXPECT_FALSE(what.contains(QStringLiteral("IZZO60")));      // scrapping has no sales sign
    EXPECT_FALSE(what.contains(QStringLiteral("VIRAGFOLD")));   // only on the reversed note

    // The stock card lists the reversed note's rows all the same.
    const QString cardText = pdfOf(StockCardReport(QStringLiteral("VIRAGFOLD"), from, to));
    EXPECT_TRUE(cardText.contains(QStringLiteral("Cikk karton")));
    // At least two delivery-note rows are expected for this item: the original and its reversal
    // both stay on the card.
    EXPECT_GE(cardText.count(QStringLiteral("Szállítólevél")), 2) << cardText.toStdString();
}

TEST_F(StockReportTest, MovementReportsOfOneItemAndOneType)
{
    const QDate today = QDate::currentDate();
    const QDate from = today.addMonths(-2);
    const QString moves = pdfOf(ItemMovesReport(QStringLiteral("HENGER18"), from, today));
    // Receipt of 10 at 780, the delivery of 1 at 1490, the return of 1 at 1490.
    EXPECT_TRUE(moves.contains(QStringLiteral("Festőhenger")) || moves.contains(QStringLiteral("HENGER18")));
    // The receipt of 10 at 780 totals 10 × 780 = 7800.
    EXPECT_TRUE(lineWith(moves, {QStringLiteral("mozgás összesen"), dbq(10), ft(7800)})) << moves.toStdString();
    EXPECT_TRUE(lineWith(moves, {QStringLiteral("mozgás összesen"), dbq(1), ft(1490)}));
    EXPECT_TRUE(moves.contains(QStringLiteral("Visszáru")));

    // No movement: the frame only, with a blank item heading.
    const QString none = pdfOf(ItemMovesReport(QStringLiteral("HENGER18"), today.addYears(1), today.addYears(2)));
    EXPECT_TRUE(none.contains(QStringLiteral("Egy cikk mozgásai")));
    // The item heading stays blank, so the code never appears.
    EXPECT_FALSE(none.contains(QStringLiteral("HENGER18")));
    EXPECT_FALSE(none.contains(QStringLiteral("mozgás összesen")));

    // The expected total sums price × quantity over every type-S document row.
    const double sold = sql(QStringLiteral("SELECT SUM(s.ar*s.db) FROM mozgas_sorok s JOIN mozgas m ON m.mozgas=s.mozgas "
                                           "JOIN cikkszam c ON c.cikkszam=s.cikkszam WHERE m.prntip='S'"));
    const QString items = pdfOf(MovedItemsReport(QStringLiteral("S"), from, today));
    EXPECT_TRUE(lineWith(items, {QStringLiteral("összesen"), ft(sold)})) << items.toStdString();
    // The summary total comes from the posted document headers' amounts, not from their rows.
    const double notes = sql(QStringLiteral("SELECT SUM(ar) FROM mozgas WHERE prntip='S' AND konyvelve='I'"));
    const QString summary = pdfOf(MovementSummaryReport(QStringLiteral("S"), from, today));
    EXPECT_TRUE(lineWith(summary, {QStringLiteral("Mozgás típus összesen"), ft(notes)})) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Vevő vásárlásai időszakban")));
    // A period whose start is after its end counts nothing.
    EXPECT_FALSE(pdfOf(MovementSummaryReport(QStringLiteral("S"), today, from)).contains(QStringLiteral("Mozgás típus összesen")));
}

TEST_F(StockReportTest, SnapshotReportGroupTotalsAddUpToTheSummary)
{
    exec(QStringLiteral("INSERT INTO cikkment (datum, cikkszam, cikkszam_nev, kategoria, mert, kisker_ar, nyilv_ar, db) "
                        "SELECT '2024.03.05', cikkszam, cikkszam_nev, kategoria, mert, kisker_ar, nyilv_ar, db FROM cikkszam"));
    const double vas = sql(QStringLiteral("SELECT SUM(nyilv_ar*db) FROM cikkment WHERE kategoria='VAS'"));
    const double all = sql(QStringLiteral("SELECT SUM(nyilv_ar*db) FROM cikkment"));
    const QString text = pdfOf(SnapshotReport(QStringLiteral("2024.03.05")));
    EXPECT_TRUE(text.contains(QStringLiteral("2024.03.05")));
    EXPECT_TRUE(text.contains(QStringLiteral("rendelkezésre")));
    EXPECT_TRUE(lineWith(text, {QStringLiteral("ántartási áron összesen"), ft(vas)}));
    EXPECT_TRUE(lineWith(text, {QStringLiteral("Érték nyilvántartási áron mindösszesen"), ft(all)}));
}

TEST_F(StockReportTest, EveryStockAndMovementReportRendersFromTheCommandLine)
{
    // An empty settings file in the folder passed to RunReportCommand as its second argument.
    QFile ini(m_out.filePath(QStringLiteral("QTX_Mirabox.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    const QString pdf = m_out.filePath(QStringLiteral("cli.pdf"));
    const QString from = QDate::currentDate().addMonths(-2).toString(QStringLiteral("yyyy.MM.dd"));
    const QString to = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    for (const CatalogEntry &e : StockReportCatalog()) {
        // Each catalog entry gets only the options its needs flags call for, on top of the report
        // id, target and database.
        QStringList args{"--report", e.id, "--pdf", pdf, "--database", folder()};
        // The category range is passed as one argument joined by '-'.
        if (e.needs & NeedCategory) args << "--category" << first + u'-' + last;
        if (e.needs & (NeedPeriod | NeedDay)) args << "--from" << from;
        if (e.needs & NeedPeriod) args << "--to" << to;
        // The item and type are given in lowercase, and the report must still print HENGER18, so
        // the command accepts them in lowercase.
        if (e.needs & NeedItem) args << "--item" << "henger18";
        if (e.needs & NeedType) args << "--type" << "s";
        // Removing the old output first means the existence check proves this run wrote the file.
        QFile::remove(pdf);
        QString out, err;
        QTextStream o(&out), x(&err);
        EXPECT_EQ(RunReportCommand(args, m_out.path(), o, x), 0) << e.id.toStdString() << err.toStdString();
        EXPECT_TRUE(QFile::exists(pdf)) << e.id.toStdString();
        if (e.needs & NeedItem) EXPECT_TRUE(testsupport::pdfText(pdf).contains(QStringLiteral("HENGER18"))) << e.id.toStdString();
    }
    QString out, err;
    QTextStream o(&out), x(&err);
    // qrEgyCikkMozog without --item must exit with code 2, and the error text must name the
    // missing option.
    EXPECT_EQ(RunReportCommand({"--report", "qrEgyCikkMozog", "--from", from, "--to", to, "--pdf", pdf, "--database", folder()},
                               m_out.path(), o, x), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("--item")));
}

TEST(StockChangeMail, LinesCutAndPadded)
{
    const QString text = StockChangeMailText(QStringLiteral("2024.03.01 - 2024.03.31"),
                                             {{QStringLiteral("ABCDEFGHIJKLMNOPQ"), QStringLiteral("Nagyon hosszú megnevezésű cikk"), 12.5, -3},
                                              {QStringLiteral("X"), QStringLiteral("Rövid"), 1234567890, 0}});
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Készletek, és készletváltozások"));
    EXPECT_EQ(lines[1], QStringLiteral("2024.03.01 - 2024.03.31"));
    EXPECT_EQ(lines[2], QString());
    // The code is cut to 15 characters and the name to 21. Each number is right-aligned in a
    // 9-character field.
    EXPECT_EQ(lines[4], QStringLiteral("ABCDEFGHIJKLMNO") + QStringLiteral("Nagyon hosszú megnev") + u'e'
                            + QStringLiteral("     12,5") + QStringLiteral("       -3"));
    // Short values are padded to the same widths, while a 10-digit quantity is printed whole,
    // wider than its 9-character field.
    EXPECT_EQ(lines[5], QStringLiteral("X              Rövid                1234567890        0"));
}

TEST(DocumentSearch, NumberKeepsDigitsOnly)
{
    // Leading letters, dashes and surrounding spaces are skipped. Zero, text with no digits, and
    // "1.5" give −1.
    const struct { const char *typed; int number; } cases[] = {
        {"B-00012", 12}, {"12", 12}, {" 7 ", 7}, {"abc", -1}, {"", -1}, {"0", -1}, {"B-0", -1}, {"1.5", -1},
    };
    for (const auto &c : cases) EXPECT_EQ(ParseDocumentNumber(QString::fromUtf8(c.typed)), c.number) << c.typed;
}
