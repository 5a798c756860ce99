#pragma once
// Opening, creating and upgrading the database file mirabox.db of a database folder.
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace store {

QString databaseFile(const QString &folder);

// Fills a brand-new database (seed rows are already in) before it is put in place.
using Populate = std::function<void(const QSqlDatabase &)>;

// Opens mirabox.db in the folder under the connection name. A folder without the file gets a new
// database, built beside it and renamed into place only when complete. An older layout is
// upgraded in place. Throws DbError with the engine's or the system's text; a corrupt or foreign
// file is left untouched.
// A folder on a network file system opens with the rollback journal: WAL keeps its index in
// shared memory, which computers sharing the file over the network do not see.
QSqlDatabase openDatabase(const QString &folder, const QString &connection, const Populate &populate = {});
// Opens mirabox.db of the folder for reading only: nothing in the file changes (no journal switch,
// no upgrade: an older layout is read as it is), so a copy on a read-only medium can be read;
// writes fail. Temporary tables work.
// A server entry opens as openDatabase does.
QSqlDatabase openDatabaseReadOnly(const QString &folder, const QString &connection);
void closeDatabase(const QString &connection);
// Called with a connection's name before closeDatabase closes it and before an open reuses the
// name: whoever keeps connections of their own to the same database lets go of them.
void onDatabaseClosing(void (*hook)(const QString &connection));
// Runs those hooks (the store's open steps call it before they drop a connection by name).
void databaseClosing(const QString &connection);
// Drops a connection by name, if there is one, after those hooks: an open reusing the name.
void forgetConnection(const QString &connection);

// Runs the first steps on a connection just opened; when one fails, the connection (held by
// nothing else yet) is dropped and the failure goes on.
template <class Steps>
QSqlDatabase setUpOrClose(QSqlDatabase d, const QString &connection, Steps &&steps)
{
    try {
        steps(d);
    } catch (...) {
        d = QSqlDatabase();
        closeDatabase(connection);
        throw;
    }
    return d;
}

// The file-system type (statfs magic) of a folder, 0 when it cannot be read. Tests replace it;
// an empty function restores the real one.
using FileSystemTypeOf = std::function<long(const QString &folder)>;
void setFileSystemTypeOf(FileSystemTypeOf f);
// True for NFS, SMB/CIFS and FUSE mounts (sshfs and the desktop's network shares).
bool isNetworkFileSystem(long type);
bool onNetworkFileSystem(const QString &folder);
// The journal openDatabase sets for a folder: "DELETE" on a network file system, else "WAL".
QString journalModeFor(const QString &folder);

// Creates every table and index of the layout, and upgrades an older one (missing tables,
// columns and indexes are added; nothing is dropped).
void createOrUpgradeSchema(const QSqlDatabase &d);

// Loads the seed rows shipped under data/seed (types, cash box types, settings, owner, units,
// a category, postcodes, the administrator).
void loadSeed(const QSqlDatabase &d);

// Inserts the rows of a tab-separated file (first line: field names; empty value = NULL).
int loadTsv(const QSqlDatabase &d, const QString &table, const QString &path);

// Values of data/seed/defaults.ini, e.g. ("Rendszergazda", "KezdoJelszo").
QString seedDefault(const QString &section, const QString &key);

} // namespace store
