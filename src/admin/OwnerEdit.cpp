/*
 * Stores the owner's data after checking the right again and checking each field's length against
 * the tulajdonos table definition. It then reloads the settings into live. The first field that is
 * too long stops the save with a message naming its caption. A DbError from saving or reloading
 * shows the message and returns false.
 */
#include "admin/OwnerEdit.h"

#include "admin/Rights.h"
#include "base/Interaction.h"
#include "store/Schema.h"
#include "store/SettingsChange.h"
#include "store/Sql.h"

namespace admin {

bool StoreOwner(const QSqlDatabase &d, const store::OwnerRecord &owner, TBeall &live)
{
    if (!CheckRightAgain(d, QStringLiteral("aTulajdonos"), live)) return false;
    // Each row pairs an owner member with its column name and the Hungarian caption shown in the
    // error.
    const struct {
        const QString *value;
        const char *field;
        const char *caption;
    } fields[] = {
        {&owner.tulajdonos, "tulajdonos", "tulajdonos"}, {&owner.telefon, "telefon", "telefon"},
        {&owner.mobil, "mobil", "mobil"},                {&owner.fax, "fax", "fax"},
        {&owner.irsz, "irsz", "irsz"},                   {&owner.varos, "varos", "város"},
        {&owner.cim, "cim", "cím"},                      {&owner.tirsz, "tirsz", "telephely irsz"},
        {&owner.tvaros, "tvaros", "telephely város"},    {&owner.tcim, "tcim", "telephely cím"},
        {&owner.adoszam, "adoszam", "adószám"},          {&owner.bankszamlaszam, "bankszamlaszam", "bankszámlaszám"},
        {&owner.ugyvez, "ugyvez", "aláíró"},
    };
    const store::TableDef *t = store::tableDef(QStringLiteral("tulajdonos"));
    for (const auto &f : fields) {
        // When the table or the field is not defined, or its width is 0, that field is not
        // checked.
        const store::FieldDef *def = t ? t->field(QLatin1String(f.field)) : nullptr;
        if (def && def->width > 0 && f.value->size() > def->width) {
            ui().error(QStringLiteral("A(z) „%1” legfeljebb %2 karakter lehet.").arg(QString::fromUtf8(f.caption)).arg(def->width));
            return false;
        }
    }
    try {
        store::saveOwner(d, owner);
        // The reload runs only after a successful save, so live holds what was stored.
        store::reloadSettings(d, live);
    } catch (const DbError &e) {
        ui().error(QStringLiteral("A tulajdonos adatainak mentése sikertelen\r\n") + e.message());
        return false;
    }
    return true;
}

} // namespace admin
