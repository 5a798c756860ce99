#include "listmodel/ListCounter.h"

#include "store/Collation.h"
#include "store/Database.h"
#include "store/Dialect.h"
#include "store/Sql.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QHash>
#include <QMutexLocker>
#include <QSqlError>

namespace {

// Counters by the name of the connection they serve; made and dropped on the window thread.
QHash<QString, ListCounter *> &counters()
{
    static QHash<QString, ListCounter *> all;
    return all;
}

void dropAll()
{
    const QStringList names = counters().keys();
    for (const QString &name : names) ListCounter::drop(name);
}

QString identityOf(const QSqlDatabase &db)
{
    return QStringList{db.driverName(), db.databaseName(), db.hostName(), QString::number(db.port()), db.userName(),
                       db.connectOptions()}
        .join(u'\x1f');
}

} // namespace

ListCounter *ListCounter::of(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen()) return nullptr;
    const QString name = db.databaseName();
    if (!store::isPostgres(db) && (name.isEmpty() || name == QLatin1String(":memory:") || name.contains(QLatin1String("mode=memory"))))
        return nullptr;
    const QString identity = identityOf(db);
    ListCounter *&c = counters()[db.connectionName()];
    if (c && c->m_identity == identity) return c;
    if (c) drop(db.connectionName());
    static bool cleanupRegistered = false;
    if (!cleanupRegistered) {
        // Threads and connections end before the application and the SQL drivers do.
        qAddPostRoutine(dropAll);
        store::onDatabaseClosing(&ListCounter::drop);
        cleanupRegistered = true;
    }
    ListCounter *made = new ListCounter(db, identity);
    counters().insert(db.connectionName(), made);
    return made;
}

void ListCounter::drop(const QString &connection)
{
    ListCounter *c = counters().take(connection);
    delete c;
}

ListCounter::ListCounter(const QSqlDatabase &db, QString identity)
    : m_identity(std::move(identity)), m_source(db.connectionName())
{
    static QAtomicInteger<int> serial;
    m_name = QStringLiteral("mirabox_counter_%1").arg(serial.fetchAndAddRelaxed(1));
    m_thread.setObjectName(QStringLiteral("ListCounter"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
}

ListCounter::~ListCounter()
{
    {
        QMutexLocker lock(&m_lock);
        m_jobs.clear();
    }
    // The connection belongs to the counter's thread: it is closed there, then removed here.
    QMetaObject::invokeMethod(m_worker, [this] { closeConnection(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    QSqlDatabase::removeDatabase(m_name);
}

quint64 ListCounter::post(const void *owner, Work work)
{
    static QAtomicInteger<quint64> tickets;
    const quint64 ticket = tickets.fetchAndAddRelaxed(1) + 1;
    {
        QMutexLocker lock(&m_lock);
        m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(), [owner](const Job &j) { return j.owner == owner; }), m_jobs.end());
        m_jobs.append({owner, ticket, std::move(work)});
    }
    QMetaObject::invokeMethod(m_worker, [this] { drain(); }, Qt::QueuedConnection);
    return ticket;
}

void ListCounter::drain()
{
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&m_lock);
            if (m_jobs.isEmpty()) return;
            job = m_jobs.takeFirst();
        }
        QString error;
        QVariantList values;
        for (int attempt = 0; attempt < 2; ++attempt) {
            error.clear();
            try {
                const QSqlDatabase d = connection(&error);
                if (error.isEmpty()) values = job.work(d);
            } catch (const DbError &e) {
                error = e.message();
            }
            // A connection the server dropped is opened afresh and the count, which only reads,
            // asked once more.
            if (error.isEmpty() || !QSqlDatabase::contains(m_name) || !store::connectionLost(QSqlDatabase::database(m_name, false)))
                break;
            closeConnection();
        }
        emit counted(job.ticket, values, error);
    }
}

// Opened at the first piece of work, on the counter's thread, like the window's connection but
// for reading only.
QSqlDatabase ListCounter::connection(QString *error)
{
    // Cloned by name: the form meant for another thread. The window's connection outlives this
    // counter (the store drops the counter first). A clone closed after a lost connection opens again.
    QSqlDatabase d = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                    : QSqlDatabase::cloneDatabase(m_source, m_name);
    if (d.isOpen()) return d;
    if (!d.open()) {
        *error = store::explainEngineError(d.lastError().text());
        return {};
    }
    try {
        store::registerCollations(d);
        store::tuneFileConnection(d);
        store::run(d, store::isPostgres(d) ? QStringLiteral("SET default_transaction_read_only = on") : QStringLiteral("PRAGMA query_only = ON"));
    } catch (const DbError &e) {
        *error = e.message();
        d.close();
        return {};
    }
    return d;
}

void ListCounter::closeConnection()
{
    if (!QSqlDatabase::contains(m_name)) return;
    QSqlDatabase::database(m_name, false).close();
}
