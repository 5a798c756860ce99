// The partner editor, the page operations and the partner picker.
#include "UiTestSupport.h"
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "masterdata/Partners.h"
#include "masterdata/ui/PartnerEditor.h"
#include "masterdata/ui/PartnerPicker.h"
#include "masterdata/ui/PartnerWindows.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListView.h"
#include "widgets/QtInteraction.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QUrl>

using masterdata::Partner;

using testsupport::onModal;
using testsupport::press;

namespace {

// Saves a partner with only a name, a town, the kind flag vevo, a contact and the deletion flag
// set, and returns the key that savePartner leaves in p.ugyfel. The defaults make a live customer
// (vevo "I", torolve "N").
int addPartner(const QString &name, const QString &town, const QString &vevo = "I", const QString &kapcsolat = {},
               const QString &torolve = "N")
{
    Partner p;
    p.ugyfel_nev = name;
    p.cim_varos = town;
    p.vevo = vevo;
    p.kapcsolat = kapcsolat;
    p.torolve = torolve;
    masterdata::savePartner(store::db(), p);
    return p.ugyfel;
}

// Seeds eight partners: six live customers, one supplier (vevo "N") and one deleted customer
// (torolve "I"). The customer picker therefore lists 6 rows and the supplier picker 1; only three
// ids are kept for later checks.
class PartnerUiTest : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // This is the town a new partner's editor starts with; later tests expect "Budapest" both
        // in edVaros and in the stored cim_varos.
        Beall().alapvaros = "Budapest";
        nagy = addPartner("Nagy István", "Budaörs");
        kovacs = addPartner("Kovács Péter", "Pécs");
        abel = addPartner("Ábel Bt.", "Szeged");
        // Its contact, not its name, holds "Kovács". So filtering for "kov" finds 2 rows: Kovács
        // Péter by name and this one by contact, while the supplier and the deleted Kovács stay
        // out.
        addPartner("Nagy Kft.", "Vác", "I", "Kovácsné");
        // These two make the "50%" filter check meaningful: if % acted as a wildcard, "500 Ft-os
        // bolt" would match too and the count would be 2 instead of 1.
        addPartner("50% Akció", "Eger");
        addPartner("500 Ft-os bolt", "Gyula");
        addPartner("Kovács Beszállító", "Baja", "N");
        addPartner("Kovács Törölt", "Baja", "I", {}, "I");
    }
    ScriptedInteraction user;
    int nagy = 0, kovacs = 0, abel = 0;
};

} // namespace

TEST_F(PartnerUiTest, SearchModeJumpsByTheSortColumnAndTitleClickKeepsThePartner)
{
    Beall().uvFindMode = true;
    PartnerPicker w(true);
    w.show();
    EXPECT_TRUE(testsupport::child<QRadioButton>(w, "rbKereso")->isChecked());
    EXPECT_EQ(testsupport::child<QLabel>(w, "hintPanel")->text(), "Kereső mód, a sorrend szerint keres");
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 6);
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentRow(), 0); // never pre-selects a partner

    // Searching only moves the current row. The lower-case "kov" lands on Kovács Péter, and Nagy
    // Kft., whose contact is Kovácsné, is not picked in this mode.
    testsupport::child<ListView>(w, "list")->searchBox()->setText("kov");
    EXPECT_EQ(w.currentId(), kovacs);
    // After re-sorting by town the current partner is still Kovács Péter, and the sort field
    // becomes cim_varos instead of the name.
    ASSERT_TRUE(testsupport::child<ListView>(w, "list")->sortByColumn(4)); // town
    EXPECT_EQ(w.currentId(), kovacs);
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->sortField(), "cim_varos");
    // In town order "bu" reaches Budaörs, Nagy István's town, so the search follows the sort
    // column rather than the name.
    testsupport::child<ListView>(w, "list")->searchBox()->setText("bu");
    EXPECT_EQ(w.currentId(), nagy);
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 6); // searching never narrows the list
}

