/*
 * Sums the per-table counts and renders an ImportReport as one UTF-8 HTML page, written through
 * QSaveFile. The page shows the sources and a summary line, then the per-table counts, notes if
 * any, cleaned values, refused rows and the check breaks, each escaped for HTML.
 */
#include "admin/legacy/LegacyReport.h"

#include "store/Sql.h"

#include <QDir>
#include <QSaveFile>

namespace admin::legacy {

qint64 ImportReport::rowsRead() const
{
    qint64 n = 0;
    for (const TableCount &t : tables) n += t.read;
    return n;
}

qint64 ImportReport::rowsImported() const
{
    qint64 n = 0;
    for (const TableCount &t : tables) n += t.imported;
    return n;
}

// The cleaned figure counts values, not rows, unlike TableCount::cleaned.
QString ImportReport::summary() const
{
    return QStringLiteral("Átvéve: %1 sor a beolvasott %2 sorból; %3 érték tisztítva, %4 sor elutasítva, %5 eltérés az ellenőrzésben.")
        .arg(rowsImported()).arg(rowsRead()).arg(cleanings.size()).arg(refusals.size()).arg(breaks.size());
}

namespace {

QString esc(const QString &s) { return s.toHtmlEscaped(); }

// Control characters shown by their code, so the page shows what the old file held.
QString visible(const QString &s)
{
    QString out;
    // Codes below 32 become "\x" and two hex digits, so a tab reads "\x09"; the escape runs after,
    // on the whole text.
    for (const QChar c : s) out += c.unicode() < 32 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return esc(out);
}

// Cells go in as given; callers must escape them first.
QString row(const QStringList &cells, const char *tag = "td")
{
    QString s = QStringLiteral("<tr>");
    for (const QString &c : cells) s += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), c);
    return s + QStringLiteral("</tr>\n");
}

} // namespace

QString reportHtml(const ImportReport &r)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"hu\"><head><meta charset=\"utf-8\"><title>Régi adatbázis átvétele</title>\n"
                        "<style>body{font-family:sans-serif} table{border-collapse:collapse;margin-bottom:1em} "
                        "td,th{border:1px solid #999;padding:2px 6px;text-align:left} td.n{text-align:right}</style></head><body>\n");
    h += QStringLiteral("<h1>Régi adatbázis átvétele</h1>\n<p>Régi mappa: %1<br>Új adatbázis: %2</p>\n<p>%3</p>\n")
             .arg(esc(QDir::toNativeSeparators(r.source)), esc(r.target), esc(r.summary()));

    h += QStringLiteral("<h2>Táblák</h2>\n<table>\n") +
         row({QStringLiteral("tábla"), QStringLiteral("fájl"), QStringLiteral("beolvasva"), QStringLiteral("átvéve"),
              QStringLiteral("tisztítva"), QStringLiteral("elutasítva")}, "th");
    // A table whose file was missing shows a placeholder instead of a file name.
    for (const TableCount &t : r.tables)
        h += QStringLiteral("<tr><td>%1</td><td>%2</td><td class=n>%3</td><td class=n>%4</td><td class=n>%5</td><td class=n>%6</td></tr>\n")
                 .arg(esc(t.table), t.file.isEmpty() ? QStringLiteral("(hiányzik)") : esc(t.file))
                 .arg(t.read).arg(t.imported).arg(t.cleaned).arg(t.refused);
    h += QStringLiteral("</table>\n");

    if (!r.notes.isEmpty()) {
        h += QStringLiteral("<h2>Megjegyzések</h2>\n<ul>\n");
        for (const QString &n : r.notes) h += QStringLiteral("<li>%1</li>\n").arg(esc(n));
        h += QStringLiteral("</ul>\n");
    }

    // The cleaned and refused headings always appear with their counts, even at zero; their tables
    // appear only when they have rows.
    h += QStringLiteral("<h2>Tisztított értékek (%1)</h2>\n").arg(r.cleanings.size());
    if (!r.cleanings.isEmpty()) {
        h += QStringLiteral("<table>\n") + row({QStringLiteral("tábla"), QStringLiteral("kulcs"), QStringLiteral("mező"),
                                                QStringLiteral("régi érték"), QStringLiteral("új érték"), QStringLiteral("ok")}, "th");
        for (const Cleaning &c : r.cleanings)
            h += row({esc(c.table), esc(c.key), esc(c.field), visible(c.before), visible(c.after), esc(c.reason)});
        h += QStringLiteral("</table>\n");
    }

    h += QStringLiteral("<h2>Elutasított sorok (%1)</h2>\n").arg(r.refusals.size());
    if (!r.refusals.isEmpty()) {
        h += QStringLiteral("<table>\n") + row({QStringLiteral("tábla"), QStringLiteral("kulcs"), QStringLiteral("ok")}, "th");
        // Keys pass through visible, as they hold the old file's raw values.
        for (const Refusal &x : r.refusals) h += row({esc(x.table), visible(x.key), esc(x.reason)});
        h += QStringLiteral("</table>\n");
    }

    h += QStringLiteral("<h2>Ellenőrzés (%1 eltérés)</h2>\n").arg(r.breaks.size());
    if (r.breaks.isEmpty()) {
        h += QStringLiteral("<p>Nem találtunk eltérést.</p>\n");
    } else {
        h += QStringLiteral("<p>Az eltéréseket a program nem javította; az adatbázis ezekkel is használható.</p>\n<table>\n") +
             row({QStringLiteral("ellenőrzés"), QStringLiteral("eltérés")}, "th");
        for (const Break &b : r.breaks) h += row({esc(b.kind), esc(b.what)});
        h += QStringLiteral("</table>\n");
    }
    return h + QStringLiteral("</body></html>\n");
}

void writeReport(const ImportReport &r, const QString &path)
{
    // QSaveFile writes elsewhere first and replaces the target only at commit, so a failed write
    // leaves any earlier file at the path unchanged.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw DbError(QStringLiteral("A jelentés nem írható: %1\r\n%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    f.write(reportHtml(r).toUtf8());
    if (!f.commit()) throw DbError(QStringLiteral("A jelentés nem írható: %1\r\n%2").arg(QDir::toNativeSeparators(path), f.errorString()));
}

} // namespace admin::legacy
