#pragma once
// Writes Paradox tables (.DB, with a .MB beside for memos) through pxlib's writer, so the tests and
// the benchmark build an old shop's folder of their own.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <memory>

namespace store { struct TableDef; }

namespace testsupport {

enum class PxType { Alpha, Date, Short, Long, Currency, Number, Logical, Memo, Timestamp, AutoInc };

struct PxColumn {
    QString name;
    PxType type = PxType::Alpha;
    int length = 0;   // alpha: characters; memo: bytes kept in the record (at least 11)
};

// Values per column: QString (written in Windows-1250) or QByteArray (written as it stands) for
// alpha and memo; double; int or qint64 (for a date column: the raw day number, so a day the
// calendar lacks can be written); QDate; QDateTime; bool; a null QVariant for an empty field.
class ParadoxWriter {
public:
    ParadoxWriter(const QString &path, const QList<PxColumn> &columns);
    ~ParadoxWriter();   // closes the files
    void add(const QVariantList &row);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

void writeParadoxTable(const QString &path, const QList<PxColumn> &columns, const QList<QVariantList> &rows);

// A layout table's columns as the old program kept them (text(n) alpha n, float number, integer
// long, autoincrement, date, datetime timestamp, memo).
QList<PxColumn> paradoxColumnsFor(const store::TableDef &t);

// Every layout table of the database written out as table.DB files into folder (the work tables
// left out); progress on stderr when verbose.
void writeDatabaseAsParadox(const QSqlDatabase &d, const QString &folder, bool verbose = false);

} // namespace testsupport
