#pragma once
// "Napi cassa": the cash box entries with their opening balance, change and closing balance.
#include "reports/engine/Report.h"

#include <QDate>

namespace reports {

// The entries of one day (day valid), or all entries (day null). The heading shows the day when
// showDay is set (the daily report); the window's print leaves it empty even while it filters.
ReportDefinition CashReport(const QDate &day, bool showDay);

} // namespace reports
