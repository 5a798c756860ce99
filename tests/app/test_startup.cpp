// Start-up pieces without a window: folders, the INI keys of start and exit, the rounding clean-up.
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "admin/DatabaseList.h"
#include "app/ProgramSettings.h"
#include "base/IniFile.h"
#include "base/Session.h"
#include "movements/StockRounding.h"
#include "store/Database.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// With no INI beside the program, the work folder is QTX_Mirabox under the home folder, and the
// INI lives inside it.
TEST(Startup, WorkFolderIsTheProgramFolderOnlyWithTheIniBesideIt)
{
    QTemporaryDir prog, home;
    Folders f = findFolders(prog.path(), home.path());
    EXPECT_EQ(f.work, QDir(home.path()).filePath("QTX_Mirabox"));
    EXPECT_EQ(f.ini, QDir(f.work).filePath("QTX_Mirabox.ini"));

    // An empty INI file beside the program is enough to make the program folder, cleaned, the work
    // folder.
    QFile ini(QDir(prog.path()).filePath("QTX_Mirabox.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    // Case is kept: lower-casing a Linux path would point elsewhere.
    QDir(prog.path()).mkpath("Mixed/Case");
    f = findFolders(prog.path(), home.path());
    EXPECT_EQ(f.work, QDir::cleanPath(prog.path()));

    QString err;
    // createFolders makes the six subfolders checked below and fills err on failure.
    ASSERT_TRUE(createFolders(f, &err)) << err.toStdString();
    for (const char *sub : {"Data", "Archiv", "Lang", "Tmp", "Temp", "Kepek"})
        EXPECT_TRUE(QDir(f.work).exists(sub)) << sub;
}

TEST(Startup, FolderThatCannotBeCreatedGivesTheSystemText)
{
    QTemporaryDir dir;
    // A plain file stands where a folder is needed, so creating blocker/work fails for any user,
    // root included.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Folders f{dir.path(), dir.filePath("blocker/work"), dir.filePath("blocker/work/QTX_Mirabox.ini")};
    QString err;
    EXPECT_FALSE(createFolders(f, &err));
    EXPECT_TRUE(err.startsWith("A mappa nem hozható létre")) << err.toStdString();
    // After the first "\r\n" of err comes the system's reason, which must hold more than three
    // characters.
    EXPECT_GT(err.section("\r\n", 1).size(), 3) << "the system's reason follows";
}

// An INI with no database list gets two default entries, and the test database lives in the Data
// subfolder.
TEST(Startup, FirstStartOffersTheTestAndTheLiveDatabase)
{
    QTemporaryDir dir;
    IniFile ini;
    ini.load(dir.filePath("QTX_Mirabox.ini"));
    admin::MigrateDatabaseList(ini, dir.path());
    const QList<admin::DatabaseEntry> list = admin::ReadDatabaseList(ini);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, "1. Teszt adatbázis");
    EXPECT_EQ(list[0].folder, QDir(dir.path()).filePath("Data"));
    EXPECT_EQ(list[1].name, "2. Éles adatbázis");
}

TEST(Startup, IniDefaultsAndExitKeys)
{
    QTemporaryDir dir;
    IniFile ini;
    // Both paths name a missing folder. The HTML path falls back to <dir>/Html, and the printer's
    // PDF path falls back to empty.
    ini.writeString("Defaults", "HtmlPath", dir.filePath("nincs-ilyen"));
    ini.writeString("Printers", "PdfPath", dir.filePath("nincs-ilyen"));
    ini.writeInteger("Screen", "FontSize", 12);
    ini.writeString("Sort", "s0", "db");
    TBeall b;
    b.workFolder = dir.path();
    // A fixed day keeps the LastArchive arithmetic independent of the clock.
    const QDate today(2026, 12, 12);
    ReadIniSettings(ini, b, dir.path(), "Nyomtato1", today);
    EXPECT_EQ(b.htmlPath, QDir(dir.path()).filePath("Html")) << "a missing folder falls back to the default";
    // The defaults the settings point to are there, so the settings dialog can store them.
    EXPECT_TRUE(QFileInfo(b.htmlPath).isDir());
    EXPECT_TRUE(QFileInfo(b.archivePath).isDir());
    EXPECT_EQ(b.printerPdfPath, "");
    EXPECT_EQ(b.printerEgyeb, "Nyomtato1");
    EXPECT_EQ(b.fontSize, 12);
    EXPECT_EQ(b.cvWidth, 640);
    // Sort key "db" is read back with the display name "cikkszám" in sortS0n.
    EXPECT_EQ(b.sortS0n, "cikkszám");
    // A missing LastArchive reads as ten days ago, which is due, while five days ago is not.
    EXPECT_EQ(b.lastArchive, today.addDays(-10));
    EXPECT_TRUE(b.archiveDue(today)) << "a missing LastArchive asks at the first exit";
    b.lastArchive = today.addDays(-5);
    EXPECT_FALSE(b.archiveDue(today));

    PageSortState sort;
    sort.s0 = "db";
    sort.s0n = "menny.";
    b.fontSize = 10;
    WriteIniSettings(ini, b, sort);
    EXPECT_EQ(ini.readString("Sort", "s0"), "db");
    EXPECT_EQ(ini.readString("Sort", "s0n"), "menny.");
    EXPECT_EQ(ini.readInteger("Screen", "FontSize", 0), 10);
    // CVHeight is written as 422 though nothing set it, so writing stores defaults as well.
    EXPECT_EQ(ini.readInteger("Defaults", "CVHeight", 0), 422);
}

class StartupDb : public testsupport::DbTest {};

TEST_F(StartupDb, RoundingNoiseOfStocksBecomesZero)
{
    // A stock of magnitude up to 0.0001, on either side of zero, becomes 0, while 0.0002 and -3
    // stay.
    struct { const char *code; double db; double after; } cases[] = {
        {"A", 0.00005, 0}, {"B", -0.0001, 0}, {"C", 0.0002, 0.0002}, {"D", -3, -3},
    };
    for (auto c : cases)
        ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db) "
                "VALUES (?, 'x', 'ALT', 'db', 0, 0, 0, ?)", {QString::fromLatin1(c.code), c.db});
    CleanStockRounding(db());
    for (auto c : cases)
        EXPECT_DOUBLE_EQ(SqlFloat("SELECT db FROM cikkszam WHERE cikkszam=?", 99, {QString::fromLatin1(c.code)}), c.after) << c.code;
}

