// Searches for text inside item and partner fields narrowed by the trigram index: the same rows
// as the plain condition, kept in step with every writer, built in an upgraded file.
#include "TestSupport.h"
#include "masterdata/ItemSearch.h"
#include "masterdata/Partners.h"
#include "store/Database.h"
#include "store/Dialect.h"
#include "store/Schema.h"
#include "store/SearchIndex.h"
#include "store/Sql.h"
#include "store/TextMatch.h"

#include <QSqlQuery>
#include <QTemporaryDir>

using namespace masterdata;

namespace {

const QStringList kItemFields{"cikkszam", "cikkszam_nev", "szarmazas", "termekszam", "megjegyzes", "polc", "kategoria"};

// The rows of a search read as a list reads them once its index is asked.
QStringList keys(const QSqlDatabase &d, const QString &table, const SqlCondition &search)
{
    const SqlCondition c = NarrowedNow(search);
    QSqlQuery q = store::run(d, QStringLiteral("SELECT %1 FROM %1 WHERE %2 ORDER BY %1").arg(table, c.where), c.binds);
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

void addItem(const QSqlDatabase &d, const QString &code, const QString &name, const QVariant &remark = {})
{
    ExecSql(d, QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, "
                              "fiktiv, torolve, megjegyzes) VALUES (?, ?, 'ALT', 'db', 0, 0, 0, 0, 'N', 'N', ?)"),
            {code, name, remark});
}

class SearchIndex : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const QList<QVariantList> items{
            {"TIP 10", "Tipli 6 mm", QVariant()},
            {"TIP 12", "TIPLI 8MM", "acél"},
            {"ÁRV1", "Árvíztűrő tükörfúrógép", QVariant()},
            {"arv2", "árvíztűrő TÜKÖRFÚRÓGÉP", QVariant()},
            {"ARV3", "Arviztur tukorfurogep", QVariant()},
            {"P50", "50% kedvezmény", QVariant()},
            {"P500", "500 kedvezmény_x", "5_0"},
            {"ŐZ-1", "Őzike \"díszlet\"", "ő*z?[a]"},
            {"KÖZ", "Közép  két szóközzel", QVariant()},
        };
        for (const QVariantList &i : items) addItem(db(), i[0].toString(), i[1].toString(), i[2]);
        const QList<QVariantList> partners{
            {1, "Kovács és Társa Bt", "Kiss Ödön", "06-1/234", "I"},
            {2, "KOVÁCS SZÁLLÍTÓ", "Nagy Éva", "+36 30 111", "I"},
            {3, "kovacs_50%", "ödön", "30 111", "I"},
        };
        for (const QVariantList &p : partners)
            ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, kapcsolat, telefon, vevo, torolve) VALUES (?, ?, ?, ?, ?, 'N')"), p);
    }
};

// Drops the index as a file of the previous layout lacks it: the searches take their plain path.
void dropIndex(const QSqlDatabase &d)
{
    for (const char *t : {"cikkszam_kereso", "ugyfel_kereso"}) {
        for (const char *w : {"_i", "_d", "_u"}) ExecSql(d, QStringLiteral("DROP TRIGGER %1%2").arg(t, w));
        ExecSql(d, QStringLiteral("DROP TABLE %1").arg(t));
    }
}

