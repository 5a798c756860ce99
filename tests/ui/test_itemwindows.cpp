// The item picker with a barcode reader, the item editor and the detailed search.
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "masterdata/Items.h"
#include "masterdata/ui/DetailedSearch.h"
#include "masterdata/ui/ItemEditor.h"
#include "masterdata/ui/ItemPicker.h"
#include "masterdata/ui/ItemPictureView.h"
#include "masterdata/ui/ItemWindows.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListView.h"
#include "widgets/QtInteraction.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using masterdata::ItemRecord;
using masterdata::ItemState;
using masterdata::SearchTarget;

using testsupport::onModal;
using testsupport::press;

namespace {

// What a barcode reader sends: the characters, then Enter.
void scan(QWidget *w, const QString &text, bool enter = true)
{
    // The key code is the Unicode value of the uppercased character, the form Qt uses for letter
    // keys, while the event text keeps the typed case. Enter is sent as Key_Return with "\r".
    for (QChar c : text) press(w, c.toUpper().unicode(), QString(c));
    if (enter) press(w, Qt::Key_Return, QStringLiteral("\r"));
}

class ItemUiTest : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Pictures are copied under this folder, into Kepek/<code>.jpg, as the picture test
        // checks.
        Beall().workFolder = folder();
        Beall().cikkcikkszam = 0;
        // code, name, fiktiv, db
        const QList<QVariantList> items{
            {"ABC1", "Alma", "N", 5},      {"ABC10", "Barack", "N", 0}, {"ABC2", "Citrom", "N", 12},
            {"SZ1", "Szállítás", "I", 0},  {"ABC3", "áfonya", "N", 12}, {"X9", "Xilofon", "N", 1},
        };
        for (const QVariantList &i : items)
            ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, fiktiv, torolve, db) "
                    "VALUES (?, ?, 'ALT', 'db', 0, 100, 80, ?, 'N', ?)",
                    i);
        ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, fiktiv, torolve, db) "
                "VALUES ('ABC0', 'Törölt', 'ALT', 'db', 0, 0, 0, 'N', 'I', 0)");
    }
    // The focus widget of the top-level window, which stays readable even while the window is not
    // active.
    QWidget *focused(QWidget *w) { return w->window()->focusWidget(); }
    // Gives each prompt its queued answer and records the text of every message for the
    // assertions.
    ScriptedInteraction user;
};

TEST_F(ItemUiTest, ScannedCodeWithEnterPicksAndAPrefixMovesToTheGrid)
{
    Beall().cvFindMode = true;
    ItemPicker w(ItemPickKind::PickItem, QString());
    w.show();
    QApplication::setActiveWindow(&w);
    // Search mode is chosen from cvFindMode being true.
    ASSERT_TRUE(w.isSearchMode());
    EXPECT_EQ(testsupport::child<QLabel>(w, "hintPanel")->text(), "Kereső mód, a sorrend szerint keres, pl vonalkódolvasó használatakor");
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 6);
    QLineEdit *box = testsupport::child<ListView>(w, "list")->searchBox();

    // A prefix of the current row's code: Enter moves to the grid, nothing is picked.
    scan(box, "abc");
    EXPECT_EQ(box->text(), "ABC");
    EXPECT_EQ(w.currentCode(), "ABC1");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(focused(&w), testsupport::child<ListView>(w, "list")->grid());

    // Typing in the grid restarts the search; a whole code and Enter pick it in one go.
    press(testsupport::child<ListView>(w, "list")->grid(), Qt::Key_A, "a");
    EXPECT_EQ(focused(&w), box);
    scan(box, "bc10");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.currentCode(), "ABC10");
    const masterdata::ItemRecord c = w.currentItem();
    EXPECT_EQ(c.cikkszam_nev, "Barack");
    EXPECT_DOUBLE_EQ(c.kisker_ar, 100);
    EXPECT_DOUBLE_EQ(c.nyilv_ar, 80);
    EXPECT_EQ(c.fiktiv, "N");
    // Picking in search mode leaves the stored mode on search.
    EXPECT_TRUE(Beall().cvFindMode);
}

