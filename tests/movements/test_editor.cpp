// The document editor's rules, driven through the scripted user: new headers, lines by type,
// the line operations with their single transactions, and posting from the editor.
#include "PostingFixture.h"

#include "movements/Editor.h"
#include "store/PromptRules.h"

using namespace testsupport;
using movements::DocumentEditing;

namespace {

// Also records what the prompts offered and how the item picker was asked.
class User : public ScriptedInteraction {
public:
    // In-values of every number and quantity prompt, in call order, taken before the scripted
    // answer replaces them, so they show what the editor offered.
    QList<double> offered;
    // The kind the editor asked for on each pickItem call, in order.
    QList<ItemPickKind> pickers;
    // The start text of each picker call; it accumulates over a whole test and is never cleared.
    QStringList starts;
    // Records v before handing over, so the recorded value is the editor's default rather than the
    // scripted reply.
    bool askNumber(const QString &c, const QString &p, double &v, double limit, bool whole) override
    {
        offered << v;
        return ScriptedInteraction::askNumber(c, p, v, limit, whole);
    }
    // Same recording as askNumber; freeStock goes on to the base, which the tests later read as
    // lastFreeStock.
    bool askQuantity(const QString &c, const QString &p, double &v, double freeStock, bool whole) override
    {
        offered << v;
        return ScriptedInteraction::askQuantity(c, p, v, freeStock, whole);
    }
    // Records the kind and start text, then lets the base return the next scripted answer (a null
    // answer means the picker was cancelled).
    QString pickItem(ItemPickKind kind, const QString &start) override
    {
        pickers << kind;
        starts << start;
        return ScriptedInteraction::pickItem(kind, start);
    }
};

// The quantity prompt's text, which the scrapping part of the modify test expects after the
// picker's empty text.
const QString kQty = QStringLiteral("Add meg a mennyiséget");
const QString kPrice = QStringLiteral("Ár");

// The editor under test takes no user object; the tests queue replies in user.answers and read
// back user.shown, user.offered, user.pickers and user.starts.
class Editor : public PostingTest {
protected:
    QMap<QString, masterdata::ItemRecord> items;   // the stored record of each item made by stockItem
    // These formats group digits with spaces, which the quantity and price texts checked below
    // depend on.
    void SetUp() override
    {
        PostingTest::SetUp();
        settings.formatdb = QStringLiteral("### ### ##0.###");
        settings.formatft = QStringLiteral("### ### ##0.##");
    }
    // Returns the new ugyfel id from lastInsertId; vevo is 'I' for a customer and 'N' for a
    // supplier, and the partner is never deleted.
    int partner(const QString &name, bool customer)
    {
        return store::run(db(), QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, vevo, torolve) VALUES (?, ?, 'N')"),
                          {name, customer ? QStringLiteral("I") : QStringLiteral("N")}).lastInsertId().toInt();
    }
    // An item the scripted picker can hand out, with its record as stored.
    void stockItem(const QString &code, double stock, double kisker, double nyilv, double ubeszar = 0,
                   const QString &fiktiv = QStringLiteral("N"))
    {
        addItem(code, stock, nyilv, fiktiv, kisker);
        // addItem takes no last purchase price, so ubeszar is written in a second step.
        ExecSql(db(), QStringLiteral("UPDATE cikkszam SET ubeszar = ? WHERE cikkszam = ?"), {ubeszar, code});
        // Read after both writes so items[code] matches the stored row, ubeszar included; on
        // failure ASSERT_TRUE leaves only this helper, and the test goes on.
        ASSERT_TRUE(masterdata::ReadItem(db(), code, items[code]));
    }
    // Gives one "sor:cikkszam:db" entry per line; QString::arg(double) prints 2.5 as "2.5" and 1.0
    // as "1", hence entries such as "1:A:1".
    QStringList lineList(const DocumentEditing &doc)
    {
        QStringList out;
        for (const movements::EditorLine &l : doc.lines())
            out << QStringLiteral("%1:%2:%3").arg(l.sor).arg(l.cikkszam).arg(l.db);
        return out;
    }
    // Adds lines through the picker: code, quantity, and the price when the type asks for it.
    void addLines(DocumentEditing &doc, const QList<QVariantList> &answers)
    {
        // All answers are queued flat. Each inner list must match the prompts of the document's
        // type, so an S document without arnemkell needs code, quantity and price, e.g. {"A", 1.0,
        // 100.0}.
        for (const QVariantList &a : answers)
            for (const QVariant &v : a) user.answers << v;
        // Without this final null the next picker would have no answer left, and newLines would
        // not stop where the test expects.
        user.answers << QVariant();   // the picker cancelled
        doc.newLines(0);
    }
    User user;
};

} // namespace

