#include "listmodel/SqlListModel.h"

#include "base/NumberFormat.h"
#include "store/Schema.h"
#include "store/Settings.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <limits>

QVariant SqlListModel::Row::value(const QString &field) const
{
    if (!m_names) return {};
    const int i = m_names->value(field.toLower(), -1);
    return i >= 0 ? m_values.value(i) : QVariant();
}

SqlListModel::SqlListModel(const ListSource &source, const QList<ListColumn> &columns, QObject *parent,
                           const QSqlDatabase &db)
    : QAbstractTableModel(parent), m_db(db), m_source(source), m_columns(columns)
{
    m_keys = source.keyFields;
    if (m_keys.isEmpty()) {
        if (const store::TableDef *t = store::tableDef(source.table)) m_keys = t->key;
        if (m_keys.isEmpty()) m_keys << QStringLiteral("rowid");
    }
    if (m_source.from.isEmpty()) m_source.from = m_source.table;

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
    m_selectList = parts.join(QStringLiteral(", "));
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

// The order as a list of (column, ignores case): the sort field, then the key fields, so that
// no two rows tie and a row's position can be counted.
QList<SqlListModel::OrderPart> SqlListModel::orderParts() const
{
    QList<OrderPart> parts;
    const bool text = !m_sortField.isEmpty() && sortKind() == SortKind::Text;
    if (!m_sortField.isEmpty()) parts.append({qualified(m_sortField), text});
    for (const QString &k : m_keys) {
        // A key field ordered exactly already breaks every tie by itself.
        if (!text && k.compare(m_sortField, Qt::CaseInsensitive) == 0) continue;
        parts.append({qualified(k), false});
    }
    return parts;
}

static QString collated(const QString &expr, bool nocase)
{
    return nocase ? expr + QStringLiteral(" COLLATE NOCASE") : expr;
}

QString SqlListModel::orderBy(bool reversed) const
{
    QStringList out;
    for (const OrderPart &p : orderParts())
        out << collated(p.expr, p.text) + (m_sortDesc != reversed ? QStringLiteral(" DESC") : QString());
    return out.join(QStringLiteral(", "));
}

QString SqlListModel::whereClause(const QStringList &extra) const
{
    QStringList conds;
    if (!m_source.filter.trimmed().isEmpty()) conds << u'(' + m_source.filter + u')';
    for (const QString &e : extra) conds << u'(' + e + u')';
    return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
}

void SqlListModel::reset()
{
    beginResetModel();
    m_blocks.clear();
    m_middle.clear();
    endResetModel();
}

void SqlListModel::refresh()
{
    // Prepared only, so a column the store does not know fails here rather than in a grid cell.
    store::run(m_db, QStringLiteral("SELECT %1 FROM %2%3 LIMIT 0").arg(m_selectList, m_source.from, whereClause({})), m_source.binds);
    const int n = SqlInt(m_db, QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(m_source.from, whereClause({})), 0,
                         m_source.binds);
    beginResetModel();
    m_count = n;
    m_blocks.clear();
    m_middle.clear();
    endResetModel();
}

void SqlListModel::setFilter(const QString &where, const QVariantList &binds)
{
    const QString oldFilter = m_source.filter;
    const QVariantList oldBinds = m_source.binds;
    m_source.filter = where;
    m_source.binds = binds;
    try {
        refresh();
    } catch (...) {
        m_source.filter = oldFilter;
        m_source.binds = oldBinds;
        throw;
    }
}

bool SqlListModel::setOrder(const QString &field, bool descending)
{
    if (!field.isEmpty() && !store::isField(m_db, m_source.table, field)) return false;
    const QString oldField = m_sortField;
    const bool oldDesc = m_sortDesc;
    m_sortField = field;
    m_sortDesc = descending;
    try {
        store::run(m_db, QStringLiteral("SELECT 1 FROM %1%2 ORDER BY %3 LIMIT 1").arg(m_source.from, whereClause({}), orderBy()),
                   m_source.binds);
    } catch (...) {
        m_sortField = oldField;
        m_sortDesc = oldDesc;
        throw;
    }
    reset();
    return true;
}

int SqlListModel::columnOfField(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int SqlListModel::keyColumn() const
{
    if (m_keyColumn != -2) return m_keyColumn;
    return m_sortField.isEmpty() ? columnOfField(m_keys.value(0)) : columnOfField(m_sortField);
}

void SqlListModel::setKeyColumn(int column)
{
    m_keyColumn = column;
    if (m_count > 0) emit dataChanged(index(0, 0), index(m_count - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void SqlListModel::setColourRule(ColourRule rule)
{
    m_colourRule = std::move(rule);
    reset();
}

void SqlListModel::setCellWriter(CellWriter writer) { m_cellWriter = std::move(writer); }

bool SqlListModel::isEditable(int column) const
{
    return m_cellWriter && column >= 0 && column < m_columns.size() && m_columns[column].editable;
}

Qt::ItemFlags SqlListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && isEditable(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool SqlListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !isEditable(index.column())) return false;
    try {
        const Row *r = fetchRow(index.row());
        if (!r) return false;
        m_cellWriter(*r, m_columns[index.column()].field, value);
    } catch (const DbError &e) {
        emit cellRefused(e.message());
        return false;
    }
    // The stored row may take another place or colour: every row is read again, the count stays.
    m_blocks.clear();
    m_middle.clear();
    if (m_count > 0) emit dataChanged(this->index(0, 0), this->index(m_count - 1, columnCount() - 1));
    emit cellWritten(index.row(), index.column());
    return true;
}

void SqlListModel::setBlockSize(int rows)
{
    m_blockSize = std::max(1, rows);
    reset();
}

int SqlListModel::cachedRowCount() const
{
    int n = 0;
    for (const Block &b : m_blocks) n += b.rows.size();
    return n;
}

const SqlListModel::Row *SqlListModel::fetchRow(int row) const
{
    if (row < 0 || row >= m_count) return nullptr;
    const int blockNo = row / m_blockSize;
    auto it = m_blocks.find(blockNo);
    if (it == m_blocks.end()) {
        if (m_blocks.size() >= kMaxBlocks) {
            auto oldest = m_blocks.begin();
            for (auto b = m_blocks.begin(); b != m_blocks.end(); ++b)
                if (b->used < oldest->used) oldest = b;
            m_blocks.erase(oldest);
        }
        // A block in the back half is read from the end, so no read skips more than half the list.
        const int start = blockNo * m_blockSize;
        const int size = std::min(m_blockSize, m_count - start);
        const bool fromEnd = start > m_count / 2;
        QVariantList binds = m_source.binds;
        binds << size << (fromEnd ? m_count - start - size : start);
        QSqlQuery q = store::run(m_db,
                                 QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT ? OFFSET ?")
                                     .arg(m_selectList, m_source.from, whereClause({}), orderBy(fromEnd)),
                                 binds);
        ++m_blockReads;
        Block b;
        const int n = m_selectNames.size();
        while (q.next()) {
            Row r;
            r.m_values.resize(n);
            for (int i = 0; i < n; ++i) r.m_values[i] = q.value(i);
            r.m_names = &m_nameIndex;
            if (m_colourRule) r.m_colours = m_colourRule(r);
            b.rows.append(std::move(r));
        }
        if (fromEnd) std::reverse(b.rows.begin(), b.rows.end());
        it = m_blocks.insert(blockNo, std::move(b));
    }
    it->used = ++m_useClock;
    const int i = row - blockNo * m_blockSize;
    return i < it->rows.size() ? &it->rows[i] : nullptr;
}

QString SqlListModel::streamStatement(const QString &selectList) const
{
    return QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + m_source.from + whereClause({})
           + QStringLiteral(" ORDER BY ") + orderBy();
}

SqlListModel::Row SqlListModel::record(int row) const
{
    const Row *r = fetchRow(row);
    return r ? *r : Row();
}

QVariant SqlListModel::value(int row, const QString &field) const { return record(row).value(field); }

QVariant SqlListModel::keyOfRow(int row) const
{
    const Row *r = fetchRow(row);
    if (!r) return {};
    if (m_keys.size() == 1) return r->value(m_keys[0]);
    QVariantList key;
    for (const QString &k : m_keys) key << r->value(k);
    return key;
}

// SQLite's order of two values: nulls first, numbers before texts, texts by their UTF-8 bytes,
// NOCASE folding ASCII capitals only.
static int compareValues(const QVariant &a, const QVariant &b, bool nocase)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto isNumber = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong
               || t == QMetaType::Double;
    };
    if (isNumber(a) && isNumber(b)) {
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double)
            return a.toLongLong() < b.toLongLong() ? -1 : a.toLongLong() > b.toLongLong();
        return a.toDouble() < b.toDouble() ? -1 : a.toDouble() > b.toDouble();
    }
    if (isNumber(a) != isNumber(b)) return isNumber(a) ? -1 : 1;
    QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
    if (nocase) {
        for (char &c : x) if (c >= 'A' && c <= 'Z') c = char(c + 32);
        for (char &c : y) if (c >= 'A' && c <= 'Z') c = char(c + 32);
    }
    const int n = std::min(x.size(), y.size());
    const int c = n ? std::memcmp(x.constData(), y.constData(), size_t(n)) : 0;
    if (c) return c < 0 ? -1 : 1;
    return x.size() < y.size() ? -1 : x.size() > y.size();
}

int SqlListModel::compareOrder(const QVariantList &a, const QVariantList &b) const
{
    const QList<OrderPart> parts = orderParts();
    for (int i = 0; i < parts.size(); ++i) {
        const int c = compareValues(a.value(i), b.value(i), parts[i].text);
        if (c) return m_sortDesc ? -c : c;
    }
    return 0;
}

// Rows on one side of a row with these order values: for each order part, the rows equal on the
// parts before it and on that side of it on this part. Each count is one range of an index.
// With a cap, counting stops there and -1 says the row lies further in.
int SqlListModel::countSide(const QVariantList &values, bool after, int cap) const
{
    const QList<OrderPart> parts = orderParts();
    QStringList equal;
    QVariantList equalBinds;
    int total = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const OrderPart &p = parts[i];
        const QVariant v = values.value(i);
        const QString col = collated(p.expr, p.text);
        // Nulls are the smallest values: first ascending, last descending.
        const bool towardsSmaller = after == m_sortDesc;
        QList<QPair<QString, bool>> side; // condition, binds v
        if (towardsSmaller) {
            if (!v.isNull()) side << qMakePair(p.expr + QStringLiteral(" IS NULL"), false) << qMakePair(col + QStringLiteral(" < ?"), true);
        } else {
            if (v.isNull()) side << qMakePair(p.expr + QStringLiteral(" IS NOT NULL"), false);
            else side << qMakePair(col + QStringLiteral(" > ?"), true);
        }
        for (const auto &[cond, bindsV] : side) {
            QVariantList binds = m_source.binds + equalBinds;
            if (bindsV) binds << v;
            const QString rows = QStringLiteral("%1%2").arg(m_source.from, whereClause(equal + QStringList{cond}));
            if (cap > 0) {
                total += SqlInt(m_db, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT ?)").arg(rows), 0,
                                binds << cap - total);
                if (total >= cap) return -1;
            } else {
                total += SqlInt(m_db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(rows), 0, binds);
            }
        }
        if (v.isNull()) {
            equal << p.expr + QStringLiteral(" IS NULL");
        } else {
            equal << col + QStringLiteral(" = ?");
            equalBinds << v;
        }
    }
    return total;
}

