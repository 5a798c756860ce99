/*
 * Shows the rows of one grouped query in a searchable, sortable grid. AnalysisRowsModel keeps each
 * row as a vector in query field order and finds a field through an index of lower-cased field
 * names, so columns refer to fields by name. AnalysisList runs its config's SQL in reload, passes
 * the result to the model, and orders rows either by reloading with an order field or by a stable
 * sort in memory. Typed characters feed the search box, and a prefix search on the search column
 * selects the first match. The counter travels to the status bar through the counterChanged
 * signal. HeldRowSource and print read the model's rows in their current order for exporting and
 * printing.
 */
#include "reports/ui/AnalysisList.h"

#include "base/NumberFormat.h"
#include "reports/GridReport.h"
#include "reports/engine/ReportRows.h"
#include "reports/export/ExportSource.h"
#include "reports/ui/ReportOutput.h"
#include "store/Collation.h"
#include "store/Settings.h"
#include "widgets/ListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Picture columns count as numbers: they sort numerically, align right and become Float in the
// exports.
bool isNumber(ColumnKind k)
{
    return k == ColumnKind::Integer || k == ColumnKind::Quantity || k == ColumnKind::Money || k == ColumnKind::Picture;
}

// The rows held, read from the first one in the grid's order.
class HeldRowSource : public reports::RowSource {
public:
    // The kinds map as follows: Integer stays Integer, Quantity, Money and Picture become Float,
    // Date stays Date, and everything else is Text. Quantity and Money take their pictures from
    // the settings' formatdb and formatft; other columns keep their own.
    explicit HeldRowSource(const AnalysisRowsModel *m) : m_model(m)
    {
        for (const ListColumn &c : m->columns()) {
            reports::ExportColumn e;
            e.field = c.field;
            e.label = c.heading;
            e.kind = c.kind == ColumnKind::Integer ? reports::FieldKind::Integer
                     : isNumber(c.kind)            ? reports::FieldKind::Float
                     : c.kind == ColumnKind::Date  ? reports::FieldKind::Date
                                                   : reports::FieldKind::Text;
            e.picture = c.kind == ColumnKind::Quantity ? Beall().formatdb : c.kind == ColumnKind::Money ? Beall().formatft : c.picture;
            e.align = reports::defaultAlign(e.kind);
            e.width = c.share;
            m_columns << e;
        }
    }
    const QList<reports::ExportColumn> &columns() const override { return m_columns; }
    int count() override { return m_model->rowCount(); }
    void start() override { m_row = -1; }
    // start() sets the position before the first row, so the first next() lands on row 0. Rows are
    // read from the model live, so a sort made before start() decides the export order.
    bool next() override { return ++m_row < m_model->rowCount(); }
    // The field is looked up by name in the model, so a column whose field the query did not
    // return gives null values.
    QVariant value(int column) const override { return m_model->value(m_row, m_columns[column].field); }

private:
    const AnalysisRowsModel *m_model;
    QList<reports::ExportColumn> m_columns;
    int m_row = -1;
};

} // namespace

// ---- model ---------------------------------------------------------------------------------------

AnalysisRowsModel::AnalysisRowsModel(QList<ListColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

// The field index is lower-cased, so value() finds fields whatever their case. When two field
// names differ only in case, the later one wins, because insert replaces the earlier entry.
void AnalysisRowsModel::setRows(QStringList fields, QList<QVector<QVariant>> rows)
{
    beginResetModel();
    m_fields = std::move(fields);
    m_index.clear();
    for (int i = 0; i < m_fields.size(); ++i) m_index.insert(m_fields[i].toLower(), i);
    m_rows = std::move(rows);
    endResetModel();
}

// An out-of-range row or an unknown field gives an invalid QVariant, as does a row vector shorter
// than the field list.
QVariant AnalysisRowsModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size()) return {};
    const auto it = m_index.constFind(field.toLower());
    return it == m_index.constEnd() ? QVariant() : m_rows[row].value(*it);
}

