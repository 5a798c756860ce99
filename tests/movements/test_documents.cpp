/*
 * Checks how documents are reversed, both posted and unposted, directly and from the list. It also
 * covers headers and one-line documents with numbers that run per type, the rounding of the label
 * count, header totals kept in step with the lines, and rollback of a build made inside a
 * transaction. ScriptedInteraction supplies the yes or no answers and records the texts, which are
 * compared in the order ReverseDocument shows them.
 */
#include "PostingFixture.h"

#include "movements/Documents.h"
#include "movements/Posting.h"

using namespace testsupport;

namespace {
class Documents : public PostingTest {};
// Asked before every reversal; kRestored appears only for a document that was already posted.
const QString kAsk = QStringLiteral("Valóban sztornózzam a bizonylatot?");
const QString kRestored = QStringLiteral("A készletek visszaállítása kész.");
const QString kDone = QStringLiteral("Bizonylat sztornózás kész.");
} // namespace

TEST_F(Documents, ReversalOfPostedAndUnpostedDocuments)
{
    // With stockEval 1, the receipt of 10 at 100 raises the stock from 5 to 15. Its reversal must
    // bring the stock back to 5 and the book price back to 80.
    settings.stockEval = 1;
    addItem(QStringLiteral("A"), 5, 80);
    const int posted = addDoc(QStringLiteral("B"), {{QStringLiteral("A"), 10, 100}});
    const int unposted = addDoc(QStringLiteral("S"), {{QStringLiteral("A"), 3, 100}}, QStringLiteral("I"));
    ScriptedInteraction user;
    ASSERT_TRUE(movements::PostFromList(db(), settings, posted));
    // Drops the posting's messages so that only the reversal's texts are compared.
    user.shown.clear();

    user.answers << true;
    EXPECT_TRUE(movements::ReverseDocument(db(), settings, posted));
    EXPECT_EQ(user.texts(), (QStringList{kAsk, kRestored, kDone}));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "db"), 5);
    EXPECT_NEAR(item(QStringLiteral("A"), "nyilv_ar"), 80, 1e-9);
    EXPECT_EQ(header(posted, "storno"), QStringLiteral("I"));

    user.shown.clear();
    user.answers << true;
    // The unposted document is marked reversed and posted. It gets no card rows and, though marked
    // for the cash box, no cash entry.
    EXPECT_TRUE(movements::ReverseDocument(db(), settings, unposted));
    EXPECT_EQ(user.texts(), (QStringList{kAsk, kDone}));
    EXPECT_EQ(header(unposted, "storno"), QStringLiteral("I"));
    EXPECT_EQ(header(unposted, "konyvelve"), QStringLiteral("I"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton WHERE mozgas = ?"), {unposted}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cassa")), 0);

    // a second reversal is refused and changes nothing
    user.shown.clear();
    user.answers << true;
    // A second reversal asks and then refuses with an error. The posting and reversal card rows
    // stay the only two, and the stock stays 5.
    EXPECT_FALSE(movements::ReverseDocument(db(), settings, posted));
    EXPECT_EQ(user.texts(), (QStringList{kAsk, QStringLiteral("A bizonylat már sztornózva lett!")}));
    EXPECT_EQ(user.shown.last().kind, QStringLiteral("error"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton WHERE mozgas = ?"), {posted}), 2);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "db"), 5);
}

TEST_F(Documents, ReversalFromTheListAsksTwiceAndReportsFailures)
{
    addItem(QStringLiteral("A"), 5);
    // The document is marked posted (konyvelve 'I') without having been booked, so its reversal
    // adds the 2 units back: 5 → 7.
    const int doc = addDoc(QStringLiteral("S"), {{QStringLiteral("A"), 2, 100}}, QStringLiteral("N"), QStringLiteral("I"));
    ScriptedInteraction user;

    // ReverseFromList asks once and ReverseDocument asks again; a no to the second leaves the
    // document unreversed.
    user.answers << true << false;   // yes on the list, no in the reversal
    EXPECT_FALSE(movements::ReverseFromList(db(), settings, doc));
    EXPECT_EQ(user.texts(), (QStringList{kAsk, kAsk}));
    EXPECT_EQ(header(doc, "storno"), QStringLiteral("N"));

    testsupport::injectFailure(db(), "karton_hiba", "BEFORE INSERT", "cikkkarton", "", "lemez megtelt");
    user.shown.clear();
    user.answers << true << true;
    EXPECT_FALSE(movements::ReverseFromList(db(), settings, doc));
    // The failure text follows "Hiba a művelet közben:" after a CR-LF, and the document and the
    // stock stay as they were.
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList{QStringLiteral("Hiba a művelet közben:\r\nlemez megtelt")});
    EXPECT_EQ(header(doc, "storno"), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "db"), 5);

    testsupport::removeFailure(db(), "karton_hiba", "cikkkarton");
    user.shown.clear();
    user.answers << true << true;
    EXPECT_TRUE(movements::ReverseFromList(db(), settings, doc));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "db"), 7);
}

