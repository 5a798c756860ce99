#include "store/SearchIndex.h"

#include "store/Sql.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QStringMatcher>
#include <QtGlobal>
#include <algorithm>
#include <optional>

namespace store {

const QList<SearchIndexDef> &searchIndexes()
{
    // Every field a search for text inside looks at: the picker's code and name, the detailed
    // search's wider set, the partner picker's name, contact and phone.
    static const QList<SearchIndexDef> defs{
        {QStringLiteral("cikkszam"), QStringLiteral("cikkszam_kereso"),
         {QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev"), QStringLiteral("szarmazas"), QStringLiteral("termekszam"),
          QStringLiteral("megjegyzes"), QStringLiteral("polc"), QStringLiteral("kategoria")},
         {QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev")},
         {QStringLiteral("fiktiv"), QStringLiteral("kategoria"), QStringLiteral("kisker_ar"), QStringLiteral("nyilv_ar"),
          QStringLiteral("db"), QStringLiteral("ubeszar"), QStringLiteral("mert")}},
        {QStringLiteral("ugyfel"), QStringLiteral("ugyfel_kereso"),
         {QStringLiteral("ugyfel_nev"), QStringLiteral("kapcsolat"), QStringLiteral("telefon"), QStringLiteral("cim_irsz"),
          QStringLiteral("cim_varos"), QStringLiteral("cim_cim"), QStringLiteral("emil")}},
    };
    return defs;
}

namespace {

// Most rows the index hands a search: beyond, the list's order finds a screenful faster than
// sorting every row the index found.
constexpr int kNarrowAtMost = 2000;
// Most rows the quick question (endOnly) takes.
constexpr int kQuickAtMost = 500;
// The letters at a text's end the index is asked about first: three trigrams, each a list of rows
// read, find about the rows six letters find in half the time (a trigram of a word most names
// hold is the dearest to read).
constexpr int kProbedEnd = 5;
// On the server, the share of the rows (one in this many) beyond which a text is read in the
// list's order: a screenful is then met within some 8 000 rows, whatever the table's size.
constexpr int kWalkShare = 40;
// Values of the folded text the server samples for its estimates.
constexpr int kFoldedStatistics = 1000;

// Segments of an index beyond which opening the file merges them into one.
constexpr int kMostSegments = 8;

// The partner filter compares both the upper- and the lower-cased field.
const QStringList kLowerToo{QStringLiteral("ugyfel_nev"), QStringLiteral("kapcsolat"), QStringLiteral("telefon")};

bool sqliteTableExists(const QSqlDatabase &d, const QString &name)
{
    return SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), 0, {name}) > 0;
}

QString prefixed(const QString &prefix, const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields) out << prefix + f;
    return out.join(u',');
}

QStringList sqliteSql(const SearchIndexDef &s)
{
    // External content: the index keeps no copy of the text, it reads the table by rowid.
    // Case folds as the filters fold it (every letter, accented ones too); accents stay.
    const QString cols = s.fields.join(u',');
    const QString ins = QStringLiteral("INSERT INTO %1(rowid,%2) VALUES (new.rowid,%3);").arg(s.index, cols, prefixed(QStringLiteral("new."), s.fields));
    const QString del = QStringLiteral("INSERT INTO %1(%1,rowid,%2) VALUES ('delete',old.rowid,%3);")
                            .arg(s.index, cols, prefixed(QStringLiteral("old."), s.fields));
    return {
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(%2, content='%3', tokenize='trigram case_sensitive 0')")
            .arg(s.index, cols, s.table),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_i AFTER INSERT ON %2 BEGIN %3 END").arg(s.index, s.table, ins),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_d AFTER DELETE ON %2 BEGIN %3 END").arg(s.index, s.table, del),
        // Only a change of a searched field touches the index: posting rewrites stocks, not names.
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_u AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END").arg(s.index, cols, s.table, del, ins),
    };
}

SearchIndexProgress &progressHook()
{
    static SearchIndexProgress hook;
    return hook;
}

