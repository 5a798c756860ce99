#pragma once
// The old program's INI file (QTX_Mirabox.ini, Windows-1250, Windows paths): its database list and
// program settings taken into this program's INI. Paths are kept as they stood and listed, for the
// user to point them at their new places: a path of the old machine is never guessed at.
#include <QString>
#include <QStringList>

class IniFile;

namespace admin::legacy {

struct IniImportResult {
    int entries = 0;        // database list entries added
    int settings = 0;       // other keys taken over
    QStringList paths;      // one line per entry or setting that names a path of the old machine
};

// Adds the old list's entries after the ones the program INI has (an entry already there is not
// added twice) and copies every other section's keys over. The caller saves the INI. Throws
// DbError when the old file cannot be read.
IniImportResult ImportLegacyIni(const QString &oldIniFile, IniFile &programIni);

} // namespace admin::legacy
