#pragma once
// The check after an import: breaks of the imported data that the shop should know about. Read
// only; nothing is mended, and the program works on such a database as the old one did.
#include "admin/legacy/LegacyReport.h"

#include <QSqlDatabase>

namespace admin::legacy {

// Per item, the stock against the last stock card row; the stock card chain (each row opens
// where the one before it closed); the cash box chain; document totals against their lines;
// lines naming items and documents naming partners that are not there.
QList<Break> checkImportedData(const QSqlDatabase &d);

} // namespace admin::legacy
