#include "listmodel/SqlListModel.h"

#include "listmodel/ListCounter.h"
#include "base/NumberFormat.h"
#include "store/Collation.h"
#include "store/Dialect.h"
#include "store/Schema.h"
#include "store/Settings.h"

#include <QCollator>
#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// How long typing must pause before provisional positions are counted.
constexpr int kSettleMs = 30;

} // namespace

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
        if (m_keys.isEmpty()) m_keys << store::rowIdColumn(m_db);
    }
    if (m_source.from.isEmpty()) m_source.from = m_source.table;
    rebuildSelect();
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &SqlListModel::startCount);
}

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

static QString collated(const QSqlDatabase &d, const QString &expr, int collation)
{
    switch (collation) {
    case 1: return expr + store::caseFoldCollation(d);
    case 2: return expr + store::nameOrderCollation(d);
    default: return expr;
    }
}
#define COLLATED(p) collated(m_db, (p).expr, int((p).collation))

QString SqlListModel::orderBy(bool reversed) const
{
    QStringList out;
    const bool server = store::isPostgres(m_db);
    for (const OrderPart &p : orderParts())
        out << COLLATED(p) + (m_sortDesc != reversed ? QStringLiteral(" DESC") : QString())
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

void SqlListModel::reset()
{
    beginResetModel();
    m_segments.clear();
    m_middle.clear();
    m_ticket = 0;
    if (m_countKnown) m_settle.stop();
    else m_settle.start();
    endResetModel();
}

void SqlListModel::refresh()
{
    // Prepared only, so a column the store does not know fails here rather than in a grid cell.
    store::run(m_db, QStringLiteral("SELECT %1 FROM %2%3 LIMIT 0").arg(m_selectList, m_source.from, whereClause({})), m_source.binds);
    const QString rows = m_source.from + whereClause({});
    int n = 0;
    bool known = true;
    if (m_defer && m_deferCount) {
        // Counting costs a step per row: a long list shows its first rows and is counted after.
        n = SqlInt(m_db, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT ?) AS capped").arg(rows), 0,
                   m_source.binds + QVariantList{kExactUpTo + 1});
        known = n <= kExactUpTo;
    } else {
        n = SqlInt(m_db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(rows), 0, m_source.binds);
    }
    beginResetModel();
    m_count = n;
    m_countKnown = known;
    m_segments.clear();
    m_middle.clear();
    m_ticket = 0;
    if (known) m_settle.stop();
    else m_settle.start();
    endResetModel();
}

// The rows beyond the provisional count arrive at the end, so the rows on screen and the current
// row stay. Rows deleted meanwhile by another program make it read everything again.
void SqlListModel::ensureCount() const
{
    if (m_countKnown) return;
    takeCount(SqlInt(m_db, QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(m_source.from, whereClause({})), 0, m_source.binds));
    emit const_cast<SqlListModel *>(this)->positionsResolved(0);
}

void SqlListModel::takeCount(int n) const
{
    auto *self = const_cast<SqlListModel *>(this);
    m_countKnown = true;
    if (n > m_count) {
        self->beginInsertRows({}, m_count, n - 1);
        m_count = n;
        self->endInsertRows();
    } else if (n < m_count) {
        self->beginResetModel();
        m_count = n;
        m_segments.clear();
        m_middle.clear();
        self->endResetModel();
    }
}

