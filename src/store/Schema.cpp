/*
 * Parses a line-based schema text, read once from a resource, into tables of fields and indexes.
 * From these it builds DDL for each engine. A plain column carries named length and required
 * checks. Control characters are guarded by a CHECK regex on the server and by triggers on the
 * file. The server gets indexes with translated collations and null order, and both engines get
 * the partial unique index on document numbers. Table and field lookups ignore case.
 */
#include "store/Schema.h"

#include "store/Collation.h"

#include <QFile>
#include <QRegularExpression>

// Resources of a static library must be registered by hand.
static void initDataResources() { Q_INIT_RESOURCE(data); }

namespace store {

// A linear search that returns the first field whose name matches case-insensitively.
const FieldDef *TableDef::field(const QString &n) const
{
    for (const FieldDef &f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// "text(30)" gives Text with width 30; every other type sets width 0. An unknown or missing type
// ends the program through qFatal.
static FieldType parseType(const QString &t, int &width)
{
    static const QRegularExpression textRe(QStringLiteral("^text\\((\\d+)\\)$"));
    const auto m = textRe.match(t);
    if (m.hasMatch()) { width = m.captured(1).toInt(); return FieldType::Text; }
    width = 0;
    if (t == QLatin1String("integer")) return FieldType::Integer;
    if (t == QLatin1String("autoincrement")) return FieldType::AutoIncrement;
    if (t == QLatin1String("float")) return FieldType::Float;
    if (t == QLatin1String("date")) return FieldType::Date;
    if (t == QLatin1String("datetime")) return FieldType::DateTime;
    if (t == QLatin1String("memo")) return FieldType::Memo;
    qFatal("schema: unknown type %s", qPrintable(t));
    return FieldType::Text;
}

QList<TableDef> parseSchema(const QString &text)
{
    QList<TableDef> tables;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        // Blank lines and '#' comments are skipped.
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList w = line.split(QRegularExpression(QStringLiteral("\\s+")));
        // "table mozgas key a,b" gives the key list {"a", "b"}; w.value yields empty text for
        // missing words.
        if (w[0] == QLatin1String("table")) {
            TableDef t;
            t.name = w.value(1);
            if (w.value(2) == QLatin1String("key")) t.key = w.value(3).split(u',');
            tables.append(t);
        } else if (w[0] == QLatin1String("index")) {
            IndexDef ix;
            ix.name = w.value(1);
            // A trailing "unique" is removed first. The remaining words are joined and split at
            // commas, so a column may keep spaces, such as "nev hu desc".
            QStringList rest = w.mid(2);
            if (!rest.isEmpty() && rest.last() == QLatin1String("unique")) { ix.unique = true; rest.removeLast(); }
            ix.columns = rest.join(u' ').split(u',');
            for (QString &c : ix.columns) {
                c = c.trimmed();
                // " desc" is rewritten before " hu", so "nev hu desc" becomes "nev COLLATE <name
                // collation> DESC".
                if (c.endsWith(QLatin1String(" desc"))) c = c.left(c.size() - 5) + QStringLiteral(" DESC");
                c.replace(QLatin1String(" nocase"), QLatin1String(" COLLATE NOCASE"));
                static const QRegularExpression hu(QStringLiteral(" hu\\b"));
                c.replace(hu, QStringLiteral(" COLLATE ") + nameCollation());
            }
            // Index and field lines belong to the most recent table line, so the text must open
            // with a table line.
            tables.last().indexes.append(ix);
        } else {
            FieldDef f;
            f.name = w[0];
            f.type = parseType(w.value(1), f.width);
            const QStringList flags = w.mid(2);
            // Flags count wherever they stand after the type.
            f.required = flags.contains(QLatin1String("required"));
            f.lines = flags.contains(QLatin1String("lines"));
            tables.last().fields.append(f);
        }
    }
    return tables;
}

QString newerLayoutMessage(int version)
{
    return QStringLiteral("Az adatbázis a program egy újabb változatával készült (%1. változat, ez a program a %2. "
                          "változatig ismeri). Telepítse a program újabb változatát; az adatbázis változatlan maradt.")
        .arg(version)
        .arg(kSchemaVersion);
}

const QList<TableDef> &schema()
{
    // The lambda runs once, on the first call; later calls return the same list.
    static const QList<TableDef> tables = [] {
        initDataResources();
        QFile f(QStringLiteral(":/data/schema.txt"));
        if (!f.open(QIODevice::ReadOnly)) qFatal("schema resource missing");
        return parseSchema(QString::fromUtf8(f.readAll()));
    }();
    return tables;
}

const TableDef *tableDef(const QString &name)
{
    for (const TableDef &t : schema())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// "text(40)" gives 40. Memo gives 0, because only text(n) sets a width. An unknown table or field
// also gives 0.
int maxLengthFor(const QString &table, const QString &field)
{
    const TableDef *t = tableDef(table);
    const FieldDef *f = t ? t->field(field) : nullptr;
    return f && (f->type == FieldType::Text || f->type == FieldType::Memo) ? f->width : 0;
}

bool refusesCharacters(const FieldDef &f, const QString &text)
{
    // Any code below 0x20 is refused, NUL included; CR and LF pass only in fields that keep line
    // breaks.
    for (const QChar c : text)
        if (c.unicode() < 0x20 && !(f.keepsLineBreaks() && (c == u'\r' || c == u'\n'))) return true;
    return false;
}

// The same name serves the server constraint, its DROP and the file triggers' RAISE message.
static QString guardCheckName(const FieldDef &f) { return QStringLiteral("%1: vezérlő karakter nem megengedett").arg(f.name); }

static QString guardCheckSql(const FieldDef &f)
{
    // On the server, !~ means "does not match the regex". The line-break variant leaves \x0a (LF)
    // and \x0d (CR) out of the class.
    return QStringLiteral("CONSTRAINT \"%1\" CHECK(%2 !~ '%3')")
        .arg(guardCheckName(f), f.name,
             f.keepsLineBreaks() ? QStringLiteral("[\\x01-\\x09\\x0b\\x0c\\x0e-\\x1f]") : QStringLiteral("[\\x01-\\x1f]"));
}

QStringList replaceLineBreakChecksSql(const TableDef &t)
{
    QStringList out;
    for (const FieldDef &f : t.fields) {
        // Only text fields flagged "lines" are rebuilt; each rebuild drops any old constraint
        // before adding the new one, so the list can be run again.
        if (f.type != FieldType::Text || !f.lines) continue;
        out << QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS \"%2\"").arg(t.name, guardCheckName(f))
            << QStringLiteral("ALTER TABLE %1 ADD %2").arg(t.name, guardCheckSql(f));
    }
    return out;
}

QString columnSql(const FieldDef &f, bool inKey, bool singleKey, Engine e)
{
    const bool pg = e == Engine::Postgres;
    QString s = f.name + u' ';
    switch (f.type) {
    // This returns early, so an identity or autoincrement key gets none of the checks below.
    case FieldType::AutoIncrement:
        // BY DEFAULT: copies and seed rows keep their keys (the sequence is moved past them after).
        return s + (pg ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                       : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
    // The file's integers are 64 bits wide; so are the server's here.
    case FieldType::Integer: s += pg ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER"); break;
    case FieldType::Float: s += pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL"); break;
    // Date, DateTime, Memo and Text all map to TEXT.
    default: s += QStringLiteral("TEXT"); break;
    }
    // A composite key is added as a table constraint by createTableSql instead.
    if (inKey && singleKey) s += QStringLiteral(" PRIMARY KEY");
    if (f.required || inKey) s += QStringLiteral(" NOT NULL");
    // Named checks, so the engine's refusal says which field and what limit.
    if (f.width > 0)
        s += QStringLiteral(" CONSTRAINT \"%1: legfeljebb %2 karakter\" CHECK(length(%1) <= %2)").arg(f.name).arg(f.width);
    if (f.required && f.type == FieldType::Text)
        s += QStringLiteral(" CONSTRAINT \"%1: kötelező mező\" CHECK(%1 <> '')").arg(f.name);
    // The server keeps no NUL in text; the other control characters are refused here, fields that
    // keep line breaks keep CR and LF.
    if (pg && (f.type == FieldType::Text || f.type == FieldType::Memo)) s += u' ' + guardCheckSql(f);
    return s;
}

QString createTableSql(const TableDef &t, Engine e)
{
    QStringList cols;
    const bool singleKey = t.key.size() == 1;
    // Key membership is tested by exact name.
    for (const FieldDef &f : t.fields) cols << columnSql(f, t.key.contains(f.name), singleKey, e);
    if (t.key.size() > 1) cols << QStringLiteral("PRIMARY KEY (%1)").arg(t.key.join(u','));
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(t.name, cols.join(QStringLiteral(",\n  ")));
}

QStringList createGuardTriggerSql(const TableDef &t)
{
    // A NUL would hide the rest of the text from the width check (the engine counts characters up
    // to it), and other control characters break exports and device files. Fields that keep line
    // breaks keep CR and LF.
    static const QString plain = QStringLiteral("('*[' || char(1) || '-' || char(31) || ']*')");
    // The GLOB class spans codes 1–9, 11, 12 and 14–31, leaving LF (10) and CR (13) allowed.
    static const QString lines = QStringLiteral("('*[' || char(1) || '-' || char(9) || char(11) || char(12) || char(14) || '-' || char(31) || ']*')");
    QStringList out;
    for (const FieldDef &f : t.fields) {
        if (f.type != FieldType::Text && f.type != FieldType::Memo) continue;
        // Casting to BLOB lets instr find a NUL byte anywhere in the value.
        const QString cond = QStringLiteral("instr(CAST(NEW.%1 AS BLOB), x'00') > 0 OR NEW.%1 GLOB %2")
                                 .arg(f.name, f.keepsLineBreaks() ? lines : plain);
        const QString raise = QStringLiteral("SELECT RAISE(ABORT, '%1')").arg(guardCheckName(f));
        // Old triggers are dropped first, so a rerun replaces them.
        for (const char *op : {"i", "u"})
            out << QStringLiteral("DROP TRIGGER IF EXISTS ctl_%1_%2_%3").arg(t.name, f.name, QLatin1String(op));
        // The update trigger fires only when this column is named in the UPDATE; RAISE(ABORT)
        // fails the statement with the check name as its message.
        out << QStringLiteral("CREATE TRIGGER ctl_%1_%2_i BEFORE INSERT ON %1 WHEN %3 BEGIN %4; END")
                   .arg(t.name, f.name, cond, raise)
            << QStringLiteral("CREATE TRIGGER ctl_%1_%2_u BEFORE UPDATE OF %2 ON %1 WHEN %3 BEGIN %4; END")
                   .arg(t.name, f.name, cond, raise);
    }
    return out;
}

bool listIndex(const IndexDef &ix)
{
    // An index counts as one for lists as soon as any column has a collation or DESC.
    for (const QString &c : ix.columns)
        if (c.contains(QLatin1String(" COLLATE ")) || c.endsWith(QLatin1String(" DESC"))) return true;
    return false;
}

QStringList createIndexSql(const TableDef &t, Engine e)
{
    QStringList out;
    for (const IndexDef &ix : t.indexes) {
        QStringList columns = ix.columns;
        if (e == Engine::Postgres) {
            const bool forLists = listIndex(ix);
            for (QString &c : columns) {
                // Both NOCASE and the name collation become the server's ICU collation, so "nev
                // COLLATE NOCASE" becomes nev COLLATE "hu-x-icu" NULLS FIRST.
                c.replace(QLatin1String(" COLLATE NOCASE"), caseFoldCollation(e));
                c.replace(QStringLiteral(" COLLATE ") + nameCollation(), caseFoldCollation(e));
                // The lists ask for the embedded engine's null order; in the server's own order
                // the index could not give their ORDER BY ... LIMIT and every keystroke would sort.
                if (forLists)
                    c += c.endsWith(QLatin1String(" DESC")) ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
            }
        }
        const QString cols = columns.join(u',');
        // IF NOT EXISTS leaves an existing index of that name unchanged.
        out << QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ix.name, t.name, cols);
    }
    return out;
}

QString documentNumberIndexSql()
{
    // Only numbered documents (mozgaz > 0) must be unique per type; documents with 0 or NULL may
    // share the value.
    return QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS idx_mozg_szam ON mozgas (prntip, mozgaz) WHERE mozgaz > 0");
}

} // namespace store