TEST_F(Editor, NewHeaderHasTheTypeDefaultsAndNoNumberUntilStored)
{
    settings.szallmegj = QStringLiteral("Köszönjük a vásárlást!");
    const int customer = partner(QStringLiteral("Nagy István"), true);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Each const char* becomes a QString, so the type can be compared and prefixed to the number
    // text.
    for (const QString type : {"B", "V", "S", "E", "J"}) {
        SCOPED_TRACE(type.toStdString());
        // E and J are opened with -1 as the partner and so have no customer; every other type gets
        // the customer's id.
        const int p = type == QLatin1String("E") || type == QLatin1String("J") ? -1 : customer;
        int id = 0;
        {
            // Opening with -1 creates a new document whose header row is already stored, since the
            // checks below read it after the editor is gone.
            DocumentEditing doc(db(), settings, type, -1, p);
            id = doc.mozgas();
            EXPECT_TRUE(doc.isNew());
            EXPECT_FALSE(doc.readOnly());
            // Before numbering, the number text is the type letter followed by seven zeros.
            EXPECT_EQ(doc.mozgazstr(), type + QStringLiteral("0000000"));
        }   // closed without a store step
        // The number stays 0 because only a store step assigns it.
        EXPECT_EQ(header(id, "mozgaz"), QStringLiteral("0"));
        EXPECT_EQ(header(id, "konyvelve") + header(id, "storno"), QStringLiteral("NN"));
        // cassaba is 'I' only for S and V; B, E and J get 'N'.
        EXPECT_EQ(header(id, "cassaba"), type == QLatin1String("S") || type == QLatin1String("V") ? "I" : "N");
        EXPECT_EQ(header(id, "megjegyzes"), settings.szallmegj);
        EXPECT_EQ(header(id, "datum"), today);
        EXPECT_EQ(header(id, "dat_fizhat"), today);
        EXPECT_EQ(header(id, "szallhat"), today);
        // A null ugyfel reads back as an empty string, so partnerless types compare against
        // QString().
        EXPECT_EQ(header(id, "ugyfel"), p > 0 ? QString::number(p) : QString());
        EXPECT_EQ(header(id, "ugyfel_nev"), p > 0 ? QStringLiteral("Nagy István") : QString());
    }
}

TEST_F(Editor, HeaderStoreStepNumbersOnceAndStoresTheEdits)
{
    const int supplier = partner(QStringLiteral("Vasudvar Zrt."), false);
    // An S document is made and dropped first; it stays at 0 after B is numbered, which shows that
    // each type counts on its own.
    const int s1 = DocumentEditing(db(), settings, QStringLiteral("S"), -1).mozgas();
    DocumentEditing b(db(), settings, QStringLiteral("B"), -1);
    // the picker offers suppliers for a receipt; a cancelled picker keeps the partner
    user.answers << supplier << QVariant();
    EXPECT_TRUE(b.choosePartner());
    EXPECT_EQ(b.partnerName(), QStringLiteral("Vasudvar Zrt."));
    EXPECT_FALSE(b.choosePartner());
    // Both picks asked for suppliers because the document is a receipt.
    EXPECT_EQ(user.texts(QStringLiteral("pickCustomer")), (QStringList{"szallito", "szallito"}));
    EXPECT_EQ(b.edits().ugyfel, supplier);
    // Entered in lower case; the stored header holds "SZLA-12/A", so the text is upper-cased on
    // store.
    b.edits().bizonylat = QStringLiteral("szla-12/a");
    b.edits().szallhat = QDate(2025, 1, 31);
    b.storeHeader();
    EXPECT_EQ(header(b.mozgas(), "mozgaz"), QStringLiteral("1"));   // numbers of B and S run apart
    EXPECT_EQ(header(b.mozgas(), "mozgazstr"), QStringLiteral("B0000001"));
    EXPECT_EQ(header(b.mozgas(), "bizonylat"), QStringLiteral("SZLA-12/A"));
    EXPECT_EQ(header(b.mozgas(), "szallhat"), QStringLiteral("2025-01-31"));
    EXPECT_EQ(header(b.mozgas(), "ugyfel_nev"), QStringLiteral("Vasudvar Zrt."));
    // A second store step keeps mozgaz at 1: the number is given once, on the first store.
    b.storeHeader();
    EXPECT_EQ(header(b.mozgas(), "mozgaz"), QStringLiteral("1"));
    EXPECT_EQ(header(s1, "mozgaz"), QStringLiteral("0"));

    // the totals step stores the edits too, but neither the number nor the delivery date
    DocumentEditing s(db(), settings, QStringLiteral("S"), -1);
    // The remark is edited as several lines and kept so.
    s.edits().megjegyzes = QStringLiteral("sürgős,\r\nhívja előtte");
    s.edits().szallhat = QDate(2025, 2, 28);
    // storeTotals writes the remark with its CR LF intact, but mozgaz stays 0 and szallhat keeps
    // today's date despite the edit.
    s.storeTotals();
    EXPECT_EQ(header(s.mozgas(), "megjegyzes"), QStringLiteral("sürgős,\r\nhívja előtte"));
    EXPECT_EQ(header(s.mozgas(), "mozgaz"), QStringLiteral("0"));
    EXPECT_EQ(header(s.mozgas(), "szallhat"), QDate::currentDate().toString(Qt::ISODate));
}

