#pragma once
// The stock, price-list, snapshot and movement reports of the command line's catalog.
#include "reports/ReportCatalog.h"

namespace reports {

QList<CatalogEntry> StockReportCatalog();

} // namespace reports
