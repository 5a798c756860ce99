#pragma once
// FIFO stock value: the stock on hand is taken to be the newest goods receipts, newest first, each
// receipt line valued at its own price. The layers go to the work table fifo (through the staging
// table fifotmp) and are printed by qrFifo.
#include "reports/engine/Report.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace reports {

// One counted receipt line of an item, newest document first.
struct FifoReceipt {
    QString cikkszam;
    double db = 0, ar = 0;
    double stock = 0;       // the item's stock when the calculation started
};

struct FifoLayer {
    QString cikkszam;
    double ar = 0, db = 0, osszdb = 0;
};

// The layers of receipt lines grouped by item (item after item, newest first within one). Stock
// beyond the summed receipts is left unvalued; the line after the one that used the stock up still
// gives a layer of 0; a negative line gives a negative layer and leaves more stock to cover.
QList<FifoLayer> FifoLayers(const QList<FifoReceipt> &receipts);

// Empties fifotmp and fifo and fills them for the category range (both ends included), in one
// transaction. progress(done, total) is told as staged lines are walked; returning false stops and
// rolls back. Throws DbError. Returns the layers written.
int CalculateFifo(const QSqlDatabase &db, const QString &categoryFrom, const QString &categoryTo,
                  const std::function<bool(int done, int total)> &progress = {});

// qrFifo over the layers of the last calculation; caption is the range "first - last".
ReportDefinition FifoReport(const QString &caption);

} // namespace reports