// A code whose characters are still queued when its Enter comes is picked in full: Enter searches
// the text typed so far before it accepts (ABC1 is current after four of the five characters).
TEST_F(ItemUiTest, EnterQueuedBehindAScannedCodePicksTheWholeCode)
{
    Beall().cvFindMode = true;
    ItemPicker w(ItemPickKind::PickItem, QString());
    w.show();
    QLineEdit *box = testsupport::child<ListView>(w, "list")->searchBox();
    // Every key event is posted before any is handled, so the Enter event is already in the queue
    // behind the characters.
    for (QChar c : QStringLiteral("abc10\r"))
        QApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, c == u'\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode()),
                                                   Qt::NoModifier, QString(c)));
    QApplication::processEvents();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.currentCode(), "ABC10");
}

TEST_F(ItemUiTest, SearchModeFoldsCodesAndSearchesTheClickedColumn)
{
    Beall().cvFindMode = true;
    ItemPicker w(ItemPickKind::PickItem, "abc2");
    w.show();
    EXPECT_EQ(w.currentCode(), "ABC2");  // starts on the start code
    QLineEdit *box = testsupport::child<ListView>(w, "list")->searchBox();
    // Folding removes the accent and uppercases, so "áb" becomes "AB".
    box->setText(QString::fromUtf8("áb"));
    EXPECT_EQ(box->text(), "AB");

    // Name order: the text is no longer folded and searches names; the label tells the order.
    ASSERT_TRUE(testsupport::child<ListView>(w, "list")->sortByColumn(1));
    EXPECT_EQ(testsupport::child<QLabel>(w, "orderLabel")->text(), "  Sorrend: megnevezés");
    box->setText("ci");
    EXPECT_EQ(box->text(), "ci");
    EXPECT_EQ(w.currentCode(), "ABC2");

    // A numeric column is searched by whole value; what cannot be read searches 0.
    ASSERT_TRUE(testsupport::child<ListView>(w, "list")->sortByColumn(5));
    box->setText("12");
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentRecord().value("db").toDouble(), 12);
    box->setText("x1,5");
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentRecord().value("db").toDouble(), 0);
}

// The default size lets the name column show a whole name of 40 letters where the screen allows.
TEST_F(ItemUiTest, PickerDefaultSizeShowsWholeNamesWithinTheScreen)
{
    // A 40-letter name with accents. The name column must fit its full advance plus 6 pixels.
    const QString name = QString::fromUtf8("Kerti locsolócső, 25 m, fekete-zöld csík");
    ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, fiktiv, torolve, db) "
            "VALUES ('LOCS', ?, 'ALT', 'db', 0, 0, 0, 'N', 'N', 1)", {name});
    ItemPicker w(ItemPickKind::PickItem, "LOCS");
    w.show();
    w.resize(ItemPicker::defaultSize(w.fontMetrics(), QRect(0, 0, 1920, 1080)));
    QApplication::processEvents();
    QTableView *g = testsupport::child<ListView>(w, "list")->grid();
    EXPECT_GE(g->columnWidth(1), g->fontMetrics().horizontalAdvance(name) + 6) << w.width();
    // On an 800x600 screen the default size stays within 720x540.
    const QSize small = ItemPicker::defaultSize(w.fontMetrics(), QRect(0, 0, 800, 600));
    EXPECT_LE(small.width(), 720);
    EXPECT_LE(small.height(), 540);
}

