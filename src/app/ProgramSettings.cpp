/*
 * Moves the program settings between the INI file and TBeall. ReadIniSettings fills TBeall from
 * several sections with defaults and creates a default folder when one is needed. WriteIniSettings
 * writes most of those values back, together with the pages' sort state. InstallSessionSaver makes
 * store call that writer with the INI it is given. NoticeNetworkFolder shows a one-time notice,
 * and SaveIniAtExit saves and warns on failure.
 */
#include "app/ProgramSettings.h"

#include "admin/Archive.h"
#include "base/Interaction.h"
#include "store/Database.h"
#include "store/SettingsChange.h"

#include <QDir>
#include <QFileInfo>

// The stored value is kept only when it is non-empty and names an existing directory. A missing
// folder such as "D:\Html" yields def.
static QString existingFolderOr(const QString &value, const QString &def)
{
    return !value.isEmpty() && QFileInfo(value).isDir() ? value : def;
}

// A folder setting that falls back to its default finds the folder there: the settings dialog and
// the exports take it as it is. A folder that cannot be made is said by whoever writes into it.
static QString existingFolderOrMadeDefault(const QString &value, const QString &def)
{
    // Only the default is created, and a failed mkpath is not reported here.
    const QString folder = existingFolderOr(value, def);
    if (folder == def) QDir().mkpath(def);
    return folder;
}


void ReadIniSettings(const IniFile &ini, TBeall &b, const QString &workFolder, const QString &currentPrinter,
                     const QDate &today)
{
    const QString D = QStringLiteral("Defaults");
    // The default Html folder lies inside the work folder passed in.
    b.htmlPath = existingFolderOrMadeDefault(ini.readString(D, QStringLiteral("HtmlPath")),
                                             QDir(workFolder).filePath(QStringLiteral("Html")));
    b.katSzur = ini.readBool(D, QStringLiteral("KatSzur"), false);
    b.cvLeft = ini.readInteger(D, QStringLiteral("CVLeft"), 10);
    b.cvTop = ini.readInteger(D, QStringLiteral("CVTop"), 10);
    b.cvWidth = ini.readInteger(D, QStringLiteral("CVWidth"), 640);
    b.cvHeight = ini.readInteger(D, QStringLiteral("CVHeight"), 422);
    b.cfLocfile = ini.readString(D, QStringLiteral("CF_locfile"));
    b.cfHttp = ini.readString(D, QStringLiteral("CF_http"));
    b.cfLocal = ini.readString(D, QStringLiteral("CF_local"));
    b.cfSeparator = ini.readInteger(D, QStringLiteral("CF_separator"), 0);

    admin::LoadArchiveSettings(ini, b, today);
    // LoadArchiveSettings sets archivePath first; the existence check and the fallback come
    // afterwards.
    b.archivePath = existingFolderOrMadeDefault(b.archivePath, admin::defaultArchiveFolder(b.workFolder));

    b.stockEval = ini.readInteger(QStringLiteral("Program"), QStringLiteral("StockEval"), 0);

    const QString S = QStringLiteral("Sort");
    // Only the s0n–s2n names are read here. s0–s2 are written from the pages' sort state.
    b.sortS0n = ini.readString(S, QStringLiteral("s0n"), QStringLiteral("cikkszám"));
    b.sortS1n = ini.readString(S, QStringLiteral("s1n"), QStringLiteral("vevő"));
    b.sortS2n = ini.readString(S, QStringLiteral("s2n"), QStringLiteral("szállító"));

    const QString P = QStringLiteral("Printers");
    // Both printers default to the current printer, while the PDF printer defaults to empty.
    b.printerSzallLev = ini.readString(P, QStringLiteral("SzallLev"), currentPrinter);
    b.printerEgyeb = ini.readString(P, QStringLiteral("Egyeb"), currentPrinter);
    b.printerPdf = ini.readString(P, QStringLiteral("Pdf"));
    // An unusable PdfPath becomes empty, and no folder is created for it.
    b.printerPdfPath = existingFolderOr(ini.readString(P, QStringLiteral("PdfPath")), QString());

    // Read but not written back: SzallLev, Egyeb, Pdf and Konyvtar. The INI keeps their stored
    // values, since keys left untouched survive a save.
    b.cvFindMode = ini.readBool(QStringLiteral("CV"), QStringLiteral("FindMode"), false);
    b.uvFindMode = ini.readBool(QStringLiteral("UV"), QStringLiteral("FindMode"), false);
    b.fontSize = ini.readInteger(QStringLiteral("Screen"), QStringLiteral("FontSize"), 9);
    b.kEmil = ini.readString(QStringLiteral("Mail"), QStringLiteral("KEmil"));
    b.registerLibrary = ini.readString(QStringLiteral("Penztargep"), QStringLiteral("Konyvtar"));
}

