// The code table lists as pickers and for maintenance, their edit dialog and the right messages.
#include "UiTestSupport.h"
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "masterdata/ui/CodeTableWindows.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

using testsupport::onModal;
using testsupport::press;

namespace {

// The fixture's user records every message the code under test shows, read back with texts()
// (optionally by kind such as "error" or "question"), and feeds the scripted replies queued in
// answers.
class CodeUiTest : public testsupport::WindowTest {
protected:
    ScriptedInteraction user;
};

const masterdata::CodeTable kAll[] = {masterdata::CodeTable::Origin, masterdata::CodeTable::Category, masterdata::CodeTable::Unit, masterdata::CodeTable::CashBoxType};

} // namespace

TEST_F(CodeUiTest, WithoutWriteRightEveryEntryAndListActionShowsItsMessage)
{
    // With the write right off for the whole test, every case below runs as a user who may only
    // read.
    Beall().iras = false;
    const QString bang = "Nincs jogosultság a művelethez!";
    // Each case holds the message expected when opening the table and the one expected from each
    // list action; the cash-box type texts differ from each other only in their closing full stop,
    // so the comparison checks punctuation exactly.
    const struct {
        masterdata::CodeTable t;
        QString open, list;
    } cases[] = {
        {masterdata::CodeTable::Origin, bang, bang},
        {masterdata::CodeTable::Category, bang, bang},
        {masterdata::CodeTable::Unit, bang, bang},
        {masterdata::CodeTable::CashBoxType, "Nincs jogosultság a művelethez", "Nincs jogosultság a művelethez."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.t));
        // Cleared so that texts() holds only this case's four messages.
        user.shown.clear();
        OpenCodeTable(nullptr, c.t); // refused before any window opens
        // Built directly instead of through OpenCodeTable, which refuses above, so that the three
        // list actions can still be triggered on a window.
        CodeTableWindow w(c.t, {}, false);
        testsupport::child<QAction>(w, "aUj")->trigger();
        testsupport::child<QAction>(w, "aSzerkeszt")->trigger();
        testsupport::child<QAction>(w, "aTorol")->trigger();
        // Four messages in order: one from the refused open, then one each from new, edit and
        // delete.
        EXPECT_EQ(user.texts(), (QStringList{c.open, c.list, c.list, c.list}));
    }
}

TEST_F(CodeUiTest, PickersOpenOnTheCodeAndReturnTheAcceptedRowOrEmpty)
{
    // Both codes begin with EL; ELADAS sorts before ELEKTRO, so it is the first match for the
    // typed "el".
    ExecSql("INSERT INTO kategoria (kategoria, kategoria_nev) VALUES ('ELEKTRO', 'Elektromos'), ('ELADAS', 'Eladás')");
    // The handler runs on the picker once it is modal; Return on the grid accepts the current row.
    onModal([](QDialog *d) {
        auto *w = static_cast<CodeTableWindow *>(d);
        EXPECT_TRUE(testsupport::child<QAction>(*w, "aElfogad")->isVisible());
        EXPECT_EQ(w->currentCode(), "ELADAS"); // first code beginning with el, any case
        press(testsupport::child<ListView>(*w, "list")->grid(), Qt::Key_Return);
    });
    EXPECT_EQ(PickCategory(nullptr, "el"), "ELADAS");

    // Escape closes the picker without accepting, so the pick gives an empty string.
    onModal([](QDialog *d) { press(testsupport::child<ListView>(*static_cast<CodeTableWindow *>(d), "list")->grid(), Qt::Key_Escape); });
    EXPECT_EQ(PickOrigin(nullptr, "HU"), "");

    // Cash-box types open on the equal code only, and give its sign.
    int sign = 42;
    onModal([](QDialog *d) {
        auto *w = static_cast<CodeTableWindow *>(d);
        EXPECT_EQ(w->currentCode(), "V");
        // This list leaves the focus on the grid; asked of the window, which keeps its focus child
        // whether or not a busy desktop has activated it yet.
        EXPECT_EQ(testsupport::child<ListView>(*w, "list")->grid(), w->focusWidget());
        press(testsupport::child<ListView>(*w, "list")->grid(), Qt::Key_Return);
    });
    // sign was set to 42 above, so reading -1 afterwards shows that the picker wrote a sign for
    // code V.
    EXPECT_EQ(PickCashBoxTypeAndSign(nullptr, "V", true, sign), "V");
    EXPECT_EQ(sign, -1);
    onModal([](QDialog *d) { d->reject(); });
    // A rejected pick gives an empty code, and sign still holds -1 afterwards.
    EXPECT_EQ(PickCashBoxTypeAndSign(nullptr, "K", true, sign), "");
    EXPECT_EQ(sign, -1);

    // Maintenance mode cannot accept.
    onModal([](QDialog *d) {
        auto *w = static_cast<CodeTableWindow *>(d);
        // The third argument false opens the list for maintenance, with the accept action hidden.
        EXPECT_FALSE(testsupport::child<QAction>(*w, "aElfogad")->isVisible());
        press(testsupport::child<ListView>(*w, "list")->grid(), Qt::Key_Return);
        // Return does not close a maintenance list, so the handler has to reject the window itself
        // for PickUnit to return.
        EXPECT_TRUE(w->isVisible());
        w->reject();
    });
    EXPECT_EQ(PickUnit(nullptr, "db", false), "");
}

