// The main window: its pages as a shop assistant drives them, the actions that work on the
// lists, the rights gate, and the menu drawing.
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "admin/Rights.h"
#include "app/ui/ActionIcons.h"
#include "app/ui/MainWindow.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/MenuStyle.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QTableView>
#include <QWheelEvent>
#include <memory>

using testsupport::onModal;
using testsupport::press;

namespace {

// Sends one key press per character, using the capital letter's key code but the character's own
// text. Typing one event at a time lets an incremental search react after every character, as it
// would for a real typist.
void type(QWidget *w, const QString &text)
{
    for (QChar c : text) press(w, c.toUpper().unicode(), QString(c));
}

// Inserts one non-deleted cikkszam row with fixed unit and prices. The bound list reorders the
// arguments to match the VALUES columns: minkeszlet comes before db there. db, minkeszlet and
// fiktiv drive the stock filter and row colouring tested below.
void insertItem(const QString &code, const QString &name, double db = 1, const QString &kategoria = "ALT",
                double minkeszlet = 0, const QString &fiktiv = "N")
{
    ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, torolve, fiktiv) "
            "VALUES (?, ?, ?, 'db', ?, 100, 80, ?, 'N', ?)",
            {code, name, kategoria, minkeszlet, db, fiktiv});
}

// Stores the customer flag as "I" or "N". It returns the new key by reading MAX(ugyfel) after the
// insert, which relies on keys growing with each insert made here.
int insertPartner(const QString &name, bool customer)
{
    ExecSql("INSERT INTO ugyfel (ugyfel_nev, vevo, torolve) VALUES (?, ?, 'N')", {name, customer ? "I" : "N"});
    return SqlInt("SELECT MAX(ugyfel) FROM ugyfel", 0);
}

// n is the next mozgaz number, and COALESCE makes it 1 on an empty table. mozgazstr is the type
// followed by n padded to seven digits; for example, type "S" with n = 3 gives "S0000003". ugyfel
// may be a null QVariant for a document without a partner. The returned key is MAX(mozgas), the
// row just inserted.
int insertDocument(const QString &type, const QVariant &ugyfel, const QString &bizonylat, const QString &posted = "I",
                   const QString &storno = "N")
{
    const int n = SqlInt("SELECT COALESCE(MAX(mozgaz), 0) + 1 FROM mozgas", 1);
    ExecSql("INSERT INTO mozgas (mozgaz, prntip, ugyfel, datum, bizonylat, konyvelve, storno, mozgazstr) "
            "VALUES (?, ?, ?, '2024-05-01', ?, ?, ?, ?)",
            {n, type, ugyfel, bizonylat, posted, storno, type + QString::number(n).rightJustified(7, '0')});
    return SqlInt("SELECT MAX(mozgas) FROM mozgas", 0);
}

// Tests insert their rows first and then call open(), so the window reads that prepared data.
// SetUp loads the session settings beforehand, so a test can change Beall() before the window
// exists.
class MainWindowTest : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        loadSessionSettings();
    }
    void TearDown() override
    {
        // Destroys the window before the base fixture tears down, so the window never outlives
        // what the base set up.
        w.reset();
        WindowTest::TearDown();
    }
    // Replaces any earlier window and ignores startSession's result. A test that needs the failing
    // case builds the window and calls startSession itself.
    MainWindow &open()
    {
        w = std::make_unique<MainWindow>();
        w->startSession();
        return *w;
    }
    ListView *items() const { return w->list(MainWindow::ItemsPage); }
    ListView *docs() const { return w->list(MainWindow::DocumentsPage); }
    QWidget *focused() const { return w->focusWidget(); }

    // Collects dialog texts by kind, read back through texts("error"), texts("question") and so
    // on. It answers dialogs from the answers queue in order; a null QVariant or an empty string
    // acts as a cancel in the tests below.
    ScriptedInteraction user;
    std::unique_ptr<MainWindow> w;
};

TEST_F(MainWindowTest, ItemBoxSearchesWhileTypingOrAsABarcodeReader)
{
    insertItem("A100", "alma");
    insertItem("AB200", "Abroncs");
    insertItem("abc", "kicsi betűs");
    insertItem("ABC", "nagy betűs");
    open();
    QLineEdit *box = items()->searchBox();
    // The item search box gets the focus when the session starts, and the first search mode
    // (aKeres1) is the checked one.
    EXPECT_EQ(focused(), box);
    EXPECT_TRUE(w->action("aKeres1")->isChecked());

    // Typing "ab" moves to a matching row as each letter arrives.
    type(box, "ab");
    EXPECT_EQ(items()->currentKey(), "AB200");
    // "abx" matches nothing, so the current row stays on the last hit instead of jumping away.
    type(box, "x");
    EXPECT_EQ(items()->currentKey(), "AB200");

    // A letter typed in the grid starts the search again.
    items()->grid()->setFocus();
    // A printable key pressed in the grid restarts the search. The letter replaces the box text,
    // focus moves to the box, and the list jumps to the first match.
    press(items()->grid(), Qt::Key_A, "A");
    EXPECT_EQ(box->text(), "a");
    EXPECT_EQ(focused(), box);
    EXPECT_EQ(items()->currentKey(), "A100");

    // aKeres2 switches the list to barcode mode, where typing alone no longer moves the row.
    ASSERT_TRUE(w->runAction("aKeres2"));
    EXPECT_TRUE(w->action("aKeres2")->isChecked());
    EXPECT_EQ(items()->searchMode(), SearchMode::Barcode);
    box->clear();
    type(box, "ABC");
    EXPECT_EQ(items()->currentKey(), "A100"); // typing alone finds nothing
    // After the terminating keys, the whole text is looked up as an exact code. The list therefore
    // lands on ABC, not on abc, and the box keeps the typed code.
    press(box, Qt::Key_Return, "\r");
    press(box, Qt::Key_J, "\n", Qt::ControlModifier);
    EXPECT_EQ(items()->currentKey(), "ABC");
    EXPECT_EQ(box->text(), "ABC");
    box->setText("AB2");
    press(box, Qt::Key_Return, "\r");
    EXPECT_EQ(items()->currentKey(), "ABC"); // a prefix is not a code
    box->setText("a100");
    press(box, Qt::Key_Return, "\r");
    EXPECT_EQ(items()->currentKey(), "ABC"); // case counts
}

