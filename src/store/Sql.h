#pragma once
// The store's SQL helpers. Every value goes in as a bound parameter; SQL text is never built
// from user input. Failures throw DbError with the engine's message.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};

namespace store {

// What a flow shows for a failed store: its own first line (which blames the input), then the
// store's reason. A lost server connection is said alone: the input was not at fault.
QString failureText(const QString &lead, const DbError &e);

// The program's one connection (the main window's). Tests and tools may open others.
QSqlDatabase db();
void setDefaultConnectionName(const QString &name);
QString defaultConnectionName();

// Prepares and runs a statement; throws DbError on failure.
QSqlQuery run(const QSqlDatabase &d, const QString &sql, const QVariantList &binds = {});
inline QSqlQuery run(const QString &sql, const QVariantList &binds = {}) { return run(db(), sql, binds); }

// Text of a failed query in the form shown to users: a Hungarian sentence saying what to do for
// the engine's common failures, followed by the engine's own message.
QString errorText(const QSqlQuery &q);
QString explainEngineError(const QString &engineText);

// Checks that an identifier (a clicked column) names a field of the table. Only such checked
// identifiers may be put into SQL text.
bool isField(const QSqlDatabase &d, const QString &table, const QString &field);

// Escapes the LIKE wildcards of user text; use with "LIKE ? ESCAPE '\'".
QString likeEscape(const QString &text);
// A LIKE pattern (with ESCAPE '\\') finding text anywhere in a field, text taken literally.
QString likeContainsPattern(const QString &text);
// condition as one expression a server's planner cannot weigh (the same rows): it takes a pattern
// inside a text for one few rows pass and tries every such pattern against its statistics when it
// plans; this one it takes for one half the rows pass, so an ordered read stops at its limit and
// the other conditions choose the plan.
QString opaqueToPlanner(const QString &condition);

// One write transaction. SQLite takes the write lock at BEGIN (IMMEDIATE) so that reads inside
// see what no other writer can change before commit. Rolls back unless committed.
// A guard made while another is open on the same connection joins it: a flow (store the header
// flags, post, write the cash entry) then commits as one unit, and the joined guard's commit()
// leaves the decision to the outermost one.
class Transaction {
public:
    // True while a guard is open on the connection (for the asserts of writers that must run
    // inside their caller's transaction).
    static bool isOpen(const QSqlDatabase &d);
    explicit Transaction(const QSqlDatabase &d = db());
    ~Transaction();
    void commit();
    // Early, e.g. before a message box; the destructor then does nothing. A joined guard leaves
    // it to the outermost one.
    void rollback();
    bool joined() const { return !m_owner; }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
private:
    QSqlDatabase m_db;
    bool m_owner = false;   // this guard opened the transaction
    bool m_open = false;    // owner only: not committed yet
};

} // namespace store

// Run one statement and return the first column of the first row, or the default when there is
// no row or the value is null.
void ExecSql(const QString &sql, const QVariantList &binds = {});
int SqlInt(const QString &sql, int def, const QVariantList &binds = {});
QString SqlText(const QString &sql, const QString &def, const QVariantList &binds = {});
double SqlFloat(const QString &sql, double def, const QVariantList &binds = {});

void ExecSql(const QSqlDatabase &d, const QString &sql, const QVariantList &binds = {});
int SqlInt(const QSqlDatabase &d, const QString &sql, int def, const QVariantList &binds = {});
QString SqlText(const QSqlDatabase &d, const QString &sql, const QString &def, const QVariantList &binds = {});
double SqlFloat(const QSqlDatabase &d, const QString &sql, double def, const QVariantList &binds = {});
