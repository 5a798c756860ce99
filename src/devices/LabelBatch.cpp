/*
 * Builds Dymo label print jobs from item master rows or document lines. Two queries give rows with
 * a per-row label count (vkod), and the settings choose which fields go out. The same rows become
 * both a dymo.bat text in the work folder and an argument list for the tagjet tool, which is
 * started detached. Settings live in the INI's Dymo section. Counts are edited per item or per
 * line, capped at kMaxLabelCopies, and can be reset. printLabels checks the counts, the argument
 * size and the batch write before it starts the tool.
 */
#include "devices/LabelBatch.h"

#include "base/CodePage.h"
#include "base/IniFile.h"
#include "base/NumberFormat.h"
#include "masterdata/ItemRules.h"
#include "movements/Documents.h"
#include "store/Dialect.h"
#include "store/Schema.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace devices {

namespace {

// Every setting key read or written below lives in this INI section.
const QString kSection = QStringLiteral("Dymo");
// Well inside the kernel's limit for one command line with its environment.
constexpr qsizetype kMaxCommandBytes = 1024 * 1024;
// Used both as the default File setting and as the sample that provideSampleLabel copies.
const QString kSampleLabel = QStringLiteral("cimke.lwl");
// Positions in LabelRow::values and in labelFields(). Code through Unit also match the query
// columns 0 to 4, which readLabelRows relies on.
enum FieldIndex { Code, Name, Category, Origin, Unit, Price, Remark, Owner };

// What the code page 852 conversion does to control characters, for the arguments given directly.
QString blankControls(QString s)
{
    // Every character below 32 becomes a space; for example, a CR LF inside a remark becomes two
    // spaces.
    for (QChar &c : s)
        if (c.unicode() < 32) c = u' ';
    return s;
}

QByteArray fieldBytes(const LabelField &f, const QString &value)
{
    // The value always goes to Windows-1250 first; only fields flagged cp852 are then converted
    // again.
    const QByteArray w = base::toWindows1250(value);
    return f.cp852 ? base::AnsiToCp852(w) : w;
}

// A null column, such as a line whose item is gone, reads as an empty text.
QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
// A null price stays empty instead of being formatted as zero.
QString price(const QVariant &v, const QString &format) { return v.isNull() ? QString() : FormatFloat(format, v.toDouble()); }

} // namespace

QString labelCountLimitText() { return QStringLiteral("A címkék száma legfeljebb %1 lehet.").arg(kMaxLabelCopies); }

static void checkLabelCount(int count)
{
    // Only the upper bound is checked here; the batch builders skip rows whose count is zero or
    // negative.
    if (count > kMaxLabelCopies) throw DbError(labelCountLimitText());
}

const std::array<LabelField, kLabelFieldCount> &labelFields()
{
    // Built once. Each key is the column name, the INI key and the name before '=' in /objdata,
    // and its flags serve as defaultOn and cp852 in this file.
    static const std::array<LabelField, kLabelFieldCount> fields{{
        {QStringLiteral("cikkszam"), QStringLiteral("Cikkszám (vonalkód)"), true, true},
        {QStringLiteral("cikkszam_nev"), QStringLiteral("Megnevezés"), true, true},
        {QStringLiteral("kategoria"), QStringLiteral("Kategória"), false, true},
        {QStringLiteral("szarmazas"), QStringLiteral("Származás"), true, true},
        {QStringLiteral("mert"), QStringLiteral("Mértékegység"), false, true},
        {QStringLiteral("kisker_ar"), QStringLiteral("Ker.ár"), false, false},
        {QStringLiteral("megjegyzes"), QStringLiteral("Megjegyzés"), false, true},
        {QStringLiteral("tulajdonos"), QStringLiteral("Cég neve"), true, true},
    }};
    return fields;
}

LabelSettings readLabelSettings(const IniFile &ini, const QString &workFolder)
{
    LabelSettings s;
    s.printer = ini.readString(kSection, QStringLiteral("Printer"));
    // File defaults to the sample label in the work folder.
    s.file = ini.readString(kSection, QStringLiteral("File"), workFolder + u'/' + kSampleLabel);
    // An empty or nonexistent path is cleared, so checkLabelPrint later refuses with NoFile.
    if (s.file.isEmpty() || !QFileInfo(s.file).isFile()) s.file.clear();
    for (int i = 0; i < kLabelFieldCount; ++i)
        s.used[i] = ini.readBool(kSection, labelFields()[i].key, labelFields()[i].defaultOn);
    return s;
}

