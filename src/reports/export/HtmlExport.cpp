/*
 * Writes two kinds of HTML export in Windows-1250 through CodePageFile. writeGridHtml builds a
 * fixed table page from the grid's columns, with an optional totals row. writeTemplateHtml copies
 * three template files around one filled-in row template per row. Both ask the RowSource for count
 * only when there is a progress step, then call start and next until it returns false; a DbError
 * cancels the file, so nothing is left under the target name. htmlFileName derives a file name
 * from a title, and TemplatePaths and templatesExist locate the templates.
 */
#include "reports/export/HtmlExport.h"

#include "base/BuildInfo.h"
#include "base/NumberFormat.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace reports {

namespace {

// Only the first 50 non-empty names in the totals list are matched; any later names are ignored.
constexpr int kMaxTotals = 50;

QString alignPrefix(FieldAlign a)
{
    switch (a) {
    case FieldAlign::Right: return QStringLiteral("<p align=\"right\">");
    case FieldAlign::Center: return QStringLiteral("<p align=\"center\">");
    // Left gets no paragraph tag, so the cell keeps its default alignment.
    case FieldAlign::Left: break;
    }
    return {};
}

// The width percentage is rounded to a whole number.
QString widthText(const ExportColumn &c) { return QString::number(qRound(c.width)); }

// Header cells and the totals row share this grey, bold form; the text is HTML-escaped here.
void headCell(CodePageFile &out, const ExportColumn &c, const QString &text)
{
    out.write(u"    <td width=\"");
    out.write(widthText(c));
    out.write(u"%\" bgcolor=\"#C0C0C0\"><font face=\"Verdana\" size=\"1\"><strong>");
    out.write(alignPrefix(c.align));
    out.write(text.toHtmlEscaped());
    out.write(u"</strong></font></td>\r\n");
}

// The cells of one column differ only in their text: the part before it is made once.
QString dataCellStart(const ExportColumn &c)
{
    return QStringLiteral("    <td width=\"") + widthText(c) + QStringLiteral("%\"><font face=\"Verdana\" size=\"1\">")
           + alignPrefix(c.align);
}

} // namespace

QString htmlFileName(const QString &title)
{
    // Control characters, DEL and each of these characters become '-'.
    static const QString refused = QStringLiteral(" !\"#%&'*+/:?@\\");
    QString out;
    // toUcs4 makes a character outside the BMP a single code, so it gives one '_' rather than two;
    // "Árlista 2" becomes "_rlista-2.htm", while '.' and digits pass through and letters are
    // lowercased.
    const QList<uint> chars = (title + QStringLiteral(".htm")).toUcs4();
    for (const uint c : chars) {
        if (c > 127) out += u'_';
        else if (c < 32 || c == 127 || refused.contains(QChar(c))) out += u'-';
        else out += QChar(c).toLower();
    }
    return out;
}

