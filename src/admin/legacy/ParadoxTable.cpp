/*
 * Reads a Paradox .DB table through pxlib and reads its memos directly from the .MB file. The
 * constructor opens the file with stdio and hands it to pxlib, with callbacks that route memory
 * through malloc and keep the library's messages. It then builds the field list with each field's
 * byte offset, sizes one record buffer, and builds a byte-to-character table for the table's code
 * page. next() loads one record into that shared buffer through the library, and value() decodes a
 * field from it, so values belong to the record next() read last. Private owns the library
 * document, the FILE and the memo file, and releases them in its destructor.
 */
#include "admin/legacy/ParadoxTable.h"

#include "store/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <paradox.h>
}

namespace admin::legacy {

namespace {

// Day 1 of the Paradox calendar is 0001-01-01.
constexpr qint64 kJulianOffset = 1721425;

// Plain and formatted memos both map to Memo. Any type not listed becomes Other and is returned as
// raw bytes.
ParadoxType typeOf(char t)
{
    switch (t) {
    case pxfAlpha: return ParadoxType::Alpha;
    case pxfDate: return ParadoxType::Date;
    case pxfShort: return ParadoxType::Short;
    case pxfLong: return ParadoxType::Long;
    case pxfCurrency: return ParadoxType::Currency;
    case pxfNumber: return ParadoxType::Number;
    case pxfLogical: return ParadoxType::Logical;
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb: return ParadoxType::Memo;
    case pxfTime: return ParadoxType::Time;
    case pxfTimestamp: return ParadoxType::Timestamp;
    case pxfAutoInc: return ParadoxType::AutoInc;
    case pxfBCD: return ParadoxType::Bcd;
    default: return ParadoxType::Other;
    }
}

// Reads four bytes as an unsigned value, low byte first, whatever the host's byte order.
quint32 littleEndian32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

// The table's code page as one character per byte, made once per file.
QList<QChar> codePageTable(int codePage)
{
    // Code page 852 has its own codec name and other pages are tried as windows-N, so 1250 gives
    // windows-1250. Zero, negative and unknown pages fall back to windows-1250.
    QByteArray name = codePage == 852 ? QByteArray("IBM852") : QByteArray("windows-") + QByteArray::number(codePage);
    if (codePage <= 0) name = "windows-1250";
    QStringDecoder probe(name.constData());
    if (!probe.isValid()) name = "windows-1250";
    QList<QChar> table(256);
    // Each byte is decoded alone by a stateless decoder. A byte that does not give exactly one
    // character becomes '?', so decode() maps n bytes to n characters.
    for (int b = 0; b < 256; ++b) {
        QStringDecoder dec(name.constData(), QStringConverter::Flag::Stateless);
        const QString s = dec.decode(QByteArray(1, char(b)));
        table[b] = s.size() == 1 ? s.at(0) : QChar(u'?');
    }
    return table;
}

// The library's messages are kept for the error the table raises, not printed.
void keepMessage(pxdoc_t *, int, const char *msg, void *data)
{
    auto *messages = static_cast<QStringList *>(data);
    // Only the first five messages are kept, so the error text stays short when the library
    // reports repeatedly.
    if (msg && messages->size() < 5) messages->append(QString::fromLocal8Bit(msg).trimmed());
}

// Memory callbacks for pxlib; text the library allocates, such as BCD values, is freed back
// through doc->free.
void *allocate(pxdoc_t *, size_t size, const char *) { return std::malloc(size); }
void *reallocate(pxdoc_t *, void *mem, size_t size, const char *) { return std::realloc(mem, size); }
void release(pxdoc_t *, void *mem) { std::free(mem); }

} // namespace

struct ParadoxTable::Private {
    QString file;
    pxdoc_t *doc = nullptr;
    FILE *fp = nullptr;
    // True only after PX_open_fp succeeded. The destructor closes the document only then, but
    // deletes it whenever it exists.
    bool opened = false;
    QStringList messages;   // the library's, for the error text
    // Mutable because the const memo() seeks and reads it.
    mutable QFile memos;   // read at the memo's place on demand
    bool memoFileMissing = false;
    QList<ParadoxField> fields;
    QList<QChar> chars;
    qint64 records = 0;
    // -1 before the first next(); afterwards, the index of the record held in record.
    qint64 current = -1;
    QByteArray record;

    ~Private()
    {
        // The library document is closed and deleted before the FILE it reads from is closed.
        if (doc) {
            if (opened) PX_close(doc);
            PX_delete(doc);
        }
        if (fp) std::fclose(fp);
    }

    QString decode(const char *p, qsizetype n) const
    {
        // Gives one character per byte through the code-page table. The caller passes the length,
        // so zero bytes inside it are decoded too unless the caller stops before them.
        QString s(n, Qt::Uninitialized);
        QChar *out = s.data();
        for (qsizetype i = 0; i < n; ++i) out[i] = chars[static_cast<unsigned char>(p[i])];
        return s;
    }

