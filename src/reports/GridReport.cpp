/*
 * Builds a report from a GridPrint. Each grid column becomes a heading in the page header and a
 * field in the detail row, placed left to right at widths scaled from the grid's widths to the
 * printable band. A column matching totalField also gets a sum in the summary.
 */
#include "reports/GridReport.h"

#include <cmath>

namespace reports {

ReportDefinition GridReport(const GridPrint &g)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrGrid");
    r.title = g.title;
    r.footerTitle = g.title;
    r.page.landscape = !g.portrait;
    // The gap is about 1.32 in both orientations: 190 × 4 / 575 for portrait and 277 × 4 / 838 for
    // landscape.
    const double band = g.portrait ? 190 : 277;
    const double gap = band * 4 / (g.portrait ? 575.0 : 838.0);
    double gridWidth = g.gridWidth;
    if (gridWidth <= 0)
        for (const GridColumn &c : g.columns) gridWidth += c.width;
    // This keeps the scaling below from dividing by zero when no widths are given.
    if (gridWidth <= 0) gridWidth = 1;

    r.pageHeader.height = g.subtitle.isEmpty() ? 16 : 21;
    r.pageHeader << Element::label(g.title, 0, 0, band).size(14).bold();
    if (!g.subtitle.isEmpty()) r.pageHeader << Element::label(g.subtitle, 0, 8, band).size(9);
    // The headings sit 5 above the header's bottom, whether or not a subtitle made it 21 high
    // instead of 16.
    const double headY = r.pageHeader.height - 5;
    r.pageHeader << Element::line(0, r.pageHeader.height - 0.5, band);

    // At the default font size 8 a row is 5 high.
    r.detail.height = g.fontSize * 0.5 + 1;
    double x = 0;
    for (const GridColumn &c : g.columns) {
        // A column 100 wide in a 400-wide grid on a 190 band gets 47.5, rounded to a tenth. A
        // column that would cross the band is clipped, and once x reaches the band the remaining
        // columns are dropped.
        const double w = std::round(band * c.width / gridWidth * 10) / 10;
        if (x >= band) break;
        const double cw = std::min(w, band - x);
        Element h = Element::label(c.heading, x, headY, cw).size(g.fontSize).italic();
        h.align = c.align;
        r.pageHeader << h;
        Element d = Element::field(c.field, x, 0.3, cw).size(g.fontSize);
        d.align = c.align;
        d.numberPicture = c.picture;
        if (c.date) d.format = Element::Format::Date;
        r.detail << d;
        // The match ignores case. The sum reuses the column's position and picture.
        if (!g.totalField.isEmpty() && c.field.compare(g.totalField, Qt::CaseInsensitive) == 0) {
            Element s = Element::sum(c.field, x, 1, cw).size(g.fontSize).bold();
            s.numberPicture = c.picture;
            r.summary << s;
        }
        x += w + gap;
    }
    if (!g.totalField.isEmpty()) {
        r.summary.ruleAbove = true;
        r.summary.height = g.fontSize * 0.5 + 2;
        r.summary << Element::label(QStringLiteral("Összesen"), 0, 1, 40).size(g.fontSize).bold();
    }
    return r;
}

} // namespace reports