TEST_F(Editor, NewLinesTakeThePriceAndPromptsOfTheType)
{
    // With ubeszar 0, a receipt offers the book price of 120 instead.
    stockItem(QStringLiteral("CSAVAR"), 3, 150, 120, 0);    // no last purchase price
    stockItem(QStringLiteral("FESTEK"), 8, 2000, 1500, 1400);
    // An item with fiktiv 'I' and no stock; on S it gets a plain number prompt rather than a
    // quantity prompt limited by free stock.
    stockItem(QStringLiteral("SZERVIZ"), 0, 5000, 0, 0, QStringLiteral("I"));
    struct Case {
        const char *type;
        bool arnemkell;
        const char *code;
        ItemPickKind picker;
        QStringList prompts;       // after the picker
        QList<double> offered;     // in-values of the prompts
        double price;              // stored
    };
    const QString Q = QStringLiteral("askQuantity"), N = QStringLiteral("askNumber");
    // Example rows. B offers the last purchase price (FESTEK 1400), or the book price when that is
    // 0 (CSAVAR 120). V and S offer the retail price of 2000. With arnemkell the price prompt is
    // skipped: B then stores the book price 1500 and S the retail price 2000. E and J never ask
    // and store the book price.
    const QList<Case> cases{
        {"B", false, "CSAVAR", ItemPickKind::PickStockItemOrNew, {N, N}, {1, 120}, 120},
        {"B", false, "FESTEK", ItemPickKind::PickStockItemOrNew, {N, N}, {1, 1400}, 1400},
        {"B", true, "FESTEK", ItemPickKind::PickStockItemOrNew, {N}, {1}, 1500},
        {"V", false, "FESTEK", ItemPickKind::PickStockItemOrNew, {N, N}, {1, 2000}, 2000},
        {"S", false, "FESTEK", ItemPickKind::PickItem, {Q, N}, {1, 2000}, 2000},
        {"S", true, "FESTEK", ItemPickKind::PickItem, {Q}, {1}, 2000},
        {"S", false, "SZERVIZ", ItemPickKind::PickItem, {N, N}, {1, 5000}, 5000},
        {"E", false, "FESTEK", ItemPickKind::PickStockItem, {Q}, {1}, 1500},
        {"J", true, "CSAVAR", ItemPickKind::PickStockItem, {Q}, {1}, 120},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.code + (c.arnemkell ? " arnemkell" : ""));
        settings.arnemkell = c.arnemkell;
        user.shown.clear();
        user.offered.clear();
        user.pickers.clear();
        DocumentEditing doc(db(), settings, QString::fromLatin1(c.type), -1);
        // Every case answers the picker with the code and the quantity prompt with 2.0; a price is
        // queued only when the case expects a second prompt.
        user.answers << QString::fromLatin1(c.code) << 2.0;
        if (c.prompts.size() == 2) user.answers << c.price;
        // Each case uses a fresh document, so the first line is always sor 1.
        EXPECT_EQ(doc.addLine(QString()), 1);
        QStringList kinds;
        for (const auto &s : user.shown) kinds << s.kind;
        // The recorded kinds start with the picker, then follow the prompts in order, so this
        // checks both the number and the order of the prompts.
        EXPECT_EQ(kinds, QStringList{QStringLiteral("pickItem")} + c.prompts);
        EXPECT_EQ(user.offered, c.offered);
        EXPECT_EQ(user.pickers, QList<ItemPickKind>{c.picker});
        // A quantity prompt gets the item's stored stock as its free stock, e.g. 8 for FESTEK.
        if (c.prompts.first() == Q) EXPECT_DOUBLE_EQ(user.lastFreeStock, items[c.code].db);
        const movements::EditorLine l = doc.line(1);
        EXPECT_DOUBLE_EQ(l.ar, c.price);
        EXPECT_DOUBLE_EQ(l.db, 2);
        // The line keeps the item's retail and book prices, whatever price was stored in ar.
        EXPECT_DOUBLE_EQ(l.kiskerAr, items[c.code].kisker_ar);
        EXPECT_DOUBLE_EQ(l.nyilvAr, items[c.code].nyilv_ar);
    }
    // a type the editor does not fill offers no picker and adds nothing
    DocumentEditing o(db(), settings, QStringLiteral("O"), -1);
    user.shown.clear();
    // For type O, addLine returns 0 and shows nothing at all, not even the picker.
    EXPECT_EQ(o.addLine(QString()), 0);
    EXPECT_TRUE(user.shown.isEmpty());
}

