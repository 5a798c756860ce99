// The main window's actions made from the action table (MainActionTable.cpp): the actions with
// their rights gate, the menus and toolbars, and the handlers of the actions that act on the pages
// themselves.
#include "app/ui/MainWindow.h"
#include "base/Messages.h"
#include "movements/DocumentTypes.h"

#include "admin/Rights.h"
#include "admin/ui/AdminWindows.h"
#include "app/ui/ActionIcons.h"
#include "app/ui/MainActionTable.h"
#include "base/Interaction.h"
#include "base/ItemCode.h"
#include "masterdata/Items.h"
#include "masterdata/Partners.h"
#include "movements/Documents.h"
#include "movements/Posting.h"
#include "store/Numbering.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {
// Registry of action handlers, keyed either by an action name or by name@pagekey. It is a
// function-local static, so it exists before any MainWindow and is shared by all of them. The
// triggered slot and updateActionStates both read it.
QHash<QString, MainWindow::ActionHandler> &handlers()
{
    static QHash<QString, MainWindow::ActionHandler> h;
    return h;
}
} // namespace

// Registers or replaces the handler for a key; an empty handler removes it. Action states are not
// recomputed here. The enabled flag changes only when updateActionStates next runs, for example on
// a page switch, while the triggered slot sees the new handler at once.
void MainWindow::setActionHandler(const QString &key, ActionHandler handler)
{
    if (handler) handlers().insert(key, std::move(handler));
    else handlers().remove(key);
}

void MainWindow::buildActions()
{
    // QActionGroup is exclusive by default, so checking one page action, or one search mode,
    // unchecks its siblings.
    m_pageGroup = new QActionGroup(this);
    m_modeGroup = new QActionGroup(this);
    const QList<ActionDef> &table = actionTable();
    // The slot below captures the index i, not a pointer to the entry. The table is a function
    // static that never changes, so actionTable()[i] keeps naming the same entry.
    for (int i = 0; i < table.size(); ++i) {
        const ActionDef &d = table[i];
        const QString name = QLatin1String(d.name);
        const QString caption = QString::fromUtf8(d.caption);
        // With no hint, the caption also becomes the tool tip and the status tip that event()
        // shows in the hint panel.
        const QString hint = d.hint ? QString::fromUtf8(d.hint) : caption;
        auto *a = new QAction(this);
        a->setObjectName(name);
        a->setText(caption);
        a->setIconText(caption);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        a->setIcon(ActionIcon(name));
        if (d.key) {
            // Keys are written in portable text such as "Ctrl+Del"; NativeText puts the platform's
            // own spelling into the menu text, as a bound shortcut would show it.
            const QKeySequence key(QLatin1String(d.key));
            // Shown after a tab in menus, but not bound: the key runs the action that owns it.
            if (d.flags & MenuKeyOnly) a->setText(caption + u'\t' + key.toString(QKeySequence::NativeText));
            else a->setShortcut(key);
        }
        a->setCheckable(d.flags & Checkable);
        // Only these four page switches join the page group.
        if (name == QLatin1String("aCikktorzs") || name == QLatin1String("aVevok") || name == QLatin1String("aBeszallito")
            || name == QLatin1String("aMozgas"))
            m_pageGroup->addAction(a);
        if (name == QLatin1String("aKeres1") || name == QLatin1String("aKeres2")) m_modeGroup->addAction(a);
        // On trigger, a handler for name@current page wins, then one for the bare name, then the
        // table's run member; with none of them the trigger does nothing. The right key comes from
        // the entry's pattern: "*" becomes the name, "*@" the name plus @ and the current page. An
        // empty pattern skips the check. When admin::CheckRight refuses, this slot shows nothing
        // itself.
        connect(a, &QAction::triggered, this, [this, i] {
            const ActionDef &def = actionTable()[i];
            const QString name = QLatin1String(def.name);
            ActionHandler hook = handlers().value(name + u'@' + pageKey(page()), handlers().value(name));
            if (!def.run && !hook) return;
            QString key = QLatin1String(def.right);
            if (key == QLatin1String("*")) key = QLatin1String(def.name);
            else if (key == QLatin1String("*@")) key = QLatin1String(def.name) + u'@' + pageKey(page());
            if (!key.isEmpty() && !admin::CheckRight(key)) return;
            if (hook) hook(*this);
            else (this->*def.run)();
        });
        // Adding each action to the window makes its shortcut work anywhere in the window,
        // including actions that appear only in context menus, such as aKeres.
        addAction(a);
        m_actions.insert(name, a);
    }
    // Starting state is prefix search on the items page. Both names are in the table, so value()
    // finds them.
    m_actions.value(QStringLiteral("aKeres1"))->setChecked(true);
    m_actions.value(QStringLiteral("aCikktorzs"))->setChecked(true);
}