int SqlListModel::exactRowCount() const
{
    ensureCount();
    return m_count;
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

bool SqlListModel::isTableField(const QString &field) const
{
    auto it = m_fields.constFind(field);
    if (it == m_fields.cend()) it = m_fields.insert(field, store::isField(m_db, m_source.table, field));
    return *it;
}

bool SqlListModel::setOrder(const QString &field, bool descending)
{
    if (!field.isEmpty() && !isTableField(field)) return false;
    const QString oldField = m_sortField;
    const bool oldDesc = m_sortDesc;
    m_sortField = field;
    m_sortDesc = descending;
    try {
        // LIMIT 0: the order is checked without reading a row (a filter that the order's index
        // does not serve would otherwise walk the table to the first match).
        store::run(m_db, QStringLiteral("SELECT 1 FROM %1%2 ORDER BY %3 LIMIT 0").arg(m_source.from, whereClause({}), orderBy()),
                   m_source.binds);
    } catch (...) {
        m_sortField = oldField;
        m_sortDesc = oldDesc;
        throw;
    }
    rebuildSelect();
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
    try {
        resolvePositions();
    } catch (const DbError &) {
    }
    m_segments.clear();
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
    for (const Segment &s : m_segments) n += s.rows.size();
    return n;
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
                equal << COLLATED(parts[j]) + QStringLiteral(" = ?");
                equalBinds << values.value(j);
            }
        }
        const OrderPart &p = parts[i];
        const QVariant v = values.value(i);
        QList<QPair<QString, bool>> beyond; // condition, binds v; nearest first
        if (towardsLarger) {
            beyond << (v.isNull() ? qMakePair(p.expr + QStringLiteral(" IS NOT NULL"), false)
                                  : qMakePair(COLLATED(p) + QStringLiteral(" > ?"), true));
        } else if (!v.isNull()) {
            beyond << qMakePair(COLLATED(p) + QStringLiteral(" < ?"), true) << qMakePair(p.expr + QStringLiteral(" IS NULL"), false);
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

SqlListModel::Segment *SqlListModel::segmentOf(int row) const
{
    for (Segment &s : m_segments)
        if (row >= s.start && row < s.end()) return &s;
    return nullptr;
}

// The position of a row already read, else -1: a binary search of the run whose order range
// holds it.
int SqlListModel::cachedRow(const Row &row) const
{
    const QVariantList values = orderValuesOf(row);
    for (const Segment &s : m_segments) {
        if (s.rows.isEmpty() || compareOrder(values, orderValuesOf(s.rows.first())) < 0
            || compareOrder(values, orderValuesOf(s.rows.last())) > 0)
            continue;
        int lo = 0, hi = s.rows.size() - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const int c = compareOrder(values, orderValuesOf(s.rows[mid]));
            if (c == 0) return s.start + mid;
            if (c < 0) hi = mid - 1;
            else lo = mid + 1;
        }
    }
    return -1;
}

// Makes rows (consecutive in the current order) the rows around a found row, rows[at], and
// returns its position. A short list, or one without deferred positions, counts it now; a long
// one shows the rows where the caller's current row is and counts once the typing pauses.
int SqlListModel::place(const QVector<Row> &rows, int at) const
{
    if (at < 0 || at >= rows.size()) return -1;
    if (const int known = cachedRow(rows[at]); known >= 0) return known;
    const QVariantList values = orderValuesOf(rows[at]);
    const int n = rows.size();
    if (!m_defer || m_count <= kExactUpTo) {
        const int row = rowOfValues(values);
        if (row < 0) return -1;
        const int start = row - at;
        if (start >= 0 && start + n <= m_count) {
            m_segments.erase(std::remove_if(m_segments.begin(), m_segments.end(),
                                            [&](const Segment &s) { return s.start < start + n && s.end() > start; }),
                             m_segments.end());
            m_segments.append({start, rows, ++m_useClock, false});
        }
        return row;
    }
    if (n > m_count) return -1;
    // Room for a screen of neighbours on either side until the count says where the row lies.
    const int room = std::max(16, m_blockSize / 4);
    const int row = std::clamp(m_hint, std::min(at + room, m_count - (n - at)), std::max(at, m_count - (n - at) - room));
    m_segments.clear();
    m_segments.append({row - at, rows, ++m_useClock, true});
    m_settle.start();
    return row;
}

bool SqlListModel::positionKnown(int row) const
{
    const Segment *s = segmentOf(row);
    return !s || !s->provisional;
}

void SqlListModel::shiftProvisional(Segment &s, int delta) const
{
    auto *self = const_cast<SqlListModel *>(this);
    s.provisional = false;
    if (delta == 0) {
        emit self->positionsResolved(0);
        return;
    }
    emit self->layoutAboutToBeChanged();
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    // Shifted, never clamped: two persistent indexes on one cell corrupt the model's bookkeeping
    // (removing one drops both), and the survivor crashes when the view is destroyed.
    for (const QModelIndex &i : from) {
        const int row = i.row() + delta;
        to << (row >= 0 && row < m_count ? index(row, i.column()) : QModelIndex());
    }
    self->changePersistentIndexList(from, to);
    s.start += delta;
    m_hint += delta;
    emit self->layoutChanged();
    emit self->positionsResolved(delta);
}

