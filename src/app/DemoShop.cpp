/*
 * Fills a fresh database with a demo shop. It loads four lookup tables from bundled TSV files,
 * sets the owner row and two settings, then replays the documents in documents.tsv. Each document
 * goes through header creation, lines, header flags, the header hook and posting, in that order.
 * Last, one receipt is created and left unposted. readDocuments groups the file's lines into
 * documents before any of them is written.
 */
#include "app/DemoShop.h"
#include "movements/DocumentTypes.h"

#include "movements/Documents.h"
#include "movements/Posting.h"
#include "store/Database.h"
#include "store/Numbering.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTextStream>

namespace {

// One document line as written in the file: item code, quantity and unit price.
struct DemoLine { QString cikkszam; double db; double ar; };
// daysAgo counts back from today; partner 0 is stored as NULL on the header.
struct DemoDoc { int daysAgo = 0; QString type; int partner = 0; QString reference; QList<DemoLine> lines; };

// Each line that is neither blank nor starts with '#' holds tab-separated columns: document
// number, days ago, type, partner, item, quantity, price, reference. Lines with the same number
// merge into one document, and each later line overwrites the header fields, so the last one wins.
// Missing columns read as empty or zero, and a file that cannot be opened throws DbError.
QList<DemoDoc> readDocuments(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) throw DbError(f.errorString());
    QTextStream in(&f);
    QMap<int, DemoDoc> docs;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const QStringList v = line.split(u'\t');
        // operator[] creates the document the first time its number appears.
        DemoDoc &d = docs[v.value(0).toInt()];
        d.daysAgo = v.value(1).toInt();
        d.type = v.value(2);
        d.partner = v.value(3).toInt();
        d.reference = v.value(7);
        d.lines.append({v.value(4), v.value(5).toDouble(), v.value(6).toDouble()});
    }
    // QMap yields documents in ascending number order, so they are posted by number, not by their
    // order in the file.
    return docs.values();
}

} // namespace

void PopulateDemoShop(const QSqlDatabase &d)
{
    // Qt resource folder; each table is read from "<table>.tsv" inside it.
    const QDir dir(QStringLiteral(":/data/demo"));
    for (const char *table : {"kategoria", "szarmazas", "ugyfel", "cikkszam"})
        store::loadTsv(d, QLatin1String(table), dir.filePath(QLatin1String(table) + QStringLiteral(".tsv")));
    // The premises (tirsz, tvaros, tcim) are the address the documents print.
    ExecSql(d, QStringLiteral("UPDATE tulajdonos SET tulajdonos=?, telefon=?, irsz=?, varos=?, cim=?, adoszam=?, "
                              "bankszamlaszam=?, tirsz=?, tvaros=?, tcim=?"),
            {QStringLiteral("Mirabox Minta Barkácsbolt Kft."), QStringLiteral("06-1-555-0100"), QStringLiteral("1111"),
             QStringLiteral("Budapest"), QStringLiteral("Minta utca 1."), QStringLiteral("12345678243"),
             QStringLiteral("11700000-12345678"), QStringLiteral("1117"), QStringLiteral("Budapest"),
             QStringLiteral("Bolt köz 3.")});
    // The demo shop rings up on the bundled register simulator.
    ExecSql(d, QStringLiteral("UPDATE beallit SET gyorsugyfel=8, vanpenztargep='I'"));

    // The documents go through the program's own builders and posting, so stock, stock card and
    // cash box agree exactly as in a real shop.
    TBeall s;
    LoadSettings(d, s);
    const QDate today = QDate::currentDate();
    for (const DemoDoc &doc : readDocuments(dir.filePath(QStringLiteral("documents.tsv")))) {
        // daysAgo 3 gives the date three days before today.
        const QDate date = today.addDays(-doc.daysAgo);
        const int id = movements::CreateDocumentHeader(d, doc.type, s.szallmegj, doc.partner, doc.reference, date);
        int sor = 0;
        for (const DemoLine &l : doc.lines) {
            // The item's retail and book prices feed the line; an unknown code gives 0 for both.
            QSqlQuery item = store::run(d, QStringLiteral("SELECT kisker_ar, nyilv_ar FROM cikkszam WHERE cikkszam=?"), {l.cikkszam});
            const bool found = item.next();
            // ++sor numbers each document's lines from 1.
            movements::AppendDocumentLine(d, id, ++sor, l.cikkszam, l.ar, found ? item.value(0).toDouble() : 0,
                               found ? item.value(1).toDouble() : 0, l.db);
        }
        const bool cash = movements::docType(doc.type).toCashBox;
        // cassaba follows the type's toCashBox flag, and the document is marked posted before
        // PostDocument runs; a partner of 0 or less becomes NULL.
        ExecSql(d, QStringLiteral("UPDATE mozgas SET cassaba=?, konyvelve='I', ugyfel=? WHERE mozgas=?"),
                {cash ? QStringLiteral("I") : QStringLiteral("N"), doc.partner > 0 ? QVariant(doc.partner) : QVariant(), id});
        store::ApplyHeaderHook(d, id);
        movements::PostDocument(d, s, doc.type, id, false);
    }
    // One receipt still waiting to be posted, as a shop usually has.
    const int open = movements::CreateDocumentHeader(d, QStringLiteral("B"), s.szallmegj, 2, QStringLiteral("VU-2026/1402"), today);
    movements::AppendDocumentLine(d, open, 1, QStringLiteral("CSAVAR4X40"), 520, 890, 520, 20);
    // Only cassaba is set, with neither konyvelve nor PostDocument, so this receipt stays open.
    ExecSql(d, QStringLiteral("UPDATE mozgas SET cassaba='N' WHERE mozgas=?"), {open});
}