// Triggers by name as a user would, so the slot's handler lookup and right check still apply.
// Returns false for an unknown name or a disabled action. It returns true once triggered, even if
// the right check then refuses.
bool MainWindow::runAction(const QString &name)
{
    QAction *a = action(name);
    if (!a || !a->isEnabled()) return false;
    a->trigger();
    return true;
}

// An action is on when a handler exists for its name or for name@current page, or when it has a
// run member and neither its name nor name@page is waiting. Example: on the items page aSzerkeszt
// has doEdit, but "aSzerkeszt@items" is waiting, so it stays off until a handler for "aSzerkeszt"
// or "aSzerkeszt@items" is set.
void MainWindow::updateActionStates()
{
    const QString here = QLatin1Char('@') + pageKey(page());
    const QStringList &waiting = waitingActions();
    const bool cashRegister = Beall().vanpenztargep;
    for (const ActionDef &d : actionTable()) {
        const QString name = QLatin1String(d.name);
        QAction *a = m_actions.value(name);
        bool on = handlers().contains(name) || handlers().contains(name + here)
                  || (d.run && !waiting.contains(name) && !waiting.contains(name + here));
        // aPGep actions are shown only with a cash register in the settings, and aFrissit only
        // after a session has started. Hidden ones are also disabled, so runAction refuses them
        // too.
        if (name.startsWith(QLatin1String("aPGep"))) {
            a->setVisible(cashRegister);
            on = on && cashRegister;
        }
        if (name == QLatin1String("aFrissit")) {
            a->setVisible(m_sessionStarted);
            on = on && m_sessionStarted;
        }
        a->setEnabled(on);
    }
}

namespace {

// Menu text: action names, "-" for a separator and "{Title|...}" for a submenu.
void addMenuItems(const MainWindow &w, QMenu *menu, const QString &spec, int &pos)
{
    // Parses spec from pos and advances pos past everything it consumes. A '}' ends the current
    // submenu and is consumed, so the caller resumes after it. A '{' takes the text up to the next
    // '|' as the submenu title, spaces included, and recurses; every '{' needs a later '|'. Any
    // other run of characters up to whitespace or '}' is an action name. Example: "{T|aA - aB} aC"
    // adds submenu T with aA, a separator and aB, then aC in the outer menu.
    while (pos < spec.size()) {
        const QChar c = spec[pos];
        if (c.isSpace()) {
            ++pos;
        } else if (c == u'}') {
            ++pos;
            return;
        } else if (c == u'-') {
            menu->addSeparator();
            ++pos;
        } else if (c == u'{') {
            const int bar = spec.indexOf(u'|', pos);
            QMenu *sub = menu->addMenu(spec.mid(pos + 1, bar - pos - 1));
            pos = bar + 1;
            addMenuItems(w, sub, spec, pos);
        } else {
            int end = pos;
            while (end < spec.size() && !spec[end].isSpace() && spec[end] != u'}') ++end;
            const QString name = spec.mid(pos, end - pos);
            QAction *a = w.action(name);
            // Unknown names stop debug builds here; release builds skip them and keep parsing.
            Q_ASSERT_X(a, "menu", qPrintable(name));
            if (a) menu->addAction(a);
            pos = end;
        }
    }
}

// Every menu text goes through here: the menu bar, the context menus and the toolbar drop-downs. A
// '}' at the top level ends the parse.
void fillMenu(const MainWindow &w, QMenu *menu, const QString &spec)
{
    int pos = 0;
    addMenuItems(w, menu, spec, pos);
}

} // namespace

// Needs buildActions first, because every name is looked up in m_actions. The customers page comes
// before the suppliers page in page order, so its context menu already exists when the suppliers
// page copies the pointer.
void MainWindow::buildMenus()
{
    for (const auto &[title, spec] : mainactions::menuBar()) {
        QMenu *m = menuBar()->addMenu(title);
        m->setObjectName(QStringLiteral("menu") + title);
        fillMenu(*this, m, spec);
    }

    for (int p = 0; p < 4; ++p) {
        if (p == SuppliersPage) {
            m_page[p].context = m_page[CustomersPage].context; // one menu serves both partner grids
            continue;
        }
        // Context menus are parented to the window rather than to a page; contextMenu(page) hands
        // them out.
        auto *m = new QMenu(this);
        m->setObjectName(QStringLiteral("context%1").arg(p));
        fillMenu(*this, m, mainactions::contextMenu(p));
        m_page[p].context = m;
    }
}

