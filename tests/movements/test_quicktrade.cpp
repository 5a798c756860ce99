// Quick purchase and sale from the item list: every prompt before any change, one numbered document.
#include "PostingFixture.h"
#include "ScriptedInteraction.h"
#include "movements/QuickTrade.h"
#include "store/Sql.h"

#include <QDate>

using namespace movements;

// Tests QuickPurchase and QuickSale on a posting database, answering their prompts through
// ScriptedInteraction. Its answers queue is consumed in prompt order, and texts() and shown record
// what was asked. SetUp adds partner 7 with vevo 'N', partners 12 and 13 with vevo 'I', and the
// items CSAVAR and SZOLG. It also sets CSAVAR's ubeszar to 95 and alapszallhat to 8. Each test
// reads items through item() and checks the headers, the prompts, and the count of mozgas rows.
class QuickTrade : public testsupport::PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        ExecSql("INSERT INTO ugyfel (ugyfel, ugyfel_nev, vevo, torolve) VALUES (7, 'Szállító', 'N', 'N'), "
                "(12, 'Vevő', 'I', 'N'), (13, 'Másik vevő', 'I', 'N')");
        addItem("CSAVAR", 2, 80, "N", 120);
        addItem("SZOLG", 0, 0, "I", 3500);
        ExecSql("UPDATE cikkszam SET ubeszar=95 WHERE cikkszam='CSAVAR'");
        settings.alapszallhat = 8;
    }
    masterdata::ItemRecord item(const QString &code)
    {
        masterdata::ItemRecord i;
        // A missing item fails the test, but item() still returns a default record.
        EXPECT_TRUE(masterdata::ReadItem(db(), code, i));
        return i;
    }
    int documents() { return count("SELECT COUNT(*) FROM mozgas"); }
};

