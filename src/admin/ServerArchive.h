#pragma once
// Archives of a server database: the server's own dump tool (pg_dump, custom format) writes the
// file; pg_restore brings it back into an empty database. Without the client tools installed the
// backup is the server's job, and the user is told so.
#include <QString>

namespace admin {

// The dump tool's path, empty when the client tools are not installed.
QString serverDumpTool(const QString &name);

// Writes the dump in a work folder beside dumpPath and renames it into place. False with a
// Hungarian error text.
bool WriteServerArchive(const QString &serverEntry, const QString &dumpPath, QString *error);
// Loads a dump into the (empty) server database in one transaction.
bool RestoreServerArchive(const QString &dumpPath, const QString &serverEntry, QString *error);

} // namespace admin
