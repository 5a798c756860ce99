#include "movements/QuickTrade.h"

#include "base/Interaction.h"
#include "base/Messages.h"
#include "movements/DocumentTypes.h"
#include "movements/Documents.h"
#include "movements/Editor.h"
#include "movements/Posting.h"
#include "store/Settings.h"
#include "store/Sql.h"

namespace movements {

const QString kServiceNotReceivable = QStringLiteral("Készlet követés nélküli terméket nem lehet bevételezni.");

int QuickPurchase(const QSqlDatabase &d, const TBeall &s, const masterdata::ItemRecord &item)
{
    if (item.fiktiv == QLatin1String("I")) throw DbError(kServiceNotReceivable);
    const int defaultSupplier = item.ugyfel.toInt();
    const int partner = defaultSupplier > 0 ? defaultSupplier : ui().pickCustomer(false);
    if (partner < 0) return -1;
    double quantity = 1;
    if (!ui().askNumber(msg::kQuantityCaption, msg::kQuantityPrompt, quantity)) return -1;
    double price = PurchasePrice(item);
    if (!s.arnemkell && !ui().askNumber(msg::kPriceCaption, msg::kPriceCaption, price)) return -1;
    return CreateOneLineDocument(d, s, QStringLiteral("B"), item.cikkszam, partner, price, item.kisker_ar,
                                 item.nyilv_ar, quantity);
}

int QuickSale(const QSqlDatabase &d, const TBeall &s, const masterdata::ItemRecord &item, bool fast)
{
    const int partner = fast ? s.gyorsugyfel : ui().pickCustomer(true);
    if (partner == -1) return -1;
    double quantity = 1;
    const bool stockKept = item.fiktiv != QLatin1String("I");
    const bool ok = stockKept
        ? ui().askQuantity(msg::kQuantityCaption, msg::kQuantityPrompt, quantity, item.db)
        : ui().askNumber(msg::kQuantityCaption, msg::kQuantityPrompt, quantity);
    if (!ok) return -1;
    double price = item.kisker_ar;
    if (!s.arnemkell && !ui().askNumber(msg::kPriceCaption, msg::kPriceCaption, price)) return -1;
    const int id = CreateOneLineDocument(d, s, QStringLiteral("S"), item.cikkszam, partner, price, item.kisker_ar,
                                         item.nyilv_ar, quantity);
    if (fast) PostFromList(d, s, id);
    return id;
}

} // namespace movements