// The position of a listed row. Counting costs a step per row counted, so rows in the back half
// are counted from the end.
int SqlListModel::rowOfValues(const QVariantList &values) const
{
    if (values.isEmpty()) return -1;
    if (m_count > 2 * m_blockSize) {
        // A row near either end (the current row kept after a refresh, mostly the first) is
        // counted at once: finding the middle row alone costs a step per row up to it.
        const int fromStart = countSide(values, false, m_blockSize);
        if (fromStart >= 0) return fromStart;
        const int fromEnd = countSide(values, true, m_blockSize);
        if (fromEnd >= 0) return std::max(0, m_count - 1 - fromEnd);
        if (m_middle.isEmpty()) m_middle = orderValuesAt(m_count / 2);
        if (!m_middle.isEmpty() && compareOrder(values, m_middle) > 0)
            return std::max(0, m_count - 1 - countSide(values, true));
    }
    return countSide(values, false);
}

QVariantList SqlListModel::orderValuesAt(int row) const
{
    QStringList cols;
    const QList<OrderPart> parts = orderParts();
    for (const OrderPart &p : parts) cols << p.expr;
    QSqlQuery q = store::run(m_db,
                             QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 1 OFFSET ?")
                                 .arg(cols.join(QStringLiteral(", ")), m_source.from, whereClause({}), orderBy()),
                             m_source.binds + QVariantList{row});
    QVariantList values;
    if (q.next())
        for (int i = 0; i < parts.size(); ++i) values << q.value(i);
    return values;
}

