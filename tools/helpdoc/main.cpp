// Build-time tool: the user guide as the program ships it. From the written guide it makes the
// HTML pages with a table of contents and an index of keys and messages (links to the sections),
// and the PDF documentation with the same content, its contents and index giving page numbers.
//   helpdoc <guide.htm> <out.htm> <out.pdf>
// The guide marks its sections <h2 id="…"> and <h3 id="…">, keys <kbd>, messages <td class="msg">,
// and the places of the contents and the index with <!-- tartalom --> and <!-- mutato -->.
// Pictures are looked for beside out.htm.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace {

struct Section {
    QString id, title;
    int level;
};

struct Guide {
    QString html;                            // headings carry their anchors
    QList<Section> sections;
    QMap<QString, QStringList> keys, messages; // term → ids of the sections it appears in
};

QString plain(const QString &html)
{
    QString t = html;
    t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return t.replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">")).simplified();
}

Guide read(const QString &source)
{
    Guide g;
    static const QRegularExpression mark(QStringLiteral(
        R"re(<h([23]) id="([^"]+)">(.*?)</h\1>|<kbd>(.*?)</kbd>|<td class="msg">(.*?)</td>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    QString current;
    int last = 0;
    for (auto it = mark.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        g.html += source.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        if (!m.captured(2).isEmpty()) {
            current = m.captured(2);
            g.sections.append({current, plain(m.captured(3)), m.captured(1).toInt()});
            // Both kinds of anchor: browsers take the id, the help window and the PDF the name.
            g.html += QStringLiteral("<h%1 id=\"%2\"><a name=\"%2\"></a>%3</h%1>").arg(m.captured(1), current, m.captured(3));
            continue;
        }
        g.html += m.captured(0);
        QStringList &where = m.captured(4).isEmpty() ? g.messages[plain(m.captured(5))] : g.keys[plain(m.captured(4))];
        if (!current.isEmpty() && !where.contains(current)) where.append(current);
    }
    g.html += source.mid(last);
    return g;
}

QString titleOf(const Guide &g, const QString &id)
{
    for (const Section &s : g.sections)
        if (s.id == id) return s.title;
    return id;
}

// With pages the contents and the index give page numbers ("%%p:id%%" until they are known).
QString contents(const Guide &g, bool pages)
{
    QString out = QStringLiteral("<h2 id=\"tartalom\"><a name=\"tartalom\"></a>Tartalom</h2>\n<table class=\"toc\" width=\"100%\">\n");
    for (const Section &s : g.sections) {
        const QString indent = s.level == 3 ? QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;") : QString();
        const QString title = s.level == 2 ? QStringLiteral("<b>%1</b>").arg(s.title.toHtmlEscaped()) : s.title.toHtmlEscaped();
        out += QStringLiteral("<tr><td>%1<a href=\"#%2\">%3</a></td><td align=\"right\">%4</td></tr>\n")
                   .arg(indent, s.id, title, pages ? QStringLiteral("%%p:%1%%").arg(s.id) : QString());
    }
    return out + QStringLiteral("</table>\n");
}

QString indexTable(const Guide &g, const QMap<QString, QStringList> &terms, bool pages)
{
    QString out = QStringLiteral("<table class=\"mutato\">\n");
    for (auto it = terms.cbegin(); it != terms.cend(); ++it) {
        QStringList refs;
        for (const QString &id : it.value())
            refs << (pages ? QStringLiteral("%%p:%1%%").arg(id)
                           : QStringLiteral("<a href=\"#%1\">%2</a>").arg(id, titleOf(g, id).toHtmlEscaped()));
        if (pages) refs.removeDuplicates();
        out += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(it.key().toHtmlEscaped(), refs.join(QStringLiteral(", ")));
    }
    return out + QStringLiteral("</table>\n");
}

QString withContents(const Guide &g, bool pages)
{
    QString html = g.html;
    html.replace(QStringLiteral("<!-- tartalom -->"), contents(g, pages));
    html.replace(QStringLiteral("<!-- mutato -->"),
                 QStringLiteral("<h2 id=\"mutato\"><a name=\"mutato\"></a>Tárgymutató</h2>\n<h3>Billentyűk</h3>\n") +
                     indexTable(g, g.keys, pages) + QStringLiteral("<h3>Üzenetek</h3>\n") + indexTable(g, g.messages, pages));
    return html;
}

bool fail(const char *what, const QString &path, const QString &why)
{
    std::fprintf(stderr, "helpdoc: %s %s: %s\n", what, qPrintable(path), qPrintable(why));
    return false;
}

bool writeHtml(const QString &path, const QString &html)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return fail("cannot write", path, out.errorString());
    out.write(html.toUtf8());
    return out.commit() || fail("cannot write", path, out.errorString());
}

// A4 with 20 mm margins, in points; the page number takes the last line of the page.
constexpr double kPageWidth = 595.0 - 2 * 56.7;
constexpr double kPageHeight = 842.0 - 2 * 56.7 - 24;

// Page (from 1) of each anchor of the laid-out document.
QMap<QString, int> anchorPages(const QTextDocument &doc)
{
    QMap<QString, int> pages;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int page = int(doc.documentLayout()->blockBoundingRect(b).top() / kPageHeight) + 1;
        for (auto f = b.begin(); !f.atEnd(); ++f)
            for (const QString &a : f.fragment().charFormat().anchorNames())
                if (!pages.contains(a)) pages.insert(a, page);
    }
    return pages;
}

// Each picture gets its size, at most width × height, its sides in proportion: the help window
// lays out a picture of unknown size as an empty space, and one taller than a PDF page breaks
// the page layout.
QString fitPictures(const QString &html, const QString &folder, double width, double height)
{
    static const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
    QString out;
    int last = 0;
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out += html.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QSize size = QImageReader(QDir(folder).filePath(m.captured(1))).size();
        if (size.isEmpty()) {
            out += m.captured(0);
            continue;
        }
        const double scale = std::min({1.0, width / size.width(), height / size.height()});
        out += QStringLiteral("<img width=\"%1\" height=\"%2\" src=\"%3\"")
                   .arg(int(size.width() * scale)).arg(int(size.height() * scale)).arg(m.captured(1));
    }
    return out + html.mid(last);
}

void layOut(QTextDocument &doc, const QString &html, const QString &folder)
{
    doc.setBaseUrl(QUrl::fromLocalFile(folder + u'/'));
    doc.setPageSize(QSizeF(kPageWidth, kPageHeight));
    doc.setHtml(html);
    doc.documentLayout()->pageCount();
}

bool writePdf(const QString &path, const Guide &g, const QString &folder)
{
    // The page numbers take the place of their marks, which are as wide as a number: the layout
    // of the first pass holds for the second.
    QString html = withContents(g, true);
    html = fitPictures(html, folder, kPageWidth - 20, kPageHeight / 2);
    QTextDocument doc;
    layOut(doc, QString(html).replace(QRegularExpression(QStringLiteral("%%p:[^%]+%%")), QStringLiteral("000")), folder);
    const QMap<QString, int> pages = anchorPages(doc);
    static const QRegularExpression mark(QStringLiteral("%%p:([^%]+)%%"));
    QString numbered;
    int last = 0;
    for (auto it = mark.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        numbered += html.mid(last, m.capturedStart() - last) + QString::number(pages.value(m.captured(1)));
        last = m.capturedEnd();
    }
    numbered += html.mid(last);
    layOut(doc, numbered, folder);

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return fail("cannot write", path, out.errorString());
    {
        QPdfWriter pdf(&out);
        pdf.setTitle(QStringLiteral("QTX Mirabox – felhasználói útmutató"));
        pdf.setCreator(QStringLiteral("QTX Mirabox"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                      QPageLayout::Millimeter));
        QPainter p(&pdf);
        const double scale = pdf.width() / kPageWidth;
        const int count = doc.pageCount();
        for (int i = 0; i < count; ++i) {
            if (i > 0) pdf.newPage();
            p.save();
            p.scale(scale, scale);
            p.translate(0, -i * kPageHeight);
            doc.drawContents(&p, QRectF(0, i * kPageHeight, kPageWidth, kPageHeight));
            p.drawText(QRectF(0, (i + 1) * kPageHeight + 6, kPageWidth, 18), Qt::AlignHCenter | Qt::AlignTop,
                       QString::number(i + 1));
            p.restore();
        }
    }
    return out.commit() || fail("cannot write", path, out.errorString());
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: helpdoc <guide.htm> <out.htm> <out.pdf>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) return fail("cannot read", in.fileName(), in.errorString()), 1;
    const Guide g = read(QString::fromUtf8(in.readAll()));
    const QString htmlPath = QString::fromLocal8Bit(argv[2]);
    const QString folder = QFileInfo(htmlPath).absolutePath();
    if (!writeHtml(htmlPath, fitPictures(withContents(g, false), folder, 760, 1000))) return 1;
    return writePdf(QString::fromLocal8Bit(argv[3]), g, folder) ? 0 : 1;
}
