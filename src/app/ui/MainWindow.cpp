/*
 * Builds and runs the main window: four page panels, each with a top bar, a page toolbar and a
 * list, stacked behind a small tab bar that floats in the status bar. The constructor builds the
 * actions first, then the panels, the menus and the toolbars, because later steps look actions up
 * by name and toolbars by object name. The lists themselves come later, from startSession through
 * applySettings and createLists. setPage only sets the tab index; its currentChanged signal runs
 * switchPage, which shows the panel, reapplies the stored sort, rereads the list and updates
 * action states.
 */
#include "app/ui/MainWindow.h"

#include "app/MainPages.h"
#include "app/ui/ActionIcons.h"
#include "app/ui/ItemPage.h"
#include "base/Interaction.h"
#include "masterdata/Partners.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/Controls.h"
#include "widgets/Dialog.h"
#include "widgets/MenuStyle.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace mainpages;

namespace {

// Indexed by page number in buildPage, so its order must match pageKey's and the tabs'.
const char *const kPageTitles[] = {"Cikktörzs, és készlet", "Vevők", "Beszállítók", "Mozgások"};

// Every wheel notch becomes Down (towards the user, or no delta) or Up for the focused control,
// before any control sees the wheel: lists move one row per notch.
class WheelAsKeys : public QObject {
public:
    using QObject::QObject;
protected:
    // Installed on the application, so it sees every wheel event in the program and swallows all
    // of them, even when no widget has focus. Each event becomes exactly one press and release: a
    // delta of 240 still moves one row. A positive y gives Up, while zero or a negative y gives
    // Down. Events of other types pass on untouched.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel) return false;
        QWidget *target = QApplication::focusWidget();
        if (!target) return true;
        const int key = static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        return true;
    }
};

// The page selector: four equal tabs in 210 pixels, never scrolled.
class PageTabs : public QTabBar {
public:
    using QTabBar::QTabBar;
protected:
    // 210 / 4 in integer arithmetic gives 52 pixels per tab, 208 for all four, inside the fixed
    // 210-pixel width set in the constructor.
    QSize tabSizeHint(int) const override { return QSize(210 / 4, 17); }
    QSize minimumTabSizeHint(int) const override { return QSize(210 / 4, 17); }
};

// Copies the three paint colours into the list model's colour record, in the order text,
// background, selected text.
RowColours toColours(const RowPaint &p) { return {p.text, p.background, p.selectedText}; }

// Picks the format of an optional item column from its field name. "ubeszar" becomes money,
// "dat_ubesz" a date, and any name not listed stays text.
ColumnKind itemFieldKind(const QString &field)
{
    if (field == QLatin1String("db") || field == QLatin1String("minkeszlet") || field == QLatin1String("ujdb"))
        return ColumnKind::Quantity;
    if (field == QLatin1String("kisker_ar") || field == QLatin1String("nyilv_ar") || field == QLatin1String("ubeszar"))
        return ColumnKind::Money;
    if (field == QLatin1String("dat_ubesz")) return ColumnKind::Date;
    return ColumnKind::Text;
}

// Column shares are 20 for the code, 30 for the name and 10 for each of the five optional columns,
// 100 in all. The five column settings always yield five columns, either real or empty ones.
ListConfig itemConfig()
{
    const TBeall &b = Beall();
    ListConfig c;
    c.source.table = QStringLiteral("cikkszam");
    const ItemFilter f = ItemPageFilter(false, {}, false);
    c.source.filter = f.where;
    c.source.binds = f.binds;
    c.source.extraFields = {QStringLiteral("db"), QStringLiteral("minkeszlet"), QStringLiteral("fiktiv"),
                            QStringLiteral("termekszam"), QStringLiteral("ubeszar"), QStringLiteral("dat_ubesz")};
    c.columns = {{.field = QStringLiteral("cikkszam"), .heading = QStringLiteral("cikkszám"), .share = 20},
                 {.field = QStringLiteral("cikkszam_nev"), .heading = QStringLiteral("megnevezés"), .share = 30}};
    const QString m[] = {b.m1, b.m2, b.m3, b.m4, b.m5};
    for (int i = 0; i < 5; ++i) {
        // A setting such as " Kisker_Ar " is trimmed and lowered to "kisker_ar". If the item table
        // has that field, it becomes a Money column under ItemFieldLabel's heading.
        const QString field = m[i].trimmed().toLower();
        if (!field.isEmpty() && store::isField(store::db(), c.source.table, field)) {
            c.columns.append({.field = field, .heading = ItemFieldLabel(field), .share = 10, .kind = itemFieldKind(field)});
        } else {
            // A setting that names no item field gives an empty column under that name.
            c.columns.append({.field = QStringLiteral("m%1").arg(i + 1), .heading = m[i], .share = 10,
                              .expr = QStringLiteral("NULL"), .sortable = false});
        }
    }
    c.margin = 40;
    // A nonzero cikkcikkszam setting sorts by name, zero sorts by code.
    c.sortField = b.cikkcikkszam != 0 ? QStringLiteral("cikkszam_nev") : QStringLiteral("cikkszam");
    c.counter = CounterStyle::Main;
    c.readAtOnce = false; // read when the page is shown
    c.countLater = true;
    return c;
}