void SqlListModel::resolvePositions()
{
    m_settle.stop();
    m_ticket = 0;
    ensureCount();
    for (Segment &s : m_segments) {
        if (!s.provisional) continue;
        const int row = rowOfValues(orderValuesOf(s.rows.first()));
        // A row deleted meanwhile by another program keeps its guess; the next refresh corrects it.
        shiftProvisional(s, row < 0 ? 0 : std::clamp(row, 0, m_count - int(s.rows.size())) - s.start);
        return;
    }
}

static int compareValues(const QVariant &a, const QVariant &b, int collation, bool server, const QCollator *names = nullptr);

namespace {

// Where the groups of equal sort values begin, one every kMarkStep rows or so, in a list's order:
// read on the counter's connection once per state of the database file. A row's place is then a
// mark's plus the rows from the mark up to the row's group, a short range, instead of every row
// before it: the count stays as quick at the end of a long list as at its start.
constexpr int kMarkStep = 256;

struct MarkPlan {
    QString groups;  // the first sort value of each group and its length, in the list's order
    QString between; // rows from a mark's group up to a value's group: the mark, the value
    QVariantList binds;
    int collation = 0;
    bool descending = false;
};

struct Marks {
    qint64 version = -1; // the state of the file they were read in
    qint64 seen = -1;    // the state the last count found
    int rows = 0;
    QVariantList values;
    QList<int> starts;
};

// The marks of the plan's list, or nullptr when the plain count is the better buy.
const Marks *marksOf(const QSqlDatabase &d, const MarkPlan &plan)
{
    thread_local QHash<QString, Marks> all;
    QString key = plan.groups;
    for (const QVariant &b : plan.binds) key += QChar(0x1f) + QString::fromLatin1(b.typeName()) + u':' + b.toString();
    // Changes whenever another connection, the window's included, commits.
    const qint64 version = SqlInt(d, QStringLiteral("PRAGMA data_version"), -1);
    auto it = all.find(key);
    if (it != all.end()) {
        if (it->version == version) return &*it;
        // Read again only once the file has stayed unchanged from one count to the next: where
        // other tills write all the time, marks read for every count would cost more than counting.
        if (it->seen != version) {
            it->seen = version;
            return nullptr;
        }
    } else if (all.size() >= 8) {
        all.clear();
    }
    Marks m;
    m.version = m.seen = version;
    QSqlQuery q = store::run(d, plan.groups, plan.binds);
    while (q.next()) {
        const QVariant v = q.value(0);
        if (!v.isNull() && (m.starts.isEmpty() || m.rows >= m.starts.last() + kMarkStep)) {
            m.values << v;
            m.starts << m.rows;
        }
        m.rows += q.value(1).toInt();
    }
    return &(all[key] = std::move(m));
}

// The rows before the group of the sort value v, or -1 when the marks cannot tell.
int rowsBeforeGroup(const QSqlDatabase &d, const MarkPlan &plan, const Marks &m, const QVariant &v)
{
    if (v.isNull() || m.values.isEmpty()) return -1;
    thread_local const QCollator names = store::nameCollator();
    const auto compare = [&](int i) {
        const int c = compareValues(m.values[i], v, plan.collation, false, &names);
        return plan.descending ? -c : c;
    };
    int lo = 0, hi = int(m.values.size()) - 1, mark = -1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (compare(mid) <= 0) {
            mark = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (mark < 0) return -1;
    if (compare(mark) == 0) return m.starts[mark];
    // The range holds the mark's group at least; empty, the engine orders the two otherwise.
    const int between = SqlInt(d, plan.between, 0, plan.binds + QVariantList{m.values[mark], v});
    return between > 0 ? m.starts[mark] + between : -1;
}

} // namespace

void SqlListModel::resolveHere()
{
    try {
        resolvePositions();
    } catch (const DbError &) {
        // The counter keeps waiting; the next search or refresh tries again.
    }
}

// The length and the place of the provisional rows, counted on the counter's connection. While a
// write transaction is open only this connection sees its rows, so they are counted here.
void SqlListModel::startCount()
{
    m_settle.stop();
    const auto provisional = std::find_if(m_segments.cbegin(), m_segments.cend(), [](const Segment &s) { return s.provisional; });
    const bool placing = provisional != m_segments.cend();
    if (m_countKnown && !placing) return;
    ListCounter *counter = store::Transaction::isOpen(m_db) ? nullptr : ListCounter::of(m_db);
    if (!counter) {
        resolveHere();
        return;
    }
    const QString rows = m_countKnown ? QString() : m_source.from + whereClause({});
    const QVariantList rowBinds = m_source.binds;
    const int known = m_count;
    const int nearEnd = m_blockSize;
    QVariantList values;
    QList<CountStep> before, after, inGroup;
    MarkPlan plan;
    // The server's collation is its own; the marks need this side to order values as it does.
    const bool useMarks = placing && !store::isPostgres(m_db);
    if (placing) {
        values = orderValuesOf(provisional->rows.first());
        before = sideSteps(values, false);
        after = sideSteps(values, true);
    }
    if (useMarks) {
        const OrderPart &first = orderParts().first();
        const QString col = COLLATED(first);
        const QString dir = m_sortDesc ? QStringLiteral(" DESC") : QString();
        plan.groups = QStringLiteral("SELECT %1, COUNT(*) FROM %2%3 GROUP BY %4 ORDER BY %4%5")
                          .arg(first.expr, m_source.from, whereClause({}), col, dir);
        plan.between = QStringLiteral("SELECT COUNT(*) FROM %1%2")
                           .arg(m_source.from, whereClause({m_sortDesc ? col + QStringLiteral(" <= ? AND ") + col + QStringLiteral(" > ?")
                                                                       : col + QStringLiteral(" >= ? AND ") + col + QStringLiteral(" < ?")}));
        plan.binds = m_source.binds;
        plan.collation = int(first.collation);
        plan.descending = m_sortDesc;
        // The steps past the first part's: the rows of the group before the row.
        inGroup = before.mid(values.value(0).isNull() ? before.size() : (m_sortDesc ? 1 : 2));
    }
    connect(counter, &ListCounter::counted, this, &SqlListModel::takeCounted, Qt::UniqueConnection);
    m_ticket = counter->post(this, [=](const QSqlDatabase &d) {
        const auto total = [&] { return rows.isEmpty() ? known : SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM %1").arg(rows), 0, rowBinds); };
        if (useMarks) {
            // Rows near the start (a list just opened) are counted outright; reading the marks
            // pays off deeper in.
            if (const int head = runCount(d, before, 4 * kMarkStep); head >= 0) return QVariantList{total(), head, QVariant(values)};
            if (const Marks *m = marksOf(d, plan))
                if (const int start = rowsBeforeGroup(d, plan, *m, values.value(0)); start >= 0)
                    return QVariantList{m->rows, start + runCount(d, inGroup), QVariant(values)};
        }
        const int n = total();
        if (!placing) return QVariantList{n};
        // From the nearer end: a row near the last is counted from there, the front half up to
        // its middle at most.
        int fromEnd = runCount(d, after, nearEnd);
        int row = fromEnd >= 0 ? n - 1 - fromEnd : runCount(d, before, n / 2 + 1);
        if (row < 0) row = n - 1 - runCount(d, after);
        return QVariantList{n, row, QVariant(values)};
    });
}

void SqlListModel::takeCounted(quint64 ticket, const QVariantList &values, const QString &error)
{
    if (ticket == 0 || ticket != m_ticket) return; // the list changed since; its newer count decides
    m_ticket = 0;
    if (!error.isEmpty() || values.isEmpty()) {
        // A table only this connection sees, a server that went away: counted here instead.
        resolveHere();
        return;
    }
    takeCount(values[0].toInt());
    for (Segment &s : m_segments) {
        if (!s.provisional) continue;
        if (values.size() < 3) break;
        // The counted row is looked up in the run: rows read before it meanwhile moved it inward.
        // By equal values, not by order: the server's collation breaks ties of case that ours
        // does not see.
        const QVariantList counted = values[2].toList();
        int at = -1;
        for (int i = 0; i < s.rows.size() && at < 0; ++i)
            if (orderValuesOf(s.rows[i]) == counted) at = i;
        if (at < 0) {
            m_settle.start(); // another row was found since; it is counted next
            return;
        }
        shiftProvisional(s, std::clamp(values[1].toInt() - at, 0, std::max(0, m_count - int(s.rows.size()))) - s.start);
        return;
    }
    if (std::any_of(m_segments.cbegin(), m_segments.cend(), [](const Segment &o) { return o.provisional; })) m_settle.start();
    emit positionsResolved(0);
}

// Reads the rows from a segment's edge up to row (and a little further) by key range. A
// provisional segment that meets an end of the list learns its position from it.
void SqlListModel::extend(Segment &s, int row) const
{
    const int step = std::max(16, m_blockSize / 4);
    if (row >= s.end()) {
        int room = m_count - s.end();
        for (const Segment &o : m_segments)
            if (o.start >= s.end()) room = std::min(room, o.start - s.end());
        const int want = std::min(room, std::max(row - s.end() + 1, step));
        const QVector<Row> more = readBeside(orderValuesOf(s.rows.last()), true, want);
        s.rows += more;
        if (s.provisional && m_countKnown && more.size() < want) shiftProvisional(s, m_count - s.end());
    } else {
        int room = s.start;
        for (const Segment &o : m_segments)
            if (o.end() <= s.start) room = std::min(room, s.start - o.end());
        const int want = std::min(room, std::max(s.start - row, step));
        QVector<Row> more = readBeside(orderValuesOf(s.rows.first()), false, want);
        const int got = more.size();
        std::reverse(more.begin(), more.end());
        more += s.rows;
        s.rows = std::move(more);
        s.start -= got;
        if (s.provisional && got < want) shiftProvisional(s, -s.start);
    }
    // Segments that now touch are one.
    for (int i = 0; i < m_segments.size(); ++i)
        for (int j = 0; j < m_segments.size(); ++j)
            if (i != j && !m_segments[i].provisional && !m_segments[j].provisional && m_segments[i].end() == m_segments[j].start) {
                m_segments[i].rows += m_segments[j].rows;
                m_segments.removeAt(j);
                return;
            }
}

// A block far from every read row: from the nearer end, by OFFSET (a jump of the scroll bar).
void SqlListModel::readBlock(int row) const
{
    const int blockNo = row / m_blockSize;
    const int start = blockNo * m_blockSize;
    const int size = std::min(m_blockSize, m_count - start);
    const bool fromEnd = m_countKnown && start > m_count / 2;
    QVariantList binds = m_source.binds;
    binds << size << (fromEnd ? m_count - start - size : start);
    QSqlQuery q = store::run(m_db,
                             QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT ? OFFSET ?")
                                 .arg(m_selectList, m_source.from, whereClause({}), orderBy(fromEnd)),
                             binds);
    ++m_blockReads;
    Segment s;
    s.start = start;
    while (q.next()) s.rows.append(makeRow(q));
    if (fromEnd) std::reverse(s.rows.begin(), s.rows.end());
    if (s.rows.isEmpty()) return;
    m_segments.erase(std::remove_if(m_segments.begin(), m_segments.end(),
                                    [&](const Segment &o) { return o.start < s.end() && o.end() > s.start; }),
                     m_segments.end());
    m_segments.append(std::move(s));
}

// Keeps the cache to kMaxBlocks blocks: the least recently used runs go first, and a long run
// loses its rows furthest from the one just read.
void SqlListModel::trim(int row) const
{
    const int cap = kMaxBlocks * m_blockSize;
    auto total = [this] { return cachedRowCount(); };
    while (total() > cap && m_segments.size() > 1) {
        auto oldest = std::min_element(m_segments.begin(), m_segments.end(),
                                       [](const Segment &a, const Segment &b) { return a.used < b.used; });
        m_segments.erase(oldest);
    }
    if (m_segments.size() == 1 && total() > cap) {
        Segment &s = m_segments.first();
        const int from = std::clamp(row - cap / 2, s.start, s.end() - cap);
        s.rows = s.rows.mid(from - s.start, cap);
        s.start = from;
    }
}

const SqlListModel::Row *SqlListModel::fetchRow(int row) const
{
    if (row < 0 || row >= m_count) return nullptr;
    Segment *s = segmentOf(row);
    if (!s) {
        for (Segment &o : m_segments)
            if ((row >= o.end() && row < o.end() + m_blockSize) || (row < o.start && row >= o.start - m_blockSize)) {
                extend(o, row);
                break;
            }
        s = segmentOf(row);
    }
    if (!s) {
        // Far from a provisional run: positions must be known before a block is read by number.
        // (Only then: a read that merely finds no row yet leaves a deferred count for later.)
        if (std::any_of(m_segments.cbegin(), m_segments.cend(), [](const Segment &o) { return o.provisional; }))
            const_cast<SqlListModel *>(this)->resolvePositions();
        s = segmentOf(row);
        if (!s) {
            readBlock(row);
            s = segmentOf(row);
        }
    }
    if (!s) return nullptr;
    s->used = ++m_useClock;
    const int i = row - s->start;
    const Row *r = &s->rows[i];
    if (cachedRowCount() > kMaxBlocks * m_blockSize) {
        trim(row);
        s = segmentOf(row);
        r = s ? &s->rows[row - s->start] : nullptr;
    }
    return r;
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

// The engine's order of two values: nulls first, numbers before texts, texts by their UTF-8
// bytes (NOCASE folding ASCII capitals only) or in the name order; on the server every text
// order is the Hungarian one.
static int compareValues(const QVariant &a, const QVariant &b, int collation, bool server, const QCollator *names)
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
    if (collation == 2 || (server && collation == 1)) {
        const int c = names ? names->compare(a.toString(), b.toString()) : store::compareNames(a.toString(), b.toString());
        return c < 0 ? -1 : c > 0;
    }
    QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
    if (collation == 1) {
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
        const int c = compareValues(a.value(i), b.value(i), int(parts[i].collation), store::isPostgres(m_db));
        if (c) return m_sortDesc ? -c : c;
    }
    return 0;
}

// Rows on one side of a row with these order values: for each order part, the rows equal on the
// parts before it and on that side of it on this part. Each count is one range of an index.
QList<SqlListModel::CountStep> SqlListModel::sideSteps(const QVariantList &values, bool after) const
{
    const QList<OrderPart> parts = orderParts();
    QStringList equal;
    QVariantList equalBinds;
    QList<CountStep> steps;
    for (int i = 0; i < parts.size(); ++i) {
        const OrderPart &p = parts[i];
        const QVariant v = values.value(i);
        const QString col = COLLATED(p);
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
            steps.append({QStringLiteral("%1%2").arg(m_source.from, whereClause(equal + QStringList{cond})), binds});
        }
        if (v.isNull()) {
            equal << p.expr + QStringLiteral(" IS NULL");
        } else {
            equal << col + QStringLiteral(" = ?");
            equalBinds << v;
        }
    }
    return steps;
}

// The rows the steps count together. With a cap, counting stops there and -1 says there are more.
// Static: the counter's thread runs it on its own connection.
int SqlListModel::runCount(const QSqlDatabase &d, const QList<CountStep> &steps, int cap)
{
    int total = 0;
    for (const CountStep &step : steps) {
        if (cap > 0) {
            total += SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT ?) AS capped").arg(step.sql), 0,
                            step.binds + QVariantList{cap - total});
            if (total >= cap) return -1;
        } else {
            total += SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM %1").arg(step.sql), 0, step.binds);
        }
    }
    return total;
}

int SqlListModel::countSide(const QVariantList &values, bool after, int cap) const
{
    return runCount(m_db, sideSteps(values, after), cap);
}

// The position of a listed row. Counting costs a step per row counted, so rows in the back half
// are counted from the end.
int SqlListModel::rowOfValues(const QVariantList &values) const
{
    if (values.isEmpty()) return -1;
    ensureCount();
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
    const QString col = COLLATED(part);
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
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignment(c));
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