TEST_F(Editor, QuantityPromptLimitAndMessages)
{
    using store::NumberRefusal;
    using store::QuantityLimit;
    const QString tooBig = QStringLiteral("Túl nagy szám, legfeljebb %1 lehet.");
    settings.lehetnegativ = false;
    // The free-stock text groups thousands with a space and uses a decimal comma, e.g. 1234.5
    // becomes "1 234,5".
    EXPECT_EQ(store::FreeStockLine(settings, 3), QStringLiteral("Szabad: 3"));
    EXPECT_EQ(store::FreeStockLine(settings, 1234.5), QStringLiteral("Szabad: 1 234,5"));
    // A quantity equal to the limit is accepted: 3 against a stock of 3.
    EXPECT_EQ(NumberRefusal(3, QuantityLimit(settings, 3), false), QString());
    // The refusal shows the limit with one decimal, "3,0".
    EXPECT_EQ(NumberRefusal(4, QuantityLimit(settings, 3), false), tooBig.arg(QStringLiteral("3,0")));
    // Without lehetnegativ the limit is the stock itself, even -2, so even a quantity of 1 is
    // refused.
    EXPECT_EQ(NumberRefusal(1, QuantityLimit(settings, -2), false), tooBig.arg(QStringLiteral("-2,0")))
        << "a negative stock still limits";
    EXPECT_EQ(NumberRefusal(1e9, std::nullopt, false), QString()) << "the number prompt has no limit";
    settings.lehetnegativ = true;
    // With lehetnegativ the stock no longer limits; the ceiling becomes 999999, so 999999 passes
    // and 1000000 is refused.
    EXPECT_EQ(NumberRefusal(999999, QuantityLimit(settings, 3), false), QString());
    EXPECT_EQ(NumberRefusal(1000000, QuantityLimit(settings, 3), false), tooBig.arg(QStringLiteral("999 999,0")));
    // whole refuses a fraction; no limit is given here, so only the unit rule applies.
    EXPECT_EQ(NumberRefusal(2.5, std::nullopt, true), QStringLiteral("Ehhez a mértékegységhez csak egész szám adható."));
    // Only digits, the decimal comma and the minus sign may be typed.
    for (const QChar c : QStringLiteral("0123456789,-")) EXPECT_TRUE(store::NumberCharAllowed(c));
    // A period, space, plus sign, exponent letter and other letters are all rejected.
    for (const QChar c : QStringLiteral(". +eaÉ")) EXPECT_FALSE(store::NumberCharAllowed(c)) << int(c.unicode());
}

