#pragma once
// The delimited text export ("Határolt szöveg export"): Windows-1250, CR LF, every value followed
// by the delimiter (the last of the line too), the qualifier around every value. Values are quoted
// the way spreadsheets read them, so a delimiter, quote or line break inside never splits a row,
// and text that would start a formula is written to show as text.
#include "reports/export/ExportFile.h"
#include "reports/export/ExportSource.h"

#include <QList>

namespace reports {

struct DelimitedOptions {
    QChar delimiter = u';';
    QString qualifier;          // "\"", "'" or empty
    bool fieldNames = false;    // header of field names instead of display labels
    bool noHeader = false;      // line 1 empty
    bool memoText = false;      // memo lines joined by '|' instead of the word BLOB
    QList<bool> ticked;         // per column of the source; missing entries count as ticked
};

// A memo's text on one line: its lines joined by '|', each delimiter inside made a comma.
QString memoLine(const QString &text, QChar delimiter);

// Writes the ticked columns of every row (the target folder is created when missing). progress.stopRequested ends the loop after the current
// row and the lines built so far are written (result.stopped). On a failed read or write nothing
// is written.
ExportResult writeDelimited(RowSource &source, const QString &path, const DelimitedOptions &options,
                            const ExportProgress &progress = {});

// An Excel name (.xls or .xlsx, any case): such a target becomes an .xlsx workbook instead.
bool isExcelName(const QString &path);

} // namespace reports
