#pragma once
// Stock that needs a look: items at or below their minimum, and items in stock whose last purchase
// or last sale lies before a cut-off date.
#include "reports/engine/Report.h"

#include <QDate>
#include <QSqlDatabase>

namespace reports {

// The minimum-stock window's rows: stocked items not deleted with a positive minimum and stock not
// above it, suppliers joined where there is one. orderBy: one of MinStockFields(); empty: item code.
QString MinStockSql(const QSqlDatabase &db, const QString &orderBy = {});
QStringList MinStockFields();

// qrMinKeszlet: the same items with a minimum other than 0 and a supplier, grouped by supplier.
// A range (both codes given) or a supplier (>= 0) narrows it; neither: every such item.
ReportDefinition MinStockReport(const QSqlDatabase &db, const QString &categoryFrom, const QString &categoryTo,
                                int supplier = -1);

// qrElfekvo: items not deleted with positive stock whose last stock card row of the basis type
// ('B' purchase, 'S' sale) is dated before cutoff, in the category range. Items without such a
// row are not listed.
ReportDefinition SlowMovingReport(QChar basis, const QString &categoryFrom, const QString &categoryTo, const QDate &cutoff);

} // namespace reports
