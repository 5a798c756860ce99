// Running the SQL window's text on a real database: the lazy query result, the script with its
// first failure, tables of another SQLite file, and the .sql files.
#include "TestSupport.h"
#include "base/CodePage.h"
#include "sqlwindow/SqlFile.h"
#include "sqlwindow/SqlRunner.h"
#include "store/Dialect.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace sqlwindow;

namespace {

class SqlRunnerTest : public testsupport::DbTest {
protected:
    // Another database file with the given tables, each with one row.
    QString otherFile(const QString &name, const QStringList &tables)
    {
        const QString path = QDir(folder()).filePath(name);
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            d.setDatabaseName(path);
            EXPECT_TRUE(d.open());
            for (const QString &t : tables) {
                store::run(d, QStringLiteral("CREATE TABLE %1 (kod TEXT, nev TEXT)").arg(t));
                store::run(d, QStringLiteral("INSERT INTO %1 VALUES ('%1', 'sor')").arg(t));
            }
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        return path;
    }
};

} // namespace

TEST_F(SqlRunnerTest, QueryResultReadsBlocksAsTheGridAsks)
{
    const QString big = QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 600) "
                                       "SELECT x AS szam, 'a' || x AS nev FROM n");
    QueryResultModel m(db(), big);
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("nev"));
    EXPECT_EQ(m.rowCount(), QueryResultModel::kBlock);
    EXPECT_TRUE(m.canFetchMore());
    m.fetchMore();
    m.fetchMore();
    EXPECT_EQ(m.rowCount(), 600);
    EXPECT_FALSE(m.canFetchMore());
    EXPECT_TRUE(m.complete());
    EXPECT_EQ(m.data(m.index(599, 1)).toString(), QStringLiteral("a600"));
    EXPECT_FALSE(m.isTableFile());

    QueryResultModel empty(db(), QStringLiteral("SELECT * FROM cikkszam WHERE 1 = 0"));
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_GT(empty.columnCount(), 5);
}

// On a server the rows stream from a connection of the query's own: the first block shows before
// the rows that would fail are even computed, the program's statements between two blocks do not
// cut the result off, and the failing row is reported when the grid reaches it.
TEST_F(SqlRunnerTest, OnAServerTheResultStreamsBesideTheProgramsStatements)
{
    if (!testsupport::onServer()) GTEST_SKIP() << "the file reads lazily on the program's connection";
    QueryResultModel m(db(), QStringLiteral("SELECT x, 1 / (700 - x) AS hanyados FROM generate_series(1, 1000) AS g(x)"));
    EXPECT_EQ(m.rowCount(), QueryResultModel::kBlock);
    ExecSql(QStringLiteral("INSERT INTO mert (mert) VALUES ('kozben')"));
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM mert WHERE mert = 'kozben'"), 0), 1);
    m.fetchMore();
    ASSERT_EQ(m.rowCount(), 2 * QueryResultModel::kBlock);
    EXPECT_EQ(m.data(m.index(2 * QueryResultModel::kBlock - 1, 0)).toInt(), 2 * QueryResultModel::kBlock);

    // The row that fails ends the result with the failure said, not as if the rows had run out.
    QStringList failures;
    QObject::connect(&m, &QueryResultModel::readFailed, [&](const QString &text) { failures << text; });
    m.fetchMore();
    EXPECT_FALSE(m.canFetchMore());
    EXPECT_LT(m.rowCount(), 700);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QStringLiteral("division by zero"))) << failures.first().toStdString();
}

// The same Hungarian sentence on both engines, the engine's own words after it; a second statement
// behind a query is refused on both (the server would run it).
TEST_F(SqlRunnerTest, QueryFailureSaysItInHungarianWithTheEngineMessage)
{
    const struct { const char *sql; const char *sentence; const char *engine; } cases[] = {
        {"SELECT * FROM nincsilyen", "Nincs ilyen tábla az adatbázisban.", "nincsilyen"},
        {"SELECT nincsmezo FROM cikkszam", "Nincs ilyen mező.", "nincsmezo"},
        {"SELECT cikkszam FROM cikkszam WHERE", "Hibás SQL utasítás: szintaktikai hiba.", ""},
        {"SELECT cikkszam FROM cikkszam; DELETE FROM mert", "Egyszerre csak egy lekérdezés futtatható.", "multiple statements"},
    };
    const int units = SqlInt("SELECT COUNT(*) FROM mert", 0);
    for (const auto &c : cases) {
        try {
            QueryResultModel m(db(), QString::fromUtf8(c.sql));
            ADD_FAILURE() << c.sql;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.sentence))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.engine))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM mert", 0), units);
    EXPECT_EQ(sqlErrorText(QStringLiteral("x")), QStringLiteral("SQL hiba:\nx"));
}