// Customers and suppliers share the ugyfel table and differ by the vevo flag, 'I' or 'N'; both
// keep only rows whose torolve is 'N'. Shares add up to 99, and only the customers list sets
// boxToGridKeys.
ListConfig partnerConfig(bool customers)
{
    ListConfig c;
    c.source.table = QStringLiteral("ugyfel");
    c.source.filter = customers ? QStringLiteral("(vevo='I') and (torolve='N')") : QStringLiteral("(vevo='N') and (torolve='N')");
    c.columns = {{.field = QStringLiteral("ugyfel_nev"), .heading = customers ? QStringLiteral("vevő") : QStringLiteral("szállító"), .share = 20},
                 {.field = QStringLiteral("kapcsolat"), .heading = QStringLiteral("kapcsolattartó"), .share = 15},
                 {.field = QStringLiteral("telefon"), .heading = QStringLiteral("telefon"), .share = 12},
                 {.field = QStringLiteral("mobil"), .heading = QStringLiteral("mobil"), .share = 11,
                  .text = &masterdata::mobileForDisplay},
                 {.field = QStringLiteral("emil"), .heading = QStringLiteral("e-mail"), .share = 11},
                 {.field = QStringLiteral("cim_irsz"), .heading = QStringLiteral("irsz."), .share = 5},
                 {.field = QStringLiteral("cim_varos"), .heading = QStringLiteral("város"), .share = 10},
                 {.field = QStringLiteral("cim_cim"), .heading = QStringLiteral("cím"), .share = 15}};
    c.margin = 33;
    c.sortField = QStringLiteral("ugyfel_nev");
    if (customers) c.boxToGridKeys = {Qt::Key_Down};
    c.enterInBoxToGrid = true;
    c.counter = CounterStyle::Main;
    c.readAtOnce = false; // read when the page is shown
    c.countLater = true;
    return c;
}

// prntip, storno and konyvelve feed the document colour rule that applySettings sets. prntip with
// ugyfel lets doJumpToPartner pick and find the partner. Search text is upper-cased before use.
ListConfig documentConfig()
{
    ListConfig c;
    c.source.table = QStringLiteral("mozgas");
    c.source.extraFields = {QStringLiteral("prntip"), QStringLiteral("storno"), QStringLiteral("konyvelve"),
                            QStringLiteral("ugyfel")};
    c.columns = {{.field = QStringLiteral("mozgas"), .heading = QStringLiteral("gépi kód"), .share = 10,
                  .kind = ColumnKind::Integer, .descending = true},
                 {.field = QStringLiteral("mozgazstr"), .heading = QStringLiteral("bizonylatszám"), .share = 15},
                 {.field = QStringLiteral("ugyfel_nev"), .heading = QStringLiteral("ügyfél"), .share = 30},
                 {.field = QStringLiteral("datum"), .heading = QStringLiteral("dátum"), .share = 15, .kind = ColumnKind::Date},
                 {.field = QStringLiteral("bizonylat"), .heading = QStringLiteral("bizonylat"), .share = 15},
                 {.field = QStringLiteral("ar"), .heading = QStringLiteral("ár"), .share = 15, .kind = ColumnKind::Money}};
    c.margin = 44;
    // Newest first; the box searches nothing until a title is clicked.
    c.sortField = QStringLiteral("mozgas");
    c.sortDescending = true;
    c.searchBeforeFirstSort = false;
    c.focusBoxAfterSort = false;
    c.normalizeSearch = [](const QString &t) { return t.toUpper(); };
    c.counter = CounterStyle::Main;
    c.readAtOnce = false; // read when the page is shown
    c.countLater = true;
    return c;
}

} // namespace