ExportResult writeGridHtml(RowSource &source, const QString &path, const GridHtmlRequest &request,
                           const ExportProgress &progress)
{
    ExportResult result;
    result.file = path;
    // Only columns bound to a field are exported, in grid order.
    const QList<ExportColumn> &all = source.columns();
    QList<int> cols;
    for (int i = 0; i < all.size(); ++i)
        if (!all[i].field.isEmpty()) cols << i;

    QHash<int, double> sums;
    bool hasTotals = false;
    {
        int named = 0;
        // Totals are a ';' list of field names, trimmed and matched case-insensitively; a name
        // that matches no exported column still sets hasTotals, so the totals row appears even
        // when all of its cells are empty.
        for (const QString &part : request.totals.split(u';')) {
            const QString name = part.trimmed();
            if (name.isEmpty()) continue;
            hasTotals = true;
            // The 51st name ends the loop; hasTotals is already true by then.
            if (++named > kMaxTotals) break;
            for (int i : cols)
                if (all[i].field.compare(name, Qt::CaseInsensitive) == 0) sums.insert(i, 0.0);
        }
    }

    CodePageFile out(path);
    if (!out.open(true)) {
        result.error = out.error();
        return result;
    }
    // An invalid request.when falls back to the current time, and it is used only in the footer.
    const QDateTime when = request.when.isValid() ? request.when : QDateTime::currentDateTime();
    try {
        out.write(QStringLiteral("<html>\r\n\r\n<head>\r\n"
                                 "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">\r\n"
                                 "<title>")
                  + request.title.toHtmlEscaped()
                  + QStringLiteral("</title>\r\n<meta name=\"GENERATOR\" content=\"Vendrik Bt. Grid2Html\">\r\n</head>\r\n\r\n"
                                   "<body>\r\n<p><strong><font face=\"Verdana\" size=\"2\">")
                  + request.title.toHtmlEscaped()
                  + QStringLiteral("</font></strong></p>\r\n<p><strong><font face=\"Verdana\" size=\"1\">")
                  + request.subtitle.toHtmlEscaped()
                  + QStringLiteral("</font></strong></p>\r\n<div align=\"center\"><center>\r\n\r\n"
                                   "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" width=\"90%\">\r\n"));
        out.write(QStringLiteral("  <tr>\r\n"));
        for (int i : cols) headCell(out, all[i], all[i].label);
        // The cell openings are built once per column, in the same order as cols, so index k pairs
        // them.
        QStringList starts;
        for (int i : cols) starts << dataCellStart(all[i]);
        out.write(QStringLiteral("  </tr>\r\n"));

        // The counting query runs only when progress is shown.
        const int total = progress.step ? source.count() : -1;
        source.start();
        while (source.next()) {
            out.write(u"  <tr>\r\n");
            for (int k = 0; k < cols.size(); ++k) {
                const int i = cols[k];
                const QVariant v = source.value(i);
                out.write(starts[k]);
                out.write(displayText(all[i], v).toHtmlEscaped());
                out.write(u"</font></td>\r\n");
                // The raw value is summed, not its displayed text; a value that does not convert
                // to a number adds 0.
                if (sums.contains(i)) sums[i] += v.toDouble();   // empty values count 0
            }
            out.write(QStringLiteral("  </tr>\r\n"));
            ++result.rows;
            if (progress.step && result.rows % std::max(1, progress.every) == 0) progress.step(result.rows, total);
        }
        // Summed numeric columns show their total through the column's picture, other summed
        // columns in the general form, and columns without a sum get an empty header-style cell.
        if (hasTotals) {
            out.write(QStringLiteral("  <tr>\r\n"));
            for (int i : cols) {
                QString text;
                if (sums.contains(i)) {
                    const ExportColumn &c = all[i];
                    text = c.kind == FieldKind::Integer || c.kind == FieldKind::Float ? displayText(c, sums[i])
                                                                                      : FormatFloat(QString(), sums[i]);
                }
                headCell(out, all[i], text);
            }
            out.write(QStringLiteral("  </tr>\r\n"));
        }
        out.write(QStringLiteral("</table>\r\n</center></div>\r\n\r\n<p><font face=\"Verdana\" size=\"1\">Összesen ")
                  + QString::number(result.rows)
                  + QStringLiteral(" sor.</font></p>\r\n\r\n<p><font face=\"Verdana\" size=\"1\">")
                  + when.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"))
                  + QStringLiteral("</font></p>\r\n\r\n<p><font face=\"Courier New\" size=\"1\">")
                  + request.appTitle.toHtmlEscaped() + u' ' + QLatin1String(base::kProgramVersion)
                  + QStringLiteral("</font></p>\r\n\r\n</body>\r\n</html>\r\n"));
    } catch (const DbError &e) {
        out.cancel();
        result.error = e.message();
        return result;
    }
    // The last step reports done equal to total, so a progress bar reaches its end even when the
    // row count is not a multiple of every.
    if (progress.step) progress.step(result.rows, result.rows);
    if (!out.commit()) {
        result.error = out.error();
        return result;
    }
    result.unmappable = out.unmappable();
    result.ok = true;
    return result;
}

