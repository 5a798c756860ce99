// The settings, owner data and mail windows as the user drives them from the main window: changes
// applied at once, the rights gate, and the sending window on a real loopback server.
#include "ScriptedInteraction.h"
#include "SmtpTestServer.h"
#include "UiTestSupport.h"
#include "admin/ui/SettingsDialog.h"
#include "app/ui/ActionWiring.h"
#include "app/ui/MainWindow.h"
#include "comm/ui/MailWindow.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <memory>

using testsupport::onModal;

namespace {

// Fixture: loads the session settings, registers the actions, adds the item NEG and opens a
// started main window that each test drives.
class SettingsWindowsTest : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        loadSessionSettings();
        RegisterMainWindowActions();
        // Adds one item row with kisker_ar 100, which the items page shows in column 5. Its name
        // cell carries a foreground colour while colouring is on.
        ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, torolve, fiktiv) "
                "VALUES ('NEG', 'negatív', 'ALT', 'db', 0, 100, 80, -1, 'N', 'N')");
        w = std::make_unique<MainWindow>();
        w->startSession();
    }
    void TearDown() override
    {
        // The window is destroyed before the base teardown runs.
        w.reset();
        WindowTest::TearDown();
    }
    // A modal window the test did not expect is closed, so a failing test ends instead of hanging.
    // The timer dies with the test, so it never closes a later test's window.
    void closeStrayModalLater()
    {
        // The timer's context is m_strayGuard, so the pending call is dropped when the fixture is
        // destroyed. If a modal window is still open after 3 s, the call counts a failure and
        // rejects that window so its exec returns.
        QTimer::singleShot(3000, &m_strayGuard, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "unexpected modal window " << d->windowTitle().toStdString();
                d->reject();
            }
        });
    }
    QModelIndex itemCell(int column) const { return w->list(MainWindow::ItemsPage)->model()->index(0, column); }

    ScriptedInteraction user;
    std::unique_ptr<MainWindow> w;
    QObject m_strayGuard;
};

} // namespace

TEST_F(SettingsWindowsTest, FormatsColoursAndFreeColumnsApplyWhenTheDialogCloses)
{
    // Columns: code, name, m1..m5 (kategoria, mert, nyilv_ar, kisker_ar, db).
    EXPECT_EQ(itemCell(5).data().toString(), "100");
    EXPECT_TRUE(itemCell(1).data(Qt::ForegroundRole).isValid());
    onModal([](QDialog *d) {
        auto *s = qobject_cast<SettingsDialog *>(d);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->pages()->count(), 4);
        qobject_cast<QLineEdit *>(s->control("formatft"))->setText("0.00");
        qobject_cast<QCheckBox *>(s->control("szinez"))->setChecked(false);
        qobject_cast<QComboBox *>(s->control("m1"))->setCurrentText("polc");
        // Applies the edits by closing with OK; the checks below see their effect only after the
        // dialog has closed.
        d->findChild<QAbstractButton *>("btnOk")->click();
    });
    closeStrayModalLater();
    // runAction blocks inside the dialog's exec, so the stray guard is armed first.
    w->runAction("aBeallit");
    EXPECT_EQ(user.texts(), QStringList{"Lehetséges, hogy a program újraindítása szükséges."});
    EXPECT_EQ(Beall().formatft, "0.00");
    // With the picture "0.00" the price 100 shows as "100,00"; the decimal comma comes from the
    // formatting, not from the picture.
    EXPECT_EQ(itemCell(5).data().toString(), "100,00");
    EXPECT_FALSE(itemCell(1).data(Qt::ForegroundRole).isValid());
    // The free column choice is stored in the beallit table.
    EXPECT_EQ(SqlText("SELECT m1 FROM beallit", QString()), "polc");
}