// Accents and case in either spelling, % and _ typed as text, two-letter fragments (the plain
// path), codes and names with spaces, quotes and glob characters: every search narrowed by the
// index gives the rows it gives without it.
TEST_F(SearchIndex, NarrowedSearchesGiveThePlainRows)
{
    const char *texts[] = {"tipli", "TIPLI", "ipl", "tip 1", "P 1", "árvíz", "ÁRVÍZ", "arviz", "tükörfúró", "TÜKÖR", "ŐZI", "őz",
                           "ti", "Á", "50%", "0%", "_x", "5_0", "y_x", "%", "___", "\"díszlet\"", "díszlet\"", "ő*z", "?[a]",
                           "p  k", "ép  k", "acél", "ACÉL", "nincs ilyen", "ALT", "mm", "6 mm", "kovács", "KOVÁCS", "ödön",
                           "ÖDÖN", "s_5", "30 111", "1/2", "és t", "ov", "éva", "strasse", "straße"};
    const auto all = [&] {
        QList<QStringList> out;
        for (const char *t : texts) {
            const QString text = QString::fromUtf8(t);
            const PartnerFilter partners = partnerFilter(true, text);
            out << keys(db(), "cikkszam", PickerFilter(ItemPickKind::PickItem, false, text))
                << keys(db(), "cikkszam", DetailedSearchFilter(SearchTarget::Items, SearchMethod::Anywhere, text))
                << keys(db(), "ugyfel", DetailedSearchFilter(SearchTarget::Customers, SearchMethod::Anywhere, text))
                << keys(db(), "ugyfel", partners);
        }
        return out;
    };
    const QList<QStringList> narrowed = all();
    // Some of the rows, spelled out: accents fold in case only, spaces and % are text.
    EXPECT_EQ(keys(db(), "cikkszam", PickerFilter(ItemPickKind::PickItem, false, "árvíz")), (QStringList{"arv2", "ÁRV1"}));
    EXPECT_EQ(keys(db(), "cikkszam", PickerFilter(ItemPickKind::PickItem, false, "tip 1")), (QStringList{"TIP 10", "TIP 12"}));
    EXPECT_EQ(keys(db(), "cikkszam", PickerFilter(ItemPickKind::PickItem, false, "0%")), QStringList{"P50"});
    const PartnerFilter f = partnerFilter(true, "s_5");
    EXPECT_EQ(keys(db(), "ugyfel", f), QStringList{"3"});
    // Read through the index: its rows handed over on a file, its folded text on the server.
    const char *byIndex = store::isPostgres(db()) ? "show_trgm(" : "json_each";
    EXPECT_TRUE(NarrowedNow(partnerFilter(true, "kovács")).where.contains(byIndex));
    EXPECT_TRUE(NarrowedNow(PickerFilter(ItemPickKind::PickItem, false, "tipli")).where.contains(byIndex));
    // The index serves three letters or more of its own fields.
    QVariantList binds;
    EXPECT_FALSE(store::searchIndexCandidates(db(), "cikkszam", {"cikkszam"}, "tip", binds).isEmpty());
    EXPECT_TRUE(store::searchIndexCandidates(db(), "cikkszam", {"cikkszam"}, "ti", binds).isEmpty());
    EXPECT_TRUE(store::searchIndexCandidates(db(), "cikkszam", {"hiperlink"}, "tipli", binds).isEmpty());
    store::setSearchIndexesUsed(false);
    const QList<QStringList> plain = all();
    store::setSearchIndexesUsed(true);
    for (int i = 0; i < narrowed.size(); ++i)
        EXPECT_EQ(narrowed[i], plain[i]) << texts[i / 4] << ", search " << i % 4;
}

// Fields and texts for the file's own contains-functions, held against the SQL they stand for.
const QStringList kMatchFields{QString::fromUtf8("Árvíztűrő tükörfúrógép"), QString::fromUtf8("ÁRVÍZTŰRŐ"), QString::fromUtf8("árvÍz"),
                               "50% kedvezmény_x", QString::fromUtf8("ő*z?[a]"), QString::fromUtf8("Straße"), "STRASSE", "",
                               QString::fromUtf8("ǅemal"), QString::fromUtf8("𝔘nicode 𝔘"), "TIPLI 8MM", "Tipli 8 mm",
                               "06-1-1001234", "back\\slash", QString::fromUtf8("Kiss Ödön")};