TEST_F(ItemUiTest, StockMembersNeverOfferAServiceAndTheStockFilterHidesZeroStock)
{
    // Starts in filter mode. Clicking rbKereso at the end switches to search mode, which is why
    // cvFindMode is true after the reject.
    Beall().cvFindMode = false;
    ItemPicker w(ItemPickKind::PickStockItem, QString());
    w.show();
    EXPECT_EQ(testsupport::child<QLabel>(w, "hintPanel")->text(), "Szűrés mód: a cikkszámban, és megnevezésben keres tetszőleges szövegrészletet");
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 5);
    // The new-item action is hidden for PickStockItem and shown only for PickStockItemOrNew, as a
    // later test checks.
    EXPECT_FALSE(testsupport::child<QAction>(w, "aUjCikk")->isVisible());

    testsupport::child<ListView>(w, "list")->searchBox()->setText("sz");
    // flushFilter applies the typed text at once, without waiting for the event loop. "sz" finds
    // nothing because the only match, SZ1, is a service.
    w.flushFilter();
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 0);
    testsupport::child<ListView>(w, "list")->searchBox()->setText("abc");
    QApplication::processEvents(); // the filter follows typing without a flush too
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 4);

    // onModal must be set before the trigger, because the action opens the filter dialog modally
    // and the handler answers it.
    onModal([](QDialog *d) {
        auto *s = qobject_cast<ItemFilterDialog *>(d);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->windowTitle(), "Szűrés");
        testsupport::child<QCheckBox>(*s, "chNemNulla")->setChecked(true);
        s->accept();
    });
    testsupport::child<QAction>(w, "aSzures")->trigger();
    EXPECT_TRUE(testsupport::child<QAction>(w, "aSzures")->isChecked());
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 3); // ABC10 has no stock
    testsupport::child<ListView>(w, "list")->searchBox()->setText("");
    // The stock filter stays on when the text is cleared, so ABC1, ABC2, ABC3 and X9 remain.
    w.flushFilter();
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 4);
    // Ticked: a second toggle switches it off without asking.
    testsupport::child<QAction>(w, "aSzures")->trigger();
    EXPECT_FALSE(testsupport::child<QAction>(w, "aSzures")->isChecked());
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 5);

    // Switching to search mode keeps out services too.
    testsupport::child<QRadioButton>(w, "rbKereso")->click();
    testsupport::child<ListView>(w, "list")->searchBox()->setText("SZ1");
    // The whole code SZ1 still does not become current, because the stock picker does not list it.
    EXPECT_NE(w.currentCode(), "SZ1");
    w.reject();
    EXPECT_TRUE(Beall().cvFindMode);
}

TEST_F(ItemUiTest, PickersReturnTheCodeOnlyOnAcceptButAlwaysFillTheRecord)
{
    Beall().cvFindMode = true;
    // Installs the picker behind QtInteraction. The last lines reset that hook and the
    // interaction, so later tests get neither.
    RegisterItemPicker();
    QtInteraction qt;
    setUserInteraction(&qt);
    onModal([](QDialog *d) { d->reject(); });
    EXPECT_EQ(qt.pickItem(ItemPickKind::PickItem, "X9"), "") << "the seam opens the picker and hands back no code";
    masterdata::ItemRecord item;
    onModal([](QDialog *d) { d->reject(); });
    // A rejected pick returns no code, yet the record is still filled from the start code X9.
    EXPECT_EQ(PickItem(nullptr, "X9", item), "");
    EXPECT_EQ(item.cikkszam, "X9");
    EXPECT_EQ(item.cikkszam_nev, "Xilofon");

    onModal([](QDialog *d) {
        auto *w = qobject_cast<ItemPicker *>(d);
        ASSERT_TRUE(w);
        // The scan's Enter accepts the picker from inside the modal handler, so exec returns ABC3.
        scan(testsupport::child<ListView>(*w, "list")->searchBox(), "abc3");
    });
    EXPECT_EQ(PickStockItem(nullptr, QString(), item), "ABC3");
    EXPECT_EQ(item.cikkszam_nev, "áfonya");
    setUserInteraction(&user);
    QtInteraction::itemPicker() = nullptr;
}

TEST_F(ItemUiTest, NewItemFromThePickerIsStoredAndCurrent)
{
    Beall().cvFindMode = true;
    ItemPicker w(ItemPickKind::PickStockItemOrNew, QString());
    w.show();
    EXPECT_TRUE(testsupport::child<QAction>(w, "aUjCikk")->isVisible());
    onModal([](QDialog *d) {
        auto *e = qobject_cast<ItemEditor *>(d);
        ASSERT_TRUE(e);
        testsupport::child<QLineEdit>(*e, "edCikkszam")->setText(QString::fromUtf8("tükör"));
        // codeLeft is called as if focus had left the field, which folds "tükör" to "TUKOR". The
        // comma decimal "3,5" is stored as 3.5.
        e->codeLeft();
        testsupport::child<QLineEdit>(*e, "edNev")->setText("Tükör");
        testsupport::child<QComboBox>(*e, "cbKategoria")->setEditText("ALT");
        testsupport::child<QComboBox>(*e, "cbMert")->setEditText("db");
        testsupport::child<QLineEdit>(*e, "edDb")->setText("3,5");
        testsupport::child<QPushButton>(*e, "btnOk0")->click();
    });
    // Insert in the grid opens the editor, which the handler above fills in.
    press(testsupport::child<ListView>(w, "list")->grid(), Qt::Key_Insert);
    EXPECT_EQ(w.currentCode(), "TUKOR");
    // Five stock rows plus the new item.
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 6);
    EXPECT_DOUBLE_EQ(SqlFloat("SELECT db FROM cikkszam WHERE cikkszam = 'TUKOR'", -1), 3.5);
}

