#pragma once
// Every report reachable by its identifier (the command line's --report). A report joins with
// one line in ReportCatalog.cpp: its id, title, the parameters it needs and its builder.
#include "reports/engine/Report.h"

#include <QDate>
#include <QSqlDatabase>
#include <functional>

struct TBeall;

namespace reports {

struct ReportParams {
    QDate from, to;                 // period; a one-day report reads from
    QString categoryFrom, categoryTo;
    int document = -1;
    QString item;                   // item code (--item)
    QString type;                   // document type code (--type)
    bool zeroStock = false;         // stock lists: zero and negative stock too (--zero)
    int partner = -1;               // --partner; -1 all partners
};

enum Need : unsigned { NeedPeriod = 1, NeedDay = 2, NeedCategory = 4, NeedDocument = 8 };
// Needs of the stock and movement reports.
inline constexpr unsigned NeedItem = 0x100, NeedType = 0x200;
// The partner reports' customer or supplier (--partner).
inline constexpr unsigned NeedPartner = 0x400;

struct CatalogEntry {
    QString id;
    QString title;
    unsigned needs = 0;
    // Builds the report; throws DbError, or ReportError with a message for the user.
    std::function<ReportDefinition(const QSqlDatabase &, const TBeall &, const ReportParams &)> build;
};

const QList<CatalogEntry> &reportCatalog();
const CatalogEntry *findReport(const QString &id);   // case-insensitive; null when unknown

} // namespace reports
