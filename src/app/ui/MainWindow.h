#pragma once
// The main window frm_Main: four browse pages (items, customers, suppliers, documents) chosen by
// the page selector on the status bar, the main menu, the toolbars and the action table.
#include "app/ProgramSettings.h"
#include "widgets/ListView.h"

#include <QHash>
#include <QMainWindow>
#include <array>
#include <functional>

class ItemPage;
class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QTableView;
class QToolBar;
class QVBoxLayout;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum Page { ItemsPage = 0, CustomersPage = 1, SuppliersPage = 2, DocumentsPage = 3 };

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The page selector: 0 items, 1 customers, 2 suppliers, 3 documents.
    void setPage(int page);
    int page() const;
    QTabBar *pageSelector() const { return m_tabs; }
    QLabel *counterPanel() const { return m_counter; }
    QLabel *hintPanel() const { return m_hint; }

    // After the database is open and the settings are loaded: caption, lists, the item page.
    // False (the error said) when the item list cannot be opened: the program must end.
    bool startSession();
    // The item page's category panel read again (after "Termék kategóriák").
    void refreshCategories();
    // Applies the settings record to the pages (formats, item columns m1..m5, colouring, the
    // cash register actions); the settings dialog calls it after LoadSettings.
    void applySettings();
    PageSortState sortState() const { return m_sort; }

    // The list of a page; null until the session starts.
    ListView *list(int page) const;
    ListView *shownList() const { return list(page()); }
    // Re-reads the shown page's list (after a change made elsewhere).
    void refreshPage();

    // Actions by name ("aFrissit"); runAction goes through the rights gate as a click does.
    QAction *action(const QString &name) const { return m_actions.value(name); }
    bool runAction(const QString &name);
    // Actions whose windows are not part of the program yet: shown, but disabled. An entry
    // "name@page" (items, customers, suppliers, documents) disables it on that page only.
    static const QStringList &waitingActions();
    // Another part of the program takes over an action: key "aKassa", or "aUj@items" for one page
    // (items, customers, suppliers, documents). The action is enabled from the next page switch
    // (or at once for windows made later) and runs the handler after its rights check.
    using ActionHandler = std::function<void(MainWindow &)>;
    static void setActionHandler(const QString &key, ActionHandler handler);
    QMenu *contextMenu(int page) const;

    // Item page.
    ItemPage *itemPage() const { return m_itemPage; }
    QWidget *categoryPanel() const;
    QTableView *categoryList() const;
    QLabel *pictureBox() const;
    QLabel *detailValue(const QString &field) const;
    bool categoryFilter() const;
    bool stockFilter() const;
    void setCategoryFilter(bool on);
    void setStockFilter(bool on);
    void setItemSearchMode(SearchMode mode);
    void changeFontSize(bool larger);
    void showItemPicture();
    void chooseItemPicture();

signals:
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

public:
    // One row of the action table (MainActions.cpp).
    struct ActionDef {
        const char *name;
        const char *caption;
        const char *hint;       // nullptr: the caption
        const char *key;        // shortcut; nullptr: none
        const char *right;      // key of admin::CheckRight; "" none; a trailing '@' adds the shown page
        void (MainWindow::*run)();
        unsigned flags;
    };
    enum ActionFlag : unsigned {
        Checkable = 1,
        MenuKeyOnly = 2,        // the key is shown in menus but belongs to another action
    };
    static const QList<ActionDef> &actionTable();

private:
    struct PageUi {
        QWidget *panel = nullptr;
        QFrame *top = nullptr;
        QVBoxLayout *slot = nullptr;   // where the list goes
        ListView *list = nullptr;
        QMenu *context = nullptr;
    };

    void buildActions();
    void buildMenus();
    void buildToolbars();
    QWidget *buildPage(int page);
    void installList(int page, ListView *view);
    void createLists();
    void switchPage(int page);
    void updateActionStates();
    void placePageSelector();
    QString pageKey(int page) const;

    // Handlers of the action table.
    void doNew();
    void doEdit();
    void doDelete();
    void doFocusSearch();
    void doRefresh();
    void doCategoryFilter();
    void doStockFilter();
    void doSearchTyping();
    void doSearchBarcode();
    void doQuit();
    void doItemsPage();
    void doCustomersPage();
    void doSuppliersPage();
    void doDocumentsPage();
    void doFontLarger();
    void doFontSmaller();
    void doPost();
    void doFindReference();
    void doCorrectReference();
    void doJumpToPartner();
    void doUsers();
    void doDatabases();
    void doMaintenance();
    void doArchive();

    QStackedWidget *m_pages;
    QTabBar *m_tabs;
    QLabel *m_counter;
    QLabel *m_hint;
    PageSortState m_sort;
    std::array<PageUi, 4> m_page;
    QHash<QString, QAction *> m_actions;
    QActionGroup *m_pageGroup = nullptr;
    QActionGroup *m_modeGroup = nullptr;

    ItemPage *m_itemPage = nullptr;
    bool m_sessionStarted = false;
    QObject *m_wheel = nullptr;
};
