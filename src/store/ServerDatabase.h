#pragma once
// A database on a PostgreSQL server, named in the database list where a folder would stand:
//   postgresql://host:port/database?user=name[&sslmode=…][&connect_timeout=…]
// (host and port may be left out: libpq's defaults and PG* variables apply). The entry holds no
// password: libpq reads ~/.pgpass, and when the server still wants one the user is asked through
// ui(); it is kept in memory for the session only.
#include "store/Database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QSqlDriver;

namespace store {

bool isServerEntry(const QString &entry);

struct ServerAddress {
    QString host;        // empty: libpq's default
    int port = -1;       // -1: libpq's default
    QString database;
    QString user;        // empty: libpq's default
    QString sslmode;
    int connectTimeout = 10;
};

// Throws DbError with a Hungarian text for an entry that names no database.
ServerAddress parseServerEntry(const QString &entry);
// The entry without anything but the address, for messages and logs.
QString describeServer(const ServerAddress &a);

// Connects without touching the tables; asks for the password when the server wants one.
QSqlDatabase connectServer(const QString &entry, const QString &connection);

// A connection made by connectServer is reopened by the store when the server drops it (see
// store::Transaction): under the same name, with the same settings and the session's password, so
// every copy of it works again. False with the reason when the server cannot be reached yet.
bool reopenServerConnection(const QString &connection, QString *reason);
// The name of the connection made by connectServer on this thread that runs on the driver, if any.
QString serverConnectionOf(const QSqlDriver *driver);
// Called when such a connection is closed for good.
void forgetServerConnection(const QString &connection);

// Opens the server database. One without tables gets the layout, the seed rows and populate's
// rows in one transaction; an older layout is upgraded; a foreign or newer one is refused.
QSqlDatabase openServerDatabase(const QString &entry, const QString &connection, const Populate &populate = {});

// Records the layout version in the server database (the file keeps it in its header instead).
void markServerSchema(const QSqlDatabase &d);
// Whether the server database holds no table of its own yet.
bool serverDatabaseIsEmpty(const QSqlDatabase &d);
// Moves every generated key past the highest stored one, after rows came in with their keys.
void syncKeySequences(const QSqlDatabase &d);

// Streams rows into a table of the open server transaction with the COPY protocol: the rows go in
// large blocks instead of a statement per batch, and the server parses no SQL for them. next fills
// the values of one row in the order of fields (layout names, never user text) and returns false
// after the last; progress(rows so far) after each block may return false to stop, which throws
// DbError(cancelled). Failures throw DbError with the server's message; the transaction is then
// lost and only a rollback is left.
qint64 copyRowsToServer(const QSqlDatabase &d, const QString &table, const QStringList &fields,
                        const std::function<bool(QVariantList &row)> &next,
                        const std::function<bool(qint64 rows)> &progress, const QString &cancelled);

// The password typed for the entry this session, empty when none was asked (the server's tools
// started for it get it in their environment, never on the command line).
QString sessionPassword(const QString &entry);

// Forgets the passwords typed this session (tests; a user switching servers).
void forgetServerPasswords();

} // namespace store
