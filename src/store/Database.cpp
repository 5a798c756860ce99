/*
 * Opens the program's database, either a server entry or the file in a folder. A missing file is
 * built under a temporary name and renamed into place, and an older layout is upgraded. connect is
 * the single place a file connection is made: it first drops any connection of the same name
 * through the closing hooks, then opens it and runs collation registration and tuning under
 * setUpOrClose, so a failed step removes the connection again. The journal mode depends on the
 * statfs file-system type, whose probe can be replaced. createOrUpgradeSchema only ever adds
 * tables, columns, indexes and triggers. application_id and user_version mark a file as the
 * program's own and give its layout version, and checkOurs checks both before anything writes.
 */
#include "store/Database.h"

#include "base/Password.h"
#include "store/Collation.h"
#include "store/Dialect.h"
#include "store/OutputTarget.h"
#include "store/Schema.h"
#include "store/SearchIndex.h"
#include "store/ServerDatabase.h"
#include "store/Sql.h"

#include <QDir>
#include <filesystem>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QUrl>
#include <sys/vfs.h>

namespace store {

QString databaseFile(const QString &folder) { return QDir(folder).filePath(QStringLiteral("mirabox.db")); }

// uri, when given, is what the engine opens instead of the plain file name.
static QSqlDatabase connect(const QString &file, const QString &connection,
                            const QString &options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"), const QString &uri = {})
{
    // Drops any connection still under this name, running the closing hooks, so addDatabase never
    // meets a name in use.
    forgetConnection(connection);
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    d.setDatabaseName(uri.isEmpty() ? file : uri);
    // The default sets a 15000 ms busy timeout; read-only callers pass their own option string,
    // which replaces it entirely.
    d.setConnectOptions(options);
    if (!d.open()) {
        const QString err = explainEngineError(d.lastError().text());
        // The handle is released before removeDatabase, which expects no QSqlDatabase copy of the
        // connection to be left.
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        throw DbError(err);
    }
    noteDatabaseFile(connection, file);
    // If registration or tuning throws, the connection is closed and removed before the error goes
    // on.
    return setUpOrClose(d, connection, [](const QSqlDatabase &c) {
        registerCollations(c);
        tuneFileConnection(c);
    });
}

namespace {

long realFileSystemType(const QString &folder)
{
    // Zero-initialised; a failing statfs gives 0, which isNetworkFileSystem treats as local.
    struct statfs s {};
    if (statfs(QFile::encodeName(folder).constData(), &s) != 0) return 0;
    return static_cast<long>(s.f_type);
}

FileSystemTypeOf &fileSystemTypeOf()
{
    // Holds the current probe; setFileSystemTypeOf swaps it, and onNetworkFileSystem calls it
    // through this reference.
    static FileSystemTypeOf f = realFileSystemType;
    return f;
}

} // namespace

void setFileSystemTypeOf(FileSystemTypeOf f) { fileSystemTypeOf() = f ? std::move(f) : FileSystemTypeOf(realFileSystemType); }

bool isNetworkFileSystem(long type)
{
    // Magic numbers of linux/magic.h and the cifs/smb client (f_type is signed on some systems).
    switch (static_cast<unsigned long>(type) & 0xFFFFFFFFUL) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2/3
    case 0x65735546UL: // FUSE
        return true;
    default:
        return false;
    }
}

bool onNetworkFileSystem(const QString &folder) { return isNetworkFileSystem(fileSystemTypeOf()(folder)); }

QString journalModeFor(const QString &folder)
{
    // An unreadable folder reads as type 0 and so gets WAL.
    return onNetworkFileSystem(folder) ? QStringLiteral("DELETE") : QStringLiteral("WAL");
}

// List indexes replaced by others of a new layout; an upgraded database keeps no dead copy.
static void dropRetiredIndexes(const QSqlDatabase &d)
{
    // IF EXISTS makes this harmless on a new database and on every later call.
    for (const char *name : {"idx_cikkszam_nev_lista", "idx_ugyfel_lista", "idx_mozg_ugyfel_nev_lista"})
        run(d, QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(name)));
}

static void pragmas(const QSqlDatabase &d, const QString &folder)
{
    // WAL lets readers go on while another program posts; FULL makes every commit durable.
    run(d, QStringLiteral("PRAGMA journal_mode=%1").arg(journalModeFor(folder)));
    run(d, QStringLiteral("PRAGMA synchronous=FULL"));
}

static QSet<QString> existingColumns(const QSqlDatabase &d, const QString &table)
{
    QSet<QString> cols;
    // Unquoted names are stored lower-case on PostgreSQL, hence the lowered table name; both paths
    // collect lower-case names, so the check ignores case. An empty set means the table is
    // missing.
    QSqlQuery q = isPostgres(d) ? run(d, QStringLiteral("SELECT column_name FROM information_schema.columns "
                                                         "WHERE table_schema = current_schema() AND table_name = ?"),
                                      {table.toLower()})
                                : run(d, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next()) cols.insert(q.value(0).toString().toLower());
    return cols;
}

