#include "store/Dialect.h"

namespace store {

Engine engineOf(const QSqlDatabase &d)
{
    return d.driverName() == QLatin1String("QPSQL") ? Engine::Postgres : Engine::Sqlite;
}

QString nameCollation(Engine e)
{
    return e == Engine::Postgres ? QStringLiteral(" COLLATE \"hu-x-icu\"") : QStringLiteral(" COLLATE NOCASE");
}

QString nameCollation(const QSqlDatabase &d) { return nameCollation(engineOf(d)); }

QString rowIdColumn(const QSqlDatabase &d)
{
    return isPostgres(d) ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

} // namespace store