TEST_F(Editor, NewLinesRepeatUntilCancelledAndRecomputeTheTotals)
{
    stockItem(QStringLiteral("A"), 10, 100, 60);
    stockItem(QStringLiteral("B"), 10, 30, 20);
    DocumentEditing doc(db(), settings, QStringLiteral("S"), -1);
    // A stale total written directly, so the check below can show that newLines recomputes the
    // header.
    ExecSql(db(), QStringLiteral("UPDATE mozgas SET ar = 999 WHERE mozgas = ?"), {doc.mozgas()});

    user.answers << QVariant();   // the first picker cancelled
    // With the first picker cancelled, no line is added, yet the totals are still recomputed.
    doc.newLines(0);
    EXPECT_TRUE(lineList(doc).isEmpty());
    EXPECT_FALSE(doc.totals().hasLines);
    // The recomputed total is SQL NULL, which reads back as an empty string, so the stale 999 is
    // gone.
    EXPECT_EQ(header(doc.mozgas(), "ar"), QString()); // recomputed: empty without lines, not 0

    // two lines, the third ends at its price prompt; every picker starts on the line before
    user.answers << "A" << 2.5 << 100.0 << "B" << 3.5 << 30.0 << "A" << 1.0 << QVariant();
    int added = 0;
    // The callback runs once per added line, so 2 here; the cancelled third line does not count.
    doc.newLines(0, [&](int) { ++added; });
    EXPECT_EQ(added, 2);
    // The first entry is the cancelled picker of the earlier call; after it, the pickers start
    // empty, then on "A" and "B", the codes of the lines before.
    EXPECT_EQ(user.starts, (QStringList{QString(), QString(), "A", "B"}));
    EXPECT_EQ(lineList(doc), (QStringList{"1:A:2.5", "2:B:3.5"}));
    EXPECT_EQ(doc.line(1).vkod, 2);   // halves go to the even neighbour
    EXPECT_EQ(doc.line(2).vkod, 4);
    const movements::EditorTotals t = doc.totals();
    EXPECT_EQ(t.tetel, 2);
    // 2.5 × 100 + 3.5 × 30 = 355, and the book total is 2.5 × 60 + 3.5 × 20 = 220.
    EXPECT_DOUBLE_EQ(t.osszar, 2.5 * 100 + 3.5 * 30);
    EXPECT_DOUBLE_EQ(t.osszNyilvAr, 2.5 * 60 + 3.5 * 20);
    // The stored header total matches the in-memory one; -1 is what SqlFloat gives when no row is
    // found.
    EXPECT_EQ(SqlFloat(db(), QStringLiteral("SELECT ar FROM mozgas WHERE mozgas = ?"), -1, {doc.mozgas()}), t.osszar);
    // The header's retail total equals the price total because each line's price here is the
    // item's retail price.
    EXPECT_EQ(SqlFloat(db(), QStringLiteral("SELECT kisker_ar FROM mozgas WHERE mozgas = ?"), -1, {doc.mozgas()}),
              2.5 * 100 + 3.5 * 30);
}

TEST_F(Editor, TypedCodesFindDeletedItemsButNotUnknownOnes)
{
    stockItem(QStringLiteral("REGI"), 5, 100, 50);
    // Marked deleted after it was made; a typed code still finds it.
    ExecSql(db(), QStringLiteral("UPDATE cikkszam SET torolve = 'I' WHERE cikkszam = 'REGI'"));
    DocumentEditing doc(db(), settings, QStringLiteral("E"), -1);
    // An unknown code adds nothing, returns 0 and shows the message.
    EXPECT_EQ(doc.addFromCodeBox(QStringLiteral("NINCS")), 0);
    EXPECT_EQ(doc.addFromCodeBox(QStringLiteral("regi")), 0);   // codes are exact
    EXPECT_EQ(user.texts(), (QStringList{"Nem létező cikkszám", "Nem létező cikkszám"}));
    // Only the quantity is queued: a typed code skips the picker, and E has no price prompt.
    user.answers << 5.0;
    EXPECT_EQ(doc.addFromCodeBox(QStringLiteral("REGI")), 1);
    // The quantity prompt got the deleted item's stock of 5.
    EXPECT_DOUBLE_EQ(user.lastFreeStock, 5);
    EXPECT_DOUBLE_EQ(doc.line(1).ar, 50);
    // The header's book total is 5 × 50.
    EXPECT_EQ(header(doc.mozgas(), "nyilv_ar"), QStringLiteral("250"));
}

