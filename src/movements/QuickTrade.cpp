/*
 * Builds a one-line receipt or delivery note for a single item after asking for the partner,
 * quantity and price through ui(). ReadQuickItem fills the item values both builders use, and the
 * fast sale posts through PostFromList.
 */
#include "movements/QuickTrade.h"

#include "base/Interaction.h"
#include "movements/Documents.h"
#include "movements/Editor.h"
#include "movements/Posting.h"
#include "store/Settings.h"
#include "store/Sql.h"

namespace movements {

bool ReadQuickItem(const QSqlDatabase &d, const QString &cikkszam, QuickItem &item)
{
    // ReadItem gives an empty code for an unknown item, which returns false and leaves item
    // untouched.
    const TCikk c = ReadItem(d, cikkszam);
    if (c.cikkszam.isEmpty()) return false;
    item.cikkszam = c.cikkszam;
    item.fiktiv = c.fiktiv;
    item.ugyfel = SqlInt(d, QStringLiteral("SELECT ugyfel FROM cikkszam WHERE cikkszam=?"), 0, {cikkszam});
    item.db = c.db;
    item.ubeszar = c.ubeszar;
    item.nyilv_ar = c.nyilv_ar;
    item.kisker_ar = c.kisker_ar;
    return true;
}

int QuickPurchase(const QSqlDatabase &d, const TBeall &s, const QuickItem &item)
{
    // A positive partner on the item is used without asking. Otherwise the picker decides, and a
    // negative result cancels.
    const int partner = item.ugyfel > 0 ? item.ugyfel : ui().pickCustomer(false);
    if (partner < 0) return -1;
    double quantity = 1;
    if (!ui().askNumber(QStringLiteral("Mennyiség"), QStringLiteral("Add meg a mennyiséget"), quantity)) return -1;
    // The default is the last purchase price, or the book price when that is 0. With arnemkell the
    // price prompt is skipped and this default stays.
    double price = item.ubeszar != 0 ? item.ubeszar : item.nyilv_ar;
    if (!s.arnemkell && !ui().askNumber(QStringLiteral("Ár"), QStringLiteral("Ár"), price)) return -1;
    return CreateOneLineDocument(d, s, QStringLiteral("B"), item.cikkszam, partner, price, item.kisker_ar,
                                 item.nyilv_ar, quantity);
}

int QuickSale(const QSqlDatabase &d, const TBeall &s, const QuickItem &item, bool fast)
{
    // A fast sale takes the configured partner without asking, and only -1 cancels here.
    const int partner = fast ? s.gyorsugyfel : ui().pickCustomer(true);
    if (partner == -1) return -1;
    double quantity = 1;
    const bool stockKept = item.fiktiv != QLatin1String("I");
    // Stock-kept items ask through askQuantity with the item's stock passed along. Service items
    // ('I') take a plain number.
    const bool ok = stockKept
        ? ui().askQuantity(QStringLiteral("Mennyiség"), QStringLiteral("Add meg a mennyiséget"), quantity, item.db)
        : ui().askNumber(QStringLiteral("Mennyiség"), QStringLiteral("Add meg a mennyiséget"), quantity);
    if (!ok) return -1;
    double price = item.kisker_ar;
    if (!s.arnemkell && !ui().askNumber(QStringLiteral("Ár"), QStringLiteral("Ár"), price)) return -1;
    const int id = CreateOneLineDocument(d, s, QStringLiteral("S"), item.cikkszam, partner, price, item.kisker_ar,
                                         item.nyilv_ar, quantity);
    // PostFromList shows its own messages, and the id is returned whether or not posting
    // succeeded.
    if (fast) PostFromList(d, s, id);
    return id;
}

} // namespace movements
