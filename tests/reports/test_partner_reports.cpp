// Partner, stock-alert and sales reports on a small shop whose every figure is known: returns,
// reversed documents and partners without rows are where these reports go wrong.
#include "PdfText.h"
#include "TestSupport.h"
#include "reports/PartnerReports.h"
#include "reports/SalesReports.h"
#include "reports/StockAlerts.h"
#include "reports/engine/PdfOutput.h"
#include "reports/engine/ReportRun.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace reports;

namespace {

const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);

class PartnerReportTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        settings.formatdb = QStringLiteral("### ##0.##");
        settings.formatft = QStringLiteral("### ### ##0");
        abel = partner("Ábel Bt.", "I");
        zoli = partner("Zoli Kft.", "I");
        idle = partner("Csendes Vevő", "I");
        supplier = partner("Szállító Zrt.", "N");
        item("ALMA", "K1", 10, 0, -1);
        item("KORTE", "K2", 3, 5, supplier);
    }
    int partner(const char *name, const char *side)
    {
        return store::run(db(), QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, vevo, torolve, telefon, cim_irsz, cim_varos) "
                                               "VALUES (?, ?, 'N', '06-1-111', '1111', 'Budapest')"),
                          {QString::fromUtf8(name), QLatin1String(side)})
            .lastInsertId()
            .toInt();
    }
    void item(const QString &code, const QString &category, double stock, double minimum, int supplierId)
    {
        ExecSql(db(), QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, "
                                     "nyilv_ar, db, fiktiv, torolve, ugyfel, ubeszar) VALUES (?, ?, ?, 'db', ?, 0, 10, ?, 'N', 'N', ?, 7)"),
                {code, code.toLower() + QStringLiteral(" neve"), category, minimum, stock,
                 supplierId > 0 ? QVariant(supplierId) : QVariant()});
    }
    // A document with its stored totals, as posting leaves them.
    int doc(const QString &type, int partnerId, const QDate &date, const QList<std::tuple<QString, double, double>> &lines,
            const char *storno = "N")
    {
        double total = 0;
        for (const auto &[code, qty, price] : lines) total += qty * price;
        const int id = store::run(db(), QStringLiteral("INSERT INTO mozgas (prntip, mozgaz, datum, ugyfel, konyvelve, storno, ar, "
                                                       "kisker_ar, nyilv_ar) VALUES (?, ?, ?, ?, 'I', ?, ?, ?, ?)"),
                                  {type, ++number, date.toString(Qt::ISODate), partnerId, QLatin1String(storno), total,
                                   total * 2, total / 2})
                           .lastInsertId()
                           .toInt();
        int sor = 0;
        for (const auto &[code, qty, price] : lines)
            ExecSql(db(), QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, ar) VALUES (?, ?, ?, ?, ?)"),
                    {id, ++sor, code, qty, price});
        return id;
    }
    // The usual month: a delivery and a return for Ábel, a reversed delivery, Zoli with a return
    // only, a receipt, a register sale and a delivery outside the period.
    void month()
    {
        doc("S", abel, QDate(2024, 3, 5), {{"ALMA", 5, 100}, {"KORTE", 1, 40}});
        doc("V", abel, QDate(2024, 3, 6), {{"ALMA", 2, 100}});
        doc("S", abel, QDate(2024, 3, 7), {{"ALMA", 3, 100}}, "I");
        doc("V", zoli, QDate(2024, 3, 31), {{"KORTE", 1, 50}});
        doc("B", supplier, QDate(2024, 3, 1), {{"ALMA", 10, 60}});
        doc("Z", zoli, QDate(2024, 3, 8), {{"KORTE", 4, 30}});
        doc("S", zoli, QDate(2024, 4, 1), {{"ALMA", 1, 1000}});
    }
    QString pdf(const ReportDefinition &def)
    {
        ReportRun run(def, db(), settings);
        const QString path = m_out.filePath(QStringLiteral("r%1.pdf").arg(++m_n));
        WritePdf(run, path);
        return testsupport::pdfText(path);
    }
    static void expectAll(const QString &text, std::initializer_list<const char *> parts)
    {
        for (const char *p : parts) EXPECT_TRUE(text.contains(QString::fromUtf8(p))) << p << "\n" << text.toStdString();
    }
    QList<QVector<QVariant>> rows(const QString &sql, const QVariantList &binds)
    {
        QList<QVector<QVariant>> out;
        QSqlQuery q = store::run(db(), sql, binds);
        while (q.next()) {
            QVector<QVariant> r;
            for (int i = 0; i < q.record().count(); ++i) r << q.value(i);
            out << r;
        }
        return out;
    }

    TBeall settings;
    int abel = -1, zoli = -1, idle = -1, supplier = -1, number = 0;
    QTemporaryDir m_out;
    int m_n = 0;
};

} // namespace

