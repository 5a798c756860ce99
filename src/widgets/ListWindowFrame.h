#pragma once
// The frame every list window shares: its actions on a tool bar and in the grid's pop-up menu,
// the list's key requests bound to those actions, and the layout around the list.
#include "widgets/ListView.h"
#include "widgets/MenuStyle.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// The keys the list turns into its requests (Insert, F2, Ctrl+Del, Enter, Esc, see ListView): an
// action bound to one of them through bindListKeys gets its key from the list, never a second time
// from a shortcut of its own.
inline bool isListRequestKey(const QKeySequence &key)
{
    static const QList<QKeySequence> keys{QKeySequence(Qt::Key_Insert), QKeySequence(Qt::Key_F2),
                                          QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::Key_Return),
                                          QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Escape)};
    return keys.contains(key);
}

// The actions of a list window, on its tool bar and in the grid's menu, with the key shown beside
// them. A list request key stays local to the bar and menu (the list delivers it); every other key
// belongs to the window, so it works from the grid and the search box alike.
struct ListWindowActions {
    QToolBar *bar;
    QMenu *menu;

    ListWindowActions(QWidget *window, QTableView *grid) : bar(new QToolBar(window)), menu(new QMenu(window))
    {
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                         [grid, m = menu](const QPoint &pos) { m->exec(grid->viewport()->mapToGlobal(pos)); });
    }

    template <typename F>
    QAction *add(const QString &name, const QString &caption, const QKeySequence &key, F &&slot)
    {
        auto *a = new QAction(caption, bar->parentWidget());
        a->setObjectName(name);
        a->setShortcut(key);
        if (isListRequestKey(key)) a->setShortcutContext(Qt::WidgetShortcut);
        else bar->parentWidget()->addAction(a);
        QObject::connect(a, &QAction::triggered, bar->parentWidget(), std::forward<F>(slot));
        bar->addAction(a);
        menu->addAction(a);
        return a;
    }
};

// The actions the list's key requests run; a null action leaves its request to the window.
struct ListKeyActions {
    QAction *insert = nullptr;          // Insert
    QAction *edit = nullptr;            // F2
    QAction *remove = nullptr;          // Ctrl+Del
    QAction *accept = nullptr;          // Enter in the grid, and a double click
    QAction *close = nullptr;           // Esc
    bool enterInBoxAccepts = false;     // Enter in the search box accepts too
};

inline void bindListKeys(ListView *list, const ListKeyActions &a)
{
    const auto bind = [list](auto signal, QAction *action) {
        if (action) QObject::connect(list, signal, action, &QAction::trigger);
    };
    bind(&ListView::newRequested, a.insert);
    bind(&ListView::editRequested, a.edit);
    bind(&ListView::deleteRequested, a.remove);
    bind(&ListView::acceptRequested, a.accept);
    bind(&ListView::rowDoubleClicked, a.accept);
    bind(&ListView::closeRequested, a.close);
    if (a.enterInBoxAccepts) bind(&ListView::searchEnterPressed, a.accept);
}

// A list window as it shows: the first time its menus take the program's drawing and the columns
// their shares; every time the grid takes the focus.
inline void showListWindow(QWidget *window, ListView *list, bool &shownBefore)
{
    if (!shownBefore) {
        shownBefore = true;
        SetOwnerDrawMenus(window);
        list->applyColumnWidths();
    }
    list->grid()->setFocus();
}

// A list whose first typing goes to the search box (the work lists: code, Enter, value, Enter): at
// its first show the menus take the program's drawing, the columns their shares, the box the focus.
inline void showSearchFirstListWindow(QWidget *window, ListView *list, bool &shownBefore)
{
    if (shownBefore) return;
    shownBefore = true;
    SetOwnerDrawMenus(window);
    list->applyColumnWidths();
    list->focusSearch();
}

// The grid's pop-up menu, for a window whose tool bar and menu do not hold the same actions.
inline QMenu *gridMenu(QWidget *window, QTableView *grid, const QList<QAction *> &actions)
{
    auto *menu = new QMenu(window);
    menu->addActions(actions);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint &pos) { menu->exec(grid->viewport()->mapToGlobal(pos)); });
    return menu;
}

// The large bold heading above a list window's tool bar.
inline QLabel *listHeading(const QString &text, QWidget *parent)
{
    auto *heading = new QLabel(text, parent);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    heading->setFont(f);
    return heading;
}

// The window's layout: the parts above the list (tool bar, heading: widgets or layouts) in order,
// the list taking the height, the status bar (if any) at the bottom.
inline QVBoxLayout *layOutListWindow(QWidget *window, std::initializer_list<QObject *> above, QWidget *list,
                                     QStatusBar *status)
{
    auto *lay = new QVBoxLayout(window);
    lay->setContentsMargins(4, 4, 4, 0);
    for (QObject *part : above) {
        if (auto *w = qobject_cast<QWidget *>(part)) lay->addWidget(w);
        else if (auto *l = qobject_cast<QLayout *>(part)) lay->addLayout(l);
    }
    lay->addWidget(list, 1);
    if (status) lay->addWidget(status);
    return lay;
}

// What a picker adds to its list: the two search-mode buttons (rbKereso, rbSzuro) beside the
// search box, which never take the focus from it, and a status bar with the counter
// (counterPanel) and the mode's hint (hintPanel).
struct PickerControls {
    QRadioButton *search, *filter;
    QLabel *counter, *hint;
    QStatusBar *status;
};

inline PickerControls addPickerControls(QWidget *window, ListView *list, const QString &searchCaption,
                                        const QString &filterCaption)
{
    PickerControls c{};
    c.search = new QRadioButton(searchCaption, window);
    c.search->setObjectName(QStringLiteral("rbKereso"));
    c.filter = new QRadioButton(filterCaption, window);
    c.filter->setObjectName(QStringLiteral("rbSzuro"));
    for (QRadioButton *b : {c.search, c.filter}) b->setFocusPolicy(Qt::NoFocus);
    list->searchRow()->insertWidget(1, c.search);
    list->searchRow()->insertWidget(2, c.filter);
    list->searchBox()->setMinimumWidth(220);
    c.status = list->createStatusBar(window, &c.counter, &c.hint);
    c.hint->setObjectName(QStringLiteral("hintPanel"));
    c.counter->setObjectName(QStringLiteral("counterPanel"));
    return c;
}

// A named action of the window. A window shortcut is the window's own; a widget shortcut only
// shows beside the caption, the list's key requests deliver the key.
inline QAction *windowAction(QWidget *window, const char *name, const QString &caption, const QKeySequence &key,
                             Qt::ShortcutContext context = Qt::WindowShortcut)
{
    auto *a = new QAction(caption, window);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    a->setShortcutContext(context);
    if (context == Qt::WindowShortcut) window->addAction(a);
    return a;
}
