#pragma once
// Rules of the main window's four browse pages that need no window: the item page filter, the row
// colours, the font size steps, the item picture file and its placement, the item field labels.
#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantList>

namespace mainpages {

// Filter of the item page: the base part (live items, optionally one category) followed by the
// stock part. The category is bound, never written into the text.
struct ItemFilter {
    QString where;
    QVariantList binds;
};
ItemFilter ItemPageFilter(bool categoryOn, const QString &category, bool stockOnly);

// Colours of one grid row; invalid colours leave the standard drawing. The background never
// reaches the key column.
struct RowPaint {
    QColor text;            // text of the row when not selected
    QColor background;      // background when not selected
    QColor selectedText;    // text of the row while it is the selected one
    bool operator==(const RowPaint &o) const
    {
        return text == o.text && background == o.background && selectedText == o.selectedText;
    }
};
RowPaint ItemRowPaint(const QString &cikkszam, double db, double minkeszlet, const QString &fiktiv);
RowPaint DocumentRowPaint(const QString &prntip, const QString &storno, const QString &konyvelve);

// One step of "Betűméret növelése" (up to 10) and "Betűméret csökkentése" (down to 8). A size
// already outside the range only moves towards it.
int FontSizeUp(int size);
int FontSizeDown(int size);

// Display label of an item field, the heading of the item grid's columns 3 to 7; the field name
// itself for a field without one.
QString ItemFieldLabel(const QString &field);

} // namespace mainpages
