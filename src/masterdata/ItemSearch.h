#pragma once
// The searches of the item picker and of the detailed search: conditions with bound values, so
// the lists (and the benchmarks) run them over indexed, lazily read queries.
#include "base/Interaction.h"
#include "store/Sql.h"
#include "store/TextMatch.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The item summary a picker's row gives and the document editor works with.
struct TCikk {
    QString cikkszam;
    QString cikkszam_nev;
    QString fiktiv;
    double kisker_ar = 0;
    double nyilv_ar = 0;
    double db = 0;
    double ubeszar = 0;
};

namespace masterdata {

// A WHERE condition and its bound values.
struct SqlCondition {
    QString where;
    QVariantList binds;
    SqlCondition operator&&(const SqlCondition &other) const;
};

// Any of the fields matches the typed text, ignoring letter case (accented ones too); what the
// user typed is never a wildcard.
SqlCondition MatchAny(const QSqlDatabase &d, const QStringList &fields, const QString &text, store::TextMatch how);

// ---- item picker -------------------------------------------------------------------------------

// The stock filter condition the "Szűrés" dialog adds.
inline constexpr const char *kStockFilter = " and (db <> 0)";

// Rows the picker offers: live items; the two stock members only items with stock tracking;
// with the stock filter only items whose stock is not zero; in filter mode items whose code or
// name contains the text.
SqlCondition PickerFilter(ItemPickKind kind, bool stockFilter, const QString &filterText = {},
                          const QSqlDatabase &d = store::db());

// Value searched for when a numeric column is the sort field: the digits, commas and points of the
// text read as a whole number, 0 when they are not one.
int NumericSearchValue(const QString &text);

// The picker's start order: by name when cikkszam order is switched off (cikkcikkszam), else by code.
QString PickerSortField(int cikkcikkszam);

// The record a picker hands back, from a row of cikkszam read by field name.
template <typename Row>
TCikk TCikkFromRow(const Row &r)
{
    TCikk c;
    c.cikkszam = r.value(QStringLiteral("cikkszam")).toString();
    c.cikkszam_nev = r.value(QStringLiteral("cikkszam_nev")).toString();
    c.fiktiv = r.value(QStringLiteral("fiktiv")).toString();
    c.kisker_ar = r.value(QStringLiteral("kisker_ar")).toDouble();
    c.nyilv_ar = r.value(QStringLiteral("nyilv_ar")).toDouble();
    c.db = r.value(QStringLiteral("db")).toDouble();
    c.ubeszar = r.value(QStringLiteral("ubeszar")).toDouble();
    return c;
}

// ---- detailed search ---------------------------------------------------------------------------

enum class SearchTarget { Items, Customers, Suppliers };
enum class SearchMethod {
    Anywhere,   // "Bárhol előforduló (cikkszámban is)"
    Start,      // "A mező elején (csak megnevezésben)"
    Exact,      // "A mezővel teljesen egyező (csak megnevezésben)"
};

QString DetailedSearchTable(SearchTarget target);    // cikkszam or ugyfel
QString DetailedSearchKey(SearchTarget target);      // cikkszam or ugyfel
// Live rows of the target (partners of its kind only) that the method finds for the text.
SqlCondition DetailedSearchFilter(SearchTarget target, SearchMethod method, const QString &text,
                                  const QSqlDatabase &d = store::db());
// The keys found, in key order.
QVariantList FindDetailed(const QSqlDatabase &d, SearchTarget target, SearchMethod method, const QString &text);

} // namespace masterdata
