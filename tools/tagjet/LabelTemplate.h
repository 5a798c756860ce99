#pragma once
// A label file: an XML document with the label size and its objects, every length in millimetres.
//
//   <label width="54" height="25">
//     <text name="cikkszam_nev" x="2" y="1" width="50" height="5" size="9" bold="true" align="left">sample</text>
//     <barcode name="cikkszam" x="2" y="7" width="50" height="12" symbology="auto" showtext="true"/>
//   </label>
//
// text: font (family, default "DejaVu Sans"), size (points, default 8; a text that does not fit
// its box is drawn smaller, down to 4 points), bold, align (left, center, right), the element's
// content as the text shown until the job sets one. barcode: symbology "auto" (EAN-13 for 13
// digits with a valid check digit, else Code 128), "code128" or "ean13"; showtext draws the digits
// under the bars. The objects are numbered 1, 2, ... in file order for texts passed by number.
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tagjet {

struct LabelObject {
    enum Kind { Text, Barcode };
    Kind kind = Text;
    QString name;
    QRectF rect;                    // millimetres from the label's top left corner
    QString text;
    QString font = QStringLiteral("DejaVu Sans");
    double size = 8;
    bool bold = false;
    int align = 0;                  // Qt::AlignmentFlag, horizontal part
    QString symbology = QStringLiteral("auto");
    bool showText = true;
};

struct LabelTemplate {
    QSizeF size;                    // millimetres
    QList<LabelObject> objects;
    LabelObject *find(const QString &name);   // names compare ignoring case
};

// Reads a label file; false with a reason when it is not one.
bool readLabelTemplate(const QString &path, LabelTemplate &out, QString *error = nullptr);

// True when the text is 13 digits whose last one is the EAN-13 check digit of the others.
bool isEan13(const QString &text);

} // namespace tagjet