TEST_F(QuickTrade, PurchaseUsesTheDefaultSupplierAndTheLastPurchasePrice)
{
    ExecSql("UPDATE cikkszam SET ugyfel=7 WHERE cikkszam='CSAVAR'");
    ScriptedInteraction ui;
    // Quantity 5 at price 95 gives the header ar of 475. The partner comes from the item's ugyfel
    // of 7, so only two prompts are shown.
    ui.answers << QVariant(5.0) << QVariant(95.0);
    const int id = QuickPurchase(db(), settings, item("CSAVAR"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(ui.texts(), QStringList({"Add meg a mennyiséget", "Ár"})) << "no partner asked";
    EXPECT_EQ(header(id, "ugyfel"), "7");
    EXPECT_EQ(header(id, "prntip"), "B");
    EXPECT_EQ(header(id, "mozgazstr"), "B0000001");
    EXPECT_EQ(header(id, "konyvelve"), "N");
    EXPECT_DOUBLE_EQ(header(id, "ar").toDouble(), 475);
}

TEST_F(QuickTrade, PurchaseWithoutSupplierAsksAndNeverBoughtOffersTheBookPrice)
{
    ExecSql("UPDATE cikkszam SET ubeszar=0 WHERE cikkszam='CSAVAR'");
    settings.arnemkell = true;
    ScriptedInteraction ui;
    // 7 answers the partner prompt and 3 answers the quantity. With arnemkell set no price is
    // asked, and because ubeszar is 0 the line price falls back to 80.
    ui.answers << QVariant(7) << QVariant(3.0);
    const int id = QuickPurchase(db(), settings, item("CSAVAR"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(ui.texts(), QStringList({"szallito", "Add meg a mennyiséget"})) << "no price prompt with arnemkell";
    EXPECT_DOUBLE_EQ(SqlFloat("SELECT ar FROM mozgas_sorok WHERE mozgas=?", 0, {id}), 80);
}

TEST_F(QuickTrade, AServiceCannotBeReceivedAndNothingIsAsked)
{
    ScriptedInteraction ui;
    try {
        QuickPurchase(db(), settings, item("SZOLG"));
        ADD_FAILURE() << "a service was received";
    } catch (const DbError &e) {
        // The service is refused before any prompt, so no answer is used and no document exists.
        EXPECT_EQ(e.message(), kServiceNotReceivable);
    }
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(documents(), 0);
}

TEST_F(QuickTrade, ACancelAtAnyStepLeavesNoDocument)
{
    for (int cancelAt = 0; cancelAt < 3; ++cancelAt) {
        SCOPED_TRACE(cancelAt);
        ScriptedInteraction ui;
        QList<QVariant> answers = {12, 1.0, 120.0};
        // A null answer cancels that prompt: in turn the partner, the quantity or the price.
        answers[cancelAt] = QVariant();
        for (const QVariant &a : answers) ui.answers.enqueue(a);
        EXPECT_EQ(QuickSale(db(), settings, item("CSAVAR"), false), -1);
        EXPECT_EQ(documents(), 0);
    }
}

TEST_F(QuickTrade, SaleQuantityIsLimitedByStockForStockKeptItemsOnly)
{
    ScriptedInteraction ui;
    ui.answers << QVariant(12) << QVariant(1.0) << QVariant(120.0) << QVariant(12) << QVariant(9.0) << QVariant(3500.0);
    ASSERT_GT(QuickSale(db(), settings, item("CSAVAR"), false), 0);
    // CSAVAR's stock of 2 is handed to the quantity prompt as its limit, and the quantity of 1
    // fits within it.
    EXPECT_DOUBLE_EQ(ui.lastFreeStock, 2) << "the stock is the prompt's limit";
    ASSERT_GT(QuickSale(db(), settings, item("SZOLG"), false), 0);
    EXPECT_EQ(ui.texts(), QStringList({"vevo", "Add meg a mennyiséget", "Ár", "vevo", "Add meg a mennyiséget", "Ár"}));
    EXPECT_EQ(ui.shown[1].kind, "askQuantity");
    // Indexes 1 and 4 are the two quantity prompts in the shown list.
    EXPECT_EQ(ui.shown[4].kind, "askNumber") << "a service is not limited";
}

TEST_F(QuickTrade, FastSalePostsAtOnceToTheQuickSalePartner)
{
    settings.gyorsugyfel = 12;
    ScriptedInteraction ui;
    // With gyorsugyfel set no partner is asked. Selling 2 at 150 posts a cassa entry of 300,
    // empties the stock of 2, and sets szallhat 8 days ahead from alapszallhat.
    ui.answers << QVariant(2.0) << QVariant(150.0);
    const int id = QuickSale(db(), settings, item("CSAVAR"), true);
    ASSERT_GT(id, 0);
    EXPECT_EQ(header(id, "ugyfel"), "12");
    EXPECT_EQ(header(id, "konyvelve"), "I");
    EXPECT_EQ(header(id, "cassaba"), "I");
    EXPECT_EQ(header(id, "szallhat"), QDate::currentDate().addDays(8).toString(Qt::ISODate));
    EXPECT_DOUBLE_EQ(item("CSAVAR").db, 0);
    EXPECT_EQ(card("CSAVAR").size(), 1);
    EXPECT_DOUBLE_EQ(SqlFloat("SELECT osszeg FROM cassa WHERE mozgas=?", 0, {id}), 300);
    EXPECT_TRUE(ui.texts("info").contains("Bizonylat könyvelése kész."));
}

TEST_F(QuickTrade, FastSaleWithoutQuickSalePartnerPostsWithoutPartner)
{
    settings.gyorsugyfel = 0;
    ScriptedInteraction ui;
    ui.answers << QVariant(1.0) << QVariant(120.0);
    const int id = QuickSale(db(), settings, item("CSAVAR"), true);
    ASSERT_GT(id, 0);
    // With no quick sale partner the header's ugyfel stays empty, yet the document is still posted
    // at once.
    EXPECT_EQ(header(id, "ugyfel"), "");
    EXPECT_EQ(header(id, "konyvelve"), "I");
}
