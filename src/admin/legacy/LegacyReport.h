#pragma once
// What the import of an old shop's folder did, row by row where a row did not come over as it was,
// and the breaks the check after the import found. Written as a Hungarian HTML page.
#include <QList>
#include <QString>

namespace admin::legacy {

struct TableCount {
    QString table;      // layout name
    QString file;       // the file it was read from; empty when missing
    qint64 read = 0, imported = 0, cleaned = 0, refused = 0;
};

// A value stored changed to fit the new store's rules; the row itself came over.
struct Cleaning {
    QString table, key, field;
    QString before, after;
    QString reason;
};

// A row that did not come over.
struct Refusal {
    QString table, key, reason;
};

// A break of the data found by the check; reported, not mended.
struct Break {
    QString kind;       // e.g. "Készlet és karton"
    QString what;
};

struct ImportReport {
    QString source;     // the old folder
    QString target;     // the new database entry
    QList<TableCount> tables;
    QStringList notes;  // missing tables, tables and fields left out
    QList<Cleaning> cleanings;
    QList<Refusal> refusals;
    QList<Break> breaks;

    qint64 rowsRead() const;
    qint64 rowsImported() const;
    // "Átvéve: N sor, M tisztítva, K elutasítva, L eltérés."
    QString summary() const;
};

QString reportHtml(const ImportReport &r);
// Writes the page beside the new database (through a file renamed into place); throws DbError.
void writeReport(const ImportReport &r, const QString &path);

} // namespace admin::legacy
