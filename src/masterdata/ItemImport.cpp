#include "masterdata/ItemImport.h"

#include "base/CodePage.h"
#include "masterdata/Items.h"
#include "masterdata/StockCorrection.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "masterdata/PreparedQuery.h"
#include "store/Sql.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStringDecoder>
#include <climits>
#include <cmath>
#include <optional>

using store::FieldType;

namespace masterdata {

namespace {

// The item table and its key column share the name cikkszam; both are used as SQL names and as
// field lookups.
const QString kItemTable = QStringLiteral("cikkszam");
const QString kKey = QStringLiteral("cikkszam");

// Lines of a byte stream ending in CR LF, LF or CR; a line longer than the limit is reported as
// such and dropped as it is read.
class LineReader {
public:
    // Holds the device by reference: the QFile must already be open (openImportFile) and must
    // outlive the reader.
    explicit LineReader(QFile &dev) : m_dev(dev) {}

    // Scans m_buf from m_pos to the next CR or LF and appends that run to line; when the buffer
    // runs out mid-line it refills and goes on, so one line may be pieced from several blocks.
    // Returns false only when the stream is exhausted with no bytes pending, and a final
    // unterminated line still counts. Example: blocks "ab\r" and "\ncd" give "ab" and then "cd",
    // with no empty line between them.
    bool next(QByteArray &line, bool &overLong)
    {
        line.clear();
        overLong = false;
        bool any = false;
        for (;;) {
            const char *p = m_buf.constData();
            const qsizetype n = m_buf.size();
            qsizetype i = m_pos;
            while (i < n && p[i] != '\r' && p[i] != '\n') ++i;
            if (i > m_pos) {
                any = true;
                // Once the running length passes kImportMaxLine, the partial line is released and
                // the rest is not appended. Scanning still goes on to the line's terminator, so
                // the next call starts on the following line.
                if (!overLong && line.size() + (i - m_pos) > kImportMaxLine) {
                    overLong = true;
                    line = QByteArray();
                }
                if (!overLong) line.append(p + m_pos, i - m_pos);
            }
            m_pos = i;
            if (i < n) {
                // A CR at the end of the buffer: its LF may start the next block.
                if (p[i] == '\r' && i + 1 == n && fill()) continue;
                // fill() may have reallocated m_buf, so the pointer and size are read again before
                // stepping over the terminator. CR LF counts as one ending; a lone CR or a lone LF
                // each counts as one.
                const char *q = m_buf.constData();
                const qsizetype size = m_buf.size();
                m_pos = (q[m_pos] == '\r' && m_pos + 1 < size && q[m_pos + 1] == '\n') ? m_pos + 2 : m_pos + 1;
                ++m_lineNo;
                return true;
            }
            // No terminator before the buffer end: refill and keep scanning. At end of file, a
            // pending unterminated line is still returned.
            if (!fill()) {
                if (!any) return false;
                ++m_lineNo;
                return true;
            }
        }
    }

    int lineNumber() const { return m_lineNo; }
    // Bytes of the file consumed so far: everything read minus what is still unscanned in the
    // buffer. ImportItemFile uses it as the progress numerator.
    qint64 position() const { return m_read - (m_buf.size() - m_pos); }

private:
    // Reads up to 64 KiB. An empty read counts as end of file only when the device reports atEnd
    // and no error; otherwise it throws. The already scanned prefix is dropped before appending,
    // so m_buf stays about one block long whatever the line length.
    bool fill()
    {
        if (m_eof) return false;
        QByteArray chunk = m_dev.read(1 << 16);
        if (chunk.isEmpty()) {
            if (!m_dev.atEnd() || m_dev.error() != QFileDevice::NoError)
                throw DbError(QStringLiteral("A file nem olvasható: ") + m_dev.errorString());
            m_eof = true;
            return false;
        }
        m_buf.remove(0, m_pos);
        m_pos = 0;
        m_buf.append(chunk);
        m_read += chunk.size();
        return true;
    }