// Order matters here: actions first, then panels, menus and toolbars. QToolTip::setPalette changes
// the tool tip colours of the whole application, not just this window.
MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QStringLiteral("QTX Mirabox"));
    resize(1000, 650);
    SetOwnerDrawMenus(this);
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(255, 218, 181));
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);

    buildActions();

    m_pages = new QStackedWidget;
    for (int p = 0; p < 4; ++p) m_pages->addWidget(buildPage(p));
    setCentralWidget(m_pages);
    buildMenus();
    buildToolbars();

    m_counter = new QLabel;
    m_counter->setObjectName(QStringLiteral("counterPanel"));
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setMinimumWidth(100);
    m_hint = new QLabel;
    m_hint->setObjectName(QStringLiteral("hintPanel"));
    statusBar()->addWidget(m_counter);
    statusBar()->addWidget(m_hint, 1);
    statusBar()->setSizeGripEnabled(false);

    // The tab bar is a child of the status bar but in no layout, so placePageSelector positions it
    // by hand here and on every resize.
    m_tabs = new PageTabs(statusBar());
    m_tabs->setObjectName(QStringLiteral("PageSelector"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(true);
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);
    for (const char *t : {"Cikktörzs", "Vevő", "Beszállító", "Mozgás"}) m_tabs->addTab(QString::fromUtf8(t));
    m_tabs->setFixedSize(210, 17);
    // Soft-topped tabs without the platform's wide padding, so the four captions fit.
    m_tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { width: 50px; height: 15px; padding: 0px; margin: 0px 1px 0px 0px; font-size: 7pt;"
        " border: 1px solid #a0a0a0; border-top: none; border-bottom-left-radius: 3px; border-bottom-right-radius: 3px;"
        " background: #e6e6e6; }"
        "QTabBar::tab:selected { background: white; }"));
    // Tab clicks and setPage both arrive here. Setting the index the bar already has emits
    // nothing, which is why startSession calls switchPage directly when the items page is already
    // current.
    connect(m_tabs, &QTabBar::currentChanged, this, &MainWindow::switchPage);
    placePageSelector();

    m_wheel = new WheelAsKeys(this);
    // The wheel filter sits on the whole application; the destructor removes it again.
    qApp->installEventFilter(m_wheel);
    updateActionStates();
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(m_wheel);
}

QString MainWindow::pageKey(int page) const
{
    static const char *const keys[] = {"items", "customers", "suppliers", "documents"};
    return page >= 0 && page < 4 ? QLatin1String(keys[page]) : QString();
}

// Creates only the panel skeleton. It holds the top frame with the bold title between two
// stretches, an empty toolbar named pageToolbar<p> that buildToolbars fills, and a slot layout
// that installList fills later. On the items page the slot belongs to ItemPage; elsewhere it is a
// bare layout taking all spare height.
QWidget *MainWindow::buildPage(int p)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("page%1").arg(p));
    auto *lay = new QVBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    // Top panel: the search box at its left, the page title in the middle.
    QFrame *top = raisedPanel();
    top->setObjectName(QStringLiteral("topPanel%1").arg(p));
    auto *topLay = new QHBoxLayout(top);
    topLay->setContentsMargins(4, 2, 4, 2);
    auto *title = new QLabel(QString::fromUtf8(kPageTitles[p]));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    topLay->addStretch(1);
    topLay->addWidget(title);
    topLay->addStretch(1);
    lay->addWidget(top);

    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("pageToolbar%1").arg(p));
    lay->addWidget(bar);

    QVBoxLayout *slot = nullptr;
    if (p == ItemsPage) {
        m_itemPage = new ItemPage;
        connect(m_itemPage, &ItemPage::categoryCloseClicked, this, [this] { setCategoryFilter(false); });
        connect(m_itemPage, &ItemPage::filterApplied, this, [this] {
            if (page() == ItemsPage) m_counter->setText(list(ItemsPage)->counterText());
        });
        lay->addWidget(m_itemPage, 1);
        slot = m_itemPage->listSlot();
    } else {
        slot = new QVBoxLayout;
        slot->setContentsMargins(0, 0, 0, 0);
        lay->addLayout(slot, 1);
    }

    m_page[p].panel = panel;
    m_page[p].top = top;
    m_page[p].slot = slot;
    return panel;
}