// The sort is stable, so rows with equal keys keep their previous order. Descending reverses the
// comparison rather than the result, so equal rows stay in order there too. A column whose field
// is not among the query's fields is left unsorted.
void AnalysisRowsModel::sortBy(int column, bool descending)
{
    if (column < 0 || column >= m_columns.size()) return;
    const int i = m_index.value(m_columns[column].field.toLower(), -1);
    if (i < 0) return;
    const bool number = isNumber(m_columns[column].kind);
    // Names in alphabetical order, as the lists and reports print them; codes as stored.
    const bool name = m_columns[column].field.endsWith(QLatin1String("_nev"));
    beginResetModel();
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QVector<QVariant> &a, const QVector<QVariant> &b) {
        // Numbers compare by value, with null reading as 0: 2 comes before 10, whereas as text
        // "10" would come before "2". Fields ending in _nev use the stored name ordering;
        // everything else compares as text ignoring case.
        const int c = number ? (a[i].toDouble() < b[i].toDouble() ? -1 : a[i].toDouble() > b[i].toDouble() ? 1 : 0)
                      : name ? store::compareNames(a[i].toString(), b[i].toString())
                             : a[i].toString().compare(b[i].toString(), Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
    endResetModel();
}

void AnalysisRowsModel::setKeyColumn(int column)
{
    m_keyColumn = column;
    // The dataChanged call is skipped on an empty model because index(-1, …) would be invalid. The
    // headers are refreshed in every case.
    if (!m_rows.isEmpty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int AnalysisRowsModel::locatePrefix(int column, const QString &text) const
{
    // An empty text or a column out of range finds nothing, so clearing the search box leaves the
    // selection where it is.
    if (column < 0 || column >= m_columns.size() || text.isEmpty()) return -1;
    const ListColumn &c = m_columns[column];
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant v = value(r, c.field);
        // A number is found by its plain digits as well as by what the grid shows.
        if (SqlListModel::displayText(c, v).startsWith(text, Qt::CaseInsensitive)
            || (isNumber(c.kind) && FormatFloat(QString(), v.toDouble()).startsWith(text)))
            return r;
    }
    return -1;
}

// A flat table: only the invisible root has children.
int AnalysisRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int AnalysisRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant AnalysisRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return {};
    const ListColumn &c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole: return SqlListModel::displayText(c, value(index.row(), c.field));
    case Qt::EditRole: return value(index.row(), c.field);
    case Qt::TextAlignmentRole: return QVariant::fromValue(SqlListModel::alignment(c));
    // Only the key column gets a background; other cells fall back to the view's default.
    case Qt::BackgroundRole: return index.column() == m_keyColumn ? QVariant(SqlListModel::keyColour()) : QVariant();
    }
    return {};
}

QVariant AnalysisRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers get nothing, which suits the hidden row header.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) return {};
    if (role == Qt::DisplayRole) return m_columns[section].heading;
    return {};
}

// ---- list ----------------------------------------------------------------------------------------

AnalysisList::AnalysisList(AnalysisConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_model(new AnalysisRowsModel(m_config.columns, this)),
      m_grid(new QTableView(this)), m_box(new QLineEdit(this))
{
    m_box->setObjectName(QStringLiteral("edKeres"));
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_grid);
    // Both filters feed eventFilter, which passes keys between the box and the grid.
    m_box->installEventFilter(this);
    m_grid->installEventFilter(this);
    m_searchColumn = m_config.searchColumn;
    m_model->setKeyColumn(m_searchColumn);
    // The search runs on every change of the box, including the text set by eventFilter.
    connect(m_box, &QLineEdit::textChanged, this, &AnalysisList::search);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &AnalysisList::sortByColumn);
    connect(m_grid, &QTableView::doubleClicked, this, &AnalysisList::acceptRequested);
}

void AnalysisList::reload(const QVariantList &binds)
{
    m_config.binds = binds;
    // When the SQL does its own ordering it gets the current order field; otherwise it gets an
    // empty one and the rows are sorted in memory after loading.
    const QString field = m_config.reorderBySql ? m_order : QString();
    QSqlQuery q = store::run(m_config.sql(field), binds);
    QStringList fields;
    for (int i = 0; i < q.record().count(); ++i) fields << q.record().fieldName(i);
    QList<QVector<QVariant>> rows;
    // Each row is copied whole in query field order, including fields no column shows, so value()
    // can also read hidden fields such as those used for jumps.
    while (q.next()) {
        QVector<QVariant> r(fields.size());
        for (int i = 0; i < fields.size(); ++i) r[i] = q.value(i);
        rows << r;
    }
    m_model->setRows(fields, rows);
    if (!m_config.reorderBySql && !m_order.isEmpty()) {
        for (int i = 0; i < m_config.columns.size(); ++i)
            if (m_config.columns[i].field == m_order) m_model->sortBy(i, m_config.columns[i].descending);
    }
    // A fresh load always starts on the first row, so the counter shows position 1.
    if (m_model->rowCount() > 0) m_grid->selectRow(0);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &AnalysisList::updateCounter,
            Qt::UniqueConnection);
    applyWidths();
    updateCounter();
}

void AnalysisList::sortByColumn(int column)
{
    // A click on a column not marked sortable changes neither the order nor the search column.
    if (column < 0 || column >= m_config.columns.size() || !m_config.columns[column].sortable) return;
    m_order = m_config.columns[column].field;
    // With SQL ordering the rows are fetched again, using the binds last stored by reload.
    if (m_config.reorderBySql) reload();
    else m_model->sortBy(column, m_config.columns[column].descending);
    if (m_model->rowCount() > 0) m_grid->selectRow(0);
    m_searchColumn = column;
    m_model->setKeyColumn(column);
    updateCounter();
    // Focus goes to the box so typing at once searches the newly chosen column.
    m_box->setFocus();
}