void writeLabelSettings(IniFile &ini, const LabelSettings &s)
{
    ini.writeString(kSection, QStringLiteral("Printer"), s.printer);
    ini.writeString(kSection, QStringLiteral("File"), s.file);
    for (int i = 0; i < kLabelFieldCount; ++i) ini.writeBool(kSection, labelFields()[i].key, s.used[i]);
}

void provideSampleLabel(const IniFile &ini, const QString &sampleFolder, const QString &workFolder)
{
    // An INI that names any File, even an empty one, gets no copy.
    if (ini.valueExists(kSection, QStringLiteral("File"))) return;
    const QString target = workFolder + u'/' + kSampleLabel;
    const QString sample = sampleFolder + u'/' + kSampleLabel;
    // Nothing is copied when a work copy already exists, when there is no sample, or when both
    // folders are the same file. If the copy fails, readLabelSettings simply finds no file.
    if (QFileInfo::exists(target) || !QFileInfo(sample).isFile() || QFileInfo(sample) == QFileInfo(target)) return;
    QFile::copy(sample, target);
}

// Both queries give code, name, category, origin, unit, price, remark and count in this order.
static QList<LabelRow> readLabelRows(QSqlQuery &q, const QString &priceFormat, const QString &owner)
{
    QList<LabelRow> rows;
    while (q.next()) {
        LabelRow r;
        // The code is also kept apart from values so printLabels can name a row in its messages.
        r.code = text(q.value(0));
        // Column 7 is vkod, the number of labels for the row.
        r.count = q.value(7).toInt();
        // Columns 0 to 4 fill Code to Unit directly, since Price is index 5.
        for (int i = 0; i < Price; ++i) r.values[i] = text(q.value(i));
        r.values[Price] = price(q.value(5), priceFormat);
        r.values[Remark] = text(q.value(6));
        // The owner text is the same for every row.
        r.values[Owner] = owner;
        rows << r;
    }
    return rows;
}

QList<LabelRow> itemLabelRows(const QSqlDatabase &d, const QString &sortField, bool descending,
                              const QString &priceFormat, const QString &owner)
{
    // cikkszam always ends the ordering, so rows with equal sort values come out in item code
    // order.
    QString order = QStringLiteral("cikkszam");
    if (!sortField.isEmpty() && sortField != order) {
        // sortField goes into the SQL text, so it must be an actual column of cikkszam.
        if (!store::isField(d, QStringLiteral("cikkszam"), sortField)) throw DbError(QStringLiteral("Ismeretlen mező: ") + sortField);
        const store::TableDef *t = store::tableDef(QStringLiteral("cikkszam"));
        const store::FieldDef *f = t ? t->field(sortField) : nullptr;
        // Text columns get the database's case-folding collation. For example, "kategoria"
        // descending gives "kategoria<collation> DESC, cikkszam".
        const bool nocase = f && f->type == store::FieldType::Text;
        order = sortField + (nocase ? store::caseFoldCollation(d) : QString()) + (descending ? QStringLiteral(" DESC") : QString())
                + QStringLiteral(", cikkszam");
    } else if (descending) {
        order += QStringLiteral(" DESC");
    }
    // Only undeleted items with a positive count are listed.
    QSqlQuery q = store::run(d, QStringLiteral("SELECT cikkszam, cikkszam_nev, kategoria, szarmazas, mert, kisker_ar, megjegyzes, vkod "
                                               "FROM cikkszam WHERE torolve = 'N' AND vkod > 0 ORDER BY ")
                                    + order);
    return readLabelRows(q, priceFormat, owner);
}

QList<LabelRow> documentLabelRows(const QSqlDatabase &d, int mozgas, const QString &priceFormat, const QString &owner)
{
    // The outer join keeps lines whose item is missing from the master. Price and remark come from
    // the line, not the item.
    QSqlQuery q = store::run(d, QStringLiteral("SELECT s.cikkszam, c.cikkszam_nev, c.kategoria, c.szarmazas, c.mert, s.kisker_ar, "
                                               "s.megjegyzes, s.vkod FROM mozgas_sorok s "
                                               "LEFT OUTER JOIN cikkszam c ON (c.cikkszam = s.cikkszam) "
                                               "WHERE s.mozgas = ? AND s.vkod > 0 ORDER BY s.mozgas, s.sor"),
                             {mozgas});
    return readLabelRows(q, priceFormat, owner);
}

// Sums the counts of every item, with 0 as the fallback.
int itemLabelSum(const QSqlDatabase &d) { return SqlInt(d, QStringLiteral("SELECT SUM(vkod) FROM cikkszam"), 0); }

int documentLabelSum(const QSqlDatabase &d, int mozgas)
{
    return SqlInt(d, QStringLiteral("SELECT SUM(vkod) FROM mozgas_sorok WHERE mozgas = ?"), 0, {mozgas});
}

