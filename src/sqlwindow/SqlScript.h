#pragma once
// Reading the text of the SQL window: what kind of run it asks for, the statements of a script and
// the table file of a "TABLE:" first line. Pure text work, no database.
#include <QString>
#include <QStringList>

namespace sqlwindow {

enum class RunKind {
    Table,   // first line "TABLE:<file>[:<table>]": a table of another SQLite file, read-only
    Query,   // one statement that returns rows (SELECT, or WITH ... SELECT)
    Script,  // statements separated by ';', run one by one without a result
};

// The kind of the text, by its first keyword, ignoring case and leading blanks and comments.
RunKind runKind(const QString &text);

// Splits a script at the ';' that end statements. A ';' inside a '...' string, a "..." name,
// a -- comment or a /* */ comment does not split. Each statement keeps its ';'; a last statement
// without one is kept too. Statements holding nothing but blanks and comments are dropped.
QStringList splitStatements(const QString &text);

// The first keyword of a statement in upper case, after blanks and comments ("" when none).
QString firstKeyword(const QString &statement);

// True for statements that change the table layout or the schema version: CREATE, ALTER, DROP,
// and a PRAGMA that writes user_version or schema_version. The window asks before running them.
bool changesSchema(const QString &statement);

// What a statement does to the transaction of the connection.
enum class TransactionStep {
    None,
    Begin,      // BEGIN [DEFERRED|IMMEDIATE|EXCLUSIVE] [TRANSACTION], START TRANSACTION
    Commit,     // COMMIT, END
    Rollback,   // ROLLBACK, ABORT (not ROLLBACK TO)
    Savepoint,  // SAVEPOINT, RELEASE, ROLLBACK TO: only inside a transaction the script began
};
TransactionStep transactionStep(const QString &statement);

// Why the window does not run a statement at all (a Hungarian sentence), or "" when it may run:
// it would reach files outside the database (ATTACH, DETACH, VACUUM INTO, loading an extension)
// or leave a transaction behind the run (a two-phase commit, COMMIT AND CHAIN).
QString refusal(const QString &statement);

// The table a "TABLE:" line names. A relative file is taken from baseFolder. Without a table
// name the file's base name is the table (".../cikkszam.db" opens cikkszam).
struct TableSpec {
    QString file;
    QString table;   // may be empty: the file's only table is meant
};
TableSpec parseTableLine(const QString &text, const QString &baseFolder);

} // namespace sqlwindow
