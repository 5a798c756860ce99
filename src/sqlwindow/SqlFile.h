#pragma once
// The .sql files of the SQL window, kept in the program folder's SQL folder.
#include <QString>

namespace sqlwindow {

// The SQL folder of a program folder (made when missing, so the dialogs can start in it).
QString sqlFolder(const QString &programFolder);

// Adds ".sql" to a name without an extension.
QString withSqlExtension(const QString &path);

// Reads a script: UTF-8, or Windows-1250 for a file written by older programs. False with a
// Hungarian reason on failure.
bool readSqlFile(const QString &path, QString &text, QString *error);
// Writes the text as UTF-8 beside the target and renames it into place.
bool writeSqlFile(const QString &path, const QString &text, QString *error);

} // namespace sqlwindow
