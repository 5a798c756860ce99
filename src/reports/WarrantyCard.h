#pragma once
// The warranty card ("Garanciajegy") of one document: its lines with their serial numbers.
#include "reports/engine/Report.h"

#include <QSqlDatabase>

namespace reports {

// A4 portrait; printed even for a document without lines. A compilation (type "O") has no
// customer block and reads "Összeállítás" instead of "szállítólevél". Throws DbError.
ReportDefinition WarrantyCard(const QSqlDatabase &db, int mozgas);

} // namespace reports
