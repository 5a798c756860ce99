#pragma once
// Reports over posted documents and the stock card for a period, the stock change of a period,
// and the number rule of the document search. Counted documents are posted, not reversed, and
// dated inside the period, both ends included; a period whose start is after its end counts none.
#include "reports/Periods.h"
#include "reports/engine/Report.h"

#include <QDate>

namespace reports {

// qrEgyCikkMozog: the lines of counted documents for one item, grouped by type with totals.
ReportDefinition ItemMovesReport(const QString &cikkszam, const QDate &from, const QDate &to);
// qrCikkKarton: the stock card rows of one item dated in the period, whatever their documents' state.
ReportDefinition StockCardReport(const QString &cikkszam, const QDate &from, const QDate &to);
// qrMozogCikk: per item, the quantity and value of the counted lines of one type.
ReportDefinition MovedItemsReport(const QString &type, const QDate &from, const QDate &to);
// qrMozgasOssz: the counted documents of one type with their stored net totals.
ReportDefinition MovementSummaryReport(const QString &type, const QDate &from, const QDate &to);
// qrMiTortent: day by day, the lines of counted documents whose type has a sales sign, valued
// with that sign.
ReportDefinition WhatHappenedReport(const QDate &from, const QDate &to);

// The stock change of a period: every live item in code order with its current stock (db), the
// change in the period (odb, stock sign applied) and the value moved (netto: issues positive,
// receipts negative); odb and netto are null for an item without counted lines. The statement
// takes its two binds, from and to, in that order, from StockChangeBinds.
QString StockChangeSql();
QVariantList StockChangeBinds(const QDate &from, const QDate &to);
// The same rows as a list reads them: the FROM clause with the grouped period joined (binds as
// above) and the expressions of the change and value columns.
QString StockChangeFrom();
inline const char *const kStockChangeOdb = "v.odb";
inline const char *const kStockChangeNetto = "v.netto";
// qrKeszletValtozas: the rows above under the period caption.
ReportDefinition StockChangeReport(const QDate &from, const QDate &to);

struct StockChangeLine {
    QString cikkszam, name;
    double db = 0, odb = 0;    // an empty change counts as 0
};
// The plain-text mail of the stock change: heading lines, then one line per item with the code
// cut or padded to 15, the name to 21, and the stock and change right-aligned in 9 (never cut).
QString StockChangeMailText(const QString &periodCaption, const QList<StockChangeLine> &lines);

// The number typed into the document search: only digits, commas and full stops are kept, then it
// must read as a positive integer; otherwise -1 (not found).
int ParseDocumentNumber(const QString &typed);

} // namespace reports
