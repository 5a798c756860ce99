#include "movements/QuickTrade.h"

#include "app/Interaction.h"
#include "movements/Documents.h"
#include "movements/Posting.h"
#include "store/Settings.h"
#include "store/Sql.h"

namespace movements {

bool ReadQuickItem(const QSqlDatabase &d, const QString &cikkszam, QuickItem &item)
{
    QSqlQuery q = store::run(d, QStringLiteral("SELECT cikkszam, fiktiv, ugyfel, db, ubeszar, nyilv_ar, kisker_ar "
                                               "FROM cikkszam WHERE cikkszam=?"), {cikkszam});
    if (!q.next()) return false;
    item.cikkszam = q.value(0).toString();
    item.fiktiv = q.value(1).toString();
    item.ugyfel = q.value(2).toInt();
    item.db = q.value(3).toDouble();
    item.ubeszar = q.value(4).toDouble();
    item.nyilv_ar = q.value(5).toDouble();
    item.kisker_ar = q.value(6).toDouble();
    return true;
}

int QuickPurchase(const QSqlDatabase &d, const TBeall &s, const QuickItem &item)
{
    const int partner = item.ugyfel > 0 ? item.ugyfel : ui().pickCustomer(false);
    if (partner < 0) return -1;
    double quantity = 1;
    if (!ui().askNumber(QStringLiteral("Mennyiség"), QStringLiteral("Add meg a mennyiséget"), quantity)) return -1;
    double price = item.ubeszar != 0 ? item.ubeszar : item.nyilv_ar;
    if (!s.arnemkell && !ui().askNumber(QStringLiteral("Ár"), QStringLiteral("Ár"), price)) return -1;
    return CreateOneLineDocument(d, s, QStringLiteral("B"), item.cikkszam, partner, price, item.kisker_ar,
                                 item.nyilv_ar, quantity);
}

int QuickSale(const QSqlDatabase &d, const TBeall &s, const QuickItem &item, bool fast)
{
    const int partner = fast ? s.gyorsugyfel : ui().pickCustomer(true);
    if (partner == -1) return -1;
    double quantity = 1;
    const bool stockKept = item.fiktiv != QLatin1String("I");
    const bool ok = stockKept
        ? ui().askQuantity(QStringLiteral("Mennyiség"), QStringLiteral("Add meg a mennyiséget"), quantity, item.db)
        : ui().askNumber(QStringLiteral("Mennyiség"), QStringLiteral("Add meg a mennyiséget"), quantity);
    if (!ok) return -1;
    double price = item.kisker_ar;
    if (!s.arnemkell && !ui().askNumber(QStringLiteral("Ár"), QStringLiteral("Ár"), price)) return -1;
    const int id = CreateOneLineDocument(d, s, QStringLiteral("S"), item.cikkszam, partner, price, item.kisker_ar,
                                         item.nyilv_ar, quantity);
    if (fast) PostFromList(d, s, id);
    return id;
}

} // namespace movements