    QFile &m_dev;
    QByteArray m_buf;
    // Start of the unscanned bytes in m_buf.
    qsizetype m_pos = 0;
    // Total bytes taken from the device so far.
    qint64 m_read = 0;
    bool m_eof = false;
    // Number of lines returned so far; after next() it is the 1-based number of the line just
    // read.
    int m_lineNo = 0;
};

// Decodes one raw line; lineNo is used only in the error text. UTF-8 is decoded per line without
// state, which holds because CR and LF bytes never occur inside a UTF-8 multibyte sequence; a
// decoding error or an embedded NUL throws. In Windows-1250 mode, a pure ASCII line takes the
// Latin-1 path, which gives the same characters for bytes below 0x80.
QString decodeLine(const QByteArray &bytes, bool utf8, int lineNo)
{
    if (utf8) {
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString s = dec.decode(bytes);
        if (dec.hasError() || s.contains(QChar(0)))
            throw DbError(QStringLiteral("A file nem UTF-8 szöveg (%1. sor).").arg(lineNo));
        return s;
    }
    bool ascii = true;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // NUL and the five bytes that Windows-1250 leaves undefined: a binary or foreign file.
        if (b == 0 || b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
            throw DbError(QStringLiteral("A file nem Windows-1250 szöveg (%1. sor).").arg(lineNo));
        if (b >= 0x80) ascii = false;
    }
    return ascii ? QString::fromLatin1(bytes) : base::fromWindows1250(bytes);
}

// Opens the file for reading or throws DbError with the path and the reason. The returned pointer
// is the same QFile, and the callers here ignore it.
QFile *openImportFile(QFile &f)
{
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("A file nem olvasható: ") + f.fileName() + QStringLiteral("\r\n") + f.errorString());
    return &f;
}

// Column definition of the item table by name. It is null when the table has no such column, and
// callers treat that as not an item column.
const store::FieldDef *itemField(const QString &name)
{
    return store::tableDef(kItemTable)->field(name);
}

// Drops ordinary and non-breaking spaces so that grouped numbers such as "1 234" parse; it is used
// for integers and floats only.
QString removeSpaces(const QString &s)
{
    QString out = s;
    out.remove(u' ');
    out.remove(QChar(0x00A0));
    return out;
}

// A value of the file in the column's type; nullopt with *problem set when it does not convert.
std::optional<QVariant> convert(const store::FieldDef &f, const QString &raw, QString *problem)
{
    // Leading and trailing whitespace is dropped for every type, text included.
    const QString v = raw.trimmed();
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
        // The store refuses control characters; the line is skipped rather than the whole run.
        if (store::refusesCharacters(f, v)) {
            *problem = QStringLiteral("a(z) %1 mező vezérlő karaktert tartalmaz").arg(f.name);
            return std::nullopt;
        }
        // The width counts the UTF-16 units of the trimmed value, and a width of 0 means no limit
        // here.
        if (f.width > 0 && v.size() > f.width) {
            *problem = QStringLiteral("a(z) %1 mező értéke hosszabb %2 karakternél").arg(f.name).arg(f.width);
            return std::nullopt;
        }
        return QVariant(v);
    case FieldType::Integer: {
        bool ok = false;
        // Parsed as 64-bit first so that a value outside the int range is reported rather than
        // wrapped: "3000000000" fails.
        const qlonglong n = removeSpaces(v).toLongLong(&ok);
        if (!ok || n < INT_MIN || n > INT_MAX) {
            *problem = QStringLiteral("a(z) %1 mező nem egész szám: %2").arg(f.name, v.left(40));
            return std::nullopt;
        }
        return QVariant(int(n));
    }
    case FieldType::Float: {
        double x = 0;
        if (!ParseImportFloat(v, x)) {
            *problem = QStringLiteral("a(z) %1 mező nem szám: %2").arg(f.name, v.left(40));
            return std::nullopt;
        }
        return QVariant(x);
    }
    case FieldType::Date: {
        // Formats are tried in order: yyyy.MM.dd, then yyyy.M.d, then ISO. One trailing dot is cut
        // first, and the day is stored as ISO text.
        QString t = v;
        if (t.endsWith(u'.')) t.chop(1);
        QDate day = QDate::fromString(t, QStringLiteral("yyyy.MM.dd"));
        if (!day.isValid()) day = QDate::fromString(t, QStringLiteral("yyyy.M.d"));
        if (!day.isValid()) day = QDate::fromString(t, Qt::ISODate);
        if (!day.isValid()) {
            *problem = QStringLiteral("a(z) %1 mező nem dátum: %2").arg(f.name, v.left(40));
            return std::nullopt;
        }
        return QVariant(day.toString(Qt::ISODate));
    }
    // Other types give an invalid QVariant, which counts as success because it is not nullopt.
    default:
        return QVariant();  // not imported
    }
}