void resetItemLabels(const QSqlDatabase &d) { store::run(d, QStringLiteral("UPDATE cikkszam SET vkod = 0")); }

void resetDocumentLabels(const QSqlDatabase &d, int mozgas)
{
    // The counts follow the same rounding as when the lines were written.
    store::Transaction tx(d);
    // All counts are read before any update runs, and everything happens inside one transaction.
    QSqlQuery q = store::run(d, QStringLiteral("SELECT sor, db FROM mozgas_sorok WHERE mozgas = ?"), {mozgas});
    QList<QPair<int, int>> counts;
    while (q.next()) counts.append({q.value(0).toInt(), movements::LabelCount(q.value(1).toDouble())});
    for (const auto &[sor, count] : counts)
        store::run(d, QStringLiteral("UPDATE mozgas_sorok SET vkod = ? WHERE mozgas = ? AND sor = ?"), {count, mozgas, sor});
    tx.commit();
}

bool isItemLabelEditField(const QString &field)
{
    // Only these columns may be edited from the label list.
    static const QStringList editable{QStringLiteral("cikkszam_nev"), QStringLiteral("kategoria"), QStringLiteral("szarmazas"),
                                      QStringLiteral("kisker_ar"), QStringLiteral("vkod")};
    return editable.contains(field);
}

void storeItemLabelField(const QSqlDatabase &d, const TBeall &s, const QString &cikkszam, const QString &field,
                         const QVariant &value)
{
    // The field must be on the list and also exist in the current schema.
    if (!isItemLabelEditField(field) || !store::isField(d, QStringLiteral("cikkszam"), field))
        throw DbError(QStringLiteral("Ez a mező itt nem szerkeszthető: ") + field);
    const store::FieldDef *f = store::tableDef(QStringLiteral("cikkszam"))->field(field);
    QVariant v = value;
    // For example, a text with a width of 30 refuses 31 characters, and a required text refuses
    // blanks.
    if (f->type == store::FieldType::Text) {
        const QString t = value.toString();
        if (f->required && t.trimmed().isEmpty()) throw DbError(QStringLiteral("A mező nem lehet üres."));
        if (f->width > 0 && t.size() > f->width)
            throw DbError(QStringLiteral("A szöveg legfeljebb %1 karakter lehet.").arg(f->width));
        v = t;
    } else if (f->type == store::FieldType::Integer) {
        v = value.toInt();
        // Label counts get the same cap as document lines.
        if (field == QLatin1String("vkod")) checkLabelCount(v.toInt());
    } else {
        v = value.toDouble();
    }
    store::Transaction tx(d);
    // The field can be formatted into the statement only because the checks above restrict it to
    // listed columns.
    store::run(d, QStringLiteral("UPDATE cikkszam SET %1 = ? WHERE cikkszam = ?").arg(field), {v, cikkszam});
    // The store rules run in the same transaction, so the edit and its effects commit together.
    masterdata::applyItemStoreRules(d, s, cikkszam);
    tx.commit();
}

void storeLineLabelCount(const QSqlDatabase &d, int mozgas, int sor, int count)
{
    checkLabelCount(count);
    store::run(d, QStringLiteral("UPDATE mozgas_sorok SET vkod = ? WHERE mozgas = ? AND sor = ?"), {count, mozgas, sor});
}

QByteArray labelBatchLine(const LabelSettings &s, const LabelRow &row)
{
    // One tagjet command per row: the quoted printer, tray 0 and the row count as copies.
    QByteArray line = "tagjet /printer \"" + base::toWindows1250(s.printer) + "\" /tray 0 /copies "
                      + QByteArray::number(row.count) + ' ';
    for (int i = 0; i < kLabelFieldCount; ++i) {
        if (!s.used[i]) continue;
        const LabelField &f = labelFields()[i];
        // Each used field appears as /objdata "key=value"; for example, the name "Alma" gives
        // /objdata "cikkszam_nev=Alma".
        line += "/objdata \"" + fieldBytes(f, f.key + u'=' + row.values[i]) + "\" ";
    }
    // The label file comes last, and the line ends in CR LF for the batch file.
    line += '"' + base::toWindows1250(s.file) + "\"\r\n";
    return line;
}

QByteArray labelBatch(const LabelSettings &s, const QList<LabelRow> &rows)
{
    QByteArray out;
    for (const LabelRow &r : rows)
        if (r.count > 0) out += labelBatchLine(s, r);
    return out;
}