TEST_F(PartnerReportTest, DeliveriesCarryTheTurnoverSignAndSkipReversedDocuments)
{
    month();
    const QString detailed = pdf(PartnerMovesDetailed(db(), false, kFrom, kTo));
    expectAll(detailed, {"Kiszállítások időszakra vevőnként", "2024.03.01 - 2024.03.31", "S-00001", "V-00002", "V-00004",
                         "-200,0", "-50,0", "540,0", "mozgás összesen", "qrVevoVesz", "Mozgások elemzése - ügyfelenként"});
    // Ábel's delivery notes and returns are two groups, each with its own total; the reversed note,
    // the receipt and April's note are not there.
    EXPECT_EQ(detailed.count(QStringLiteral("Ábel Bt.")), 2) << detailed.toStdString();
    EXPECT_FALSE(detailed.contains(QStringLiteral("S-00003")));
    EXPECT_FALSE(detailed.contains(QStringLiteral("B-00005")));
    EXPECT_FALSE(detailed.contains(QStringLiteral("1 000,0")));

    const QString one = pdf(PartnerMovesDetailed(db(), false, kFrom, kTo, zoli));
    EXPECT_FALSE(one.contains(QStringLiteral("Ábel")));
    EXPECT_TRUE(one.contains(QStringLiteral("Zoli Kft.")));

    const QString receipts = pdf(PartnerMovesDetailed(db(), true, kFrom, kTo, supplier));
    expectAll(receipts, {"Bevételezések időszakra szállítónként", "B-00005", "Szállító Zrt.", "600,0"});
    EXPECT_FALSE(receipts.contains(QStringLiteral("S-00001")));

    const QString summed = pdf(PartnerMovesSummed(db(), false, kFrom, kTo));
    expectAll(summed, {"Kiszállítások időszakban, vevőnként", "ügyfél összesen", "540,0", "1 080,0", "270,0", "qrVevoVesz",
                       "Vevő vásárlásai időszakban"});
    EXPECT_FALSE(summed.contains(QStringLiteral("V-00002")));
    // A period the wrong way round is taken as it is: nothing in it.
    const QString backwards = pdf(PartnerMovesSummed(db(), true, kTo, kFrom));
    EXPECT_TRUE(backwards.contains(QStringLiteral("Bevételezések időszakban, szállítónként")));
    EXPECT_FALSE(backwards.contains(QStringLiteral("Szállító Zrt.")));
}