TEST_F(Documents, OneLineDeliveryNote)
{
    settings.szallmegj = QStringLiteral("Köszönjük a vásárlást!");
    settings.alapszallhat = 8;
    const QDate today(2024, 3, 15);
    ExecSql(db(), QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, vevo, torolve) VALUES (4, 'Kovács Bt.', 'I', 'N')"));

    // Price 100, retail 120, book 80 and quantity 2.5 give header totals of 250, 300 and 200. The
    // deadline is today plus alapszallhat: 2024-03-15 + 8 = 2024-03-23.
    const int doc = movements::CreateOneLineDocument(db(), settings, QStringLiteral("S"), QStringLiteral("A"), 4,
                                                     100, 120, 80, 2.5, today);
    QSqlQuery h = store::run(db(), QStringLiteral("SELECT ar, kisker_ar, nyilv_ar, cassaba, szallhat, datum, megjegyzes, mozgaz, "
                                                  "mozgazstr, mozgas1, ugyfel_nev, konyvelve, storno FROM mozgas WHERE mozgas = ?"), {doc});
    ASSERT_TRUE(h.next());
    EXPECT_DOUBLE_EQ(h.value(0).toDouble(), 250);
    EXPECT_DOUBLE_EQ(h.value(1).toDouble(), 300);
    EXPECT_DOUBLE_EQ(h.value(2).toDouble(), 200);
    EXPECT_EQ(h.value(3).toString(), QStringLiteral("I"));
    EXPECT_EQ(h.value(4).toString(), QStringLiteral("2024-03-23"));
    EXPECT_EQ(h.value(5).toString(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(h.value(6).toString(), settings.szallmegj);
    // The first document of type S gets number 1, shown as the type letter and seven digits, and
    // mozgas1 points to the document itself.
    EXPECT_EQ(h.value(7).toInt(), 1);
    EXPECT_EQ(h.value(8).toString(), QStringLiteral("S0000001"));
    EXPECT_EQ(h.value(9).toInt(), doc);
    EXPECT_EQ(h.value(10).toString(), QStringLiteral("Kovács Bt."));
    EXPECT_EQ(h.value(11).toString(), QStringLiteral("N"));
    EXPECT_EQ(h.value(12).toString(), QStringLiteral("N"));
    QSqlQuery l = store::run(db(), QStringLiteral("SELECT sor, cikkszam, db, vkod, ar, kisker_ar, nyilv_ar FROM mozgas_sorok WHERE mozgas = ?"), {doc});
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toInt(), 1);
    EXPECT_EQ(l.value(1).toString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(l.value(2).toDouble(), 2.5);
    EXPECT_EQ(l.value(3).toInt(), 2);
    EXPECT_DOUBLE_EQ(l.value(4).toDouble(), 100);
    EXPECT_FALSE(l.next());

    // A receipt with partner 0 is not marked for the cash box and gets no partner.
    const int receipt = movements::CreateOneLineDocument(db(), settings, QStringLiteral("B"), QStringLiteral("A"), 0, 1, 1, 1, 1, today);
    EXPECT_EQ(header(receipt, "cassaba"), QStringLiteral("N"));
    EXPECT_TRUE(header(receipt, "ugyfel").isEmpty());
}

TEST_F(Documents, LabelCountRoundsHalvesToEven)
{
    // Halves go to the even neighbour, 2.5 → 2 and 3.5 → 4, and below zero too: -2.5 → -2. Other
    // fractions round to the nearest whole number.
    const std::pair<double, int> cases[] = {{2.5, 2}, {3.5, 4}, {0.5, 0}, {1.5, 2}, {2.4, 2}, {2.6, 3}, {7, 7}, {-2.5, -2}};
    for (auto [qty, labels] : cases) EXPECT_EQ(movements::LabelCount(qty), labels) << qty;
}

TEST_F(Documents, NumbersRunPerType)
{
    // The last argument is stored as bizonylat, and a type B header comes out marked for the cash
    // box.
    const int first = movements::CreateDocumentHeader(db(), QStringLiteral("B"), QStringLiteral("pénztárgép"), 0, QStringLiteral("NY-1"));
    EXPECT_EQ(header(first, "mozgaz"), QStringLiteral("1"));
    EXPECT_EQ(header(first, "mozgazstr"), QStringLiteral("B0000001"));
    EXPECT_EQ(header(first, "cassaba"), QStringLiteral("I"));
    EXPECT_EQ(header(first, "bizonylat"), QStringLiteral("NY-1"));
    // Eight more receipts take numbers 2 to 9. S starts its own count at 1, and the next receipt,
    // built by CreateOneLineDocument, is the tenth.
    for (int i = 0; i < 8; ++i) movements::CreateDocumentHeader(db(), QStringLiteral("B"), {}, 0, {});
    const int delivery = movements::CreateDocumentHeader(db(), QStringLiteral("S"), {}, 0, {});
    EXPECT_EQ(header(delivery, "mozgazstr"), QStringLiteral("S0000001"));
    const int tenth = movements::CreateOneLineDocument(db(), settings, QStringLiteral("B"), QStringLiteral("A"), 0, 1, 1, 1, 1);
    EXPECT_EQ(header(tenth, "mozgazstr"), QStringLiteral("B0000010"));
}

TEST_F(Documents, TotalsFollowTheLines)
{
    const int doc = movements::CreateDocumentHeader(db(), QStringLiteral("Z"), {}, 0, {});
    // The arguments run price, retail, book, quantity. The totals are 10×2 + 5×3 = 35, 12×2 + 6×3
    // = 42 and 8×2 + 4×3 = 28, and each append updates the header.
    movements::AppendDocumentLine(db(), doc, 1, QStringLiteral("A"), 10, 12, 8, 2);
    movements::AppendDocumentLine(db(), doc, 2, QStringLiteral("B"), 5, 6, 4, 3);
    EXPECT_EQ(header(doc, "ar"), QStringLiteral("35"));
    EXPECT_EQ(header(doc, "kisker_ar"), QStringLiteral("42"));

    // Zeroed so that the recomputed values must come from the lines.
    ExecSql(db(), QStringLiteral("UPDATE mozgas SET ar = 0, kisker_ar = 0, nyilv_ar = 0 WHERE mozgas = ?"), {doc});
    const movements::DocumentTotals t = movements::RecomputeDocumentTotals(db(), doc);
    EXPECT_DOUBLE_EQ(t.ar, 35);
    EXPECT_DOUBLE_EQ(SqlFloat(db(), QStringLiteral("SELECT ar FROM mozgas WHERE mozgas = ?"), -1, {doc}), 35);
    EXPECT_DOUBLE_EQ(SqlFloat(db(), QStringLiteral("SELECT kisker_ar FROM mozgas WHERE mozgas = ?"), -1, {doc}), 42);
    EXPECT_DOUBLE_EQ(SqlFloat(db(), QStringLiteral("SELECT nyilv_ar FROM mozgas WHERE mozgas = ?"), -1, {doc}), 28);

    const int empty = movements::CreateDocumentHeader(db(), QStringLiteral("Z"), {}, 0, {});
    ExecSql(db(), QStringLiteral("UPDATE mozgas SET ar = 99 WHERE mozgas = ?"), {empty});
    // A header without lines gets null totals, though the returned ar reads 0.
    EXPECT_DOUBLE_EQ(movements::RecomputeDocumentTotals(db(), empty).ar, 0);
    // Without lines the totals are empty, not 0; so after the last line is deleted.
    ExecSql(db(), QStringLiteral("DELETE FROM mozgas_sorok WHERE mozgas = ?"), {doc});
    movements::RecomputeDocumentTotals(db(), doc);
    for (int id : {empty, doc})
        EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM mozgas WHERE mozgas = ? AND ar IS NULL AND kisker_ar IS NULL "
                                              "AND nyilv_ar IS NULL"), 0, {id}), 1) << id;
}

TEST_F(Documents, ABuildInsideOneTransactionVanishesWhole)
{
    {
        // The transaction ends in scope without a commit, and the header and line written inside
        // it are gone.
        store::Transaction tx(db());
        const int doc = movements::CreateDocumentHeader(db(), QStringLiteral("Z"), {}, 0, {});
        movements::AppendDocumentLine(db(), doc, 1, QStringLiteral("A"), 10, 10, 10, 1);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mozgas")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mozgas_sorok")), 0);
}