TEST_F(MainWindowTest, AnItemListThatCannotBeOpenedEndsTheSession)
{
    // Renaming the table makes the item list's query fail, so startSession must report failure and
    // show exactly one error. The table is renamed back afterwards so teardown finds it again.
    ExecSql("ALTER TABLE cikkszam RENAME TO cikkszam_el");
    w = std::make_unique<MainWindow>();
    EXPECT_FALSE(w->startSession());
    ASSERT_EQ(user.texts("error").size(), 1) << user.texts("error").join(" | ").toStdString();
    EXPECT_TRUE(user.texts("error")[0].startsWith("Adattábla megnyitás sikertelen\r\n")) << user.texts("error")[0].toStdString();
    ExecSql("ALTER TABLE cikkszam_el RENAME TO cikkszam");
}

// Numbers typed through the mask are stored bare; older rows keep the literals: both read alike.
TEST_F(MainWindowTest, PartnerGridsShowEveryMobileNumberByTheOneRule)
{
    // The same value goes into the name and into mobil: a masked form, a bare digit string, and an
    // international form.
    for (const char *mobil : {"(30)555-12-34", "305551234", "+36 30 555 1234"})
        ExecSql("INSERT INTO ugyfel (ugyfel_nev, mobil, vevo, torolve) VALUES (?, ?, 'I', 'N')",
                {QString::fromLatin1(mobil), QString::fromLatin1(mobil)});
    open();
    w->setPage(MainWindow::CustomersPage);
    ListView *l = w->list(MainWindow::CustomersPage);
    const int col = l->model()->columnOfField("mobil");
    ASSERT_GE(col, 0);
    QStringList shown;
    for (int r = 0; r < l->model()->rowCount(); ++r) shown << l->model()->index(r, col).data().toString();
    shown.sort();
    // The bare and the masked numbers both display in the masked form. The international form is
    // shown as stored.
    EXPECT_EQ(shown, (QStringList{"(30)555-12-34", "(30)555-12-34", "+36 30 555 1234"}));
}

TEST_F(MainWindowTest, PagesSwitchFromSelectorMenuAndKeysWithTheirFocusAndCounter)
{
    // Creates 120 items with zero-padded codes C000 through C119, enough to make the counter's
    // total distinct from its position.
    for (int i = 0; i < 120; ++i) insertItem(QString("C%1").arg(i, 3, 10, QChar('0')), QString("cikk %1").arg(i));
    const int vevo = insertPartner("Vevő Kft", true);
    insertPartner("Szállító Bt", false);
    insertDocument("S", vevo, "R-1");
    open();
    // The counter reads "rows / current row counted from 1": 120 rows on row 0 gives "120 / 1",
    // and row 4 gives "120 / 5".
    EXPECT_EQ(w->counterPanel()->text(), "120 / 1");
    items()->setCurrentRow(4);
    EXPECT_EQ(w->counterPanel()->text(), "120 / 5");

    // Triggering the page action switches the page and sets selector index 3. It also updates the
    // counter for the documents list, focuses that grid, and moves the check from aCikktorzs to
    // aMozgas.
    w->action("aMozgas")->trigger();
    EXPECT_EQ(w->page(), MainWindow::DocumentsPage);
    EXPECT_EQ(w->pageSelector()->currentIndex(), 3);
    EXPECT_EQ(w->counterPanel()->text(), "1 / 1");
    EXPECT_EQ(focused(), docs()->grid());
    EXPECT_TRUE(w->action("aMozgas")->isChecked());
    EXPECT_FALSE(w->action("aCikktorzs")->isChecked());
    EXPECT_EQ(w->action("aMozgas")->shortcut(), QKeySequence("Alt+4"));

    // Changing the selector directly also checks the matching action. The suppliers list holds
    // only the partner not marked as a customer.
    w->pageSelector()->setCurrentIndex(MainWindow::SuppliersPage);
    EXPECT_TRUE(w->action("aBeszallito")->isChecked());
    EXPECT_EQ(w->list(2)->currentRecord().value("ugyfel_nev").toString(), "Szállító Bt");
    w->runAction("aKeres"); // Ctrl+F
    EXPECT_EQ(focused(), w->list(2)->searchBox());
    w->setPage(MainWindow::ItemsPage);
    // Each page keeps its own current row, so coming back to items shows row 5 again.
    EXPECT_EQ(w->counterPanel()->text(), "120 / 5");
}

