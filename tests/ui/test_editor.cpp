// The document editor window driven from the keyboard, as a cashier with a barcode scanner uses it.
#include "ScriptedInteraction.h"
#include "UiTestSupport.h"

#include "base/NumberFormat.h"
#include "base/Session.h"
#include "movements/ui/DocumentEditor.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A key press as the user makes it: window shortcuts first, then the focused widget.
void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    // The key goes to whichever widget holds focus at the moment of the call, so a test must set
    // or check focus first; with no focus widget the test fails instead of sending the key
    // nowhere.
    QWidget *w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    testsupport::userKey(w, k, mods, text);
}

void typeText(const QString &text)
{
    // Each character is sent with its upper-case code as the key and the character itself as the
    // text, so lowercase letters and the space still type what they show; "ANYA M8" makes seven
    // key presses.
    for (QChar c : text) key(c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// Runs body on the modal window the next exec() opens.
void whenModal(const std::function<void(QWidget *)> &body)
{
    // A zero-delay timer fires only once an event loop runs, which is inside the exec() the caller
    // starts next, so whenModal must be called before the call that opens the window.
    QTimer::singleShot(0, [body] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        body(w);
        // The body is expected to close the window itself; if it stays visible, rejecting it ends
        // exec() so the test records a failure instead of hanging.
        if (w->isVisible()) {
            ADD_FAILURE() << "the window stayed open";
            static_cast<QDialog *>(w)->reject();
        }
    });
}

using testsupport::activate;

class EditorWindow : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Settings load after the base setup, so each test starts from the stored settings and can
        // change Beall() fields afterwards.
        LoadSettings(db(), Beall());
    }
    void TearDown() override
    {
        // The print hooks are program-wide; resetting them keeps a hook set by one test from
        // firing in the next.
        documentPrintHooks() = DocumentPrintHooks();
        WindowTest::TearDown();
    }
    void addItem(const QString &code, double stock, double kisker, double nyilv)
    {
        // Items are stored in category VAS with unit db, zero minimum stock, not fictive and not
        // deleted; the name is the code followed by " megnevezés", and the stock is bound to db.
        ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, "
                               "nyilv_ar, db, fiktiv, torolve) VALUES (?, ?, 'VAS', 'db', 0, ?, ?, ?, 'N', 'N')"),
                {code, code + QStringLiteral(" megnevezés"), kisker, nyilv, stock});
    }
    int addPartner(const QString &name, bool customer)
    {
        // Returns the new partner's row id, which tests feed to the scripted partner picker;
        // customer sets vevo to I, otherwise N.
        return store::run(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, vevo, torolve) VALUES (?, ?, 'N')"),
                          {name, customer ? QStringLiteral("I") : QStringLiteral("N")}).lastInsertId().toInt();
    }
    QString linesOf(int mozgas)
    {
        // Joins a document's lines as sor:cikkszam:db:ar, space-separated, in line order, so one
        // comparison checks order, quantities and prices; reals print with a decimal point, as in
        // 1.0.
        return SqlText(QStringLiteral("SELECT group_concat(sor || ':' || cikkszam || ':' || db || ':' || ar, ' ') FROM "
                                      "(SELECT * FROM mozgas_sorok WHERE mozgas = ? ORDER BY sor)"), {}, {mozgas});
    }
    QString cardOf(const QString &code)
    {
        // Joins one item's stock card entries as sor:nyito:db:zaro in insertion order; an item
        // with no entries gives an empty string.
        return SqlText(QStringLiteral("SELECT group_concat(sor || ':' || nyito || ':' || db || ':' || zaro, ' ') FROM "
                                      "(SELECT * FROM cikkkarton WHERE cikkszam = ? ORDER BY id)"), {}, {code});
    }
};

} // namespace

