/*
 * Exercises the cash box: manual entries, the entries written when a document marked for the cash
 * box is posted, their reversal, and the permission and cancel steps of the manual-entry flow.
 * Each cassa row holds a signed change (osszeg) and the balance after it (penzvan). CashBalance
 * reads the balance of the last row.
 */
#include "../movements/PostingFixture.h"

#include "movements/CashBox.h"
#include "movements/Documents.h"
#include "movements/Posting.h"

using namespace testsupport;

namespace {

class CashBox : public PostingTest {
protected:
    // One cassa row; id and mozgas stay QVariants so the tests can tell null from 0.
    struct Entry { QString cassatip; double osszeg, penzvan; QVariant id, mozgas; QString datum; };
    QList<Entry> entries()
    {
        QList<Entry> out;
        QSqlQuery q = store::run(db(), QStringLiteral("SELECT cassatip, osszeg, penzvan, id, mozgas, datum FROM cassa ORDER BY cassa"));
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3), q.value(4), q.value(5).toString()});
        return out;
    }
};

} // namespace

TEST_F(CashBox, ManualEntriesKeepTheBalance)
{
    const QDate day(2024, 5, 2);
    EXPECT_DOUBLE_EQ(devices::CashBalance(db()), 0);
    // F adds and K takes away. Each balance is the previous one plus the change, so the negative K
    // gives 300 + 50 = 350.
    struct { const char *type; double amount, change, balance; } cases[] = {
        {"F", 500, 500, 500},     // first entry: balance = change
        {"K", 200, -200, 300},    // cash out
        {"K", -50, 50, 350},      // a negative amount turns the direction round
    };
    for (const auto &c : cases) devices::AddManualCashEntry(db(), QString::fromLatin1(c.type), c.amount, day);
    const QList<Entry> e = entries();
    ASSERT_EQ(e.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(e[i].osszeg, cases[i].change) << i;
        EXPECT_DOUBLE_EQ(e[i].penzvan, cases[i].balance) << i;
        // Manual entries carry id 0 and no document.
        EXPECT_EQ(e[i].id.toInt(), 0);
        EXPECT_TRUE(e[i].mozgas.isNull());
        EXPECT_EQ(e[i].datum, QStringLiteral("2024-05-02"));
    }
    EXPECT_DOUBLE_EQ(devices::CashBalance(db()), 350);
    // An unknown type throws.
    EXPECT_THROW(devices::AddManualCashEntry(db(), QStringLiteral("?"), 1, day), DbError);

    // a null balance on the last row counts as 0
    ExecSql(db(), QStringLiteral("UPDATE cassa SET penzvan = NULL WHERE cassa = (SELECT MAX(cassa) FROM cassa)"));
    // With the last balance null, the new entry starts from 0, so the balance is 10, not 360.
    devices::AddManualCashEntry(db(), QStringLiteral("F"), 10, day);
    EXPECT_DOUBLE_EQ(devices::CashBalance(db()), 10);
}

TEST_F(CashBox, DocumentEntryAndItsReversal)
{
    devices::AddManualCashEntry(db(), QStringLiteral("F"), 5000);
    addItem(QStringLiteral("A"), 0);
    // receipts book cash type B, sign -1
    const int doc = addDoc(QStringLiteral("B"), {{QStringLiteral("A"), 10, 100}}, QStringLiteral("I"));
    // Gives the document number 4, which the reversal's cash row must carry.
    ExecSql(db(), QStringLiteral("UPDATE mozgas SET mozgaz = 4 WHERE mozgas = ?"), {doc});
    ScriptedInteraction user;
    ASSERT_TRUE(movements::PostFromList(db(), settings, doc));
    // The reversal asks once. The receipt of 10 × 100 booked -1000, leaving a balance of 4000, and
    // its reversal books +1000 back to 5000.
    user.answers << true;
    ASSERT_TRUE(movements::ReverseDocument(db(), settings, doc));

    const QList<Entry> e = entries();
    ASSERT_EQ(e.size(), 3);
    EXPECT_EQ(e[1].cassatip, QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(e[1].osszeg, -1000);
    EXPECT_DOUBLE_EQ(e[1].penzvan, 4000);
    EXPECT_EQ(e[1].mozgas.toInt(), doc);
    // Document entries have a null id, unlike the 0 of manual ones, and take the document's date.
    EXPECT_TRUE(e[1].id.isNull());
    EXPECT_EQ(e[1].datum, day);
    EXPECT_DOUBLE_EQ(e[2].osszeg, 1000);
    EXPECT_DOUBLE_EQ(e[2].penzvan, 5000);
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT mozgaz FROM cassa WHERE cassa = (SELECT MAX(cassa) FROM cassa)"), 0), 4);
}

TEST_F(CashBox, OnlyDocumentsMarkedForTheCashBoxWithAKnownCashType)
{
    addItem(QStringLiteral("A"), 5);
    // Type X has the unknown cash type 'Q', so its marked document writes no cash row.
    ExecSql(db(), QStringLiteral("INSERT INTO prntip (prntip, prntip_nev, szorzo, cassatip) VALUES ('X', 'Ismeretlen', 0, 'Q')"));
    const int notMarked = addDoc(QStringLiteral("S"), {{QStringLiteral("A"), 1, 100}});
    const int noCashType = addDoc(QStringLiteral("X"), {{QStringLiteral("A"), 1, 100}}, QStringLiteral("I"));
    const int typeO = addDoc(QStringLiteral("O"), {{QStringLiteral("A"), 2, 100}}, QStringLiteral("I"));
    movements::PostDocument(db(), settings, QStringLiteral("S"), notMarked, false);
    movements::PostDocument(db(), settings, QStringLiteral("X"), noCashType, false);
    movements::PostDocument(db(), settings, QStringLiteral("O"), typeO, false);

    const QList<Entry> e = entries();
    ASSERT_EQ(e.size(), 1);   // O moves no stock but still reaches the cash box
    EXPECT_EQ(e[0].mozgas.toInt(), typeO);
    EXPECT_DOUBLE_EQ(e[0].osszeg, -200);
    // O's two units do not leave stock, so A ends at 4.
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "db"), 4);
}

TEST_F(CashBox, ManualEntryFlow)
{
    ScriptedInteraction user;
    int picks = 0;
    // Builds a picker that counts its calls and returns type; an empty type means the pick was
    // cancelled.
    auto pick = [&](const QString &type) { return [&picks, type] { ++picks; return type; }; };

    settings.rendszergazda = false;
    // Without the admin flag the flow stops with an error before the picker is ever called.
    EXPECT_FALSE(devices::NewManualCashEntry(db(), settings, pick(QStringLiteral("F"))));
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList{QStringLiteral("Nincs jogosultság a művelethez")});
    EXPECT_EQ(picks, 0);

    settings.rendszergazda = true;
    EXPECT_FALSE(devices::NewManualCashEntry(db(), settings, pick(QString())));   // type pick cancelled
    // A null answer cancels the amount question, so nothing is written.
    user.answers << QVariant();
    EXPECT_FALSE(devices::NewManualCashEntry(db(), settings, pick(QStringLiteral("F"))));   // amount cancelled
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM cassa"), -1), 0);

    user.answers << 500.0;
    EXPECT_TRUE(devices::NewManualCashEntry(db(), settings, pick(QStringLiteral("F"))));
    EXPECT_DOUBLE_EQ(devices::CashBalance(db()), 500);
    EXPECT_EQ(user.texts(QStringLiteral("askNumber")).last(), QStringLiteral("Add meg az összeget!"));
}