// The filter's rows are narrowed by the search index as they were when the text was typed; an
// item made from the picker while it filters must still be listed.
// The filter reopens the list: typing starts on the first item found, not on the row that was
// current before, even when that row is still listed.
TEST_F(ItemUiTest, FilterTypedStartsOnTheFirstItemFound)
{
    Beall().cvFindMode = false;
    ItemPicker w(ItemPickKind::PickStockItem, QString());
    w.show();
    ListView *list = testsupport::child<ListView>(w, "list");
    // ABC3 is made current first, so the check can show that the filter then moves to ABC1, the
    // first row found.
    list->locateKey("ABC3");
    ASSERT_EQ(w.currentCode(), "ABC3");
    scan(list->searchBox(), "abc", false);
    w.flushFilter();
    EXPECT_EQ(list->model()->rowCount(), 4);
    EXPECT_EQ(w.currentCode(), "ABC1");
    list->locateKey("ABC3");
    // Appended to the text already typed, giving "abc3", which leaves a single row.
    scan(list->searchBox(), "3", false);
    w.flushFilter();
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(w.currentCode(), "ABC3");
}

TEST_F(ItemUiTest, NewItemMadeWhileFilteringIsListedAndCurrent)
{
    Beall().cvFindMode = false;
    ItemPicker w(ItemPickKind::PickStockItemOrNew, QString());
    w.show();
    ListView *list = testsupport::child<ListView>(w, "list");
    // No item's code or name contains "tükö" yet. The item made below is named "Kerek tükör", so
    // it matches.
    scan(list->searchBox(), QString::fromUtf8("tükö"), false);
    w.flushFilter();
    EXPECT_EQ(list->model()->rowCount(), 0);
    onModal([](QDialog *d) {
        auto *e = qobject_cast<ItemEditor *>(d);
        ASSERT_TRUE(e);
        testsupport::child<QLineEdit>(*e, "edCikkszam")->setText("T1");
        e->codeLeft();
        testsupport::child<QLineEdit>(*e, "edNev")->setText(QString::fromUtf8("Kerek tükör"));
        testsupport::child<QComboBox>(*e, "cbKategoria")->setEditText("ALT");
        testsupport::child<QComboBox>(*e, "cbMert")->setEditText("db");
        testsupport::child<QPushButton>(*e, "btnOk0")->click();
    });
    press(list->grid(), Qt::Key_Insert);
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(w.currentCode(), "T1");
}

