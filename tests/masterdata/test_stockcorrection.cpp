// Single inventory corrections and the stock modification run.
#include "../movements/PostingFixture.h"

#include "masterdata/StockCorrection.h"

using namespace testsupport;

namespace {

// Written as '2024-03-15' into leltarkorr and as "2024.03.15" into the note of a modification run.
const QDate kDay(2024, 3, 15);

class StockCorrection : public PostingTest {
protected:
    // A card whose last closing balance is closing (one 'B' row), whatever the stock says.
    void cardClosing(const QString &code, double closing)
    {
        // Card row numbered 900 and dated 2024-01-01, with db and zaro both set to closing, so the
        // card's closing can differ from cikkszam.db.
        ExecSql(db(), QStringLiteral("INSERT INTO cikkkarton (cikkszam, mozgas, sor, mozgaz, prntip, ugyfel, nyito, db, zaro, "
                                     "torol, ar, datum) VALUES (?, 900, 1, 900, 'B', 0, 0, ?, ?, 'N', 0, '2024-01-01')"),
                {code, closing, closing});
    }
    void counted(const QString &code, const QVariant &ujdb) { masterdata::SetCountedStock(db(), code, ujdb); }
    struct LRow { int mozgas; double nyito, db, zaro; };
    // Only the item's correction rows ('L'), in insertion order.
    QList<LRow> lRows(const QString &code)
    {
        QList<LRow> out;
        QSqlQuery q = store::run(db(), QStringLiteral("SELECT mozgas, nyito, db, zaro FROM cikkkarton WHERE cikkszam = ? "
                                                      "AND prntip = 'L' ORDER BY id"), {code});
        while (q.next()) out.append({q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
        return out;
    }
};

} // namespace

TEST_F(StockCorrection, SingleCorrectionWritesCardRowStockAndCorrectionRow)
{
    // In the second case the stock is 9, the card closing 7 and 2 units are issued. The card row
    // runs from the card's 7 down to 5, while the item stock drops from its own 9 to 7. Without a
    // card the row opens at 0.
    struct Case { const char *name; double stock; double closing; bool hasCard; double quantity; int direction;
                  double nyito, change, zaro, stockAfter; };
    const Case cases[] = {
        {"receipt without card", 0, 0, false, 5, +1, 0, 5, 5, 5},
        {"issue from the card's closing, not the stock", 9, 7, true, 2, -1, 7, -2, 5, 7},
        {"receipt of a fraction", 1.5, 1.5, true, 0.25, +1, 1.5, 0.25, 1.75, 1.75},
    };
    // Numbers come from one sequence shared by all items, so the cases get 1, 2 and 3 on items K1
    // to K3.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("K%1").arg(++n);
        addItem(code, c.stock);
        if (c.hasCard) cardClosing(code, c.closing);
        const int number = masterdata::BookStockCorrection(db(), code, c.quantity, c.direction, QStringLiteral("leltár"), kDay);
        EXPECT_EQ(number, n);
        const QList<LRow> rows = lRows(code);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].mozgas, number);
        EXPECT_DOUBLE_EQ(rows[0].nyito, c.nyito);
        EXPECT_DOUBLE_EQ(rows[0].db, c.change);
        EXPECT_DOUBLE_EQ(rows[0].zaro, c.zaro);
        EXPECT_DOUBLE_EQ(item(code, "db"), c.stockAfter);
        // The correction keeps the quantity as typed; the direction is on the card.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM leltarkorr WHERE mozgas = ? AND cikkszam = ? AND db = ? "
                                       "AND megjegyzes = 'leltár' AND datum = '2024-03-15'"), {number, code, c.quantity}), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton WHERE mozgas = ? AND mozgaz = ? AND sor = 1 "
                                       "AND ugyfel = 0 AND torol = 'N' AND ar = 0"), {number, number}), 1);
    }
}

// An issue of 3 units stores 3 in the correction, and ReadStockCorrection gets -1 back from the
// card row. It reports false for number 2, which was never booked.
TEST_F(StockCorrection, StoredCorrectionReadsBackWithTheDirectionOfItsCardRow)
{
    addItem(QStringLiteral("A1"), 10);
    masterdata::BookStockCorrection(db(), QStringLiteral("A1"), 3, -1, QStringLiteral("törött"), kDay);
    masterdata::StoredCorrection c;
    ASSERT_TRUE(masterdata::ReadStockCorrection(db(), 1, c));
    EXPECT_EQ(c.cikkszam, QStringLiteral("A1"));
    EXPECT_EQ(c.datum, kDay);
    EXPECT_DOUBLE_EQ(c.db, 3);
    EXPECT_EQ(c.direction, -1);
    EXPECT_EQ(c.megjegyzes, QStringLiteral("törött"));
    EXPECT_FALSE(masterdata::ReadStockCorrection(db(), 2, c));
}

