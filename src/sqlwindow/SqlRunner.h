#pragma once
// Running the SQL window's text: a query into a lazy result, a table of another SQLite file
// read-only, or a script statement by statement. Runs on the connection it is given (the
// program's, with its busy timeout; a query on a server on a copy of it); failures carry the
// program's sentence for the common mistakes and the engine's own message.
#include "sqlwindow/SqlScript.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

namespace sqlwindow {

// A read-only result read from a forward-only query in blocks as the grid asks for rows, so a
// SELECT over millions of rows shows its first rows at once. Rows read stay cached for scrolling.
class QueryResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBlock = 256;

    // Runs the query and reads the first block. Throws DbError with the engine's message.
    QueryResultModel(const QSqlDatabase &db, const QString &sql, QObject *parent = nullptr);
    ~QueryResultModel() override;

    // True when every row has been read (the query is then finished and holds no lock).
    bool complete() const { return m_atEnd; }
    QStringList fieldNames() const { return m_names; }
    // Set for a table opened from another file: the model owns that connection.
    bool isTableFile() const { return !m_ownConnection.isEmpty(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

signals:
    // Reading a later block failed: the rows before it stay, no more come.
    void readFailed(const QString &engineMessage);

private:
    friend std::unique_ptr<QueryResultModel> openTableFile(const TableSpec &, QObject *);
    void readBlock(QVector<QVector<QVariant>> &into);
    void dropQueryConnection();

    QSqlQuery m_query;
    QStringList m_names;
    QVector<QVector<QVariant>> m_rows;
    bool m_atEnd = false;
    QString m_ownConnection;     // a table file's connection
    QString m_queryConnection;   // the server query's own connection
    QString m_readError;
};

// Opens the table of another SQLite database file read-only. Without a table name, the table
// named like the file's base name, else the file's only table. Throws DbError (Hungarian text for
// a missing file or table, the engine's message otherwise).
std::unique_ptr<QueryResultModel> openTableFile(const TableSpec &spec, QObject *parent = nullptr);

struct ScriptOutcome {
    int done = 0;       // statements run
    bool changedAny = false;    // an INSERT, UPDATE or DELETE ran
    qint64 changedRows = 0;     // rows they inserted, changed or deleted
    QString error;      // the engine's message of the failed statement; empty when all ran
    bool refused = false;       // error is the window's refusal; nothing ran
    bool rolledBack = false;    // the script's transaction was left open: its changes were undone
    bool ok() const { return error.isEmpty(); }
};

// The first statement the window refuses to run (refusal()), "" when none.
QString refusalOf(const QStringList &statements);

// Runs each statement on its own, in order, and stops at the first failure; the statements run
// before it stay done. progress(n) is called after the n-th statement. A refused statement
// anywhere runs nothing. A transaction the script begins goes through store::Transaction, and
// whichever way the run ends none stays open behind it: what the script committed stays, what it
// left open is rolled back (rolledBack).
ScriptOutcome runScript(const QSqlDatabase &db, const QStringList &statements,
                        const std::function<void(int)> &progress = {});

// Said after a run whose transaction was left open.
QString rolledBackText();

// The text shown for a failure of the engine.
inline QString sqlErrorText(const QString &engineMessage) { return QStringLiteral("SQL hiba:\n") + engineMessage; }

} // namespace sqlwindow
