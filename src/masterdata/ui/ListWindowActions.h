#pragma once
// The actions of a list window: on the tool bar and in the grid's pop-up menu, the key shown
// beside them. The list's own keyboard scheme delivers the keys, so the shortcut stays local to
// the tool bar and menu and never fires a second time.
#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QToolBar>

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
        a->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(a, &QAction::triggered, bar->parentWidget(), std::forward<F>(slot));
        bar->addAction(a);
        menu->addAction(a);
        return a;
    }
};
