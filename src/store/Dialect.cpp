#include "store/Dialect.h"

#include "store/Collation.h"

#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace store {

PGconn *serverHandle(const QSqlDriver *driver)
{
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL) return nullptr;
    const QVariant h = driver->handle();
    // PGconn is libpq's name for struct pg_conn; the driver registers it under either.
    if (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0) return nullptr;
    return *static_cast<PGconn *const *>(h.data());
}

bool connectionLost(const QSqlDriver *driver)
{
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL) return false;
    // A connection whose reopening failed stays closed until the next try.
    if (!driver->isOpen()) return true;
    PGconn *c = serverHandle(driver);
    return !c || PQstatus(c) == CONNECTION_BAD;
}

bool connectionLost(const QSqlDatabase &d) { return d.isValid() && connectionLost(d.driver()); }

bool engineInTransaction(const QSqlDatabase &d)
{
    if (!d.isValid() || !d.isOpen()) return false;
    if (isPostgres(d)) {
        PGconn *c = serverHandle(d.driver());
        const PGTransactionStatusType t = c ? PQtransactionStatus(c) : PQTRANS_UNKNOWN;
        return t == PQTRANS_INTRANS || t == PQTRANS_INERROR || t == PQTRANS_ACTIVE;
    }
    const QVariant h = d.driver()->handle();
    sqlite3 *handle = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.data()) : nullptr;
    return handle && sqlite3_get_autocommit(handle) == 0;
}

void tuneFileConnection(const QSqlDatabase &d)
{
    const QVariant h = d.driver()->handle();
    sqlite3 *handle = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.data()) : nullptr;
    if (!handle) return;
    // A statement comparing a field with a bound pattern (the filters' GLOB) is otherwise prepared
    // anew on every run, for a plan the pattern could change (an index range for a fixed prefix);
    // the filters' patterns never have one.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    // The engine's own 2 MB hold a tenth of a big shop's items: the lists would read the rest of
    // their pages from the system for every keystroke. Taken only as pages are read.
    sqlite3_exec(handle, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
}

Engine engineOf(const QSqlDatabase &d)
{
    return d.driverName() == QLatin1String("QPSQL") ? Engine::Postgres : Engine::Sqlite;
}

QString caseFoldCollation(Engine e)
{
    return e == Engine::Postgres ? QStringLiteral(" COLLATE \"hu-x-icu\"") : QStringLiteral(" COLLATE NOCASE");
}

QString caseFoldCollation(const QSqlDatabase &d) { return caseFoldCollation(engineOf(d)); }

QString nameOrderCollation(const QSqlDatabase &d)
{
    return isPostgres(d) ? caseFoldCollation(Engine::Postgres) : QStringLiteral(" COLLATE ") + nameCollation();
}

QString rowIdColumn(const QSqlDatabase &d)
{
    return isPostgres(d) ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

} // namespace store