TEST_F(MainWindowTest, TitleClicksSortOrRefuseAndTheDocumentBoxWaitsForTheFirstClick)
{
    insertItem("A", "zebra", 5);
    insertItem("B", "alma", -2);
    insertItem("C", "mangó", 3);
    // m3 names a field the item table lacks; the click on title 4 below must refuse it.
    Beall().m3 = "nincs_ilyen";
    open();
    QHeaderView *head = items()->grid()->horizontalHeader();
    EXPECT_EQ(items()->model()->headerData(6, Qt::Horizontal).toString(), "menny.");
    EXPECT_EQ(items()->model()->headerData(2, Qt::Horizontal).toString(), "kategória");
    items()->grid()->setFocus();
    // Clicking the quantity title sorts by db in ascending order, so B with -2 comes first. The
    // clicked column takes the key-column background, focus moves to the search box, and the sort
    // state records both field and title.
    emit head->sectionClicked(6);
    EXPECT_EQ(items()->model()->sortField(), "db");
    EXPECT_EQ(items()->model()->keyOfRow(0), "B");
    EXPECT_EQ(items()->model()->index(1, 6).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 185));
    EXPECT_EQ(focused(), items()->searchBox());
    EXPECT_EQ(w->sortState().s0, "db");
    EXPECT_EQ(w->sortState().s0n, "menny.");

    // The refused sort shows a single error and leaves the previous sort field in place.
    emit head->sectionClicked(4); // the setting names no item field
    EXPECT_EQ(user.texts("error"), QStringList{"Erre a mezőre nem lehet sorbarendezni"});
    EXPECT_EQ(items()->model()->sortField(), "db");

    const int first = insertDocument("S", {}, "X");
    const int second = insertDocument("S", {}, "Y");
    insertDocument("B", {}, "Z");
    w->setPage(MainWindow::DocumentsPage);
    // The documents list starts with column 0 as its key column.
    EXPECT_EQ(docs()->model()->keyColumn(), 0);
    // A letter pressed in the documents grid lands in the search box as a capital.
    press(docs()->grid(), Qt::Key_S, "s");
    EXPECT_EQ(docs()->searchBox()->text(), "S");
    type(docs()->searchBox(), "000000");
    // Until a title has been clicked on this page, typing into the box does not move the current
    // row.
    EXPECT_EQ(docs()->currentRow(), 0); // no title clicked yet: nothing moves

    docs()->grid()->setFocus();
    // On the documents page a title click keeps the focus on the grid, unlike on the item page,
    // and makes that column the key column.
    emit docs()->grid()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(focused(), docs()->grid());
    EXPECT_EQ(docs()->model()->keyColumn(), 1);
    // The lower-case prefix finds the first S document, whose mozgazstr is "S0000001".
    docs()->searchBox()->setText("s00");
    EXPECT_EQ(docs()->currentKey(), first);
    // Clicking column 0 sorts newest first. The rows become Z, Y, X, so row 1 holds the second S
    // document.
    emit docs()->grid()->horizontalHeader()->sectionClicked(0);
    EXPECT_TRUE(docs()->model()->sortDescending());
    EXPECT_EQ(docs()->model()->keyOfRow(1), second); // newest first again
}

