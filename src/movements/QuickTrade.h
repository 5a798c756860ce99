#pragma once
// Buying or selling the current item of the item list in one step: partner, quantity and price
// are asked first, then an unposted one-line document is built (and, in the fast sale, posted).
#include <QSqlDatabase>
#include <QString>

struct TBeall;

namespace movements {

// The fields of the current item the quick paths read.
struct QuickItem {
    QString cikkszam;
    QString fiktiv;
    int ugyfel = 0;         // default supplier; 0 or less: none
    double db = 0;
    double ubeszar = 0;
    double nyilv_ar = 0;
    double kisker_ar = 0;
};

// Reads the item's fields by code (deleted items too). False when there is no such item.
bool ReadQuickItem(const QSqlDatabase &d, const QString &cikkszam, QuickItem &item);

// A receipt of the item: partner (its default supplier or the supplier picker), quantity and
// price prompts, then the numbered unposted receipt. -1 when a prompt was cancelled (nothing made).
int QuickPurchase(const QSqlDatabase &d, const TBeall &s, const QuickItem &item);

// A delivery note of the item: the customer picker (or the fast-sale partner when fast), the
// quantity (limited by the stock for stock-kept items), the price, then the numbered document;
// fast: posted at once as the document list's "Könyvel" does. -1 when cancelled (nothing made).
int QuickSale(const QSqlDatabase &d, const TBeall &s, const QuickItem &item, bool fast);

} // namespace movements