QStringList labelArguments(const LabelSettings &s, const LabelRow &row)
{
    // Holds the same content as labelBatchLine, but as separate, unquoted Unicode arguments.
    QStringList args{QStringLiteral("/printer"), s.printer, QStringLiteral("/tray"), QStringLiteral("0"),
                     QStringLiteral("/copies"), QString::number(row.count)};
    for (int i = 0; i < kLabelFieldCount; ++i) {
        if (!s.used[i]) continue;
        const LabelField &f = labelFields()[i];
        // cp852 fields get their control characters blanked, as the conversion does in the batch
        // file.
        args << QStringLiteral("/objdata") << f.key + u'=' + (f.cp852 ? blankControls(row.values[i]) : row.values[i]);
    }
    args << s.file;
    return args;
}

QStringList batchArguments(const LabelSettings &s, const QList<LabelRow> &rows)
{
    QStringList args;
    for (const LabelRow &r : rows) {
        if (r.count <= 0) continue;
        // Rows are joined by /next so one tool run prints them all; two printable rows give "args1
        // /next args2".
        if (!args.isEmpty()) args << QStringLiteral("/next");
        args << labelArguments(s, r);
    }
    return args;
}

LabelRefusal checkLabelPrint(int labelSum, const QString &printer, const QString &file)
{
    // Checked in this order, and the first failing reason is returned.
    if (labelSum == 0) return LabelRefusal::NoLabels;
    if (printer.isEmpty()) return LabelRefusal::NoPrinter;
    if (file.isEmpty() || !QFileInfo(file).isFile()) return LabelRefusal::NoFile;
    return LabelRefusal::None;
}

QString refusalText(LabelRefusal r)
{
    switch (r) {
    case LabelRefusal::NoLabels: return QStringLiteral("Nincs nyomtatható címke");
    case LabelRefusal::NoPrinter: return QStringLiteral("Válassz nyomtatót!");
    case LabelRefusal::NoFile: return QStringLiteral("Válassz címke file-t!");
    case LabelRefusal::None: break;
    }
    return {};
}

bool writeLabelBatch(const QString &workFolder, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes beside the target and replaces it only on commit, so a failed write leaves
    // the previous dymo.bat in place.
    QSaveFile file(workFolder + QStringLiteral("/dymo.bat"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

QString findLabelTool(const QString &programFolder)
{
    // An executable tagjet beside the program wins; otherwise the PATH is searched; empty when
    // neither is found.
    const QFileInfo beside(programFolder + QStringLiteral("/tagjet"));
    if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("tagjet"));
}

ProcessStarter &labelToolStarter()
{
    // Returned by reference so the start can be replaced; by default the tool starts detached in
    // the work folder.
    static ProcessStarter starter = [](const QString &program, const QStringList &args, const QString &workFolder) {
        return QProcess::startDetached(program, args, workFolder);
    };
    return starter;
}

bool printLabels(const LabelSettings &s, const QList<LabelRow> &rows, const QString &workFolder,
                 const QString &programFolder, QString *error)
{
    // One row above the cap refuses the whole print, naming the first such row.
    for (const LabelRow &r : rows) {
        if (r.count <= kMaxLabelCopies) continue;
        if (error)
            *error = QStringLiteral("%1: %2 címke egy sorban.").arg(r.code).arg(r.count) + QStringLiteral("\r\n")
                     + labelCountLimitText() + QStringLiteral(" Javítsa a sor címkeszámát.");
        return false;
    }
    const QStringList args = batchArguments(s, rows);
    qsizetype bytes = 0;
    for (const QString &a : args) bytes += a.toLocal8Bit().size() + 1 + qsizetype(sizeof(char *));
    if (bytes > kMaxCommandBytes) {
        // The number of rows reported is the count of /next arguments plus one.
        if (error) *error = QStringLiteral("Egyszerre túl sok címkesor (%1). Nyomtassa részletekben.").arg(args.count(QStringLiteral("/next")) + 1);
        return false;
    }
    QString why;
    // The batch file is written before any start, even when no row is printable.
    if (!writeLabelBatch(workFolder, labelBatch(s, rows), &why)) {
        if (error) *error = QStringLiteral("A dymo.bat nem írható:") + QStringLiteral("\r\n") + why;
        return false;
    }
    // No arguments means no printable rows: success without starting the tool.
    if (args.isEmpty()) return true;
    const QString tool = findLabelTool(programFolder);
    if (tool.isEmpty()) {
        if (error) *error = QStringLiteral("A címkenyomtató program (tagjet) nem található.");
        return false;
    }
    if (!labelToolStarter()(tool, args, workFolder)) {
        if (error) *error = QStringLiteral("A címkenyomtató program nem indítható:") + QStringLiteral("\r\n") + tool;
        return false;
    }
    return true;
}

} // namespace devices
