// The statements of a list: its select list, the total order (sort field, then the key) with the
// collation each text field sorts in, and reads of rows by key range in that order.
#include "listmodel/SqlListModel.h"

#include "listmodel/ValueOrder.h"
#include "store/Collation.h"
#include "store/Dialect.h"
#include "store/Schema.h"

#include <QSqlQuery>

// The columns, the extra fields, the keys and the sort field, each read once.
void SqlListModel::rebuildSelect()
{
    m_selectNames.clear();
    m_nameIndex.clear();
    QStringList parts;
    auto add = [&](const QString &name, const QString &sql) {
        if (m_nameIndex.contains(name.toLower())) return;
        m_nameIndex.insert(name.toLower(), m_selectNames.size());
        m_selectNames << name;
        parts << sql;
    };
    for (const ListColumn &c : m_columns)
        add(c.field, c.expr.isEmpty() ? qualified(c.field) : QStringLiteral("(%1)").arg(c.expr));
    for (const QString &f : m_source.extraFields) add(f, qualified(f));
    for (const QString &k : m_keys) add(k, qualified(k));
    if (!m_sortField.isEmpty()) add(m_sortField, qualified(m_sortField));
    m_selectList = parts.join(QStringLiteral(", "));
    m_parts = makeOrderParts();
}

QString SqlListModel::qualified(const QString &field) const { return m_source.table + u'.' + field; }

SqlListModel::SortKind SqlListModel::sortKind() const
{
    const store::TableDef *t = store::tableDef(m_source.table);
    const store::FieldDef *f = t ? t->field(m_sortField) : nullptr;
    if (!f) return SortKind::Other;
    switch (f->type) {
    case store::FieldType::Text:
    case store::FieldType::Memo: return SortKind::Text;
    case store::FieldType::Date:
    case store::FieldType::DateTime: return SortKind::Date;
    default: return SortKind::Other;
    }
}

// Codes (a field the layout indexes ignoring ASCII case) keep their character order; every other
// text is a name and sorts in Hungarian alphabetical order.
SqlListModel::Collation SqlListModel::textCollation(const QString &field) const
{
    if (const store::TableDef *t = store::tableDef(m_source.table))
        for (const store::IndexDef &ix : t->indexes)
            for (const QString &c : ix.columns)
                if (c.compare(field + QStringLiteral(" COLLATE NOCASE"), Qt::CaseInsensitive) == 0) return Collation::NoCase;
    return Collation::Names;
}

// The order as a list of parts: the sort field, then the key fields, so that no two rows tie and
// a row's position can be counted. Made when the order changes.
QList<SqlListModel::OrderPart> SqlListModel::makeOrderParts() const
{
    QList<OrderPart> parts;
    const bool text = !m_sortField.isEmpty() && sortKind() == SortKind::Text;
    if (!m_sortField.isEmpty())
        parts.append({qualified(m_sortField), m_sortField, text ? textCollation(m_sortField) : Collation::Binary});
    for (const QString &k : m_keys) {
        // A key field ordered exactly already breaks every tie by itself.
        if (!text && k.compare(m_sortField, Qt::CaseInsensitive) == 0) continue;
        parts.append({qualified(k), k, Collation::Binary});
    }
    return parts;
}

// The order part's expression in the collation it sorts in.
QString SqlListModel::collatedExpr(const OrderPart &p) const
{
    switch (p.collation) {
    case Collation::NoCase: return p.expr + store::caseFoldCollation(m_db);
    case Collation::Names: return p.expr + store::nameOrderCollation(m_db);
    case Collation::Binary: break;
    }
    return p.expr;
}

QString SqlListModel::orderBy(bool reversed) const
{
    QStringList out;
    const bool server = store::isPostgres(m_db);
    for (const OrderPart &p : orderParts())
        out << collatedExpr(p) + (m_sortDesc != reversed ? QStringLiteral(" DESC") : QString())
                   // Nulls are the smallest values on both engines (the server puts them last unless told).
                   + (server ? (m_sortDesc != reversed ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST")) : QString());
    return out.join(QStringLiteral(", "));
}

QString SqlListModel::whereClause(const QStringList &extra) const
{
    QStringList conds;
    if (!m_source.filter.trimmed().isEmpty()) conds << u'(' + m_source.filter + u')';
    for (const QString &e : extra)
        if (!e.isEmpty()) conds << u'(' + e + u')';
    return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
}

bool SqlListModel::isTableField(const QString &field) const
{
    auto it = m_fields.constFind(field);
    if (it == m_fields.cend()) it = m_fields.insert(field, store::isField(m_db, m_source.table, field));
    return *it;
}

SqlListModel::Row SqlListModel::makeRow(const QSqlQuery &q) const
{
    Row r;
    const int n = m_selectNames.size();
    r.m_values.resize(n);
    for (int i = 0; i < n; ++i) r.m_values[i] = q.value(i);
    r.m_names = &m_nameIndex;
    if (m_colourRule) r.m_colours = m_colourRule(r);
    return r;
}

int SqlListModel::preparedInt(const QString &sql, const QVariantList &binds) const
{
    QSqlQuery &q = prepared(sql, binds);
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}

// Runs one of the list's own statements, prepared once: a keystroke repeats the same few
// statements with other values, and preparing costs as much as running them.
QSqlQuery &SqlListModel::prepared(const QString &sql, const QVariantList &binds) const
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        if (m_prepared.size() >= 32) m_prepared.clear();
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) throw DbError(store::errorText(q));
        it = m_prepared.insert(sql, q);
    }
    QSqlQuery &q = *it;
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
    if (!q.exec()) {
        const QString error = store::errorText(q);
        m_prepared.erase(it);
        throw DbError(error);
    }
    return q;
}