TEST_F(Editor, ModifyReplacesItemQuantityAndPrice)
{
    stockItem(QStringLiteral("A"), 10, 100, 60);
    stockItem(QStringLiteral("B"), 10, 30, 20);
    settings.arnemkell = true;   // not asked when a line changes
    DocumentEditing doc(db(), settings, QStringLiteral("S"), -1);
    addLines(doc, {{"A", 2.0}});
    user.shown.clear();
    EXPECT_FALSE(doc.modifyLine(0));
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("Nincs módosítható sor.")});

    user.offered.clear();
    // New code B, quantity 3.5 and price 25; the price prompt appears even though arnemkell is
    // set.
    user.answers << "B" << 3.5 << 25.0;
    EXPECT_TRUE(doc.modifyLine(1));
    // The picker starts on the line's current code.
    EXPECT_EQ(user.starts.last(), QStringLiteral("A"));
    EXPECT_EQ(user.offered, (QList<double>{2, 100}));   // the line's quantity and price
    const movements::EditorLine l = doc.line(1);
    EXPECT_EQ(l.cikkszam, QStringLiteral("B"));
    // 3.5 gives vkod 4, as it did for a new line.
    EXPECT_EQ(l.vkod, 4);
    EXPECT_DOUBLE_EQ(l.ar, 25);
    // The retail and book prices are now B's, taken from the new item.
    EXPECT_DOUBLE_EQ(l.kiskerAr, 30);
    EXPECT_DOUBLE_EQ(l.nyilvAr, 20);
    // Recomputed header total: 3.5 × 25.
    EXPECT_EQ(header(doc.mozgas(), "ar"), QStringLiteral("87.5"));

    // scrapping: no price prompt, the price stays; a cancelled prompt changes nothing
    DocumentEditing e(db(), settings, QStringLiteral("E"), -1);
    addLines(e, {{"A", 1.0}});
    user.shown.clear();
    user.answers << "B" << 4.0;
    EXPECT_TRUE(e.modifyLine(1));
    // Only the picker (empty text) and the quantity prompt are shown; E has no price prompt when a
    // line changes.
    EXPECT_EQ(user.texts(), (QStringList{QString(), kQty}));
    // The price stays A's book price of 60 and does not become B's.
    EXPECT_DOUBLE_EQ(e.line(1).ar, 60);
    // Picking A and then cancelling the quantity makes modifyLine return false and keeps B.
    user.answers << "A" << QVariant();
    EXPECT_FALSE(e.modifyLine(1));
    EXPECT_EQ(e.line(1).cikkszam, QStringLiteral("B"));
}

TEST_F(Editor, DeleteRenumbersInOneTransaction)
{
    // Each of the four items has stock 10 and prices 10, so every book amount is 10 × quantity.
    for (const QString code : {"A", "B", "C", "D"}) stockItem(code, 10, 10, 10);
    DocumentEditing doc(db(), settings, QStringLiteral("E"), -1);
    addLines(doc, {{"A", 1.0}, {"B", 2.0}, {"C", 3.0}, {"D", 4.0}});

    // Declining the confirmation makes deleteLine return false and keeps all four lines.
    user.answers << false;
    EXPECT_FALSE(doc.deleteLine(2));
    EXPECT_EQ(lineList(doc).size(), 4);
    user.answers << true;
    EXPECT_TRUE(doc.deleteLine(2));
    // After B at sor 2 is deleted, C and D move up to 2 and 3.
    EXPECT_EQ(lineList(doc), (QStringList{"1:A:1", "2:C:3", "3:D:4"}));
    // The header's book total is 10 × (1 + 3 + 4).
    EXPECT_EQ(header(doc.mozgas(), "nyilv_ar"), QStringLiteral("80"));

    // a renumbering that fails half-way leaves every line where it was
    testsupport::injectFailure(db(), "sor_hiba", "BEFORE UPDATE OF sor", "mozgas_sorok", "OLD.sor = 3", "zárolt sor");
    user.shown.clear();
    user.answers << true;
    EXPECT_FALSE(doc.deleteLine(1));
    // The trigger's own text is shown as the error.
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList{QStringLiteral("zárolt sor")});
    EXPECT_EQ(lineList(doc), (QStringList{"1:A:1", "2:C:3", "3:D:4"}));
}