// Order values of the first row, in the current order, meeting the condition; empty when none.
// A condition that names one row (a key) is read without ordering, so the key's index serves it.
QVariantList SqlListModel::firstValues(const QString &condition, const QVariantList &binds, bool unique) const
{
    QStringList cols;
    const QList<OrderPart> parts = orderParts();
    for (const OrderPart &p : parts) cols << p.expr;
    QString sql = QStringLiteral("SELECT %1 FROM %2%3").arg(cols.join(QStringLiteral(", ")), m_source.from, whereClause({condition}));
    if (!unique) sql += QStringLiteral(" ORDER BY ") + orderBy();
    sql += QStringLiteral(" LIMIT 1");
    QSqlQuery q = store::run(m_db, sql, m_source.binds + binds);
    QVariantList values;
    if (q.next())
        for (int i = 0; i < parts.size(); ++i) values << q.value(i);
    return values;
}

// Of several candidate rows, the one that comes first; only its position is counted.
int SqlListModel::rowOfFirst(const QList<QVariantList> &candidates) const
{
    const QVariantList *best = nullptr;
    for (const QVariantList &c : candidates)
        if (!c.isEmpty() && (!best || compareOrder(c, *best) < 0)) best = &c;
    return best ? rowOfValues(*best) : -1;
}

