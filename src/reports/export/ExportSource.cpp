/*
 * Maps schema field types and result values to FieldKind, formats values as export text, and
 * streams the rows of one SELECT. A QueryRowSource either takes its columns from the caller or
 * describes them from a one-row probe of the statement. start runs the statement and maps each
 * column's field name to its position in the result; next advances and turns a read error into
 * DbError; value reads through that map. fieldText and displayText are what the export writers
 * call for each cell.
 */
#include "reports/export/ExportSource.h"

#include "base/NumberFormat.h"
#include "store/Schema.h"
#include "store/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <cmath>

namespace reports {

namespace {

FieldKind kindOf(store::FieldType t)
{
    // Integer and AutoIncrement are both Integer; Text leaves the switch and falls to the return
    // below it, and no schema type maps to Blob here.
    switch (t) {
    case store::FieldType::Integer:
    case store::FieldType::AutoIncrement: return FieldKind::Integer;
    case store::FieldType::Float: return FieldKind::Float;
    case store::FieldType::Date: return FieldKind::Date;
    case store::FieldType::DateTime: return FieldKind::DateTime;
    case store::FieldType::Memo: return FieldKind::Memo;
    case store::FieldType::Text: break;
    }
    return FieldKind::Text;
}

FieldKind kindOfValue(const QVariant &v)
{
    // Every signed and unsigned integer type is Integer, a byte array is Blob, and strings and all
    // other types count as Text.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return FieldKind::Integer;
    case QMetaType::Double: return FieldKind::Float;
    case QMetaType::QDate: return FieldKind::Date;
    case QMetaType::QDateTime: return FieldKind::DateTime;
    case QMetaType::QByteArray: return FieldKind::Blob;
    default: return FieldKind::Text;
    }
}

// The general form of a number; whole numbers (most stocks and prices) without the digit work.
QString generalText(double v)
{
    // A whole value under 1e15 is printed through qint64, so 12.0 gives "12" while 12.5 goes to
    // FormatFloat; the limit keeps the cast inside qint64 and inside the range where doubles hold
    // integers exactly.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return FormatFloat(QString(), v);
}

bool isNumber(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong
           || t == QMetaType::Double;
}

// Dates are stored as ISO text (yyyy-mm-dd, with a time after it for date-times).
QString dateText(const QVariant &v, bool withTime)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(withTime ? QStringLiteral("yyyy.MM.dd hh:mm:ss") : QStringLiteral("yyyy.MM.dd"));
    QString s = v.toString();
    // Positions 4 and 7 are the dashes of yyyy-mm-dd: they become dots, a 'T' at position 10
    // becomes a space, and without time the text is cut to its first 10 characters; text of any
    // other shape is returned unchanged.
    if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-') {
        s[4] = u'.';
        s[7] = u'.';
        if (s.size() > 10 && s[10] == u'T') s[10] = u' ';
        if (!withTime) s.truncate(10);
    }
    return s;
}

// A query's column that the layout knows as a date by its name (datum, dat_ubesz) and that holds
// the stored ISO text: a date like a table's date field, so a report's rows export as a list's do.
FieldKind storedDateKind(const QString &field, const QVariant &value)
{
    // The optional group 1 is the time part: its captured length decides DateTime over Date.
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2})?)?$"));
    const QRegularExpressionMatch m = iso.match(value.toString());
    if (!m.hasMatch()) return FieldKind::Text;
    // A field of that name with a date type in any table of the schema is enough; the first such
    // table decides.
    for (const store::TableDef &t : store::schema())
        if (const store::FieldDef *f = t.field(field);
            f && (f->type == store::FieldType::Date || f->type == store::FieldType::DateTime))
            return m.capturedLength(1) > 0 ? FieldKind::DateTime : FieldKind::Date;
    return FieldKind::Text;
}

} // namespace

FieldAlign defaultAlign(FieldKind kind)
{
    return kind == FieldKind::Integer || kind == FieldKind::Float ? FieldAlign::Right : FieldAlign::Left;
}

