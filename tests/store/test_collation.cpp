// Hungarian name order: the collation every connection registers, the indexes built on it and the
// upgrade of an older database to them.
#include "TestSupport.h"
#include "store/Collation.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>

namespace {

class CollationTest : public testsupport::DbTest {};

QStringList namesInOrder(const QString &sql, const QVariantList &binds = {})
{
    QStringList out;
    QSqlQuery q = store::run(sql, binds);
    while (q.next()) out << q.value(0).toString();
    return out;
}

void insertPartner(const QString &name)
{
    ExecSql("INSERT INTO ugyfel (ugyfel_nev, vevo, torolve) VALUES (?, 'I', 'N')", {name});
}

} // namespace

// The engine's order through the name index and the C++ order agree with a Hungarian dictionary:
// accents beside their letter, ö/ő after o, ü/ű after u, the double letters after their first
// letter, case ignored.
TEST_F(CollationTest, NamesSortInHungarianAlphabeticalOrderThroughTheIndex)
{
    const QStringList expected{"alma", "Ásó nyéllel", "cukor", "csavar", "eper",   "Építő Mester Kft.", "olló", "Öntöző",
                               "őz",   "Ugró",        "ügyes", "ŰRHAJÓ", "zab",    "Zöldkert Bt.",      "zsák"};
    QStringList shuffled = expected;
    std::reverse(shuffled.begin(), shuffled.end());
    for (const QString &n : shuffled) insertPartner(n);

    const QString sql = "SELECT ugyfel_nev FROM ugyfel WHERE vevo = 'I' AND torolve = 'N' ORDER BY ugyfel_nev COLLATE "
                        + store::nameCollation() + ", ugyfel";
    EXPECT_EQ(namesInOrder(sql).join(" | ").toStdString(), expected.join(" | ").toStdString());
    QSqlQuery plan = store::run("EXPLAIN QUERY PLAN " + sql);
    QString planText;
    while (plan.next()) planText += plan.value(3).toString() + u'\n';
    EXPECT_TRUE(planText.contains("idx_ugyfel_nev_hu")) << planText.toStdString();
    EXPECT_FALSE(planText.contains("TEMP B-TREE")) << planText.toStdString();

    QStringList sorted = shuffled;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return store::compareNames(a, b) < 0; });
    EXPECT_EQ(sorted.join(" | ").toStdString(), expected.join(" | ").toStdString());
    EXPECT_EQ(store::compareNames("Ásó nyéllel", "ÁSÓ NYÉLLEL"), 0);
    EXPECT_LT(store::compareNames("Ásó nyéllel", "Ásó nyéllel 2"), 0);
}

// A prefix is one range of the name index: [prefix, upper bound) holds every name that begins
// with it, double letters included ("c" reaches "csavar").
TEST_F(CollationTest, APrefixRangeHoldsEveryNameBeginningWithIt)
{
    for (const QString &n : {"cukor", "csavar", "Cseresznye", "dió", "dzsem", "gomba", "gyufa", "szög", "Zöldség", "zsák", "Építő"})
        insertPartner(n);
    struct Case { QString prefix; QStringList names; };
    const QList<Case> cases{
        {"c", {"cukor", "csavar", "Cseresznye"}},
        {"cs", {"csavar", "Cseresznye"}},
        {"d", {"dió", "dzsem"}},
        {"g", {"gomba", "gyufa"}},
        {"s", {"szög"}},
        {"z", {"Zöldség", "zsák"}},
        {"ép", {"Építő"}},
        {"ÉPÍ", {"Építő"}},
        {"x", {}},
    };
    const QString sql = "SELECT ugyfel_nev FROM ugyfel WHERE vevo = 'I' AND torolve = 'N' AND ugyfel_nev COLLATE %1 >= ? "
                        "AND ugyfel_nev COLLATE %1 < ? ORDER BY ugyfel_nev COLLATE %1";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        EXPECT_EQ(namesInOrder(sql.arg(store::nameCollation()), {c.prefix, store::nameUpperBound(c.prefix)}).join(" | ").toStdString(),
                  c.names.join(" | ").toStdString());
    }
}

// An older database gets the name indexes when it is opened, and loses the ones they replace.
TEST_F(CollationTest, AnOlderDatabaseIsUpgradedToTheNameIndexes)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Data");
    {
        QSqlDatabase d = store::openDatabase(folder, "older");
        store::run(d, "DROP INDEX idx_cikkszam_nev_hu");
        store::run(d, "DROP INDEX idx_ugyfel_nev_hu");
        store::run(d, "CREATE INDEX idx_ugyfel_lista ON ugyfel (vevo, torolve, ugyfel_nev COLLATE NOCASE)");
        store::run(d, "PRAGMA user_version=5");
    }
    store::closeDatabase("older");
    QSqlDatabase d = store::openDatabase(folder, "older");
    EXPECT_EQ(SqlInt(d, "PRAGMA user_version", 0), store::kSchemaVersion);
    const QString indexes = SqlText(d, "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = 'index' "
                                       "AND name IN ('idx_cikkszam_nev_hu', 'idx_ugyfel_nev_hu', 'idx_ugyfel_lista') ORDER BY name)", {});
    EXPECT_EQ(indexes, "idx_cikkszam_nev_hu idx_ugyfel_nev_hu");
    // The program's own connections know the collation: checks and writes of the name tables work.
    EXPECT_EQ(SqlText(d, "PRAGMA integrity_check", {}), "ok");
    store::run(d, "INSERT INTO ugyfel (ugyfel_nev, vevo, torolve) VALUES ('Építő Kft.', 'I', 'N')");
    EXPECT_EQ(SqlText(d, "SELECT ugyfel_nev FROM ugyfel WHERE ugyfel_nev = 'Építő Kft.'", {}), "Építő Kft.");
    d = QSqlDatabase();
    store::closeDatabase("older");
}