// The network folder notice comes once per workstation and only for a network file system; a
// work folder that cannot take the INI file says so at exit.
TEST(Startup, NetworkFolderNoticeOnceAndUnsavedSettingsSaid)
{
    QTemporaryDir dir;
    // ScriptedInteraction records each message shown in user.shown, which the checks count.
    ScriptedInteraction user;
    IniFile ini;
    ini.load(dir.filePath("QTX_Mirabox.ini"));
    // The file system lookup is replaced by a lambda, so the test needs no real network mount.
    store::setFileSystemTypeOf([](const QString &) { return 0xEF53L; }); // ext4
    EXPECT_FALSE(NoticeNetworkFolder(ini, dir.path()));
    store::setFileSystemTypeOf([](const QString &) { return 0x6969L; }); // NFS
    EXPECT_TRUE(NoticeNetworkFolder(ini, dir.path()));
    // After the first notice the INI key stops a second one on this workstation.
    EXPECT_FALSE(NoticeNetworkFolder(ini, dir.path()));
    // The empty function puts the real lookup back, so later tests are unaffected.
    store::setFileSystemTypeOf({});
    ASSERT_EQ(user.shown.size(), 1);
    EXPECT_TRUE(user.shown[0].text.contains("adatbázis-szerver mód")) << user.shown[0].text.toStdString();
    // A fresh IniFile reads the key back, proving SaveIniAtExit wrote it to disk.
    EXPECT_TRUE(SaveIniAtExit(ini));
    EXPECT_TRUE(IniFile(dir.filePath("QTX_Mirabox.ini")).readBool("Program", "HalozatiMappaFigyelmeztetve", false));

    // The INI file's folder is gone (read-only and missing folders fail alike, and root writes
    // into read-only folders).
    IniFile lost;
    lost.load(dir.filePath("nincs/QTX_Mirabox.ini"));
    // A written value gives the lost INI something to save, so the failure reaches the warning.
    lost.writeInteger("Screen", "FontSize", 10);
    EXPECT_FALSE(SaveIniAtExit(lost));
    ASSERT_EQ(user.shown.size(), 2);
    EXPECT_EQ(user.shown[1].kind, "warning");
    EXPECT_TRUE(user.shown[1].text.startsWith("A beállítások nem menthetők")) << user.shown[1].text.toStdString();
}