TEST_F(PartnerReportTest, RankingAddsReturnsAndTurnoverCountsReversedDocuments)
{
    month();
    // Ábel: the delivery 540 and the return 200 add up; Zoli has a return only.
    const auto ranking = rows(RankingSql(), RankingBinds(kFrom, kTo));
    ASSERT_EQ(ranking.size(), 2);
    EXPECT_EQ(ranking[0][0].toInt(), abel);
    EXPECT_EQ(ranking[0][2].toInt(), 2);
    EXPECT_DOUBLE_EQ(ranking[0][3].toDouble(), 740);
    EXPECT_DOUBLE_EQ(ranking[0][4].toDouble(), 370);
    EXPECT_EQ(ranking[1][0].toInt(), zoli);
    EXPECT_DOUBLE_EQ(ranking[1][3].toDouble(), 50);
    expectAll(pdf(RankingReport(kFrom, kTo)), {"Ügyfelek vásárlási értékei", "Ábel Bt.", "740", "370", "Zoli Kft.", "vás.szám",
                                               "qrUgyfelSorba"});
    // Printed from the window, the rows keep the window's order.
    const QString byName = pdf(RankingReport(kFrom, kTo, {ranking[1], ranking[0]}, true));
    EXPECT_LT(byName.indexOf(QStringLiteral("Zoli Kft.")), byName.indexOf(QStringLiteral("Ábel Bt.")));

    // Turnover looks at neither posting nor reversal: 5 + 3 apples delivered, 2 back.
    const auto summed = rows(TurnoverSql(db(), false), TurnoverBinds(abel, kFrom, kTo));
    ASSERT_EQ(summed.size(), 3);
    const QMap<QString, std::pair<double, double>> expected{
        {QStringLiteral("S/ALMA"), {8, 800}}, {QStringLiteral("V/ALMA"), {-2, -200}}, {QStringLiteral("S/KORTE"), {1, 40}}};
    for (const auto &r : summed) {
        const QString key = r[0].toString() + u'/' + r[1].toString();
        ASSERT_TRUE(expected.contains(key)) << key.toStdString();
        EXPECT_DOUBLE_EQ(r[5].toDouble(), expected[key].first) << key.toStdString();
        EXPECT_DOUBLE_EQ(r[6].toDouble(), expected[key].second) << key.toStdString();
    }
    EXPECT_EQ(rows(TurnoverSql(db(), true), TurnoverBinds(abel, kFrom, kTo)).size(), 4);
    // A title click orders by a listed field; anything else keeps the default order.
    const auto byValue = rows(TurnoverSql(db(), false, QStringLiteral("osszar")), TurnoverBinds(abel, kFrom, kTo));
    EXPECT_DOUBLE_EQ(byValue.first()[6].toDouble(), -200);
    expectAll(pdf(TurnoverReport(db(), abel, kFrom, kTo)), {"Ügyfél forgalma", "Ábel Bt.", "összesen", "640", "-200", "qrUgyfForg"});
    // A partner without rows: no name, no rows, a zero total.
    EXPECT_TRUE(rows(TurnoverSql(db(), false), TurnoverBinds(idle, kFrom, kTo)).isEmpty());
    EXPECT_FALSE(pdf(TurnoverReport(db(), idle, kFrom, kTo)).contains(QStringLiteral("Csendes")));
}

TEST_F(PartnerReportTest, PartnerListAndSheet)
{
    ExecSql(db(), QStringLiteral("UPDATE ugyfel SET kapcsolat='Kiss Anna', emil='abel@example.hu', cim_cim='Fő u. 1.' WHERE ugyfel=?"), {abel});
    const int gone = partner("Törölt Vevő", "I");
    ExecSql(db(), QStringLiteral("UPDATE ugyfel SET torolve='I' WHERE ugyfel=?"), {gone});
    const QString customers = pdf(PartnerList(db(), true));
    expectAll(customers, {"Ügyféltörzs", "Vevők", "Ábel Bt.", "Zoli Kft.", "Csendes Vevő", "Kiss Anna", "abel@example.hu",
                          "1111 Budapest", "Fő u. 1.", "kapcsolattartó", "Ügyféltörzs nyomtatás", "qrUgyfel"});
    EXPECT_FALSE(customers.contains(QStringLiteral("Szállító Zrt.")));
    EXPECT_FALSE(customers.contains(QStringLiteral("Törölt")));
    EXPECT_LT(customers.indexOf(QStringLiteral("Csendes")), customers.indexOf(QStringLiteral("Zoli")));
    expectAll(pdf(PartnerList(db(), false)), {"Beszállítók", "Szállító Zrt."});
    expectAll(pdf(PartnerSheet(abel)), {"Ügyfél adatlap", "Ábel Bt.", "Kiss Anna", "abel@example.hu", "qrUgyfel_reszl"});
    EXPECT_FALSE(pdf(PartnerSheet(gone)).contains(QStringLiteral("Törölt")));
}