QString fieldText(const ExportColumn &column, const QVariant &value)
{
    // A null value gives empty text for every kind, before the kind is looked at.
    if (value.isNull()) return {};
    switch (column.kind) {
    case FieldKind::Blob: return QStringLiteral("BLOB");
    case FieldKind::Date: return dateText(value, false);
    case FieldKind::DateTime: return dateText(value, true);
    case FieldKind::Integer:
        // A double in an Integer column (for example an expression's result) goes through
        // generalText, so 2.5 is not cut to 2.
        if (value.typeId() != QMetaType::Double) return QString::number(value.toLongLong());
        return generalText(value.toDouble());
    // A Float column holding something other than a number, such as stored text, is written as
    // that text.
    case FieldKind::Float: return isNumber(value) ? generalText(value.toDouble()) : value.toString();
    case FieldKind::Text:
    case FieldKind::Memo:
        // A number in a text column of a query (an expression) reads as a number would.
        if (value.typeId() == QMetaType::Double) return generalText(value.toDouble());
        if (value.typeId() == QMetaType::QByteArray) return QStringLiteral("BLOB");
        return value.toString();
    }
    return value.toString();
}

QString displayText(const ExportColumn &column, const QVariant &value)
{
    if (value.isNull()) return {};
    // The picture only applies to a numeric column that holds a numeric value; everything else
    // falls back to fieldText.
    if (!column.picture.isEmpty() && (column.kind == FieldKind::Integer || column.kind == FieldKind::Float)
        && isNumber(value))
        return FormatFloat(column.picture, value.toDouble());
    return fieldText(column, value);
}

QList<ExportColumn> tableColumns(const QString &table, const QHash<QString, QString> &labels)
{
    QList<ExportColumn> out;
    // An unknown table name gives an empty list.
    const store::TableDef *t = store::tableDef(table);
    if (!t) return out;
    for (const store::FieldDef &f : t->fields) {
        ExportColumn c;
        c.field = f.name;
        // Labels are keyed by field name; a field that has no label shows its own name.
        c.label = labels.value(f.name, f.name);
        c.kind = kindOf(f.type);
        c.align = defaultAlign(c.kind);
        out << c;
    }
    return out;
}

QueryRowSource::QueryRowSource(const QSqlDatabase &db, const QString &sql, const QVariantList &binds,
                               const QList<ExportColumn> &columns, const QString &table)
    : m_db(db), m_sql(sql), m_binds(binds), m_columns(columns)
{
    // Columns given by the caller are used as they are, and no probe query is run.
    if (!m_columns.isEmpty()) return;
    // Described from the first row: the names, and the kinds that the schema does not give.
    QSqlQuery q = store::run(m_db, QStringLiteral("SELECT * FROM (%1) q LIMIT 1").arg(m_sql), m_binds);
    const bool row = q.next();
    const QSqlRecord rec = q.record();
    const store::TableDef *t = table.isEmpty() ? nullptr : store::tableDef(table);
    for (int i = 0; i < rec.count(); ++i) {
        ExportColumn c;
        c.field = rec.fieldName(i);
        c.label = c.field;
        const store::FieldDef *f = t ? t->field(c.field) : nullptr;
        // The kind comes from the table schema first, then from the first row's value type, and is
        // Text when there is neither.
        c.kind = f ? kindOf(f->type) : row ? kindOfValue(q.value(i)) : FieldKind::Text;
        // A Text column that is not in the table gets a second look as a date stored as ISO text.
        if (!f && row && c.kind == FieldKind::Text) c.kind = storedDateKind(c.field, q.value(i));
        c.align = defaultAlign(c.kind);
        m_columns << c;
    }
}

int QueryRowSource::count()
{
    // The count is queried once and cached; a value already set through setKnownCount skips the
    // query entirely.
    if (m_count < 0) m_count = SqlInt(m_db, QStringLiteral("SELECT COUNT(*) FROM (%1) q").arg(m_sql), 0, m_binds);
    return m_count;
}

void QueryRowSource::start()
{
    m_query = store::run(m_db, m_sql, m_binds);
    const QSqlRecord rec = m_query.record();
    m_index.clear();
    // Positions are resolved once per start, so value() does not look up names for each cell; a
    // column with no field, or a name missing from the result, gets -1.
    for (const ExportColumn &c : m_columns) m_index << (c.field.isEmpty() ? -1 : rec.indexOf(c.field));
}

bool QueryRowSource::next()
{
    if (m_query.next()) return true;
    // next() is also false on a failed read, so lastError tells the end of the rows apart from an
    // error.
    if (m_query.lastError().isValid()) throw DbError(store::errorText(m_query));
    return false;
}

QVariant QueryRowSource::value(int column) const
{
    // A column that is out of range or unmapped gives an invalid QVariant.
    const int i = m_index.value(column, -1);
    return i >= 0 ? m_query.value(i) : QVariant();
}

} // namespace reports