const QStringList kMatchTexts{QString::fromUtf8("árvíz"), QString::fromUtf8("ÁRVÍZ"), QString::fromUtf8("rví"), "50%", "_x",
                              QString::fromUtf8("*z?["), QString::fromUtf8("ß"), "ss", "", QString::fromUtf8("ǅ"),
                              QString::fromUtf8("ǆ"), QString::fromUtf8("𝔘"), QString::fromUtf8("e 𝔘"), "mm", "tipli 8", "pli 8m", "x",
                              "1-1001", "k\\s", "%", "_", QString::fromUtf8("ödön"), QString::fromUtf8("ÖDÖN"), QString::fromUtf8("s ö")};

// The file's contains-searches compare with CONTAINS_CI instead of the GLOB pattern they had
// ([aA] for each letter): the same answer for every field and text, NULL for a NULL field.
TEST_F(SearchIndex, ContainsIgnoringCaseAnswersAsTheGlobPatternDid)
{
    SKIP_ON_SERVER();
    const auto glob = [](const QString &text) {
        QString p = "*";
        for (QChar c : text) {
            const QChar lower = c.toLower(), upper = c.toUpper();
            if (lower != upper) p += '[' + QString(lower) + QString(upper) + ']';
            else if (c == '*' || c == '?' || c == '[') p += '[' + QString(c) + ']';
            else p += c;
        }
        return p + '*';
    };
    for (const QString &field : kMatchFields)
        for (const QString &text : kMatchTexts)
            EXPECT_EQ(SqlInt(db(), "SELECT CONTAINS_CI(?, ?)", -1, {field, text}), SqlInt(db(), "SELECT ? GLOB ?", -2, {field, glob(text)}))
                << field.toStdString() << " / " << text.toStdString();
    EXPECT_TRUE(store::run(db(), "SELECT CONTAINS_CI(NULL, 'a')").next());
    EXPECT_TRUE(SqlText(db(), "SELECT typeof(CONTAINS_CI(NULL, 'a'))", "").contains("null"));
}

// On the server a field is upper-cased only when it holds the text's caseless run (its digits and
// signs as typed): the same answer as the upper-cased test alone, for every field and text.
TEST_F(SearchIndex, TheServersCaselessRunTestChangesNoAnswer)
{
    const struct {
        const char *text, *run;
    } runs[] = {{"termék b 12", " 12"}, {"c0045", "0045"}, {"ab", ""}, {"a b", ""}, {"1-100123", "1-100123"},
                {"50%", "50%"}, {"ő 5_0", " 5_0"}, {"k 9 x 99", " 9 "}, {"Ödön", ""}};
    for (const auto &r : runs) EXPECT_EQ(store::caselessRun(QString::fromUtf8(r.text)), QString::fromUtf8(r.run)) << r.text;
    if (!testsupport::onServer()) return;
    for (const QString &field : kMatchFields)
        for (const QString &text : kMatchTexts) {
            QVariantList binds;
            const QString cond = store::serverContains("f", text, binds);
            binds << field;
            EXPECT_EQ(SqlInt(db(), "SELECT CASE WHEN " + cond + " THEN 1 ELSE 0 END FROM (SELECT CAST(? AS text) AS f) AS t", -1, binds),
                      SqlInt(db(), "SELECT CASE WHEN UPPER(?) LIKE ? ESCAPE '\\' THEN 1 ELSE 0 END", -2,
                             {field, '%' + store::likeEscape(text.toUpper()) + '%'}))
                << field.toStdString() << " / " << text.toStdString();
        }
    // The partner filter tests its run before its pair of folded tests.
    for (const char *t : {"06-1/234", "30 111", "1/2", "kovács és", "s_5", "50%", "+36 30", "ödön"}) {
        const QString text = QString::fromUtf8(t);
        const QString up = '%' + store::likeEscape(text.toUpper()) + '%', low = '%' + store::likeEscape(text.toLower()) + '%';
        QVariantList binds;
        QStringList parts;
        for (const char *f : {"ugyfel_nev", "kapcsolat", "telefon"}) {
            parts << QStringLiteral("(UPPER(%1) LIKE ? ESCAPE '\\') OR (LOWER(%1) LIKE ? ESCAPE '\\')").arg(f);
            binds << up << low;
        }
        const SqlCondition plain{"torolve = 'N' AND vevo = 'I' AND (" + parts.join(" OR ") + ")", binds};
        EXPECT_EQ(keys(db(), "ugyfel", partnerFilter(true, text)), keys(db(), "ugyfel", plain)) << t;
    }
}