TEST_F(PartnerReportTest, MinimumStockWindowAndReportRulesDiffer)
{
    // code, minimum, stock, supplier: in the window?, in the report?
    const struct {
        const char *code;
        double minimum, stock;
        bool withSupplier, window, report;
    } cases[] = {
        {"EGYENLO", 5, 5, true, true, true},      // at the minimum
        {"FOLOTTE", 5, 6, true, false, false},
        {"NULLMIN", 0, -1, true, false, false},   // no minimum set
        {"NEGMIN", -2, -3, true, false, true},    // negative minimum: the report only
        {"NINCSSZ", 5, 1, false, true, false},    // no supplier: the window only
    };
    for (const auto &c : cases) item(QLatin1String(c.code), QStringLiteral("K3"), c.stock, c.minimum, c.withSupplier ? supplier : -1);
    QStringList window;
    for (const auto &r : rows(MinStockSql(db()), {})) window << r[2].toString();
    const QString all = pdf(MinStockReport(db(), QString(), QString()));
    expectAll(all, {"Minimumkészlet alá csökkent tételek", "Szállító Zrt.", "ut.besz.ár", "qrMinKeszlet"});
    for (const auto &c : cases) {
        EXPECT_EQ(window.contains(QLatin1String(c.code)), c.window) << c.code;
        EXPECT_EQ(all.contains(QLatin1String(c.code)), c.report) << c.code;
    }
    // KORTE (stock 3, minimum 5) is in both; a range or a supplier narrows the report and names it.
    EXPECT_TRUE(window.contains(QStringLiteral("KORTE")));
    const QString ranged = pdf(MinStockReport(db(), QStringLiteral("K2"), QStringLiteral("K2")));
    EXPECT_TRUE(ranged.contains(QStringLiteral("K2 - K2")));
    EXPECT_TRUE(ranged.contains(QStringLiteral("KORTE")));
    EXPECT_FALSE(ranged.contains(QStringLiteral("EGYENLO")));
    const QString bySupplier = pdf(MinStockReport(db(), QString(), QString(), supplier + 100));
    EXPECT_FALSE(bySupplier.contains(QStringLiteral("KORTE")));
    // Ordering the window by a listed column; an unknown one keeps the item code order.
    EXPECT_EQ(rows(MinStockSql(db(), QStringLiteral("db")), {}).first()[2].toString(), QStringLiteral("NINCSSZ"));
}

TEST_F(PartnerReportTest, SlowMovingByLastSaleOrPurchase)
{
    item("REGI", "K1", 4, 0, -1);      // sold 2010.03.10 only: listed with that date
    item("UJRA", "K1", 4, 0, -1);      // sold again after the cut-off
    item("SOSEM", "K1", 4, 0, -1);     // never sold
    item("NULLA", "K1", 0, 0, -1);     // no stock
    const auto card = [&](const char *code, const char *type, const char *date) {
        ExecSql(db(), QStringLiteral("INSERT INTO cikkkarton (cikkszam, prntip, datum, db) VALUES (?, ?, ?, 1)"),
                {QLatin1String(code), QLatin1String(type), QLatin1String(date)});
    };
    card("REGI", "S", "2010-03-10");
    card("UJRA", "S", "2010-03-10");
    card("UJRA", "S", "2010-06-05");
    card("SOSEM", "B", "2009-01-01");
    card("NULLA", "S", "2009-01-01");
    const QString sales = pdf(SlowMovingReport(u'S', QStringLiteral("000"), QStringLiteral("zzz"), QDate(2010, 6, 1)));
    expectAll(sales, {"Elfekvő készletek", "000 - zzz", "ut.értékesítés", "REGI", "2010.03.10", "qrElfekvo"});
    for (const char *absent : {"UJRA", "SOSEM", "NULLA"}) EXPECT_FALSE(sales.contains(QLatin1String(absent))) << absent;
    const QString purchases = pdf(SlowMovingReport(u'B', QStringLiteral("K1"), QStringLiteral("K1"), QDate(2010, 6, 1)));
    expectAll(purchases, {"ut.beszerzés", "SOSEM", "2009.01.01"});
    EXPECT_FALSE(purchases.contains(QStringLiteral("REGI")));
    EXPECT_FALSE(pdf(SlowMovingReport(u'B', QStringLiteral("K2"), QStringLiteral("K9"), QDate(2010, 6, 1))).contains(QStringLiteral("SOSEM")));
}

