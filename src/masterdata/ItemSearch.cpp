/*
 * Builds the WHERE conditions of the item picker and the detailed search as SqlCondition values,
 * where each condition's binds follow its placeholders in order. MatchAny makes contains-searches,
 * and NarrowedByIndex wraps them: it keeps the plain condition and adds a narrowed callback that
 * asks the trigram index only when called. operator&& carries these callbacks, the searched text
 * and the unsearched rest through every AND. NarrowedNow settles a condition for a one-shot query,
 * as FindDetailed does, while lists keep the lazy form.
 */
#include "masterdata/ItemSearch.h"

#include "store/Dialect.h"
#include "store/SearchIndex.h"
#include "store/Sql.h"

#include <QSqlQuery>

namespace masterdata {

// An empty side yields the other unchanged, callbacks included. Binds follow the text order: in
// (a) AND (b), a's values come first, then b's. Only one searched text is kept, this side's when
// it has one.
SqlCondition SqlCondition::operator&&(const SqlCondition &other) const
{
    if (where.isEmpty()) return other;
    if (other.where.isEmpty()) return *this;
    SqlCondition both{u'(' + where + QStringLiteral(") AND (") + other.where + u')', binds + other.binds, {},
                      searched.isEmpty() ? other.searched : searched};
    if (!searched.isEmpty() || !other.searched.isEmpty()) {
        // A side without a search counts whole, and a searched side gives its own rest. A
        // NarrowedByIndex condition has an empty rest, so the rest of ContainsAny(...) && live is
        // just live, because && with an empty side returns the other.
        const auto rest = [](const SqlCondition &c) {
            return c.searched.isEmpty() ? SqlCondition{c.where, c.binds} : SqlCondition{c.unsearchedWhere, c.unsearchedBinds};
        };
        const SqlCondition r = rest(*this) && rest(other);
        both.unsearchedWhere = r.where;
        both.unsearchedBinds = r.binds;
    }
    if (narrowed || other.narrowed)
        both.narrowed = [a = *this, b = other](bool endOnly) {
            const SqlCondition na = a.narrowed ? a.narrowed(endOnly) : SqlCondition{};
            const SqlCondition nb = b.narrowed ? b.narrowed(endOnly) : SqlCondition{};
            if (na.where.isEmpty() && nb.where.isEmpty()) return SqlCondition{};
            return (na.where.isEmpty() ? SqlCondition{a.where, a.binds} : na) && (nb.where.isEmpty() ? SqlCondition{b.where, b.binds} : nb);
        };
    return both;
}

SqlCondition NarrowedNow(const SqlCondition &c)
{
    // When the index does not narrow, the plain where and binds are used, without a callback or
    // searched text.
    const SqlCondition n = c.narrowed ? c.narrowed(false) : SqlCondition{};
    return n.where.isEmpty() ? SqlCondition{c.where, c.binds} : n;
}

SqlCondition NarrowedByIndex(const QSqlDatabase &d, const QString &table, const QStringList &fields, const QString &text,
                             const SqlCondition &plain)
{
    // A text many rows hold is met within the first rows of the list's order, and asking the index
    // first would cost more than the whole screen: the index waits until the list asks for it.
    SqlCondition c{plain.where, plain.binds};
    // searchIndexCandidates fills candidates.binds itself. An empty condition from it means the
    // index would not narrow this text.
    c.narrowed = [d, table, fields, text, plain](bool endOnly) {
        SqlCondition candidates;
        candidates.where = store::searchIndexCandidates(d, table, fields, text, candidates.binds, endOnly);
        if (candidates.where.isEmpty()) return SqlCondition{};
        // The server plans by the index's condition alone: weighing the search's patterns too
        // (fourteen in the detailed search) cost as long as reading a few dozen rows.
        return candidates && (store::isPostgres(d) ? SqlCondition{store::opaqueToPlanner(plain.where), plain.binds} : plain);
    };
    c.searched = text;
    return c;
}

SqlCondition MatchAny(const QSqlDatabase &d, const QStringList &fields, const QString &text, store::TextMatch how)
{
    SqlCondition c;
    QStringList parts;
    // Each field appends its own binds in turn, so the binds line up with the OR-joined parts. The
    // parts are not parenthesised here: operator&& adds the brackets. No fields gives an empty
    // condition.
    for (const QString &f : fields) parts << store::matchIgnoringCase(d, f, text, how, c.binds);
    c.where = parts.join(QStringLiteral(" OR "));
    return c;
}

SqlCondition ContainsAny(const QSqlDatabase &d, const QString &table, const QStringList &fields, const QString &text)
{
    return NarrowedByIndex(d, table, fields, text, MatchAny(d, fields, text, store::TextMatch::Contains));
}

SqlCondition PickerFilter(ItemPickKind kind, bool stockFilter, const QString &filterText, const QSqlDatabase &d)
{
    SqlCondition c{QStringLiteral("torolve = 'N'"), {}};
    if (kind != ItemPickKind::PickItem) c.where += QStringLiteral(" AND fiktiv = 'N'");
    // The typed text is joined last through &&, so its index callback and searched text reach the
    // picker's condition.
    if (stockFilter) c.where += QStringLiteral(" AND db <> 0");
    if (!filterText.isEmpty())
        c = c && ContainsAny(d, QStringLiteral("cikkszam"), {QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev")}, filterText);
    return c;
}

int NumericSearchValue(const QString &text)
{
    // Other characters are dropped before parsing, so "12ab3" reads as 123. A kept comma or point
    // makes toInt fail, so "1,5" gives 0, as does text without digits or text that overflows int.
    QString kept;
    for (QChar ch : text)
        if (ch.isDigit() || ch == u',' || ch == u'.') kept += ch;
    bool ok = false;
    const int v = kept.trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString PickerSortField(int cikkcikkszam)
{
    return cikkcikkszam != 0 ? QStringLiteral("cikkszam_nev") : QStringLiteral("cikkszam");
}

QString DetailedSearchTable(SearchTarget target)
{
    return target == SearchTarget::Items ? QStringLiteral("cikkszam") : QStringLiteral("ugyfel");
}

QString DetailedSearchKey(SearchTarget target) { return DetailedSearchTable(target); }

SqlCondition DetailedSearchFilter(SearchTarget target, SearchMethod method, const QString &text, const QSqlDatabase &d)
{
    SqlCondition live{QStringLiteral("torolve = 'N'"), {}};
    if (target == SearchTarget::Items) {
        // ContainsAny comes first in the &&, so the combined condition takes its searched text.
        // Start and Exact look at the name column only.
        if (method == SearchMethod::Anywhere)
            return ContainsAny(d, QStringLiteral("cikkszam"),
                               {QStringLiteral("cikkszam_nev"), QStringLiteral("cikkszam"), QStringLiteral("szarmazas"),
                                QStringLiteral("termekszam"), QStringLiteral("megjegyzes"), QStringLiteral("polc"),
                                QStringLiteral("kategoria")},
                               text)
                && live;
        return live && MatchAny(d, {QStringLiteral("cikkszam_nev")}, text,
                                method == SearchMethod::Start ? store::TextMatch::StartsWith : store::TextMatch::Equals);
    }
    const SqlCondition kind{QStringLiteral("vevo = ?"), {target == SearchTarget::Customers ? QStringLiteral("I") : QStringLiteral("N")}};
    if (method == SearchMethod::Anywhere)
        return ContainsAny(d, QStringLiteral("ugyfel"),
                           {QStringLiteral("ugyfel_nev"), QStringLiteral("kapcsolat"), QStringLiteral("telefon"),
                            QStringLiteral("cim_irsz"), QStringLiteral("cim_varos"), QStringLiteral("cim_cim"),
                            QStringLiteral("emil")},
                           text)
            && live && kind;
    return live && MatchAny(d, {QStringLiteral("ugyfel_nev"), QStringLiteral("kapcsolat")}, text,
                            method == SearchMethod::Start ? store::TextMatch::StartsWith : store::TextMatch::Equals)
        && kind;
}

QVariantList FindDetailed(const QSqlDatabase &d, SearchTarget target, SearchMethod method, const QString &text)
{
    // The condition is settled now because the keys are read once. The key column is also the sort
    // column, so %1 appears twice.
    const SqlCondition c = NarrowedNow(DetailedSearchFilter(target, method, text, d));
    const QString key = DetailedSearchKey(target);
    QSqlQuery q = store::run(d, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1").arg(key, DetailedSearchTable(target), c.where),
                             c.binds);
    QVariantList out;
    while (q.next()) out << q.value(0);
    return out;
}

} // namespace masterdata
