// Counting: the list's length and the position of a found row, as a sum of counts over index
// ranges; on a long list deferred to the counter's connection and helped by marks.
#include "listmodel/SqlListModel.h"

#include "listmodel/ListCounter.h"
#include "listmodel/ValueOrder.h"
#include "store/Collation.h"
#include "store/Dialect.h"
#include "store/Sql.h"

#include <QCollator>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>

// The rows beyond the provisional count arrive at the end, so the rows on screen and the current
// row stay. Rows deleted meanwhile by another program make it read everything again.
void SqlListModel::ensureCount() const
{
    if (m_countKnown) return;
    takeCount(preparedInt(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(m_source.from, whereClause({})), m_source.binds));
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
        const int c = compareListValues(m.values[i], v, plan.collation, false, &names);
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
        const QString col = collatedExpr(first);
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
        const QString col = collatedExpr(p);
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
int SqlListModel::runCount(const QList<CountStep> &steps, int cap, const std::function<int(const QString &, const QVariantList &)> &count)
{
    int total = 0;
    for (const CountStep &step : steps) {
        if (cap > 0) {
            total += count(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT ?) AS capped").arg(step.sql), step.binds + QVariantList{cap - total});
            if (total >= cap) return -1;
        } else {
            total += count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(step.sql), step.binds);
        }
    }
    return total;
}

int SqlListModel::runCount(const QSqlDatabase &d, const QList<CountStep> &steps, int cap)
{
    return runCount(steps, cap, [&](const QString &sql, const QVariantList &binds) { return SqlInt(d, sql, 0, binds); });
}

int SqlListModel::countSide(const QVariantList &values, bool after, int cap) const
{
    return runCount(sideSteps(values, after), cap, [this](const QString &sql, const QVariantList &binds) { return preparedInt(sql, binds); });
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
