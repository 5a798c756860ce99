// The model itself: construction, filter and order changes, cell editing and what the grid asks
// (rows, texts, colours). Reading, counting and searching live beside it:
// SqlListModelOrder.cpp (the statements of the order and its key ranges), SqlListModelBlocks.cpp
// (the cache of read rows), SqlListModelCount.cpp (counting and placing rows, on the counter's
// connection when deferred), SqlListModelSearch.cpp (finding a row by key, value or prefix).
#include "listmodel/SqlListModel.h"

#include "base/NumberFormat.h"
#include "store/Dialect.h"
#include "store/Schema.h"
#include "store/Settings.h"

#include <QDate>
#include <QScopeGuard>
#include <algorithm>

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

void SqlListModel::refresh() { readAnew(m_blockSize); }

// The first rows of a filter: a text many rows hold is met within the first rows of the list's
// order, one few rows hold only through the index, and which it is shows only by walking. cut:
// the rows end at a screenful, where a walk stopped short of the limit, and more may follow.
QVector<SqlListModel::Row> SqlListModel::readFirstRows(int limit, const Narrowing &narrowing, bool &cut)
{
    cut = false;
    const auto read = [&] { return readRows(QString(), {}, false, limit); };
    if (!narrowing.read) return read();
    const bool knownRare = std::any_of(m_narrowedTexts.cbegin(), m_narrowedTexts.cend(),
                                       [&](const QString &t) { return narrowing.text.contains(t, Qt::CaseInsensitive); });
    const auto narrowed = [&](bool endOnly) {
        if (!narrowFilter(narrowing, endOnly)) return false;
        m_narrowedTexts.removeAll(narrowing.text);
        m_narrowedTexts.prepend(narrowing.text);
        if (m_narrowedTexts.size() > kNarrowedTextsKept) m_narrowedTexts.removeLast();
        return true;
    };
    // A text walked on is one the index finds in too many rows or one met often near the list's
    // start: in more rows than the limit, whose count follows the typing anyway. The walk goes on
    // to the first screen only (the rows below follow when the grid scrolls): such a text met
    // early and seldom after (`termék b 1`: 25 rows in the first 1 500, the next 40 some 9 000 rows
    // on) was walked to the end of its run for rows nobody had yet seen.
    const int screen = std::min(limit, std::max(m_screenRows, kScreenRowsAtLeast) + 1);
    const auto walkOnToScreen = [&](const QVector<Row> &walked) {
        QVector<Row> rows = walked.size() >= screen ? walked : walkOn(walked, screen, narrowing);
        cut = rows.size() >= screen && screen < limit;
        return rows;
    };
    QVector<Row> walked;
    if (!narrowing.askFirst && !knownRare) {
        // The server's walk of its first stretch stops at the screen too: every row it reads
        // crosses the connection and is converted (on the 1x shop `t` read its 65 rows in 0.15 ms
        // and took a millisecond to show them), and a text met a screenful of times within the
        // stretch is left with its count to follow either way.
        const bool server = store::isPostgres(m_db);
        bool ranOut = false;
        walked = walkFirstRows(server ? screen : limit, narrowing, ranOut);
        if (!ranOut) {
            cut = server && screen < limit;
            return walked;
        }
        // A quarter of the screen met already: the rest is met within a few times as long, sooner
        // than the index finds a text so many rows hold, but only after the quick question: a text
        // met early and seldom after, whose walk would go to the list's end, is found there at once.
        // With half the screen met on the server, the rest is met within as many rows again, sooner
        // than the question is answered.
        if (server && walked.size() * 2 >= screen) return walkOnToScreen(walked);
        if (walked.size() * 4 >= limit) return narrowed(true) ? read() : walkOnToScreen(walked);
    }
    if (narrowed(false)) return read();
    // The index would not narrow it: the walk goes on where it stopped.
    return walked.isEmpty() ? read() : walkOnToScreen(walked);
}

// rows, the first of the filter, and those after them up to limit, unbounded.
QVector<SqlListModel::Row> SqlListModel::walkOn(const QVector<Row> &rows, int limit, const Narrowing &narrowing)
{
    return rows + walking(narrowing, false, [&] { return readBeside(orderValuesOf(rows.last()), true, limit - int(rows.size())); });
}

// The first rows of the filter met within a walk of the list's order; ranOut when the walk
// stopped short of them. On a file the walk is bounded in time, on the server in rows.
QVector<SqlListModel::Row> SqlListModel::walkFirstRows(int limit, const Narrowing &narrowing, bool &ranOut)
{
    if (store::isPostgres(m_db)) {
        // Only a list of one table is walked: the walk reads its rows by name.
        if (m_source.from != m_source.table) {
            ranOut = true;
            return {};
        }
        const QVector<Row> rows = walking(narrowing, true, [&] { return readRows(QString(), {}, false, limit); });
        ranOut = rows.size() < limit;
        return rows;
    }
    store::StepBudget budget(m_db, kWalkStepsAtLeast, kWalkStepsAtMost, kWalkTime);
    QVector<Row> rows;
    try {
        rows = readRows(QString(), {}, false, limit);
    } catch (const DbError &) {
        if (!budget.ranOut()) throw;
    }
    ranOut = budget.ranOut();
    return rows;
}

