#pragma once
// Reads a PDF back as text with poppler's pdftotext (layout kept), as users' viewers would show it.
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One word of a PDF page as poppler places it, in points from the page's top left.
struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
};

inline QList<PdfWord> pdfWords(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    QList<PdfWord> words;
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return words;
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re"));
    int page = 0;
    for (auto it = tag.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == QLatin1String("<page ")) {
            ++page;
            continue;
        }
        const QPointF tl(m.captured(1).toDouble(), m.captured(2).toDouble()), br(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.append({page, QRectF(tl, br), m.captured(5)});
    }
    return words;
}

// Pairs of words printed over each other: on one page, on one line (their heights overlap by more
// than half) and sharing more than a hair of width. Empty when nothing overlaps.
inline QStringList overlappingWords(const QList<PdfWord> &words)
{
    QStringList out;
    for (int i = 0; i < words.size(); ++i)
        for (int j = i + 1; j < words.size(); ++j) {
            const PdfWord &a = words[i], &b = words[j];
            if (a.page != b.page) continue;
            const QRectF both = a.box.intersected(b.box);
            if (both.height() > 0.5 * std::min(a.box.height(), b.box.height()) && both.width() > 0.3)
                out << QStringLiteral("page %1: \"%2\" / \"%3\"").arg(a.page).arg(a.text, b.text);
        }
    return out;
}

} // namespace testsupport