void createOrUpgradeSchema(const QSqlDatabase &d)
{
    const Engine engine = engineOf(d);
    dropRetiredIndexes(d);
    for (const TableDef &t : schema()) {
        const QSet<QString> cols = existingColumns(d, t.name);
        // A missing table is created whole, with its constraints.
        if (cols.isEmpty()) {
            run(d, createTableSql(t, engine));
        } else {
            for (const FieldDef &f : t.fields) {
                if (cols.contains(f.name.toLower())) continue;
                FieldDef loose = f;
                loose.required = false; // an added column cannot be NOT NULL without a default
                run(d, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, columnSql(loose, false, false, engine)));
            }
            if (engine == Engine::Postgres)
                for (const QString &sql : replaceLineBreakChecksSql(t)) run(d, sql);
        }
        // Indexes are run for new and existing tables alike, on every call.
        for (const QString &sql : createIndexSql(t, engine)) run(d, sql);
        // Guard triggers are made only on SQLite.
        if (engine == Engine::Sqlite)
            for (const QString &sql : createGuardTriggerSql(t)) run(d, sql);
    }
    run(d, documentNumberIndexSql());
    createSearchIndexes(d);
    if (engine == Engine::Postgres) {
        markServerSchema(d);
        return;
    }
    // The version is stamped last, inside the caller's transaction, so a failed upgrade keeps the
    // old number and is tried again on the next open.
    run(d, QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
    run(d, QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
}

static QStringList splitTsvLine(const QString &line) { return line.split(u'\t'); }

int loadTsv(const QSqlDatabase &d, const QString &table, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) throw DbError(QStringLiteral("%1: %2").arg(path, f.errorString()));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    const QStringList fields = splitTsvLine(in.readLine());
    QStringList marks;
    // One placeholder per field of the header line.
    for (int i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
    // The table and field names go into the text; only the values are bound.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, fields.join(u','), marks.join(u','));
    int n = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Blank lines and lines starting with '#' are skipped and not counted.
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const QStringList vals = splitTsvLine(line);
        QVariantList binds;
        for (int i = 0; i < fields.size(); ++i) {
            // value(i) gives an empty string past the end of a short line, so missing and empty
            // fields alike bind NULL: fields a,b,c and the line "1\t\t" insert 1, NULL, NULL.
            const QString v = vals.value(i);
            binds << (v.isEmpty() ? QVariant() : QVariant(v));
        }
        run(d, sql, binds);
        ++n;
    }
    // The count of inserted rows, not of lines read.
    return n;
}

QString seedDefault(const QString &section, const QString &key)
{
    // Reads a Qt resource on each call; an absent key returns an empty string.
    QSettings s(QStringLiteral(":/data/seed/defaults.ini"), QSettings::IniFormat);
    return s.value(section + u'/' + key).toString();
}

