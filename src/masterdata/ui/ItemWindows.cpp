/*
 * Entry points for creating, editing and deleting an item and choosing its picture. Each checks
 * its right through admin::CheckRight, prepares or reads the record against store::db(), shows a
 * DbError through ui().error, and returns false on a refused right, an empty code, a cancel or a
 * failure.
 */
#include "masterdata/ui/ItemWindows.h"

#include "admin/Rights.h"
#include "base/Messages.h"
#include "masterdata/Items.h"
#include "masterdata/ui/ItemEditor.h"
#include "store/Settings.h"
#include "store/Sql.h"

using masterdata::ItemRecord;
using masterdata::ItemState;

bool NewItem(QWidget *parent, QString *newCode)
{
    if (!admin::CheckRight(QStringLiteral("aUj@items"))) return false;
    ItemRecord item;
    try {
        masterdata::SetNewItemDefaults(store::db(), Beall(), item);
    } catch (const DbError &e) {
        ui().error(e.message());
        return false;
    }
    // The code is taken from item only after the editor returns true, so a cancelled insert leaves
    // newCode untouched.
    if (!EditItem(parent, item, ItemState::Insert)) return false;
    if (newCode) *newCode = item.cikkszam;
    return true;
}

bool EditItem(QWidget *parent, const QString &cikkszam)
{
    if (!admin::CheckRight(QStringLiteral("aSzerkeszt@items"))) return false;
    if (cikkszam.isEmpty()) return false;
    ItemRecord item;
    try {
        if (!masterdata::ReadItem(store::db(), cikkszam, item)) return false;
    } catch (const DbError &e) {
        ui().error(e.message());
        return false;
    }
    return EditItem(parent, item, ItemState::Edit);
}

bool DeleteItem(QWidget *, const QString &cikkszam)
{
    if (!admin::CheckRight(QStringLiteral("aTorol@items"))) return false;
    if (cikkszam.isEmpty()) return false;
    if (!ui().question(msg::kConfirmDeleteRow, QStringLiteral("Megerősítés"))) return false;
    try {
        // The delete's own result goes straight to the caller; a database error is shown with the
        // kBadInput text passed through failureText.
        return masterdata::SoftDeleteItem(store::db(), Beall(), cikkszam);
    } catch (const DbError &e) {
        ui().error(store::failureText(msg::kBadInput, e));
        return false;
    }
}

bool ChooseItemPicture(QWidget *, const QString &cikkszam)
{
    return masterdata::ChooseItemPicture(Beall().workFolder, cikkszam);
}
