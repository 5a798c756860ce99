#pragma once
// What differs between the two engines the store runs on: the embedded SQLite file and a
// PostgreSQL server. Only the store asks which one a connection is; the rest of the program gets
// finished SQL fragments from here.
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <chrono>

class QSqlDriver;
struct pg_conn;
struct sqlite3;

namespace store {

enum class Engine { Sqlite, Postgres };

Engine engineOf(const QSqlDatabase &d);
inline bool isPostgres(const QSqlDatabase &d) { return engineOf(d) == Engine::Postgres; }

// Codes ignoring case: ASCII NOCASE on SQLite, the Hungarian ICU order on the server.
// Appended to an ORDER BY or index column: " COLLATE …".
QString caseFoldCollation(const QSqlDatabase &d);
QString caseFoldCollation(Engine e);
// Names in the Hungarian order: the registered collation on SQLite, ICU's on the server.
QString nameOrderCollation(const QSqlDatabase &d);

// The column that tells apart the rows of a table without a key.
QString rowIdColumn(const QSqlDatabase &d);

// Whether a forward-only result may stay open while other statements run on the connection. The
// server's driver streams it row by row and the next statement cuts it off, so there results are
// read whole.
inline bool keepsForwardOnlyResults(const QSqlDatabase &d) { return !isPostgres(d); }

// libpq's own handle of a server connection, for what Qt's driver does not offer; nullptr for the file.
pg_conn *serverHandle(const QSqlDriver *driver);

// A server connection that is gone (the server ended it, restarted, or the network dropped): every
// statement on it fails until it is opened again (see store::Transaction). False for the file.
bool connectionLost(const QSqlDatabase &d);
bool connectionLost(const QSqlDriver *driver);

// Whether the engine itself holds a transaction open on the connection, whoever began it.
bool engineInTransaction(const QSqlDatabase &d);

// The engine's own handle of a connection to a file; nullptr for the server.
sqlite3 *sqliteHandle(const QSqlDatabase &d);

// What every connection to a file is opened with: steady plans, a page cache for big shops and the
// contains-searches' CONTAINS_CI(field, text) and CONTAINS_LIKE(upper, lower, field, ...).
// Throws DbError.
void tuneFileConnection(const QSqlDatabase &d);

// Stops the statements run on a file connection while it lives once they have run for time, but
// never before minSteps steps of the engine and at the latest after maxSteps: the statement then
// fails or ends early, and ranOut() tells which it was. Nothing on the server.
class StepBudget {
public:
    StepBudget(const QSqlDatabase &d, int minSteps, int maxSteps, std::chrono::microseconds time);
    ~StepBudget();
    StepBudget(const StepBudget &) = delete;
    StepBudget &operator=(const StepBudget &) = delete;
    bool ranOut() const { return m_ranOut; }

private:
    sqlite3 *m_handle = nullptr;
    int m_steps = 0;
    int m_minSteps = 0;
    int m_maxSteps = 0;
    qint64 m_nanoseconds = 0;
    QElapsedTimer m_clock;
    bool m_ranOut = false;
};

} // namespace store