// Covers the whole cashier path: picking a customer, three scans, moving and deleting a line,
// posting with Ctrl+Return, and the stock, card and cash rows that posting writes.
TEST_F(EditorWindow, CashierScansThreeItemsReordersDeletesAndPosts)
{
    addItem(QStringLiteral("CSAVAR4X40"), 50, 890, 520);
    addItem(QStringLiteral("TIPLI6"), 20, 590, 330);
    addItem(QStringLiteral("ANYA M8"), 10, 450, 240);
    const int customer = addPartner(QStringLiteral("Nagy István"), true);
    ScriptedInteraction user;
    // The first answer is taken by the customer picker, whose prompt "vevo" is the first entry of
    // user.texts().
    user.answers << customer;   // the customer picker of "Új áru kiadás (szállítólevél)"

    // Registered before NewDocumentFlow, whose exec() runs this body.
    whenModal([&](QWidget *modal) {
        auto *w = qobject_cast<DocumentEditor *>(modal);
        ASSERT_NE(w, nullptr);
        activate(w);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Általános készletmozgás"));
        EXPECT_EQ(testsupport::child<QLabel>(*w, "lblCim")->text(), QStringLiteral("Szállítólevél"));
        // The unposted document shows a zero number; posting gives it S0000001, checked after the
        // flow.
        EXPECT_EQ(testsupport::child<QLabel>(*w, "lblSzam")->text(), QStringLiteral("S0000000"));
        EXPECT_EQ(testsupport::child<QLineEdit>(*w, "edUgyfel")->text(), QStringLiteral("Nagy István"));
        EXPECT_EQ(QApplication::focusWidget(), testsupport::child<QLineEdit>(*w, "edCikkszam"));
        EXPECT_TRUE(testsupport::child<QDateEdit>(*w, "edDatum")->isReadOnly()) << "datmodosit is off";

        // one scan per line: code, Enter, the quantity and price prompts; the code stays selected
        const QList<std::tuple<QString, double, double>> scans{
            {"CSAVAR4X40", 2, 890}, {"TIPLI6", 5, 590}, {"ANYA M8", 1, 450}};
        for (const auto &[code, qty, price] : scans) {
            // After a scan the code stays selected; deleting the selection empties the box so the
            // next code does not join the previous one.
            if (testsupport::child<QLineEdit>(*w, "edCikkszam")->hasSelectedText()) testsupport::child<QLineEdit>(*w, "edCikkszam")->del();
            typeText(code);
            // Each Enter takes two answers in order: the quantity, then the price.
            user.answers << qty << price;
            key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            EXPECT_EQ(testsupport::child<QLineEdit>(*w, "edCikkszam")->selectedText(), code);
            EXPECT_EQ(QApplication::focusWidget(), testsupport::child<QLineEdit>(*w, "edCikkszam"));
        }
        EXPECT_EQ(user.texts(), (QStringList{"vevo", "Add meg a mennyiséget", "Ár", "Add meg a mennyiséget", "Ár",
                                             "Add meg a mennyiséget", "Ár"}));
        EXPECT_EQ(testsupport::child<QLabel>(*w, "stSorok")->text(), QStringLiteral("3: 3"));
        EXPECT_EQ(testsupport::child<QLabel>(*w, "lblTetel")->text(), QStringLiteral("3"));

        // the last line one up, then the first one away
        testsupport::child<ListView>(*w, "lines")->grid()->setFocus();
        key(Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(w->currentSor(), 2);
        EXPECT_EQ(testsupport::child<ListView>(*w, "lines")->currentRecord().value(QStringLiteral("cikkszam")), QStringLiteral("ANYA M8"));
        w->setCurrentSor(1);
        // The true answer confirms the delete question.
        user.answers << true;
        key(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(user.texts().last(), QStringLiteral("Valóban töröljem a sort?"));
        EXPECT_EQ(testsupport::child<QLabel>(*w, "stSorok")->text(), QStringLiteral("2: 1"));
        // Total of the two remaining lines: 1 × 450 + 5 × 590 = 3400, formatted with the money
        // format of the settings.
        EXPECT_EQ(testsupport::child<QLabel>(*w, "lblOsszar")->text(), FormatFloat(Beall().formatft, 450 + 5 * 590));
        // Column 5 of the second row is the line value 5 × 590 = 2950, shown with a space as the
        // thousands separator.
        EXPECT_EQ(testsupport::child<ListView>(*w, "lines")->model()->data(testsupport::child<ListView>(*w, "lines")->model()->index(1, 5)).toString(), QStringLiteral("2 950"));

        // Ctrl+Return posts and closes the window with Accepted, which ends exec().
        key(Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->result(), QDialog::Accepted);
    });
    // The flow returns the new document id; a positive value means it was stored.
    const int doc = NewDocumentFlow(nullptr, QStringLiteral("S"));
    ASSERT_GT(doc, 0);

    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList());
    EXPECT_EQ(linesOf(doc), QStringLiteral("1:ANYA M8:1.0:450.0 2:TIPLI6:5.0:590.0"));
    EXPECT_EQ(SqlText(QStringLiteral("SELECT mozgazstr || ' ' || konyvelve || ' ' || ar || ' ' || ugyfel_nev "
                                     "FROM mozgas WHERE mozgas = ?"), {}, {doc}),
              QStringLiteral("S0000001 I 3400.0 Nagy István"));
    // The document's book value sums quantity times book price: 1 × 240 + 5 × 330 = 1890.
    EXPECT_DOUBLE_EQ(SqlFloat(QStringLiteral("SELECT nyilv_ar FROM mozgas WHERE mozgas = ?"), 0, {doc}), 240 + 5 * 330);
    // Stock drops by the quantities issued: 10 − 1 = 9 here and 20 − 5 = 15 next, while CSAVAR4X40
    // keeps 50 because its line was deleted before posting.
    EXPECT_DOUBLE_EQ(SqlFloat(QStringLiteral("SELECT db FROM cikkszam WHERE cikkszam = 'ANYA M8'"), 0), 9);
    EXPECT_DOUBLE_EQ(SqlFloat(QStringLiteral("SELECT db FROM cikkszam WHERE cikkszam = 'TIPLI6'"), 0), 15);
    EXPECT_DOUBLE_EQ(SqlFloat(QStringLiteral("SELECT db FROM cikkszam WHERE cikkszam = 'CSAVAR4X40'"), 0), 50);
    // Each card entry holds opening stock, signed quantity and closing stock; an issue is
    // negative, as in 10 − 1 = 9.
    EXPECT_EQ(cardOf(QStringLiteral("ANYA M8")), QStringLiteral("1:10.0:-1.0:9.0"));
    EXPECT_EQ(cardOf(QStringLiteral("TIPLI6")), QStringLiteral("2:20.0:-5.0:15.0"));
    EXPECT_EQ(cardOf(QStringLiteral("CSAVAR4X40")), QString());
    // Posting this document writes one cash row.
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM cassa"), -1), 1);
}

// A scanner types faster than the window handles a line: 50 codes, each with its Enter, queued at
// once before the first is handled, all arrive as lines, in the order scanned.
TEST_F(EditorWindow, FiftyCodesQueuedAtScannerSpeedAllArriveInOrder)
{
    QStringList codes;
    for (int i = 0; i < 50; ++i) {
        // Makes codes 599000 to 599049 in a mixed order: i·37 mod 50 hits each value from 0 to 49
        // once because 37 and 50 share no factor, e.g. i = 1 gives 599037 and i = 2 gives 599024.
        codes << QStringLiteral("59900%1").arg((i * 37) % 50, 3, 10, QLatin1Char('0'));
        addItem(codes.last(), 100, 10, 5);
    }
    const int customer = addPartner(QStringLiteral("Pénztár"), true);
    ScriptedInteraction user;
    user.answers << customer;
    // One quantity and price pair per code is queued before the window opens, since the prompts
    // come up while the queued keys are being handled.
    for (int i = 0; i < codes.size(); ++i) user.answers << 1 << 10;

    whenModal([&](QWidget *modal) {
        auto *w = qobject_cast<DocumentEditor *>(modal);
        ASSERT_NE(w, nullptr);
        activate(w);
        ASSERT_EQ(QApplication::focusWidget(), testsupport::child<QLineEdit>(*w, "edCikkszam"));
        for (const QString &code : codes) {
            for (QChar c : code)
                QApplication::postEvent(testsupport::child<QLineEdit>(*w, "edCikkszam"), new QKeyEvent(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c)));
            QApplication::postEvent(testsupport::child<QLineEdit>(*w, "edCikkszam"), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
            // The code box is cleared by the next code's first character replacing the selection.
        }
        // Twenty passes of the event loop drain the queued keys and whatever their handling posts
        // in turn.
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        // Comparing with the codes joined in scanning order shows that no code was lost, merged
        // with another or reordered.
        EXPECT_EQ(SqlText(QStringLiteral("SELECT group_concat(cikkszam, ' ') FROM (SELECT cikkszam FROM mozgas_sorok ORDER BY sor)"), {}),
                  codes.join(u' '));
        EXPECT_EQ(testsupport::child<QLabel>(*w, "stSorok")->text(), QStringLiteral("50: 50"));
        // Rejecting leaves the document unposted; only the arrival of the lines is under test.
        w->reject();
    });
    NewDocumentFlow(nullptr, QStringLiteral("S"));
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList());
}