ListView *MainWindow::list(int page) const
{
    return page >= 0 && page < 4 ? m_page[page].list : nullptr;
}

QMenu *MainWindow::contextMenu(int page) const
{
    return page >= 0 && page < 4 ? m_page[page].context : nullptr;
}

void MainWindow::installList(int p, ListView *view)
{
    // Can run again for a page. The previous list is deleted, and its search box is scheduled for
    // deletion separately, because it was moved into the top panel and so is not deleted with the
    // list.
    PageUi &pg = m_page[p];
    if (pg.list) {
        pg.list->searchBox()->deleteLater();
        delete pg.list;
    }
    pg.list = view;
    view->setObjectName(QStringLiteral("list%1").arg(p));
    pg.slot->addWidget(view);

    // The box lives in the page's top panel, at its left.
    QLineEdit *box = view->searchBox();
    // The box leaves the list's own search row and goes to index 0 of the top layout, left of the
    // first stretch, so the title stays between the two stretches.
    view->searchRow()->removeWidget(box);
    box->setParent(pg.top);
    box->setFixedWidth(200);
    auto *topLay = static_cast<QHBoxLayout *>(pg.top->layout());
    topLay->insertWidget(0, box);
    if (p == ItemsPage) {
        auto *modes = new QToolBar(pg.top);
        modes->setObjectName(QStringLiteral("searchModes"));
        modes->setToolButtonStyle(Qt::ToolButtonTextOnly);
        modes->addAction(action(QStringLiteral("aKeres1")));
        modes->addAction(action(QStringLiteral("aKeres2")));
        topLay->insertWidget(1, modes);
        // The mode toolbar follows the search box into deletion, so reinstalling the items list
        // leaves no old mode buttons behind.
        connect(box, &QObject::destroyed, modes, &QObject::deleteLater);
    }
    view->applyFontSize();

    // Counter text from a hidden page is dropped; switchPage sets the counter when that page is
    // shown.
    connect(view, &ListView::counterChanged, this, [this, p](const QString &t) {
        if (page() == p) m_counter->setText(t);
    });
    if (p == ItemsPage) m_itemPage->setList(view);
    // Grid requests go through the actions, not the handlers. A disabled action ignores them, and
    // an enabled one still passes the handler lookup and the right check.
    auto fire = [this](const char *name) {
        return [this, name] {
            if (QAction *a = action(QLatin1String(name)); a && a->isEnabled()) a->trigger();
        };
    };
    connect(view, &ListView::newRequested, this, fire("aUj"));
    connect(view, &ListView::editRequested, this, fire("aSzerkeszt"));
    connect(view, &ListView::rowDoubleClicked, this, fire("aSzerkeszt"));
    connect(view, &ListView::deleteRequested, this, fire("aTorol"));
    // Stores the sort field and its column heading for the items, customers and suppliers pages.
    // Documents are not stored, and switchPage never reapplies a sort there.
    connect(view, &ListView::sortChanged, this, [this, p](const QString &field, int column) {
        const QString caption = list(p)->config().columns.value(column).heading;
        switch (p) {
        case ItemsPage: m_sort.s0 = field; m_sort.s0n = caption; break;
        case CustomersPage: m_sort.s1 = field; m_sort.s1n = caption; break;
        case SuppliersPage: m_sort.s2 = field; m_sort.s2n = caption; break;
        default: break;
        }
    });
    view->grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    // contextMenu(p) gives the suppliers page the customers menu pointer, so one menu pops up on
    // both partner grids.
    connect(view->grid(), &QWidget::customContextMenuRequested, this, [this, p](const QPoint &pos) {
        if (QMenu *m = contextMenu(p)) m->popup(list(p)->grid()->viewport()->mapToGlobal(pos));
    });
}