// The partner filter's CONTAINS_LIKE(upper, lower, field, ...) on the file answers as the pair of
// LIKE tests it stands for, per field (accented letters in the case typed only), NULL fields never.
TEST_F(SearchIndex, ContainsLikeAnswersAsTheLikePairDid)
{
    SKIP_ON_SERVER();
    for (const QString &field : kMatchFields)
        for (const QString &text : kMatchTexts) {
            const QString up = '%' + store::likeEscape(text.toUpper()) + '%', low = '%' + store::likeEscape(text.toLower()) + '%';
            EXPECT_EQ(SqlInt(db(), "SELECT CONTAINS_LIKE(?, ?, ?)", -1, {text.toUpper(), text.toLower(), field}),
                      SqlInt(db(), "SELECT (UPPER(?) LIKE ? ESCAPE '\\') OR (LOWER(?) LIKE ? ESCAPE '\\')", -2, {field, up, field, low}))
                << field.toStdString() << " / " << text.toStdString();
        }
    EXPECT_EQ(SqlInt(db(), "SELECT CONTAINS_LIKE('ÖDÖN', 'ödön', NULL, 'Kiss Ödön')", -1), 0);
    EXPECT_EQ(SqlInt(db(), "SELECT CONTAINS_LIKE('ÖDÖN', 'ödön', NULL, 'Kiss Ödön', 'ÖDöN', 'az ÖDÖN Bt')", -1), 1);
    EXPECT_EQ(SqlInt(db(), "SELECT CONTAINS_LIKE('ÖDÖN', 'ödön', 'kiss ödön')", -1), 1);
    EXPECT_EQ(SqlInt(db(), "SELECT CONTAINS_LIKE('A', 'a', NULL, NULL)", -1), 0);
}

// The quick question asks about a long text's end only, and takes at most 500 rows; the full one
// looks the whole text up when its end is in more rows than the index hands over.
TEST_F(SearchIndex, TheQuickQuestionAsksAboutALongTextsEndOnly)
{
    SKIP_ON_SERVER();
    ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, fiktiv, torolve) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
            "SELECT 'A' || i, 'Alkatrész x' || i, 'ALT', 'db', 0, 0, 0, 0, 'N', 'N' FROM n");
    addItem(db(), "CS1", "Csavar alkatrész x");
    const QStringList fields{"cikkszam", "cikkszam_nev"};
    QVariantList binds;
    EXPECT_TRUE(store::searchIndexCandidates(db(), "cikkszam", fields, "var alkatrész x", binds, true).isEmpty());
    const QString full = store::searchIndexCandidates(db(), "cikkszam", fields, "var alkatrész x", binds);
    ASSERT_FALSE(full.isEmpty());
    EXPECT_EQ(keys(db(), "cikkszam", {full, binds}).size(), 601);
    binds.clear();
    const QString quick = store::searchIndexCandidates(db(), "cikkszam", fields, "csavar", binds, true);
    ASSERT_FALSE(quick.isEmpty());
    EXPECT_EQ(keys(db(), "cikkszam", {quick, binds}), QStringList{"CS1"});
}