TEST_F(ItemUiTest, EditorTabsFieldsAndHelperButtons)
{
    // With vanpenztargep off, tab 2 is hidden. With aregyezo on, the retail price field is
    // disabled, and the stored kisker_ar later follows the 120,5 typed into edNyilvAr.
    Beall().vanpenztargep = false;
    Beall().aregyezo = true;
    ExecSql("INSERT INTO ugyfel (ugyfel, ugyfel_nev, vevo, torolve) VALUES (7, 'Szállító Kft', 'N', 'N')");
    ItemRecord item;
    ASSERT_TRUE(masterdata::ReadItem(store::db(), "ABC1", item));
    {
        ItemEditor e(item, ItemState::Edit);
        e.show();
        EXPECT_EQ(e.windowTitle(), "Cikktörzs");
        EXPECT_EQ(testsupport::child<QTabWidget>(e, "tabs")->tabText(0), "Alapadatok");
        EXPECT_EQ(testsupport::child<QTabWidget>(e, "tabs")->tabText(1), "Kép");
        EXPECT_FALSE(testsupport::child<QTabWidget>(e, "tabs")->isTabVisible(2));
        // In Edit state the code cannot change and the stock is read-only, so db stays at 5.
        EXPECT_FALSE(testsupport::child<QLineEdit>(e, "edCikkszam")->isEnabled());
        EXPECT_TRUE(testsupport::child<QLineEdit>(e, "edDb")->isReadOnly());
        EXPECT_FALSE(testsupport::child<QLineEdit>(e, "edKiskerAr")->isEnabled());
        EXPECT_EQ(testsupport::child<QLabel>(e, "lbSzallito")->text(), "<nincs megadva>");
        EXPECT_TRUE(testsupport::child<QComboBox>(e, "cbMert")->findText("kg") >= 0); // suggestions read on show
        EXPECT_EQ(testsupport::child<QComboBox>(e, "cbMert")->currentText(), "db");

        // Supplier: cancelling changes nothing; choosing shows its name.
        user.answers << QVariant();
        testsupport::child<QPushButton>(e, "btnSzallito")->click();
        EXPECT_EQ(testsupport::child<QLabel>(e, "lbSzallito")->text(), "<nincs megadva>");
        user.answers << 7;
        testsupport::child<QPushButton>(e, "btnSzallito")->click();
        EXPECT_EQ(testsupport::child<QLabel>(e, "lbSzallito")->text(), "Szállító Kft");

        testsupport::child<QLineEdit>(e, "edNev")->setText("Alma piros, nagyon szép, friss");
        // Fills the field from the name, uppercased and shortened: "Alma piros, nagyon szép,
        // friss" becomes "ALMA PIROS, NAGYON".
        testsupport::child<QPushButton>(e, "btnPgepnev")->click();
        EXPECT_EQ(testsupport::child<QLineEdit>(e, "edPgepnev")->text(), "ALMA PIROS, NAGYON");
        testsupport::child<QPushButton>(e, "btnTermekszam")->click();
        EXPECT_EQ(testsupport::child<QLineEdit>(e, "edTermekszam")->text(), "ABC1");
        testsupport::child<QLineEdit>(e, "edNyilvAr")->setText("120,5");
        testsupport::child<QPushButton>(e, "btnOk1")->click();  // the picture tab's OK stores as well
        EXPECT_EQ(e.result(), QDialog::Accepted);
    }
    ItemRecord stored;
    ASSERT_TRUE(masterdata::ReadItem(store::db(), "ABC1", stored));
    EXPECT_EQ(stored.ugyfel.toInt(), 7);
    EXPECT_EQ(stored.termekszam, "ABC1");
    EXPECT_DOUBLE_EQ(stored.kisker_ar, 120.5);
    EXPECT_EQ(stored.pgepnev, "ALMA PIROS, NAGYON");
    EXPECT_DOUBLE_EQ(stored.db, 5);

    // A new item: the cash-register tab with the setting, the stock editable, a failed check
    // keeps the window open with the focus on the field.
    Beall().vanpenztargep = true;
    ItemRecord fresh;
    // A new record takes its defaults from the settings before the editor opens.
    masterdata::SetNewItemDefaults(store::db(), Beall(), fresh);
    ItemEditor n(fresh, ItemState::Insert);
    n.show();
    QApplication::setActiveWindow(&n);
    EXPECT_TRUE(testsupport::child<QTabWidget>(n, "tabs")->isTabVisible(2));
    EXPECT_FALSE(testsupport::child<QLineEdit>(n, "edDb")->isReadOnly());
    // ABC0 exists only as a deleted row, yet its code still counts as used. The error names that
    // row's item name.
    testsupport::child<QLineEdit>(n, "edCikkszam")->setText("ABC0");
    testsupport::child<QLineEdit>(n, "edNev")->setText("x");
    testsupport::child<QTabWidget>(n, "tabs")->setCurrentIndex(2);
    // The failed check switches from tab 2 back to tab 0 and puts focus on the code field.
    testsupport::child<QPushButton>(n, "btnOk2")->click();
    EXPECT_EQ(user.texts("error").last(), "Ez a cikkszám már használatban van: 'Törölt'");
    EXPECT_EQ(testsupport::child<QTabWidget>(n, "tabs")->currentIndex(), 0);
    EXPECT_EQ(n.focusWidget(), testsupport::child<QLineEdit>(n, "edCikkszam"));
    EXPECT_TRUE(n.isVisible());
    testsupport::child<QPushButton>(n, "btnMegsem0")->click();
    EXPECT_EQ(n.result(), QDialog::Rejected);
}