void WriteIniSettings(IniFile &ini, const TBeall &b, const PageSortState &sort)
{
    const QString D = QStringLiteral("Defaults");
    ini.writeString(D, QStringLiteral("HtmlPath"), b.htmlPath);
    ini.writeBool(D, QStringLiteral("KatSzur"), b.katSzur);
    ini.writeInteger(D, QStringLiteral("CVLeft"), b.cvLeft);
    ini.writeInteger(D, QStringLiteral("CVTop"), b.cvTop);
    ini.writeInteger(D, QStringLiteral("CVWidth"), b.cvWidth);
    ini.writeInteger(D, QStringLiteral("CVHeight"), b.cvHeight);
    ini.writeString(D, QStringLiteral("CF_locfile"), b.cfLocfile);
    ini.writeString(D, QStringLiteral("CF_http"), b.cfHttp);
    ini.writeString(D, QStringLiteral("CF_local"), b.cfLocal);
    ini.writeInteger(D, QStringLiteral("CF_separator"), b.cfSeparator);
    admin::SaveArchiveSettings(ini, b);
    ini.writeInteger(QStringLiteral("Program"), QStringLiteral("StockEval"), b.stockEval);
    const QString S = QStringLiteral("Sort");
    ini.writeString(S, QStringLiteral("s0"), sort.s0);
    ini.writeString(S, QStringLiteral("s1"), sort.s1);
    ini.writeString(S, QStringLiteral("s2"), sort.s2);
    ini.writeString(S, QStringLiteral("s0n"), sort.s0n);
    ini.writeString(S, QStringLiteral("s1n"), sort.s1n);
    ini.writeString(S, QStringLiteral("s2n"), sort.s2n);
    ini.writeBool(QStringLiteral("CV"), QStringLiteral("FindMode"), b.cvFindMode);
    ini.writeBool(QStringLiteral("UV"), QStringLiteral("FindMode"), b.uvFindMode);
    ini.writeInteger(QStringLiteral("Screen"), QStringLiteral("FontSize"), b.fontSize);
    ini.writeString(QStringLiteral("Mail"), QStringLiteral("KEmil"), b.kEmil);
    // Known only once a PDF was saved or the folder was set: a fresh INI gains no empty key, and a
    // stored folder that has gone stays as it was written.
    if (!b.printerPdfPath.isEmpty()) ini.writeString(QStringLiteral("Printers"), QStringLiteral("PdfPath"), b.printerPdfPath);
}

void InstallSessionSaver(IniFile &ini, std::function<PageSortState()> sortState)
{
    // The INI is captured by reference, so it must outlive the saver. An empty sortState gives a
    // default PageSortState.
    store::setSessionSaver([&ini, sortState = std::move(sortState)](const TBeall &b) {
        WriteIniSettings(ini, b, sortState ? sortState() : PageSortState());
    });
}

bool NoticeNetworkFolder(IniFile &ini, const QString &databaseFolder)
{
    const QString P = QStringLiteral("Program"), K = QStringLiteral("HalozatiMappaFigyelmeztetve");
    // Returns false when the folder is local or the notice was already shown. The flag reaches
    // disk only when the INI is saved later.
    if (!store::onNetworkFileSystem(databaseFolder) || ini.readBool(P, K, false)) return false;
    ui().info(QStringLiteral("Az adatbázis hálózati mappában van: %1\r\n"
                             "A program itt a biztonságosabb, de lassabb naplózással dolgozik. Ha több munkaállomás "
                             "használja ugyanazt az adatbázist, az adatbázis-szerver mód jobban szolgálja őket.")
                  .arg(QDir::toNativeSeparators(databaseFolder)));
    ini.writeBool(P, K, true);
    return true;
}

bool SaveIniAtExit(IniFile &ini)
{
    // save() writes to the path the INI was loaded from.
    if (ini.save()) return true;
    ui().warning(QStringLiteral("A beállítások nem menthetők, mert a munkamappa nem írható: %1\r\n"
                                "A program legközelebb a korábbi beállításokkal indul.")
                     .arg(QDir::toNativeSeparators(ini.path())));
    return false;
}