TEST_F(PartnerUiTest, FilterModeListsPartnersContainingTheTextLiterally)
{
    Beall().uvFindMode = false;
    PartnerPicker w(true);
    w.show();
    EXPECT_TRUE(testsupport::child<QRadioButton>(w, "rbSzuro")->isChecked());
    EXPECT_EQ(testsupport::child<QLabel>(w, "hintPanel")->text(), "Szűrés mód: a névben, kapcsolatban, telefonban keres tetszőleges szövegrészletet");

    testsupport::child<ListView>(w, "list")->searchBox()->setText("kov");
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 2); // name or contact, customers only, live only
    EXPECT_EQ(testsupport::child<QLabel>(w, "counterPanel")->text(), "2: 1");
    testsupport::child<ListView>(w, "list")->searchBox()->setText("50%");
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 1);
    EXPECT_EQ(w.currentName(), "50% Akció");
    // A lone apostrophe must give an empty list without any error shown to the user.
    testsupport::child<ListView>(w, "list")->searchBox()->setText("'");
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 0);
    EXPECT_TRUE(user.texts("error").isEmpty());

    // Switching mode clears the box and lists the whole kind again; the mode is kept at close.
    testsupport::child<QRadioButton>(w, "rbKereso")->click();
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->searchBox()->text(), "");
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 6);
    EXPECT_EQ(testsupport::child<QLabel>(w, "hintPanel")->text(), "Kereső mód, a sorrend szerint keres");
    // Closing with reject still stores the last chosen mode, which the next check reads back from
    // Beall().
    w.reject();
    EXPECT_TRUE(Beall().uvFindMode);
}

// PickCustomer returns -1 and leaves the name untouched when the picker is escaped. When a row is
// accepted, it returns that row's key and fills in the name.
TEST_F(PartnerUiTest, PickCustomerReturnsTheAcceptedPartnerOrMinusOne)
{
    Beall().uvFindMode = false;
    QString name = "unchanged";
    onModal([](QDialog *d) {
        auto *w = static_cast<PartnerPicker *>(d);
        testsupport::child<ListView>(*w, "list")->searchBox()->setText("kov");
        press(testsupport::child<ListView>(*w, "list")->grid(), Qt::Key_Escape);
    });
    EXPECT_EQ(PickCustomer(nullptr, true, &name), -1);
    EXPECT_EQ(name, "unchanged");

    onModal([](QDialog *d) {
        auto *w = static_cast<PartnerPicker *>(d);
        // Filter mode matches "péter" against "Kovács Péter" regardless of case, so Return in the
        // search box accepts the single remaining row.
        testsupport::child<ListView>(*w, "list")->searchBox()->setText("péter");
        press(testsupport::child<ListView>(*w, "list")->searchBox(), Qt::Key_Return);
    });
    EXPECT_EQ(PickCustomer(nullptr, true, &name), kovacs);
    EXPECT_EQ(name, "Kovács Péter");

    // Through the interaction seam once registered.
    RegisterPartnerPicker();
    // With false the picker lists only the supplier, so Return on the grid accepts Kovács
    // Beszállító.
    onModal([](QDialog *d) { press(testsupport::child<ListView>(*static_cast<PartnerPicker *>(d), "list")->grid(), Qt::Key_Return); });
    QtInteraction qt;
    // The fallback -2 differs from the -1 cancel result, so a missing row cannot pass as a match.
    EXPECT_EQ(qt.pickCustomer(false), SqlInt("SELECT ugyfel FROM ugyfel WHERE ugyfel_nev='Kovács Beszállító'", -2));
}