// Codes from imports and other tools need not be in the folded form: the editor keeps the stored
// code as the key. Enter on the focused OK (where the supplier picker leaves it) stores.
TEST_F(ItemUiTest, EditorKeepsAStoredUnfoldedCodeAndEnterOnOkStores)
{
    // A stored code with lowercase, an accent, a hyphen and a space, none of which folding would
    // produce.
    ExecSql(QString::fromUtf8("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, fiktiv, torolve, db) "
                              "VALUES ('ab-ü 1', 'Import', 'ALT', 'db', 0, 0, 0, 'N', 'N', 0)"));
    ItemRecord item;
    ASSERT_TRUE(masterdata::ReadItem(store::db(), QString::fromUtf8("ab-ü 1"), item));
    ItemEditor e(item, ItemState::Edit);
    e.show();
    testsupport::activate(&e);
    testsupport::child<QLineEdit>(e, "edNev")->setText("Importált");
    testsupport::child<QPushButton>(e, "btnTermekszam")->click();
    EXPECT_EQ(testsupport::child<QLineEdit>(e, "edTermekszam")->text(), QString::fromUtf8("ab-ü 1"));
    // Cancels the supplier picker, which leaves focus on OK, as the next assertion requires.
    user.answers << QVariant();
    testsupport::child<QPushButton>(e, "btnSzallito")->click();
    QPushButton *ok = testsupport::child<QPushButton>(e, "btnOk0");
    ASSERT_EQ(e.focusWidget(), ok);
    // Delivered as a user key press to the focused button, not as a click.
    testsupport::userKey(ok, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(e.result(), QDialog::Accepted) << user.texts("error").join(" | ").toStdString();
    EXPECT_EQ(SqlText("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam = ?", "", {QString::fromUtf8("ab-ü 1")}), QString::fromUtf8("Importált"));
}

TEST_F(ItemUiTest, EditorPictureChosenShownAndDeleted)
{
    const QString source = folder() + "/kep.jpg";
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(source, "JPG"));
    ItemRecord item;
    ASSERT_TRUE(masterdata::ReadItem(store::db(), "ABC1", item));
    ItemEditor e(item, ItemState::Edit);
    e.show();
    EXPECT_TRUE(testsupport::child<ItemPictureView>(e, "kep")->isHidden());
    // The queued path answers the file chooser. The picture is copied to Kepek/ABC1.jpg under the
    // work folder.
    user.answers << source;
    testsupport::child<QPushButton>(e, "btnKepValaszt")->click();
    EXPECT_TRUE(QFileInfo::exists(folder() + "/Kepek/ABC1.jpg"));
    testsupport::child<QTabWidget>(e, "tabs")->setCurrentIndex(1);
    EXPECT_TRUE(testsupport::child<ItemPictureView>(e, "kep")->isVisible());
    EXPECT_TRUE(testsupport::child<ItemPictureView>(e, "kep")->hasPicture());
    // The view shows the image in the rectangle that PictureRect computes for its own size and the
    // 400x200 source.
    EXPECT_EQ(testsupport::child<ItemPictureView>(e, "kep")->pictureRect(), masterdata::PictureRect(testsupport::child<ItemPictureView>(e, "kep")->size(), {400, 200}));
    // Declining keeps the file. The next press, answered true, deletes it and hides the view.
    user.answers << false;
    testsupport::child<QPushButton>(e, "btnKepTorol")->click();
    EXPECT_TRUE(QFileInfo::exists(folder() + "/Kepek/ABC1.jpg"));
    user.answers << true;
    testsupport::child<QPushButton>(e, "btnKepTorol")->click();
    EXPECT_FALSE(QFileInfo::exists(folder() + "/Kepek/ABC1.jpg"));
    EXPECT_TRUE(testsupport::child<ItemPictureView>(e, "kep")->isHidden());
    EXPECT_EQ(user.texts("question"), QStringList({"Valóban töröljem a képet?", "Valóban töröljem a képet?"}));

    // Without a code there is nothing to attach a picture to.
    ItemEditor n(ItemRecord(), ItemState::Insert);
    testsupport::child<QPushButton>(n, "btnKepValaszt")->click();
    testsupport::child<QPushButton>(n, "btnKepTorol")->click();
    EXPECT_EQ(user.texts("error"), QStringList({"Cikkszám megadása nélkül nem lehet képet megadni.",
                                                "Cikkszám megadása nélkül kép törlése nincs értelmezve."}));
}