TEST_F(MainWindowTest, CategoryAndStockFiltersTogether)
{
    // The category code contains an apostrophe, written in SQL by doubling it. Used as a filter
    // value, it must not break the item query.
    ExecSql("INSERT INTO kategoria (kategoria, kategoria_nev) VALUES ('B''X', 'idézőjeles')");
    insertItem("A1", "a1", 3, "ALT");
    insertItem("A2", "a2", 0, "ALT");
    insertItem("A3", "a3", -1, "ALT");
    insertItem("Q1", "q1", 4, "B'X");
    insertItem("Q2", "q2", 0, "B'X");
    // A2 is soft-deleted, so only four items are visible at the start.
    ExecSql("UPDATE cikkszam SET torolve='I' WHERE cikkszam='A2'");
    open();
    EXPECT_EQ(items()->model()->rowCount(), 4);
    EXPECT_TRUE(w->categoryPanel()->isHidden());

    // Turning on the category filter shows the panel, selects its first row (ALT), and keeps only
    // the two non-deleted ALT items.
    w->runAction("aKatSzur");
    EXPECT_TRUE(Beall().katSzur);
    EXPECT_FALSE(w->categoryPanel()->isHidden());
    EXPECT_EQ(w->categoryList()->currentIndex().row(), 0);
    EXPECT_EQ(items()->model()->rowCount(), 2); // ALT comes first: A1, A3

    // The non-zero filter combines with the category filter, so only A1, with stock 3, remains.
    w->runAction("aNemNulla");
    EXPECT_TRUE(w->action("aNemNulla")->isChecked());
    EXPECT_EQ(w->counterPanel()->text(), "1 / 1");
    EXPECT_EQ(items()->currentKey(), "A1");

    // Another category applies at once; its quote is a value, not SQL.
    w->categoryList()->setCurrentIndex(w->categoryList()->model()->index(1, 0));
    // Q2 has zero stock, so only Q1 passes both filters.
    EXPECT_EQ(items()->model()->rowCount(), 1);
    EXPECT_EQ(items()->currentKey(), "Q1");

    // "Termék kategóriák" added one before both: the panel shows it and stays on B'X.
    ExecSql("INSERT INTO kategoria (kategoria, kategoria_nev) VALUES ('AAA', 'új')");
    // Reloading the categories puts the new AAA first. The current category is kept by its value
    // rather than by its row, so the filter and the current item stay unchanged.
    w->refreshCategories();
    EXPECT_EQ(w->categoryList()->model()->index(0, 0).data().toString(), "AAA");
    EXPECT_EQ(w->categoryList()->currentIndex().data().toString(), "B'X");
    EXPECT_EQ(items()->currentKey(), "Q1");

    // Closing the panel clears the setting and unchecks the action. The stock filter stays on,
    // leaving A1 and Q1.
    w->findChild<QAbstractButton *>("categoryClose")->click();
    EXPECT_FALSE(Beall().katSzur);
    EXPECT_FALSE(w->action("aKatSzur")->isChecked());
    EXPECT_EQ(items()->model()->rowCount(), 2); // A1 and Q1: positive stock only
    // aNemNulla toggles, so a second run removes the stock filter and all four visible items
    // return.
    w->runAction("aNemNulla");
    EXPECT_EQ(items()->model()->rowCount(), 4);
}

TEST_F(MainWindowTest, RowColoursReachTheGridWhenColouringIsOn)
{
    // There is one row per colouring case: negative stock, stock 2 below a minimum of 5, and an
    // item with fiktiv "I". Below comes a posted document with storno "I".
    insertItem("NEG", "negatív", -1);
    insertItem("MIN", "kevés", 2, "ALT", 5);
    insertItem("SZOLG", "szolgáltatás", -1, "ALT", 0, "I");
    const int storno = insertDocument("S", {}, "", "I", "I");
    open();
    const SqlListModel *m = items()->model();
    auto cell = [&](const QString &key, int col, int role) { return m->index(m->rowOfKey(key), col).data(role).value<QColor>(); };
    EXPECT_EQ(cell("NEG", 1, Qt::ForegroundRole), QColor(255, 0, 0));
    EXPECT_EQ(cell("MIN", 1, Qt::ForegroundRole), QColor(0, 128, 0));
    EXPECT_EQ(cell("MIN", 1, Qt::BackgroundRole), QColor(217, 255, 236));
    // Selected rows have their own foreground colour, exposed through a custom role.
    EXPECT_EQ(cell("MIN", 1, SqlListModel::SelectedForegroundRole), QColor(255, 255, 0));
    EXPECT_EQ(cell("SZOLG", 1, Qt::BackgroundRole), QColor(230, 242, 255));
    EXPECT_EQ(cell("SZOLG", 0, Qt::BackgroundRole), QColor(255, 255, 185)); // the key column keeps its colour
    w->setPage(MainWindow::DocumentsPage); // only the shown page is read
    const SqlListModel *d = docs()->model();
    EXPECT_EQ(d->index(d->rowOfKey(storno), 2).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 236, 236));

    // The colouring setting is read when the window is built, so the test turns it off and opens a
    // new window.
    w.reset();
    Beall().szinez = false;
    open();
    EXPECT_FALSE(items()->model()->index(0, 1).data(Qt::ForegroundRole).isValid());
}

TEST_F(MainWindowTest, FontSizeStepsStopAtTheBounds)
{
    Beall().fontSize = 12;
    open();
    // Each step changes both the stored size and the window font. A step up from 11 changes
    // nothing here.
    w->runAction("aBetuCsokkent");
    EXPECT_EQ(Beall().fontSize, 11);
    EXPECT_EQ(w->font().pointSize(), 11);
    w->runAction("aBetuNovel");
    EXPECT_EQ(Beall().fontSize, 11);
    Beall().fontSize = 9;
    w->runAction("aBetuNovel");
    w->runAction("aBetuNovel");
    EXPECT_EQ(Beall().fontSize, 10);
    EXPECT_EQ(items()->font().pointSize(), 10);
    // Four steps down from 10 stop at 8, which is the lower bound.
    for (int i = 0; i < 4; ++i) w->runAction("aBetuCsokkent");
    EXPECT_EQ(Beall().fontSize, 8);
}

