#pragma once
// The program INI keys of the start-up and exit: read into TBeall at start, written back at exit.
#include "base/IniFile.h"
#include "store/Settings.h"

#include <QDate>
#include <functional>

// Reads every start-up key (defaults, folder checks) into b. currentPrinter: the system's
// selected printer name, or empty. Folders that do not exist are reset to their defaults.
void ReadIniSettings(const IniFile &ini, TBeall &b, const QString &workFolder, const QString &currentPrinter,
                     const QDate &today);

// Writes the keys marked for exit. Sort fields: the current sort fields of the item, customer
// and supplier pages and their captions.
struct PageSortState {
    QString s0 = QStringLiteral("cikkszam"), s1 = QStringLiteral("ugyfel_nev"), s2 = QStringLiteral("ugyfel_nev");
    QString s0n = QStringLiteral("cikkszám"), s1n = QStringLiteral("vevő"), s2n = QStringLiteral("szállító");
};
void WriteIniSettings(IniFile &ini, const TBeall &b, const PageSortState &sort);

// Makes WriteIniSettings on ini the saver of store::changeSessionValues, so a value changed
// there is in ini at once; sortState gives the pages' sort at the time. Saved to disk at exit.
void InstallSessionSaver(IniFile &ini, std::function<PageSortState()> sortState);

// After the database is open: on a network file system, once per workstation (remembered in
// [Program] HalozatiMappaFigyelmeztetve), the notice that several workstations are better served
// by the database server mode. True when the notice was shown.
bool NoticeNetworkFolder(IniFile &ini, const QString &databaseFolder);

// Saves the INI file at exit; when it cannot be written (a read-only work folder) says so once.
bool SaveIniAtExit(IniFile &ini);
