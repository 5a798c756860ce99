/*
 * Tests PostDocument and PostFromList against the fixture's database. Each case builds items with
 * addItem and a document with addDoc, then posts it. It reads back the stock (db), the book price
 * (nyilv_ar), the last purchase price, the item card rows (cikkkarton) and the cash rows (cassa).
 * A reversal is the same PostDocument call with true as its last argument. Failure cases add a
 * trigger that aborts one insert, then check that no part of the posting stays; one case posts
 * inside a caller's transaction that is never committed.
 */
#include "PostingFixture.h"

#include "movements/Posting.h"

using namespace testsupport;
using movements::PostDocument;

namespace {

// Uses the shared fixture unchanged.
class Posting : public PostingTest {};

// One receipt case: stockEval and utolsoar go into settings; stock and book are the item's values
// before the receipt line qty at price; the last three fields are the expected values after
// posting and after the reversal.
struct ReceiptCase {
    const char *name;
    int stockEval;
    bool utolsoar;
    double stock, book;        // before
    double qty, price;         // the receipt line
    double stockAfter, bookAfter;
    double bookAfterReversal;
};

// Worked numbers: weighted (5 × 80 + 10 × 100) / 15 ≈ 93.33, back to 80 on reversal. When stock
// plus quantity is −2 + 2 = 0, the book price becomes the receipt's 100 and stays there. Without
// averaging the book price stays 80 unless utolsoar takes the 100. stockEval 1 wins over utolsoar.
const ReceiptCase kReceipts[] = {
    {"weighted average", 1, false, 5, 80, 10, 100, 15, (5 * 80 + 10 * 100) / 15.0, 80},
    {"weighted with stock + qty zero", 1, false, -2, 80, 2, 100, 0, 100, 100},
    {"no averaging, utolsoar N", 0, false, 5, 80, 10, 100, 15, 80, 80},
    {"last price, utolsoar I", 0, true, 5, 80, 10, 100, 15, 100, 100},
    {"weighted wins over utolsoar", 1, true, 5, 80, 10, 100, 15, (5 * 80 + 10 * 100) / 15.0, 80},
};

} // namespace

TEST_F(Posting, ReceiptAndItsReversalMoveStockBookPriceAndCard)
{
    for (const ReceiptCase &c : kReceipts) {
        SCOPED_TRACE(c.name);
        // The first 15 characters of each case name differ, so every case gets its own item.
        const QString code = QString::fromLatin1(c.name).left(15);
        settings.stockEval = c.stockEval;
        settings.utolsoar = c.utolsoar;
        addItem(code, c.stock, c.book);
        const int doc = addDoc(QStringLiteral("B"), {{code, c.qty, c.price}});

        // false posts the document.
        movements::PostDocument(db(), settings, QStringLiteral("B"), doc, false);
        EXPECT_DOUBLE_EQ(item(code, "db"), c.stockAfter);
        EXPECT_NEAR(item(code, "nyilv_ar"), c.bookAfter, 1e-9);
        // The receipt price becomes ubeszar, and its date becomes the fixture's day.
        EXPECT_DOUBLE_EQ(item(code, "ubeszar"), c.price);
        EXPECT_EQ(itemText(code, "dat_ubesz"), day);

        // The same call with true reverses the posting; the stock returns to its start while the
        // last purchase price stays.
        movements::PostDocument(db(), settings, QStringLiteral("B"), doc, true);
        EXPECT_DOUBLE_EQ(item(code, "db"), c.stock);
        EXPECT_NEAR(item(code, "nyilv_ar"), c.bookAfterReversal, 1e-9);
        EXPECT_DOUBLE_EQ(item(code, "ubeszar"), c.price) << "a reversal keeps the last purchase";

        // The posting's row keeps the line's sor 1, while the reversal's row has 1001, torol 'I'
        // and the negated quantity, running from the posted stock back to the start.
        const QList<CardRow> rows = card(code);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].sor, 1);
        EXPECT_EQ(rows[0].torol, QStringLiteral("N"));
        EXPECT_DOUBLE_EQ(rows[0].nyito, c.stock);
        EXPECT_DOUBLE_EQ(rows[0].db, c.qty);
        EXPECT_DOUBLE_EQ(rows[0].zaro, c.stockAfter);
        EXPECT_EQ(rows[1].sor, 1001);
        EXPECT_EQ(rows[1].torol, QStringLiteral("I"));
        EXPECT_DOUBLE_EQ(rows[1].nyito, c.stockAfter);
        EXPECT_DOUBLE_EQ(rows[1].db, -c.qty);
        EXPECT_DOUBLE_EQ(rows[1].zaro, c.stock);
    }
}

