#pragma once
// Lists of the item master over a category range: the item list, the stock lists at book and at
// retail price, the inventory count sheet, the price lists, and the printout of a saved stock
// snapshot. They read the current items only (no movements). A range takes the live items whose
// category code lies between the two codes, both included, compared as strings; an item without
// a category is outside every range, and a range whose first code sorts after the last is empty.
#include "reports/engine/Report.h"

#include <QSqlDatabase>

namespace reports {

// qrCikkszam: every field of the item, grouped by category.
ReportDefinition ItemListReport(const QString &first, const QString &last);

// qrKeszlet: stock at book price with category and overall totals. Without zeroStock only
// positive stock is listed. The minimum-stock mode lists tracked items with a minimum whose stock
// is at or below it (zero stock always included), with their supplier.
ReportDefinition StockReport(const QString &first, const QString &last, bool zeroStock, bool minimumMode = false);

// qrKeszlet2: stock at retail price.
ReportDefinition StockRetailReport(const QString &first, const QString &last, bool zeroStock);

// qrLeltarlap: the count sheet; only items whose category is in the category table.
ReportDefinition CountSheetReport(const QString &first, const QString &last);

// The price lists: items with arlistaba 'I' whose category is in the category table.
enum class PriceList {
    Detailed,           // qrArlista: by category, with the chosen price columns
    DetailedByName,     // qrArlista_nev: by name, no groups
    TwoColumns,         // qrArlista2: two page columns, retail price
    TwoColumnsByName,   // qrArlista2_nev
    Compact,            // qrArlista3: A4 landscape, four page columns, small type
};
ReportDefinition PriceListReport(const QSqlDatabase &db, PriceList kind, const QString &first, const QString &last, bool bookPrice = false,
                                 bool retailPrice = true);

// "Raktári készletek mentése": the snapshot of one day (datum as yyyy.mm.dd) at book price.
ReportDefinition SnapshotReport(const QString &datum);

} // namespace reports