// Rows written by plain SQL (another program, the SQL window) are found by what they hold now.
TEST_F(SearchIndex, EveryWriterKeepsTheIndexInStep)
{
    const auto picked = [&](const char *text) { return keys(db(), "cikkszam", PickerFilter(ItemPickKind::PickItem, false, text)); };
    addItem(db(), "ÚJ1", "Csavarhúzó");
    EXPECT_EQ(picked("csavar"), QStringList{"ÚJ1"});
    ExecSql("UPDATE cikkszam SET cikkszam_nev = 'Fogó' WHERE cikkszam = 'ÚJ1'");
    EXPECT_TRUE(picked("csavar").isEmpty());
    EXPECT_EQ(picked("fogó"), QStringList{"ÚJ1"});
    ExecSql("UPDATE cikkszam SET cikkszam = 'UJ2' WHERE cikkszam = 'ÚJ1'");
    EXPECT_EQ(picked("fogó"), QStringList{"UJ2"});
    ExecSql("UPDATE cikkszam SET db = 5 WHERE cikkszam = 'UJ2'");
    EXPECT_EQ(picked("fogó"), QStringList{"UJ2"});
    ExecSql("DELETE FROM cikkszam WHERE cikkszam = 'UJ2'");
    EXPECT_TRUE(picked("fogó").isEmpty());
    ExecSql("UPDATE ugyfel SET kapcsolat = 'Fekete Péter' WHERE ugyfel = 2");
    const PartnerFilter f = partnerFilter(true, "fekete");
    EXPECT_EQ(keys(db(), "ugyfel", {f.where, f.binds}), QStringList{"2"});
    if (!testsupport::onServer()) // the index agrees with its table row for row
        EXPECT_NO_THROW(ExecSql("INSERT INTO cikkszam_kereso(cikkszam_kereso) VALUES ('integrity-check')"));
}

// On the server one index per searched table, on the folded text of all its searched fields, one
// more on the item picker's two, and every narrowed search can be served by one of them (the
// planner is made to show it, the test tables being too small for it to choose the index itself).
TEST_F(SearchIndex, ServerHasTrigramIndexesThatEverySearchCanUse)
{
    if (!testsupport::onServer()) GTEST_SKIP() << "the server's indexes";
    if (SqlInt(db(), "SELECT COUNT(*) FROM pg_extension WHERE extname = 'pg_trgm'", 0) == 0)
        GTEST_SKIP() << "pg_trgm is not installed on this server";
    EXPECT_EQ(SqlText(db(), "SELECT string_agg(indexname, ' ' ORDER BY indexname) FROM pg_indexes WHERE indexdef LIKE '%show_trgm(%'", ""),
              "cikkszam_kereso_trgm cikkszam_kereso_valaszto_trgm ugyfel_kereso_trgm");
    // Weighed on a thousand sampled values of the folded text, not the default hundred.
    EXPECT_EQ(SqlText(db(), "SELECT string_agg(i.indexname, ' ' ORDER BY i.indexname) FROM pg_indexes i JOIN pg_attribute a "
                            "ON a.attrelid = to_regclass(i.indexname) WHERE a.attnum = 1 AND a.attstattarget = 1000", ""),
              "cikkszam_kereso_trgm_minta cikkszam_kereso_valaszto_trgm_minta ugyfel_kereso_trgm_minta");
    struct Search {
        QString table;
        QStringList fields;
        QString index;
    };
    const QList<Search> searches{{"cikkszam", {"cikkszam", "cikkszam_nev"}, "cikkszam_kereso_valaszto_trgm"},
                                 {"cikkszam", {"cikkszam_nev"}, "cikkszam_kereso_valaszto_trgm"},
                                 {"cikkszam", kItemFields, "cikkszam_kereso_trgm"},
                                 {"ugyfel", {"ugyfel_nev", "kapcsolat", "telefon"}, "ugyfel_kereso_trgm"}};
    ExecSql("SET enable_seqscan = off");
    for (const auto &[table, fields, index] : searches) {
        QVariantList binds;
        QString where = store::searchIndexCandidates(db(), table, fields, "kov", binds);
        ASSERT_EQ(binds.size(), 1);
        where.replace("?", "'" + binds[0].toString() + "'");
        QSqlQuery plan = store::run(db(), QStringLiteral("EXPLAIN SELECT 1 FROM %1 WHERE %2").arg(table, where));
        QString lines;
        while (plan.next()) lines += plan.value(0).toString() + '\n';
        EXPECT_TRUE(lines.contains(index + ' ')) << lines.toStdString();
    }
    ExecSql("SET enable_seqscan = on");

    // A database whose index was looked up with pg_trgm's LIKE (its words not joined, joined with
    // translate() or with replace()) gets the new one on open.
    for (const char *older : {"UPPER(cikkszam_nev)", "translate(UPPER(cikkszam_nev), ' ', 'q')", "replace(UPPER(cikkszam_nev), ' ', 'q')"}) {
        ExecSql("DROP INDEX cikkszam_kereso_trgm");
        ExecSql(QStringLiteral("CREATE INDEX cikkszam_kereso_trgm ON cikkszam USING gin ((%1) gin_trgm_ops) WITH (fastupdate = off)").arg(older));
        ExecSql("UPDATE mirabox_verzio SET verzio = ?", {store::kSchemaVersion - 1});
        reopen();
        const QString def = SqlText(db(), "SELECT indexdef FROM pg_indexes WHERE indexname = 'cikkszam_kereso_trgm'", "");
        EXPECT_TRUE(def.contains("show_trgm(") && def.contains("szarmazas") && !def.contains("gin_trgm_ops") && def.contains("fastupdate=off"))
            << def.toStdString();
    }
    // Whoever waits is told how far the building got: after the index, after each table's
    // analysis; nothing where nothing is built.
    QList<qint64> told;
    store::setSearchIndexProgress([&](const QString &, qint64 done, qint64 total) { told << done * 100 / total; });
    const auto reopenOlder = [&] {
        ExecSql("UPDATE mirabox_verzio SET verzio = ?", {store::kSchemaVersion - 1});
        reopen();
        return std::exchange(told, {});
    };
    ExecSql("DROP INDEX cikkszam_kereso_trgm");
    EXPECT_EQ(reopenOlder(), (QList<qint64>{0, 33, 66, 100}));
    EXPECT_EQ(reopenOlder(), QList<qint64>{});
    store::setSearchIndexProgress({});
    QVariantList binds;
    const QString where = store::searchIndexCandidates(db(), "cikkszam", {"cikkszam", "cikkszam_nev"}, "k 9-1", binds);
    ASSERT_EQ(binds.size(), 1);
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM (SELECT 'X' AS cikkszam, 'Csavar K 9-12' AS cikkszam_nev, NULL AS szarmazas, "
                                          "NULL AS termekszam, NULL AS megjegyzes, NULL AS polc, NULL AS kategoria) AS c WHERE %1")
                                  .arg(where),
                     -1, binds),
              1);
}