// Filled in slices of rowids, so whoever waits (the start after an upgrade) can be shown how far
// it got; the same as the engine's own 'rebuild'.
void rebuild(const QSqlDatabase &d, const SearchIndexDef &s)
{
    run(d, QStringLiteral("INSERT INTO %1(%1) VALUES ('delete-all')").arg(s.index));
    QSqlQuery range = run(d, QStringLiteral("SELECT MIN(rowid), MAX(rowid) FROM %1").arg(s.table));
    if (!range.next() || range.value(0).isNull()) return;
    const qint64 first = range.value(0).toLongLong(), last = range.value(1).toLongLong();
    constexpr qint64 kSlice = 20000;
    const QString fill = QStringLiteral("INSERT INTO %1(rowid,%2) SELECT rowid,%2 FROM %3 WHERE rowid BETWEEN ? AND ?")
                             .arg(s.index, s.fields.join(u','), s.table);
    for (qint64 from = first; from <= last; from += kSlice) {
        run(d, fill, {from, std::min(last, from + kSlice - 1)});
        if (progressHook()) progressHook()(s.table, std::min(last, from + kSlice - 1) - first + 1, last - first + 1);
    }
    // Filled in slices, the index is many small segments, each looked up by every search.
    run(d, QStringLiteral("INSERT INTO %1(%1) VALUES ('optimize')").arg(s.index));
}

