#pragma once
// The two HTML exports: a grid as an HTML table (Windows-1250, CR LF, the fixed lines of the
// "HTML export" window) and the item list poured into the user's own templates.
#include "reports/export/ExportFile.h"
#include "reports/export/ExportSource.h"

#include <QDateTime>
#include <QStringList>

namespace reports {

struct GridHtmlRequest {
    QString title;
    QString subtitle;
    QString totals;             // field names separated by ';' (at most 50 count); empty: no totals row
    QString appTitle = QStringLiteral("QTX Mirabox");
    QDateTime when;             // the export's date and time; invalid: now
};

// The file name a title suggests: title + ".htm" with each of  !"#%&'*+/:?@\ and each control
// character made '-', each character above 127 made '_', then lower-cased. Never leaves the folder.
QString htmlFileName(const QString &title);

// Writes the grid's rows as the HTML table, the progress every tenth row. The target folder is
// created when missing. Texts are HTML-escaped so a '<' or '&' in a name shows as typed.
ExportResult writeGridHtml(RowSource &source, const QString &path, const GridHtmlRequest &request,
                           const ExportProgress &progress = {});

// The template set: head, row and foot templates and the output file.
struct TemplatePaths {
    QString head, row, foot, out;
    // teteje.htm, sor.htm, alja.htm and index.htm in one folder.
    static TemplatePaths inFolder(const QString &folder);
};

// True when all three templates exist; otherwise the caller shows "Forrás állomány nem található".
bool templatesExist(const TemplatePaths &paths);

// head + the row template once per row with its placeholders filled + foot. In the row template
// '[' starts and ']' ends a placeholder naming a column exactly (case counts); it becomes the
// column's text (empty for an unknown column), a ']' outside a placeholder is dropped. The
// templates are Windows-1250 and are copied byte for byte.
ExportResult writeTemplateHtml(RowSource &source, const TemplatePaths &paths, const ExportProgress &progress = {});

} // namespace reports