// The types convert handles; columns of any other type are never written by the import.
bool importable(FieldType t)
{
    return t == FieldType::Text || t == FieldType::Memo || t == FieldType::Integer || t == FieldType::Float
           || t == FieldType::Date;
}
// A typed null for binding, so that a value sent as null still carries its column's kind; every
// non-numeric type binds as a null string.
QVariant nullOf(FieldType t)
{
    switch (t) {
    case FieldType::Integer: return QVariant(QMetaType(QMetaType::Int));
    case FieldType::Float: return QVariant(QMetaType(QMetaType::Double));
    default: return QVariant(QMetaType(QMetaType::QString));
    }
}

} // namespace

// Compared after trimming and lower-casing, so "DB " matches.
bool IsMaintainedItemColumn(const QString &name)
{
    static const QStringList maintained{QStringLiteral("db"), QStringLiteral("ujdb"), QStringLiteral("sorszam"),
                                        QStringLiteral("vkod")};
    return maintained.contains(name.trimmed().toLower());
}

// There is no quoting or escaping, so a separator inside a value splits it. Empty fields are kept
// so that field numbers stay aligned: "a;;b" gives three fields.
QStringList SplitImportLine(const QString &line)
{
    static const QRegularExpression separators(QStringLiteral("[;|\\t]"));
    return line.split(separators);
}

// Commas become points, so "1 234,5" reads as 1234.5, while "1.234,5" becomes "1.234.5" and is
// refused. Infinite and NaN results are refused too, and value is left untouched on failure.
bool ParseImportFloat(const QString &text, double &value)
{
    QString t = removeSpaces(text.trimmed());
    t.replace(u',', u'.');
    if (t.isEmpty()) return false;
    bool ok = false;
    const double x = t.toDouble(&ok);   // C locale: '.' is the decimal sign, no grouping
    if (!ok || !std::isfinite(x)) return false;
    value = x;
    return true;
}

QList<ImportColumn> ReadImportColumns(const QString &path, bool utf8)
{
    QFile f(path);
    openImportFile(f);
    LineReader reader(f);
    QByteArray bytes;
    bool overLong = false;
    if (!reader.next(bytes, overLong) || overLong) return {};
    const QString header = decodeLine(bytes, utf8, 1);
    if (header.isEmpty()) return {};
    QList<ImportColumn> out;
    const QStringList fields = SplitImportLine(header);
    for (int i = 0; i < fields.size() && i < kImportHeaderFields; ++i) {
        QString name = fields.at(i).trimmed().toLower();
        // A leading U+FEFF is cut from the name before the empty check.
        if (name.startsWith(QChar(0xFEFF))) name = name.mid(1).trimmed();
        if (name.isEmpty()) continue;
        ImportColumn c;
        c.name = name;
        c.field = i + 1;
        const store::FieldDef *def = itemField(name);
        // maintained and known exclude each other: a kept column such as db is listed but never
        // ticked by default.
        c.maintained = def && IsMaintainedItemColumn(def->name);
        c.known = def && importable(def->type) && !c.maintained;
        c.ticked = c.known;
        out.append(c);
    }
    return out;
}

void UntickUnknownColumns(QList<ImportColumn> &columns)
{
    for (ImportColumn &c : columns)
        if (!c.known) c.ticked = false;
}