// The page toolbars are the empty QToolBars that buildPage placed in each panel, found again by
// object name, so the pages must be built first. The common toolbar shows icons only and cannot be
// moved.
void MainWindow::buildToolbars()
{
    QToolBar *common = addToolBar(QStringLiteral("Eszköztár"));
    common->setObjectName(QStringLiteral("commonToolbar"));
    common->setMovable(false);
    common->setToolButtonStyle(Qt::ToolButtonIconOnly);
    common->setIconSize(QSize(20, 20));
    for (const QString &name : mainactions::commonToolbar()) {
        if (name == QLatin1String("-")) common->addSeparator();
        else common->addAction(action(name));
    }

    for (int p = 0; p < 4; ++p) {
        auto *bar = m_page[p].panel->findChild<QToolBar *>(QStringLiteral("pageToolbar%1").arg(p));
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setIconSize(QSize(16, 16));
        for (const QString &item : mainactions::pageToolbar(p)) {
            if (item == QLatin1String("-")) {
                bar->addSeparator();
                continue;
            }
            QWidget *button = nullptr;
            // Items with a colon become a QToolButton owning a new menu; items without one become
            // plain action buttons.
            const int colon = item.indexOf(u':');
            if (colon < 0) {
                bar->addAction(action(item));
                button = bar->widgetForAction(action(item));
            } else {
                const QString head = item.left(colon);
                auto *tb = new QToolButton;
                tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                auto *menu = new QMenu(tb);
                fillMenu(*this, menu, item.mid(colon + 1));
                if (head.startsWith(u'#')) {
                    tb->setText(head.mid(1));
                    // Caption-only buttons pick their icon by caption. "#Szűrés" and "#Elemzések"
                    // use icon keys with a leading @, and any other caption, such as "#Új
                    // bizonylat", takes aUjBizonylat's icon.
                    tb->setIcon(ActionIcon(head == QStringLiteral("#Szűrés") ? QStringLiteral("@Szures")
                                           : head == QStringLiteral("#Elemzések") ? QStringLiteral("@Elemzesek")
                                                                                   : QStringLiteral("aUjBizonylat")));
                    // InstantPopup opens the menu on any press; MenuButtonPopup runs the default
                    // action on a press and opens the menu only from the arrow.
                    tb->setPopupMode(QToolButton::InstantPopup);
                } else {
                    tb->setDefaultAction(action(head));
                    tb->setPopupMode(QToolButton::MenuButtonPopup);
                }
                tb->setMenu(menu);
                bar->addWidget(tb);
                button = tb;
            }
            // Every page toolbar button gets at least 73 by 36 pixels; separators never reach this
            // line.
            if (button) button->setMinimumSize(73, 36);
        }
    }
}

// ---- handlers ------------------------------------------------------------------------------

void MainWindow::doNew()
{
    // Items, customers and suppliers open their editors; the document page has no new row.
}

void MainWindow::doEdit()
{
    // Every page opens its editor on the current row.
}

