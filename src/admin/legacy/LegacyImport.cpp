/*
 * Copies an old shop's Paradox tables into a new database in the schema's table order.
 * ImportLegacyFolder validates the folder and target, picks a file for each schema table and
 * reports missing or unknown ones, then opens the target and runs importAll inside the open call.
 * For each table importAll empties it, lets a TableImport read and fit the old rows while
 * storeRows writes them by COPY or by prepared insert, and then renumbers duplicate document
 * numbers. Everything found goes into one ImportReport: notes, cleaned values, refused rows and
 * the breaks from checkImportedData. On any failure the connection is closed and a target folder
 * this import created is removed.
 */
#include "admin/legacy/LegacyImport.h"

#include "admin/legacy/LegacyChecks.h"
#include "admin/legacy/LegacyValues.h"
#include "admin/legacy/ParadoxTable.h"
#include "base/Password.h"
#include "store/Database.h"
#include "store/Dialect.h"
#include "store/Numbering.h"
#include "store/Schema.h"
#include "store/ServerDatabase.h"
#include "store/Sql.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace admin::legacy {

namespace {

// What the import does with each layout table's file. Every other table of the layout is taken
// over when its file is there and reported missing otherwise.
enum class Role { Optional, Required, WorkTable };

// Built once on first use; a table absent here is Optional.
const QHash<QString, Role> &roles()
{
    static const QHash<QString, Role> r = {
        // Without the items or the documents there is no shop to take over.
        {QStringLiteral("cikkszam"), Role::Required},
        {QStringLiteral("mozgas"), Role::Required},
        // Report work tables: refilled by each run, their rows mean nothing.
        {QStringLiteral("fifo"), Role::WorkTable},
        {QStringLiteral("fifotmp"), Role::WorkTable},
        {QStringLiteral("tmp_nyereseg"), Role::WorkTable},
    };
    return r;
}

Role roleOf(const QString &table) { return roles().value(table, Role::Optional); }

// Fields whose stored form differs: the old program kept passwords as typed, this one keeps a hash.
struct FieldRule {
    const char *table;
    const char *field;
    QVariant (*convert)(const QVariant &);
};

// Matched by exact table and field name; a null value is never converted, so a missing password
// stays null.
const FieldRule kFieldRules[] = {
    {"felhasznalo", "jelszo", [](const QVariant &v) { return QVariant(base::hashPassword(v.toString())); }},
};

// The message every stop by the progress callback throws; storeRows also hands it to the server
// copy.
const QString kStopped = QStringLiteral("Az átvétel leállítva; új adatbázis nem készült.");
const QString kConnection = QStringLiteral("legacy-import");

// The folder's files by lower-case name: the old program's file names vary in case (mail.db).
QHash<QString, QString> filesOf(const QString &folder)
{
    QHash<QString, QString> out;
    // Two names differing only in case map to one key; the later listed one wins.
    for (const QString &name : QDir(folder).entryList(QDir::Files)) out.insert(name.toLower(), name);
    return out;
}

// Without key fields a row is named by its record number ("12. sor"); otherwise its key values
// joined by "/", so a key of 12 and 3 reads "12/3".
QString keyText(const QVariantList &values, const QList<int> &keyFields, qint64 recordNumber)
{
    if (keyFields.isEmpty()) return QStringLiteral("%1. sor").arg(recordNumber);
    QStringList parts;
    for (int i : keyFields) parts << (values[i].isNull() ? QStringLiteral("(üres)") : values[i].toString());
    return parts.join(u'/');
}

// One row of an old table, made fit for the new one.
struct Row {
    // values follows the new table's field order, not the old file's.
    QVariantList values;
    qint64 recordNumber = 0;
    QList<Cleaning> cleanings;
};

// Reads one old table row by row for one new table, fits each value, refuses rows with a null or
// repeated key, and holds back duplicate document numbers until renumberDuplicates runs after the
// last row is stored.
class TableImport {
public:
    TableImport(const store::TableDef &t, ParadoxTable &src, ImportReport &report, TableCount &count,
                const std::function<void()> &tick)
        : m_t(t), m_src(src), m_report(report), m_count(count), m_tick(tick)
    {
        for (const store::FieldDef &f : t.fields) {
            // A key is never filled in: a row without one is refused.
            store::FieldDef fit = f;
            // Only the fitting rule is relaxed; the table definition itself keeps the field as
            // required.
            if (t.key.contains(f.name)) fit.required = false;
            m_fitAs << fit;
            const int i = src.indexOf(f.name);
            // A field of an unsupported type is treated as absent, so it is filled like a missing
            // field, but with its own note.
            const bool usable = i >= 0 && src.fields()[i].type != ParadoxType::Other;
            m_sourceOf << (usable ? i : -1);
            if (i < 0)
                report.notes << QStringLiteral("%1: a régi táblában nincs „%2” mező; a mező üresen marad.").arg(t.name, f.name);
            else if (!usable)
                report.notes << QStringLiteral("%1: a(z) „%2” mező típusa nem szöveg, szám vagy dátum; a mező üresen marad.").arg(t.name, f.name);
            QVariant (*convert)(const QVariant &) = nullptr;
            for (const FieldRule &r : kFieldRules)
                if (t.name == QLatin1String(r.table) && f.name == QLatin1String(r.field)) convert = r.convert;
            m_convert << convert;
            // Key indexes point into the new table's fields, that is into Row::values.
            if (t.key.contains(f.name)) m_keyFields << int(m_sourceOf.size() - 1);
        }
        for (const ParadoxField &f : src.fields())
            if (!t.field(f.name))
                report.notes << QStringLiteral("%1: a régi tábla „%2” mezője nem tartozik az új adatbázishoz; kihagyva.").arg(t.name, f.name);
        if (src.memoFileMissing())
            report.notes << QStringLiteral("%1: a memó fájl (.MB) hiányzik; a hosszú memók csak az elejükkel jöttek át.").arg(t.name);
        m_isDocumentTable = t.name == QLatin1String("mozgas");
        // The three indexes stay -1 when the schema lacks such a field, and holdDuplicateNumber
        // then does nothing.
        if (m_isDocumentTable) {
            m_idField = fieldIndex(QStringLiteral("mozgas"));
            m_typeField = fieldIndex(QStringLiteral("prntip"));
            m_numberField = fieldIndex(QStringLiteral("mozgaz"));
        }
    }

