// Build-time tool: the pictures of the user guide, taken from the program itself. It opens the
// demo shop in a scratch folder offscreen, runs main window actions as a user would, and saves
// each window it meets by its object name (<name>.png; the main window's pages as
// frm_Main_<page>.png). Windows on the way to the one wanted are accepted, the last is closed.
//   helpshots <picture folder> <program folder>
// A window that does not come is reported and left out: the guide's test names what is missing.
#include "admin/Users.h"
#include "app/DemoShop.h"
#include "app/ProgramSettings.h"
#include "app/ui/ActionWiring.h"
#include "app/ui/MainWindow.h"
#include "base/IniFile.h"
#include "base/Session.h"
#include "devices/CashRegister.h"
#include "masterdata/ui/ItemWindows.h"
#include "masterdata/ui/PartnerWindows.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "widgets/QtInteraction.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

struct Shot {
    int page;           // main window page the action runs on (documents: the newest is current)
    const char *action;
    QStringList windows; // object names to save, in the order they come
};

const QList<Shot> &shots()
{
    static const QList<Shot> list{
        {MainWindow::ItemsPage, "aSzerkeszt", {"frm_TorzsCikkszam"}},
        {MainWindow::CustomersPage, "aSzerkeszt", {"frm_TorzsUgyfel"}},
        {MainWindow::ItemsPage, "aKereso", {"frm_Keres"}},
        {MainWindow::ItemsPage, "aKassa", {"frm_Cassa"}},
        {MainWindow::ItemsPage, "aPGepForgAut", {"frm_MicraEco"}},
        {MainWindow::ItemsPage, "aKeszletModosit", {"frm_KeszletModosit"}},
        {MainWindow::ItemsPage, "aCikkKartonBongeszo", {"frm_CikkKarton"}},
        {MainWindow::ItemsPage, "aCikkszamJavit", {"frm_CikkszamJavit"}},
        {MainWindow::ItemsPage, "aCikktorzsFrissit", {"frm_CikktorzsFrissit"}},
        {MainWindow::ItemsPage, "aKeszletBongeszo", {"frm_MentIdo"}},
        {MainWindow::DocumentsPage, "aVKod", {"frm_VKod"}},
        {MainWindow::DocumentsPage, "aGari", {"frm_Gari"}},
        {MainWindow::CustomersPage, "aVevoLista", {"frm_Preview"}},
        {MainWindow::ItemsPage, "aMinKlt", {"frm_MinKeszlet"}},
        {MainWindow::ItemsPage, "aExcelbe", {"frm_Export"}},
        {MainWindow::ItemsPage, "aLevBeallit", {"frm_LevelBeallit"}},
        {MainWindow::ItemsPage, "aFelhasznalo", {"frm_Felhasznalo"}},
        {MainWindow::ItemsPage, "aBeallit", {"frm_Beallit"}},
        {MainWindow::ItemsPage, "aAdatbazis", {"frm_AdatbazisokBDE"}},
        {MainWindow::ItemsPage, "aSQL", {"frm_SQL"}},
        // Last: it leaves a new empty document as the current one.
        {MainWindow::DocumentsPage, "aBevet", {"frm_UgyfelValaszt", "frm_Mozgas"}},
    };
    return list;
}

bool save(QWidget *w, const QString &folder, const QString &name)
{
    QApplication::processEvents();
    const bool ok = w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    if (!ok) std::fprintf(stderr, "helpshots: %s not saved\n", qPrintable(name));
    return ok;
}

// The next window of the program to deal with: a modal one, else a shown window named in wanted.
QWidget *nextWindow(const QStringList &wanted, QWidget *main)
{
    if (QWidget *m = QApplication::activeModalWidget()) return m;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && wanted.contains(w->objectName())) return w;
    return nullptr;
}

// Runs one shot: the action, and on a timer every window it opens until it returns.
void take(MainWindow &main, const Shot &shot, const QString &folder, QStringList &missing)
{
    main.setPage(shot.page);
    QApplication::processEvents();
    auto wanted = std::make_shared<QStringList>(shot.windows);
    auto deadline = std::make_shared<QDeadlineTimer>(20000);
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&main, wanted, deadline, folder] {
        QWidget *w = nextWindow(*wanted, &main);
        if (!w) return;
        const QString name = w->objectName();
        if (wanted->contains(name) && !deadline->hasExpired()) {
            save(w, folder, name);
            wanted->removeAll(name);
        } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
            std::fprintf(stderr, "helpshots: message on the way: %s\n", qPrintable(box->text()));
        }
        auto *d = qobject_cast<QDialog *>(w);
        // Accepting leads on to the wanted windows; once they are saved (or time is up) it ends.
        if (d && !wanted->isEmpty() && !deadline->hasExpired()) d->accept();
        else if (d) d->reject();
        else w->close();
    });
    poll.start();
    main.runAction(QString::fromLatin1(shot.action));
    // A window that is not modal stays after the action returns.
    while (!wanted->isEmpty() && !deadline->hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        bool shown = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            shown = shown || (w->isVisible() && wanted->contains(w->objectName()));
        if (!shown) break;
    }
    poll.stop();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && w->isWindow()) w->close();
    missing << *wanted;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: helpshots <picture folder> <program folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QTemporaryDir work;
    programIni() = IniFile();
    programIni().load(QDir(work.path()).filePath(QStringLiteral("QTX_Mirabox.ini")));
    Beall() = TBeall();
    Beall().programFolder = QString::fromLocal8Bit(argv[2]);
    Beall().workFolder = work.path();
    Beall().databaseFolder = work.path();
    store::openDatabase(work.path(), store::defaultConnectionName(), store::Populate(PopulateDemoShop));
    LoadSettings(store::db(), Beall());
    Beall().registerLibrary = devices::SimulatorLibraryPath(Beall().programFolder);
    admin::SetLoginOffSession(Beall());

    // The program's own boxes and pickers, as the program installs them at start.
    QtInteraction qtUi;
    setUserInteraction(&qtUi);
    RegisterPartnerPicker();
    RegisterItemPicker();
    RegisterMainWindowActions();
    QStringList missing;
    {
        MainWindow main;
        main.startSession();
        main.resize(1100, 680);
        main.show();
        for (int page = MainWindow::ItemsPage; page <= MainWindow::DocumentsPage; ++page) {
            main.setPage(page);
            if (!save(&main, folder, QStringLiteral("frm_Main_%1").arg(page))) missing << QStringLiteral("frm_Main_%1").arg(page);
        }
        for (const Shot &s : shots()) take(main, s, folder, missing);
    }
    store::closeDatabase(store::defaultConnectionName());
    setUserInteraction(nullptr);
    if (!missing.isEmpty()) std::fprintf(stderr, "helpshots: not taken: %s\n", qPrintable(missing.join(u' ')));
    return 0;
}