TEST_F(SqlRunnerTest, ScriptStopsAtTheFirstFailureKeepingWhatRan)
{
    ExecSql("INSERT INTO mert (mert) VALUES ('xx')");
    QList<int> seen;
    const ScriptOutcome out = runScript(db(),
                                        splitStatements(QStringLiteral("UPDATE mert SET mert='yy' WHERE mert='xx';\n"
                                                                       "UPDATE nincsilyen SET a=1;\n"
                                                                       "DELETE FROM mert;")),
                                        [&](int n) { seen << n; });
    EXPECT_EQ(out.done, 1);
    EXPECT_TRUE(out.error.startsWith(QStringLiteral("Nincs ilyen tábla"))) << out.error.toStdString();
    EXPECT_TRUE(out.error.contains(QLatin1String("nincsilyen")));
    EXPECT_EQ(seen, QList<int>{1});
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM mert WHERE mert='yy'", 0), 1);
    EXPECT_GT(SqlInt("SELECT COUNT(*) FROM mert", 0), 1);

    const ScriptOutcome all = runScript(db(), splitStatements(QStringLiteral("DELETE FROM mert WHERE mert='yy'")));
    EXPECT_TRUE(all.ok());
    EXPECT_EQ(all.done, 1);
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM mert WHERE mert='yy'", 0), 0);
}

// The rows a script's INSERT, UPDATE and DELETE statements reached, the engine's count for each;
// other statements add nothing (the file would repeat the last change's count after them).
TEST_F(SqlRunnerTest, ScriptCountsTheRowsItsChangesReached)
{
    const struct { const char *script; bool changed; qint64 rows; } cases[] = {
        {"INSERT INTO mert (mert) VALUES ('r1'); INSERT INTO mert (mert) VALUES ('r2');", true, 2},
        {"UPDATE mert SET mert = mert || 'x' WHERE mert IN ('r1', 'r2'); SELECT 1; CREATE TABLE proba (a INTEGER);", true, 2},
        {"UPDATE mert SET mert = 'z' WHERE mert = 'nincs ilyen'", true, 0},
        {"DROP TABLE proba;", false, 0},
        {"DELETE FROM mert WHERE mert LIKE 'r_x'", true, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        const ScriptOutcome out = runScript(db(), splitStatements(QString::fromUtf8(c.script)));
        ASSERT_TRUE(out.ok()) << out.error.toStdString();
        EXPECT_EQ(out.changedAny, c.changed);
        EXPECT_EQ(out.changedRows, c.rows);
    }
}

TEST_F(SqlRunnerTest, TableFileOpensReadOnlyByNameOrAlone)
{
    const QString several = otherFile(QStringLiteral("archiv.db"), {QStringLiteral("cikkszam"), QStringLiteral("ugyfel")});
    const QString named = otherFile(QStringLiteral("ugyfel.db"), {QStringLiteral("x"), QStringLiteral("ugyfel")});
    const QString single = otherFile(QStringLiteral("egy.db"), {QStringLiteral("regi")});
    const std::pair<TableSpec, QString> cases[] = {
        {{several, QStringLiteral("UGYFEL")}, QStringLiteral("ugyfel")},
        {{named, QString()}, QStringLiteral("ugyfel")},
        {{single, QString()}, QStringLiteral("regi")},
    };
    for (const auto &[spec, table] : cases) {
        auto m = openTableFile(spec);
        ASSERT_EQ(m->rowCount(), 1) << spec.file.toStdString();
        EXPECT_EQ(m->data(m->index(0, 0)).toString(), table);
        EXPECT_TRUE(m->isTableFile());
    }
    // The connection goes with the model.
    EXPECT_EQ(QSqlDatabase::connectionNames().filter(QStringLiteral("sqlwindow_table")).size(), 0);

    const std::pair<TableSpec, const char *> failures[] = {
        {{several, QString()}, "nem tartalmaz archiv"},
        {{several, QStringLiteral("nincs")}, "nem tartalmaz nincs"},
        {{QDir(folder()).filePath(QStringLiteral("hianyzik.db")), QString()}, "nem található"},
    };
    for (const auto &[spec, part] : failures) {
        try {
            openTableFile(spec);
            ADD_FAILURE() << part;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(part))) << e.message().toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("hianyzik.db"))));
    EXPECT_EQ(QSqlDatabase::connectionNames().filter(QStringLiteral("sqlwindow_table")).size(), 0);
}

