#pragma once
// Item master import from a delimited text file ("Cikktörzs frissítés"). Line 1 names item table
// columns; every later line updates the item with its code or creates a new one. Fields are split
// at every ';', '|' and TAB (no quoting), lines end in CR LF, LF or CR, the text is Windows-1250 or
// UTF-8. The file is read as a stream, so its size does not matter.
#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

struct TBeall;

namespace masterdata {

// Only the first 50 header fields name columns.
constexpr int kImportHeaderFields = 50;
// A longer line is skipped without being held in memory.
constexpr qsizetype kImportMaxLine = 4 * 1024 * 1024;
// Skipped lines listed by number in the log; the rest are only counted.
constexpr int kImportMaxProblems = 1000;

// Fields of one line: split at every ';', '|' and TAB.
QStringList SplitImportLine(const QString &line);

// One entry of the column list: a non-empty header field, lower-case and trimmed. field is its
// 1-based field number in the lines. Entries that are not item table columns are never ticked,
// nor are the fields the program keeps itself (the stock db, the work field ujdb, the running
// number sorszam, the label count vkod). A db column gives a new item its first stock only.
struct ImportColumn {
    QString name;
    int field = 0;
    bool ticked = true;
    bool known = true;          // an item table column the import may write
    bool maintained = false;    // an item table column the program keeps: never written from a file
};

// The item table columns the program keeps itself.
bool IsMaintainedItemColumn(const QString &name);

// The column list of a file's header line (empty when the file has no first line or it is
// empty). Throws DbError when the file cannot be read or is not text in the chosen code page.
QList<ImportColumn> ReadImportColumns(const QString &path, bool utf8);
// Unticks every entry that is not an item table column.
void UntickUnknownColumns(QList<ImportColumn> &columns);

struct ImportOptions {
    bool utf8 = false;
    // "Tizedesjel": 0 comma, 1 point. Either way both ',' and '.' are read as the decimal sign,
    // which is what the choice achieves on a computer whose own decimal sign it names.
    int decimalSign = 0;
};

struct ImportResult {
    int updated = 0;
    int created = 0;
    int skipped = 0;                            // data lines not imported (problems says why)
    QList<QPair<QString, QString>> newItems;    // code, name
    QStringList problems;                       // "12. sor: ..." and unknown columns
};

// Imports the file: ticked columns only, empty values change nothing, new items start from the
// new item defaults. The values are stored as the file gives them: the item editor's save rules
// (short name from the name, retail price from the book price) do not run. A new item's stock from
// a db column is its first entry with its card row, as the item editor books it. One transaction: a
// cancelled run (progress returned false) or a refused file writes nothing and returns false /
// throws DbError. progress(bytes read, file size) is called every few lines.
bool ImportItemFile(const QSqlDatabase &d, const TBeall &s, const QString &path, const QList<ImportColumn> &columns,
                    const ImportOptions &options, ImportResult &result,
                    const std::function<bool(qint64 done, qint64 total)> &progress = {});

// The lines of the result log ("Napló").
QStringList ImportLogLines(const ImportResult &result, const QDate &today = QDate::currentDate());

// Reads a number of a float column as the import does ("12,5", "12.5", "1 234,5"); false when
// it is not one.
bool ParseImportFloat(const QString &text, double &value);

} // namespace masterdata