namespace {
// One type case: the item's fiktiv flag and stock, the posted quantity, the expected stock,
// whether a card row appears, and that row's opening, change and closing.
struct TypeCase {
    const char *type;
    QVariant fiktiv;
    double stock, qty;
    double stockAfter;
    bool cardRow;
    double nyito, change, zaro;
};
} // namespace

TEST_F(Posting, DirectionAndCardRowByTypeAndStockFlag)
{
    // S lowers the stock, even below zero (1 − 4 = −3). fiktiv 'I' leaves the stock and writes a
    // 0/−2/0 card row. An empty or null flag also keeps the stock, but the card row is computed as
    // 7 − 2 = 5. V adds, E and J subtract, and O and Z touch nothing.
    const TypeCase cases[] = {
        {"S", QStringLiteral("N"), 1, 4, -3, true, 1, -4, -3},   // stock may go negative
        {"S", QStringLiteral("I"), 7, 2, 7, true, 0, -2, 0},     // service: no stock, card at 0/0
        {"S", QString(), 7, 2, 7, true, 7, -2, 5},               // empty flag: card computed, stock kept
        {"S", QVariant(), 7, 2, 7, true, 7, -2, 5},              // null flag likewise
        {"V", QStringLiteral("N"), 1, 2, 3, true, 1, 2, 3},
        {"E", QStringLiteral("N"), 5, 1, 4, true, 5, -1, 4},
        {"J", QStringLiteral("N"), 5, 1.5, 3.5, true, 5, -1.5, 3.5},
        {"O", QStringLiteral("N"), 5, 1, 5, false, 0, 0, 0},
        {"Z", QStringLiteral("N"), 5, 1, 5, false, 0, 0, 0},
    };
    int n = 0;
    for (const TypeCase &c : cases) {
        // Codes T1, T2, … keep every case on its own item.
        const QString code = QStringLiteral("T%1").arg(++n);
        SCOPED_TRACE(QStringLiteral("%1 %2 fiktiv '%3'").arg(code, QLatin1String(c.type), c.fiktiv.toString()).toStdString());
        addItem(code, c.stock, 10, c.fiktiv);
        const int doc = addDoc(QString::fromLatin1(c.type), {{code, c.qty, 10}});
        movements::PostDocument(db(), settings, QString::fromLatin1(c.type), doc, false);
        EXPECT_DOUBLE_EQ(item(code, "db"), c.stockAfter);
        const QList<CardRow> rows = card(code);
        ASSERT_EQ(rows.size(), c.cardRow ? 1 : 0);
        if (c.cardRow) {
            EXPECT_DOUBLE_EQ(rows[0].nyito, c.nyito);
            EXPECT_DOUBLE_EQ(rows[0].db, c.change);
            EXPECT_DOUBLE_EQ(rows[0].zaro, c.zaro);
        }
    }
}

TEST_F(Posting, LinesOfOneItemChainAndUnknownItemsAreSkipped)
{
    settings.stockEval = 1;
    addItem(QStringLiteral("A"), 10, 50);
    // Two lines of A with an unknown code in between; the unknown line gets no card row and does
    // not stop the posting.
    const int doc = addDoc(QStringLiteral("B"), {{QStringLiteral("A"), 10, 100}, {QStringLiteral("NINCS"), 3, 1},
                                                 {QStringLiteral("A"), 20, 150}});
    movements::PostDocument(db(), settings, QStringLiteral("B"), doc, false);

    // the second line averages against what the first left: 20 at 75, then 20 at 150
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "db"), 40);
    // (20 × 75 + 20 × 150) / 40 = 112.5.
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "nyilv_ar"), 112.5);
    const QList<CardRow> rows = card(QStringLiteral("A"));
    ASSERT_EQ(rows.size(), 2);
    // The second A row keeps its own line number, 3, so the skipped line leaves a gap.
    EXPECT_EQ(rows[1].sor, 3);
    // The second row opens where the first closed, so lines of one item chain.
    EXPECT_DOUBLE_EQ(rows[0].zaro, rows[1].nyito);
    EXPECT_DOUBLE_EQ(rows[1].zaro, 40);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton WHERE mozgas = ?"), {doc}), 2);
}