// Rows meeting the condition, in the current order (reversed: from the other end), at most limit.
QVector<SqlListModel::Row> SqlListModel::readRows(const QString &condition, const QVariantList &binds, bool reversed, int limit) const
{
    QSqlQuery &q = prepared(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT ?")
                                .arg(m_selectList, m_source.from, whereClause({condition}), orderBy(reversed)),
                            m_source.binds + binds + QVariantList{limit});
    ++m_blockReads;
    QVector<Row> rows;
    while (q.next()) rows.append(makeRow(q));
    q.finish();   // no read transaction left open between keystrokes
    return rows;
}

QVariantList SqlListModel::orderValuesOf(const Row &row) const
{
    QVariantList values;
    for (const OrderPart &p : orderParts()) values << row.value(p.field);
    return values;
}

// The rows next to the row with these order values, nearest first: for each order part from the
// last, the rows equal on the parts before it and beyond it on that part. Each read is one range
// of an index, so its cost does not depend on where the row lies.
QVector<SqlListModel::Row> SqlListModel::readBeside(const QVariantList &values, bool forward, int limit, const QString &extra,
                                                   const QVariantList &extraBinds) const
{
    const QList<OrderPart> parts = orderParts();
    QVector<Row> out;
    // Nulls are the smallest values: first ascending, last descending.
    const bool towardsLarger = forward != m_sortDesc;
    for (int i = parts.size() - 1; i >= 0 && out.size() < limit; --i) {
        QStringList equal;
        QVariantList equalBinds;
        for (int j = 0; j < i; ++j) {
            if (values.value(j).isNull()) {
                equal << parts[j].expr + QStringLiteral(" IS NULL");
            } else {
                equal << collatedExpr(parts[j]) + QStringLiteral(" = ?");
                equalBinds << values.value(j);
            }
        }
        const OrderPart &p = parts[i];
        const QVariant v = values.value(i);
        QList<QPair<QString, bool>> beyond; // condition, binds v; nearest first
        if (towardsLarger) {
            beyond << (v.isNull() ? qMakePair(p.expr + QStringLiteral(" IS NOT NULL"), false)
                                  : qMakePair(collatedExpr(p) + QStringLiteral(" > ?"), true));
        } else if (!v.isNull()) {
            beyond << qMakePair(collatedExpr(p) + QStringLiteral(" < ?"), true) << qMakePair(p.expr + QStringLiteral(" IS NULL"), false);
        }
        for (const auto &[cond, bindsV] : beyond) {
            if (out.size() >= limit) break;
            QStringList conds = equal;
            conds << cond;
            if (!extra.isEmpty()) conds << extra;
            QVariantList binds = equalBinds;
            if (bindsV) binds << v;
            binds += extraBinds;
            out += readRows(u'(' + conds.join(QStringLiteral(") AND (")) + u')', binds, !forward, limit - out.size());
        }
    }
    return out;
}

// The first row, in the current order, meeting the condition; invalid when none. A condition
// that names one row (a key) is read without ordering, so the key's index serves it.
SqlListModel::Row SqlListModel::firstRow(const QString &condition, const QVariantList &binds, bool unique) const
{
    QString sql = QStringLiteral("SELECT %1 FROM %2%3").arg(m_selectList, m_source.from, whereClause({condition}));
    if (!unique) sql += QStringLiteral(" ORDER BY ") + orderBy();
    sql += QStringLiteral(" LIMIT 1");
    QSqlQuery &q = prepared(sql, m_source.binds + binds);
    ++m_blockReads;
    const Row r = q.next() ? makeRow(q) : Row();
    q.finish();
    return r;
}

QString SqlListModel::streamStatement(const QString &selectList) const
{
    return QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + m_source.from + whereClause({})
           + QStringLiteral(" ORDER BY ") + orderBy();
}

int SqlListModel::compareOrder(const QVariantList &a, const QVariantList &b) const
{
    const QList<OrderPart> parts = orderParts();
    for (int i = 0; i < parts.size(); ++i) {
        const int c = compareListValues(a.value(i), b.value(i), int(parts[i].collation), store::isPostgres(m_db));
        if (c) return m_sortDesc ? -c : c;
    }
    return 0;
}
