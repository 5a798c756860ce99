#pragma once
// Taking over an old shop from the command line:
//   QTX_Mirabox --import-legacy <old folder> <new folder | postgresql://…> [--import-legacy-ini <old INI>]
//   QTX_Mirabox --import-legacy-ini <old INI>
// The import's report path goes to standard output, progress and the summary to standard error.
// The old INI's database list and settings go into the program INI; its paths are listed on
// standard output for the user to point at their new places. Exit 0 done, 2 wrong command line,
// 1 the import failed (a Hungarian message on standard error, no new database left behind).
#include <QStringList>

class QTextStream;

bool IsLegacyCommand(int argc, char **argv);
int RunLegacyCommandLine(int argc, char **argv);
// args without the program name; programFolder decides the work folder and INI file as at start-up.
int RunLegacyCommand(const QStringList &args, const QString &programFolder, QTextStream &out, QTextStream &err);
