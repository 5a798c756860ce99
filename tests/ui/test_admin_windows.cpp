/*
 * Drives the administration windows as a user would: the login dialog, the user editor, the users
 * list and the database list. Each window is created directly, shown, and worked through child
 * widgets found by name with testsupport::child. A ScriptedInteraction made at the start of each
 * test gathers the messages shown, for assertions on user.texts(). It also answers questions from
 * user.answers, which a test fills before the action that asks. Effects are checked in the
 * felhasznalo and naplo tables through SqlText, and in the program INI file as read back from disk
 * after the window closes.
 */
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include "admin/ui/AdminWindows.h"
#include "admin/ui/DatabaseListWindow.h"
#include "admin/ui/LoginDialog.h"
#include "admin/ui/UserWindows.h"
#include "widgets/ListView.h"
#include "base/Session.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Windows touch the global session record and program INI file; each test gets them back clean.
class AdminWindows : public testsupport::WindowTest {
protected:
    // Reads the stored jelszo column for one user name, so a test can compare it before and after
    // an edit.
    QString hashOf(const QString &name)
    {
        return SqlText(QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = ?"), {}, {name});
    }
};

} // namespace

// A wrong password must leave the dialog open with one message; the right one must accept it, set
// rendszergazda and log both attempts.
TEST_F(AdminWindows, LoginStaysOpenOnRefusalAndClosesOnSuccess)
{
    ScriptedInteraction user;
    // Cleared first, so the EXPECT_TRUE after the good login proves the login itself set the flag.
    Beall().rendszergazda = false;
    LoginDialog d;
    d.show();
    EXPECT_TRUE(testsupport::child<QLineEdit>(d, "edJelszo")->echoMode() == QLineEdit::Password);
    testsupport::child<QLineEdit>(d, "edFelhasznalo")->setText(QStringLiteral("rendszergazda"));
    testsupport::child<QLineEdit>(d, "edJelszo")->setText(QStringLiteral("rossz"));
    testsupport::child<QPushButton>(d, "btnOk")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("Érvénytelen felhasználó, vagy jelszó")});
    testsupport::child<QLineEdit>(d, "edJelszo")->setText(QStringLiteral("mirabox"));
    testsupport::child<QPushButton>(d, "btnOk")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(Beall().rendszergazda);
    // The two naplo rows are the refused attempt and then the successful one, so their sikeres
    // flags join to "NI".
    EXPECT_EQ(SqlText(QStringLiteral("SELECT group_concat(sikeres, '') FROM naplo"), {}), QStringLiteral("NI"));

    // A second, untouched dialog shows that the cancel button rejects even with no credentials
    // entered.
    LoginDialog cancel;
    cancel.show();
    testsupport::child<QPushButton>(cancel, "btnMegsem")->click();
    EXPECT_EQ(cancel.result(), QDialog::Rejected);
}

TEST_F(AdminWindows, UserEditorOpensWithEmptyPasswordsAndKeepsTheStoredOne)
{
    ScriptedInteraction user;
    // Taken before the editor saves, to prove that blank password fields leave the stored value
    // unchanged.
    const QString hash = hashOf(QStringLiteral("rendszergazda"));
    UserEditor d(QStringLiteral("rendszergazda"));
    d.show();
    EXPECT_EQ(testsupport::child<QLineEdit>(d, "edFelhasznalo")->text(), QStringLiteral("rendszergazda"));
    EXPECT_TRUE(testsupport::child<QCheckBox>(d, "chkRendszergazda")->isChecked() && testsupport::child<QCheckBox>(d, "chkIras")->isChecked() && testsupport::child<QCheckBox>(d, "chkNyomtathat")->isChecked()
                && testsupport::child<QCheckBox>(d, "chkCikkszerkeszt")->isChecked());
    EXPECT_TRUE(testsupport::child<QLineEdit>(d, "edJelszo")->text().isEmpty());
    EXPECT_TRUE(testsupport::child<QLineEdit>(d, "edJelszo2")->text().isEmpty());
    testsupport::child<QCheckBox>(d, "chkCikkszerkeszt")->setChecked(false);
    testsupport::child<QPushButton>(d, "btnOk")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(hashOf(QStringLiteral("rendszergazda")), hash);
    // The unfiltered SELECT reads one value because the users window in the next test lists a
    // single user in this database.
    EXPECT_EQ(SqlText(QStringLiteral("SELECT cikkszerkeszt FROM felhasznalo"), {}), QStringLiteral("N"));

    // An empty name opens the editor for a new user; with only a name typed, saving is refused and
    // the dialog stays up.
    UserEditor fresh{QString()};
    fresh.show();
    testsupport::child<QLineEdit>(fresh, "edFelhasznalo")->setText(QStringLiteral("Uj"));
    testsupport::child<QPushButton>(fresh, "btnOk")->click();
    EXPECT_TRUE(fresh.isVisible());
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("Hiányos adat megadás")});
}