TEST_F(PartnerUiTest, PickerDeletesWithoutAskingAndAddsOfItsKind)
{
    Beall().uvFindMode = true;
    PartnerPicker w(false);
    w.show();
    ASSERT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 1);
    const int id = w.currentId();
    // Ctrl+Delete on the grid deletes at once without asking. The row drops out of the list, and
    // its torolve turns "I" while the row stays in the table.
    press(testsupport::child<ListView>(w, "list")->grid(), Qt::Key_Delete, {}, Qt::ControlModifier);
    EXPECT_TRUE(user.shown.isEmpty());
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 0);
    EXPECT_EQ(SqlText("SELECT torolve FROM ugyfel WHERE ugyfel=?", {}, {id}), "I");

    // The editor opened by newPartner starts with the default town. Unlike the page editor's
    // masked mobile box, its edMobil accepts free text.
    onModal([](QDialog *d) {
        auto *e = static_cast<PartnerEditor *>(d);
        EXPECT_EQ(testsupport::child<QLineEdit>(*e, "edVaros")->text(), "Budapest");
        testsupport::child<QLineEdit>(*e, "edNev")->setText("Új Beszállító");
        testsupport::child<QLineEdit>(*e, "edMobil")->setText("+36 30 1234567"); // the picker's editor takes free text
        testsupport::child<QPushButton>(*e, "btnOk")->click();
    });
    w.newPartner();
    EXPECT_EQ(w.currentName(), "Új Beszállító");
    const Partner p = masterdata::readPartner(store::db(), w.currentId());
    EXPECT_EQ(p.vevo, "N");
    EXPECT_EQ(p.torolve, "N");
    EXPECT_EQ(p.mobil, "+36 30 1234567");
}

TEST_F(PartnerUiTest, EditorFillsTheTownWhenThePostcodeBoxIsLeft)
{
    PartnerEditor d(masterdata::newPartner(true, Beall()), true);
    d.show();
    // The editor is made the active window so the setFocus calls below really move focus and
    // trigger the handling when edIrsz is left.
    QApplication::setActiveWindow(&d);
    testsupport::child<QLineEdit>(d, "edIrsz")->setFocus();
    // Leaving the postcode box with 6720 while the town is empty fills the town with Szeged.
    testsupport::child<QLineEdit>(d, "edIrsz")->setText("6720");
    testsupport::child<QLineEdit>(d, "edVaros")->setFocus();
    EXPECT_EQ(testsupport::child<QLineEdit>(d, "edVaros")->text(), "Szeged");
    // A town typed by the user stays; cleared, it is filled again.
    testsupport::child<QLineEdit>(d, "edVaros")->setText("Vác");
    testsupport::child<QLineEdit>(d, "edIrsz")->setFocus();
    testsupport::child<QLineEdit>(d, "edCim")->setFocus();
    EXPECT_EQ(testsupport::child<QLineEdit>(d, "edVaros")->text(), "Vác");
    testsupport::child<QLineEdit>(d, "edVaros")->clear();
    testsupport::child<QLineEdit>(d, "edIrsz")->setFocus();
    testsupport::child<QLineEdit>(d, "edCim")->setFocus();
    EXPECT_EQ(testsupport::child<QLineEdit>(d, "edVaros")->text(), "Szeged");
}

TEST_F(PartnerUiTest, EditorMailButtonAndSaveErrors)
{
    QList<QUrl> opened;
    const auto keep = PartnerEditor::urlOpener();
    // The static url opener is swapped for a recorder, so the mail button can be checked without
    // opening anything; the old opener is put back afterwards.
    PartnerEditor::urlOpener() = [&opened](const QUrl &u) { opened << u; };

    PartnerEditor d(masterdata::newPartner(true, Beall()), true);
    d.show();
    testsupport::child<QPushButton>(d, "btnMail")->click();
    EXPECT_EQ(user.texts("error"), QStringList{"Nincs E-Mail cím megadva"});
    testsupport::child<QLineEdit>(d, "edEmil")->setText("nagy.istvan@example.hu");
    testsupport::child<QPushButton>(d, "btnMail")->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), "mailto:nagy.istvan@example.hu");
    PartnerEditor::urlOpener() = keep;

    // A refusal of the store (a pasted tab) keeps the dialog open with the Hungarian reason.
    const int before = SqlInt("SELECT COUNT(*) FROM ugyfel", 0);
    testsupport::child<QLineEdit>(d, "edNev")->setText("Tab\tbent");
    testsupport::child<QPushButton>(d, "btnOk")->click();
    // The earlier missing-address error is the first entry, so the save refusal is the second.
    ASSERT_EQ(user.texts("error").size(), 2);
    EXPECT_TRUE(user.texts("error")[1].startsWith("Hiányos, vagy hibás adatmegadás\r\nugyfel_nev: vezérlő karakter nem megengedett"))
        << user.texts("error")[1].toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM ugyfel", 0), before);

    // Every box takes at most its field's width, so over-long pastes are stored cut, not refused.
    for (QLineEdit *box : d.findChildren<QLineEdit *>())
        if (box != testsupport::child<QLineEdit>(d, "edMobil")) box->setText(QString(100, u'7'));
    testsupport::child<QPushButton>(d, "btnOk")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted) << user.texts("error").join(" | ").toStdString();
    // The highest key is the row just saved. The lengths are each box's limit: name 50, contact
    // 30, phone 25, fax 25, e-mail 75, postcode 5, town 25, address 50.
    EXPECT_EQ(SqlText("SELECT length(ugyfel_nev) || ' ' || length(kapcsolat) || ' ' || length(telefon) || ' ' || length(fax) "
                      "|| ' ' || length(emil) || ' ' || length(cim_irsz) || ' ' || length(cim_varos) || ' ' || length(cim_cim) "
                      "FROM ugyfel WHERE ugyfel = (SELECT MAX(ugyfel) FROM ugyfel)", ""),
              "50 30 25 25 75 5 25 50");
}

