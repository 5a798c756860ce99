#pragma once
// Posting: a document's lines become stock changes and stock card rows; the same routine with the
// reversal flag undoes them. The only way ordinary documents move cikkszam.db.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct TBeall;

namespace movements {

// Posts (reversing false) or undoes (reversing true) the document, as one transaction or inside
// the caller's: the cash box entry when cassaba is 'I', then per line a stock card row and the
// stock change. Neither reads nor sets konyvelve/storno: the caller checks and sets them, in the
// same transaction. Lines of unknown items are skipped. Any failure rolls everything back and
// throws DbError.
void PostDocument(const QSqlDatabase &d, const TBeall &s, const QString &type, int mozgas, bool reversing);
void PostDocument(const QString &type, int mozgas, bool reversing);

// Book price after a receipt of quantity q at price p: the weighted average of the stored stock
// value and the receipt; p itself when stock + q is 0. Reads the stored row, so a second line of
// the same item sees what the first left.
double WeightedBookPrice(const QSqlDatabase &d, const QString &cikkszam, double price, double quantity);

struct StockCardLine {
    QString cikkszam;
    int mozgas = 0;
    int sor = 0;
    QString megjegyzes;
    QString fiktiv;          // the item's flag: 'I' keeps opening and closing stock at 0
    QVariant datum;          // document date as stored
    bool reversing = false;
    double ar = 0;           // unit price of the line
    double db = 0;           // line quantity, positive in the sense of the type
    double stockBefore = 0;  // the item's stock before the change
    int ugyfel = 0;
    QString prntip;
    int mozgaz = 0;
};

// Appends the stock card row of one line (a reversal row has sor + 1000, torol 'I' and the opposite
// sign). Types that move no stock write nothing and return false. A failed insert throws DbError:
// a stock change without its card row would break the card.
bool WriteStockCardRow(const QSqlDatabase &d, const StockCardLine &line);

// "Könyvel" of the document list: refuses a document already posted, otherwise marks it posted,
// stores the header and posts it, in one transaction. Messages go through ui(). True when posted.
bool PostFromList(const QSqlDatabase &d, const TBeall &s, int mozgas);
bool PostFromList(int mozgas);

} // namespace movements