TEST_F(CodeUiTest, EditDialogFoldsTheCodeAndKeepsRefusedInputForCorrection)
{
    CodeTableWindow w(masterdata::CodeTable::Origin, {}, false);
    w.show();
    onModal([](QDialog *d) {
        auto *e = static_cast<CodeEditDialog *>(d);
        // Typed in lower case with an accented letter; the row is stored as MUA, so the code is
        // upper-cased and the accent folded.
        testsupport::child<QLineEdit>(*e, "edKod")->setText("müa");
        testsupport::child<QLineEdit>(*e, "edNev")->setText("Magyar áru");
        testsupport::child<QPushButton>(*e, "btnOk")->click();
    });
    // newRow opens the edit dialog that the handler registered above fills in.
    w.newRow();
    EXPECT_EQ(SqlText("SELECT szarmazas_nev FROM szarmazas WHERE szarmazas='MUA'", {}), "Magyar áru");

    // Over-long input is cut to the field's width as it is typed, never refused at OK.
    onModal([](QDialog *d) {
        auto *e = static_cast<CodeEditDialog *>(d);
        // 14 characters typed, but HOSSZUKOD1 is stored, so the code field keeps 10; the
        // 40-character name is stored as 30.
        testsupport::child<QLineEdit>(*e, "edKod")->setText("hosszukod12345");
        testsupport::child<QLineEdit>(*e, "edNev")->setText(QString(40, u'n'));
        testsupport::child<QPushButton>(*e, "btnOk")->click();
    });
    w.newRow();
    EXPECT_EQ(SqlInt("SELECT length(szarmazas_nev) FROM szarmazas WHERE szarmazas='HOSSZUKOD1'", 0), 30);
    EXPECT_TRUE(user.texts("error").isEmpty());
    // The long row is removed and the list reread, then MUA is made current so that editRow below
    // works on it.
    ExecSql("DELETE FROM szarmazas WHERE szarmazas='HOSSZUKOD1'");
    testsupport::child<ListView>(w, "list")->refresh();
    testsupport::child<ListView>(w, "list")->locateKey("MUA");
    EXPECT_EQ(w.currentCode(), "MUA");

    onModal([this](QDialog *d) {
        auto *e = static_cast<CodeEditDialog *>(d);
        testsupport::child<QLineEdit>(*e, "edKod")->setText("hu"); // folds to the existing HU
        testsupport::child<QPushButton>(*e, "btnOk")->click();
        // The refused dialog stays open with its input, and exactly one error has been shown.
        EXPECT_TRUE(e->isVisible());
        ASSERT_EQ(user.texts("error").size(), 1);
        EXPECT_TRUE(user.texts("error")[0].startsWith("Hiányos, vagy hibás adatmegadás\r\n"));
        // ÜJ folds to UJ.
        testsupport::child<QLineEdit>(*e, "edKod")->setText("ÜJ");
        testsupport::child<QPushButton>(*e, "btnOk")->click();
    });
    w.editRow(); // MUA becomes UJ after the refused HU
    // Exactly one of MUA and UJ exists, so the row was renamed rather than copied.
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM szarmazas WHERE szarmazas IN ('MUA', 'UJ')", 0), 1);
    EXPECT_EQ(w.currentCode(), "UJ");

    // The first delete question is answered no and the second yes.
    user.answers << false << true;
    w.deleteRow();
    EXPECT_EQ(w.currentCode(), "UJ");
    w.deleteRow();
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM szarmazas WHERE szarmazas='UJ'", 0), 0);
    // Each delete attempt asks the same question, including the declined one.
    EXPECT_EQ(user.texts("question"), (QStringList{"Valóban töröljem a sort?", "Valóban töröljem a sort?"}));
}

