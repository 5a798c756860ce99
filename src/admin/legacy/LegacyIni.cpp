/*
 * Merges an old INI file into the program's INI in two passes. The database list is read from
 * both, the old file's single path is added as one entry when it has no list, and only entries not
 * yet present are appended and written back. Every other section's keys are then copied over one
 * by one, and each entry or value that looks like a Windows path is listed for the user.
 */
#include "admin/legacy/LegacyIni.h"

#include "admin/DatabaseList.h"
#include "base/IniFile.h"
#include "store/Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace admin::legacy {

namespace {

// Sections skipped in the key copy: the list itself and the old one-path form, both handled
// through the database list.
const QString kList = QStringLiteral("Adatbazis");
const QString kOldForm = QStringLiteral("database");

// "C:\…", "\\server\share\…" or a relative path with backslashes.
bool looksLikeWindowsPath(const QString &v)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    // Any backslash counts, so a value like "a\b" is listed as a path too.
    return drive.match(v).hasMatch() || v.startsWith(QLatin1String("\\\\")) || v.contains(u'\\');
}

} // namespace

IniImportResult ImportLegacyIni(const QString &oldIniFile, IniFile &programIni)
{
    if (!QFileInfo(oldIniFile).isFile()) throw DbError(QStringLiteral("A régi INI fájl nem olvasható: %1").arg(QDir::toNativeSeparators(oldIniFile)));
    const IniFile old(oldIniFile);
    IniImportResult r;

    QList<DatabaseEntry> list = ReadDatabaseList(programIni);
    QList<DatabaseEntry> incoming = ReadDatabaseList(old);
    const QString oldPath = old.readString(kOldForm, QStringLiteral("path"));
    // The old path form is used only when the old file has no list at all.
    if (incoming.isEmpty() && !oldPath.isEmpty()) incoming.append({QStringLiteral("1. Éles adatbázis"), oldPath});
    for (const DatabaseEntry &e : incoming) {
        // Relies on DatabaseEntry equality; a same-named entry with a different folder is still
        // added.
        if (list.contains(e)) continue;
        list.append(e);
        ++r.entries;
        r.paths << QStringLiteral("Adatbázis „%1”: %2").arg(e.name, e.folder);
    }
    WriteDatabaseList(programIni, list);

    for (const QString &section : old.sections()) {
        if (section.compare(kList, Qt::CaseInsensitive) == 0 || section.compare(kOldForm, Qt::CaseInsensitive) == 0) continue;
        for (const QString &key : old.keys(section)) {
            const QString value = old.readString(section, key);
            // Values are copied as text into the same section and key, and settings counts each
            // key so copied.
            programIni.writeString(section, key, value);
            ++r.settings;
            if (looksLikeWindowsPath(value)) r.paths << QStringLiteral("[%1] %2: %3").arg(section, key, value);
        }
    }
    return r;
}

} // namespace admin::legacy