TEST_F(AdminWindows, UsersWindowIsGatedAndCountsRows)
{
    ScriptedInteraction user;
    Beall().rendszergazda = false;
    // The null parent is enough here: with rendszergazda false only the refusal message is
    // expected.
    OpenUsersWindow(nullptr);   // refused before any window opens
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("Nincs jogosultság a funkcióhoz.")});

    UsersWindow w;
    w.show();
    // The counter reads "row count: current row", one-based, so one user selected gives "1: 1".
    EXPECT_EQ(w.rowCount(), 1);
    EXPECT_EQ(w.currentName(), QStringLiteral("rendszergazda"));
    EXPECT_EQ(w.counterText(), QStringLiteral("1: 1"));
    // At the default size all four flag columns are in sight beside the name.
    QCoreApplication::processEvents();
    // The processEvents call lets the shown window lay itself out first, so the viewport and
    // column widths are the settled ones.
    const QTableView *grid = w.list()->grid();
    int total = 0;
    for (int c = 0; c < 5; ++c) total += grid->columnWidth(c);
    EXPECT_LE(total, grid->viewport()->width());
    EXPECT_EQ(grid->columnWidth(4), 88);
    // A false answer declines the delete confirmation, so the one user remains.
    user.answers << false;
    w.deleteUser();
    EXPECT_EQ(w.rowCount(), 1);
}

// The INI holds ConStr1 and ConStr4 with a gap; after one entry is added and one removed, closing
// must renumber from ConStr1 in the order shown.
TEST_F(AdminWindows, DatabaseListWrittenBackInShownOrderOnClose)
{
    ScriptedInteraction user;
    programIni().writeString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"), QStringLiteral("B;/b;"));
    programIni().writeString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr4"), QStringLiteral("C;") + folder() + u';');
    DatabaseListWindow w;
    w.show();
    // Index -1 stores a new entry, which is expected first, giving A, B, C ahead of the two read
    // from the INI.
    w.storeEntry(-1, {QStringLiteral("A"), QStringLiteral("/a")});
    ASSERT_EQ(w.entries().size(), 3);
    EXPECT_EQ(w.entries().first().name, QStringLiteral("A"));

    w.selectRow(2);
    w.testEntry();   // C's folder exists
    w.selectRow(1);
    w.testEntry();   // B's does not
    EXPECT_EQ(user.texts(), (QStringList{QStringLiteral("Adatbázis mappa elérhető"), QStringLiteral("Nem létező adatbázis mappa")}));
    user.answers << true;
    w.deleteEntry();   // B
    // Closing the window is what writes the list back, so it must come before the file is read.
    w.reject();

    // A separate IniFile on the same path sees what actually reached the file, not the in-memory
    // programIni().
    const IniFile disk(programIni().path());
    EXPECT_EQ(disk.readString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")), QStringLiteral("A;/a;"));
    EXPECT_EQ(disk.readString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr2")), QStringLiteral("C;") + folder() + u';');
    // Keys beyond the remaining two entries are gone, including the old ConStr4.
    EXPECT_FALSE(disk.valueExists(QStringLiteral("Adatbazis"), QStringLiteral("ConStr3")));
    EXPECT_FALSE(disk.valueExists(QStringLiteral("Adatbazis"), QStringLiteral("ConStr4")));
}