TemplatePaths TemplatePaths::inFolder(const QString &folder)
{
    const QDir d(folder);
    // The output is index.htm in the same folder as the three templates.
    return {d.filePath(QStringLiteral("teteje.htm")), d.filePath(QStringLiteral("sor.htm")),
            d.filePath(QStringLiteral("alja.htm")), d.filePath(QStringLiteral("index.htm"))};
}

bool templatesExist(const TemplatePaths &p)
{
    // Only the three templates must exist; the output file is not checked.
    return QFileInfo(p.head).isFile() && QFileInfo(p.row).isFile() && QFileInfo(p.foot).isFile();
}

namespace {

// The row template cut into literal bytes and placeholder names, once for all rows.
struct Piece {
    // Bytes copied as they are; used only when column is -2.
    QByteArray literal;
    int column = -2;            // -2: literal; -1: unknown column (empty); else the column
};

// Cuts the template at bracket pairs: "<td>[nev]</td>" gives the literal "<td>", the column whose
// field is exactly "nev" (names read as Latin-1, case-sensitive, the last match winning), then the
// literal "</td>". Name bytes that are cut short by a second '[' are dropped.
QList<Piece> parseRowTemplate(const QByteArray &bytes, const QList<ExportColumn> &columns)
{
    QList<Piece> pieces;
    QByteArray literal, name;
    bool inside = false;
    auto flushLiteral = [&] {
        if (!literal.isEmpty()) pieces.append({literal, -2});
        literal.clear();
    };
    for (const char ch : bytes) {
        if (ch == '[') {
            inside = true;          // a second '[' starts the name afresh
            name.clear();
        } else if (ch == ']') {
            if (inside) {
                flushLiteral();
                const QString field = QString::fromLatin1(name);
                int col = -1;
                for (int i = 0; i < columns.size(); ++i)
                    if (columns[i].field == field) col = i;
                pieces.append({{}, col});
            }
            inside = false;         // outside a placeholder the bracket is dropped
        } else if (inside) {
            name += ch;
        } else {
            literal += ch;
        }
    }
    flushLiteral();                 // an unclosed placeholder at the end writes nothing
    return pieces;
}

// On failure the error is the native path, a colon and Qt's error text; on success error is left
// untouched.
bool readWhole(const QString &path, QByteArray &bytes, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + f.errorString();
        return false;
    }
    bytes = f.readAll();
    return true;
}

} // namespace

ExportResult writeTemplateHtml(RowSource &source, const TemplatePaths &paths, const ExportProgress &progress)
{
    ExportResult result;
    result.file = paths.out;
    QByteArray head, row, foot;
    // All three templates are read before the output is opened, so a missing one leaves the target
    // as it was; the first failure's message is kept.
    if (!readWhole(paths.head, head, result.error) || !readWhole(paths.row, row, result.error)
        || !readWhole(paths.foot, foot, result.error))
        return result;
    const QList<Piece> pieces = parseRowTemplate(row, source.columns());

    CodePageFile out(paths.out);
    if (!out.open(true)) {
        result.error = out.error();
        return result;
    }
    try {
        // Template bytes go out without conversion, while field text is HTML-escaped and converted
        // to Windows-1250.
        out.writeBytes(head);
        const int total = progress.step ? source.count() : -1;
        source.start();
        while (source.next()) {
            for (const Piece &p : pieces) {
                if (p.column == -2) out.writeBytes(p.literal);
                else if (p.column >= 0) out.write(fieldText(source.columns()[p.column], source.value(p.column)).toHtmlEscaped());
            }
            ++result.rows;
            if (progress.step && result.rows % std::max(1, progress.every) == 0) progress.step(result.rows, total);
        }
        // The foot is written even with no rows, giving head followed by foot.
        out.writeBytes(foot);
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