// On the server a text thousands of items hold is left to the list's order, which meets a screenful
// within its first rows; the planner would read every one of them through the index.
TEST_F(SearchIndex, OnTheServerATextMostItemsHoldGoesWithoutTheIndex)
{
    if (!testsupport::onServer()) GTEST_SKIP() << "the server's planner";
    if (SqlInt(db(), "SELECT COUNT(*) FROM pg_extension WHERE extname = 'pg_trgm'", 0) == 0)
        GTEST_SKIP() << "pg_trgm is not installed on this server";
    for (const auto &[prefix, name, n] : {std::tuple{"A", "Alma O'Brian ", 6000}, std::tuple{"K", "Körte ", 20}})
        ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, fiktiv, torolve, db) "
                               "SELECT ? || i, ? || i, 'ALT', 'db', 0, 0, 0, 'N', 'N', 0 FROM generate_series(1, ?) AS i"),
                {prefix, QString::fromUtf8(name), n});
    ExecSql("ANALYZE cikkszam");
    const QStringList fields{"cikkszam", "cikkszam_nev"};
    QVariantList binds;
    EXPECT_EQ(store::searchIndexCandidates(db(), "cikkszam", fields, "alma o'b", binds), "");
    EXPECT_TRUE(binds.isEmpty());
    EXPECT_NE(store::searchIndexCandidates(db(), "cikkszam", fields, QString::fromUtf8("körte 1"), binds), "");
    EXPECT_EQ(binds.size(), 1);
    // Weighed on the server's sample as of its last analysis: once thousands of pears are in and
    // analysed, the same connection walks for them.
    ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, fiktiv, torolve, db) "
            "SELECT 'KK' || i, 'Körte ' || i, 'ALT', 'db', 0, 0, 0, 'N', 'N', 0 FROM generate_series(1, 20000) AS i");
    ExecSql("ANALYZE cikkszam");
    binds.clear();
    EXPECT_EQ(store::searchIndexCandidates(db(), "cikkszam", fields, QString::fromUtf8("körte 1"), binds), "");
    EXPECT_TRUE(binds.isEmpty());
}