TEST_F(CodeUiTest, UnitsKeepTheTypedCodeAndCashBoxTypesTheirCapitalAndSign)
{
    CodeTableWindow units(masterdata::CodeTable::Unit, {}, false);
    onModal([](QDialog *d) {
        auto *e = static_cast<CodeEditDialog *>(d);
        // The unit dialog has no name field.
        EXPECT_EQ(e->findChild<QLineEdit *>("edNev"), nullptr);
        testsupport::child<QLineEdit>(*e, "edKod")->setText("cm");
        testsupport::child<QPushButton>(*e, "btnOk")->click();
    });
    units.newRow();
    // The code is stored as typed in lower case, unlike the upper-cased origin and cash-box codes.
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM mert WHERE mert='cm'", 0), 1);

    CodeTableWindow types(masterdata::CodeTable::CashBoxType, {}, false);
    onModal([](QDialog *d) {
        auto *e = static_cast<CodeEditDialog *>(d);
        // Inserting into the focused field shows that the capital is applied while typing, not
        // only at save.
        testsupport::child<QLineEdit>(*e, "edKod")->setFocus();
        testsupport::child<QLineEdit>(*e, "edKod")->insert("x");
        EXPECT_EQ(testsupport::child<QLineEdit>(*e, "edKod")->text(), "X");
        testsupport::child<QLineEdit>(*e, "edNev")->setText("Kerekítés");
        // Choosing rbKiadas stores -1 in szorzo.
        testsupport::child<QRadioButton>(*e, "rbKiadas")->setChecked(true);
        testsupport::child<QPushButton>(*e, "btnOk")->click();
    });
    types.newRow();
    EXPECT_EQ(SqlInt("SELECT szorzo FROM cassatip WHERE cassatip='X'", 0), -1);
}

TEST_F(CodeUiTest, OriginTitleClickSearchesNamesWhileUnitTitleClickKeepsTheOrder)
{
    CodeTableWindow origins(masterdata::CodeTable::Origin, {}, false);
    ExecSql("INSERT INTO szarmazas (szarmazas, szarmazas_nev) VALUES ('AT', 'Ausztria'), ('ZA', 'Dél-Afrika')");
    testsupport::child<ListView>(origins, "list")->refresh();
    // The origin list accepts sorting by its name column, and then the search box matches names:
    // "dé" finds ZA through its name Dél-Afrika.
    ASSERT_TRUE(testsupport::child<ListView>(origins, "list")->sortByColumn(1));
    testsupport::child<ListView>(origins, "list")->searchBox()->setText("dé");
    EXPECT_EQ(origins.currentCode(), "ZA");

    CodeTableWindow units(masterdata::CodeTable::Unit, {}, false);
    // The unit list refuses the sort, and its sort field stays mert.
    EXPECT_FALSE(testsupport::child<ListView>(units, "list")->sortByColumn(0));
    EXPECT_EQ(testsupport::child<ListView>(units, "list")->model()->sortField(), "mert");
}