int SqlListModel::rowOfKey(const QVariant &key) const
{
    const QVariantList keyValues = m_keys.size() == 1 ? QVariantList{key} : key.toList();
    if (keyValues.size() != m_keys.size() || keyValues.contains(QVariant())) return -1;
    QStringList conds;
    for (const QString &k : m_keys) conds << qualified(k) + QStringLiteral(" = ?");
    return rowOfValues(firstValues(conds.join(QStringLiteral(" AND ")), keyValues, true));
}

int SqlListModel::locateExact(const QString &field, const QVariant &value) const
{
    if (!store::isField(m_db, m_source.table, field)) return -1;
    const bool unique = m_keys.size() == 1 && m_keys[0].compare(field, Qt::CaseInsensitive) == 0;
    return rowOfValues(firstValues(qualified(field) + QStringLiteral(" = ?"), {value}, unique));
}

// The rows whose sort field lies in [lower, upper) form one stretch of the order; its first row
// in the current direction is the candidate.
QVariantList SqlListModel::firstInRange(const QVariant &lower, const QVariant &upper) const
{
    const QString col = collated(qualified(m_sortField), sortKind() == SortKind::Text);
    return firstValues(col + QStringLiteral(" >= ? AND ") + col + QStringLiteral(" < ?"), {lower, upper}, false);
}

static bool isAscii(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 128; });
}

