/*
 * Reads, writes and sorts the INI database list, and checks a chosen entry before it is opened.
 * Each entry is stored as a "name;folder;" string under a ConStr key of section Adatbazis.
 * parseDatabaseEntry and databaseEntryValue convert between the string and the struct.
 * MigrateDatabaseList fills the list on first start, and ReadDatabaseList and WriteDatabaseList
 * load and replace it. TestDatabaseFolder and AcceptDatabaseFolder send server entries to a
 * connection attempt or a parse, and folder entries to directory checks, reporting through ui().
 */
#include "admin/DatabaseList.h"

#include "base/IniFile.h"
#include "base/Interaction.h"
#include "base/Messages.h"
#include "store/Database.h"
#include "store/ServerDatabase.h"
#include "store/Sql.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace admin {

namespace {
const QString kSection = QStringLiteral("Adatbazis");
QString conStr(int i) { return QStringLiteral("ConStr%1").arg(i); }
}

DatabaseEntry parseDatabaseEntry(const QString &value)
{
    const QStringList parts = value.split(u';');
    // A missing part comes back empty, so "abc" gives name "abc" and an empty folder; "a;b;" gives
    // "a" and "b"; text past the second ';' is dropped.
    return {parts.value(0), parts.value(1)};
}

QString databaseEntryValue(const DatabaseEntry &e) { return e.name + u';' + e.folder + u';'; }

bool MigrateDatabaseList(IniFile &ini, const QString &workFolder)
{
    // An old database/path overwrites ConStr1 whatever it holds.
    const QString oldPath = ini.readString(QStringLiteral("database"), QStringLiteral("path"));
    if (!oldPath.isEmpty()) {
        ini.writeString(kSection, conStr(1), databaseEntryValue({QStringLiteral("1. Éles adatbázis"), oldPath}));
        ini.deleteKey(QStringLiteral("database"), QStringLiteral("path"));
        // Returning here means no test or live defaults are added after a migration.
        return ini.save();
    }
    // With ConStr1 already set, nothing changes and the file is not saved.
    if (!ini.readString(kSection, conStr(1)).isEmpty()) return true;
    const QDir work(workFolder);
    ini.writeString(kSection, conStr(1),
                    databaseEntryValue({QStringLiteral("1. Teszt adatbázis"), work.filePath(QStringLiteral("Data"))}));
    // ConStr2 is filled only when empty, so an existing second entry is kept.
    if (ini.readString(kSection, conStr(2)).isEmpty())
        ini.writeString(kSection, conStr(2),
                        databaseEntryValue({QStringLiteral("2. Éles adatbázis"), work.filePath(QStringLiteral("Data_eles"))}));
    return ini.save();
}

QList<DatabaseEntry> ReadDatabaseList(const IniFile &ini)
{
    QList<DatabaseEntry> out;
    for (int i = 1; i <= kMaxDatabaseKeys; ++i) {
        const QString v = ini.readString(kSection, conStr(i));
        // Empty keys are skipped, so gaps close up: with only ConStr1 and ConStr3 set, the list
        // has two entries.
        if (!v.isEmpty()) out.append(parseDatabaseEntry(v));
    }
    return out;
}

void WriteDatabaseList(IniFile &ini, const QList<DatabaseEntry> &entries)
{
    // Every ConStr key goes first, in any letter case, so an old ConStr7 cannot survive a shorter
    // list. The file is not saved here.
    static const QRegularExpression key(QStringLiteral("^ConStr\\d+$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &k : ini.keys(kSection))
        if (key.match(k).hasMatch()) ini.deleteKey(kSection, k);
    for (int i = 0; i < entries.size(); ++i) ini.writeString(kSection, conStr(i + 1), databaseEntryValue(entries[i]));
}

void sortDatabaseList(QList<DatabaseEntry> &entries, int column)
{
    QCollator coll{QLocale(QLocale::Hungarian, QLocale::Hungary)};
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode puts "2. …" before "10. …".
    coll.setNumericMode(true);
    std::stable_sort(entries.begin(), entries.end(), [&](const DatabaseEntry &a, const DatabaseEntry &b) {
        // Any column other than 1 sorts by name; the stable sort keeps equal keys in their earlier
        // order.
        return column == 1 ? coll.compare(a.folder, b.folder) < 0 : coll.compare(a.name, b.name) < 0;
    });
}

// A server entry is tried by connecting: the folder test's counterpart.
static bool testServer(const QString &entry)
{
    const QString conn = QStringLiteral("database-list-test");
    try {
        // The test uses a connection name of its own and closes it straight away.
        store::connectServer(entry, conn);
        store::closeDatabase(conn);
    } catch (const DbError &e) {
        ui().error(e.message());
        return false;
    }
    ui().info(QStringLiteral("Adatbázis szerver elérhető"));
    return true;
}

bool TestDatabaseFolder(const QString &folder)
{
    if (store::isServerEntry(folder)) return testServer(folder);
    // An empty string is refused before the directory test.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        ui().info(QStringLiteral("Adatbázis mappa elérhető"));
        return true;
    }
    ui().error(msg::kNoDatabaseFolder);
    return false;
}

FirstStartEntry firstStartEntryOf(const QString &folder, const QString &workFolder)
{
    if (folder.isEmpty() || workFolder.isEmpty()) return FirstStartEntry::None;
    // cleanPath makes "…/Data/" and "…//Data" match; the comparison is otherwise exact and
    // case-sensitive.
    const QString f = QDir::cleanPath(folder);
    const QDir work(workFolder);
    if (f == QDir::cleanPath(work.filePath(QStringLiteral("Data")))) return FirstStartEntry::Test;
    if (f == QDir::cleanPath(work.filePath(QStringLiteral("Data_eles")))) return FirstStartEntry::Live;
    return FirstStartEntry::None;
}

bool AcceptDatabaseFolder(const QString &folder, const QString &workFolder)
{
    // A server database is checked when it is opened; an empty one is set up there.
    if (store::isServerEntry(folder)) {
        try {
            // Only the form of the entry is checked; the parsed result is discarded and no
            // connection is made.
            store::parseServerEntry(folder);
        } catch (const DbError &e) {
            ui().error(e.message());
            return false;
        }
        return true;
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        ui().error(QStringLiteral("Nem létező adatbázis mappa"));
        return false;
    }
    // An existing database file or a first-start entry is accepted without asking.
    if (QFileInfo::exists(store::databaseFile(folder)) || firstStartEntryOf(folder, workFolder) != FirstStartEntry::None)
        return true;
    return ui().questionDefaultNo(QStringLiteral("A mappában nem található adatbázis: %1. "
                                                 "Létrehozzak egy új, üres adatbázist?").arg(QDir::toNativeSeparators(folder)),
                                  QStringLiteral("Megerősítés"));
}

} // namespace admin