TEST_F(MainWindowTest, FindReferenceLeavesTheListOnItsLastRowWithoutAMatch)
{
    const int oldest = insertDocument("B", {}, "VU-2");
    insertDocument("S", {}, "VU-1");
    const int match = insertDocument("S", {}, "VU-2");
    insertDocument("S", {}, "vu-2");
    open();
    // The answer is folded to capitals before the search, so it matches "VU-2" but not the stored
    // lower-case "vu-2". In newest-first order, the S document comes before the older B document.
    user.answers << "vu-2";
    w->runAction("aBevKeres");
    EXPECT_EQ(w->page(), MainWindow::DocumentsPage);
    EXPECT_EQ(docs()->currentKey(), match); // folded to capitals; the first exact match, newest first

    // Starting from row 0, a reference with no match leaves the list on its last row, the oldest
    // document. No error or info dialog appears; only the two prompts were shown.
    docs()->setCurrentRow(0);
    user.answers << "NINCS";
    w->runAction("aBevKeres");
    EXPECT_EQ(docs()->currentKey(), oldest);
    EXPECT_EQ(user.texts("askText"), (QStringList{"Add meg a bizonylatszámot!", "Add meg a bizonylatszámot!"}));
    EXPECT_TRUE(user.texts("error").isEmpty());
    EXPECT_TRUE(user.texts("info").isEmpty());
}

TEST_F(MainWindowTest, CorrectReferenceOnlyOnTheDocumentPageAndThroughTheHeaderHook)
{
    const int vevo = insertPartner("Régi Név", true);
    const int doc = insertDocument("S", vevo, "R-1");
    // The partner is renamed after the document was written, so the test can see whether the
    // correction copies the current name.
    ExecSql("UPDATE ugyfel SET ugyfel_nev='Új Név' WHERE ugyfel=?", {vevo});
    open();
    // The action works only on the documents page; elsewhere it shows an error.
    w->runAction("aMozgEredeti");
    EXPECT_EQ(user.texts("error"), QStringList{"Nincs kiválasztva bizonylat"});

    w->setPage(MainWindow::DocumentsPage);
    // Correcting the reference writes the new number and copies the partner's current name into
    // the document. The list is then read again.
    user.answers << "R-2";
    w->runAction("aMozgEredeti");
    EXPECT_EQ(SqlText("SELECT bizonylat FROM mozgas WHERE mozgas=?", {}, {doc}), "R-2");
    EXPECT_EQ(SqlText("SELECT ugyfel_nev FROM mozgas WHERE mozgas=?", {}, {doc}), "Új Név");
    EXPECT_EQ(docs()->currentRecord().value("bizonylat").toString(), "R-2");

    user.answers << QVariant(); // cancel keeps it
    w->runAction("aMozgEredeti");
    EXPECT_EQ(SqlText("SELECT bizonylat FROM mozgas WHERE mozgas=?", {}, {doc}), "R-2");
}

TEST_F(MainWindowTest, PostAndReverseTheCurrentDocumentFromTheList)
{
    const int doc = insertDocument("B", {}, "R-1", "N");
    open();
    // Posting is tried on the items page first, so the test can show it has no effect there.
    w->runAction("aMozgKonyvel"); // not on the document page: nothing
    EXPECT_EQ(SqlText("SELECT konyvelve FROM mozgas WHERE mozgas=?", {}, {doc}), "N");

    w->setPage(MainWindow::DocumentsPage);
    // On the documents page the current document is posted, and the list shows the new flag
    // without being reopened.
    w->runAction("aMozgKonyvel");
    EXPECT_EQ(SqlText("SELECT konyvelve FROM mozgas WHERE mozgas=?", {}, {doc}), "I");
    EXPECT_EQ(docs()->currentRecord().value("konyvelve").toString(), "I"); // the list was read again

    user.answers << true << true; // the list asks, and so does the reversal itself
    w->runAction("aTorol");
    EXPECT_EQ(user.texts("question").value(0), "Valóban sztornózzam a bizonylatot?");
    EXPECT_EQ(SqlText("SELECT storno FROM mozgas WHERE mozgas=?", {}, {doc}), "I");
    EXPECT_EQ(docs()->currentRecord().value("storno").toString(), "I");
}

TEST_F(MainWindowTest, JumpToPartnerByDocumentType)
{
    insertPartner("Aladár", true);
    const int vevo = insertPartner("Béla", true);
    const int szallito = insertPartner("Cecil Bt", false);
    insertPartner("Albert Bt", false);
    const int selejt = insertDocument("E", {}, "");
    const int bevet = insertDocument("B", szallito, "");
    const int szall = insertDocument("S", vevo, "");
    open();
    w->setPage(MainWindow::DocumentsPage);
    // Customers row 1 is selected first, so the jump for a document without a partner is seen to
    // reset that list to row 0.
    w->list(1)->setCurrentRow(1);

    docs()->locateKey(bevet);
    // A B document jumps to the suppliers page on its partner. An E document without a partner
    // goes to customers, and an S document goes to customers on its partner.
    w->runAction("aUgrik");
    EXPECT_EQ(w->page(), MainWindow::SuppliersPage);
    EXPECT_EQ(w->list(2)->currentKey(), szallito);

    w->setPage(MainWindow::DocumentsPage);
    docs()->locateKey(selejt);
    w->runAction("aUgrik");
    EXPECT_EQ(w->page(), MainWindow::CustomersPage);
    EXPECT_EQ(w->list(1)->currentRow(), 0); // no partner: the first row

    w->setPage(MainWindow::DocumentsPage);
    docs()->locateKey(szall);
    w->runAction("aUgrik");
    EXPECT_EQ(w->list(1)->currentKey(), vevo);
}