int SqlListModel::locatePrefix(const QString &text) const
{
    if (text.isEmpty() || m_sortField.isEmpty() || m_count == 0) return -1;
    // Past every character that can follow the prefix.
    static const QString top = QString::fromUcs4(U"\U0010FFFF");
    QList<QVariantList> candidates;
    switch (sortKind()) {
    case SortKind::Text: {
        // The engine folds the case of ASCII letters only; accented capitals are tried as typed,
        // in lower case, in capitals and capitalised.
        QStringList variants{text};
        if (!isAscii(text))
            for (const QString &v : {text.toLower(), text.toUpper(), text.left(1).toUpper() + text.mid(1).toLower()})
                if (!variants.contains(v)) variants << v;
        for (const QString &v : variants) candidates << firstInRange(v, v + top);
        break;
    }
    case SortKind::Date: {
        QString v = text;
        v.replace(u'.', u'-');
        candidates << firstInRange(v, v + top);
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
                if (text == QLatin1String("0")) candidates << firstInRange(0, 1);
                break;
            }
            for (qint64 scale = 1; p <= std::numeric_limits<qint64>::max() / scale / 10; scale *= 10)
                candidates << firstInRange(p * scale, (p + 1) * scale);
        } else {
            QString v = text;
            v.replace(u',', u'.');
            candidates << firstValues(QStringLiteral("CAST(%1 AS TEXT) LIKE ? ESCAPE '\\'").arg(qualified(m_sortField)),
                                      {store::likeEscape(v) + u'%'}, false);
        }
        break;
    }
    }
    return rowOfFirst(candidates);
}

int SqlListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_count; }
int SqlListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns.size(); }

QString SqlListModel::displayText(const ListColumn &column, const QVariant &value)
{
    if (value.isNull()) return {};
    switch (column.kind) {
    case ColumnKind::Text: return column.text ? column.text(value.toString()) : value.toString();
    case ColumnKind::Integer: return QString::number(value.toLongLong());
    case ColumnKind::Quantity: return FormatFloat(Beall().formatdb, value.toDouble());
    case ColumnKind::Money: return FormatFloat(Beall().formatft, value.toDouble());
    case ColumnKind::Picture: return FormatFloat(column.picture, value.toDouble());
    case ColumnKind::Date: {
        if (value.typeId() == QMetaType::QDate) return value.toDate().toString(QStringLiteral("yyyy.MM.dd"));
        QString s = value.toString();
        if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-') {
            s.truncate(10);
            s.replace(u'-', u'.');
        }
        return s;
    }
    }
    return value.toString();
}

QVariant SqlListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size()) return {};
    const ListColumn &c = m_columns[index.column()];
    if (role == Qt::TextAlignmentRole) {
        const bool number = c.kind == ColumnKind::Integer || c.kind == ColumnKind::Quantity || c.kind == ColumnKind::Money
                            || c.kind == ColumnKind::Picture;
        return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role == Qt::BackgroundRole && index.column() == keyColumn()) return keyColour();
    if (role == Qt::BackgroundRole && m_cellWriter && !c.editable) return QColor(Qt::lightGray);
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::BackgroundRole && role != Qt::ForegroundRole
        && role != SelectedForegroundRole)
        return {};
    const Row *r = nullptr;
    try {
        r = fetchRow(index.row());
    } catch (const DbError &) {
        return {}; // a grid cell cannot report; the next refresh will
    }
    if (!r) return {};
    switch (role) {
    case Qt::DisplayRole: return displayText(c, r->m_values.value(m_nameIndex.value(c.field.toLower())));
    case Qt::EditRole: return r->m_values.value(m_nameIndex.value(c.field.toLower()));
    case Qt::BackgroundRole: return r->m_colours.background.isValid() ? QVariant(r->m_colours.background) : QVariant();
    case Qt::ForegroundRole: return r->m_colours.foreground.isValid() ? QVariant(r->m_colours.foreground) : QVariant();
    case SelectedForegroundRole:
        return r->m_colours.selectedForeground.isValid() ? QVariant(r->m_colours.selectedForeground) : QVariant();
    }
    return {};
}

QVariant SqlListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].heading;
    return QAbstractTableModel::headerData(section, orientation, role);
}
