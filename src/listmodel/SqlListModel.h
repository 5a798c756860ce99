#pragma once
// The lazy table model behind every list: one table (or a fixed FROM with joins), a filter with
// bound values, an order that is total (sort field, then the key), rows read on demand.
// Rows are read by key range from rows already read (never by stepping over an OFFSET on the
// paths a user repeats), and a search reads the found row with its neighbours in one indexed
// query, so a list of 300 000 rows searches as fast as a list of ten. Knowing a row's position
// means counting the rows before it, which grows with the position: with deferred positions a
// big list places a found row first and counts a moment later, off the keystroke path
// (positionsResolved), on a connection of its own (ListCounter) so that typing never waits for it.
// Needs QtCore/QtGui/QtSql only, so benchmarks can drive it.
#include "store/Sql.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVector>
#include <chrono>
#include <functional>
#include <memory>

enum class ColumnKind {
    Text,
    Integer,
    Quantity,   // formatdb of the settings record
    Money,      // formatft of the settings record
    Picture,    // ListColumn::picture
    Date,       // stored yyyy-mm-dd, shown yyyy.mm.dd
};

struct ListColumn {
    QString field;              // a field of the table; with expr, the name the expression is read as
    QString heading;
    double share = 0;           // percent of the grid width less the margin
    ColumnKind kind = ColumnKind::Text;
    QString picture;            // for ColumnKind::Picture
    QString expr;               // SQL written by the window (a lookup); such a column cannot be sorted
    bool sortable = true;
    bool descending = false;    // a title click orders this column from the largest down
    bool editable = false;      // edited in place when the model has a cell writer
    QString (*text)(const QString &stored) = nullptr; // a text column's display rule (mobile numbers)
    Qt::Alignment align = {};   // horizontal; none: numbers right, the rest left
};

// What the list reads. Only table, and optionally from, are fixed SQL; values always go in binds.
struct ListSource {
    QString table;              // the main table: key fields and sort fields are checked against it
    QString from;               // fixed FROM clause with joins; empty = table
    QString filter;             // constant WHERE text with '?' placeholders, e.g. "(vevo=?) AND (torolve='N')"
    QVariantList binds;
    QStringList extraFields;    // fields read besides the columns (for colour rules, detail panels)
    QStringList keyFields;      // empty = the table's key (rowid for a table without one)
};

// Colours of one row. Backgrounds never reach the key column, which keeps the key colour.
struct RowColours {
    QColor foreground;
    QColor background;
    QColor selectedForeground;  // text colour while the row is the selected one
};

// A filter an index can narrow: read() gives the condition and values of the same rows read
// through the index, or false where the index would not narrow them (endOnly: the quick question,
// asked where a walk has met part of its screen). Asked only when a walk of the list's order does
// not meet the first screen soon; the list then keeps the narrowed filter.
// text: what the index is asked about. A text holding one the index has lately narrowed for the
// list is in no more rows, so the index is asked at once (typing goes on letter by letter, or back
// and on again), as it is with askFirst (a search for a fragment, seldom a common one).
// walkWhere, walkBinds: the filter without the search, whose order a walk on the server goes
// through (empty: every row).
struct ListNarrowing {
    std::function<bool(QString &where, QVariantList &binds, bool endOnly)> read;
    QString text;
    bool askFirst = false;
    QString walkWhere;
    QVariantList walkBinds;
};

class SqlListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Text colour of a selected row (RowColours::selectedForeground), for the grid's delegate.
    static constexpr int SelectedForegroundRole = Qt::UserRole + 1;
    static QColor keyColour() { return QColor(255, 255, 185); }

    // One read row; value() by field name (columns, extra fields and key fields).
    class Row {
    public:
        QVariant value(const QString &field) const;
        bool isValid() const { return m_names != nullptr; }
    private:
        friend class SqlListModel;
        QVector<QVariant> m_values;
        const QHash<QString, int> *m_names = nullptr;
        RowColours m_colours;
    };
    using ColourRule = std::function<RowColours(const Row &)>;
    // Stores an edited cell of an editable column; throws DbError to refuse the value.
    using CellWriter = std::function<void(const Row &row, const QString &field, const QVariant &value)>;

    SqlListModel(const ListSource &source, const QList<ListColumn> &columns, QObject *parent = nullptr,
                 const QSqlDatabase &db = store::db());

    const QList<ListColumn> &columns() const { return m_columns; }
    const ListSource &source() const { return m_source; }
    QStringList keyFields() const { return m_keys; }

    using Narrowing = ListNarrowing;
    // How long a filter's first read may walk the list's order before the index is asked: a
    // thousand to a few thousand rows tested, as the filter's tests cost. Bounded in steps of the
    // engine both ways: a short walk is never cut off by a slow moment, and a slow machine does
    // not walk far longer.
    static constexpr std::chrono::microseconds kWalkTime{1000};
    static constexpr int kWalkStepsAtLeast = 5000;
    static constexpr int kWalkStepsAtMost = 200000;
    // The server has no clock inside a statement: its walk goes through this many rows of the list
    // without the search at most (about a millisecond of its tests).
    static constexpr int kServerWalkRows = 1500;

    // Replaces the filter (constant text, values bound) and re-reads. Throws DbError.
    void setFilter(const QString &where, const QVariantList &binds = {}, const Narrowing &narrowing = {});
    // Orders by a stored field of the table (text ignoring ASCII case), the key breaking ties.
    // Returns false, changing nothing, when the field is not a field of the table; throws DbError,
    // changing nothing, when the store cannot order by it. An empty field orders by the key.
    bool setOrder(const QString &field, bool descending = false);
    QString sortField() const { return m_sortField; }
    bool sortDescending() const { return m_sortDesc; }
    // The column painted with the key colour: the one showing the sort field unless set (-1: none).
    int keyColumn() const;
    void setKeyColumn(int column);
    int columnOfField(const QString &field) const;

    void setColourRule(ColourRule rule);
    // Makes the editable columns editable in place: an edit is stored through the writer and the
    // rows are read again (cellWritten), or refused with the writer's message (cellRefused).
    void setCellWriter(CellWriter writer);
    void setBlockSize(int rows);

    // Re-reads the count and drops the read rows. Throws DbError, keeping the old state.
    void refresh();

    // Lists longer than kExactUpTo rows place a found row before its position is counted (see
    // above); a list window turns it on, headless readers keep exact positions.
    static constexpr int kExactUpTo = 2000;
    // What a deferred-count list reads when given a filter: more than a tall grid shows.
    static constexpr int kFirstRows = 64;
    // The rows a walked filter shows first where the grid has not told how many it shows.
    static constexpr int kScreenRowsAtLeast = 30;
    void setDeferredPositions(bool on) { m_defer = on; }
    // With deferred positions, a long list also counts its rows only once the typing pauses: until
    // then rowCount() is a lower bound (never 0 for a list with rows) and countKnown() is false.
    void setDeferredCount(bool on) { m_deferCount = on; }
    bool countKnown() const { return m_countKnown; }
    // The number of rows, counted now if it was left for later. Throws DbError.
    int exactRowCount() const;
    // Where a found row is shown until its position is counted: the caller's current row.
    void setPositionHint(int row) { m_hint = row; }
    // Rows the grid shows at once: a search reads that many around the found row.
    void setScreenRows(int rows) { m_screenRows = rows; }
    // False while the row's position is provisional (the counter waits for it).
    bool positionKnown(int row) const;
    // Counts the provisional positions now, on this connection (the timer has them counted on the
    // counter's connection once the typing pauses).
    void resolvePositions();   // counts a deferred row count too
    // Sends the count the list owes to the counter now rather than when the typing pauses.
    void startCount();
    // True while the list owes a count: waiting for the typing to pause or for the counter.
    bool countPending() const { return m_settle.isActive() || m_ticket != 0; }

    // Positions in the current order; -1 when there is none. All throw DbError.
    QVariant keyOfRow(int row) const;               // a QVariantList for a key of several fields
    int rowOfKey(const QVariant &key) const;
    // First row whose sort field begins with text, ignoring case.
    int locatePrefix(const QString &text) const;
    // First row whose field equals value exactly (case counts).
    int locateExact(const QString &field, const QVariant &value) const;

    // The whole list in its current order as one statement over selectList (the program's own
    // SQL: qualified fields and expressions), to run with source().binds: for a reader that
    // streams every row once, such as an export, instead of paging through blocks.
    QString streamStatement(const QString &selectList) const;

    Row record(int row) const;
    QVariant value(int row, const QString &field) const;

    // Read statistics, for tests and benchmarks.
    int blockReads() const { return m_blockReads; }
    int cachedRowCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool isEditable(int column) const;


    static QString displayText(const ListColumn &column, const QVariant &value);
    static Qt::Alignment alignment(const ListColumn &column)
    {
        const bool number = column.kind == ColumnKind::Integer || column.kind == ColumnKind::Quantity
                            || column.kind == ColumnKind::Money || column.kind == ColumnKind::Picture;
        return (column.align ? column.align : number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }

signals:
    void cellWritten(int row, int column);
    void cellRefused(const QString &message);
    // The provisional rows moved by delta to their counted positions (after layoutChanged).
    void positionsResolved(int delta);

private:
    enum class SortKind { Text, Date, Other };
    enum class Collation { Binary, NoCase, Names };
    struct OrderPart { QString expr; QString field; Collation collation; };
    // One COUNT(*) statement with its values; a row's position is the sum of a few.
    struct CountStep { QString sql; QVariantList binds; };
    // A run of consecutive rows of the current order. Only one may be provisional, and then it is
    // the only one: its start is a guess until resolvePositions() shifts it.
    struct Segment {
        int start = 0;
        QVector<Row> rows;
        quint64 used = 0;
        bool provisional = false;
        int end() const { return start + int(rows.size()); }
    };

    QString qualified(const QString &field) const;
    SortKind sortKind() const;
    Collation textCollation(const QString &field) const;
    QList<OrderPart> makeOrderParts() const;
    const QList<OrderPart> &orderParts() const { return m_parts; }
    QString collatedExpr(const OrderPart &p) const;
    QString orderBy(bool reversed = false) const;
    QString whereClause(const QStringList &extra) const;
    // refresh() reading firstRows at once where the count is left for later.
    void readAnew(int firstRows, const Narrowing &narrowing = {});
    QVector<Row> readFirstRows(int limit, const Narrowing &narrowing, bool &cut);
    QVector<Row> walkFirstRows(int limit, const Narrowing &narrowing, bool &ranOut);
    QVector<Row> walkOn(const QVector<Row> &rows, int limit, const Narrowing &narrowing);
    QVector<Row> walking(const Narrowing &narrowing, bool first, const std::function<QVector<Row>()> &read);
    bool narrowFilter(const Narrowing &narrowing, bool endOnly = false);
    void rebuildSelect();
    int compareOrder(const QVariantList &a, const QVariantList &b) const;
    void ensureCount() const;
    QList<CountStep> sideSteps(const QVariantList &orderValues, bool after) const;
    // Counts the steps' rows (at most cap: -1 beyond) with count(statement, binds).
    static int runCount(const QList<CountStep> &steps, int cap, const std::function<int(const QString &, const QVariantList &)> &count);
    static int runCount(const QSqlDatabase &d, const QList<CountStep> &steps, int cap = 0);
    // A single number read by a statement kept prepared on the list's connection.
    int preparedInt(const QString &sql, const QVariantList &binds) const;
    // The one segment holding every row of the list, when the list was read whole.
    const Segment *wholeList() const;
    int countSide(const QVariantList &orderValues, bool after, int cap = 0) const;
    void takeCount(int n) const;
    void takeCounted(quint64 ticket, const QVariantList &values, const QString &error);
    void resolveHere(); // resolvePositions on this connection; a failure leaves the counter waiting
    int rowOfValues(const QVariantList &orderValues) const;
    QVariantList orderValuesAt(int row) const;
    QVariantList orderValuesOf(const Row &row) const;
    QVariantList keyValuesOf(const Row &row) const;
    Row makeRow(const QSqlQuery &q) const;
    QSqlQuery &prepared(const QString &sql, const QVariantList &binds) const;
    bool isTableField(const QString &field) const;
    QVector<Row> readRows(const QString &condition, const QVariantList &binds, bool reversed, int limit) const;
    QVector<Row> readBeside(const QVariantList &values, bool forward, int limit, const QString &extra = {},
                            const QVariantList &extraBinds = {}) const;
    Row firstRow(const QString &condition, const QVariantList &binds, bool unique) const;
    int place(const QVector<Row> &rows, int at) const;
    int cachedRow(const Row &row) const;
    Segment *segmentOf(int row) const;
    void extend(Segment &s, int row) const;
    void readBlock(int row) const;
    void trim(int row) const;
    void shiftProvisional(Segment &s, int delta) const;
    bool prefixMatch(const QString &value, const QString &text) const;
    int locateText(const QString &text) const;
    int placeFirst(const QList<QVariantList> &candidates) const;
    const Row *fetchRow(int row) const;
    void reset();

    QSqlDatabase m_db;
    ListSource m_source;
    bool m_fencedFilter = false;        // the server's narrowed filter held in the FROM clause
    QList<ListColumn> m_columns;
    QStringList m_keys;
    QString m_sortField;
    bool m_sortDesc = false;
    int m_keyColumn = -2; // -2: follows the sort field
    ColourRule m_colourRule;
    CellWriter m_cellWriter;
    int m_blockSize = 200;
    mutable int m_count = 0;
    mutable bool m_countKnown = true;
    bool m_defer = false;
    bool m_deferCount = false;
    mutable int m_hint = 0;
    int m_screenRows = 0;
    mutable QHash<QString, QSqlQuery> m_prepared;
    mutable QHash<QString, bool> m_fields;
    QList<OrderPart> m_parts;

    QStringList m_selectNames;          // read names, in SELECT order
    QString m_selectList;
    QString m_checked;              // the last statement refresh() found the store can run
    QStringList m_narrowedTexts;    // the texts the filter's index last narrowed the list for, latest first
    static constexpr int kNarrowedTextsKept = 8;
    QHash<QString, int> m_nameIndex;    // lower-case name -> position

    mutable QList<Segment> m_segments;
    mutable QVariantList m_middle;      // order values of the middle row, once asked for
    mutable quint64 m_useClock = 0;
    mutable int m_blockReads = 0;
    mutable QTimer m_settle;            // counts provisional positions once the typing pauses
    quint64 m_ticket = 0;               // the count on its way from the counter; 0: none
    static constexpr int kMaxBlocks = 8;
};