TEST_F(MainWindowTest, DeletingNeedsTheWriteRightOnTheItemPageOnly)
{
    insertItem("A", "alma");
    const int vevo = insertPartner("Vevő", true);
    Beall().iras = false;
    open();
    // On the item page, deleting without the write right stops at the gate before any question,
    // and the row stays as it was.
    w->runAction("aTorol");
    EXPECT_EQ(user.texts("error"), QStringList{"Nincs jogosultság a művelethez!"});
    EXPECT_TRUE(user.texts("question").isEmpty());
    EXPECT_EQ(SqlText("SELECT torolve FROM cikkszam WHERE cikkszam='A'", {}), "N");

    w->setPage(MainWindow::CustomersPage);
    // On the customers page the gate lets deletion through. The first "no" keeps the row; the
    // second "yes" sets torolve to "I".
    user.answers << false << true;
    w->runAction("aTorol");
    EXPECT_EQ(SqlText("SELECT torolve FROM ugyfel WHERE ugyfel=?", {}, {vevo}), "N");
    w->runAction("aTorol");
    EXPECT_EQ(SqlText("SELECT torolve FROM ugyfel WHERE ugyfel=?", {}, {vevo}), "I");
    EXPECT_EQ(user.texts("question"), (QStringList{"Valóban töröljem a sort?", "Valóban töröljem a sort?"}));
    // The deleted row drops out of the list, and the counter shows "0 / 0" when no rows remain.
    EXPECT_EQ(w->list(1)->model()->rowCount(), 0);
    EXPECT_EQ(w->counterPanel()->text(), "0 / 0");
}

TEST_F(MainWindowTest, RegisteredHandlerEnablesAWaitingActionBehindTheRightsGate)
{
    insertItem("A", "alma");
    int calls = 0;
    // The handler is registered under the action name joined to the page with "@". It checks that
    // it runs with the item page shown.
    MainWindow::setActionHandler("aUj@items", [&](MainWindow &mw) {
        ++calls;
        EXPECT_EQ(mw.page(), MainWindow::ItemsPage);
    });
    Beall().iras = false;
    open();
    // The registered handler enables aUj on the item page even without the write right, but
    // running it still fails at the rights gate.
    EXPECT_TRUE(w->action("aUj")->isEnabled());
    w->runAction("aUj");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(user.texts("error"), QStringList{"Nincs jogosultság a művelethez!"});
    Beall().iras = true;
    w->runAction("aUj");
    EXPECT_EQ(calls, 1);
    w->setPage(MainWindow::CustomersPage);
    // On the customers page, aUj stays disabled because no handler is registered for that page.
    EXPECT_FALSE(w->action("aUj")->isEnabled()); // still waiting there
    // Registering nullptr removes the handler, so the action goes back to disabled on the item
    // page.
    MainWindow::setActionHandler("aUj@items", nullptr);
    w->setPage(MainWindow::ItemsPage);
    EXPECT_FALSE(w->action("aUj")->isEnabled());
}

// A separate name for the rights checks, which reuse the main-window fixture.
class RightsGate : public MainWindowTest {};

// The gate's keys against the real action table: each names an action of the main window (with
// "@" a page or a list window's table), and every action the gate leaves out is open to a user
// without any right.
TEST_F(RightsGate, TableIsCompleteAndUngatedActionsAreOpen)
{
    const QStringList pages{"items", "customers", "suppliers", "documents"};
    QSet<QString> names;
    for (const MainWindow::ActionDef &d : MainWindow::actionTable()) names.insert(QString::fromUtf8(d.name));
    // The part of each rule before "@" must be an action name. The part after it, if any, must be
    // a page name or a table known to store::tableDef.
    for (const admin::RightRule &r : admin::rightRules()) {
        EXPECT_TRUE(names.contains(r.action.section('@', 0, 0))) << r.action.toStdString();
        const QString table = r.action.section('@', 1);
        if (!table.isEmpty()) EXPECT_TRUE(pages.contains(table) || store::tableDef(table)) << r.action.toStdString();
    }

    // Clears all four rights, so only keys without a rule can pass.
    Beall().rendszergazda = Beall().iras = Beall().nyomtathat = Beall().cikkszerkeszt = false;
    int open = 0;
    for (const MainWindow::ActionDef &d : MainWindow::actionTable()) {
        // A null right counts as empty. "*" gives one key, the action name itself; "*@" gives one
        // key per page; any other value gives no keys.
        const QString right = QString::fromUtf8(d.right ? d.right : "");
        QStringList keys;
        if (right == "*") keys << QString::fromUtf8(d.name);
        else if (right == "*@") for (const QString &p : pages) keys << QString::fromUtf8(d.name) + '@' + p;
        for (const QString &key : keys) {
            // Keys that have a rule are left to the gate. Each remaining key must pass CheckRight
            // with no rights and must show no dialog.
            if (admin::findRightRule(key)) continue;
            EXPECT_TRUE(admin::CheckRight(key)) << key.toStdString();
            ++open;
        }
    }
    EXPECT_GT(open, 50);
    EXPECT_TRUE(user.shown.isEmpty());
    // Two gated keys are checked directly to confirm that the cleared rights really refuse.
    EXPECT_FALSE(admin::CheckRight("aUj@items"));
    EXPECT_FALSE(admin::CheckRight("aTorol@szarmazas"));
}

