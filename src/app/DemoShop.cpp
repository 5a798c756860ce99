#include "app/DemoShop.h"

#include "store/Database.h"
#include "store/Sql.h"

#include <QDir>

void PopulateDemoShop(const QSqlDatabase &d)
{
    const QDir dir(QStringLiteral(":/data/demo"));
    for (const char *table : {"kategoria", "szarmazas", "ugyfel", "cikkszam"})
        store::loadTsv(d, QLatin1String(table), dir.filePath(QLatin1String(table) + QStringLiteral(".tsv")));
    ExecSql(d, QStringLiteral("UPDATE tulajdonos SET tulajdonos=?, telefon=?, irsz=?, varos=?, cim=?, adoszam=?"),
            {QStringLiteral("Mirabox Minta Barkácsbolt Kft."), QStringLiteral("06-1-555-0100"), QStringLiteral("1111"),
             QStringLiteral("Budapest"), QStringLiteral("Minta utca 1."), QStringLiteral("12345678-2-43")});
    ExecSql(d, QStringLiteral("UPDATE beallit SET gyorsugyfel=8"));
}
