// Reading the SQL window's text: statement splitting, the kind of run, schema-changing statements
// and the TABLE: line.
#include "sqlwindow/SqlScript.h"

#include <gtest/gtest.h>

using namespace sqlwindow;

namespace {

struct SplitCase {
    const char *name;
    const char *text;
    QStringList statements;
};

} // namespace

// Each case expects a statement to keep its own semicolon and lose its leading blanks. A comment
// after a semicolon goes with the next statement. Pieces holding only blanks or comments are
// dropped. Quotes, quoted names and comments hide their semicolons, and an unclosed quote takes
// the rest of the text. A trigger's BEGIN … END body stays one statement.
TEST(SqlScript, SplitsAtStatementEndsOnly)
{
    // An empty expected list means the whole text yields no statement to run.
    const SplitCase cases[] = {
        {"two statements", "UPDATE a SET x=1; DELETE FROM b;", {"UPDATE a SET x=1;", "DELETE FROM b;"}},
        {"semicolon in a string", "INSERT INTO t VALUES ('a;b'); SELECT 1;", {"INSERT INTO t VALUES ('a;b');", "SELECT 1;"}},
        {"doubled quote in a string", "UPDATE t SET n='O''Neil; Bt.';", {"UPDATE t SET n='O''Neil; Bt.';"}},
        {"semicolon in a quoted name", "UPDATE \"x;y\" SET a=1;", {"UPDATE \"x;y\" SET a=1;"}},
        {"line comment", "UPDATE t SET a=1; -- done; really\nUPDATE t SET a=2;", {"UPDATE t SET a=1;", "-- done; really\nUPDATE t SET a=2;"}},
        {"block comment", "/* a; b */ UPDATE t SET a=1;", {"/* a; b */ UPDATE t SET a=1;"}},
        {"no trailing semicolon", "UPDATE cikkszam SET db=0", {"UPDATE cikkszam SET db=0"}},
        {"last one without semicolon", "DELETE FROM a;\nDELETE FROM b", {"DELETE FROM a;", "DELETE FROM b"}},
        {"empty statements and a comment tail", " ; ;\n-- the end\n", {}},
        {"unclosed string keeps the rest", "UPDATE t SET a='x; y", {"UPDATE t SET a='x; y"}},
        {"trigger body stays whole",
         "CREATE TRIGGER tr AFTER INSERT ON a BEGIN UPDATE b SET n=n+1; DELETE FROM c; END; SELECT 1;",
         {"CREATE TRIGGER tr AFTER INSERT ON a BEGIN UPDATE b SET n=n+1; DELETE FROM c; END;", "SELECT 1;"}},
    };
    // Whole lists are compared, so a missing, extra or reordered statement fails, and the case
    // name shows which input failed.
    for (const SplitCase &c : cases) EXPECT_EQ(splitStatements(QString::fromUtf8(c.text)), c.statements) << c.name;
}

TEST(SqlScript, RunKindFollowsTheFirstKeyword)
{
    // Query needs SELECT as the first keyword after comments, or a WITH whose main statement is a
    // SELECT. "selected_items" shows that the keyword must match as a whole word, not as a prefix.
    // The TABLE: prefix is matched in any case, and empty text runs as a script.
    const std::pair<const char *, RunKind> cases[] = {
        {"select * from cikkszam", RunKind::Query},
        {"  -- list\n/* all */ SELECT 1", RunKind::Query},
        {"WITH x AS (SELECT 1) SELECT * FROM x", RunKind::Query},
        {"WITH x AS (SELECT 1) DELETE FROM t WHERE a IN x", RunKind::Script},
        {"TABLE:/tmp/a.db", RunKind::Table},
        {"table: other.db", RunKind::Table},
        {"UPDATE cikkszam SET db=0", RunKind::Script},
        {"selected_items", RunKind::Script},
        {"", RunKind::Script},
    };
    for (const auto &[text, kind] : cases) EXPECT_EQ(runKind(QString::fromUtf8(text)), kind) << text;
}

TEST(SqlScript, SchemaChangesAreRecognised)
{
    const std::pair<const char *, bool> cases[] = {
        {"DROP TABLE cikkszam;", true},
        {"  /* x */ drop index i;", true},
        {"ALTER TABLE a ADD COLUMN b;", true},
        {"CREATE TABLE t (a);", true},
        {"PRAGMA user_version = 1;", true},
        {"pragma schema_version=7", true},
        {"PRAGMA user_version;", false},
        {"PRAGMA integrity_check;", false},
        {"UPDATE t SET note='DROP TABLE x';", false},
        {"DELETE FROM cikkszam;", false},
    };
    for (const auto &[text, changes] : cases) EXPECT_EQ(changesSchema(QString::fromUtf8(text)), changes) << text;
}

TEST(SqlScript, TableLineNamesFileAndTable)
{
    struct Case { const char *text; const char *file; const char *table; };
    const Case cases[] = {
        {"TABLE:/arch/cikkszam.db", "/arch/cikkszam.db", ""},
        {"TABLE: /arch/mirabox.db:cikkszam \nignored", "/arch/mirabox.db", "cikkszam"},
        {"table:../Data_eles/mirabox.db:ugyfel;", "/work/Data_eles/mirabox.db", "ugyfel"},
        {"TABLE:regi.db", "/work/Data/regi.db", ""},
    };
    for (const Case &c : cases) {
        const TableSpec s = parseTableLine(QString::fromUtf8(c.text), QStringLiteral("/work/Data"));
        EXPECT_EQ(s.file, QString::fromUtf8(c.file)) << c.text;
        EXPECT_EQ(s.table, QString::fromUtf8(c.table)) << c.text;
    }
}
