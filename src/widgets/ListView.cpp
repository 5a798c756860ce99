#include "widgets/ListView.h"

#include "base/Interaction.h"
#include "widgets/Dialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// A selected row keeps the highlight but may carry its own text colour (colour rules).
class ListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected) {
            const QVariant c = index.data(SqlListModel::SelectedForegroundRole);
            if (c.isValid()) option->palette.setColor(QPalette::HighlightedText, c.value<QColor>());
        }
    }
};

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A key with Ctrl, Alt or Meta that an enabled action of the window is bound to. Such keys belong
// to the window: some keyboard schemes give the search box a meaning of its own for them (Ctrl+E
// goes to the end of the line on X11), which would swallow the window's command.
bool isWindowActionKey(const QWidget *box, const QKeyEvent *e)
{
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
    const QKeySequence pressed(QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key())));
    const QWidget *window = box->window();
    QList<QAction *> actions = window->actions();
    actions += window->findChildren<QAction *>();
    return std::any_of(actions.cbegin(), actions.cend(),
                       [&](const QAction *a) { return a->isEnabled() && a->shortcuts().contains(pressed); });
}

// The characters that, typed in the grid, restart the search.
bool restartsSearch(QChar c)
{
    static const QString accented = QStringLiteral("áéíóőöúűü");
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || accented.contains(c);
}

} // namespace

ListView::ListView(const ListConfig &config, QWidget *parent, const QSqlDatabase &db)
    : QWidget(parent), m_config(config)
{
    m_model = new SqlListModel(config.source, config.columns, this, db);
    // A found row of a long list is shown at once; its number follows when the typing pauses.
    m_model->setDeferredPositions(true);
    m_model->setDeferredCount(config.countLater);

    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("searchBox"));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new ListDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only columns the model marks editable can be typed into.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    m_grid->setSortingEnabled(false);
    m_grid->setWordWrap(false);
    m_grid->setTabKeyNavigation(false);
    m_grid->setCornerButtonEnabled(false);
    m_grid->verticalHeader()->hide();
    // Fixed row heights: the grid never asks every row of a long list for its size.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_searchRow = new QHBoxLayout;
    m_searchRow->setContentsMargins(0, 0, 0, 0);
    m_searchRow->addWidget(m_box);
    m_searchRow->addStretch(1);
    layout->addLayout(m_searchRow);
    layout->addWidget(m_grid, 1);

    m_box->installEventFilter(this);
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);

    // textEdited comes just before the textChanged of the same edit.
    connect(m_box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    connect(m_box, &QLineEdit::textChanged, this, &ListView::onSearchTextChanged);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(c); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { emit rowDoubleClicked(); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        if (cur.isValid()) m_model->setPositionHint(cur.row());
        updateCounter();
        emit currentRowChanged(cur.isValid() ? cur.row() : -1);
    });
    // The rows on screen stay where they are while the scroll bar takes their counted place.
    connect(m_model, &SqlListModel::positionsResolved, this, [this](int delta) {
        if (delta != 0) {
            QScrollBar *bar = m_grid->verticalScrollBar();
            const int per = m_grid->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : m_grid->rowHeight(0);
            bar->setValue(bar->value() + delta * per);
        }
        // The grid's row positions are laid out again row by row once the rows moved or grew;
        // doing it now, after typing paused, keeps that step off the next keystroke.
        m_grid->verticalHeader()->sectionPosition(0);
        updateCounter();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &ListView::updateCounter);
    connect(m_model, &SqlListModel::cellRefused, this, [](const QString &message) { ui().error(message); });
    for (const ListColumn &c : config.columns)
        if (c.editable) m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);

    m_searchEnabled = config.searchBeforeFirstSort;
    applyFontSize();
    if (!config.sortField.isEmpty()) m_model->setOrder(config.sortField, config.sortDescending);
    if (config.readAtOnce) m_model->refresh();
    setCurrentRow(0);
    updateCounter();
}