void MainWindow::createLists()
{
    // Each call builds four new lists, replacing earlier ones through installList. Categories are
    // attached only once the items list exists.
    installList(ItemsPage, new ListView(itemConfig()));
    installList(CustomersPage, new ListView(partnerConfig(true)));
    installList(SuppliersPage, new ListView(partnerConfig(false)));
    installList(DocumentsPage, new ListView(documentConfig()));

    m_itemPage->attachCategories();
}

void MainWindow::applySettings()
{
    const TBeall &b = Beall();
    createLists();
    // createLists has just built new models, so the colour rules are set again on every call, and
    // only when szinez is on.
    if (b.szinez) {
        list(ItemsPage)->model()->setColourRule([](const SqlListModel::Row &r) {
            return toColours(ItemRowPaint(r.value(QStringLiteral("cikkszam")).toString(), r.value(QStringLiteral("db")).toDouble(),
                                          r.value(QStringLiteral("minkeszlet")).toDouble(),
                                          r.value(QStringLiteral("fiktiv")).toString()));
        });
        list(DocumentsPage)->model()->setColourRule([](const SqlListModel::Row &r) {
            return toColours(DocumentRowPaint(r.value(QStringLiteral("prntip")).toString(), r.value(QStringLiteral("storno")).toString(),
                                              r.value(QStringLiteral("konyvelve")).toString()));
        });
    }
    setCategoryFilter(b.katSzur);
    setWindowTitle(QStringLiteral("QTX Mirabox: [") + b.tulajdonos + QStringLiteral("]"));
    updateActionStates();
    // Changed settings show at once: the shown page is read again into its new list.
    if (m_sessionStarted) switchPage(page());
}

// A one-row probe of the item table must succeed; otherwise false is returned and no session
// starts. Sort choices and the stock filter are reset before applySettings builds fresh lists.
// m_sessionStarted is set only after applySettings, so applySettings does not switch pages here,
// and the items page is read once below.
bool MainWindow::startSession()
{
    try {
        // Without the item table the program has nothing to show: it ends instead of running on.
        store::run(store::db(), QStringLiteral("SELECT * FROM cikkszam LIMIT 1"));
    } catch (const DbError &e) {
        ui().error(QStringLiteral("Adattábla megnyitás sikertelen\r\n") + e.message());
        return false;
    }
    m_sort = PageSortState();
    action(QStringLiteral("aNemNulla"))->setChecked(false);
    m_itemPage->clearStockFilter(); // the new lists start unfiltered
    applySettings();
    m_sessionStarted = true;
    setItemSearchMode(SearchMode::Prefix);
    if (page() == ItemsPage) switchPage(ItemsPage);
    else setPage(ItemsPage);
    return true;
}

// The tab bar's current index is the only record of the shown page.
void MainWindow::setPage(int page) { m_tabs->setCurrentIndex(page); }
int MainWindow::page() const { return m_tabs->currentIndex(); }

void MainWindow::switchPage(int p)
{
    // Disabling the hidden panels keeps their widgets out of focus and keyboard reach. Checking
    // the page action keeps the exclusive page group in step when a tab was clicked.
    m_pages->setCurrentIndex(p);
    for (int i = 0; i < 4; ++i) m_page[i].panel->setEnabled(i == p);
    static const char *const pageActions[] = {"aCikktorzs", "aVevok", "aBeszallito", "aMozgas"};
    action(QLatin1String(pageActions[p]))->setChecked(true);
    if (ListView *l = list(p)) {
        try {
            // Each switch re-reads the page and applies its sort field again.
            const QString sortField = p == ItemsPage ? m_sort.s0 : p == CustomersPage ? m_sort.s1 : m_sort.s2;
            // Example: with the items page's stored field "cikkszam_nev" and the model still on
            // "cikkszam", setSort runs before the reread. The documents page keeps its own sort.
            if (p != DocumentsPage && l->model()->sortField() != sortField) l->setSort(sortField);
            l->refresh();
        } catch (const DbError &e) {
            ui().error(e.message());
        }
        // Column widths, the counter and focus are updated even when the reread failed.
        l->applyColumnWidths();
        m_counter->setText(l->counterText());
        if (p == DocumentsPage) l->grid()->setFocus();
        else l->searchBox()->setFocus();
        if (p == ItemsPage) m_itemPage->updateDetails();
    }
    updateActionStates();
    emit pageChanged(p);
}

