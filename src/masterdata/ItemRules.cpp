#include "masterdata/ItemRules.h"

#include "store/Settings.h"
#include "store/Sql.h"

namespace masterdata {

void applyItemStoreRules(const QSqlDatabase &d, const TBeall &s, const QString &cikkszam)
{
    if (s.aregyezo)
        store::run(d, QStringLiteral("UPDATE cikkszam SET kisker_ar = nyilv_ar WHERE cikkszam = ?"), {cikkszam});
}

} // namespace masterdata