    QVariant memo(const ParadoxField &f, const char *p) const
    {
        // The record keeps the memo's first bytes, then where the rest lies in the .MB file.
        const int inRecord = f.length - 10;
        // The record part holds the place at offset length-10 and the size four bytes later, both
        // read low byte first. With a 20-byte field, the first 10 bytes are text.
        const quint32 where = littleEndian32(p + inRecord);
        const quint32 size = littleEndian32(p + inRecord + 4);
        if (size == 0) return {};
        // A zero size is an empty memo. When there is no place, or the memo fits in the record, up
        // to size bytes come from the record: size 6 with 10 record bytes decodes 6.
        if (where == 0 || size <= quint32(inRecord)) return decode(p, qMin<qsizetype>(size, inRecord));
        QByteArray bytes;
        if (memos.isOpen()) {
            // The low byte of the place is a slot and the rest is the block's offset. Slot 0xFF
            // starts right after the block header. Any other slot is looked up in the block's
            // index, whose entry's first byte gives the start in units of 16 bytes.
            const quint32 block = where & ~0xFFu, slot = where & 0xFFu;
            qint64 start = -1;
            QFile &mb = memos;
            if (slot == 0xFF) {
                start = qint64(block) + 9; // a blob of its own: header of nine bytes
            } else if (mb.seek(qint64(block) + 12 + qint64(slot) * 5)) {
                const QByteArray entry = mb.read(5);
                if (entry.size() == 5) start = qint64(block) + qint64(static_cast<unsigned char>(entry[0])) * 16;
            }
            if (start >= 0 && mb.seek(start)) bytes = mb.read(size);
        }
        // If a seek or read falls short, the memo is cut to its part in the record. The text then
        // ends at the first zero byte.
        if (bytes.size() != qsizetype(size)) bytes = QByteArray(p, inRecord); // the file lacks it: what the record holds
        const int end = int(bytes.indexOf('\0'));
        return decode(bytes.constData(), end < 0 ? bytes.size() : end);
    }
};

// The file is opened with fopen using QFile's encoding of the name and then handed to pxlib. Each
// failure throws DbError with the native path and any kept library messages. Because d is already
// set, the Private destructor releases whatever was opened.
ParadoxTable::ParadoxTable(const QString &file) : d(new Private)
{
    d->file = file;
    const QString shown = QDir::toNativeSeparators(file);
    d->fp = std::fopen(QFile::encodeName(file).constData(), "rb");
    if (!d->fp) throw DbError(QStringLiteral("A tábla nem olvasható: %1").arg(shown));
    d->doc = PX_new3(keepMessage, allocate, reallocate, release, &d->messages);
    d->opened = d->doc && PX_open_fp(d->doc, d->fp) >= 0;
    if (!d->opened)
        throw DbError(QStringLiteral("A fájl nem Paradox tábla, vagy sérült: %1\r\n%2").arg(shown, d->messages.join(QStringLiteral(" "))));
    const int n = PX_get_num_fields(d->doc);
    pxfield_t *pf = PX_get_fields(d->doc);
    // Offsets are the running sum of field lengths in file order, so fields of 10, 4 and 8 bytes
    // start at 0, 10 and 14.
    int offset = 0;
    for (int i = 0; i < n; ++i) {
        ParadoxField f;
        f.name = QString::fromLatin1(pf[i].px_fname).trimmed();
        f.type = typeOf(pf[i].px_ftype);
        f.length = pf[i].px_flen;
        f.offset = offset;
        offset += f.length;
        d->fields.append(f);
    }
    d->records = PX_get_num_records(d->doc);
    // The buffer is the larger of the summed lengths and the record size pxlib reports, so a read
    // record fits it and every field offset lies inside it.
    d->record.resize(qMax(offset, PX_get_recordsize(d->doc)));
    // A table without a header is read as code page 1250.
    d->chars = codePageTable(d->doc->px_head ? d->doc->px_head->px_doscodepage : 1250);

    bool hasMemo = false;
    for (const ParadoxField &f : d->fields) hasMemo = hasMemo || f.type == ParadoxType::Memo;
    if (hasMemo) {
        // The memo file is read here rather than by the library, whose reader of the .MB header
        // overruns its buffer.
        const QFileInfo info(file);
        // The .MB file is looked for beside the table under the table's base name, and the first
        // match is used. memoFileMissing is set when none is found or it will not open.
        const QStringList found = info.dir().entryList({info.completeBaseName() + QStringLiteral(".MB")}, QDir::Files);
        if (!found.isEmpty()) d->memos.setFileName(info.dir().filePath(found.first()));
        d->memoFileMissing = found.isEmpty() || !d->memos.open(QIODevice::ReadOnly);
    }
}

ParadoxTable::~ParadoxTable() = default;

const QList<ParadoxField> &ParadoxTable::fields() const { return d->fields; }

int ParadoxTable::indexOf(const QString &name) const
{
    // Linear search; when names differ only in case, the first matching field wins.
    for (int i = 0; i < d->fields.size(); ++i)
        if (d->fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

qint64 ParadoxTable::recordCount() const { return d->records; }

bool ParadoxTable::memoFileMissing() const { return d->memoFileMissing; }

bool ParadoxTable::next()
{
    // current starts at -1, so the first call reads record 0. After the last record, current stays
    // put and every further call returns false.
    if (d->current + 1 >= d->records) return false;
    ++d->current;
    // The record overwrites the shared buffer read by value(); the error text counts rows from 1.
    if (!PX_get_record(d->doc, int(d->current), d->record.data()))
        throw DbError(QStringLiteral("A tábla %1. sora nem olvasható: %2\r\n%3")
                          .arg(d->current + 1)
                          .arg(QDir::toNativeSeparators(d->file), d->messages.join(QStringLiteral(" "))));
    return true;
}

QVariant ParadoxTable::value(int field) const
{
    // field is an index into fields(), as indexOf returns. p points into the shared buffer and is
    // only good until the next call to next().
    const ParadoxField &f = d->fields.at(field);
    char *p = d->record.data() + f.offset;
    pxdoc_t *doc = d->doc;
    // An empty field is all zero bytes; the library reads an empty long or date as a value.
    if (f.type != ParadoxType::Alpha && f.type != ParadoxType::Memo && f.type != ParadoxType::Other &&
        std::all_of(p, p + f.length, [](char c) { return c == 0; }))
        return {};
    switch (f.type) {
    case ParadoxType::Alpha: {
        // The text ends at the first zero byte or at the field's length. Empty text is returned
        // null, like the other empty fields.
        const qsizetype n = qstrnlen(p, f.length);
        return n == 0 ? QVariant() : QVariant(d->decode(p, n));
    }
    case ParadoxType::Memo: return d->memo(f, p);
    case ParadoxType::Short: {
        short v = 0;
        // When the library reports no value, the field comes back null.
        return PX_get_data_short(doc, p, f.length, &v) > 0 ? QVariant(qint64(v)) : QVariant();
    }
    case ParadoxType::Long:
    case ParadoxType::AutoInc: {
        long v = 0;
        return PX_get_data_long(doc, p, f.length, &v) > 0 ? QVariant(qint64(v)) : QVariant();
    }
    case ParadoxType::Number:
    case ParadoxType::Currency: {
        double v = 0;
        return PX_get_data_double(doc, p, f.length, &v) > 0 ? QVariant(v) : QVariant();
    }
    case ParadoxType::Bcd: {
        char *s = nullptr;
        if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char *>(p), f.length, &s) <= 0 || !s) return {};
        // The library's BCD text is read as a double and then freed through the document's free
        // callback.
        const double v = QByteArray(s).toDouble();
        doc->free(doc, s);
        return v;
    }
    case ParadoxType::Logical: {
        char v = 0;
        return PX_get_data_byte(doc, p, f.length, &v) > 0 ? QVariant(v != 0) : QVariant();
    }
    case ParadoxType::Date: {
        long v = 0;
        if (PX_get_data_long(doc, p, f.length, &v) <= 0) return {};
        // Days count from 1 at 0001-01-01, so v = 1 gives Julian day 1721426. Zero or negative
        // counts and years past 9999 give an invalid QDate, which fitValue reports as a
        // nonexistent date.
        const QDate day = QDate::fromJulianDay(qint64(v) + kJulianOffset);
        return day.isValid() && v > 0 && day.year() <= 9999 ? day : QDate();
    }
    case ParadoxType::Timestamp: {
        double v = 0;
        if (PX_get_data_double(doc, p, f.length, &v) <= 0) return {};
        // The stored milliseconds are cut to whole units, then split into days and the time of
        // day: 2 × 86400000 + 3600000 gives 0001-01-02 01:00:00.
        const qint64 ms = qint64(v);
        const QDate day = QDate::fromJulianDay(ms / 86400000 + kJulianOffset);
        if (!day.isValid() || ms <= 0 || day.year() > 9999) return QDateTime();
        return QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(ms % 86400000)));
    }
    case ParadoxType::Time: {
        long v = 0;
        if (PX_get_data_long(doc, p, f.length, &v) <= 0) return {};
        // The stored value is read as milliseconds since midnight.
        return QTime::fromMSecsSinceStartOfDay(int(v));
    }
    // Other fields come back as the raw bytes of the field.
    case ParadoxType::Other: return QByteArray(p, f.length);
    }
    return {};
}

} // namespace admin::legacy
