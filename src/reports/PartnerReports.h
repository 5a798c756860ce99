#pragma once
// Lists and analyses per partner: the partner list and data sheet, deliveries per customer and
// receipts per supplier for a period (line by line or per document), one partner's turnover and
// the ranking of customers by purchase value.
//
// Counted documents are posted, not reversed and dated within the period (both ends included).
// The turnover of a partner looks at neither posting nor reversal: it is what passed between us.
#include "reports/Periods.h"
#include "reports/engine/Report.h"

#include <QDate>
#include <QSqlDatabase>

namespace reports {


// qrUgyfel: the customers (or suppliers) not deleted, by name, a heading per first letter.
ReportDefinition PartnerList(const QSqlDatabase &db, bool customers);
// qrUgyfel_reszl: one partner's data sheet (nothing when the partner is deleted or unknown).
ReportDefinition PartnerSheet(int ugyfel);

// qrVevoVesz: lines of counted delivery notes and returns with the turnover sign (receipts=false),
// or of counted receipts unsigned (receipts=true); one partner's only when ugyfel >= 0.
ReportDefinition PartnerMovesDetailed(const QSqlDatabase &db, bool receipts, const QDate &from, const QDate &to, int ugyfel = -1);
// qrVevoVeszOssz: counted documents of type S (receipts=false) or B with their stored totals.
ReportDefinition PartnerMovesSummed(const QSqlDatabase &db, bool receipts, const QDate &from, const QDate &to);

// One partner's turnover rows (documents of type class 0 in the period): summed per type and item,
// or one row per line. orderBy must be one of turnoverFields(detailed); empty: the default order.
QString TurnoverSql(const QSqlDatabase &db, bool detailed, const QString &orderBy = {});
QVariantList TurnoverBinds(int ugyfel, const QDate &from, const QDate &to);
QStringList TurnoverFields(bool detailed);
// qrUgyfForg over the summed rows.
ReportDefinition TurnoverReport(const QSqlDatabase &db, int ugyfel, const QDate &from, const QDate &to);

// The ranking of customers: documents, summed and average stored net total of counted S and V
// documents, largest value first.
QString RankingSql();
QVariantList RankingBinds(const QDate &from, const QDate &to);
// qrUgyfelSorba over rows given by the window in its order (fields ugyfel, ugyfel_nev, vasarlas,
// netto, atlag), or over RankingSql when rows is empty.
ReportDefinition RankingReport(const QDate &from, const QDate &to, const QList<QVector<QVariant>> &rows = {},
                               bool useRows = false);

} // namespace reports
