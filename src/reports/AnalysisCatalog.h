#pragma once
// The partner, stock-analysis and sales reports of the command line.
#include "reports/ReportCatalog.h"

namespace reports {

QList<CatalogEntry> AnalysisReportCatalog();

} // namespace reports
