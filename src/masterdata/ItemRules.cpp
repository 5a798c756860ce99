/*
 * Applies the item save rules: a short name taken from the name and, when aregyezo is set, the
 * book price copied as the retail price, either on a record in memory or on a stored row.
 */
#include "masterdata/ItemRules.h"

#include "masterdata/Items.h"
#include "store/Settings.h"
#include "store/Sql.h"

namespace masterdata {

QString ShortNameFromName(const QString &name) { return name.left(kShortNameLength).toUpper(); }

void applyItemTableRules(const TBeall &s, ItemRecord &item)
{
    if (s.aregyezo) item.kisker_ar = item.nyilv_ar;
    if (item.pgepnev.isEmpty()) item.pgepnev = ShortNameFromName(item.cikkszam_nev);
}

void applyItemStoreRules(const QSqlDatabase &d, const TBeall &s, const QString &cikkszam)
{
    if (s.aregyezo)
        store::run(d, QStringLiteral("UPDATE cikkszam SET kisker_ar = nyilv_ar WHERE cikkszam = ?"), {cikkszam});
}

} // namespace masterdata
