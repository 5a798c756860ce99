#include "store/ServerDatabase.h"

#include "base/Interaction.h"
#include "store/Database.h"
#include "store/Dialect.h"
#include "store/Schema.h"
#include "store/Sql.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

namespace store {

namespace {

const QString kScheme = QStringLiteral("postgresql://");
// The layout version lives in a one-row table: the server has no per-database header fields.
const QString kVersionTable = QStringLiteral("mirabox_verzio");

QHash<QString, QString> &typedPasswords()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

// Connections made by connectServer, by name, with the thread that owns each (the lists' counters
// look up their errors on threads of their own).
QMutex g_registryLock;
QHash<QString, QThread *> &serverConnections()
{
    static QHash<QString, QThread *> all;
    return all;
}

// Settings each session of the program starts with.
void applySessionSettings(const QSqlDatabase &d)
{
    // A writer waits for another one as long as the embedded engine does, then gives up with the
    // same message; notices (IF NOT EXISTS) are not for the user.
    run(d, QStringLiteral("SET lock_timeout = '15s'"));
    run(d, QStringLiteral("SET client_min_messages = warning"));
    // A list reuses its statements with every text typed; a plan made once for any text (after
    // five runs) reads a whole table through an index when the text is one every row holds.
    run(d, QStringLiteral("SET plan_cache_mode = force_custom_plan"));
}

bool wantsPassword(const QString &engineText)
{
    return engineText.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive)
        || engineText.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive)
        || engineText.contains(QLatin1String("fe_sendauth"), Qt::CaseInsensitive);
}

} // namespace

bool isServerEntry(const QString &entry) { return entry.trimmed().startsWith(kScheme, Qt::CaseInsensitive); }

ServerAddress parseServerEntry(const QString &entry)
{
    const QUrl url(entry.trimmed(), QUrl::StrictMode);
    ServerAddress a;
    if (url.isValid() && isServerEntry(entry)) {
        a.host = url.host();
        a.port = url.port(-1);
        a.database = url.path().mid(1);
        const QUrlQuery query(url);
        a.user = query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
        if (a.user.isEmpty()) a.user = url.userName();
        a.sslmode = query.queryItemValue(QStringLiteral("sslmode"));
        if (query.hasQueryItem(QStringLiteral("connect_timeout")))
            a.connectTimeout = query.queryItemValue(QStringLiteral("connect_timeout")).toInt();
    }
    // Only plain names reach the connection string, so an entry cannot smuggle in other settings.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]*$"));
    static const QRegularExpression sslModes(QStringLiteral("^(|disable|allow|prefer|require|verify-ca|verify-full)$"));
    if (a.database.isEmpty() || !plain.match(a.database).hasMatch() || !plain.match(a.user).hasMatch()
        || !sslModes.match(a.sslmode).hasMatch() || a.connectTimeout < 0 || !url.password().isEmpty())
        throw DbError(QStringLiteral("Hibás adatbázis szerver megadás: %1\r\nHelyes alak: "
                                     "postgresql://gép:5432/adatbázis?user=felhasználó (jelszó nélkül)")
                          .arg(url.isValid() ? url.toString(QUrl::RemovePassword) : QStringLiteral("?")));
    return a;
}

QString describeServer(const ServerAddress &a)
{
    QString s = a.user.isEmpty() ? QString() : a.user + u'@';
    s += a.host.isEmpty() ? QStringLiteral("localhost") : a.host;
    if (a.port > 0) s += u':' + QString::number(a.port);
    return s + u'/' + a.database;
}

static bool tryOpen(QSqlDatabase &d, const ServerAddress &a, const QString &password, QString *engineText)
{
    d.setPassword(password);
    if (d.open()) return true;
    *engineText = d.lastError().databaseText();
    if (engineText->isEmpty()) *engineText = d.lastError().text();
    return false;
}

QSqlDatabase connectServer(const QString &entry, const QString &connection)
{
    const ServerAddress a = parseServerEntry(entry);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw DbError(QStringLiteral("A PostgreSQL adatbázis meghajtó nincs telepítve (libqt6sql6-psql)."));
    forgetConnection(connection);
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    if (!a.host.isEmpty()) d.setHostName(a.host);
    if (a.port > 0) d.setPort(a.port);
    d.setDatabaseName(a.database);
    if (!a.user.isEmpty()) d.setUserName(a.user);
    QStringList options{QStringLiteral("connect_timeout=%1").arg(a.connectTimeout),
                        QStringLiteral("application_name=QTX_Mirabox")};
    if (!a.sslmode.isEmpty()) options << QStringLiteral("sslmode=") + a.sslmode;
    d.setConnectOptions(options.join(u';'));

    const QString key = describeServer(a);
    QString engineText;
    bool ok = tryOpen(d, a, typedPasswords().value(key), &engineText);
    // The server wants a password that ~/.pgpass does not give: ask, a few times, never store it.
    for (int attempt = 0; !ok && wantsPassword(engineText) && attempt < 3; ++attempt) {
        QString password;
        const QString prompt = attempt == 0 ? QStringLiteral("%1 jelszava:").arg(key)
                                            : QStringLiteral("Hibás jelszó. %1 jelszava:").arg(key);
        if (!ui().askText(QStringLiteral("Adatbázis szerver"), prompt, password, u'*', true)) break;
        ok = tryOpen(d, a, password, &engineText);
        if (ok) typedPasswords().insert(key, password);
    }
    if (!ok) {
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        throw DbError(explainEngineError(engineText));
    }
    applySessionSettings(d);
    QMutexLocker lock(&g_registryLock);
    serverConnections().insert(connection, QThread::currentThread());
    return d;
}