TEST_F(MainWindowTest, ActionTableKeysAndWaitingActions)
{
    open();
    // Ctrl+L runs "Excelbe"; the "E-Mail" entry only shows it.
    EXPECT_EQ(w->action("aExcelbe")->shortcut(), QKeySequence("Ctrl+L"));
    EXPECT_TRUE(w->action("aLevelKuld")->shortcut().isEmpty());
    EXPECT_TRUE(w->action("aLevelKuld")->text().endsWith("\tCtrl+L"));
    EXPECT_EQ(w->action("aLevelKuld")->iconText(), "E-Mail");
    EXPECT_EQ(w->action("aKereso")->statusTip(), "Részletes kereső");
    EXPECT_EQ(w->action("aTorol")->shortcut(), QKeySequence("Ctrl+Del"));

    // Every waiting action is disabled; page-bound entries only on their page.
    for (const QString &entry : MainWindow::waitingActions())
        if (!entry.contains('@')) EXPECT_FALSE(w->action(entry)->isEnabled()) << entry.toStdString();
    EXPECT_FALSE(w->action("aUj")->isEnabled());
    EXPECT_TRUE(w->action("aTorol")->isEnabled());
    w->setPage(MainWindow::DocumentsPage);
    // On the documents page, aUj is enabled while aSzerkeszt stays disabled.
    EXPECT_TRUE(w->action("aUj")->isEnabled());
    EXPECT_FALSE(w->action("aSzerkeszt")->isEnabled());
    EXPECT_FALSE(w->action("aPGepPlu")->isVisible()); // no cash register in the settings

    // Every action is reachable from the main menu.
    QSet<QAction *> inMenus;
    // Collects every action of every menu, going into submenus recursively.
    std::function<void(QMenu *)> walk = [&](QMenu *m) {
        for (QAction *a : m->actions()) {
            inMenus.insert(a);
            if (a->menu()) walk(a->menu());
        }
    };
    for (QAction *top : w->menuBar()->actions()) walk(top->menu());
    for (const MainWindow::ActionDef &d : MainWindow::actionTable()) {
        const QString name = d.name;
        // These actions are reached only from toolbars or context menus, so they are left out of
        // the menu check.
        if (name.startsWith("aKeres") || name == "aNemNulla" || name == "aKatSzur"
            || name == "aUjBizonylat" || name == "aUgrik" || name == "aVeszek" || name == "aEladok" || name == "aGyorsElad"
            || name == "aDymo" || name == "aCetli" || name == "aGari" || name == "aVKod" || name == "aLevelUgyfel"
            || name == "aMinKlt" || name == "aElfekvo" || name == "aFrissit" || name == "aMozgKonyvel")
            continue; // toolbars and context menus only
        EXPECT_TRUE(inMenus.contains(w->action(name))) << d.name;
    }
}

TEST_F(MainWindowTest, ItemPictureAndItsPlaceholder)
{
    open();
    // With no item in the list, choosing a picture shows an error and the placeholder stays.
    w->chooseItemPicture(); // no item at all
    EXPECT_EQ(user.texts("error"), QStringList{"Cikkszám megadása nélkül nem lehet képet megadni."});
    EXPECT_TRUE(w->pictureBox()->property("placeholder").toBool());

    // The code contains a slash, which the picture's file name must encode.
    insertItem("A/B", "perjeles");
    w->refreshPage();
    EXPECT_TRUE(w->pictureBox()->property("placeholder").toBool());
    const QString source = folder() + "/kep.jpg";
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(source, "JPG"));
    user.answers << source;
    w->chooseItemPicture();
    EXPECT_EQ(user.texts("openFileName"), QStringList{"Kép választása (max 160*160px)"});
    // The picture is copied into the Kepek folder under the encoded code, "A%2FB.jpg". The box
    // then drops its placeholder and shows the red image.
    EXPECT_TRUE(QFile::exists(folder() + "/Kepek/A%2FB.jpg"));
    EXPECT_FALSE(w->pictureBox()->property("placeholder").toBool());
    EXPECT_EQ(w->pictureBox()->pixmap().toImage().pixelColor(66, 37).red() > 200, true);

    // A cancelled file dialog returns an empty string, and the current picture stays.
    user.answers << QString(); // cancelled: the picture stays
    w->chooseItemPicture();
    EXPECT_FALSE(w->pictureBox()->property("placeholder").toBool());
}

TEST_F(MainWindowTest, WheelMovesTheFocusedGridOneRowPerNotch)
{
    for (int i = 0; i < 5; ++i) insertItem(QString("C%1").arg(i), QString("c%1").arg(i));
    open();
    w->show();
    QApplication::setActiveWindow(w.get());
    items()->grid()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), items()->grid());
    auto wheel = [&](int delta) {
        // angleDelta carries the notch, where -120 is one notch downward.
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(items()->grid()->viewport(), &e);
    };
    // Two notches down from row 0 reach row 2, and one notch up returns to row 1.
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(items()->currentRow(), 2);
    wheel(120);
    EXPECT_EQ(items()->currentRow(), 1);
    // A zero delta moves one row down, the same as a negative delta.
    wheel(0);
    EXPECT_EQ(items()->currentRow(), 2);
}