// Works on the shown list's current row and does nothing on an empty list or without a current
// key. On the documents page ReverseFromList runs with the integer key and nothing is asked here.
// Other pages ask first, then soft-delete an item by its string key or delete a partner by its
// integer key. The page is reread after success and after a database error, but not after a
// refusal.
void MainWindow::doDelete()
{
    ListView *l = shownList();
    if (!l) return;
    const QVariant key = l->currentKey();
    if (!key.isValid() || l->model()->rowCount() == 0) return;
    try {
        if (page() == DocumentsPage) {
            movements::ReverseFromList(store::db(), Beall(), key.toInt());
        } else {
            if (!ui().question(msg::kConfirmDeleteRow, QStringLiteral("Megerősítés"))) return;
            if (page() == ItemsPage) masterdata::SoftDeleteItem(store::db(), Beall(), key.toString());
            else masterdata::deletePartner(store::db(), key.toInt());
        }
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    refreshPage();
}

void MainWindow::doFocusSearch()
{
    // The documents page has no search-box focus action.
    if (page() == DocumentsPage) return;
    if (ListView *l = shownList()) l->focusSearch(true);
}

void MainWindow::doRefresh() { refreshPage(); }
// Qt toggles a checkable action before emitting triggered, so these handlers read the new check
// state.
void MainWindow::doCategoryFilter() { setCategoryFilter(action(QStringLiteral("aKatSzur"))->isChecked()); }
void MainWindow::doStockFilter() { setStockFilter(action(QStringLiteral("aNemNulla"))->isChecked()); }
// aKeres1 and aKeres2 share the exclusive mode group, so each handler only sets its own mode.
void MainWindow::doSearchTyping() { setItemSearchMode(SearchMode::Prefix); }
void MainWindow::doSearchBarcode() { setItemSearchMode(SearchMode::Barcode); }
void MainWindow::doQuit() { close(); }
void MainWindow::doItemsPage() { setPage(ItemsPage); }
void MainWindow::doCustomersPage() { setPage(CustomersPage); }
void MainWindow::doSuppliersPage() { setPage(SuppliersPage); }
void MainWindow::doDocumentsPage() { setPage(DocumentsPage); }
void MainWindow::doFontLarger() { changeFontSize(true); }
void MainWindow::doFontSmaller() { changeFontSize(false); }

void MainWindow::doPost()
{
    // Posting exists only on the documents page and needs a current row; the current record is
    // posted by its integer key and the list is reread.
    if (page() != DocumentsPage) return;
    ListView *l = shownList();
    if (!l || l->model()->rowCount() == 0) return;
    const QVariant key = l->currentKey();
    if (!key.isValid()) return;
    movements::PostFromList(key.toInt());
    refreshPage();
}

void MainWindow::doFindReference()
{
    // setPage goes through switchPage, which rereads the documents list before the search. A
    // cancelled prompt leaves the page switched but the row unchanged.
    if (page() != DocumentsPage) setPage(DocumentsPage);
    ListView *l = list(DocumentsPage);
    if (!l) return;
    QString text;
    if (!ui().askText(QStringLiteral("Keresés"), QStringLiteral("Add meg a bizonylatszámot!"), text)) return;
    // The entered number is normalized like an item code and then matched exactly against the
    // "bizonylat" field. Without a match, a list of 250 rows ends on row 249.
    text = NormalizeItemCode(text);
    int row = -1;
    try {
        row = l->model()->locateExact(QStringLiteral("bizonylat"), text);
        // Without a match the walk ends on the last row.
        if (row < 0) row = l->model()->exactRowCount() - 1;
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    l->setCurrentRow(row);
}

void MainWindow::doCorrectReference()
{
    ListView *l = list(DocumentsPage);
    const QVariant key = l ? l->currentKey() : QVariant();
    // Reports an error unless the documents page is shown with a current key on a non-empty list.
    if (page() != DocumentsPage || !key.isValid() || l->model()->rowCount() == 0) {
        ui().error(QStringLiteral("Nincs kiválasztva bizonylat"));
        return;
    }
    const int mozgas = key.toInt();
    try {
        QString text = movements::DocumentReference(store::db(), mozgas);
        // The prompt is prefilled with the stored number; cancelling returns before the refresh. A
        // database error is shown through failureText with kBadInput, and the page is then reread.
        if (!ui().askText(QStringLiteral("Bizonylatszám"), QStringLiteral("Add meg a bizonylatszámot:"), text)) return;
        movements::CorrectDocumentReference(store::db(), mozgas, text);
    } catch (const DbError &e) {
        ui().error(store::failureText(msg::kBadInput, e));
    }
    refreshPage();
}

void MainWindow::doJumpToPartner()
{
    if (page() != DocumentsPage) return;
    const SqlListModel::Row doc = list(DocumentsPage)->currentRecord();
    if (!doc.isValid()) return;
    // A document type whose partner kind is Supplier leads to the suppliers page; every other type
    // leads to customers.
    const int target = movements::docType(doc.value(QStringLiteral("prntip")).toString()).partner == movements::PartnerKind::Supplier
        ? SuppliersPage : CustomersPage;
    const QVariant partner = doc.value(QStringLiteral("ugyfel"));
    // When the page changes, switchPage rereads the target list before the locate. A null partner,
    // a failed locate or a database error leaves the cursor on row 0.
    setPage(target);
    ListView *l = list(target);
    bool found = false;
    try {
        found = !partner.isNull() && l->locateKey(partner.toInt());
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    if (!found) l->setCurrentRow(0);
}

void MainWindow::doUsers() { OpenUsersWindow(this); }
void MainWindow::doDatabases() { OpenDatabaseListWindow(this); }

void MainWindow::doMaintenance()
{
    StartMaintenance(this);
    // The main window closes right after maintenance is started.
    close();
}

void MainWindow::doArchive()
{
    // Rereads only when ArchiveNow reports true.
    if (ArchiveNow(this)) refreshPage();
}