// An unknown code throws DbError, and no card or correction row is left behind.
TEST_F(StockCorrection, AnUnknownItemIsRefusedAndNothingIsWritten)
{
    EXPECT_THROW(masterdata::BookStockCorrection(db(), QStringLiteral("NINCS"), 1, 1, QString(), kDay), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM leltarkorr")), 0);
}

TEST_F(StockCorrection, ModificationBooksTheDifferencesOnlyAndTakesConsecutiveNumbers)
{
    // For A the change is the count minus the item stock, 10 - 12 = -2. The card row opens at the
    // card's closing of 11 and closes on the count of 10, and the stock becomes 10.
    addItem(QStringLiteral("A"), 12);
    cardClosing(QStringLiteral("A"), 11);
    counted(QStringLiteral("A"), 10);
    addItem(QStringLiteral("B"), 4);
    counted(QStringLiteral("B"), 4);            // equal: nothing
    addItem(QStringLiteral("C"), 4);            // not counted: nothing
    addItem(QStringLiteral("D"), 0);
    counted(QStringLiteral("D"), 2.5);
    addItem(QStringLiteral("E"), 3);
    counted(QStringLiteral("E"), 0);            // counted zero is a count
    // This item has fiktiv "I" and is counted 9, but it gets no booking and keeps stock 0.
    addItem(QStringLiteral("S"), 0, 0, QStringLiteral("I"));
    counted(QStringLiteral("S"), 9);            // service item: keeps no stock
    addItem(QStringLiteral("T"), 5);
    counted(QStringLiteral("T"), 1);
    // T is counted but deleted, so the run skips it.
    ExecSql(db(), QStringLiteral("UPDATE cikkszam SET torolve = 'I' WHERE cikkszam = 'T'"));
    // Two single corrections first: the run continues their sequence.
    masterdata::BookStockCorrection(db(), QStringLiteral("C"), 1, 1, QString(), kDay);
    // These two corrections take numbers 1 and 2 and leave C at 4, so the run's bookings get 3 to
    // 5.
    masterdata::BookStockCorrection(db(), QStringLiteral("C"), 1, -1, QString(), kDay);

    QList<int> seen;
    // Only A, D and E differ, so the total is 3. The callback gets (0, 3) first and then (done, 3)
    // after each booking.
    EXPECT_EQ(masterdata::ApplyCountedStocks(db(), kDay, [&](int done, int total) { seen << done << total; }), 3);
    EXPECT_EQ(seen, (QList<int>{0, 3, 1, 3, 2, 3, 3, 3}));

    struct Expect { const char *code; int number; double nyito, change, zaro, stock; };
    for (const Expect &e : {Expect{"A", 3, 11, -2, 10, 10}, Expect{"D", 4, 0, 2.5, 2.5, 2.5}, Expect{"E", 5, 0, -3, 0, 0}}) {
        SCOPED_TRACE(e.code);
        const QList<LRow> rows = lRows(QLatin1String(e.code));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].mozgas, e.number);
        EXPECT_DOUBLE_EQ(rows[0].nyito, e.nyito);
        EXPECT_DOUBLE_EQ(rows[0].db, e.change);
        EXPECT_DOUBLE_EQ(rows[0].zaro, e.zaro);
        EXPECT_DOUBLE_EQ(item(QLatin1String(e.code), "db"), e.stock);
        // Run notes carry the signed change and the day as 2024.03.15, unlike single corrections,
        // which keep the quantity as typed.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM leltarkorr WHERE mozgas = ? AND cikkszam = ? AND db = ? "
                                       "AND megjegyzes = 'Készletfrissítés: 2024.03.15'"),
                        {e.number, QLatin1String(e.code), e.change}), 1);
    }
    for (const char *untouched : {"B", "S", "T"}) EXPECT_TRUE(lRows(QLatin1String(untouched)).isEmpty()) << untouched;
    EXPECT_DOUBLE_EQ(item(QStringLiteral("S"), "db"), 0);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("T"), "db"), 5);
    // The counts stay, and a second run finds nothing to book.
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "ujdb"), 10);
    // The counts stay in ujdb, so a second run finds nothing to book. leltarkorr holds 5 rows in
    // all: the 2 single corrections and the 3 from the run.
    EXPECT_EQ(masterdata::ApplyCountedStocks(db(), kDay), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM leltarkorr")), 5);
}

TEST_F(StockCorrection, ModificationLandsOnTheCountExactlySoTheNextRunBooksNothing)
{
    // 0.1 is counted as 0.3. The stock has to end on the count itself, so that CountedDifferences
    // reports 0. ClearCountedStocks then nulls every ujdb.
    addItem(QStringLiteral("F"), 0.1);
    cardClosing(QStringLiteral("F"), 0.1);
    counted(QStringLiteral("F"), 0.3);
    EXPECT_EQ(masterdata::ApplyCountedStocks(db(), kDay), 1);
    EXPECT_EQ(masterdata::CountedDifferences(db()), 0);
    masterdata::ClearCountedStocks(db());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE ujdb IS NOT NULL")), 0);
}

TEST_F(StockCorrection, AFailureHalfWayThroughTheModificationRollsBackEveryItem)
{
    for (const char *code : {"A", "B", "C"}) {
        addItem(QLatin1String(code), 1);
        counted(QLatin1String(code), 7);
    }
    // The correction insert for B, the second item, fails. A's card row, correction and stock
    // change must all be rolled back with it, so no table shows any part of the run.
    testsupport::injectFailure(db(), "korr_hiba", "BEFORE INSERT", "leltarkorr", "NEW.cikkszam = 'B'", "zárolt");
    EXPECT_THROW(masterdata::ApplyCountedStocks(db(), kDay), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM leltarkorr")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE db <> 1")), 0);
}