// The menu drawing: colours of an entry, a separator and a bar entry, hot or not.
// Where the desktop's theme lacks a picture the bundled one stands in, so none falls back to a
// letter: every named picture is in the bundle at both sizes.
TEST(ActionIconsTest, EveryThemedActionHasItsBundledPicture)
{
    int themed = 0;
    for (const MainWindow::ActionDef &d : MainWindow::actionTable()) {
        // An empty name means the action has no themed picture, so it is not counted.
        const QString name = ActionIconName(QString::fromUtf8(d.name));
        if (name.isEmpty()) continue;
        ++themed;
        EXPECT_FALSE(ActionIcon(QString::fromUtf8(d.name)).isNull()) << d.name;
        // Each themed name must exist in the bundled resources at both sizes.
        for (const char *size : {"24", "48"})
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), name))) << d.name << " " << size;
    }
    EXPECT_GE(themed, 20);
    // Without a desktop theme (as on this machine) the picture is the bundled one, not a glyph
    // (scaling may round a channel by one).
    if (!QIcon::hasThemeIcon("document-print")) {
        const QImage shown = ActionIcon("aNyomtat").pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage bundled = QImage(":/icons/24/document-print.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(shown.size(), bundled.size());
        int worst = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = bundled.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        EXPECT_LE(worst, 2);
    }
    EXPECT_EQ(ActionIconName("aNyomtat"), "document-print");
    EXPECT_EQ(ActionIconName("aExcelbe"), "x-office-spreadsheet");
}

TEST(MenuStyleTest, EntriesSeparatorsAndBarEntriesInTheirColours)
{
    MenuStyle style;
    QMenu menu;
    // Draws one menu element onto a black 120 by 24 image. The hot flag adds State_Selected, and
    // the text carries a shortcut after a tab.
    auto render = [&](QStyle::ControlElement el, QStyleOptionMenuItem::MenuItemType type, bool hot) {
        QImage img(120, 24, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        QStyleOptionMenuItem o;
        o.initFrom(&menu);
        o.rect = img.rect();
        o.menuItemType = type;
        o.text = "Nyomtat\tCtrl+P";
        o.state = QStyle::State_Enabled | (hot ? QStyle::State_Selected : QStyle::State_None);
        o.fontMetrics = menu.fontMetrics();
        o.font = menu.font();
        style.drawControl(el, &o, &p, &menu);
        return img;
    };
    const QImage normal = render(QStyle::CE_MenuItem, QStyleOptionMenuItem::Normal, false);
    // A plain entry fills its whole rectangle, so no black is left at the corner.
    EXPECT_EQ(normal.pixelColor(1, 1), QColor(222, 222, 222));
    const QImage hot = render(QStyle::CE_MenuItem, QStyleOptionMenuItem::Normal, true);
    EXPECT_EQ(hot.pixelColor(0, 0), QColor(128, 128, 128));
    EXPECT_EQ(hot.pixelColor(2, 2), QColor(222, 170, 141));
    // The separator is drawn hot, yet its top row keeps the plain background with no highlight.
    const QImage sep = render(QStyle::CE_MenuItem, QStyleOptionMenuItem::Separator, true);
    EXPECT_EQ(sep.pixelColor(1, 12), QColor(222, 222, 222));
    EXPECT_EQ(sep.pixelColor(2, 12), QColor(162, 162, 162));
    EXPECT_EQ(sep.pixelColor(60, 0), QColor(222, 222, 222)); // no highlight over a separator
    const QImage bar = render(QStyle::CE_MenuBarItem, QStyleOptionMenuItem::Normal, true);
    EXPECT_EQ(bar.pixelColor(1, 1), QColor(230, 242, 255));
    EXPECT_EQ(bar.pixelColor(2, 2), QColor(128, 128, 128));
    EXPECT_EQ(bar.pixelColor(4, 4), QColor(222, 170, 141));

    // The shortcut text ends at the right edge; an entry without one has nothing there.
    auto inkRight = [](const QImage &img, QColor bg) {
        for (int x = img.width() - 1; x >= 0; --x)
            for (int y = 0; y < img.height(); ++y)
                if (img.pixelColor(x, y) != bg) return x;
        return -1;
    };
    // The shortcut text must end between columns 101 and 115 of the 120-pixel image, close to the
    // right edge but not touching it.
    EXPECT_GT(inkRight(normal, QColor(222, 222, 222)), 100);
    EXPECT_LT(inkRight(normal, QColor(222, 222, 222)), 116);

    QStyleOptionMenuItem size;
    size.initFrom(&menu);
    size.menuItemType = QStyleOptionMenuItem::Normal;
    size.text = "Nyomtat";
    size.fontMetrics = menu.fontMetrics();
    // The base size comes from calling QProxyStyle directly, which skips MenuStyle's override. The
    // override must add exactly 50 pixels of width and 4 of height to it.
    const QSize base = style.QProxyStyle::sizeFromContents(QStyle::CT_MenuItem, &size, QSize(60, 16), &menu);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &size, QSize(60, 16), &menu), base + QSize(50, 4));
}

} // namespace
