#pragma once
// Sales analyses: the sales of a period per item, the monthly revenue (work table tmp_nyereseg)
// with its list report, and the value per item category (revenue in a period, stock now).
#include "reports/engine/Report.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>

namespace reports {

// Sales rows: per item, quantity and net value of counted delivery notes less counted returns.
// orderBy: one of SalesFields(); empty: item code.
QString SalesSql(const QSqlDatabase &db, const QString &orderBy = {});
QVariantList SalesBinds(const QDate &from, const QDate &to);
QStringList SalesFields();

struct SalesRow {
    QString cikkszam, cikkszam_nev;
    double odb = 0, netto = 0;
};
// The sales mail's body: heading lines, then a line per row (code 15 and name 21 characters,
// quantity and value right-aligned in 9, plain numbers).
QString SalesMailText(const QString &periodCaption, const QList<SalesRow> &rows);
QString SalesMailSubject(const QString &periodCaption);

struct MonthValue {
    QString idoszak;        // yyyymm
    double netto = 0;
};
// Refills tmp_nyereseg with the net revenue of counted delivery notes less returns dated from the
// first day of fromMonth to the last day of toMonth (yyyymm), and returns the months that have
// documents, in order. Throws DbError.
QList<MonthValue> MonthlyRevenue(const QSqlDatabase &db, const QString &fromMonth, const QString &toMonth);
// The monthly rows of the work table between the two months.
QString MonthlyRowsSql();
QVariantList MonthlyRowsBinds(const QString &fromMonth, const QString &toMonth);
// qrArbevetel over the work table (fill it with MonthlyRevenue first).
ReportDefinition RevenueReport(const QString &fromMonth, const QString &toMonth);

struct CategoryValue {
    QString kategoria;
    double osszar = 0;
};
// Revenue per category: lines of counted delivery notes and register sales in the period,
// smallest first. Stock value per category: items not deleted, categories with positive summed
// stock only, largest first.
QList<CategoryValue> CategoryRevenue(const QSqlDatabase &db, const QDate &from, const QDate &to);
QList<CategoryValue> CategoryStockValue(const QSqlDatabase &db);

} // namespace reports
