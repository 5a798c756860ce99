#pragma once
// ZIP archives of a data folder, the archive settings (INI section "Archive": Path, LastArchive)
// and the archive offer at the end of the program.
#include "base/Interaction.h"

#include <QDate>
#include <QString>
#include <QStringList>

class IniFile;
struct TBeall;

namespace admin {

// Default archive folder: workFolder + "/Archiv".
QString defaultArchiveFolder(const QString &workFolder);

// Start-up: reads Archive/Path (trailing separator removed; the default when missing or when the
// folder does not exist) and Archive/LastArchive (default today − 10 days) into the record, and
// decides once whether the archive is due (today later than LastArchive + 5 days).
void LoadArchiveSettings(const IniFile &ini, TBeall &b, const QDate &today = QDate::currentDate());
// Exit: writes Archive/Path.
void SaveArchiveSettings(IniFile &ini, const TBeall &b);

// Writes the ZIP of dataFolder to zipPath: the database file as a consistent copy taken by the
// engine (so other programs may go on writing), the other regular files of the folder and its
// subfolders under their relative paths, maximum compression. Links go in as links; anything else
// (a named pipe, a socket, a device) and a file that cannot be read is left out and listed in
// *leftOut (relative path and reason). A target that is a file of an open database or of the
// archived one is refused. An existing file is replaced. The snapshot and the archive are built in
// a work folder beside the target (ArchiveLeftovers.h) and the archive renamed into place, so a
// failure leaves nothing behind and an older archive of that name untouched. Returns false with
// the error text.
// progress hears of the snapshot (percent -1) and then of each file as it is compressed; when it
// returns false the run stops with kArchiveCancelled and leaves no file behind. It is asked at
// least every tenth of a second while the snapshot is taken.
bool WriteArchive(const QString &dataFolder, const QString &zipPath, QString *error,
                  QStringList *leftOut = nullptr, const UserInteraction::Progress &progress = {});
extern const QString kArchiveCancelled;

// Where the request comes from: the main window ("Adatbázis archiválása", at exit) or the
// database list window ("Bizt.mentés"); they differ in the save dialog only.
enum class ArchiveCaller { MainWindow, DatabaseList };

// The whole archive run: checks the archive folder ("Nem létező mentési útvonal, alapértelmezés
// visszaállítva." and the default folder), asks for the file, writes it, and on success sets
// LastArchive to today in the record and the INI file and saves the INI file. The writing runs
// through ui().runLong (a progress dialog that can cancel it). An error shows
// "Hiba az archiválás közben" + line break + the error text. True when an archive was written.
bool ArchiveDataFolder(const QString &dataFolder, ArchiveCaller caller, IniFile &ini, TBeall &b,
                       const QDate &today = QDate::currentDate());

// The exit step: true when the archive was due at start and nothing was archived since.
bool ArchiveDueAtExit();
// Asks "Az adatbázis több mint 5 napja nem lett archiválva. Archiváljam most?" when due, and on
// Yes archives the database folder in use (programIni(), Beall()).
void OfferArchiveAtExit();

} // namespace admin
