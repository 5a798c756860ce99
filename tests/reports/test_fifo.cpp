// FIFO stock value against a hand-computed table of receipts, sales, reversals and returns.
#include "PdfText.h"
#include "TestSupport.h"
#include "reports/Fifo.h"
#include "reports/engine/PdfOutput.h"
#include "reports/engine/ReportRun.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QSqlQuery>

using namespace reports;

namespace {

class FifoTest : public testsupport::DbTest {
protected:
    void item(const QString &code, const QString &category, double stock)
    {
        ExecSql(db(), QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, "
                                     "nyilv_ar, db, fiktiv, torolve) VALUES (?, ?, ?, 'db', 0, 0, 0, ?, 'N', 'N')"),
                {code, code + QStringLiteral(" neve"), category, stock});
    }
    // A document dated by its order: the later one is the newer.
    void doc(const QString &type, const QList<std::pair<QString, std::pair<double, double>>> &lines, const char *posted = "I",
             const char *storno = "N")
    {
        const int id = store::run(db(), QStringLiteral("INSERT INTO mozgas (prntip, mozgaz, datum, konyvelve, storno) "
                                                       "VALUES (?, ?, '2024-01-01', ?, ?)"),
                                  {type, ++m_number, QLatin1String(posted), QLatin1String(storno)})
                           .lastInsertId()
                           .toInt();
        int sor = 0;
        for (const auto &[code, qp] : lines)
            ExecSql(db(), QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, ar) VALUES (?, ?, ?, ?, ?)"),
                    {id, ++sor, code, qp.first, qp.second});
    }
    int m_number = 0;
};

struct Layer {
    const char *item;
    double db, ar;
};

} // namespace

TEST_F(FifoTest, LayersFollowNewestReceiptsAndSkipWhatIsNotAReceipt)
{
    item("A", "K1", 15);     // more than the newest receipt: into the older one
    item("B", "K1", 10);     // used up exactly by the newest: the older gives 0
    item("C", "K1", 25);     // receipts cover 10 only: the rest carries no value
    item("D", "K1", 0);      // no stock, no layer
    item("E", "K1", -3);
    item("F", "K2", 8);      // the newest receipt was reversed
    item("G", "K2", 6);      // a return and an unposted receipt are newer than the counted one
    item("H", "K2", 5);      // a negative receipt line leaves more to cover
    item("I", "K2", 4);      // stock but no receipt at all
    item("X", "Z9", 7);      // outside the range

    doc("B", {{"A", {10, 100}}, {"B", {10, 100}}, {"D", {5, 10}}, {"E", {5, 10}}, {"G", {10, 70}}, {"H", {10, 80}}, {"X", {7, 1}}});
    doc("S", {{"A", {5, 150}}, {"C", {1, 150}}});
    doc("B", {{"A", {10, 120}}, {"B", {10, 120}}, {"C", {10, 120}}, {"F", {10, 50}}});
    doc("B", {{"F", {5, 200}}}, "I", "I");
    doc("V", {{"G", {4, 300}}});
    doc("B", {{"G", {2, 999}}}, "N");
    doc("B", {{"H", {-2, 90}}});

    // Newest first within an item; the value of each item by hand.
    const Layer expected[] = {
        {"A", 10, 120}, {"A", 5, 100},            // 1700
        {"B", 10, 120}, {"B", 0, 100},            // 1200
        {"C", 10, 120},                           // 1200
        {"F", 8, 50},                             // 400
        {"G", 6, 70},                             // 420
        {"H", -2, 90}, {"H", 7, 80},              // 380
    };
    EXPECT_EQ(CalculateFifo(db(), QStringLiteral("K1"), QStringLiteral("K2")), int(std::size(expected)));
    QSqlQuery q = store::run(db(), QStringLiteral("SELECT cikkszam, db, ar, osszdb FROM fifo ORDER BY fifo"));
    for (const Layer &e : expected) {
        ASSERT_TRUE(q.next()) << e.item;
        EXPECT_EQ(q.value(0).toString(), QLatin1String(e.item));
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), e.db) << e.item;
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), e.ar) << e.item;
    }
    EXPECT_FALSE(q.next());
    EXPECT_DOUBLE_EQ(SqlFloat(db(), QStringLiteral("SELECT SUM(db * ar) FROM fifo"), 0), 1700 + 1200 + 1200 + 400 + 420 + 380);
    EXPECT_DOUBLE_EQ(SqlFloat(db(), QStringLiteral("SELECT osszdb FROM fifo WHERE cikkszam = 'C'"), 0), 25);
    // The staging table holds every counted receipt line of the range, newest document first.
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM fifotmp"), 0), 9);
    EXPECT_EQ(SqlText(db(), QStringLiteral("SELECT cikkszam FROM fifotmp ORDER BY fifotmp LIMIT 1"), {}), QStringLiteral("A"));

    // The report: per item and category totals and the grand total.
    TBeall s;
    s.formatdb = QStringLiteral("### ##0.##");
    s.formatft = QStringLiteral("### ### ##0");
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("fifo.pdf"));
    ReportRun run(FifoReport(QStringLiteral("K1 - K2")), db(), s);
    WritePdf(run, path);
    const QString t = testsupport::pdfText(path);
    for (const char *s : {"Fifo készletérték", "K1 - K2", "kat. összesen", "cikksz. összesen", "mindösszesen", "5 300", "1 700",
                          "4 100", "-180", "qrFifo", "Cikk karton"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("X neve")));

    // A new run empties both tables first; a range that matches nothing leaves them empty and
    // still prints the frame with a zero total.
    EXPECT_EQ(CalculateFifo(db(), QStringLiteral("Q"), QStringLiteral("R")), 0);
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM fifo"), -1), 0);
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM fifotmp"), -1), 0);
    ReportRun empty(FifoReport(QStringLiteral("Q - R")), db(), s);
    WritePdf(empty, path);
    EXPECT_TRUE(testsupport::pdfText(path).contains(QStringLiteral("mindösszesen")));
}

TEST_F(FifoTest, StoppedCalculationKeepsThePreviousResult)
{
    item("A", "K1", 3);
    // Enough lines for the progress to be asked once; one document keeps its line order.
    QList<std::pair<QString, std::pair<double, double>>> lines;
    for (int i = 0; i < 2500; ++i) lines.append({QStringLiteral("A"), {1, double(i)}});
    store::Transaction t(db());
    doc("B", lines);
    t.commit();
    ASSERT_EQ(CalculateFifo(db(), QStringLiteral("K1"), QStringLiteral("K1")), 4);   // the last of them a 0 layer
    EXPECT_EQ(CalculateFifo(db(), QStringLiteral("K1"), QStringLiteral("K1"), [](int, int) { return false; }), -1);
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM fifo"), -1), 4);
    EXPECT_DOUBLE_EQ(SqlFloat(db(), QStringLiteral("SELECT SUM(db * ar) FROM fifo"), 0), 0 + 1 + 2);
}
