/*
 * Implements a modal item chooser over the cikkszam table, built on a ListView that pickerConfig
 * sets up. It has a search mode, which moves to the first matching row in the current sort order,
 * and a filter mode, which re-queries with the typed text in PickerFilter. Filter keystrokes are
 * stored in m_pendingText and applied through a zero-interval single-shot timer. flushFilter
 * forces any pending filter before Enter or accept, so the current row always matches the text
 * typed. Actions add the non-zero-stock filter, the detailed search and, for PickStockItemOrNew
 * only, creating an item through EditItem. The pick wrappers run the dialog and return the chosen
 * code, and the chosen mode is kept in cvFindMode.
 */
#include "masterdata/ui/ItemPicker.h"

#include "base/ItemCode.h"
#include "base/Session.h"
#include "masterdata/ItemSearch.h"
#include "masterdata/Items.h"
#include "masterdata/ui/ItemEditor.h"
#include "masterdata/ui/ListNarrowing.h"
#include "masterdata/ui/ItemWindows.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "store/SettingsChange.h"
#include "widgets/ListView.h"
#include "widgets/ListWindowFrame.h"
#include "widgets/QtInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using masterdata::PickerFilter;
using masterdata::SqlCondition;

namespace {

const QString kSearchHint = QStringLiteral("Kereső mód, a sorrend szerint keres, pl vonalkódolvasó használatakor");
const QString kFilterHint = QStringLiteral("Szűrés mód: a cikkszámban, és megnevezésben keres tetszőleges szövegrészletet");

// Reads the field's type from the schema. An unknown table or field counts as text, so it is
// searched by prefix.
bool isNumericField(const QString &field)
{
    const store::TableDef *t = store::tableDef(QStringLiteral("cikkszam"));
    const store::FieldDef *f = t ? t->field(field) : nullptr;
    return f && (f->type == store::FieldType::Float || f->type == store::FieldType::Integer);
}

// The base filter leaves the stock filter off. The six column shares add up to 100, and margin 40
// is the value defaultSize allows for.
ListConfig pickerConfig(ItemPickKind kind)
{
    const SqlCondition f = PickerFilter(kind, false);
    ListConfig c;
    c.source.table = QStringLiteral("cikkszam");
    c.source.filter = f.where;
    c.source.binds = f.binds;
    // These fields are fetched with each row even though they have no column.
    c.source.extraFields = {QStringLiteral("fiktiv"), QStringLiteral("ubeszar"), QStringLiteral("mert")};
    c.columns = {{.field = QStringLiteral("cikkszam"), .heading = QStringLiteral("cikkszám"), .share = 15},
                 {.field = QStringLiteral("cikkszam_nev"), .heading = QStringLiteral("megnevezés"), .share = 25},
                 {.field = QStringLiteral("kategoria"), .heading = QStringLiteral("kategória"), .share = 15},
                 {.field = QStringLiteral("kisker_ar"), .heading = QStringLiteral("kisker.ár"), .share = 15, .kind = ColumnKind::Money},
                 {.field = QStringLiteral("nyilv_ar"), .heading = QStringLiteral("nyilv.ár"), .share = 15, .kind = ColumnKind::Money},
                 {.field = QStringLiteral("db"), .heading = QStringLiteral("készlet"), .share = 15, .kind = ColumnKind::Quantity}};
    c.margin = 40;
    c.countLater = true; // a filter keystroke shows the first rows; the length follows when typing pauses
    // The starting sort column comes from the cikkcikkszam setting.
    c.sortField = masterdata::PickerSortField(Beall().cikkcikkszam);
    // A numeric column is searched by value, a text column by prefix.
    c.locate = [](const SqlListModel &m, const QString &text) {
        // Typed text is converted to a number and matched exactly in the sort column; otherwise
        // the prefix is matched.
        if (isNumericField(m.sortField())) return m.locateExact(m.sortField(), masterdata::NumericSearchValue(text));
        return m.locatePrefix(text);
    };
    return c;
}

} // namespace

