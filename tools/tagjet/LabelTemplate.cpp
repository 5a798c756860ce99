/*
 * Loads a label description from XML into a LabelTemplate and checks EAN-13 check digits.
 * readLabelTemplate walks the root element's children with a stream reader and turns each text or
 * barcode element into a LabelObject through the attribute helpers readNumber and readBool. The
 * caller's template is replaced only when the whole file parsed, and find then looks objects up by
 * name.
 */
#include "LabelTemplate.h"

#include <QFile>
#include <QXmlStreamReader>

namespace tagjet {

LabelObject *LabelTemplate::find(const QString &name)
{
    // The first match in file order wins, so with duplicate names only the earliest object is
    // returned.
    for (LabelObject &o : objects)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0) return &o;
    return nullptr;
}

bool isEan13(const QString &text)
{
    if (text.size() != 13) return false;
    int sum = 0;
    // Each of the 13 characters must be a digit; the first 12 are weighted 1, 3, 1, 3, ... by
    // position.
    for (int i = 0; i < 13; ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        if (i < 12) sum += (text[i].unicode() - u'0') * (i % 2 ? 3 : 1);
    }
    // The outer modulo turns a sum that is already a multiple of 10 into check digit 0, e.g.
    // "0000000000000" has sum 0 and passes.
    return (10 - sum % 10) % 10 == text[12].unicode() - u'0';
}

namespace {

bool readNumber(const QXmlStreamAttributes &a, const char *name, double &out, bool required)
{
    const QString v = a.value(QLatin1String(name)).toString();
    // A missing or empty attribute leaves out untouched, so the caller's default stays; it is an
    // error only when required.
    if (v.isEmpty()) return !required;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Negative and non-numeric values fail; zero passes here, so callers that need a positive
    // length check that themselves.
    if (!ok || d < 0) return false;
    out = d;
    return true;
}

bool readBool(const QXmlStreamAttributes &a, const char *name, bool def)
{
    const QString v = a.value(QLatin1String(name)).toString().toLower();
    if (v.isEmpty()) return def;
    // Case is ignored, and any other non-empty value, such as "no" or "2", reads as false.
    return v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1");
}

} // namespace

bool readLabelTemplate(const QString &path, LabelTemplate &out, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error) *error = why;
        return false;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return fail(f.errorString());
    QXmlStreamReader xml(&f);
    // Only the first start element is checked, and it must be <label>.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("label")) return fail(QStringLiteral("not a label file"));
    LabelTemplate t;
    double w = 0, h = 0;
    // Zero is accepted by readNumber, so the extra w <= 0 and h <= 0 tests are what reject an
    // empty label.
    if (!readNumber(xml.attributes(), "width", w, true) || !readNumber(xml.attributes(), "height", h, true) || w <= 0 || h <= 0)
        return fail(QStringLiteral("label size missing"));
    t.size = QSizeF(w, h);
    while (xml.readNextStartElement()) {
        LabelObject o;
        if (xml.name() == QLatin1String("text")) o.kind = LabelObject::Text;
        else if (xml.name() == QLatin1String("barcode")) o.kind = LabelObject::Barcode;
        else {
            // Unknown elements are skipped with their whole subtree, so they neither fail the file
            // nor take an object number.
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        o.name = a.value(QLatin1String("name")).toString();
        double x = 0, y = 0, ow = 0, oh = 0;
        if (!readNumber(a, "x", x, true) || !readNumber(a, "y", y, true) || !readNumber(a, "width", ow, true)
            || !readNumber(a, "height", oh, true))
            return fail(QStringLiteral("object %1: position or size missing").arg(o.name));
        o.rect = QRectF(x, y, ow, oh);
        if (a.hasAttribute(QLatin1String("font"))) o.font = a.value(QLatin1String("font")).toString();
        // Leaving size out keeps the default of 8, but a present and invalid value fails the file.
        if (!readNumber(a, "size", o.size, false)) return fail(QStringLiteral("object %1: bad size").arg(o.name));
        o.bold = readBool(a, "bold", false);
        const QString align = a.value(QLatin1String("align")).toString().toLower();
        // A missing or unknown align value falls back to left.
        o.align = align == QLatin1String("center") ? Qt::AlignHCenter : align == QLatin1String("right") ? Qt::AlignRight : Qt::AlignLeft;
        if (a.hasAttribute(QLatin1String("symbology"))) o.symbology = a.value(QLatin1String("symbology")).toString().toLower();
        o.showText = readBool(a, "showtext", true);
        // Only the element's own character data becomes the text; nested elements are skipped.
        o.text = xml.readElementText(QXmlStreamReader::SkipChildElements);
        t.objects << o;
    }
    // The loop also ends on a parse error, so that is checked here before out is replaced.
    if (xml.hasError()) return fail(xml.errorString());
    out = t;
    return true;
}

} // namespace tagjet