void MainWindow::refreshPage()
{
    // Rereads only the shown list; on the items page the detail panel follows the new current row.
    ListView *l = shownList();
    if (!l) return;
    try {
        l->refresh();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    if (page() == ItemsPage) m_itemPage->updateDetails();
}

QWidget *MainWindow::categoryPanel() const { return m_itemPage->categoryPanel(); }
QTableView *MainWindow::categoryList() const { return m_itemPage->categoryList(); }
QLabel *MainWindow::pictureBox() const { return m_itemPage->pictureBox(); }
QLabel *MainWindow::detailValue(const QString &field) const { return m_itemPage->detailValue(field); }
bool MainWindow::categoryFilter() const { return m_itemPage->categoryFilter(); }
bool MainWindow::stockFilter() const { return m_itemPage->stockFilter(); }
void MainWindow::showItemPicture() { m_itemPage->showPicture(); }
void MainWindow::refreshCategories() { m_itemPage->refreshCategories(); }
void MainWindow::chooseItemPicture() { m_itemPage->choosePicture(); }

void MainWindow::setCategoryFilter(bool on)
{
    // Setting the check here as well keeps menu and toolbar in step when code calls this, as the
    // category close button and applySettings do.
    action(QStringLiteral("aKatSzur"))->setChecked(on);
    m_itemPage->setCategoryFilter(on);
}

void MainWindow::setStockFilter(bool on)
{
    // Same pairing for the stock filter: the aNemNulla check and the ItemPage filter change
    // together.
    action(QStringLiteral("aNemNulla"))->setChecked(on);
    m_itemPage->setStockFilter(on);
}

void MainWindow::setItemSearchMode(SearchMode mode)
{
    // Checking one mode action unchecks the other through the exclusive group. Before the lists
    // exist, only the check changes.
    action(mode == SearchMode::Barcode ? QStringLiteral("aKeres2") : QStringLiteral("aKeres1"))->setChecked(true);
    if (ListView *items = list(ItemsPage)) {
        items->setSearchMode(mode);
        items->searchBox()->setFocus();
    }
}

void MainWindow::changeFontSize(bool larger)
{
    // The new size is written into the settings object that Beall() returns. Row height follows
    // the grid's font: a 16-pixel line height gives 22-pixel rows.
    int &size = Beall().fontSize;
    size = larger ? FontSizeUp(size) : FontSizeDown(size);
    applyFontSize(this);
    for (const PageUi &pg : m_page) {
        if (!pg.list) continue;
        pg.list->applyFontSize();
        pg.list->grid()->verticalHeader()->setDefaultSectionSize(pg.list->grid()->fontMetrics().height() + 6);
    }
}

// With a 1000-pixel status bar, the tabs start at x = 770. The hint panel is capped at 670, never
// below zero; 330 is the counter's 100-pixel minimum plus the 230 pixels the tabs take from the
// bar's right end.
void MainWindow::placePageSelector()
{
    // 20 pixels from the status bar's right end, 2 from its top.
    m_tabs->move(statusBar()->width() - 210 - 20, 2);
    // Raised so that status bar widgets laid out later are not drawn over the tabs.
    m_tabs->raise();
    m_hint->setMaximumWidth(qMax(0, statusBar()->width() - 330));
}

void MainWindow::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // After the database chooser and the login the main window takes the keyboard.
    activateWindow();
    raise();
}

void MainWindow::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    placePageSelector();
}

bool MainWindow::event(QEvent *e)
{
    // Hints go to the second panel, after two spaces; an empty hint empties it.
    if (e->type() == QEvent::StatusTip) {
        // Returning true keeps QMainWindow from also showing the tip as a status bar message.
        const QString tip = static_cast<QStatusTipEvent *>(e)->tip();
        m_hint->setText(tip.isEmpty() ? QString() : QStringLiteral("  ") + tip);
        return true;
    }
    return QMainWindow::event(e);
}