bool reopenServerConnection(const QString &connection, QString *reason)
{
    QSqlDatabase d = QSqlDatabase::database(connection, false);
    if (!d.isValid()) return false;
    // The connection keeps the password it opened with (in memory only), or ~/.pgpass gives it.
    d.close();
    if (!d.open()) {
        QString t = d.lastError().databaseText();
        if (t.isEmpty()) t = d.lastError().text();
        *reason = explainEngineError(t);
        return false;
    }
    try {
        applySessionSettings(d);
    } catch (const DbError &e) {
        *reason = e.message();
        d.close();
        return false;
    }
    return true;
}

QString serverConnectionOf(const QSqlDriver *driver)
{
    QStringList mine;
    {
        QMutexLocker lock(&g_registryLock);
        for (auto it = serverConnections().cbegin(); it != serverConnections().cend(); ++it)
            if (it.value() == QThread::currentThread()) mine << it.key();
    }
    for (const QString &name : mine)
        if (QSqlDatabase::database(name, false).driver() == driver) return name;
    return {};
}

void forgetServerConnection(const QString &connection)
{
    QMutexLocker lock(&g_registryLock);
    serverConnections().remove(connection);
}

bool serverDatabaseIsEmpty(const QSqlDatabase &d)
{
    return SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()"), 0) == 0;
}

void markServerSchema(const QSqlDatabase &d)
{
    run(d, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (alkalmazas INTEGER NOT NULL, verzio INTEGER NOT NULL)").arg(kVersionTable));
    run(d, QStringLiteral("DELETE FROM %1").arg(kVersionTable));
    run(d, QStringLiteral("INSERT INTO %1 (alkalmazas, verzio) VALUES (?, ?)").arg(kVersionTable), {kApplicationId, kSchemaVersion});
}

void syncKeySequences(const QSqlDatabase &d)
{
    for (const TableDef &t : schema())
        for (const FieldDef &f : t.fields)
            if (f.type == FieldType::AutoIncrement)
                run(d, QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), COALESCE(MAX(%2), 0) + 1, false) FROM %1")
                           .arg(t.name.toLower(), f.name.toLower()));
}

// List indexes built before they took the embedded engine's null order: their definition names no
// null order at all.
static QStringList indexesWithoutNullOrder(const QSqlDatabase &d)
{
    QStringList layout, out;
    for (const TableDef &t : schema())
        for (const IndexDef &ix : t.indexes)
            if (listIndex(ix)) layout << ix.name.toLower();
    QSqlQuery q = run(d, QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                                        "AND indexdef NOT LIKE '%NULLS %'"));
    while (q.next())
        if (layout.contains(q.value(0).toString())) out << q.value(0).toString();
    return out;
}

static int serverSchemaVersion(const QSqlDatabase &d)
{
    const bool marked = SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                                 "WHERE table_schema = current_schema() AND table_name = ?"),
                               0, {kVersionTable}) > 0;
    if (!marked || SqlInt(d, QStringLiteral("SELECT alkalmazas FROM %1").arg(kVersionTable), 0) != kApplicationId)
        throw DbError(QStringLiteral("Az adatbázis nem QTX Mirabox adatbázis."));
    const int version = SqlInt(d, QStringLiteral("SELECT verzio FROM %1").arg(kVersionTable), 0);
    if (version > kSchemaVersion)
        throw DbError(newerLayoutMessage(version));
    return version;
}

QSqlDatabase openServerDatabase(const QString &entry, const QString &connection, const Populate &populate)
{
    return setUpOrClose(connectServer(entry, connection), connection, [&](const QSqlDatabase &d) {
        // Decided under the write lock: two programs starting on an empty database build it once.
        Transaction tx(d);
        if (serverDatabaseIsEmpty(d)) {
            createOrUpgradeSchema(d);
            loadSeed(d);
            if (populate) populate(d);
            syncKeySequences(d);
        } else {
            const bool older = serverSchemaVersion(d) < kSchemaVersion;
            const QStringList stale = indexesWithoutNullOrder(d);
            // Rebuilt in the order the lists read them (the names come from the catalog).
            for (const QString &name : stale) run(d, QStringLiteral("DROP INDEX %1").arg(name));
            if (older || !stale.isEmpty()) createOrUpgradeSchema(d);
        }
        tx.commit();
    });
}

QString sessionPassword(const QString &entry)
{
    return typedPasswords().value(describeServer(parseServerEntry(entry)));
}

void forgetServerPasswords() { typedPasswords().clear(); }

} // namespace store
