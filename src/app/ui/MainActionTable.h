#pragma once
// The main window's menus and toolbars as data: which actions stand where. The actions themselves
// (captions, hints, keys, rights) are MainWindow::actionTable(), defined beside these lists.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace mainactions {

// Menu text: action names, "-" for a separator and "{Title|...}" for a submenu.
// The menu bar: title and menu text of each menu, left to right.
const QList<QPair<QString, QString>> &menuBar();
// The context menu of a page's grid (empty: the page borrows another's).
QString contextMenu(int page);
// The common toolbar: action names and "-".
QStringList commonToolbar();
// A page's toolbar: "aName", "-", "aName:menu" (the button runs the action, its arrow opens the
// menu) or "#Caption:menu" (the button only opens the menu).
const QStringList &pageToolbar(int page);

} // namespace mainactions
