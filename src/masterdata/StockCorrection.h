#pragma once
// Stock changes without a document: the single inventory correction ("Korr.bevét"/"Korr.kiadás")
// and the stock modification run ("Módosít") that applies counted stocks. Both write an 'L' row on
// the stock card and a leltarkorr row per item, numbered from one correction sequence.
//
// Every booking is one transaction, and stock moves as db = db + change computed inside it, so a
// receipt posted by another program at the same time is never overwritten.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace masterdata {

// zaro of the item's stock card row with the largest id; 0 when the item has no card row.
double LastClosingBalance(const QSqlDatabase &d, const QString &cikkszam);

// Largest leltarkorr.mozgas + 1 (1 on an empty table).
int NextCorrectionNumber(const QSqlDatabase &d);

// Books a single correction of quantity in the direction (+1 receipt, -1 issue): the card row
// (last closing / change / last closing + change), the stock change and the leltarkorr row with
// the memo, as one transaction. Returns the correction number. Throws DbError (nothing written).
int BookStockCorrection(const QSqlDatabase &d, const QString &cikkszam, double quantity, int direction,
                        const QString &memo, const QDate &day = QDate::currentDate());

// The first stock of a brand-new item (typed in the item editor or given by an import file), on a
// row stored with stock 0: an opening correction from 0 with its card row and its correction row
// ("Nyitókészlet"), so the card explains the stock from the first day. An item without stock
// keeping (fiktiv 'I') takes the quantity as it is, without a card row; 0 writes nothing. Joins the
// caller's transaction. Throws DbError.
void BookOpeningStock(const QSqlDatabase &d, const QString &cikkszam, double quantity, const QString &fiktiv,
                      const QDate &day = QDate::currentDate());

// A stored correction as the read-only view shows it.
struct StoredCorrection {
    int mozgas = 0;
    QString cikkszam;
    QDate datum;
    double db = 0;
    QString megjegyzes;
    int direction = 1;      // the sign of its stock card row (+1 when there is none)
};
// False when no correction has the number.
bool ReadStockCorrection(const QSqlDatabase &d, int mozgas, StoredCorrection &out);

// Stores a counted stock ("új készlet") typed in the modification window; a null value clears it.
void SetCountedStock(const QSqlDatabase &d, const QString &cikkszam, const QVariant &ujdb);
// "Alaphelyzet": every counted stock cleared.
void ClearCountedStocks(const QSqlDatabase &d);

// Live stock-tracked items whose counted stock is set and differs from the stock.
int CountedDifferences(const QSqlDatabase &d);

// "Módosít": for every live stock-tracked item whose counted stock is set and differs from the
// stock, in code order, a card row (last closing / new − stock / new), a correction row with the
// next number and "Készletfrissítés: yyyy.mm.dd", and db moved by the difference. One
// transaction; the counted stocks stay. progress(done, total) is called per item (total first
// with done 0). Returns the number of items booked. Throws DbError (nothing written).
int ApplyCountedStocks(const QSqlDatabase &d, const QDate &day = QDate::currentDate(),
                       const std::function<void(int done, int total)> &progress = {});

} // namespace masterdata