    // Reads old rows until one can be stored; false after the last. Refused rows are listed here.
    bool next(Row &row, QSet<QString> *seenKeys)
    {
        while (m_src.next()) {
            // Counted before the read, so the record numbers start at 1 and include refused rows.
            ++m_count.read;
            // The tick may throw DbError to stop the import mid-table.
            m_tick();
            read(row);
            const QString refusal = refusalOf(row, seenKeys);
            if (refusal.isEmpty()) return true;
            refuse(row, refusal);
        }
        return false;
    }

    void stored(const Row &row)
    {
        ++m_count.imported;
        if (row.cleanings.isEmpty()) return;
        // cleaned counts rows with at least one cleaned value, while the report lists every value.
        ++m_count.cleaned;
        m_report.cleanings += row.cleanings;
    }

    void refuse(const Row &row, const QString &reason)
    {
        ++m_count.refused;
        m_report.refusals.append({m_t.name, keyOf(row), reason});
    }

    // Made only for rows the report names: most rows come over as they were.
    QString keyOf(const Row &row) const { return keyText(row.values, m_keyFields, row.recordNumber); }

    // Documents whose number was taken by an earlier one get the next free number of their type,
    // as the new store keeps a type's numbers unique; the duplicate is reported as a break too.
    void renumberDuplicates(const QSqlDatabase &d)
    {
        // Must run after all rows are stored: m_largest holds each type's highest number only
        // then. With numbers 1 to 7 and two duplicates of type X, they get 8 and 9.
        for (const Duplicate &dup : m_duplicates) {
            const qint64 number = ++m_largest[dup.type];
            const QString shown = store::documentDisplayNumber(dup.type, number);
            store::run(d, QStringLiteral("UPDATE mozgas SET mozgaz = ?, mozgazstr = ? WHERE mozgas = ?"), {number, shown, dup.id});
            const QString old = store::documentDisplayNumber(dup.type, dup.number);
            m_report.cleanings.append({m_t.name, QString::number(dup.id), QStringLiteral("mozgaz"), QString::number(dup.number),
                                       QString::number(number), QStringLiteral("ismétlődő bizonylatszám; a típus következő szabad számát kapta")});
            m_report.breaks.append({QStringLiteral("Ismétlődő bizonylatszám"),
                                    QStringLiteral("%1 több bizonylaton; a(z) %2 gépi kódú új száma %3").arg(old).arg(dup.id).arg(shown)});
            ++m_count.cleaned;
        }
    }

private:
    struct Duplicate {
        qint64 id;
        QString type;
        qint64 number;
    };

