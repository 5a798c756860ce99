#pragma once
// What the main window, the document editor and the other windows call for items.
#include "base/Interaction.h"
#include "masterdata/ItemSearch.h"

#include <QString>
#include <QVariant>

class QWidget;

// The item page's "Új sor", "Szerkesztés" and "Törlés". Each checks the iras right itself
// (aUj@items, aSzerkeszt@items, aTorol@items), so the caller must not check it again.
// NewItem: new item defaults, then the editor; true when the item was stored (its code in newCode).
bool NewItem(QWidget *parent, QString *newCode = nullptr);
// EditItem: the editor on a stored item; nothing happens for an empty or unknown code.
bool EditItem(QWidget *parent, const QString &cikkszam);
// DeleteItem: asks "Valóban töröljem a sort?", then marks the item deleted.
bool DeleteItem(QWidget *parent, const QString &cikkszam);

// The main window's picture box click: chooses and copies the item's picture (errors included).
// True when a new picture is in place; the caller shows it again in any case.
bool ChooseItemPicture(QWidget *parent, const QString &cikkszam);

// "Részletes keresése" over items, customers or suppliers: the key of the row found (the item
// code, or the partner id as an int), invalid when the user closed without one. The caller moves
// its list to it.
QVariant DetailedSearch(QWidget *parent, masterdata::SearchTarget target);

// The item picker family. Each returns the chosen code, empty on cancel, and fills item from the
// row current when the window closed, even on cancel.
QString PickItem(QWidget *parent, const QString &startCode, TCikk &item);            // services too
QString PickStockItem(QWidget *parent, const QString &startCode, TCikk &item);       // stock-kept items only
QString PickStockItemOrNew(QWidget *parent, const QString &startCode, TCikk &item);  // as above, with "Új cikk"

// The "Szűrés" dialog: " and (db <> 0)" when "Csak nem nulla készlet" is ticked and OK pressed.
QString AskStockFilter(QWidget *parent);

// Makes ui().pickItem() open the item picker; start-up calls it once.
void RegisterItemPicker();
