#pragma once
// PrintGrid's report: a list printed as its grid shows it, column widths in the grid's proportions.
#include "reports/engine/Report.h"

namespace reports {

struct GridColumn {
    QString field, heading;
    double width = 0;           // the grid column's width (any unit; only the proportions count)
    Align align = Align::Left;
    QString picture;            // kFormatDb, kFormatFt, a fixed picture, or empty
    bool date = false;
};

struct GridPrint {
    QString title, subtitle;
    bool portrait = true;
    double fontSize = 8;
    QString totalField;         // summed under its column after the last row; empty: no summary
    QList<GridColumn> columns;
    double gridWidth = 0;       // 0: the sum of the column widths
};

// The rows come from def.source (the caller's list) or def.sql.
ReportDefinition GridReport(const GridPrint &g);

} // namespace reports