void loadSeed(const QSqlDatabase &d)
{
    const QDir dir(QStringLiteral(":/data/seed"));
    // Files load in name order; each file fills the table named by its file name without the
    // extension.
    for (const QString &name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
        loadTsv(d, QFileInfo(name).completeBaseName(), dir.filePath(name));
    const QString admin = seedDefault(QStringLiteral("Rendszergazda"), QStringLiteral("Nev"));
    // The administrator gets 'I' in all five right columns; the password column holds
    // base::hashPassword's result, not the plain text.
    run(d, QStringLiteral("INSERT INTO felhasznalo (felhasznalo, jelszo, iras, olvasas, rendszergazda, nyomtathat, cikkszerkeszt) "
                          "VALUES (?, ?, 'I', 'I', 'I', 'I', 'I')"),
        {admin, base::hashPassword(seedDefault(QStringLiteral("Rendszergazda"), QStringLiteral("KezdoJelszo")))});
}

static void checkOurs(const QSqlDatabase &d)
{
    // A file with no application_id reads 0 and is refused below.
    const int appId = SqlInt(d, QStringLiteral("PRAGMA application_id"), 0);
    if (appId == kApplicationId) {
        const int version = SqlInt(d, QStringLiteral("PRAGMA user_version"), 0);
        // A newer layout is refused; an older one passes and the caller upgrades it.
        if (version > kSchemaVersion)
            throw DbError(newerLayoutMessage(version));
        return;
    }
    throw DbError(QStringLiteral("A fájl nem QTX Mirabox adatbázis."));
}

QSqlDatabase openDatabase(const QString &folder, const QString &connection, const Populate &populate)
{
    // A server entry is handled wholly by openServerDatabase.
    if (isServerEntry(folder)) return openServerDatabase(folder, connection, populate);
    const QString file = databaseFile(folder);
    if (!QFileInfo::exists(file)) {
        std::error_code ec;
        // The error_code overload does not throw, and an existing folder is not an error; the
        // isDir check catches both failure kinds.
        std::filesystem::create_directories(folder.toStdString(), ec);
        if (ec || !QFileInfo(folder).isDir())
            throw DbError(QStringLiteral("A mappa nem hozható létre: %1\r\n%2")
                              .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(ec.message().c_str())));
        // Built under ".new" so that a broken build never sits under the real name; a leftover
        // from an earlier attempt is removed first.
        const QString tmp = file + QStringLiteral(".new");
        QFile::remove(tmp);
        // A separate connection name keeps the final name free for the open below.
        const QString tmpConn = connection + QStringLiteral("-create");
        {
            QSqlDatabase c = connect(tmp, tmpConn);
            try {
                // A rollback journal leaves everything in the one file when the connection closes;
                // under WAL, committed data could stay in a side file that the rename does not
                // move.
                run(c, QStringLiteral("PRAGMA journal_mode=DELETE"));
                // Schema, seed rows and populate's rows commit together or not at all.
                Transaction tx(c);
                createOrUpgradeSchema(c);
                loadSeed(c);
                if (populate) populate(c);
                tx.commit();
            } catch (...) {
                // Closed and removed before the file is deleted, then the error goes on.
                c.close();
                c = QSqlDatabase();
                QSqlDatabase::removeDatabase(tmpConn);
                QFile::remove(tmp);
                throw;
            }
            // Closed inside this scope so c is gone before removeDatabase runs.
            c.close();
        }
        QSqlDatabase::removeDatabase(tmpConn);
        // QFile::rename does not overwrite, so this fails if a file appeared under the real name
        // meanwhile.
        if (!QFile::rename(tmp, file)) {
            QFile::remove(tmp);
            throw DbError(QStringLiteral("Az adatbázis fájl nem hozható létre: %1").arg(QDir::toNativeSeparators(file)));
        }
    }
    return setUpOrClose(connect(file, connection), connection, [&](const QSqlDatabase &d) {
        checkOurs(d);
        // The journal mode changes only after checkOurs has accepted the file, so a foreign file
        // is left unchanged.
        pragmas(d, folder);
        // Only an older layout is upgraded, all in one transaction.
        if (SqlInt(d, QStringLiteral("PRAGMA user_version"), 0) < kSchemaVersion) {
            Transaction tx(d);
            createOrUpgradeSchema(d);
            tx.commit();
        }
        mergeSearchIndexes(d);
    });
}

QSqlDatabase openDatabaseReadOnly(const QString &folder, const QString &connection)
{
    if (isServerEntry(folder)) return openServerDatabase(folder, connection, {});
    const QString file = databaseFile(folder);
    if (!QFileInfo::exists(file))
        throw DbError(QStringLiteral("Nincs adatbázis ebben a mappában: %1").arg(QDir::toNativeSeparators(folder)));
    // immutable picks a URI open with immutable=1; otherwise a plain read-only open with the busy
    // timeout.
    const auto open = [&](bool immutable) {
        const QSqlDatabase d = immutable
            ? connect(file, connection, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"),
                      QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded)
                          + QStringLiteral("?immutable=1"))
            : connect(file, connection, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=15000"));
        // An older layout is read as it is: upgrades only add, so what a reader asks for is there.
        return setUpOrClose(d, connection, checkOurs);
    };
    try {
        // The ordinary read-only open is tried first; the immutable one is only a fallback.
        return open(false);
    } catch (const DbError &) {
        // A write-ahead-log database on a medium nobody can write has no shared-memory index beside
        // it: the engine reads such a file only when told that nothing changes it.
        if (QFileInfo(QFileInfo(file).absolutePath()).isWritable()) throw;
        // Reached only when the folder is not writable; any other failure was rethrown above.
        return open(true);
    }
}

static QList<void (*)(const QString &)> &closingHooks()
{
    static QList<void (*)(const QString &)> hooks;
    return hooks;
}

void onDatabaseClosing(void (*hook)(const QString &connection))
{
    // A hook is kept once, so a repeated registration does not make it run twice.
    if (!closingHooks().contains(hook)) closingHooks().append(hook);
}

void databaseClosing(const QString &connection)
{
    // Hooks run in the order they were registered.
    for (auto hook : closingHooks()) hook(connection);
}

void forgetConnection(const QString &connection)
{
    // The server side is forgotten even when Qt has no connection under the name.
    forgetServerConnection(connection);
    // With no such connection the hooks do not run.
    if (!QSqlDatabase::contains(connection)) return;
    databaseClosing(connection);
    QSqlDatabase::removeDatabase(connection);
}

void closeDatabase(const QString &connection)
{
    forgetServerConnection(connection);
    databaseClosing(connection);
    {
        // false asks for the connection without opening it; the scope ends before removeDatabase
        // so no copy is left.
        QSqlDatabase d = QSqlDatabase::database(connection, false);
        if (d.isValid()) d.close();
    }
    // Removed whether or not the connection was valid.
    QSqlDatabase::removeDatabase(connection);
}

} // namespace store
