// Finding a row: by its key, by an exact value, or by the prefix of the sort field typed in the
// search box, each read by an index range and placed with its neighbours.
#include "listmodel/SqlListModel.h"

#include "store/Collation.h"
#include "store/Dialect.h"
#include "store/Schema.h"
#include "store/Sql.h"

#include <algorithm>
#include <limits>

// Of several candidate rows (order values), the first in the order is placed with its neighbours.
int SqlListModel::placeFirst(const QList<QVariantList> &candidates) const
{
    const QVariantList *best = nullptr;
    for (const QVariantList &c : candidates)
        if (!c.isEmpty() && (!best || compareOrder(c, *best) < 0)) best = &c;
    if (!best) return -1;
    QStringList conds;
    QVariantList binds;
    const QList<OrderPart> parts = orderParts();
    for (int i = 0; i < parts.size(); ++i) {
        if (best->value(i).isNull()) {
            conds << parts[i].expr + QStringLiteral(" IS NULL");
        } else {
            conds << parts[i].expr + QStringLiteral(" = ?");
            binds << best->value(i);
        }
    }
    const Row r = firstRow(conds.join(QStringLiteral(" AND ")), binds, true);
    return r.isValid() ? place({r}, 0) : -1;
}

int SqlListModel::rowOfKey(const QVariant &key) const
{
    const QVariantList keyValues = m_keys.size() == 1 ? QVariantList{key} : key.toList();
    if (keyValues.size() != m_keys.size() || keyValues.contains(QVariant())) return -1;
    // A short list is read whole: a filter typed letter by letter finds the current row among
    // its rows, or knows it is gone, without asking the store.
    if (const Segment *whole = wholeList()) {
        // As the store compares them: a key given as text finds a numeric key of that value.
        const auto same = [](const QVariant &a, const QVariant &b) { return a == b || (a.metaType() != b.metaType() && a.toString() == b.toString()); };
        for (int r = 0; r < whole->rows.size(); ++r) {
            const QVariantList values = keyValuesOf(whole->rows[r]);
            if (std::equal(values.cbegin(), values.cend(), keyValues.cbegin(), keyValues.cend(), same)) return r;
        }
        return -1;
    }
    QStringList conds;
    for (const QString &k : m_keys) conds << qualified(k) + QStringLiteral(" = ?");
    const Row r = firstRow(conds.join(QStringLiteral(" AND ")), keyValues, true);
    return r.isValid() ? place({r}, 0) : -1;
}

int SqlListModel::locateExact(const QString &field, const QVariant &value) const
{
    if (!isTableField(field)) return -1;
    const bool unique = m_keys.size() == 1 && m_keys[0].compare(field, Qt::CaseInsensitive) == 0;
    const Row r = firstRow(qualified(field) + QStringLiteral(" = ?"), {value}, unique);
    return r.isValid() ? place({r}, 0) : -1;
}

static bool isAscii(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 128; });
}

bool SqlListModel::prefixMatch(const QString &value, const QString &text) const
{
    return value.startsWith(text, Qt::CaseInsensitive);
}

// The first row whose text sort field begins with text, ignoring case: the rows of one range of
// the sort index are read in order with their neighbours, and the first that really begins with
// the text is the one (in the name order accented letters sort among the plain ones).
int SqlListModel::locateText(const QString &text) const
{
    const OrderPart part = orderParts().first();
    const QString col = collatedExpr(part);
    QStringList variants{text};
    if (part.collation == Collation::NoCase && !isAscii(text))
        // NOCASE folds ASCII letters only: accented capitals are tried as typed, in lower case,
        // in capitals and capitalised.
        for (const QString &v : {text.toLower(), text.toUpper(), text.left(1).toUpper() + text.mid(1).toLower()})
            if (!variants.contains(v)) variants << v;
    // (The server's collation gives U+FFFF the highest weight of all.)
    const QString top = store::isPostgres(m_db) ? QString(QChar(0xFFFF)) : QString::fromUcs4(U"\U0010FFFF");
    const int step = std::max(16, m_blockSize / 4);
    struct Found { QVector<Row> rows; int at = -1; QVariantList values; };
    QList<Found> found;
    for (const QString &v : variants) {
        const QString upper = part.collation == Collation::Names ? store::nameUpperBound(v) : v + top;
        const QString range = col + QStringLiteral(" >= ? AND ") + col + QStringLiteral(" < ?");
        Found f;
        // A screen of rows: mostly the first of them is the one, and the grid paints the rest.
        int asked = std::max(8, m_screenRows);
        f.rows = readRows(range, {v, upper}, false, asked);
        for (int scanned = 0, got = f.rows.size();;) {
            for (; scanned < f.rows.size(); ++scanned)
                if (prefixMatch(f.rows[scanned].value(part.field).toString(), text)) break;
            if (scanned < f.rows.size()) { f.at = scanned; break; }
            if (got < asked) break;
            asked = step;
            const QVector<Row> more = readBeside(orderValuesOf(f.rows.last()), true, asked, range, {v, upper});
            got = more.size();
            f.rows += more;
        }
        if (f.at >= 0) {
            f.values = orderValuesOf(f.rows[f.at]);
            found.append(std::move(f));
        }
    }
    const Found *best = nullptr;
    for (const Found &f : found)
        if (!best || compareOrder(f.values, best->values) < 0) best = &f;
    return best ? place(best->rows, best->at) : -1;
}

int SqlListModel::locatePrefix(const QString &text) const
{
    if (text.isEmpty() || m_sortField.isEmpty() || m_count == 0) return -1;
    // Past every character that can follow the prefix.
    // (The server's collation gives U+FFFF the highest weight of all.)
    const QString top = store::isPostgres(m_db) ? QString(QChar(0xFFFF)) : QString::fromUcs4(U"\U0010FFFF");
    QList<QVariantList> candidates;
    auto firstInRange = [&](const QVariant &lower, const QVariant &upper) {
        const QString col = qualified(m_sortField);
        const Row r = firstRow(col + QStringLiteral(" >= ? AND ") + col + QStringLiteral(" < ?"), {lower, upper}, false);
        if (r.isValid()) candidates << orderValuesOf(r);
    };
    switch (sortKind()) {
    case SortKind::Text: return locateText(text);
    case SortKind::Date: {
        QString v = text;
        v.replace(u'.', u'-');
        firstInRange(v, v + top);
        break;
    }
    case SortKind::Other: {
        const store::TableDef *t = store::tableDef(m_source.table);
        const store::FieldDef *f = t ? t->field(m_sortField) : nullptr;
        const bool integer = f && (f->type == store::FieldType::Integer || f->type == store::FieldType::AutoIncrement);
        const bool digits = !text.isEmpty() && text.size() <= 18
                      && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (integer && digits) {
            // Whole numbers beginning with the digits p are p, p0..p9, p00..p99, ...: one index
            // range per length.
            const qint64 p = text.toLongLong();
            if (text.startsWith(u'0')) {
                if (text == QLatin1String("0")) firstInRange(0, 1);
                break;
            }
            for (qint64 scale = 1; p <= std::numeric_limits<qint64>::max() / scale / 10; scale *= 10)
                firstInRange(p * scale, (p + 1) * scale);
        } else {
            QString v = text;
            v.replace(u',', u'.');
            const Row r = firstRow(QStringLiteral("CAST(%1 AS TEXT) LIKE ? ESCAPE '\\'").arg(qualified(m_sortField)),
                                   {store::likeEscape(v) + u'%'}, false);
            if (r.isValid()) candidates << orderValuesOf(r);
        }
        break;
    }
    }
    return placeFirst(candidates);
}
