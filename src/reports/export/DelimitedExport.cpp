#include "reports/export/DelimitedExport.h"

#include "store/Sql.h"

#include <QRegularExpression>

namespace reports {

QString memoLine(const QString &text, QChar delimiter)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // A text ending in a line break has no empty last line.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    for (QString &l : lines) l.replace(delimiter, u',');
    return lines.join(u'|');
}

namespace {

// A value as a spreadsheet reads it back whole: inside the chosen qualifier that qualifier is
// doubled; without one, a value holding the delimiter, a double quote or a line break gets double
// quotes of its own. Every other value is written as it is.
QString quoted(const QString &value, const DelimitedOptions &o)
{
    if (!o.qualifier.isEmpty()) {
        QString v = value;
        return o.qualifier + v.replace(o.qualifier, o.qualifier + o.qualifier) + o.qualifier;
    }
    if (!value.contains(o.delimiter) && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r')) return value;
    QString v = value;
    return u'"' + v.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// Text that a spreadsheet would take for a formula (an item name from a supplier's file may be
// "=HYPERLINK(...)") gets an apostrophe in front, so it shows as text. A signed number is left
// alone: it is read as the number it is.
QString asText(const QString &value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
    if (value.isEmpty() || !QStringLiteral("=+-@").contains(value.front()) || number.match(value).hasMatch()) return value;
    return u'\'' + value;
}

} // namespace

bool isExcelName(const QString &path)
{
    return path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)
           || path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

ExportResult writeDelimited(RowSource &source, const QString &path, const DelimitedOptions &o,
                            const ExportProgress &progress)
{
    ExportResult result;
    result.file = path;
    const QList<ExportColumn> &all = source.columns();
    QList<int> cols;
    for (int i = 0; i < all.size(); ++i)
        if (o.ticked.value(i, true)) cols << i;

    CodePageFile out(path);
    if (!out.open(true)) {
        result.error = out.error();
        return result;
    }
    try {
        if (!o.noHeader)
            for (int i : cols) {
                out.write(quoted(o.fieldNames ? all[i].field : all[i].label, o));
                out.write(o.delimiter);
            }
        out.write(u"\r\n");

        const int total = progress.step ? source.count() : -1;
        source.start();
        while (source.next()) {
            for (int i : cols) {
                const ExportColumn &c = all[i];
                const QVariant v = source.value(i);
                QString text;
                if (c.kind == FieldKind::Memo && o.memoText) text = asText(memoLine(v.toString(), o.delimiter));
                else if (c.kind == FieldKind::Memo || c.kind == FieldKind::Blob) text = QStringLiteral("BLOB");
                else if (c.kind == FieldKind::Text && v.typeId() == QMetaType::QString) text = asText(fieldText(c, v));
                else text = fieldText(c, v);
                out.write(quoted(text, o));
                out.write(o.delimiter);
            }
            out.write(u"\r\n");
            ++result.rows;
            if (progress.step && result.rows % std::max(1, progress.every) == 0) progress.step(result.rows, total);
            if (progress.stopRequested && progress.stopRequested()) {
                result.stopped = true;
                break;
            }
        }
    } catch (const DbError &e) {
        out.cancel();
        result.error = e.message();
        return result;
    }
    if (!out.commit()) {
        result.error = out.error();
        return result;
    }
    result.unmappable = out.unmappable();
    result.ok = true;
    return result;
}

} // namespace reports
