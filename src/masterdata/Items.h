#pragma once
// The item master: new item defaults, the checks of the item editor's OK, storing and soft
// deleting rows, and the item pictures in the work folder's Kepek folder.
#include "masterdata/ItemRecord.h"

#include <QRect>
#include <QSize>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

struct TBeall;

namespace masterdata {

// Where the row stands: a new row not stored yet, or a stored row being changed.
enum class ItemState { Browse, Insert, Edit };

// The control the editor should focus when the OK checks stop.
enum class ItemField { None, Code, Name, Category, Unit };

// Defaults of a new row; with autocikkszam the next cash-register number (largest sorszam of all
// rows, deleted ones too, plus one) and the code made from it with the autocikkszammaszk picture.
// Nothing is reserved: a cancelled editor uses up no number.
void SetNewItemDefaults(const QSqlDatabase &d, const TBeall &s, ItemRecord &item);

// The editor's OK: the checks in their order (errors and the duplicate-name question through
// ui()), then the store. True when the editor may close with OK; otherwise *focus names the
// control to focus (None after a store refusal).
bool ConfirmItem(const QSqlDatabase &d, const TBeall &s, ItemState state, ItemRecord &item, ItemField *focus = nullptr);

// Stores the row through the item table (its save rules run first): INSERT for a new row, whose
// typed stock becomes its first entry (BookOpeningStock), else an UPDATE of the fields the editor
// owns (stock, last purchase and the work fields stay as posting and the corrections left them).
// Throws DbError when the store refuses; a new row is then not stored at all.
void SaveItem(const QSqlDatabase &d, const TBeall &s, ItemRecord &item, bool isNew);

// Soft delete: torolve := 'I', stored through the item table. Stock, cards and picture stay.
// False when the item does not exist.
bool SoftDeleteItem(const QSqlDatabase &d, const TBeall &s, const QString &cikkszam);

// Name of the partner for the editor's supplier text; "<nincs megadva>" when there is none.
QString SupplierName(const QSqlDatabase &d, const QVariant &ugyfel);

// Suggestions of the editor's drop-downs.
QStringList DistinctShelves(const QSqlDatabase &d);
QStringList CodeTableValues(const QSqlDatabase &d, const QString &table); // szarmazas, kategoria, mert

// ---- item pictures -------------------------------------------------------------------------

// The picture file of an item: <work>/Kepek/<code>.jpg. Characters that could lead out of the
// folder or that file systems refuse ('/', '\\', ':', '*', '?', '"', '<', '>', '|', '%' and
// control characters) are written as %XX, so every code names exactly one file inside Kepek.
// Empty for an empty code.
QString ItemPicturePath(const QString &workFolder, const QString &cikkszam);
// True when the item has a readable picture (a plain file, not a link leading elsewhere).
bool ItemPictureExists(const QString &workFolder, const QString &cikkszam);
// Copies a picture over the item's picture, creating Kepek when missing. False when it failed.
bool StoreItemPicture(const QString &workFolder, const QString &cikkszam, const QString &source);
// Removes the item's picture. False when there was none or it could not be removed.
bool DeleteItemPicture(const QString &workFolder, const QString &cikkszam);

// "Kép választás" (also the main window's picture box): with an empty code the error, else the
// picture file dialog and the chosen file copied over the item's picture. True when a picture was
// stored; a failed copy says nothing (the picture stays as it was).
bool ChooseItemPicture(const QString &workFolder, const QString &cikkszam);
// "Kép törlése": with an empty code the error, else when there is a picture the question, and on
// Yes the file removed. True when it was removed.
bool AskDeleteItemPicture(const QString &workFolder, const QString &cikkszam);

// Where a picture of size picture goes in a panel: its own size when smaller than the panel both
// ways, else scaled by the smaller of the two ratios (size rounded); centred, offsets truncated.
QRect PictureRect(const QSize &panel, const QSize &picture);

} // namespace masterdata