TEST_F(EditorWindow, NewDocumentFlowMakesNothingWhenThePickerIsCancelled)
{
    ScriptedInteraction user;
    // The empty answer cancels the supplier picker that document type B opens.
    user.answers << QVariant();
    // -1 means no document was made.
    EXPECT_EQ(NewDocumentFlow(nullptr, QStringLiteral("B")), -1);
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("szallito")});
    // Cancelling the picker writes no document row.
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM mozgas"), -1), 0);
}

TEST_F(EditorWindow, PostingTurnsTheWindowReadOnly)
{
    addItem(QStringLiteral("FESTEK"), 8, 2000, 1500);
    // Both settings are switched on after SetUp loaded the stored ones, so this window sees them.
    Beall().kellkassza = true;
    Beall().datmodosit = true;
    ScriptedInteraction user;
    // Type E with -1 for both ids opens a new, unsaved document.
    DocumentEditor w(QStringLiteral("E"), -1, -1);
    w.show();
    activate(&w);
    EXPECT_EQ(testsupport::child<QLabel>(w, "lblCim")->text(), QStringLiteral("Selejtezés"));
    EXPECT_FALSE(testsupport::child<QPushButton>(w, "btnUgyfel")->isEnabled()) << "scrapping has no partner";
    EXPECT_FALSE(testsupport::child<QDateEdit>(w, "edDatum")->isReadOnly()) << "datmodosit is on";
    EXPECT_TRUE(testsupport::child<QCheckBox>(w, "chkKassza")->testAttribute(Qt::WA_TransparentForMouseEvents)) << "kellkassza locks it";
    EXPECT_TRUE(testsupport::child<QAction>(w, "aUj")->isVisible() && testsupport::child<QAction>(w, "aKonyvel")->isVisible());
    EXPECT_FALSE(testsupport::child<QAction>(w, "aNyomtat")->isVisible());
    EXPECT_FALSE(testsupport::child<QAction>(w, "aVKod")->isEnabled()) << "labels come later";
    EXPECT_FALSE(testsupport::child<QWidget>(w, "pnlReszletek")->isVisible());
    // F6 shows the details panel.
    key(Qt::Key_F6);
    EXPECT_TRUE(testsupport::child<QWidget>(w, "pnlReszletek")->isVisible());

    // "Új sor" by Insert: one line from the picker, then the picker is cancelled
    testsupport::child<ListView>(w, "lines")->grid()->setFocus();
    // Insert reopens the item picker after each line: FESTEK with quantity 2, then the empty
    // answer cancels the second pick, leaving one line.
    user.answers << QStringLiteral("FESTEK") << 2.0 << QVariant();
    key(Qt::Key_Insert);
    EXPECT_EQ(testsupport::child<QLabel>(w, "stSorok")->text(), QStringLiteral("1: 1"));
    user.answers << QStringLiteral("javítva");
    // Ctrl+M asks for the note, answered with "javítva".
    key(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(testsupport::child<QLabel>(w, "stMegjegyzes")->text(), QStringLiteral("Megjegyzés: javítva"));

    // F9 posts without closing the window.
    key(Qt::Key_F9);
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList());
    EXPECT_EQ(testsupport::child<QLabel>(w, "lblSzam")->text(), QStringLiteral("E0000001"));
    EXPECT_TRUE(testsupport::child<QCheckBox>(w, "chkKonyvelve")->isChecked());
    // After posting, each editing action is hidden or disabled; its text goes into the failure
    // message.
    for (QAction *a : {testsupport::child<QAction>(w, "aKonyvel"), testsupport::child<QAction>(w, "aKonyvelKilep"), testsupport::child<QAction>(w, "aUj"), testsupport::child<QAction>(w, "aSzerkeszt"), testsupport::child<QAction>(w, "aTorol"), testsupport::child<QAction>(w, "aMegjegyzes"), testsupport::child<QAction>(w, "aFel"), testsupport::child<QAction>(w, "aLe")})
        EXPECT_FALSE(a->isVisible() || a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(testsupport::child<QAction>(w, "aNyomtat")->isVisible() && testsupport::child<QAction>(w, "aNyomtatKep")->isVisible() && testsupport::child<QAction>(w, "aCetli")->isVisible());
    EXPECT_FALSE(testsupport::child<QAction>(w, "aNyomtat")->isEnabled()) << "no printout registered yet";
    EXPECT_FALSE(testsupport::child<QWidget>(w, "pnlCikkszam")->isVisible());
    EXPECT_FALSE(testsupport::child<QPlainTextEdit>(w, "edMegjegyzes")->isVisible());
    EXPECT_TRUE(testsupport::child<QLineEdit>(w, "edBizonylat")->isReadOnly());
    EXPECT_TRUE(testsupport::child<QDateEdit>(w, "edDatum")->isReadOnly());
    // Stock falls from 8 by the 2 scrapped to 6.
    EXPECT_DOUBLE_EQ(SqlFloat(QStringLiteral("SELECT db FROM cikkszam WHERE cikkszam = 'FESTEK'"), 0), 6);
    testsupport::child<ListView>(w, "lines")->grid()->setFocus();
    key(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());

    // reopened posted, with a printout registered: printing stores the header first
    QStringList printed;
    // With a print hook set, printing becomes available for the posted document.
    documentPrintHooks().print = [&](QWidget *, int id, const QString &type, bool again, bool reversed) {
        printed << QStringLiteral("%1 %2 %3 %4").arg(id).arg(type).arg(again).arg(reversed);
    };
    // An empty type with the posted document's id reopens it as stored.
    DocumentEditor again(QString(), w.document().mozgas(), -1);
    again.show();
    activate(&again);
    EXPECT_FALSE(testsupport::child<QAction>(again, "aUj")->isVisible());
    ASSERT_TRUE(testsupport::child<QAction>(again, "aNyomtat")->isEnabled());
    testsupport::child<ListView>(again, "lines")->grid()->setFocus();
    key(Qt::Key_P, Qt::ControlModifier);
    // The hook gets the id, type E and false for both flags, which arg() writes as 0 0.
    EXPECT_EQ(printed, QStringList{QStringLiteral("%1 E 0 0").arg(w.document().mozgas())});
    again.reject();
}