TEST_F(SettingsWindowsTest, CancelKeepsTheRecordAndABadPictureKeepsTheDialogOpen)
{
    onModal([](QDialog *d) {
        auto *s = qobject_cast<SettingsDialog *>(d);
        qobject_cast<QLineEdit *>(s->control("formatdb"))->setText("db");
        // "db" has no digit placeholder, so ok() refuses it, reports the error and keeps the
        // dialog open.
        EXPECT_FALSE(s->ok());
        EXPECT_TRUE(d->isVisible());
        d->findChild<QAbstractButton *>("btnMegsem")->click();
    });
    closeStrayModalLater();
    w->runAction("aBeallit");
    EXPECT_EQ(user.texts("error"), QStringList{"Hibás mennyiség formátum: „db”\r\nA formátum nem mutat számjegyet."});
    // Cancel leaves the stored picture unchanged.
    EXPECT_EQ(SqlText("SELECT formatdb FROM beallit", QString()), "### ### ##0.###");
}

TEST_F(SettingsWindowsTest, OnlyAnAdministratorOpensTheSettingsOwnerAndMailWindows)
{
    Beall().rendszergazda = false;
    closeStrayModalLater();
    // Each action is refused with one error and opens no window; the mail settings use their own
    // wording.
    for (const char *a : {"aBeallit", "aTulajdonos", "aLevBeallit"}) w->runAction(a);
    EXPECT_EQ(user.texts("error"), (QStringList{"Nincs jogosultság a művelethez!", "Nincs jogosultság a művelethez!",
                                                "Nincs jogosultság a funkcióhoz."}));
}

TEST_F(SettingsWindowsTest, OwnerNameShowsInTheCaptionAtOnce)
{
    // The caption shows the owner name in brackets, here still the placeholder text.
    EXPECT_EQ(w->windowTitle(), "QTX Mirabox: [Saját cég neve]");
    onModal([](QDialog *d) {
        auto *o = qobject_cast<OwnerDialog *>(d);
        ASSERT_TRUE(o);
        o->field("tulajdonos")->setText("Árvíztűrő Kft.");
        o->field("adoszam")->setText("12345678241");
        d->findChild<QAbstractButton *>("btnOk")->click();
    });
    closeStrayModalLater();
    w->runAction("aTulajdonos");
    EXPECT_EQ(w->windowTitle(), "QTX Mirabox: [Árvíztűrő Kft.]");
    EXPECT_EQ(SqlText("SELECT adoszam FROM tulajdonos", QString()), "12345678241");
}

TEST_F(SettingsWindowsTest, TheSendingWindowStaysOpenOnFailureAndTheRetrySendsOnce)
{
    // No server listens on closedPort, so the first send fails.
    const int port = testsupport::closedPort();
    comm::MailSettings settings{"127.0.0.1", port, "", "", "bolt@pelda.hu"};
    MailWindow mail({"vevo@pelda.hu", "Szállítólevél", "Tisztelt Vevő!\nköszönjük", {}}, settings);
    mail.show();
    EXPECT_FALSE(mail.send());
    ASSERT_EQ(user.texts("error").size(), 1);
    EXPECT_TRUE(user.texts("error").first().startsWith("Levélküldés sikertelen:\r\n"));
    EXPECT_TRUE(mail.isVisible());

    // The server comes up; the user presses "Küldés" again.
    testsupport::SmtpTestServer smtp({.port = port});
    // The server binds the same port the window already uses.
    ASSERT_TRUE(smtp.error.isEmpty()) << smtp.error.toStdString();
    // The same window retries; success closes it with Accepted, and exactly one message arrives.
    EXPECT_TRUE(mail.send());
    EXPECT_FALSE(mail.isVisible());
    EXPECT_EQ(mail.result(), QDialog::Accepted);
    EXPECT_GT(mail.progress()->maximum(), 100);
    const QList<QJsonObject> got = smtp.messages();
    ASSERT_EQ(got.size(), 1);
    // The body's line ends become CRLF and a final CRLF is added.
    EXPECT_EQ(got.first()["body"].toString().toStdString(), "Tisztelt Vevő!\r\nköszönjük\r\n");
}