    int fieldIndex(const QString &name) const
    {
        for (int i = 0; i < m_t.fields.size(); ++i)
            if (m_t.fields[i].name == name) return i;
        return -1;
    }

    void read(Row &row)
    {
        row.values.clear();
        row.cleanings.clear();
        // Only fields read from the old table record their changes; a filled-in missing field was
        // already noted once per table.
        QList<QPair<int, ValueChange>> changes;
        ValueChange change;
        for (int i = 0; i < m_t.fields.size(); ++i) {
            const int s = m_sourceOf[i];
            // A field the old table lacks still gets what a required field needs.
            QVariant v = fitValue(s < 0 ? QVariant() : m_src.value(s), m_fitAs[i], &change);
            if (s >= 0 && !change.reason.isEmpty()) changes.append({i, change});
            // Conversion runs after fitting, so it works on the fitted value.
            if (m_convert[i] && !v.isNull()) v = m_convert[i](v);
            row.values << v;
        }
        row.recordNumber = m_count.read;
        if (!changes.isEmpty()) {
            // The key text is made only once all values are in, and only when some value changed.
            const QString key = keyOf(row);
            for (const auto &[i, c] : changes) row.cleanings.append({m_t.name, key, m_t.fields[i].name, c.before, c.after, c.reason});
        }
        if (m_isDocumentTable) holdDuplicateNumber(row);
    }

    QString refusalOf(const Row &row, QSet<QString> *seenKeys) const
    {
        // A null key refuses the row even on the file path, before the engine sees it.
        for (int i : m_keyFields)
            if (row.values[i].isNull()) return QStringLiteral("hiányzik a kulcs (%1)").arg(m_t.fields[i].name);
        // Only the server path passes a set; the file path leaves repeated keys to the engine's
        // UNIQUE error. A key enters the set only on its first sighting.
        if (seenKeys && !m_keyFields.isEmpty()) {
            const QString key = keyOf(row);
            if (seenKeys->contains(key)) return QStringLiteral("ismétlődő kulcs");
            seenKeys->insert(key);
        }
        return {};
    }

    void holdDuplicateNumber(Row &row)
    {
        // The value it records comes after fitting, so a number that fitting made zero or negative
        // is left alone, as is the 0 placeholder.
        if (m_idField < 0 || m_typeField < 0 || m_numberField < 0) return;
        const QString type = row.values[m_typeField].toString();
        const qint64 number = row.values[m_numberField].toLongLong();
        if (number <= 0) return;
        qint64 &largest = m_largest[type];
        // The largest is raised by duplicates too, though their number equals an earlier one.
        largest = qMax(largest, number);
        QSet<qint64> &used = m_used[type];
        // The first document with a number keeps it; each later one is queued and stored with 0.
        if (!used.contains(number)) {
            used.insert(number);
            return;
        }
        // Stored without a number for now; the next free one is known after the last row.
        m_duplicates.append({row.values[m_idField].toLongLong(), type, number});
        row.values[m_numberField] = qint64(0);
    }

