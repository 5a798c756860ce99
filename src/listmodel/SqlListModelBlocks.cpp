// The cache of read rows: runs of consecutive rows of the current order, extended by key range
// from their edges, a far block read by number, and at most kMaxBlocks blocks kept.
#include "listmodel/SqlListModel.h"

#include "store/Sql.h"

#include <QSqlQuery>
#include <algorithm>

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

SqlListModel::Segment *SqlListModel::segmentOf(int row) const
{
    for (Segment &s : m_segments)
        if (row >= s.start && row < s.end()) return &s;
    return nullptr;
}

const SqlListModel::Segment *SqlListModel::wholeList() const
{
    if (!m_countKnown || m_segments.size() != 1) return nullptr;
    const Segment &s = m_segments.first();
    return !s.provisional && s.start == 0 && s.rows.size() == m_count ? &s : nullptr;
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
    if (!m_defer || (m_countKnown && m_count <= kExactUpTo)) {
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
