/*
 * Sets every cikkszam stock db within 0.0001 of zero, but not exactly zero, to 0.
 */
#include "movements/StockRounding.h"

#include "store/Sql.h"

void CleanStockRounding(const QSqlDatabase &d)
{
    ExecSql(d, QStringLiteral("UPDATE cikkszam SET db=0 WHERE db BETWEEN -0.0001 AND 0.0001 AND db <> 0"));
}
