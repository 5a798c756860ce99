#pragma once
// Item code correction: a new code typed beside live items (cikkszam.ujcikkszam) and applied to
// all of them at once, in every table that stores item codes, with the item pictures renamed.
// The whole run is one transaction, so each code is either old everywhere or new everywhere.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace masterdata {

struct CodeChange {
    QString oldCode;
    QString newCode;
};

// The tables and columns that hold item codes, in the order they are rewritten.
struct CodeColumn { const char *table; const char *column; };
const QList<CodeColumn> &itemCodeColumns();

// Opening the window: every item's new code emptied.
void ClearNewItemCodes(const QSqlDatabase &d);
// Stores the new code typed for an item, as typed (empty: no change).
void SetNewItemCode(const QSqlDatabase &d, const QString &cikkszam, const QString &ujcikkszam);

// Live items whose new code is not empty and differs from the code (case counts), in code order.
QList<CodeChange> PendingCodeChanges(const QSqlDatabase &d);

// The reason a set of changes cannot be applied, checked before anything is written: a new code
// longer than 15 characters, one that already belongs to an item (deleted ones too), or one given
// to two items. Empty when the run may go.
QString CheckCodeChanges(const QSqlDatabase &d, const QList<CodeChange> &changes);

// Applies the changes in one transaction (throws DbError when the check fails or the store
// refuses; nothing is written then). After the commit each item's picture in <workFolder>/Kepek
// follows its code; pictures that could not be renamed are listed in *pictureFailures.
// progress(done, total) is called per table rewritten.
void ApplyCodeChanges(const QSqlDatabase &d, const QString &workFolder, const QList<CodeChange> &changes,
                      QStringList *pictureFailures = nullptr,
                      const std::function<void(int done, int total)> &progress = {});

} // namespace masterdata
