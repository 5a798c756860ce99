#pragma once
// Buying or selling the current item of the item list in one step: partner, quantity and price
// are asked first, then an unposted one-line document is built (and, in the fast sale, posted).
#include "masterdata/ItemRecord.h"

#include <QSqlDatabase>
#include <QString>

struct TBeall;

namespace movements {

extern const QString kServiceNotReceivable;

// A receipt of the item: partner (its default supplier or the supplier picker), quantity and
// price prompts, then the numbered unposted receipt. -1 when a prompt was cancelled (nothing made).
// Throws DbError with kServiceNotReceivable for an item without stock tracking, before any prompt.
int QuickPurchase(const QSqlDatabase &d, const TBeall &s, const masterdata::ItemRecord &item);

// A delivery note of the item: the customer picker (or the fast-sale partner when fast), the
// quantity (limited by the stock for stock-kept items), the price, then the numbered document;
// fast: posted at once as the document list's "Könyvel" does. -1 when cancelled (nothing made).
int QuickSale(const QSqlDatabase &d, const TBeall &s, const masterdata::ItemRecord &item, bool fast);

} // namespace movements
