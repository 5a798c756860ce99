#pragma once
// Reports without the window (a nightly stock list from cron):
//   QTX_Mirabox --report <id> [--from yyyy.mm.dd --to yyyy.mm.dd --category A..B --document N]
//               --pdf <file> [--database <folder>]
// Opens the default database (the first of the database list) or the given folder for reading
// only, opens the PDF, renders the report into it and exits 0; a clear Hungarian message on stderr
// and a non-zero exit otherwise (2: wrong command line, 1: the report could not be made). Nothing
// in the database changes: the work tables of FIFO and the monthly revenue are temporary tables of
// the run. A category range, period or day left out is what the report's dialog presets (all
// categories; the dialog's period); a document type left out is "S".
#include <QStringList>

class QTextStream;

// True when the program was started to make a report ("--report" among the arguments).
bool IsReportCommand(int argc, char **argv);
// The whole run: a window-less application, then RunReportCommand.
int RunReportCommandLine(int argc, char **argv);
// args without the program name; programFolder decides the work folder and INI file as at start-up.
int RunReportCommand(const QStringList &args, const QString &programFolder, QTextStream &out, QTextStream &err);
