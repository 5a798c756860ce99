#include "app/ui/Startup.h"

#include "admin/Archive.h"
#include "admin/ArchiveLeftovers.h"
#include "admin/DatabaseList.h"
#include "admin/Users.h"
#include "admin/ui/AdminWindows.h"
#include "app/DemoShop.h"
#include "app/ProgramSettings.h"
#include "app/ui/ActionWiring.h"
#include "app/ui/DatabaseChooser.h"
#include "widgets/LanguageHook.h"
#include "app/ui/MainWindow.h"
#include "base/BuildInfo.h"
#include "base/Interaction.h"
#include "base/Session.h"
#include "comm/ui/HelpWindows.h"
#include "devices/CashRegister.h"
#include "masterdata/ui/ItemWindows.h"
#include "masterdata/ui/PartnerWindows.h"
#include "movements/StockRounding.h"
#include "store/Database.h"
#include "store/SearchIndex.h"
#include "store/Settings.h"
#include "store/SettingsChange.h"
#include "store/Sql.h"
#include "widgets/Dialog.h"
#include "widgets/QtInteraction.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScreen>
#include <QTranslator>
#include <algorithm>
#include <memory>

namespace {

void loadTranslations(QApplication &app)
{
    // Standard buttons read "Igen", "Nem", "Mégse" whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    auto *t = new QTranslator(&app);
    if (t->load(QLocale(QLocale::Hungarian), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(t);
}

QString currentPrinter()
{
    const QPrinterInfo p = QPrinterInfo::defaultPrinter();
    return p.isNull() ? QString() : p.printerName();
}

} // namespace

int RunProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QTX Mirabox"));
    QApplication::setApplicationDisplayName(QStringLiteral("QTX Mirabox"));
    // The desktop pairs the windows with the menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QLatin1String(base::kDesktopId));
    QApplication::setWindowIcon(QIcon::fromTheme(QLatin1String(base::kDesktopId)));
    loadTranslations(app);
    static QtInteraction qtUi;
    setUserInteraction(&qtUi);
    RegisterPartnerPicker();
    RegisterItemPicker();
    RegisterMainWindowActions();

    // 1. Folders and the INI file.
    const Folders folders = findFolders(QCoreApplication::applicationDirPath());
    QString err;
    if (!createFolders(folders, &err)) {
        ui().error(err);
        return 1;
    }
    TBeall &b = Beall();
    b.setFolders(folders);
    IniFile &ini = programIni();
    ini.load(folders.ini);
    InstallLanguageHook(app, folders.work);

    // 2. The database list and the choice.
    admin::MigrateDatabaseList(ini, folders.work);
    const QList<admin::DatabaseEntry> entries = admin::ReadDatabaseList(ini);
    // The default live database must be choosable on the first start too (OK checks the folder).
    const QString liveDefault = QDir(folders.work).filePath(QStringLiteral("Data_eles"));
    for (const admin::DatabaseEntry &e : entries)
        if (e.folder == liveDefault) QDir().mkpath(liveDefault);
    QStringList names, dbFolders;
    for (const admin::DatabaseEntry &e : entries) {
        names << e.name;
        dbFolders << e.folder;
    }
    const int chosen = ChooseDatabase(names, dbFolders, folders.work);

    MainWindow w;
    // The session-value saver reads the window's sort: it goes before the window does, on every way out.
    struct SaverScope {
        ~SaverScope() { store::setSessionSaver({}); }
    } saverScope;
    if (chosen >= 0) {
        // 3. The rest of the INI file.
        ReadIniSettings(ini, b, folders.work, currentPrinter(), QDate::currentDate());
        admin::RemoveArchiveLeftovers(b.archivePath);
        InstallSessionSaver(ini, [&w] { return w.sortState(); });
        b.databaseFolder = dbFolders.value(chosen);

        // 4. Open the database; a new test database gets the demo shop.
        const bool demo = admin::firstStartEntryOf(b.databaseFolder, folders.work) == admin::FirstStartEntry::Test;
        // An upgraded file builds its search index on opening, which takes a while on a big shop.
        std::unique_ptr<QProgressDialog> building;
        store::setSearchIndexProgress([&building](const QString &, qint64 done, qint64 total) {
            if (!building) {
                building = std::make_unique<QProgressDialog>(QStringLiteral("A keresőindex építése..."), QString(), 0, 1000);
                building->setWindowTitle(QStringLiteral("Adatbázis frissítése"));
                building->setMinimumDuration(500);
            }
            building->setValue(int(done * 1000 / std::max<qint64>(1, total)));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        struct ProgressScope {
            ~ProgressScope() { store::setSearchIndexProgress({}); }
        } progressScope;
        try {
            store::openDatabase(b.databaseFolder, store::defaultConnectionName(),
                                demo ? store::Populate(PopulateDemoShop) : store::Populate());
            // 5. Rounding noise of stocks.
            CleanStockRounding(store::db());
            // 6. Settings.
            LoadSettings(store::db(), b);
            // The test database talks to the register simulator unless a library is set.
            if (demo && b.registerLibrary.isEmpty()) b.registerLibrary = devices::SimulatorLibraryPath(folders.lib);
        } catch (const DbError &e) {
            ui().error(QStringLiteral("Adatbázis megnyitása sikertelen\r\n") + e.message());
            return 1;
        }
        NoticeNetworkFolder(ini, b.databaseFolder);
        // 8. Login.
        if (b.vanbelep) {
            if (!RunLogin(nullptr)) return 0;
        } else {
            admin::SetLoginOffSession(b);
        }
        // 9-13.
        if (!w.startSession()) {
            store::closeDatabase(store::defaultConnectionName());
            return 1;
        }
    }

    if (b.teljeskep) {
        if (QScreen *s = w.screen()) w.setGeometry(s->availableGeometry());
    } else {
        RestoreWindowPlacement(&w, ini);
    }
    applyFontSize(&w);
    w.show();
    ShowSplash(&w);
    const int rc = app.exec();

    // Exit: the INI keys, the window placement, the archive offer, the database.
    if (chosen >= 0) {
        store::saveSessionValues();
        SaveWindowPlacement(&w, ini);
        admin::OfferArchiveAtExit();
    } else {
        SaveWindowPlacement(&w, ini);
    }
    SaveIniAtExit(ini);
    store::closeDatabase(store::defaultConnectionName());
    return rc;
}