int ListView::currentRow() const
{
    searchTyped();
    const QModelIndex i = m_grid->selectionModel()->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QVariant ListView::currentKey() const
{
    try {
        return m_model->keyOfRow(currentRow());
    } catch (const DbError &) {
        return {};
    }
}

SqlListModel::Row ListView::currentRecord() const
{
    try {
        return m_model->record(currentRow());
    } catch (const DbError &) {
        return {};
    }
}

void ListView::setCurrentRow(int row)
{
    m_typed.clear(); // a row set after the typing wins over the typed text's
    if (row < 0 || row >= m_model->rowCount()) return;
    const int col = std::max(0, m_grid->selectionModel()->currentIndex().column());
    const QModelIndex idx = m_model->index(row, std::min(col, m_model->columnCount() - 1));
    m_grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->scrollTo(idx);
}

bool ListView::locateKey(const QVariant &key)
{
    const int row = m_model->rowOfKey(key);
    if (row < 0) return false;
    setCurrentRow(row);
    return true;
}

void ListView::refresh()
{
    const QVariant key = currentKey();
    const int old = currentRow();
    m_model->refresh();
    const int n = m_model->rowCount();
    if (n == 0) { updateCounter(); return; }
    int row = key.isValid() ? m_model->rowOfKey(key) : -1;
    if (row < 0) row = std::clamp(old, 0, n - 1);
    setCurrentRow(row);
    updateCounter();
}

void ListView::setFilter(const QString &where, const QVariantList &binds, const SqlListModel::Narrowing &narrowing)
{
    const QVariant key = currentKey();
    m_model->setFilter(where, binds, narrowing);
    if (m_model->rowCount() == 0) { updateCounter(); return; }
    const int row = key.isValid() ? m_model->rowOfKey(key) : -1;
    setCurrentRow(std::max(row, 0));
    updateCounter();
}

void ListView::setFilterFromFirstRow(const QString &where, const QVariantList &binds, const SqlListModel::Narrowing &narrowing)
{
    m_model->setFilter(where, binds, narrowing);
    setCurrentRow(0);
    updateCounter();
}

bool ListView::sortByColumn(int column)
{
    if (column < 0 || column >= m_config.columns.size()) return false;
    if (!m_config.titleClickSorts) {
        m_box->setFocus();
        return false;
    }
    const ListColumn &c = m_config.columns[column];
    const QString refused = QStringLiteral("Erre a mezőre nem lehet sorbarendezni");
    if (!c.sortable || !c.expr.isEmpty()) {
        ui().error(refused);
        return false;
    }
    const QVariant key = currentKey();
    try {
        if (!m_model->setOrder(c.field, c.descending)) {
            ui().error(refused);
            return false;
        }
    } catch (const DbError &e) {
        ui().error(e.message());
        return false;
    }
    m_model->setKeyColumn(column);
    m_searchEnabled = true;
    int row = -1;
    try {
        row = key.isValid() ? m_model->rowOfKey(key) : -1;
    } catch (const DbError &) {
    }
    setCurrentRow(std::max(row, 0));
    if (m_config.focusBoxAfterSort) m_box->setFocus();
    else m_grid->setFocus();
    // The old text searched the old order: selected, the next letters replace it.
    m_box->selectAll();
    emit sortChanged(c.field, column);
    return true;
}

void ListView::setSort(const QString &field, bool descending)
{
    const QVariant key = currentKey();
    if (!m_model->setOrder(field, descending)) return;
    m_model->setKeyColumn(-2);
    const int row = key.isValid() ? m_model->rowOfKey(key) : -1;
    setCurrentRow(std::max(row, 0));
}

void ListView::setSearchMode(SearchMode mode)
{
    searchTyped();
    m_mode = mode;
}

void ListView::focusSearch(bool selectText)
{
    m_box->setFocus();
    if (selectText) m_box->selectAll();
}

void ListView::onSearchTextChanged(const QString &text)
{
    if (m_settingText) return;
    const bool edited = std::exchange(m_edited, false);
    QString t = text;
    if (m_mode == SearchMode::Barcode) {
        t.remove(u'\r');
        t.remove(u'\n');
    } else if (m_mode == SearchMode::Prefix && m_config.normalizeSearch) {
        t = m_config.normalizeSearch(t);
    }
    if (t != text) {
        m_settingText = true;
        m_box->setText(t);
        m_box->setCursorPosition(t.size());
        m_settingText = false;
    }
    if (m_mode == SearchMode::Prefix && m_searchEnabled && !t.isEmpty()) {
        m_typed << t;
        if (!edited) {
            searchTyped(); // set by the program: found at once
        } else if (!m_searchPosted) {
            // Queued behind the keys already waiting, so a burst of them is one search.
            m_searchPosted = true;
            QMetaObject::invokeMethod(this, [this] {
                m_searchPosted = false;
                searchTyped();
            }, Qt::QueuedConnection);
        }
    }
    emit searchTextChanged(t);
}

// Typed one at a time, each text would have moved the list to its first match, and a text without
// one would have left it where it was: the newest text that has a match decides.
void ListView::searchTyped() const
{
    if (m_typed.isEmpty()) return;
    const QStringList texts = std::exchange(m_typed, {});
    for (auto t = texts.crbegin(); t != texts.crend(); ++t) {
        try {
            const int row = m_config.locate ? m_config.locate(*m_model, *t) : m_model->locatePrefix(*t);
            if (row >= 0) {
                const_cast<ListView *>(this)->setCurrentRow(row);
                return;
            }
        } catch (const DbError &) {
            // A failed search leaves the list where it was.
        }
    }
}

void ListView::searchBarcode()
{
    const QString code = m_box->text();
    if (code.isEmpty()) return;
    const QString field = m_config.barcodeField.isEmpty() ? m_model->keyFields().value(0) : m_config.barcodeField;
    try {
        const int row = m_model->locateExact(field, code);
        if (row >= 0) setCurrentRow(row);
    } catch (const DbError &) {
    }
}

bool ListView::handleCommandKey(QKeyEvent *e)
{
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (e->key()) {
    case Qt::Key_Insert:
        if (mods != Qt::NoModifier) return false;
        emit newRequested();
        return true;
    case Qt::Key_F2:
        if (mods != Qt::NoModifier) return false;
        emit editRequested();
        return true;
    case Qt::Key_Delete:
        if (mods != Qt::ControlModifier) return false;
        emit deleteRequested();
        return true;
    case Qt::Key_Escape:
        emit closeRequested();
        return true;
    default:
        return false;
    }
}

bool ListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        searchTyped(); // a click after the typing picks its row from the searched place
        return false;
    }
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize) {
        applyColumnWidths();
        m_model->setScreenRows(m_grid->viewport()->height() / std::max(1, m_grid->verticalHeader()->defaultSectionSize()) + 1);
        return false;
    }
    if (watched == m_box && event->type() == QEvent::FocusIn && m_config.selectTextOnBoxFocus) {
        QTimer::singleShot(0, m_box, &QLineEdit::selectAll);
        return false;
    }
    if (watched == m_box && event->type() == QEvent::ShortcutOverride
        && isWindowActionKey(m_box, static_cast<QKeyEvent *>(event))) {
        event->ignore(); // not the box's: the shortcut runs
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto *e = static_cast<QKeyEvent *>(event);

    // Printable keys add to the typed text; any other key acts on the row the text finds.
    const bool printable = e->text().size() == 1 && e->text()[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (watched != m_box || !printable) searchTyped();

    if (watched == m_box) {
        if (handleCommandKey(e)) return true;
        if (m_mode == SearchMode::Barcode) {
            // A scanner ends its code with CR LF: CR searches, LF must not reach the box.
            if (e->text() == QLatin1String("\n") || (e->key() == Qt::Key_J && e->modifiers() & Qt::ControlModifier))
                return true;
            if (isEnter(e->key())) {
                searchBarcode();
                emit searchEnterPressed();
                return true;
            }
        } else if (isEnter(e->key())) {
            emit searchEnterPressed();
            if (m_config.enterInBoxToGrid) m_grid->setFocus();
            return true;
        }
        if (m_config.boxToGridKeys.contains(e->key())) {
            m_grid->setFocus();
            return true;
        }
        if (printable && !m_box->isReadOnly()) {
            // Straight in: the box's own key handling first tries the character against every
            // editing shortcut, a third of a scanned code's time.
            m_box->insert(e->text());
            return true;
        }
        return false;
    }

    if (watched == m_grid) {
        if (handleCommandKey(e)) return true;
        if (isEnter(e->key())) {
            emit acceptRequested();
            return true;
        }
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        // Typing on an editable cell edits it.
        if (m_model->isEditable(m_grid->currentIndex().column())) return false;
        const QString text = e->text();
        if (text.size() == 1) {
            const QChar c = text[0].toLower();
            if (restartsSearch(c)) {
                m_box->setFocus();
                m_box->setText(QString(c));
                m_box->setCursorPosition(m_box->text().size());
                return true;
            }
            // Other printable characters do nothing (no jump by the grid's own keyboard search).
            if (c.isPrint()) return true;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

QString ListView::counterText(CounterStyle style, int count, int current)
{
    return style == CounterStyle::Main ? QStringLiteral("%1 / %2").arg(count).arg(current)
                                       : QStringLiteral("%1: %2").arg(count).arg(current);
}

QString ListView::counterText() const
{
    const int row = currentRow();
    const bool placed = m_model->positionKnown(row);
    if (!placed || !m_model->countKnown()) {
        // Never a wrong number: the row's place or the length of the list is still being counted.
        const QString ellipsis = QStringLiteral("…");
        const QString count = m_model->countKnown() ? QString::number(m_model->rowCount()) : ellipsis;
        const QString current = placed ? QString::number(row + 1) : ellipsis;
        return m_config.counter == CounterStyle::Main ? count + QStringLiteral(" / ") + current : count + QStringLiteral(": ") + current;
    }
    return counterText(m_config.counter, m_model->rowCount(), row + 1);
}

void ListView::updateCounter()
{
    const QString t = counterText();
    if (t == m_lastCounter) return;
    m_lastCounter = t;
    emit counterChanged(t);
}

QList<int> ListView::columnWidths(int width, int margin, const QList<double> &shares)
{
    const int avail = std::max(0, width - margin);
    QList<int> out;
    for (double s : shares) out << static_cast<int>(avail * s / 100.0);
    return out;
}

void ListView::applyColumnWidths()
{
    QList<double> shares;
    bool any = false;
    for (const ListColumn &c : m_config.columns) {
        shares << c.share;
        any = any || c.share > 0;
    }
    if (!any) return;
    // Shares are of the grid's own width: the margin stands for its frame, row marker and scroll bar.
    const QList<int> w = columnWidths(m_grid->width(), m_config.margin, shares);
    for (int i = 0; i < w.size(); ++i)
        if (shares[i] > 0) m_grid->setColumnWidth(i, w[i]);
}

void ListView::applyFontSize()
{
    ::applyFontSize(this);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
}

QStatusBar *ListView::createStatusBar(QWidget *parent, QLabel **counter, QLabel **hint)
{
    auto *status = new QStatusBar(parent);
    status->setSizeGripEnabled(false);
    auto *c = new QLabel(counterText(), status);
    c->setMinimumWidth(90);
    connect(this, &ListView::counterChanged, c, &QLabel::setText);
    if (hint) {
        *hint = new QLabel(status);
        status->addWidget(c);
        status->addWidget(*hint, 1);
    } else {
        status->addWidget(c, 1);
    }
    if (counter) *counter = c;
    return status;
}