// A file of the previous layout gets the index built from the rows it holds.
TEST(SearchIndexUpgrade, PreviousLayoutGetsTheIndexBuilt)
{
    SKIP_ON_SERVER();
    QTemporaryDir dir;
    {
        QSqlDatabase d = store::openDatabase(dir.path(), "old");
        dropIndex(d);
        addItem(d, "TIP1", "Tipli 6 mm");
        ExecSql(d, "PRAGMA user_version=7");
        EXPECT_FALSE(d.tables().contains("cikkszam_kereso"));
    }
    store::closeDatabase("old");
    {
        QSqlDatabase d = store::openDatabase(dir.path(), "old");
        EXPECT_EQ(SqlInt(d, "PRAGMA user_version", -1), store::kSchemaVersion);
        QVariantList binds;
        const QString narrowed = store::searchIndexCandidates(d, "cikkszam", {"cikkszam_nev"}, "ipl", binds);
        ASSERT_FALSE(narrowed.isEmpty());
        EXPECT_EQ(keys(d, "cikkszam", {narrowed, binds}), QStringList{"TIP1"});
        addItem(d, "TIP2", "Tipli 8 mm");
        EXPECT_EQ(keys(d, "cikkszam", PickerFilter(ItemPickKind::PickItem, false, "tipli", d)), (QStringList{"TIP1", "TIP2"}));
        // Rows written past the index (triggers dropped) are found again after a rebuild.
        ExecSql(d, "DROP TRIGGER cikkszam_kereso_i");
        addItem(d, "TIP3", "Tipli 10 mm");
        store::buildSearchIndex(d);
        EXPECT_EQ(keys(d, "cikkszam", PickerFilter(ItemPickKind::PickItem, false, "tipli", d)), (QStringList{"TIP1", "TIP2", "TIP3"}));
    }
    store::closeDatabase("old");
}

// Items written one by one over the months leave the index in many segments; opening the file
// merges them, and the searches find the same rows.
TEST(SearchIndexUpgrade, AnIndexLeftInManySegmentsIsMergedWhenTheFileIsOpened)
{
    SKIP_ON_SERVER();
    QTemporaryDir dir;
    const auto segments = [](const QSqlDatabase &d) { return SqlInt(d, "SELECT COUNT(DISTINCT segid) FROM cikkszam_kereso_idx", -1); };
    {
        QSqlDatabase d = store::openDatabase(dir.path(), "worn");
        ExecSql(d, "INSERT INTO cikkszam_kereso(cikkszam_kereso, rank) VALUES ('automerge', 0)");
        for (int i = 0; i < 12; ++i) addItem(d, QStringLiteral("TIP%1").arg(i), QStringLiteral("Tipli %1 mm").arg(i));
        EXPECT_GT(segments(d), 8);
    }
    store::closeDatabase("worn");
    {
        QSqlDatabase d = store::openDatabase(dir.path(), "worn");
        EXPECT_EQ(segments(d), 1);
        EXPECT_EQ(keys(d, "cikkszam", PickerFilter(ItemPickKind::PickItem, false, "pli 1", d)), (QStringList{"TIP1", "TIP10", "TIP11"}));
    }
    store::closeDatabase("worn");
}

} // namespace