TEST_F(Editor, MovesSwapNeighboursInOneTransaction)
{
    for (const QString code : {"A", "B", "C"}) stockItem(code, 10, 10, 10);
    DocumentEditing doc(db(), settings, QStringLiteral("E"), -1);
    addLines(doc, {{"A", 1.0}, {"B", 2.0}, {"C", 3.0}});
    // Moving the first line up or the last line down returns 0 and changes nothing.
    EXPECT_EQ(doc.moveUp(1), 0);
    EXPECT_EQ(doc.moveDown(3), 0);
    // The return value is the line's new position.
    EXPECT_EQ(doc.moveUp(3), 2);
    EXPECT_EQ(lineList(doc), (QStringList{"1:A:1", "2:C:3", "3:B:2"}));
    EXPECT_EQ(doc.moveDown(1), 2);
    EXPECT_EQ(lineList(doc), (QStringList{"1:C:3", "2:A:1", "3:B:2"}));

    // the second of the three statements fails: no line is left parked on 9999
    testsupport::injectFailure(db(), "csere_hiba", "BEFORE UPDATE OF sor", "mozgas_sorok", "OLD.sor = 3 AND NEW.sor = 2", "zárolt sor");
    // The failed move returns 0 and shows the trigger's text; the order stays as it was.
    EXPECT_EQ(doc.moveUp(3), 0);
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList{QStringLiteral("zárolt sor")});
    EXPECT_EQ(lineList(doc), (QStringList{"1:C:3", "2:A:1", "3:B:2"}));
}

TEST_F(Editor, RemarkIsCutToTheFieldWidth)
{
    stockItem(QStringLiteral("A"), 10, 10, 10);
    DocumentEditing doc(db(), settings, QStringLiteral("J"), -1);
    addLines(doc, {{"A", 1.0}});
    EXPECT_FALSE(doc.editRemark(0));
    // A 120-character answer; only the first 100 characters are stored.
    user.answers << QString(120, u'x');
    EXPECT_TRUE(doc.editRemark(1));
    EXPECT_EQ(doc.line(1).megjegyzes, QString(100, u'x'));
    EXPECT_EQ(user.texts(QStringLiteral("askLine")), QStringList{QStringLiteral("Add meg a megjegyzést")});
}

TEST_F(Editor, PostChecksInOrderThenNumbersFlagsAndPostsTogether)
{
    stockItem(QStringLiteral("A"), 10, 100, 60);
    const int customer = partner(QStringLiteral("Nagy István"), true);

    // receipt without partner, then without lines
    DocumentEditing b(db(), settings, QStringLiteral("B"), -1);
    // The partner check comes first: a receipt without a partner is refused before its lines are
    // looked at.
    EXPECT_FALSE(b.post());
    b.edits().ugyfel = partner(QStringLiteral("Szállító Kft."), false);
    // With a partner set but no lines, the second check refuses.
    EXPECT_FALSE(b.post());
    EXPECT_EQ(user.texts(), (QStringList{"Ügyfél megadása kötelező", "Mozgásnak nincsenek tételei"}));
    // A refused post does not number the document.
    EXPECT_EQ(header(b.mozgas(), "mozgaz"), QStringLiteral("0"));

    // scrapping needs no partner
    DocumentEditing e(db(), settings, QStringLiteral("E"), -1);
    addLines(e, {{"A", 2.0}});
    user.shown.clear();
    // A successful post from the editor shows no message.
    EXPECT_TRUE(e.post());
    EXPECT_TRUE(user.shown.isEmpty());
    EXPECT_TRUE(e.readOnly());
    // The first E number is given at posting, since this document was never stored before.
    EXPECT_EQ(e.mozgazstr(), QStringLiteral("E0000001"));
    EXPECT_EQ(header(e.mozgas(), "konyvelve"), QStringLiteral("I"));
    // Stock 10 − 2 = 8, recorded in one card row that closes at 8.
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "db"), 8);
    ASSERT_EQ(card(QStringLiteral("A")).size(), 1);
    EXPECT_DOUBLE_EQ(card(QStringLiteral("A"))[0].zaro, 8);

    // posted: the second post is refused and the lines are closed to change
    EXPECT_FALSE(e.post());
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("A bizonylat már könyvelve lett.")});
    user.shown.clear();
    // On a posted document every line operation is refused without a prompt or message, and the
    // line stays as it was.
    e.newLines(0);
    EXPECT_EQ(e.addFromCodeBox(QStringLiteral("A")), 0);
    EXPECT_FALSE(e.modifyLine(1));
    EXPECT_FALSE(e.deleteLine(1));
    EXPECT_EQ(e.moveDown(1), 0);
    EXPECT_FALSE(e.editRemark(1));
    EXPECT_TRUE(user.shown.isEmpty());
    EXPECT_EQ(lineList(e), QStringList{QStringLiteral("1:A:2")});

    // posted from the list meanwhile: the stored flag decides
    DocumentEditing s(db(), settings, QStringLiteral("S"), -1, customer);
    // S asks for the price as well, so each line carries three answers.
    addLines(s, {{"A", 1.0, 100.0}});
    // The flag is set behind the editor's back; post reads the stored flag and refuses.
    ExecSql(db(), QStringLiteral("UPDATE mozgas SET konyvelve = 'I' WHERE mozgas = ?"), {s.mozgas()});
    user.shown.clear();
    EXPECT_FALSE(s.post());
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("A bizonylat már könyvelve lett.")});
}