// pg_trgm is trusted, so a database owner may create it; where it is not installed or not
// allowed the searches keep their plain scans. Tried in a savepoint: a failed statement would
// spoil the transaction the schema is built in.
bool serverHasTrigrams(const QSqlDatabase &d)
{
    if (SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM pg_extension WHERE extname = 'pg_trgm'"), 0) > 0) return true;
    run(d, QStringLiteral("SAVEPOINT trigrams"));
    try {
        run(d, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
    } catch (const DbError &e) {
        run(d, QStringLiteral("ROLLBACK TO SAVEPOINT trigrams"));
        run(d, QStringLiteral("RELEASE SAVEPOINT trigrams"));
        qWarning("pg_trgm is not available, searches for text inside fields run without an index: %s", qPrintable(e.message()));
        return false;
    }
    run(d, QStringLiteral("RELEASE SAVEPOINT trigrams"));
    return true;
}

// pg_trgm takes a run of letters and digits for a word and looks up a text of short words poorly
// ("k 9" read a tenth of the items to find 400). With the usual separators written as a lower-case
// letter, which no upper-cased text holds, a typed text is one word whose trigrams span its gaps.
const QString kJoinedSeparators = QStringLiteral(" -./,");
constexpr QChar kJoiner = u'q';

// The fields of a row as one folded text, the fields apart by a character no field holds: the
// server's trigram index is built on it and a search narrowed by it. A text found in any one field
// is found in it, so the search's own condition stays exact.
QString serverSearchText(const QStringList &fields)
{
    QStringList parts;
    for (const QString &f : fields) parts << QStringLiteral("COALESCE(%1, '')").arg(f);
    // One replace per separator: translate() costs three times as much per row, and every row
    // written works this text out for the indexes.
    QString folded = QStringLiteral("UPPER(%1)").arg(parts.join(QStringLiteral(" || chr(31) || ")));
    for (QChar c : kJoinedSeparators) folded = QStringLiteral("replace(%1, '%2', '%3')").arg(folded, c, kJoiner);
    return folded;
}

// The name of a table's trigram index on the server: over all its searched fields, or over a
// picker's.
QString serverTrigramIndex(const SearchIndexDef &s, bool picker)
{
    return s.index + (picker ? QStringLiteral("_valaszto_trgm") : QStringLiteral("_trgm"));
}

// The small index beside a trigram index that holds the folded text itself: it serves no search,
// but the server samples an index's text when it analyses the table, and a search is weighed on
// those sampled values. (Statistics of the expression would do the same, but the planner unpacks
// their thousand values for every statement on the table: 0.04 ms each.)
QString serverFoldedSample(const QString &index) { return index + QStringLiteral("_minta"); }

// The index holds each row's trigrams as an array (pg_trgm's own, compared bytewise), looked up by
// containment, whose answer is exact: a LIKE through pg_trgm's operator class is tested again
// on every row found, the whole folded text built anew for it (0.9 µs a row, two fifths of
// reading 428 items).
QString serverTrigrams(const QString &folded) { return QStringLiteral("(show_trgm(%1) COLLATE \"C\")").arg(folded); }

// The trigrams every text holding the bound text holds: those of each three letters of it that
// lie wholly inside them (a trigram padded at a word's edge, pg_trgm's way of marking where a word
// begins and ends, is left out: inside a longer text the word goes on). Worked out by pg_trgm
// itself, so its folding, its word letters and its packing of letters beyond ASCII are its own.
const QString kInnerTrigrams = QStringLiteral(
    "(SELECT COALESCE(array_agg(DISTINCT t), '{}') FROM (SELECT ?::text AS p) AS v, generate_series(1, length(p) - 2) AS i, "
    "unnest(show_trgm(substr(p, i, 3))) AS t WHERE t <> ALL (show_trgm(substr(p, i, 2))) AND t <> ALL (show_trgm(substr(p, i + 1, 2))))");

// The same trigrams worked out here for a folded text of plain letters and digits, which pg_trgm
// keeps as its three letters lower-cased: planning the subquery above cost 0.05 ms a keystroke.
// Without I, which a Turkish locale lower-cases to a dotless ı. Empty for any other text.
QString plainInnerTrigrams(const QString &folded)
{
    const auto plain = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z' && c != u'I') || c == kJoiner; };
    if (folded.size() < 3 || !std::all_of(folded.cbegin(), folded.cend(), plain)) return {};
    QStringList trigrams;
    const QString lower = folded.toLower();
    for (qsizetype i = 0; i + 3 <= lower.size(); ++i)
        if (!trigrams.contains(lower.mid(i, 3))) trigrams << lower.mid(i, 3);
    return u'{' + trigrams.join(u',') + u'}';
}

// The typed text as the folded text holds it.
QString serverFolded(const QString &text)
{
    QString t = text.toUpper();
    for (QChar &c : t)
        if (kJoinedSeparators.contains(c)) c = kJoiner;
    return t;
}

// The planner's estimate of the rows that pass the condition with the pattern bound.
double plannerEstimate(const QSqlDatabase &d, const QString &table, const QString &condition, const QString &pattern)
{
    // An EXPLAIN cannot be prepared with bound values: the pattern goes in as a literal the
    // driver quotes.
    QSqlField value(QStringLiteral("pattern"), QMetaType(QMetaType::QString));
    value.setValue(pattern);
    QString where = condition;
    where.replace(u'?', d.driver()->formatValue(value));
    QSqlQuery plan = run(d, QStringLiteral("EXPLAIN SELECT 1 FROM %1 WHERE %2").arg(table, where));
    static const QRegularExpression rows(QStringLiteral("rows=(\\d+)"));
    const QRegularExpressionMatch m = plan.next() ? rows.match(plan.value(0).toString()) : QRegularExpressionMatch();
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

// The planner's idea of the size of table, a searched table of searchIndexes(): asked on every
// keystroke that may take the index, so as one statement sent as it is, not prepared, run and
// released.
double serverTableRows(const QSqlDatabase &d, const QString &table)
{
    return SqlText(d, QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass('%1')").arg(table), QString()).toDouble();
}

// The folded texts the server sampled when it last analysed a table: the values its planner
// weighs a pattern on. Read again when the table's row estimate has moved (an analyse, a vacuum).
struct FoldedSample {
    std::optional<double> rows;                 // the table's row estimate when they were read
    bool indexed = false;                       // the index is there (pg_trgm is installed)
    bool seen = false;                          // pg_stats shows them to this user
    double nullShare = 0;
    QList<std::pair<QString, double>> common;   // most common values and their shares
    QStringList histogram;                      // without its two ends, as the planner counts it
};

void readSample(const QSqlDatabase &d, const QString &index, FoldedSample &sample)
{
    sample.seen = false;
    sample.nullShare = 0;
    sample.common.clear();
    sample.histogram.clear();
    sample.indexed = SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?"), 0, {index}) > 0;
    if (!sample.indexed) return;
    const QString sampled = serverFoldedSample(index);
    const QString of = QStringLiteral("FROM pg_stats s%1 WHERE s.schemaname = current_schema() AND s.tablename = ?");
    // The histogram in its order, so that its two ends are known.
    QSqlQuery q = run(d, QStringLiteral("SELECT 'n', NULL, s.null_frac, 0 %1 UNION ALL SELECT 'm', m.v, m.f, 0 %2 "
                                        "UNION ALL SELECT 'h', h.v, NULL, h.n %3 ORDER BY 1, 4")
                             .arg(of.arg(QString()),
                                  of.arg(QStringLiteral(", unnest(s.most_common_vals::text::text[], s.most_common_freqs) AS m(v, f)")),
                                  of.arg(QStringLiteral(", unnest(s.histogram_bounds::text::text[]) WITH ORDINALITY AS h(v, n)"))),
                      {sampled, sampled, sampled});
    while (q.next()) {
        const QString kind = q.value(0).toString();
        if (kind == u'n') {
            sample.seen = true;
            sample.nullShare = q.value(2).toDouble();
        } else if (kind == u'm') {
            sample.common.append({q.value(1).toString(), q.value(2).toDouble()});
        } else {
            sample.histogram << q.value(1).toString();
        }
    }
    if (sample.histogram.size() > 2) sample.histogram = sample.histogram.mid(1, sample.histogram.size() - 2);
}

// Of a table of rows, the rows whose folded text (index's) holds folded, reckoned from the server's
// sample as its planner reckons them: the share of the common values that hold it, and of the
// histogram's values for the rest. An EXPLAIN answered the same at some 0.3 ms a keystroke, most
// of it the planner matching the pattern against the same thousand values. Below zero where the
// index is missing.
double serverEstimate(const QSqlDatabase &d, double rows, const QString &index, const QString &folded, const std::function<double()> &explain)
{
    static QMutex mutex;
    static QHash<QString, FoldedSample> samples;
    QMutexLocker lock(&mutex);
    FoldedSample &sample = samples[QStringLiteral("%1/%2:%3/%4/%5").arg(d.connectionName(), d.hostName()).arg(d.port()).arg(d.databaseName(), index)];
    if (sample.rows != rows) {
        readSample(d, index, sample);
        // Asked again next time: pg_trgm may be installed by then.
        sample.rows = sample.indexed ? std::optional(rows) : std::nullopt;
    }
    if (!sample.indexed) return -1;
    // A table of so few rows is narrowed whatever the text.
    if (rows <= kNarrowAtMost) return rows;
    // Not analysed since the index was made, or not shown to this user: the planner answers.
    if (!sample.seen || sample.histogram.isEmpty()) return explain();
    // Its skip table built once for the thousand values (with contains() per value the matching
    // took a tenth of the detailed search).
    const QStringMatcher matcher(folded);
    double common = 0, commonHolding = 0;
    for (const auto &[value, share] : std::as_const(sample.common)) {
        common += share;
        if (matcher.indexIn(value) >= 0) commonHolding += share;
    }
    const auto holding = std::count_if(sample.histogram.cbegin(), sample.histogram.cend(), [&](const QString &v) { return matcher.indexIn(v) >= 0; });
    const double share = double(holding) / double(sample.histogram.size()) * std::max(0.0, 1.0 - sample.nullShare - common) + commonHolding;
    // The planner believes no share below a ten-thousandth or above all but one.
    return std::clamp(share, 0.0001, 0.9999) * rows;
}

void createServerIndexes(const QSqlDatabase &d)
{
    // Layout 8 had an index per field: they served the picker's two fields, but the planner would
    // not combine seven of them for the detailed search and scanned the table instead.
    for (const SearchIndexDef &s : searchIndexes())
        for (const QString &f : s.fields)
            for (const char *suffix : {"_trgm", "_trgm_l"}) run(d, QStringLiteral("DROP INDEX IF EXISTS %1_%2%3").arg(s.index, f, QLatin1String(suffix)));
    // The planner weighs a search by what share of the rows its conditions let through: without
    // statistics of the folded fields the conditions compare, it takes a text every row holds for
    // a rare one and sorts the whole table instead of reading it in the list's order.
    if (SqlInt(d, QStringLiteral("SHOW server_version_num"), 0) >= 140000)
        for (const SearchIndexDef &s : searchIndexes())
            for (const QString &f : s.fields) {
                run(d, QStringLiteral("CREATE STATISTICS IF NOT EXISTS %1_%2_stat ON (UPPER(%2)) FROM %3").arg(s.index, f, s.table));
                if (s.table == QLatin1String("ugyfel") && kLowerToo.contains(f))
                    run(d, QStringLiteral("CREATE STATISTICS IF NOT EXISTS %1_%2_stat_l ON (LOWER(%2)) FROM %3").arg(s.index, f, s.table));
            }
    // The picker's walk in code order tests a row's code and name uppercased: read from a
    // table's row, a row walked cost 0.6 µs, read from this index's entry alone 0.2 µs.
    for (const SearchIndexDef &s : searchIndexes()) {
        if (s.pickerShown.isEmpty()) continue;
        const QString &order = s.pickerFields.first();
        QStringList keys{QStringLiteral("torolve NULLS FIRST"), order + caseFoldCollation(Engine::Postgres) + QStringLiteral(" NULLS FIRST"),
                         order + QStringLiteral(" NULLS FIRST")};
        for (const QString &f : s.pickerFields) keys << QStringLiteral("(UPPER(%1))").arg(f);
        run(d, QStringLiteral("CREATE INDEX IF NOT EXISTS %1_valaszto_lista ON %2 (%3) INCLUDE (%4)")
                   .arg(s.index, s.table, keys.join(QStringLiteral(", ")), (s.pickerFields.mid(1) + s.pickerShown).join(QStringLiteral(", "))));
    }
    if (!serverHasTrigrams(d)) return;
    // Building the indexes of an upgraded shop takes some seconds (9 s on the 3x shop): whoever
    // waits is told after each index and each table's analysis.
    QStringList names;
    for (const SearchIndexDef &s : searchIndexes()) {
        names << serverTrigramIndex(s, false);
        if (!s.pickerFields.isEmpty()) names << serverTrigramIndex(s, true);
    }
    // Layouts 9 to 12 looked the folded text up with pg_trgm's LIKE (layout 9 without joining its
    // words, layout 10 joined with translate() and with pending entries): such an index is built anew.
    QHash<QString, QString> defs;
    QSqlQuery found = run(d, QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema() "
                                            "AND indexname = ANY(string_to_array(?, ','))"),
                          {names.join(u',')});
    while (found.next()) defs.insert(found.value(0).toString(), found.value(1).toString());
    const auto current = [&](const QString &name) { return defs.value(name).contains(QLatin1String("show_trgm(")); };
    const qint64 toBuild = std::count_if(names.cbegin(), names.cend(), [&](const QString &name) { return !current(name); });
    const qint64 steps = toBuild > 0 ? toBuild + searchIndexes().size() : 0;
    qint64 done = 0;
    // Told before a long statement too, so that a window showing it is drawn meanwhile.
    const auto tell = [&](const QString &table) {
        if (steps > 0 && progressHook()) progressHook()(table, done, steps);
    };
    for (const SearchIndexDef &s : searchIndexes()) {
        bool reweighed = false;
        const auto create = [&](const QString &name, const QStringList &fields) {
            const bool built = current(name);
            if (!built) tell(s.table);
            if (defs.contains(name) && !built) run(d, QStringLiteral("DROP INDEX %1").arg(name));
            // Written into at once: posting rewrites every item row it moves, and a list of pending
            // entries, read through by every search until a vacuum empties it, made the searches
            // after the posting benchmarks up to 1.7 times as slow.
            run(d, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin (%3) WITH (fastupdate = off)")
                       .arg(name, s.table, serverTrigrams(serverSearchText(fields))));
            // Whether a text is read through the index is decided on the folded text's sampled
            // values: from a hundred of them a text in 4 274 of the 3x shop's items was taken for
            // one in 15 (and all were read, 18 ms), from a thousand for one in 8 400. Analysing the
            // items takes some seconds longer; an upgraded database is analysed at once, not when
            // a tenth of its rows have changed. The sample's index is a block range index: some
            // kilobytes, and a row written costs it a comparison or two.
            const QString sample = serverFoldedSample(name);
            run(d, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING brin ((%3))").arg(sample, s.table, serverSearchText(fields)));
            if (SqlInt(d, QStringLiteral("SELECT attstattarget FROM pg_attribute WHERE attrelid = to_regclass(?) AND attnum = 1"), 0, {sample})
                != kFoldedStatistics) {
                run(d, QStringLiteral("ALTER INDEX %1 ALTER COLUMN 1 SET STATISTICS %2").arg(sample).arg(kFoldedStatistics));
                reweighed = true;
            }
            if (!built) {
                ++done;
                tell(s.table);
            }
        };
        create(serverTrigramIndex(s, false), s.fields);
        // A picker's search finds its rows among those whose code or name holds the text, not
        // among those any of the seven fields do.
        if (!s.pickerFields.isEmpty()) create(serverTrigramIndex(s, true), s.pickerFields);
        // Once for both of a table's indexes: the items take seconds.
        if (reweighed) {
            tell(s.table);
            run(d, QStringLiteral("ANALYZE %1").arg(s.table));
        }
        ++done;
        tell(s.table);
    }
}

} // namespace

void createSearchIndexes(const QSqlDatabase &d)
{
    if (isPostgres(d)) return createServerIndexes(d);
    for (const SearchIndexDef &s : searchIndexes()) {
        const bool fresh = !sqliteTableExists(d, s.index);
        for (const QString &sql : sqliteSql(s)) run(d, sql);
        if (fresh) rebuild(d, s);
    }
}

void buildSearchIndex(const QSqlDatabase &d)
{
    createSearchIndexes(d);
    if (isPostgres(d)) return; // the server's indexes follow their tables by themselves
    for (const SearchIndexDef &s : searchIndexes()) rebuild(d, s);
}

void mergeSearchIndexes(const QSqlDatabase &d)
{
    if (isPostgres(d)) return;
    for (const SearchIndexDef &s : searchIndexes()) {
        if (!sqliteTableExists(d, s.index)) continue;
        // Every write adds a segment and the engine merges them only now and then: ten or more
        // segments, each looked up for every trigram, make a search twice as slow as one.
        if (SqlInt(d, QStringLiteral("SELECT COUNT(DISTINCT segid) FROM %1_idx").arg(s.index), 0) <= kMostSegments) continue;
        // Only quicker searches hang on it: a file another workstation keeps busy opens unmerged.
        try {
            Transaction tx(d);
            run(d, QStringLiteral("INSERT INTO %1(%1) VALUES ('optimize')").arg(s.index));
            tx.commit();
        } catch (const DbError &e) {
            qWarning("the search index %s stays unmerged: %s", qPrintable(s.index), qPrintable(e.message()));
        }
    }
}

void setSearchIndexProgress(SearchIndexProgress progress) { progressHook() = std::move(progress); }

bool isSearchIndexTable(const QString &name)
{
    for (const SearchIndexDef &s : searchIndexes())
        if (name.compare(s.index, Qt::CaseInsensitive) == 0 || name.startsWith(s.index + u'_', Qt::CaseInsensitive)) return true;
    return false;
}

namespace {
bool &indexesUsed()
{
    static bool used = true;
    return used;
}
} // namespace

void setSearchIndexesUsed(bool used) { indexesUsed() = used; }

QString searchIndexCandidates(const QSqlDatabase &d, const QString &table, const QStringList &fields, const QString &text,
                              QVariantList &binds, bool endOnly)
{
    if (!indexesUsed()) return {};
    // A trigram index finds only texts of three letters or more: a shorter one has no trigram to
    // look up, so it is searched the plain way.
    if (text.toUcs4().size() < 3) return {};
    // A letter whose other case is two letters (ß, ligatures) is matched by the filters through
    // that spelling, which the index does not fold to: such a text is searched the plain way.
    if (text.toUpper().size() != text.size() || text.toLower().size() != text.size()) return {};
    for (const SearchIndexDef &s : searchIndexes()) {
        if (s.table != table) continue;
        for (const QString &f : fields)
            if (!s.fields.contains(f)) return {};
        // The rows holding the whole text hold its end, looked up first: typing narrows at its
        // end, and a phrase's every trigram is read, a word most names begin with too.
        const qsizetype letters = text.toUcs4().size();
        qsizetype endFrom = 0;
        for (qsizetype i = 0; i < letters - kProbedEnd; ++i) endFrom += text.at(endFrom).isHighSurrogate() ? 2 : 1;
        if (isPostgres(d)) {
            // The index is weighed against the list's order on the server's sample of the folded
            // text; without pg_trgm there is no index. Only the end is looked up: the search's own
            // condition holds the rest.
            const bool picker = !s.pickerFields.isEmpty()
                                && std::all_of(fields.cbegin(), fields.cend(), [&](const QString &f) { return s.pickerFields.contains(f); });
            const QString folded = serverSearchText(picker ? s.pickerFields : s.fields);
            const QString end = serverFolded(text.mid(endFrom));
            const QString pattern = likeContainsPattern(end);
            // A text thousands of rows hold is met within the first rows of the list's order, but
            // the planner, counting this condition and the search's own as if they were unrelated,
            // expects few rows and reads them all through the index (64 ms for one item in 26 on
            // the 3x shop, 4.5 ms in the list's order): such a text goes without it. Only a text
            // in more than one row in kWalkShare: the estimate moves in steps of a thousandth of
            // the table, and a rare text taken for a common one would be looked for in every row.
            // The quick question comes from a walk that met part of its screen: the text is common
            // enough near the list's start to walk on (on the 3x shop `termék b 1`, 4 300 rows,
            // took 28 ms through the index).
            const double rows = serverTableRows(d, s.table);
            const double expected = serverEstimate(d, rows, serverTrigramIndex(s, picker), end, [&] {
                return plannerEstimate(d, s.table, folded + QStringLiteral(" LIKE ? ESCAPE '\\'"), pattern);
            });
            if (expected < 0 || (expected > kNarrowAtMost && (endOnly || expected * kWalkShare > rows))) return {};
            // The trigrams go in as the value of a subquery, out of the planner's sight, which the
            // index still takes: weighing a pattern on the thousand sampled texts cost 0.2 ms of
            // planning, as much as reading a few dozen rows, and the way through the index is
            // decided already.
            const QString plain = plainInnerTrigrams(end);
            binds << (plain.isEmpty() ? end : plain);
            return serverTrigrams(folded) + QStringLiteral(" @> ") + (plain.isEmpty() ? kInnerTrigrams : QStringLiteral("(SELECT ?::text[])"));
        }
        if (!sqliteTableExists(d, s.index)) return {};
        // The index is read once per search and its rows handed over as a list: each of the
        // list's statements (count, block, place of the current row) then looks up those rows
        // alone instead of asking the index again. A text more rows contain than kNarrowAtMost is
        // found sooner in the list's own order, where a screenful is met within the first rows.
        // The quick question takes fewer: beyond them, walking on is as quick as sorting them.
        const int most = endOnly ? kQuickAtMost : kNarrowAtMost;
        const auto probe = [&](const QString &phrase) -> std::optional<QString> {
            // One quoted phrase: every character the user typed is literal.
            QString quoted = phrase;
            quoted.replace(u'"', QLatin1String("\"\""));
            const QString match = QStringLiteral("{%1} : \"%2\"").arg(fields.join(u' '), quoted);
            QSqlQuery found = run(d, QStringLiteral("SELECT COUNT(*), group_concat(rowid) FROM (SELECT rowid FROM %1 WHERE %1 MATCH ? LIMIT ?) AS found")
                                         .arg(s.index),
                                  {match, most + 1});
            if (!found.next() || found.value(0).toInt() > most) return std::nullopt;
            return found.value(1).toString();
        };
        // The end of a longer text first; the whole text where its end is in too many rows.
        std::optional<QString> rows;
        if (endFrom > 0) {
            rows = probe(text.mid(endFrom));
            if (!rows && endOnly) return {};
        }
        if (!rows) rows = probe(text);
        if (!rows) return {};
        binds << QString(u'[' + *rows + u']');
        return QStringLiteral("rowid IN (SELECT value FROM json_each(?))");
    }
    return {};
}

} // namespace store
