#pragma once
// The Excel export: an .xlsx workbook of one sheet, a bold header row of display labels, numbers
// as numbers and dates as dates; the unticked columns are there but hidden. Written in constant
// memory, row by row, beside the target and renamed into place.
#include "reports/export/ExportFile.h"
#include "reports/export/ExportSource.h"

#include <QList>

namespace reports {

// The workbook's name for a chosen Excel name: "x.xls" becomes "x.xlsx" (the file is an .xlsx
// workbook, and a program opening it goes by the name); "x.xlsx" stays.
QString xlsxFileName(const QString &chosen);

// The target folder is created when missing. ticked: per column of the source, missing entries count as ticked. A cell text longer than a
// cell holds (32 767 characters) is cut and counted in result.truncated.
ExportResult writeXlsx(RowSource &source, const QString &path, const QList<bool> &ticked,
                       const ExportProgress &progress = {});

} // namespace reports