TEST_F(Posting, CardRowCarriesTheDocument)
{
    addItem(QStringLiteral("A"), 3);
    const int doc = addDoc(QStringLiteral("S"), {{QStringLiteral("A"), 1, 250}});
    // mozgaz and ugyfel are written directly so the card row can be checked for them.
    ExecSql(db(), QStringLiteral("UPDATE mozgas SET mozgaz = 12, ugyfel = 7 WHERE mozgas = ?"), {doc});
    ExecSql(db(), QStringLiteral("UPDATE mozgas_sorok SET megjegyzes = 'sor megj' WHERE mozgas = ?"), {doc});
    movements::PostDocument(db(), settings, QStringLiteral("S"), doc, false);
    // The card row carries the document id, its mozgaz, the type as prntip, the partner, the
    // line's price, the fixture's day and the line's remark.
    QSqlQuery q = store::run(db(), QStringLiteral("SELECT mozgas, mozgaz, prntip, ugyfel, ar, datum, megjegyzes FROM cikkkarton"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), doc);
    EXPECT_EQ(q.value(1).toInt(), 12);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(3).toInt(), 7);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 250);
    EXPECT_EQ(q.value(5).toString(), day);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("sor megj"));
}

TEST_F(Posting, RetailPriceFollowsBookPriceOnEveryStoredItemWithAregyezo)
{
    // With aregyezo and utolsoar, the receipt sets B1's book price to 70, and its retail price
    // follows to 70.
    settings.aregyezo = true;
    settings.utolsoar = true;
    addItem(QStringLiteral("B1"), 0, 50, QStringLiteral("N"), 999);
    // For the service the stock and book price stay, yet the retail price is still rewritten to
    // the book price of 40.
    addItem(QStringLiteral("S1"), 5, 40, QStringLiteral("I"), 999);  // a service: nothing changes, still stored
    movements::PostDocument(db(), settings, QStringLiteral("B"), addDoc(QStringLiteral("B"), {{QStringLiteral("B1"), 1, 70}}), false);
    movements::PostDocument(db(), settings, QStringLiteral("S"), addDoc(QStringLiteral("S"), {{QStringLiteral("S1"), 1, 70}}), false);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("B1"), "kisker_ar"), 70);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("S1"), "kisker_ar"), 40);

    // With aregyezo off, a posting leaves the retail price at 999.
    settings.aregyezo = false;
    addItem(QStringLiteral("K1"), 5, 40, QStringLiteral("N"), 999);
    movements::PostDocument(db(), settings, QStringLiteral("S"), addDoc(QStringLiteral("S"), {{QStringLiteral("K1"), 1, 70}}), false);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("K1"), "kisker_ar"), 999);
}

TEST_F(Posting, AFailingCardRowRollsBackTheWholePosting)
{
    addItem(QStringLiteral("A"), 10);
    addItem(QStringLiteral("B"), 10);
    const int doc = addDoc(QStringLiteral("S"), {{QStringLiteral("A"), 1, 100}, {QStringLiteral("B"), 2, 100}},
                           QStringLiteral("I"));
    // Only the second line's card row aborts, after the first line has already been posted.
    ExecSql(db(), QStringLiteral("CREATE TRIGGER karton_hiba BEFORE INSERT ON cikkkarton WHEN NEW.sor = 2 "
                                 "BEGIN SELECT RAISE(ABORT, 'karton megtelt'); END"));
    ScriptedInteraction user;
    // PostFromList returns false, shows the trigger text as an error and no info, and undoes the
    // first line too.
    EXPECT_FALSE(movements::PostFromList(db(), settings, doc));

    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList{QStringLiteral("karton megtelt")});
    EXPECT_TRUE(user.texts(QStringLiteral("info")).isEmpty());
    EXPECT_EQ(header(doc, "konyvelve"), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "db"), 10);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("B"), "db"), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cassa")), 0);
}