ItemPicker::ItemPicker(ItemPickKind kind, const QString &startCode, QWidget *parent) : MiraDialog(QStringLiteral("frm_CikkValaszt"), parent, PlacementMode::Full, false), m_kind(kind)
{
    setWindowTitle(QStringLiteral("Cikkszám választás"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    ListConfig config = pickerConfig(kind);
    // Code order folds what is typed or scanned the way codes are stored.
    config.normalizeSearch = [this](const QString &t) {
        // list is null until the ListView constructor returns. The guard leaves text unchanged if
        // the view calls this while it is still being built.
        return list && list->model()->sortField() == QLatin1String("cikkszam") ? NormalizeItemCode(t) : t;
    };
    list = nullptr;
    list = new ListView(config, this);
    list->setObjectName(QStringLiteral("list"));

    ListWindowActions acts(this, list->grid());
    aKeres = acts.add(QStringLiteral("aKeres"), QStringLiteral("Kereső"), QKeySequence(Qt::CTRL | Qt::Key_T), [this] { detailedSearch(); });
    aKeres->setToolTip(QStringLiteral("Termék keresés"));
    aSzures = acts.add(QStringLiteral("aSzures"), QStringLiteral("Szűrés"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { toggleStockFilter(); });
    aSzures->setCheckable(true);
    aUjCikk = acts.add(QStringLiteral("aUjCikk"), QStringLiteral("Új cikk"), QKeySequence(Qt::Key_Insert), [this] { newItem(); });
    aElfogad = acts.add(QStringLiteral("aElfogad"), QStringLiteral("Elfogad"), QKeySequence(Qt::Key_Return), [this] { acceptCurrent(); });
    aMegsem = acts.add(QStringLiteral("aMegsem"), QStringLiteral("Mégsem"), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    // "Kereső" to the search box lives in the pop-up menu only.
    aKereso = new QAction(QStringLiteral("Kereső"), this);
    aKereso->setObjectName(QStringLiteral("aKereso"));
    aKereso->setToolTip(QStringLiteral("Ugrás a keresőmezőbe"));
    aKereso->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(aKereso, &QAction::triggered, this, [this] { list->focusSearch(); });
    acts.menu->insertAction(aSzures, aKereso);
    // These three are also added to the dialog with window context, so their shortcuts work
    // wherever the focus is in the window, including the search box.
    for (QAction *a : {aKeres, aSzures, aKereso}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // "Új cikk" appears only for the PickStockItemOrNew kind. newItem checks the kind again for
    // any other caller.
    const bool canCreate = kind == ItemPickKind::PickStockItemOrNew;
    aUjCikk->setVisible(canCreate);
    aUjCikk->setEnabled(canCreate);

    heading = new QLabel(QStringLiteral("Cikktörzs, és készlet"), this);

    heading->setObjectName(QStringLiteral("heading"));
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    orderLabel = new QLabel(this);
    orderLabel->setObjectName(QStringLiteral("orderLabel"));
    auto *head = new QHBoxLayout;
    head->addWidget(heading);
    head->addStretch(1);
    head->addWidget(orderLabel);

    const PickerControls pc = addPickerControls(this, list, QStringLiteral("Kereső mód"), QStringLiteral("Szűrés mód"));
    rbKereso = pc.search;
    rbSzuro = pc.filter;
    counterPanel = pc.counter;
    hintPanel = pc.hint;
    layOutListWindow(this, {acts.bar, head}, list, pc.status);

    // A zero interval runs the filter at the next pass of the event loop. Keystrokes queued
    // together then cause one query with the latest text.
    m_filterTimer = new QTimer(this);
    m_filterTimer->setSingleShot(true);
    m_filterTimer->setInterval(0);
    connect(m_filterTimer, &QTimer::timeout, this, &ItemPicker::applyFilter);

    bindListKeys(list, {.insert = aUjCikk, .accept = aElfogad, .close = aMegsem});
    connect(list, &ListView::searchEnterPressed, this, &ItemPicker::searchEnter);
    // In search mode the ListView moves the cursor itself, so the list is not re-filtered.
    connect(list, &ListView::searchTextChanged, this, [this](const QString &t) {
        if (m_searchMode) return;
        m_pendingText = t;
        m_filterTimer->start();
    });
    connect(list, &ListView::sortChanged, this, [this](const QString &, int column) {
        orderLabel->setText(QStringLiteral("  Sorrend: ") + list->config().columns.value(column).heading);
    });
    connect(rbKereso, &QRadioButton::clicked, this, [this] { setSearchMode(true); });
    connect(rbSzuro, &QRadioButton::clicked, this, [this] { setSearchMode(false); });

    // Without a parent or screen, the size is worked out for a 1024×768 area.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    resize(defaultSize(fontMetrics(), screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768)));
    setSearchMode(Beall().cvFindMode);
    // This is set only after the first setSearchMode, so that call can skip the query when its
    // filter equals the one the list was built with.
    m_opened = true;

    // Start on the first item whose code begins with the start code, ignoring case.
    if (!startCode.isEmpty()) {
        SqlListModel *m = list->model();
        // Three steps are tried in turn: the exact key, then a prefix jump when sorted by code,
        // then the smallest code that starts with the start code among the rows this kind allows.
        // If all fail, the list keeps its first row.
        int row = m->rowOfKey(startCode);
        if (row < 0 && m->sortField() == QLatin1String("cikkszam")) row = m->locatePrefix(startCode);
        if (row < 0) {
            const SqlCondition f = PickerFilter(kind, false) && masterdata::MatchAny(store::db(), {QStringLiteral("cikkszam")}, startCode,
                                                                                     store::TextMatch::StartsWith);
            // With no matching row, SqlText returns the empty default, and the position is not
            // moved.
            const QString code = SqlText(QStringLiteral("SELECT MIN(cikkszam) FROM cikkszam WHERE %1").arg(f.where), QString(), f.binds);
            if (!code.isEmpty()) row = m->rowOfKey(code);
        }
        if (row >= 0) list->setCurrentRow(row);
    }
}

// Switching mode always clears the search box and the pending text. Filter mode therefore starts
// with no narrowing, and search mode drops any filter text used before.
void ItemPicker::setSearchMode(bool search)
{
    m_searchMode = search;
    rbKereso->setChecked(search);
    rbSzuro->setChecked(!search);
    hintPanel->setText(search ? kSearchHint : kFilterHint);
    m_filterTimer->stop();
    list->setSearchMode(search ? SearchMode::Prefix : SearchMode::Off);
    {
        // Signals are blocked so clearing the box does not start the filter timer with the empty
        // text.
        const QSignalBlocker block(list->searchBox());
        list->searchBox()->clear();
    }
    m_pendingText.clear();
    applyFilter();
    list->focusSearch();
}

void ItemPicker::applyFilter()
{
    m_filterTimer->stop();
    // In search mode the typed text is left out of the filter, so only the kind and the stock
    // filter narrow the rows.
    const SqlCondition f = PickerFilter(m_kind, m_stockFilter, m_searchMode ? QString() : m_pendingText);
    // Opening reads the list once; the mode set while opening changes nothing.
    if (!m_opened && f.where == list->model()->source().filter && f.binds == list->model()->source().binds) return;
    try {
        list->setFilterFromFirstRow(f.where, f.binds, listNarrowing(f));
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

// Only a filter that is still waiting on the timer is applied now. Otherwise the list is already
// current and is not queried again.
void ItemPicker::flushFilter()
{
    if (m_filterTimer->isActive()) applyFilter();
}

// Returns an empty string when there is no current row.
QString ItemPicker::currentCode() const
{
    const SqlListModel::Row r = list->currentRecord();
    return r.isValid() ? r.value(QStringLiteral("cikkszam")).toString() : QString();
}

masterdata::ItemRecord ItemPicker::currentItem() const
{
    const SqlListModel::Row r = list->currentRecord();
    return r.isValid() ? masterdata::ItemFromRow(r) : masterdata::ItemRecord();
}

// Enter accepts only when the box holds exactly the current row's code, for example a scanned code
// found in full. For "AB" with "AB12" current, the focus moves to the grid instead.
void ItemPicker::searchEnter()
{
    flushFilter();
    const QString text = list->searchBox()->text();
    if (!text.isEmpty() && text == currentCode()) acceptCurrent();
    else list->grid()->setFocus();
}

// Turning the filter on asks first. If the dialog is cancelled or the box is left unticked, the
// filter stays off, because only the emptiness of the answer is used.
void ItemPicker::toggleStockFilter()
{
    if (m_stockFilter) {
        m_stockFilter = false;
    } else {
        m_stockFilter = !AskStockFilter(this).isEmpty();
    }
    aSzures->setChecked(m_stockFilter);
    applyFilter();
}

void ItemPicker::newItem()
{
    // The check holds no matter how this is reached, for example through the Insert key binding.
    if (m_kind != ItemPickKind::PickStockItemOrNew) return;
    masterdata::ItemRecord item;
    try {
        masterdata::SetNewItemDefaults(store::db(), Beall(), item);
    } catch (const DbError &e) {
        ui().error(e.message());
        return;
    }
    // The editor can be cancelled, and then the list stays as it is.
    if (!EditItem(this, item, masterdata::ItemState::Insert)) return;
    // The filter is worked out anew: the rows it narrowed to were found before the item existed.
    applyFilter();
    try {
        // A failed lookup leaves the item stored and only reports the error.
        list->locateKey(item.cikkszam);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void ItemPicker::detailedSearch()
{
    // An invalid key means the search was closed without a choice.
    const QVariant key = DetailedSearch(this, masterdata::SearchTarget::Items);
    if (!key.isValid()) return;
    try {
        list->locateKey(key);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void ItemPicker::acceptCurrent()
{
    flushFilter();
    // With no current row, for example on an empty filtered list, the dialog stays open.
    if (list->currentRow() >= 0) accept();
}

void ItemPicker::showEvent(QShowEvent *e)
{
    const bool first = !m_shown;
    m_shown = true;
    MiraDialog::showEvent(e);
    // Column widths are set only on the first show, once the grid has its real size. The search
    // box gets the focus on every show.
    if (first) list->applyColumnWidths();
    list->focusSearch();
}

void ItemPicker::done(int r)
{
    // Stopping the timer keeps a pending filter from running after the dialog has closed.
    m_filterTimer->stop();
    store::changeSessionValues([this](TBeall &b) { b.cvFindMode = m_searchMode; });
    MiraDialog::done(r);
}

// ---------------------------------------------------------------------------------------------

bool ItemFilterDialog::nonZeroOnly() const { return chNemNulla->isChecked(); }

ItemFilterDialog::ItemFilterDialog(QWidget *parent) : MiraDialog(QStringLiteral("frm_Szur"), parent, PlacementMode::Position)
{
    setWindowTitle(QStringLiteral("Szűrés"));
    chNemNulla = new QCheckBox(QStringLiteral("Csak nem nulla készlet"), this);
    chNemNulla->setObjectName(QStringLiteral("chNemNulla"));
    auto *bb = new QDialogButtonBox(this);
    bb->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    bb->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
    connect(bb, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(chNemNulla);
    lay->addWidget(bb);
}

// Returns the stock filter text only when OK is pressed with the box ticked, and an empty string
// otherwise.
QString AskStockFilter(QWidget *parent)
{
    ItemFilterDialog d(parent);
    if (d.exec() == QDialog::Accepted && d.nonZeroOnly()) return QString::fromLatin1(masterdata::kStockFilter);
    return {};
}

// ---------------------------------------------------------------------------------------------

namespace {

// item gets the current row even on cancel, but a code is returned only on accept. A DbError, for
// instance from the start-code lookup in the constructor, is shown and gives an empty code.
QString pick(ItemPickKind kind, QWidget *parent, const QString &startCode, masterdata::ItemRecord &item)
{
    try {
        ItemPicker w(kind, startCode, parent);
        const bool ok = w.exec() == QDialog::Accepted;
        item = w.currentItem();
        return ok ? w.currentCode() : QString();
    } catch (const DbError &e) {
        ui().error(e.message());
        return {};
    }
}

} // namespace

QString PickItem(QWidget *parent, const QString &startCode, masterdata::ItemRecord &item) { return pick(ItemPickKind::PickItem, parent, startCode, item); }
QString PickStockItem(QWidget *parent, const QString &startCode, masterdata::ItemRecord &item)
{
    return pick(ItemPickKind::PickStockItem, parent, startCode, item);
}
QString PickStockItemOrNew(QWidget *parent, const QString &startCode, masterdata::ItemRecord &item)
{
    return pick(ItemPickKind::PickStockItemOrNew, parent, startCode, item);
}

void RegisterItemPicker()
{
    // The registered picker opens over the active window and discards the row it is given.
    QtInteraction::itemPicker() = [](ItemPickKind kind, const QString &startCode) {
        masterdata::ItemRecord item;
        return pick(kind, QApplication::activeWindow(), startCode, item);
    };
}

// For an average character width of 7: name = 292, wanted = max(640, 1168 + 80) = 1248. On a
// 1366×768 area that becomes 1229 × 422, as the width is capped at 90 % and the height at 422.
QSize ItemPicker::defaultSize(const QFontMetrics &fm, const QRect &available)
{
    // The name column gets 25 % of (grid width - 40); the window's frame and margins take ~40 more.
    const int name = fm.averageCharWidth() * 40 + 12;
    const int wanted = qMax(640, name * 4 + 40 + 40);
    return {qMin(wanted, available.width() * 9 / 10), qMin(422, available.height() * 9 / 10)};
}
