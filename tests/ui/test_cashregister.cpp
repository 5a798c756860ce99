// The cash register actions of the main window and the link window, driven against the register
// simulator.
#include "UiTestSupport.h"
#include "ScriptedInteraction.h"
#include "TestSupport.h"

#include "app/ui/ActionWiring.h"
#include "app/ui/MainWindow.h"
#include "devices/CashRegister.h"
#include "devices/ui/CashRegisterWindow.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace {

// Each test works in a temporary program folder, with the register switched on and its library set
// to the simulator.
class CashRegisterWindows : public testsupport::WindowTest {
protected:
    QTemporaryDir program;
    ScriptedInteraction user;
    std::unique_ptr<MainWindow> w;

    void SetUp() override
    {
        WindowTest::SetUp();
        loadSessionSettings();
        Beall().programFolder = program.path();
        Beall().vanpenztargep = true;
        Beall().registerLibrary = QStringLiteral(REGISTERSIM_LIBRARY);
        RegisterMainWindowActions();
        // Both items start with stock 10 and no sorszam; stock counts below are 10 less the units
        // sold.
        for (const char *code : {"ALMA", "KORTE"})
            ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, "
                                   "nyilv_ar, db, torolve, fiktiv, arlistaba) VALUES (?, ?, 'ALT', 'db', 0, 100, 80, 10, 'N', 'N', 'I')"),
                    {QLatin1String(code), QLatin1String(code)});
    }
    // Clears the simulator status first, so a failing status can't reach the next test. Then it
    // destroys the window and removes every registered action handler, including the page-suffixed
    // ones.
    void TearDown() override
    {
        qunsetenv("REGISTERSIM_STATUS");
        w.reset();
        for (const char *name : {"aPGepPlu", "aPGepForgLetolt", "aPGepForgAut"})
            MainWindow::setActionHandler(QLatin1String(name), nullptr);
        for (const MainWindow::ActionDef &d : MainWindow::actionTable()) {
            const QString name = QLatin1String(d.name);
            MainWindow::setActionHandler(name, nullptr);
            for (const char *page : {"@items", "@customers", "@suppliers", "@documents"})
                MainWindow::setActionHandler(name + QLatin1String(page), nullptr);
        }
        WindowTest::TearDown();
    }
    // Each call replaces the previous main window and starts a new session in it, so the action
    // state follows the current settings.
    MainWindow &open()
    {
        w = std::make_unique<MainWindow>();
        w->startSession();
        return *w;
    }
    // The folder handed to the simulator tool with -d.
    QString micra() const { return program.filePath(QStringLiteral("Micra")); }
    // Runs the simulator tool on that folder; returns its exit code, or -1 if it has not finished
    // within 10 seconds.
    int sell(const QStringList &args) const
    {
        QProcess p;
        p.start(QStringLiteral(REGISTERSIM_TOOL), QStringList{QStringLiteral("-d"), micra()} + args);
        return p.waitForFinished(10000) ? p.exitCode() : -1;
    }
    // Counts the documents downloaded from the register, found by their megjegyzes remark.
    static int registerDocuments()
    {
        return SqlInt(QStringLiteral("SELECT COUNT(*) FROM mozgas WHERE megjegyzes = ?"), -1, {devices::RegisterRemark()});
    }
};

} // namespace

// The register setting alone decides visibility; with the library missing, each action still runs
// and shows one message.
TEST_F(CashRegisterWindows, ActionsFollowTheSettingAndSayWhenTheLibraryIsMissing)
{
    const QStringList actions{"aPGepPlu", "aPGepForgLetolt", "aPGepForgAut"};
    Beall().vanpenztargep = false;
    open();
    for (const QString &a : actions) {
        EXPECT_FALSE(w->action(a)->isVisible()) << qPrintable(a);
        EXPECT_FALSE(w->action(a)->isEnabled()) << qPrintable(a);
    }

    Beall().vanpenztargep = true;
    // With no library set, the path is looked for in the program folder; the expected message
    // names program.filePath("libWinIP.so").
    Beall().registerLibrary.clear();   // the default beside the program: not there
    open();
    for (const QString &a : actions) {
        EXPECT_TRUE(w->action(a)->isVisible()) << qPrintable(a);
        EXPECT_TRUE(w->runAction(a)) << qPrintable(a);
    }
    const QString expected = QStringLiteral("A pénztárgép könyvtára hiányzik: ") + program.filePath(QStringLiteral("libWinIP.so"));
    EXPECT_EQ(user.texts(), (QStringList{expected, expected, expected})) << "nothing asked, nothing else shown";
}

