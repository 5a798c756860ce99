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
    const QString &q = o.qualifier;

    CodePageFile out(path);
    if (!out.open(true)) {
        result.error = out.error();
        return result;
    }
    try {
        if (!o.noHeader)
            for (int i : cols) {
                out.write(q);
                out.write(o.fieldNames ? all[i].field : all[i].label);
                out.write(q);
                out.write(o.delimiter);
            }
        out.write(u"\r\n");

        const int total = progress.step ? source.count() : -1;
        source.start();
        while (source.next()) {
            for (int i : cols) {
                const ExportColumn &c = all[i];
                out.write(q);
                if (c.kind == FieldKind::Memo && o.memoText) out.write(memoLine(source.value(i).toString(), o.delimiter));
                else if (c.kind == FieldKind::Memo || c.kind == FieldKind::Blob) out.write(u"BLOB");
                else out.write(fieldText(c, source.value(i)));
                out.write(q);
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
