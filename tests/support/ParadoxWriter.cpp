/*
 * Builds Paradox tables for tests through pxlib. The constructor turns the column list into a
 * pxlib field array, records where each column starts in a record, and creates the .DB file, plus
 * a .MB file when there is a memo column. add fills one zeroed record buffer at those offsets and
 * appends it, and the destructor closes the files. writeParadoxTable wraps a single table,
 * paradoxColumnsFor maps schema field types to Paradox ones, and writeDatabaseAsParadox reads each
 * schema table through SQL and writes one .DB per table.
 */
#include "ParadoxWriter.h"

#include "base/CodePage.h"
#include "store/Schema.h"
#include "store/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSqlQuery>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern "C" {
#include <paradox.h>
}

namespace testsupport {

namespace {

// Date columns store QDate::toJulianDay minus this offset, and timestamps count days from the same
// point.
constexpr qint64 kJulianOffset = 1721425;

// Any value outside the listed cases is written as an alpha field.
char pxType(PxType t)
{
    switch (t) {
    case PxType::Alpha: return pxfAlpha;
    case PxType::Date: return pxfDate;
    case PxType::Short: return pxfShort;
    case PxType::Long: return pxfLong;
    case PxType::Currency: return pxfCurrency;
    case PxType::Number: return pxfNumber;
    case PxType::Logical: return pxfLogical;
    case PxType::Memo: return pxfMemoBLOb;
    case PxType::Timestamp: return pxfTimestamp;
    case PxType::AutoInc: return pxfAutoInc;
    }
    return pxfAlpha;
}

// This is a column's byte width inside the record. Alpha and memo use the declared length, and
// every type not listed (currency, number, timestamp) takes 8.
int byteLength(const PxColumn &c)
{
    switch (c.type) {
    case PxType::Alpha:
    case PxType::Memo: return c.length;
    case PxType::Short: return 2;
    case PxType::Logical: return 1;
    case PxType::Date:
    case PxType::Long:
    case PxType::AutoInc: return 4;
    default: return 8;
    }
}

// A QByteArray is written byte for byte. Anything else goes through toString and is then converted
// to Windows-1250.
QByteArray bytesOf(const QVariant &v)
{
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : base::toWindows1250(v.toString());
}

} // namespace

// offsets runs parallel to columns. blob is set only when some column is a memo. record is one
// buffer reused for every add call.
struct ParadoxWriter::Private {
    pxdoc_t *doc = nullptr;
    pxblob_t *blob = nullptr;
    QList<PxColumn> columns;
    QList<int> offsets;
    QByteArray record;
};

ParadoxWriter::ParadoxWriter(const QString &path, const QList<PxColumn> &columns) : d(new Private)
{
    d->columns = columns;
    // pxlib takes the field array and frees it with the document.
    auto *fields = static_cast<pxfield_t *>(std::malloc(sizeof(pxfield_t) * columns.size()));
    // Offsets are a running sum of widths, so an alpha of 10, then a long, then a short start at
    // 0, 10 and 14.
    int offset = 0;
    bool memo = false;
    for (int i = 0; i < columns.size(); ++i) {
        // strdup keeps the name alive after the temporary Latin-1 array is destroyed at the end of
        // the statement.
        fields[i].px_fname = strdup(columns[i].name.toLatin1().constData());
        fields[i].px_ftype = pxType(columns[i].type);
        fields[i].px_flen = byteLength(columns[i]);
        fields[i].px_fdc = 0;
        d->offsets << offset;
        offset += fields[i].px_flen;
        memo = memo || columns[i].type == PxType::Memo;
    }
    d->doc = PX_new();
    // Any old file is removed first, so the table is always created fresh.
    QFile::remove(path);
    if (PX_create_file(d->doc, fields, int(columns.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("PX_create_file failed: " + path.toStdString());
    PX_set_parameter(d->doc, "tablename", QFileInfo(path).completeBaseName().toLatin1().constData());
    PX_set_value(d->doc, "codepage", 1250);
    if (memo) {
        const QFileInfo info(path);
        // The memo file takes the table's base name with .MB, in the same folder.
        const QString mb = info.dir().filePath(info.completeBaseName() + QStringLiteral(".MB"));
        QFile::remove(mb);
        d->blob = PX_new_blob(d->doc);
        if (PX_create_blob_file(d->blob, QFile::encodeName(mb).constData()) < 0)
            throw std::runtime_error("PX_create_blob_file failed: " + mb.toStdString());
        // Attaching the blob to the document lets PX_put_data_blob in add write memo data into the
        // .MB file.
        d->doc->px_blob = d->blob;
    }
    // The record size is read from pxlib only after creation, when the field list is known.
    d->record.resize(PX_get_recordsize(d->doc));
}

ParadoxWriter::~ParadoxWriter()
{
    // The blob file is closed before the document it hangs on.
    if (d->blob) PX_close_blob(d->blob);
    PX_close(d->doc);
    PX_delete(d->doc);
}

void ParadoxWriter::add(const QVariantList &row)
{
    // Zeroing leaves null values, skipped columns and the tail of a short alpha value empty. If a
    // row has fewer values than columns, the remaining fields stay empty, and extra values are
    // ignored.
    std::memset(d->record.data(), 0, d->record.size());
    for (int i = 0; i < d->columns.size() && i < row.size(); ++i) {
        const QVariant &v = row[i];
        if (v.isNull()) continue;
        const PxColumn &c = d->columns[i];
        char *p = d->record.data() + d->offsets[i];
        switch (c.type) {
        case PxType::Alpha: {
            QByteArray b = bytesOf(v);
            // The value is cut by bytes after encoding, to fit the column's length.
            b.truncate(c.length);
            std::memcpy(p, b.constData(), b.size());
            break;
        }
        case PxType::Memo: {
            QByteArray b = bytesOf(v);
            PX_put_data_blob(d->doc, p, c.length, b.data(), int(b.size()));
            break;
        }
        case PxType::Short: PX_put_data_short(d->doc, p, 2, short(v.toInt())); break;
        case PxType::Long:
        case PxType::AutoInc: PX_put_data_long(d->doc, p, 4, int(v.toLongLong())); break;
        case PxType::Currency:
        case PxType::Number: PX_put_data_double(d->doc, p, 8, v.toDouble()); break;
        case PxType::Logical: PX_put_data_byte(d->doc, p, 1, v.toBool() ? 1 : 0); break;
        case PxType::Date: {
            // A QDate is shifted by kJulianOffset. Any other type is taken as the raw day number,
            // as the header allows.
            const qint64 day = v.typeId() == QMetaType::QDate ? v.toDate().toJulianDay() - kJulianOffset : v.toLongLong();
            PX_put_data_long(d->doc, p, 4, int(day));
            break;
        }
        case PxType::Timestamp: {
            const QDateTime t = v.toDateTime();
            // Day 1 at 12:00 gives 1 × 86400000 + 43200000 = 129600000 ms.
            const double ms = double(t.date().toJulianDay() - kJulianOffset) * 86400000.0 + t.time().msecsSinceStartOfDay();
            PX_put_data_double(d->doc, p, 8, ms);
            break;
        }
        }
    }
    if (PX_put_record(d->doc, d->record.data()) < 0) throw std::runtime_error("PX_put_record failed");
}

void writeParadoxTable(const QString &path, const QList<PxColumn> &columns, const QList<QVariantList> &rows)
{
    // The writer's destructor closes the files when this scope ends, even if add throws.
    ParadoxWriter w(path, columns);
    for (const QVariantList &r : rows) w.add(r);
}

QList<PxColumn> paradoxColumnsFor(const store::TableDef &t)
{
    QList<PxColumn> out;
    for (const store::FieldDef &f : t.fields) {
        switch (f.type) {
        case store::FieldType::Text: out.append({f.name, PxType::Alpha, f.width}); break;
        case store::FieldType::Integer: out.append({f.name, PxType::Long}); break;
        case store::FieldType::AutoIncrement: out.append({f.name, PxType::AutoInc}); break;
        case store::FieldType::Float: out.append({f.name, PxType::Number}); break;
        case store::FieldType::Date: out.append({f.name, PxType::Date}); break;
        case store::FieldType::DateTime: out.append({f.name, PxType::Timestamp}); break;
        // Memo fields keep 40 bytes in the record.
        case store::FieldType::Memo: out.append({f.name, PxType::Memo, 40}); break;
        }
    }
    return out;
}

void writeDatabaseAsParadox(const QSqlDatabase &d, const QString &folder, bool verbose)
{
    QDir().mkpath(folder);
    for (const store::TableDef &t : store::schema()) {
        // These tables are skipped and get no .DB file.
        if (t.name == QLatin1String("fifo") || t.name == QLatin1String("fifotmp") || t.name == QLatin1String("tmp_nyereseg")) continue;
        const QList<PxColumn> cols = paradoxColumnsFor(t);
        QStringList names;
        for (const store::FieldDef &f : t.fields) names << f.name;
        ParadoxWriter w(QDir(folder).filePath(t.name + QStringLiteral(".DB")), cols);
        // The columns are selected in schema order, so q.value(i) lines up with cols[i].
        QSqlQuery q = store::run(d, QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), t.name));
        qint64 n = 0;
        QVariantList row;
        while (q.next()) {
            row.clear();
            for (int i = 0; i < cols.size(); ++i) {
                QVariant v = q.value(i);
                // Date values come back as text, and only the first 10 characters are parsed as an
                // ISO date.
                if (!v.isNull() && cols[i].type == PxType::Date) v = QDate::fromString(v.toString().left(10), Qt::ISODate);
                // Timestamp text must match this format exactly to parse.
                if (!v.isNull() && cols[i].type == PxType::Timestamp) v = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                row << v;
            }
            w.add(row);
            ++n;
        }
        // The row count is printed per table.
        if (verbose) fprintf(stderr, "%s: %lld sor\n", qPrintable(t.name), n);
    }
}

} // namespace testsupport