TEST_F(PartnerUiTest, PageOperationsStoreOnlyOnOk)
{
    const int before = SqlInt("SELECT COUNT(*) FROM ugyfel", 0);
    onModal([](QDialog *d) {
        testsupport::child<QLineEdit>(*d, "edNev")->setText("Elvetett");
        // Rejecting the editor makes NewPartner return false and adds no row, even though a name
        // was typed.
        d->reject();
    });
    EXPECT_FALSE(NewPartner(nullptr, true));
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM ugyfel", 0), before);

    int id = -1;
    onModal([](QDialog *d) {
        auto *e = static_cast<PartnerEditor *>(d);
        testsupport::child<QLineEdit>(*e, "edNev")->setText("Új Vevő");
        // Inserting the digits at the start of the masked mobile box displays them as
        // "(30)123-45-67", but only the digits "301234567" are stored.
        testsupport::child<QLineEdit>(*e, "edMobil")->setCursorPosition(0);
        testsupport::child<QLineEdit>(*e, "edMobil")->insert("301234567");
        EXPECT_EQ(testsupport::child<QLineEdit>(*e, "edMobil")->text(), "(30)123-45-67");
        testsupport::child<QPushButton>(*e, "btnOk")->click();
    });
    ASSERT_TRUE(NewPartner(nullptr, true, &id));
    Partner p = masterdata::readPartner(store::db(), id);
    EXPECT_EQ(p.ugyfel_nev, "Új Vevő");
    EXPECT_EQ(p.vevo, "I");
    EXPECT_EQ(p.torolve, "N");
    EXPECT_EQ(p.cim_varos, "Budapest");
    EXPECT_EQ(p.mobil, "301234567");

    // A stored number comes back into the mask whether or not it carries the literals.
    ExecSql("UPDATE ugyfel SET mobil='(20)987-65-43' WHERE ugyfel=?", {id});
    onModal([](QDialog *d) {
        auto *e = static_cast<PartnerEditor *>(d);
        EXPECT_EQ(testsupport::child<QLineEdit>(*e, "edMobil")->text(), "(20)987-65-43");
        testsupport::child<QLineEdit>(*e, "edKapcsolat")->setText("Valaki");
        // btnMegsem cancels, so EditPartner returns false and the typed contact is not stored.
        testsupport::child<QPushButton>(*e, "btnMegsem")->click();
    });
    EXPECT_FALSE(EditPartner(nullptr, id));
    EXPECT_EQ(masterdata::readPartner(store::db(), id).kapcsolat, "");

    // Answers are used in order. The first delete question is refused, so torolve stays "N"; the
    // second is accepted, and the row is marked deleted. The same question text is shown both
    // times.
    user.answers << false << true;
    EXPECT_FALSE(DeletePartner(nullptr, id));
    EXPECT_EQ(masterdata::readPartner(store::db(), id).torolve, "N");
    EXPECT_TRUE(DeletePartner(nullptr, id));
    EXPECT_EQ(masterdata::readPartner(store::db(), id).torolve, "I");
    EXPECT_EQ(user.texts("question"), (QStringList{"Valóban töröljem a sort?", "Valóban töröljem a sort?"}));
}
