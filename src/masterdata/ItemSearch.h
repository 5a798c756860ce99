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
#include <functional>

namespace masterdata {

// A WHERE condition and its bound values.
struct SqlCondition {
    QString where;
    QVariantList binds;
    // A contains-search's condition for the same rows read through a trigram index: asked only
    // when the list's order does not meet them soon, and empty where the index would not narrow
    // them (endOnly: the quick question, store::searchIndexCandidates). searched: the text the
    // index is asked about (masterdata/ui/ListNarrowing.h); unsearched: the rest of the
    // condition, the list whose order a walk goes through.
    std::function<SqlCondition(bool endOnly)> narrowed;
    QString searched;
    QString unsearchedWhere;
    QVariantList unsearchedBinds;
    SqlCondition operator&&(const SqlCondition &other) const;
};

// The condition as its rows are best read outside a list: narrowed by the index where one serves.
SqlCondition NarrowedNow(const SqlCondition &c);

// plain, a contains-search for text over fields of table, narrowed by the table's trigram index
// where one serves the text, when asked.
SqlCondition NarrowedByIndex(const QSqlDatabase &d, const QString &table, const QStringList &fields, const QString &text,
                             const SqlCondition &plain);

// Any of the fields matches the typed text, ignoring letter case (accented ones too); what the
// user typed is never a wildcard.
SqlCondition MatchAny(const QSqlDatabase &d, const QStringList &fields, const QString &text, store::TextMatch how);

// MatchAny with Contains over fields of table, narrowed first by the table's trigram index where
// one serves the text; the rows are the same.
SqlCondition ContainsAny(const QSqlDatabase &d, const QString &table, const QStringList &fields, const QString &text);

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