TEST_F(CashRegisterWindows, UploadAndDownloadFromTheMainWindow)
{
    open();
    // Declining the question stops before any item gets a sorszam.
    user.answers << false;
    ASSERT_TRUE(w->runAction(QStringLiteral("aPGepPlu")));
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE sorszam > 0"), -1), 0) << "No stops before the numbering";

    user.answers << true;
    w->runAction(QStringLiteral("aPGepPlu"));
    EXPECT_EQ(user.texts().last(), "Cikktörzs feltöltés kész.");
    // With numbering done, KORTE carries number 2.
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT sorszam FROM cikkszam WHERE cikkszam = 'KORTE'"), -1), 2);

    // Sells 3 of item number 2, KORTE, so after the download its stock is 10 - 3 = 7.
    ASSERT_EQ(sell({"sell", "2", "3"}), 0);
    ASSERT_EQ(sell({"close"}), 0);
    user.shown.clear();
    w->runAction(QStringLiteral("aPGepForgLetolt"));
    EXPECT_EQ(w->page(), MainWindow::DocumentsPage);
    EXPECT_TRUE(user.shown.isEmpty()) << qPrintable(user.texts().join(u'\n'));
    EXPECT_EQ(registerDocuments(), 1);
    EXPECT_EQ(SqlText(QStringLiteral("SELECT bizonylat FROM mozgas WHERE megjegyzes = ?"), {}, {devices::RegisterRemark()}),
              "0001/0001");
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT db FROM cikkszam WHERE cikkszam = 'KORTE'"), -1), 7);

    // A sale waiting in the register is booked by the upload, before the numbers change.
    ASSERT_EQ(sell({"sell", "1", "2"}), 0);
    ASSERT_EQ(sell({"close"}), 0);
    qputenv("REGISTERSIM_STATUS", "3:__WCArtic");
    user.answers << true;
    w->runAction(QStringLiteral("aPGepPlu"));
    EXPECT_EQ(user.texts("error"), QStringList{"Hiba a feltöltés közben: 3"});
    EXPECT_EQ(registerDocuments(), 2);
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT db FROM cikkszam WHERE cikkszam = 'ALMA'"), -1), 8);

    // With status 3 the first step fails, so the upload is skipped with a longer message; a direct
    // download then reports the bare error.
    qputenv("REGISTERSIM_STATUS", "3");
    user.answers << true;
    w->runAction(QStringLiteral("aPGepPlu"));
    EXPECT_EQ(user.texts("error").last(), "Hiba a betöltéskor: 3\nA pénztárgépben várakozó eladások nem tölthetők le, "
                                          "ezért a cikktörzs feltöltése elmaradt.");
    w->runAction(QStringLiteral("aPGepForgLetolt"));
    EXPECT_EQ(user.texts("error").last(), "Hiba a betöltéskor: 3");
}

TEST_F(CashRegisterWindows, LinkWindowDownloadsOnItsTimerAndAFailureStopsIt)
{
    devices::LoadedRegisterLibrary lib;
    QString why;
    ASSERT_TRUE(lib.load(Beall().registerLibrary, &why)) << qPrintable(why);
    devices::NumberPluItems(store::db(), Beall());
    // Numbers the items and uploads them first, so the simulator's sales refer to known items.
    ASSERT_EQ(devices::UploadArticles(store::db(), lib, devices::EnsureMicraFolder(program.path())).status, 0);

    CashRegisterWindow link(lib);
    EXPECT_EQ(link.objectName(), "frm_MicraEco");
    EXPECT_EQ(link.windowTitle(), "Micra Eco pénztárgép kapcsolat");
    // 300000 ms is the five-minute interval the label below describes.
    EXPECT_EQ(testsupport::child<QTimer>(link, "downloadTimer")->interval(), 300000);
    EXPECT_EQ(testsupport::child<QPushButton>(link, "btnMost")->text(), "Forgalmi adatok letöltése most");
    EXPECT_EQ(testsupport::child<QPushButton>(link, "btnBezar")->text(), "Bezár");
    QStringList labels;
    for (QLabel *l : link.findChildren<QLabel *>()) labels << l->text();
    EXPECT_TRUE(labels.contains("A program 5 percenként automatikusan\nletölti a pénztárgépből az értékesítéseket."));
    int shown = 0;
    // Counts calls that would show the documents page after a download.
    link.showDocuments = [&shown] { ++shown; };

    // The timer's download, on a short interval here.
    ASSERT_EQ(sell({"sell", "1", "1"}), 0);
    ASSERT_EQ(sell({"close"}), 0);
    testsupport::child<QTimer>(link, "downloadTimer")->setInterval(20);
    testsupport::child<QTimer>(link, "downloadTimer")->start();
    QElapsedTimer clock;
    clock.start();
    while (registerDocuments() == 0 && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(registerDocuments(), 1);
    EXPECT_GE(shown, 1);
    EXPECT_TRUE(testsupport::child<QTimer>(link, "downloadTimer")->isActive()) << "back on after a good download";

    testsupport::child<QTimer>(link, "downloadTimer")->setInterval(300000);
    qputenv("REGISTERSIM_STATUS", "7");
    testsupport::child<QPushButton>(link, "btnMost")->click();
    EXPECT_EQ(user.texts("error"), QStringList{"Hiba a betöltéskor: 7"});
    // A failed download stops the timer.
    EXPECT_FALSE(testsupport::child<QTimer>(link, "downloadTimer")->isActive()) << "a failure leaves the timer off";
    qunsetenv("REGISTERSIM_STATUS");
    testsupport::child<QPushButton>(link, "btnMost")->click();
    // A successful download from the button after a failure does not restart the timer.
    EXPECT_FALSE(testsupport::child<QTimer>(link, "downloadTimer")->isActive());

    // Shown modally by the action with its timer on; closing stops it.
    open();
    bool running = false;
    // Runs while the action's modal window is open and records whether its timer is running, then
    // closes it.
    testsupport::onModal([&running](QDialog *d) {
        auto *l = qobject_cast<CashRegisterWindow *>(d);
        ASSERT_TRUE(l);
        running = testsupport::child<QTimer>(*l, "downloadTimer")->isActive();
        testsupport::child<QPushButton>(*l, "btnBezar")->click();
    });
    w->runAction(QStringLiteral("aPGepForgAut"));
    EXPECT_TRUE(running);
}