// read() with the filter as the server's walk reads it. Taking the search for one few rows pass,
// the server's planner read every row of a range to sort them; opaque to it, the rows are read in
// the list's order and the read stops at the screen's last row. first: only among the first
// kServerWalkRows rows of the list without the search.
QVector<SqlListModel::Row> SqlListModel::walking(const Narrowing &narrowing, bool first, const std::function<QVector<Row>()> &read)
{
    if (!store::isPostgres(m_db)) return read();
    const ListSource kept = m_source;
    const auto restore = qScopeGuard([&] { m_source = kept; });
    // The filter without the search stays in the planner's sight, where the list's index serves it
    // (the deleted flag heads the item list's index): in the subquery, or beside the search.
    const QString searched = store::opaqueToPlanner(m_source.filter);
    const QString where = narrowing.walkWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + narrowing.walkWhere;
    if (first) {
        // Tested inside the subquery, where an index holding the searched fields uppercased (the
        // item picker's) answers it from its own entries; outside, every row would be uppercased.
        m_source.from = QStringLiteral("(SELECT *, %2 AS kereses_talalat FROM %1%3 ORDER BY %4 LIMIT %5) AS %1")
                            .arg(m_source.table, searched, where, orderBy(), QString::number(kServerWalkRows));
        m_source.filter = QStringLiteral("kereses_talalat");
        m_source.binds = m_source.binds + narrowing.walkBinds;
    } else {
        m_source.filter = where.isEmpty() ? searched : u'(' + narrowing.walkWhere + QStringLiteral(") AND ") + searched;
        m_source.binds = narrowing.walkBinds + m_source.binds;
    }
    return read();
}

// Takes the filter read through its index, where the index narrows it.
bool SqlListModel::narrowFilter(const Narrowing &narrowing, bool endOnly)
{
    QString where;
    QVariantList binds;
    if (!narrowing.read || !narrowing.read(where, binds, endOnly)) return false;
    m_source.filter = where;
    m_source.binds = binds;
    if (store::isPostgres(m_db) && m_source.from == m_source.table) {
        // The rows the index finds are read first and sorted after: reading the list's order
        // from an index that holds the searched fields (the item picker's) looked cheaper to the
        // planner, which takes a few hundred rows for spread evenly, and walked ten thousand.
        m_source.from = QStringLiteral("(SELECT * FROM %1 WHERE %2 OFFSET 0) AS %1").arg(m_source.table, where);
        m_source.filter.clear();
        m_fencedFilter = true;
    }
    return true;
}

void SqlListModel::readAnew(int firstRows, const Narrowing &narrowing)
{
    int n = 0;
    bool known = true;
    QVector<Row> first;
    if (m_defer && m_deferCount) {
        // Counting costs a step per row: a long list shows its first rows and is counted after.
        // They are read at once, one row more telling a short list's count: a filter that few
        // rows pass (one in fifty) does not walk the table for every keystroke, and a list
        // filtered anew and shown from its top costs one read.
        const int now = std::min(firstRows, kExactUpTo);
        bool cut = false;
        first = readFirstRows(now + 1, narrowing, cut);
        n = int(first.size());
        known = !cut && n <= now;
        if (n > now) first.removeLast();
    } else {
        // Counted at once: through the index wherever it narrows.
        narrowFilter(narrowing);
        // Prepared only, so a column the store does not know fails here rather than in a grid
        // cell; a filter typed letter by letter changes its values, not its statement.
        const QString check = QStringLiteral("SELECT %1 FROM %2%3 LIMIT 0").arg(m_selectList, m_source.from, whereClause({}));
        if (check != m_checked) {
            store::run(m_db, check, m_source.binds);
            m_checked = check;
        }
        n = preparedInt(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(m_source.from, whereClause({})), m_source.binds);
    }
    beginResetModel();
    m_count = n;
    m_countKnown = known;
    m_segments.clear();
    if (!first.isEmpty()) m_segments.append({0, std::move(first), ++m_useClock, false});
    m_middle.clear();
    m_ticket = 0;
    if (known) m_settle.stop();
    else m_settle.start();
    endResetModel();
}

void SqlListModel::setFilter(const QString &where, const QVariantList &binds, const Narrowing &narrowing)
{
    const ListSource old = m_source;
    const bool oldFenced = m_fencedFilter;
    if (m_fencedFilter) m_source.from = m_source.table;
    m_fencedFilter = false;
    m_source.filter = where;
    m_source.binds = binds;
    try {
        // A filter is read anew on every keystroke: a screenful is read, and the rows below follow
        // by key when the grid scrolls to them.
        readAnew(kFirstRows, narrowing);
    } catch (...) {
        m_source = old;
        m_fencedFilter = oldFenced;
        throw;
    }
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
    const QVariantList key = keyValuesOf(*r);
    return m_keys.size() == 1 ? key.first() : QVariant(key);
}

QVariantList SqlListModel::keyValuesOf(const Row &row) const
{
    QVariantList key;
    for (const QString &k : m_keys) key << row.value(k);
    return key;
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