TEST_F(SqlRunnerTest, SqlFilesRoundTripAndReadOldCodePage)
{
    const QString text = QStringLiteral("-- árvíztűrő tükörfúrógép\nSELECT * FROM cikkszam;\n");
    const QString path = QDir(folder()).filePath(QStringLiteral("proba.sql"));
    QString err, back;
    ASSERT_TRUE(writeSqlFile(path, text, &err)) << err.toStdString();
    ASSERT_TRUE(readSqlFile(path, back, &err));
    EXPECT_EQ(back, text);

    QFile old(QDir(folder()).filePath(QStringLiteral("regi.sql")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(base::toWindows1250(QStringLiteral("-- őrült\r\nSELECT 1;\r\n")));
    old.close();
    ASSERT_TRUE(readSqlFile(old.fileName(), back, &err));
    EXPECT_EQ(back, QStringLiteral("-- őrült\nSELECT 1;\n"));

    EXPECT_FALSE(writeSqlFile(QDir(folder()).filePath(QStringLiteral("nincs/mappa/x.sql")), text, &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("A file nem írható")));
    EXPECT_EQ(withSqlExtension(QStringLiteral("/a/lekerdezes")), QStringLiteral("/a/lekerdezes.sql"));
    EXPECT_EQ(withSqlExtension(QStringLiteral("/a/x.txt")), QStringLiteral("/a/x.txt"));
}

// A transaction the script begins ends with the run: what it committed stays, what it left open
// (at its end or at a failure) is undone, and afterwards the program's own writes go on and last.
TEST_F(SqlRunnerTest, TheScriptsTransactionNeverOutlivesTheRun)
{
    const struct { const char *script; bool ok; bool rolledBack; const char *error; } cases[] = {
        {"BEGIN; INSERT INTO mert (mert) VALUES ('t1'); COMMIT;", true, false, ""},
        {"BEGIN TRANSACTION; INSERT INTO mert (mert) VALUES ('t2');", true, true, ""},
        {"BEGIN; UPDATE mert SET mert = 't3' WHERE mert = 't1'; INSERT INTO nincsilyen VALUES (1);", false, true, "Nincs ilyen tábla"},
        {"INSERT INTO mert (mert) VALUES ('t4'); BEGIN; INSERT INTO mert (mert) VALUES ('t5'); ROLLBACK;"
         "INSERT INTO mert (mert) VALUES ('t6');", true, false, ""},
        {"BEGIN; SAVEPOINT s; INSERT INTO mert (mert) VALUES ('t7'); ROLLBACK TO s; INSERT INTO mert (mert) VALUES ('t8');"
         "RELEASE s; END;", true, false, ""},
        {"BEGIN; INSERT INTO mert (mert) VALUES ('t9'); BEGIN;", false, true, "már nyitva"},
        {"INSERT INTO mert (mert) VALUES ('t10'); ROLLBACK;", false, false, "Nincs nyitott tranzakció"},
        {"SAVEPOINT s; INSERT INTO mert (mert) VALUES ('t11');", false, false, "csak a szkript BEGIN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        const ScriptOutcome out = runScript(db(), splitStatements(QString::fromUtf8(c.script)));
        EXPECT_EQ(out.ok(), c.ok) << out.error.toStdString();
        EXPECT_EQ(out.rolledBack, c.rolledBack);
        EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.error))) << out.error.toStdString();
        EXPECT_FALSE(store::engineInTransaction(db()));
    }
    {
        store::Transaction tx(db());
        ExecSql(db(), QStringLiteral("INSERT INTO mert (mert) VALUES ('program')"));
        tx.commit();
    }
    reopen();
    for (const char *kept : {"t1", "t4", "t6", "t8", "t10", "program"})
        EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM mert WHERE mert = ?"), 0, {QString::fromUtf8(kept)}), 1) << kept;
    for (const char *gone : {"t2", "t3", "t5", "t7", "t9", "t11"})
        EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM mert WHERE mert = ?"), 0, {QString::fromUtf8(gone)}), 0) << gone;
}

// Other database files, the file of a copy and extensions are out of the window's reach, in a
// query as in a script, and a refused statement anywhere in a script runs nothing of it. Words
// that only look alike (in a string, part of a name) run.
TEST_F(SqlRunnerTest, NothingReachesOutsideTheDatabase)
{
    const QString outside = QDir(folder()).filePath(QStringLiteral("masik.db"));
    for (const char *sql : {"ATTACH DATABASE '%1' AS masik", "attach '%1' as masik", "DETACH masik", "VACUUM INTO '%1'",
                            "vacuum main /* x */ into '%1'", "SELECT load_extension('%1')", "select \"LOAD_EXTENSION\" ('%1')",
                            "LOAD '%1'", "PREPARE TRANSACTION 'x'", "COMMIT AND CHAIN"}) {
        const QString statement = QString::fromUtf8(sql).replace(QLatin1String("%1"), outside);
        SCOPED_TRACE(statement.toStdString());
        const ScriptOutcome out = runScript(db(), splitStatements(QStringLiteral("INSERT INTO mert (mert) VALUES ('elotte');\n") + statement));
        EXPECT_TRUE(out.refused);
        EXPECT_EQ(out.done, 0);
        EXPECT_TRUE(out.error.contains(QStringLiteral("nem megengedett"))) << out.error.toStdString();
        EXPECT_THROW({ QueryResultModel m(db(), statement); }, DbError);
    }
    EXPECT_FALSE(QFile::exists(outside));
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM mert WHERE mert = 'elotte'"), -1), 0);

    QueryResultModel alike(db(), QStringLiteral("SELECT 'ATTACH x' AS attach_szoveg, 'load_extension(' AS load_extension_x"));
    EXPECT_EQ(alike.rowCount(), 1);
    EXPECT_TRUE(runScript(db(), splitStatements(QStringLiteral("UPDATE mert SET mert = mert WHERE mert = 'VACUUM INTO x';"))).ok());
}