TEST_F(Editor, AFailedPostLeavesNumberFlagAndStockUntouched)
{
    stockItem(QStringLiteral("A"), 10, 100, 60);
    const int customer = partner(QStringLiteral("Nagy István"), true);
    DocumentEditing s(db(), settings, QStringLiteral("S"), -1, customer);
    addLines(s, {{"A", 3.0, 100.0}});
    // Every card insert aborts with "karton megtelt".
    testsupport::injectFailure(db(), "karton_hiba", "BEFORE INSERT", "cikkkarton", "", "karton megtelt");
    user.shown.clear();
    // The post fails with the trigger's text. The document stays editable, its number and flag
    // stay "0N", the stock stays 10 and there is no cash row, so numbering and posting were undone
    // together.
    EXPECT_FALSE(s.post());
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("karton megtelt")});
    EXPECT_FALSE(s.readOnly());
    EXPECT_EQ(header(s.mozgas(), "mozgaz") + header(s.mozgas(), "konyvelve"), QStringLiteral("0N"));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "db"), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cassa")), 0);
    // The trigger is removed so that the next attempts can post.
    testsupport::removeFailure(db(), "karton_hiba", "cikkkarton");

    // a header the store refuses: reported with its own text, nothing posted
    s.edits().bizonylat = QString(30, u'X');
    user.shown.clear();
    EXPECT_FALSE(s.post());
    ASSERT_EQ(user.texts().size(), 1);
    // The message begins with the generic invalid-data text and a CR LF, and it names the field.
    EXPECT_TRUE(user.texts()[0].startsWith(QStringLiteral("Érvénytelen, vagy hiányos adat megadás\r\n")));
    EXPECT_TRUE(user.texts()[0].contains(QStringLiteral("bizonylat")));
    EXPECT_EQ(header(s.mozgas(), "konyvelve"), QStringLiteral("N"));

    s.edits().bizonylat = QStringLiteral("NY-1");
    user.shown.clear();
    // saveAndPost stores, numbers and posts silently: S0000001, stock 10 − 3 = 7, one cash row.
    EXPECT_TRUE(s.saveAndPost());
    EXPECT_TRUE(user.shown.isEmpty());
    EXPECT_EQ(header(s.mozgas(), "mozgazstr"), QStringLiteral("S0000001"));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A"), "db"), 7);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cassa")), 1);
    // Called on a posted document it returns true and shows nothing.
    EXPECT_TRUE(s.saveAndPost()) << "a posted document just closes";
    EXPECT_TRUE(user.shown.isEmpty());
}

TEST_F(Editor, SaveAndPostNumbersEvenWhenPostingIsRefused)
{
    DocumentEditing s(db(), settings, QStringLiteral("S"), -1);
    // saveAndPost numbers the document before the partner check refuses the posting.
    EXPECT_FALSE(s.saveAndPost());
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("Ügyfél megadása kötelező")});
    EXPECT_EQ(header(s.mozgas(), "mozgazstr"), QStringLiteral("S0000001"));
    // The number stays while the flag shows the document as not posted.
    EXPECT_EQ(header(s.mozgas(), "konyvelve"), QStringLiteral("N"));
}
