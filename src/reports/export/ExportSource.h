#pragma once
// What an export reads: a described list of columns and the rows, streamed one at a time, so a
// list of 100 000 rows is written with the memory of one row. A list window, a report query and a
// table all become a QueryRowSource.
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace reports {

// The field's kind, as the export files tell them apart.
enum class FieldKind { Text, Integer, Float, Date, DateTime, Memo, Blob };
enum class FieldAlign { Left, Right, Center };

struct ExportColumn {
    QString field;              // name of the value in the rows; empty: a grid column bound to no field
    QString label;              // display label (grid title)
    FieldKind kind = FieldKind::Text;
    QString picture;            // display picture of a number (FormatFloat); empty: general form
    FieldAlign align = FieldAlign::Left;
    double width = 0;           // the grid column's width, percent of the grid's width
};

// Right for numbers, left for the rest: a field's own alignment.
FieldAlign defaultAlign(FieldKind kind);

// The field's text as a data set gives it: numbers in the general form with the decimal comma,
// dates yyyy.mm.dd, nulls empty. Memo text as stored; a large object "BLOB".
QString fieldText(const ExportColumn &column, const QVariant &value);
// The text the grid shows: numbers through the column's picture, otherwise fieldText.
QString displayText(const ExportColumn &column, const QVariant &value);

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual const QList<ExportColumn> &columns() const = 0;
    // Rows the export will read, for the progress bar; -1 when not known. Throws DbError.
    virtual int count() = 0;
    // Reads from the first row again. Throws DbError.
    virtual void start() = 0;
    // Moves to the next row; false past the last one. Throws DbError on a failed read.
    virtual bool next() = 0;
    // Value of columns()[column] in the current row; invalid for a column without a field.
    virtual QVariant value(int column) const = 0;
};

// The rows of one SELECT, read forward only. The SQL text is the program's own; values are bound.
class QueryRowSource : public RowSource {
public:
    // columns: the exported columns, each field a name in the statement's result. With none, every
    // result column is exported under its own name, its kind taken from the schema of table (when
    // the name is a field of it) or from the values.
    QueryRowSource(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {},
                   const QList<ExportColumn> &columns = {}, const QString &table = {});

    // The count when the caller already knows it (a list's row count), saving a counting query.
    void setKnownCount(int rows) { m_count = rows; }

    const QList<ExportColumn> &columns() const override { return m_columns; }
    int count() override;
    void start() override;
    bool next() override;
    QVariant value(int column) const override;

private:
    QSqlDatabase m_db;
    QString m_sql;
    QVariantList m_binds;
    QList<ExportColumn> m_columns;
    QList<int> m_index;         // result position per column, -1 for none
    QSqlQuery m_query;
    int m_count = -1;
};

// Every field of a table, in schema order, under the given labels (field name where none given),
// kinds from the schema: the "data set" of a table-backed list.
QList<ExportColumn> tableColumns(const QString &table, const QHash<QString, QString> &labels = {});

} // namespace reports