// Gives -1 when the grid has no current index.
int AnalysisList::currentRow() const { return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1; }

QString AnalysisList::counterText() const
{
    // The position is 1-based and 0 on an empty list.
    return ListView::counterText(CounterStyle::List, m_model->rowCount(), m_model->rowCount() > 0 ? currentRow() + 1 : 0);
}

QStatusBar *AnalysisList::createStatusBar(QWidget *parent)
{
    auto *bar = new QStatusBar(parent);
    bar->setSizeGripEnabled(false);
    auto *label = new QLabel(counterText(), bar);
    // The label's object name is how the windows find and update the counter.
    label->setObjectName(QStringLiteral("lblCounter"));
    label->setMinimumWidth(120);
    bar->addWidget(label);
    connect(this, &AnalysisList::counterChanged, label, &QLabel::setText);
    return bar;
}

void AnalysisList::updateCounter() { emit counterChanged(counterText()); }

void AnalysisList::search(const QString &text)
{
    const int row = m_model->locatePrefix(m_searchColumn, text);
    if (row < 0) return;
    m_grid->selectRow(row);
    m_grid->scrollTo(m_model->index(row, 0));
}

// Arrow and page keys in the box move focus to the grid and are consumed there, so the first press
// only enters the grid. On an empty selection it also selects the first row.
bool AnalysisList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    if (watched == m_box) {
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown) {
            m_grid->setFocus();
            if (m_model->rowCount() > 0 && currentRow() < 0) m_grid->selectRow(0);
            return true;
        }
    } else if (watched == m_grid) {
        // Enter and Return in the grid accept, just as a double click does.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            emit acceptRequested();
            return true;
        }
        const QString t = k->text();
        const bool command = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // A single printable non-space character typed in the grid, without Ctrl or Alt, starts a
        // new search: it replaces the box text in lower case, which fires the search. The cursor
        // goes to the end so further typing extends the prefix.
        if (!command && t.size() == 1 && t[0].isPrint() && !t[0].isSpace()) {
            m_box->setText(t.toLower());
            m_box->setFocus();
            m_box->setCursorPosition(m_box->text().size());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AnalysisList::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    applyWidths();
}

void AnalysisList::applyWidths()
{
    QList<double> shares;
    for (const ListColumn &c : m_config.columns) shares << c.share;
    // The widths come from the grid's current width less the margin, divided by the column shares;
    // each column is at least 10 pixels.
    const QList<int> w = ListView::columnWidths(m_grid->width(), m_config.margin, shares);
    for (int i = 0; i < w.size(); ++i) m_grid->setColumnWidth(i, std::max(10, w[i]));
}

// The source points at this list's model and reads it live, so it must not outlive the list.
std::unique_ptr<reports::RowSource> AnalysisList::rowSource() const { return std::make_unique<HeldRowSource>(m_model); }

void AnalysisList::print(bool printNow, const QString &title, const QString &subtitle, const QString &totalField)
{
    using namespace reports;
    GridPrint g;
    g.title = title;
    g.subtitle = subtitle;
    g.totalField = totalField;
    for (int i = 0; i < m_config.columns.size(); ++i) {
        const ListColumn &c = m_config.columns[i];
        GridColumn gc;
        gc.field = c.field;
        gc.heading = c.heading;
        // The printed column widths are the grid's current pixel widths, at least 1, and their sum
        // is the print width, so the printout keeps the on-screen proportions.
        gc.width = std::max(1, m_grid->columnWidth(i));
        gc.align = isNumber(c.kind) ? Align::Right : Align::Left;
        gc.picture = c.kind == ColumnKind::Quantity ? kFormatDb
                     : c.kind == ColumnKind::Money  ? kFormatFt
                     : c.kind == ColumnKind::Picture ? c.picture
                                                     : QString();
        gc.date = c.kind == ColumnKind::Date;
        g.columns << gc;
        g.gridWidth += gc.width;
    }
    ReportDefinition def = GridReport(g);
    const QStringList fields = m_model->fields();
    const QList<QVector<QVariant>> rows = m_model->rows();
    // The report's source captures copies of the fields and rows, so the printout follows the
    // order shown when print was called.
    def.source = [fields, rows] { return std::unique_ptr<ReportRows>(new VectorReportRows(fields, rows)); };
    RunOptions o;
    o.ask = false;
    // No output question is asked; printNow chooses between printing and preview.
    o.output = printNow ? Output::Print : Output::Preview;
    RunReport(this, def, o);
}