TEST_F(Posting, JoinsTheCallersTransaction)
{
    addItem(QStringLiteral("A"), 10);
    const int doc = addDoc(QStringLiteral("S"), {{QStringLiteral("A"), 4, 100}}, QStringLiteral("I"));
    {
        // The transaction is never committed, so leaving the block undoes both the flag set here
        // and the posting made inside it.
        store::Transaction tx(db());
        ExecSql(db(), QStringLiteral("UPDATE mozgas SET konyvelve = 'I' WHERE mozgas = ?"), {doc});
        movements::PostDocument(db(), settings, QStringLiteral("S"), doc, false);
        // Inside the transaction the posting is already visible: 10 − 4 = 6.
        EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "db"), 6);
        // no commit: the caller gives up, and the posting goes with its header flag
    }
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "db"), 10);
    EXPECT_EQ(header(doc, "konyvelve"), QStringLiteral("N"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cassa")), 0);
}

TEST_F(Posting, FromTheListOnceOnly)
{
    addItem(QStringLiteral("A"), 10);
    const int withLines = addDoc(QStringLiteral("S"), {{QStringLiteral("A"), 4, 100}});
    // Posting from the list needs neither a partner nor lines.
    const int empty = addDoc(QStringLiteral("E"), {});   // no partner, no lines: still posts
    // mozgaz 3 is set so that the header store hook gives the number text S0000003.
    ExecSql(db(), QStringLiteral("UPDATE mozgas SET mozgaz = 3 WHERE mozgas = ?"), {withLines});

    ScriptedInteraction user;
    EXPECT_TRUE(movements::PostFromList(db(), settings, withLines));
    EXPECT_TRUE(movements::PostFromList(db(), settings, empty));
    // The second post of the same document fails with the already-posted message.
    EXPECT_FALSE(movements::PostFromList(db(), settings, withLines));
    // Id 0 returns false and shows nothing, which is why exactly three texts are expected.
    EXPECT_FALSE(movements::PostFromList(db(), settings, 0));   // no current document: nothing at all

    EXPECT_EQ(user.texts(), (QStringList{QStringLiteral("Bizonylat könyvelése kész."), QStringLiteral("Bizonylat könyvelése kész."),
                                         QStringLiteral("A bizonylat már könyvelve lett.")}));
    EXPECT_EQ(user.shown.last().kind, QStringLiteral("error"));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "db"), 6);
    EXPECT_EQ(header(withLines, "konyvelve"), QStringLiteral("I"));
    EXPECT_EQ(header(withLines, "mozgazstr"), QStringLiteral("S0000003"));   // the header store hook ran
    EXPECT_EQ(header(empty, "konyvelve"), QStringLiteral("I"));
    // The list posts without numbering, so the empty document keeps mozgaz 0.
    EXPECT_EQ(header(empty, "mozgaz"), QStringLiteral("0"));               // the list does not number
}

TEST_F(Posting, AStaleHeaderTotalIsRecomputedBeforeTheCashEntry)
{
    addItem(QStringLiteral("A"), 10);
    const int doc = addDoc(QStringLiteral("S"), {{QStringLiteral("A"), 3, 100}, {QStringLiteral("A"), 1, 20}},
                           QStringLiteral("I"));
    // Wrong header total written directly, so posting must recompute it from the lines.
    ExecSql(db(), QStringLiteral("UPDATE mozgas SET ar = 999 WHERE mozgas = ?"), {doc});   // left behind by a crash
    ScriptedInteraction user;
    ASSERT_TRUE(movements::PostFromList(db(), settings, doc));

    // 3 × 100 + 1 × 20 = 320, both in the header and in the cash entry's amount.
    EXPECT_DOUBLE_EQ(header(doc, "ar").toDouble(), 320);
    EXPECT_DOUBLE_EQ(SqlFloat(db(), QStringLiteral("SELECT ABS(osszeg) FROM cassa WHERE mozgas = ?"), 0, {doc}), 320);
}
