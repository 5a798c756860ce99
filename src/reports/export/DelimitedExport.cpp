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
    const QString d(o.delimiter);
    const QString &q = o.qualifier;

    CodePageFile out(path);
    if (!out.open()) {
        result.error = out.error();
        return result;
    }
    try {
        QString line;
        if (!o.noHeader)
            for (int i : cols) line += q + (o.fieldNames ? all[i].field : all[i].label) + q + d;
        line += QStringLiteral("\r\n");
        out.write(line);

        const int total = progress.step ? source.count() : -1;
        source.start();
        while (source.next()) {
            line.clear();
            for (int i : cols) {
                const ExportColumn &c = all[i];
                const QVariant v = source.value(i);
                QString text;
                if (c.kind == FieldKind::Memo) text = o.memoText ? memoLine(v.toString(), o.delimiter) : QStringLiteral("BLOB");
                else if (c.kind == FieldKind::Blob) text = QStringLiteral("BLOB");
                else text = fieldText(c, v);
                line += q + text + q + d;
            }
            line += QStringLiteral("\r\n");
            out.write(line);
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
    result.unmappable = out.unmappable();
    if (!out.commit()) {
        result.error = out.error();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace reports
