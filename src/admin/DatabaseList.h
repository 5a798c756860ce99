#pragma once
// The database list of the program INI file: section "Adatbazis", keys ConStr1 … ConStr25, each
// "display name;folder;". The folder may name a server database instead: postgresql://host:port/db?user=name
// (no ';' in it, so the entry keeps its form).
#include <QList>
#include <QString>

class IniFile;

namespace admin {

constexpr int kMaxDatabaseKeys = 25;

struct DatabaseEntry {
    QString name;      // text before the first ';'
    QString folder;    // text between the first and the second ';'
    bool operator==(const DatabaseEntry &o) const { return name == o.name && folder == o.folder; }
};

DatabaseEntry parseDatabaseEntry(const QString &value);
QString databaseEntryValue(const DatabaseEntry &e);   // name + ";" + folder + ";"

// First-start content, before the list is read: an old database/path becomes ConStr1 (the old key
// is deleted); otherwise an empty ConStr1 becomes the test database in workFolder/Data, and an
// empty ConStr2 then the live one in workFolder/Data_eles. Saves the file when it changed
// (false when that save failed).
bool MigrateDatabaseList(IniFile &ini, const QString &workFolder);

// The non-empty entries of ConStr1 … ConStr25, in key order.
QList<DatabaseEntry> ReadDatabaseList(const IniFile &ini);

// Replaces every ConStr key with the entries in the given order (ConStr1 = first). Entries past
// the 25th are written too but are not read back.
void WriteDatabaseList(IniFile &ini, const QList<DatabaseEntry> &entries);

// Orders the list as the list window shows it: column 0 by name, 1 by folder (stable).
void sortDatabaseList(QList<DatabaseEntry> &entries, int column);

// "Teszt": "Adatbázis mappa elérhető" when the folder exists, else "Nem létező adatbázis mappa".
// A server entry (postgresql://…) is tried by connecting: "Adatbázis szerver elérhető" or why not.
bool TestDatabaseFolder(const QString &folder);

// The two entries the first start creates, known by their folders: the test database
// (workFolder/Data, filled with the demo shop when new) and the live one (workFolder/Data_eles).
enum class FirstStartEntry { None, Test, Live };
FirstStartEntry firstStartEntryOf(const QString &folder, const QString &workFolder);

// The chooser's OK and double-click alike: a missing folder is refused ("Nem létező adatbázis
// mappa"); a folder without mirabox.db becomes a new database without asking only for a
// first-start entry, any other only when the user says yes (default No), since an unmounted share
// or a mistyped path would otherwise start an empty shop. True: open it.
bool AcceptDatabaseFolder(const QString &folder, const QString &workFolder);

} // namespace admin