    const store::TableDef &m_t;
    ParadoxTable &m_src;
    ImportReport &m_report;
    TableCount &m_count;
    std::function<void()> m_tick;
    // m_fitAs, m_sourceOf and m_convert each run parallel to m_t.fields, one entry per new field.
    QList<store::FieldDef> m_fitAs;
    QList<int> m_sourceOf;
    QList<QVariant (*)(const QVariant &)> m_convert;
    QList<int> m_keyFields;
    bool m_isDocumentTable = false;
    int m_idField = -1, m_typeField = -1, m_numberField = -1;
    // Per document type: numbers already taken, and the highest seen so far.
    QHash<QString, QSet<qint64>> m_used;
    QHash<QString, qint64> m_largest;
    QList<Duplicate> m_duplicates;
};

// The file: a prepared insert per row, a key the engine refuses is a refused row. The server: the
// rows stream in with COPY, which one bad row would end, so repeated keys are caught before.
void storeRows(const QSqlDatabase &d, const store::TableDef &t, TableImport &in)
{
    QStringList names, marks;
    // The comma operator fills both lists in one statement: field names and one placeholder each.
    for (const store::FieldDef &f : t.fields) names << f.name, marks << QStringLiteral("?");
    Row row;
    if (store::isPostgres(d)) {
        QSet<QString> seen;
        store::copyRowsToServer(
            d, t.name, names,
            [&](QVariantList &out) {
                // Returning false ends the copy; a row is counted as stored as soon as it is
                // handed over.
                if (!in.next(row, &seen)) return false;
                out = row.values;
                in.stored(row);
                return true;
            },
            {}, kStopped);
        return;
    }
    QSqlQuery q(d);
    // Positional placeholders follow t.fields, matching Row::values, so the bind loop needs no
    // names.
    if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.name, names.join(u','), marks.join(u','))))
        throw DbError(store::errorText(q));
    while (in.next(row, nullptr)) {
        for (int i = 0; i < row.values.size(); ++i) q.bindValue(i, row.values[i]);
        if (q.exec()) {
            in.stored(row);
            continue;
        }
        const QString why = store::errorText(q);
        // A failed insert refuses only that row and the loop goes on; engine errors other than
        // UNIQUE are reported in the engine's own words.
        in.refuse(row, why.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive) ? QStringLiteral("ismétlődő kulcs") : why);
    }
}

// records is read before the import only to size the progress total.
struct Source {
    const store::TableDef *table;
    QString file;   // as named in the folder
    qint64 records;
};

void importAll(const QSqlDatabase &d, const QString &folder, const QList<Source> &sources, ImportReport &report,
               const ImportProgress &progress)
{
    qint64 total = 0, done = 0;
    for (const Source &s : sources) total += s.records;
    if (progress && !progress(0, total)) throw DbError(kStopped);
    // Often enough for the bar to move and a stop to be felt, rarely enough to cost nothing.
    const qint64 step = std::clamp<qint64>(total / 200, 1, 2000);
    const auto tick = [&] {
        if (++done % step == 0 && progress && !progress(done, total)) throw DbError(kStopped);
    };
    for (const Source &s : sources) {
        ParadoxTable src(QDir(folder).filePath(s.file));
        // Dereferenced without a check: ImportLegacyFolder appends a TableCount for every table
        // before making its Source.
        TableCount &count = *std::find_if(report.tables.begin(), report.tables.end(),
                                          [&](const TableCount &c) { return c.table == s.table->name; });
        // The new database's basic rows give way to the shop's own.
        store::run(d, QStringLiteral("DELETE FROM %1").arg(s.table->name));
        TableImport in(*s.table, src, report, count, tick);
        storeRows(d, *s.table, in);
        // Runs per table, once storeRows has stored every row, so all numbers of the table are
        // known.
        in.renumberDuplicates(d);
    }
    if (progress && !progress(total, total)) throw DbError(kStopped);
    // The checks run after every table is in, as they compare tables with each other.
    report.breaks += checkImportedData(d);
}

} // namespace

QString reportPathFor(const QString &target, const QString &reportFolder)
{
    // A file target puts the report into the target folder; a server target into reportFolder, or
    // the current folder when empty, named after the database.
    if (!store::isServerEntry(target)) return QDir(target).filePath(QStringLiteral("atvetel.html"));
    const store::ServerAddress a = store::parseServerEntry(target);
    return QDir(reportFolder.isEmpty() ? QDir::currentPath() : reportFolder)
        .filePath(QStringLiteral("atvetel_%1.html").arg(a.database));
}