TEST_F(ItemUiTest, PageOperationsCheckTheRightAndAskBeforeDeleting)
{
    // Without the write right, each of the three operations gives the same error and returns
    // false.
    Beall().iras = false;
    EXPECT_FALSE(NewItem(nullptr));
    EXPECT_FALSE(EditItem(nullptr, QStringLiteral("ABC1")));
    EXPECT_FALSE(DeleteItem(nullptr, QStringLiteral("ABC1")));
    EXPECT_EQ(user.texts("error"), QStringList(3, "Nincs jogosultság a művelethez!"));
    Beall().iras = true;
    // The first question is declined. The second is accepted, and the row is only marked deleted
    // with torolve 'I', not removed.
    user.answers << false << true;
    EXPECT_FALSE(DeleteItem(nullptr, QStringLiteral("ABC1")));
    EXPECT_TRUE(DeleteItem(nullptr, QStringLiteral("ABC1")));
    EXPECT_EQ(SqlText("SELECT torolve FROM cikkszam WHERE cikkszam = 'ABC1'", {}), "I");
    EXPECT_EQ(user.texts("question"), QStringList(2, "Valóban töröljem a sort?"));
    EXPECT_FALSE(EditItem(nullptr, QString()));
}

TEST_F(ItemUiTest, DetailedSearchShowsTheResultOrTheError)
{
    DetailedSearchDialog d(SearchTarget::Items);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Részletes keresése");
    // The search-anywhere option is on by default.
    EXPECT_TRUE(testsupport::child<QRadioButton>(d, "rbBarhol")->isChecked());
    testsupport::child<QLineEdit>(d, "edSzoveg")->setText("nincs ilyen");
    testsupport::child<QPushButton>(d, "btnKeres")->click();
    EXPECT_EQ(user.texts("error"), QStringList{"Nincs ilyen sor, keresés sikertelen"});
    EXPECT_EQ(testsupport::child<QTabWidget>(d, "tabs")->currentIndex(), 0);
    // After a failed search the result tab is not shown and the confirm button stays disabled.
    EXPECT_FALSE(testsupport::child<QPushButton>(d, "btnMegvan")->isEnabled());

    testsupport::child<QLineEdit>(d, "edSzoveg")->setText("abc");
    testsupport::child<QPushButton>(d, "btnKeres")->click();
    EXPECT_EQ(testsupport::child<QTabWidget>(d, "tabs")->currentIndex(), 1);
    EXPECT_EQ(testsupport::child<ListView>(d, "list")->model()->rowCount(), 4); // never the deleted ABC0
    // Results start in code order, so ABC1 is current.
    EXPECT_EQ(d.foundKey().toString(), "ABC1");
    ASSERT_TRUE(testsupport::child<ListView>(d, "list")->sortByColumn(1));
    EXPECT_EQ(testsupport::child<ListView>(d, "list")->model()->sortField(), "cikkszam_nev");
    testsupport::child<ListView>(d, "list")->setCurrentRow(3);
    EXPECT_EQ(d.foundKey().toString(), "ABC2"); // Citrom last
    testsupport::child<ListView>(d, "list")->setCurrentRow(0);
    EXPECT_EQ(d.foundKey().toString(), "ABC3"); // áfonya among the a's, before Alma
    testsupport::child<QPushButton>(d, "btnMegvan")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // Partners: the columns change, the key is the id.
    ExecSql("INSERT INTO ugyfel (ugyfel, ugyfel_nev, kapcsolat, vevo, torolve) VALUES (3, 'Kovács Bt', 'Ödön', 'I', 'N')");
    DetailedSearchDialog p(SearchTarget::Customers);
    EXPECT_EQ(testsupport::child<ListView>(p, "list")->model()->headerData(0, Qt::Horizontal).toString(), "ügyfél");
    EXPECT_EQ(testsupport::child<ListView>(p, "list")->model()->headerData(1, Qt::Horizontal).toString(), "kapcsolattartó");
    // Matches from the start of the field. "ÖDÖN" finds the contact 'Ödön' despite the case
    // difference, and the key is the partner's numeric id.
    testsupport::child<QRadioButton>(p, "rbEleje")->setChecked(true);
    testsupport::child<QLineEdit>(p, "edSzoveg")->setText(QString::fromUtf8("ÖDÖN"));
    ASSERT_TRUE(p.search());
    EXPECT_EQ(p.foundKey().toInt(), 3);
}

} // namespace
