#include "store/Dialect.h"

#include "store/Collation.h"

namespace store {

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