ImportResult ImportLegacyFolder(const QString &oldFolder, const QString &target, const QString &reportFolder,
                                const ImportProgress &progress)
{
    const QString shownOld = QDir::toNativeSeparators(oldFolder);
    if (!QFileInfo(oldFolder).isDir()) throw DbError(QStringLiteral("A régi adatbázis mappa nem létezik: %1").arg(shownOld));
    const bool server = store::isServerEntry(target);
    // The database file check comes first, so a folder that already holds one is never touched.
    if (!server && QFileInfo::exists(store::databaseFile(target)))
        throw DbError(QStringLiteral("Az új adatbázis mappájában már van adatbázis: %1\r\nÁtvenni csak új mappába lehet.")
                          .arg(QDir::toNativeSeparators(target)));
    if (!server && QFileInfo(target).absoluteFilePath() == QFileInfo(oldFolder).absoluteFilePath())
        throw DbError(QStringLiteral("Az új adatbázis nem kerülhet a régi mappájába."));

    ImportResult result;
    ImportReport &report = result.report;
    report.source = oldFolder;
    report.target = server ? store::describeServer(store::parseServerEntry(target)) : QDir::toNativeSeparators(target);

    const QHash<QString, QString> files = filesOf(oldFolder);
    QList<Source> sources;
    QSet<QString> known;
    // The schema's order is the import order; a required table whose file is missing stops the
    // import before the target is opened.
    for (const store::TableDef &t : store::schema()) {
        const QString lower = t.name.toLower() + QStringLiteral(".db");
        // Work tables enter known too, so their files are skipped without being listed as unknown.
        known.insert(lower);
        const Role role = roleOf(t.name);
        const QString file = files.value(lower);
        if (role == Role::WorkTable) continue;
        if (file.isEmpty() && role == Role::Required)
            throw DbError(QStringLiteral("A régi mappából hiányzik a(z) %1.DB tábla: %2\r\nEnélkül az átvétel nem indul el.")
                              .arg(t.name, shownOld));
        // Every table, found or not, gets its counts row, so the report lists missing ones as
        // well.
        report.tables.append({t.name, file});
        if (file.isEmpty()) {
            report.notes << QStringLiteral("%1.DB hiányzik a régi mappából; a tábla az új adatbázis alapsoraival indul.").arg(t.name);
            continue;
        }
        try {
            // Opening the file to count its records may throw; an optional table is then left out
            // with a note, and a required one stops the import.
            sources.append({&t, file, ParadoxTable(QDir(oldFolder).filePath(file)).recordCount()});
        } catch (const DbError &e) {
            if (role == Role::Required) throw;
            report.notes << QStringLiteral("%1\r\nA tábla kimarad, az új adatbázis alapsoraival indul.").arg(e.message());
        }
    }
    QStringList unknown;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        if (it.key().endsWith(QLatin1String(".db")) && !known.contains(it.key())) unknown << it.value();
    unknown.sort();
    for (const QString &f : unknown) report.notes << QStringLiteral("%1: ismeretlen tábla; kihagyva.").arg(f);

    // Read before opening, as opening may create the folder; only a folder this run created is
    // removed on failure, and rmdir removes only an empty one.
    const bool folderWasThere = !server && QFileInfo::exists(target);
    bool populated = false;
    try {
        {
            const QSqlDatabase d = store::openDatabase(target, kConnection, [&](const QSqlDatabase &d) {
                importAll(d, oldFolder, sources, report, progress);
                // Set only when importAll returns, which the check further down counts on.
                populated = true;
            });
            // As after a copy to the server: statistics, and the trigram indexes' waiting rows filed.
            if (populated && store::isPostgres(d)) store::run(d, QStringLiteral("VACUUM ANALYZE"));
        }
        // The inner block ends first so the handle is gone before the named connection is closed.
        store::closeDatabase(kConnection);
    } catch (...) {
        store::closeDatabase(kConnection);
        if (!server && !folderWasThere) QDir().rmdir(target);
        throw;
    }
    // populated stays false when openDatabase returns without running the callback; that case is
    // reported as a target that is not empty.
    if (!populated) throw DbError(QStringLiteral("A cél adatbázis nem üres: %1\r\nÁtvenni csak üres adatbázisba lehet.").arg(report.target));
    result.reportPath = reportPathFor(target, reportFolder);
    // The report is written only after a successful import, so a stopped run leaves none.
    writeReport(report, result.reportPath);
    return result;
}

} // namespace admin::legacy