// Works in two phases. Before the file is opened, the column list is resolved into the key field,
// the stock field and the write targets; unknown and kept columns only add a note to problems.
// Then each data line is decoded, converted whole, and either updated or inserted. Without a
// cikkszam column, the run throws before the file is touched.
bool ImportItemFile(const QSqlDatabase &d, const TBeall &s, const QString &path, const QList<ImportColumn> &columnList,
                    const ImportOptions &options, ImportResult &result,
                    const std::function<bool(qint64, qint64)> &progress)
{
    result = ImportResult();
    int keyField = 0;
    int stockField = 0;   // a new item's first stock
    struct Target { int field; const store::FieldDef *def; };
    QList<Target> targets;
    QSet<QString> seen;
    for (const ImportColumn &c : columnList) {
        const store::FieldDef *def = itemField(c.name);
        if (!def || !importable(def->type)) {
            result.problems << QStringLiteral("Nem cikktörzs mező, kimarad: ") + c.name;
            continue;
        }
        if (IsMaintainedItemColumn(def->name)) {
            if (def->name == QLatin1String("db")) {
                if (stockField == 0) stockField = c.field;
                result.problems << QStringLiteral("A készlet (db) csak az új cikkek nyitókészlete lesz, a meglévőkét nem változtatja.");
            } else {
                result.problems << QStringLiteral("A program tartja karban, nem importálható: ") + def->name;
            }
            continue;
        }
        if (def->name == kKey) {
            if (keyField == 0) keyField = c.field;   // the key counts even when unticked
            continue;
        }
        // A column named twice writes from its first ticked occurrence; later occurrences are
        // dropped without a note.
        if (!c.ticked || seen.contains(def->name)) continue;
        seen.insert(def->name);
        targets.append({c.field, def});
    }
    if (keyField == 0) throw DbError(QStringLiteral("Érvénytelen sor"));

    QFile f(path);
    openImportFile(f);
    // File size in bytes, the progress total that reader.position() is measured against.
    const qint64 total = f.size();
    LineReader reader(f);

    // Everything from here on runs inside the transaction. The early return on cancel and any
    // throw leave without reaching tx.commit().
    store::Transaction tx(d);

    PreparedQuery find(d, QStringLiteral("SELECT 1 FROM cikkszam WHERE cikkszam = ?"));
    // Every ticked column in one statement; a null (empty value) keeps what is stored.
    QStringList sets;
    for (const Target &t : targets) sets << QStringLiteral("%1 = COALESCE(?, %1)").arg(t.def->name);
    // No update statement is built when no column is ticked; existing items are then only counted
    // as updated.
    std::optional<PreparedQuery> update;
    if (!sets.isEmpty())
        update.emplace(d, QStringLiteral("UPDATE cikkszam SET %1 WHERE cikkszam = ?").arg(sets.join(QStringLiteral(", "))));

    // New rows: the defaults are taken once; the cash-register number then counts on from them.
    ItemRecord defaults;
    SetNewItemDefaults(d, s, defaults);
    // Running numbers start at the default that SetNewItemDefaults gives and rise by one per
    // created item, only when autocikkszam is set; a null default starts at 0. Example: with a
    // default of 120, new items get 120, 121 and so on.
    int nextSorszam = defaults.sorszam.isNull() ? 0 : defaults.sorszam.toInt();
    QStringList insertFields;
    // The insert names every item table column in schema order, so the binds below must follow
    // insertFields exactly.
    for (const store::FieldDef &fd : store::tableDef(kItemTable)->fields) insertFields << fd.name;
    QStringList marks;
    for (int i = 0; i < insertFields.size(); ++i) marks << QStringLiteral("?");
    PreparedQuery insert(d, QStringLiteral("INSERT INTO cikkszam (%1) VALUES (%2)")
                           .arg(insertFields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));

    QByteArray bytes;
    bool overLong = false;
    bool header = true;
    while (reader.next(bytes, overLong)) {
        const int lineNo = reader.lineNumber();
        // Progress is checked on every 256th line, the header included, and a false return ends
        // the run at once, before the commit.
        if (progress && (lineNo % 256 == 0) && !progress(reader.position(), total)) return false;
        if (header) {
            header = false;
            continue;
        }
        auto skip = [&](const QString &why) {
            // A file of bad lines must not fill the memory with their reasons: the first ones tell.
            if (++result.skipped <= kImportMaxProblems)
                result.problems << QStringLiteral("%1. sor: %2").arg(lineNo).arg(why);
            else if (result.skipped == kImportMaxProblems + 1)
                result.problems << QStringLiteral("... a további kihagyott sorok nincsenek felsorolva");
        };
        if (overLong) {
            skip(QStringLiteral("a sor hosszabb %1 bájtnál").arg(kImportMaxLine));
            continue;
        }
        const QString line = decodeLine(bytes, options.utf8, lineNo);
        // Blank lines are not counted as skipped.
        if (line.trimmed().isEmpty()) continue;   // a blank line holds no item
        const QStringList fields = SplitImportLine(line);
        // A line with fewer fields than keyField gets an empty key through value()'s default.
        const QString key = fields.value(keyField - 1);   // exactly as written
        if (key.isEmpty()) {
            skip(QStringLiteral("üres cikkszám"));
            continue;
        }
        QString problem;
        // The key goes through the key column's checks (control characters, width), but the
        // converted value is discarded: only success matters.
        if (!convert(*itemField(kKey), key, &problem)) {
            skip(problem);
            continue;
        }
        QList<QVariant> values;   // per target; invalid = empty in the file
        bool bad = false;
        // Conversion stops at the first bad field, and the whole line is skipped, so no item is
        // partly updated from a rejected line.
        for (const Target &t : targets) {
            const QString raw = fields.value(t.field - 1);
            if (raw.trimmed().isEmpty()) {
                values << QVariant();
                continue;
            }
            const std::optional<QVariant> v = convert(*t.def, raw, &problem);
            if (!v) {
                bad = true;
                break;
            }
            values << *v;
        }
        if (bad) {
            skip(problem);
            continue;
        }

        QSqlQuery &found = find.exec({key});
        const bool exists = found.next();
        // Releases the result set so that the same prepared SELECT can run again for the next
        // line.
        found.finish();
        if (exists) {
            if (update) {
                QVariantList binds;
                for (int i = 0; i < targets.size(); ++i)
                    binds << (values[i].isValid() ? values[i] : nullOf(targets[i].def->type));
                binds << key;
                update->exec(binds);
            }
            ++result.updated;
        } else {
            // A new item's stock: read only for it, booked as its first entry below.
            double firstStock = 0;
            // With stockField at 0 this is value(-1), an empty text, so a file without a db column
            // gives a first stock of 0.
            const QString stockText = fields.value(stockField - 1);
            if (stockField > 0 && !stockText.trimmed().isEmpty()) {
                const std::optional<QVariant> v = convert(*itemField(QStringLiteral("db")), stockText, &problem);
                if (!v) {
                    skip(problem);
                    continue;
                }
                firstStock = v->toDouble();
            }
            ItemRecord item = defaults;
            item.cikkszam = key;
            // The text fields start blank rather than from the defaults, while the numbers and
            // flags come from the defaults; the file's values override both below.
            QHash<QString, QVariant> row{
                {QStringLiteral("cikkszam_nev"), QString()}, {QStringLiteral("kategoria"), QString()},
                {QStringLiteral("mert"), QString()},         {QStringLiteral("minkeszlet"), item.minkeszlet},
                {QStringLiteral("kisker_ar"), item.kisker_ar}, {QStringLiteral("nyilv_ar"), item.nyilv_ar},
                {QStringLiteral("db"), item.db},             {QStringLiteral("fiktiv"), item.fiktiv},
                {QStringLiteral("torolve"), item.torolve},   {QStringLiteral("arlistaba"), item.arlistaba},
            };
            if (s.autocikkszam) row.insert(QStringLiteral("sorszam"), nextSorszam);
            for (int i = 0; i < targets.size(); ++i)
                if (values[i].isValid()) row.insert(targets[i].def->name, values[i]);
            row.insert(kKey, key);
            // The store requires these of every item; a new one the file leaves them empty for
            // is reported rather than stored half.
            QStringList missing;
            // Only required text columns are checked here.
            for (const store::FieldDef &fd : store::tableDef(kItemTable)->fields)
                if (fd.required && fd.type == FieldType::Text && row.value(fd.name).toString().isEmpty())
                    missing << fd.name;
            if (!missing.isEmpty()) {
                skip(QStringLiteral("új cikk, hiányzik: ") + missing.join(QStringLiteral(", ")));
                continue;
            }
            QVariantList binds;
            for (const QString &field : insertFields) {
                // A column the row does not carry gives an invalid QVariant and binds as a typed
                // null of its column type. Empty text binds as '' for required columns and as null
                // otherwise.
                const QVariant v = row.value(field);
                // Required text columns get an empty text: the file may not name them.
                if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
                    binds << (itemField(field)->required ? QVariant(QStringLiteral("")) : nullOf(FieldType::Text));
                else
                    binds << (v.isValid() ? v : nullOf(itemField(field)->type));
            }
            insert.exec(binds);
            // BookOpeningStock is called for every new item, a firstStock of 0 included, with the
            // item's fiktiv flag and inside the same transaction.
            BookOpeningStock(d, key, firstStock, row.value(QStringLiteral("fiktiv")).toString());
            if (s.autocikkszam) ++nextSorszam;
            ++result.created;
            result.newItems.append({key, row.value(QStringLiteral("cikkszam_nev")).toString()});
        }
    }
    // A last progress call at full size can still cancel before the commit.
    if (progress && !progress(total, total)) return false;
    tx.commit();
    return true;
}

// Builds the date, the two counts and one "code;name" line per new item, then the skip count and
// the problems when there are any. Column notes count as problems, so the skip block can appear
// with a count of 0.
QStringList ImportLogLines(const ImportResult &r, const QDate &today)
{
    QStringList out{today.toString(QStringLiteral("yyyy.MM.dd")),
                    QString(),
                    QStringLiteral("Frissített sorok: %1").arg(r.updated),
                    QStringLiteral("Új sorok        : %1").arg(r.created),
                    QString(),
                    QStringLiteral("Új sorok"),
                    QString()};
    for (const auto &item : r.newItems) out << item.first + u';' + item.second;
    if (r.skipped > 0 || !r.problems.isEmpty()) {
        out << QString() << QStringLiteral("Kihagyott sorok : %1").arg(r.skipped) << QString();
        out << r.problems;
    }
    return out;
}

} // namespace masterdata
