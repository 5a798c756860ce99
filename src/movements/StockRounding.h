#pragma once
#include <QSqlDatabase>

// Stocks of rounding noise (between -0.0001 and 0.0001) become 0; run at every start.
void CleanStockRounding(const QSqlDatabase &d);
