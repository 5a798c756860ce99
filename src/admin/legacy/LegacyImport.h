#pragma once
// Taking over an old shop: its folder of Paradox tables (cikkszam.DB, mozgas.DB, … with their .MB
// memo files) becomes a new database of this program, a new folder's file or an empty server
// database, in one transaction. The old folder is only read. Values that break the new store's
// rules are cleaned and listed, rows that cannot come over are listed with their reason, and the
// data is checked after the import (stock against the stock card, the card and cash box chains,
// document totals, duplicate numbers, documents naming missing items or partners): the breaks are
// reported, not mended.
//   QTX_Mirabox --import-legacy <old folder> <new folder | postgresql://…>
#include "admin/legacy/LegacyReport.h"

#include <QString>
#include <functional>

namespace admin::legacy {

// Rows read so far of all; false from the callback stops the import and leaves no new database.
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

struct ImportResult {
    ImportReport report;
    QString reportPath;
};

// Imports the old folder into target, a folder without a database yet or an empty server database.
// The report goes beside the new database file, or for a server into reportFolder. Throws DbError
// with the reason (a missing cikkszam.DB or mozgas.DB, a target in use, a stop): nothing is then
// left behind.
ImportResult ImportLegacyFolder(const QString &oldFolder, const QString &target, const QString &reportFolder,
                                const ImportProgress &progress = {});

// Where the report of an import into target is written.
QString reportPathFor(const QString &target, const QString &reportFolder);

} // namespace admin::legacy