TEST_F(PartnerReportTest, SalesMonthlyRevenueAndCategories)
{
    month();
    // 5 apples out, 2 back: 3 sold; the reversed note, the register sale and April are not sales.
    const auto sales = rows(SalesSql(db()), SalesBinds(kFrom, kTo));
    ASSERT_EQ(sales.size(), 2);
    EXPECT_EQ(sales[0][0].toString(), QStringLiteral("ALMA"));
    EXPECT_DOUBLE_EQ(sales[0][5].toDouble(), 3);
    EXPECT_DOUBLE_EQ(sales[0][6].toDouble(), 300);
    EXPECT_DOUBLE_EQ(sales[1][5].toDouble(), 0);      // one pear out, one back
    EXPECT_EQ(rows(SalesSql(db(), QStringLiteral("netto")), SalesBinds(kFrom, kTo)).first()[0].toString(), QStringLiteral("KORTE"));

    const QString mail = SalesMailText(QStringLiteral("2024.03.01 - 2024.03.31"),
                                       {{QStringLiteral("ALMA"), QStringLiteral("alma neve"), 3, 12345},
                                        {QStringLiteral("HOSSZU-CIKKSZAM-123"), QStringLiteral("egy nagyon hosszú megnevezés"), 1.5, 0}});
    EXPECT_EQ(mail, QStringLiteral("Értékesítések\n2024.03.01 - 2024.03.31\n\n"
                                   "cikkszám       megnevezés             értékesítés\n"
                                   "ALMA           alma neve                    3    12345\n"
                                   "HOSSZU-CIKKSZAMegy nagyon hosszú meg      1,5        0\n"));
    EXPECT_EQ(SalesMailSubject(QStringLiteral("x")), QStringLiteral("Értékesítések: x"));

    // March to May: April's note counts (a month to its last day), March is 540 - 200 - 50; May
    // has no documents and no row.
    doc("S", abel, QDate(2024, 4, 30), {{"ALMA", 1, 10}});
    doc("S", abel, QDate(2024, 6, 1), {{"ALMA", 1, 7}});
    const auto months = MonthlyRevenue(db(), QStringLiteral("202403"), QStringLiteral("202405"));
    ASSERT_EQ(months.size(), 2);
    EXPECT_EQ(months[0].idoszak, QStringLiteral("202403"));
    EXPECT_DOUBLE_EQ(months[0].netto, 290);
    EXPECT_DOUBLE_EQ(months[1].netto, 1010);
    EXPECT_EQ(rows(MonthlyRowsSql(), MonthlyRowsBinds(QStringLiteral("202403"), QStringLiteral("202405"))).size(), 2);
    expectAll(pdf(RevenueReport(QStringLiteral("202403"), QStringLiteral("202405"))),
              {"Árbevétel alakulása", "202403 - 202405", "202403", "290", "1 010", "összesen", "1 300", "átlagosan", "650",
               "qrArbevetel"});
    // A new chart empties the work table first.
    EXPECT_TRUE(MonthlyRevenue(db(), QStringLiteral("203001"), QStringLiteral("203012")).isEmpty());
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM tmp_nyereseg"), -1), 0);

    // Revenue pie: delivery notes and register sales, returns ignored, smallest first.
    const auto revenue = CategoryRevenue(db(), kFrom, kTo);
    ASSERT_EQ(revenue.size(), 2);
    EXPECT_EQ(revenue[0].kategoria, QStringLiteral("K2"));
    EXPECT_DOUBLE_EQ(revenue[0].osszar, 40 + 120);
    EXPECT_DOUBLE_EQ(revenue[1].osszar, 500);
    EXPECT_TRUE(CategoryRevenue(db(), QDate(2030, 1, 1), QDate(2030, 1, 31)).isEmpty());
    // Stock value pie: a category whose summed stock is not positive is left out, whatever its
    // single items are worth.
    item("PLUSZ", "K4", 5, 0, -1);
    item("MINUSZ", "K4", -5, 0, -1);
    const auto stock = CategoryStockValue(db());
    ASSERT_EQ(stock.size(), 2);
    EXPECT_EQ(stock[0].kategoria, QStringLiteral("K1"));
    EXPECT_DOUBLE_EQ(stock[0].osszar, 100);
    EXPECT_DOUBLE_EQ(stock[1].osszar, 30);
}
