#pragma once
// Moving a shop to a database server: every table of a database folder copied into an empty server
// database in one transaction, then checked (row counts, stock of every item, the stock card and
// cash box chains) before the commit. A non-empty target is refused and left alone.
//   QTX_Mirabox --copy-database <folder> <server entry>
#include <QString>
#include <QStringList>
#include <functional>

class QTextStream;

namespace admin {

// Rows copied so far of all; false from the callback cancels (nothing stays on the server).
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

// Returns a one-line Hungarian summary; throws DbError with the reason otherwise.
QString CopyDatabaseToServer(const QString &folder, const QString &serverEntry, const CopyProgress &progress = {});

bool IsCopyDatabaseCommand(int argc, char **argv);
// args without the program name: "--copy-database", folder, entry. 0 done, 2 wrong command line,
// 1 the copy failed (a Hungarian message on err).
int RunCopyDatabaseCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int RunCopyDatabaseCommandLine(int argc, char **argv);

} // namespace admin
