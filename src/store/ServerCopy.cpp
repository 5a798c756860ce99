/*
 * Streams rows into a server table over libpq's COPY FROM STDIN, using the connection handle that
 * sits beneath Qt's driver. copyRowsToServer starts the copy and asks next for one row at a time.
 * appendValue turns each row into a tab-separated text line, and the lines are sent in blocks of
 * about a megabyte, with progress called after each block. Any stop ends the copy with a reason,
 * so the server discards the rows. A stop is a failed send, a value that cannot be written, or
 * progress returning false. Every pending result is drained before the error is thrown.
 */
#include "store/ServerDatabase.h"

#include "store/Dialect.h"
#include "store/Sql.h"

#include <QLocale>
#include <QSqlDriver>
#include <libpq-fe.h>

namespace store {

namespace {

// Qt's driver has no COPY; its connection handle is libpq's own, used here between its statements.
PGconn *connectionOf(const QSqlDatabase &d) { return serverHandle(d.driver()); }

// Prefers the result's own error text and falls back to the connection's when there is no result
// or its text is empty.
QString serverMessage(PGconn *conn, const PGresult *r = nullptr)
{
    const char *m = r ? PQresultErrorMessage(r) : nullptr;
    if (!m || !*m) m = PQerrorMessage(conn);
    return explainEngineError(QString::fromUtf8(m).trimmed());
}

// One value in COPY's text form: \N for null, backslash escapes for the separators.
void appendValue(QByteArray &out, const QVariant &v)
{
    if (v.isNull()) {
        out += "\\N";
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same double.
        out += QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out += QByteArray::number(v.toLongLong());
        return;
    default:
        break;
    }
    // Any other type goes as its text in UTF-8, escaped byte by byte. For example, a tab inside
    // "a<tab>b" is written as backslash and t, so it cannot split the column.
    const QByteArray text = v.toString().toUtf8();
    for (const char c : text) {
        switch (c) {
        // The DbError thrown here is caught in copyRowsToServer, so the copy is ended with this
        // message instead of leaving the connection in COPY mode.
        case '\0': throw DbError(QStringLiteral("Szöveg: vezérlő karakter nem megengedett (NUL)"));
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

} // namespace

qint64 copyRowsToServer(const QSqlDatabase &d, const QString &table, const QStringList &fields,
                        const std::function<bool(QVariantList &)> &next,
                        const std::function<bool(qint64)> &progress, const QString &cancelled)
{
    PGconn *conn = connectionOf(d);
    if (!conn) throw DbError(QStringLiteral("A tömeges másolás csak adatbázis szerverre megy."));
    {
        // The copy is only under way when the server answers PGRES_COPY_IN; any other status means
        // the statement was refused.
        PGresult *r = PQexec(conn, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, fields.join(u',')).toUtf8().constData());
        const bool ready = PQresultStatus(r) == PGRES_COPY_IN;
        const QString why = ready ? QString() : serverMessage(conn, r);
        PQclear(r);
        if (!ready) throw DbError(why);
    }
    // A block is sent once it reaches 1 MiB, which happens after the row that crosses the limit.
    // The extra 4096 reserved bytes leave room for that last row without a reallocation when it is
    // short.
    constexpr int kBlockBytes = 1 << 20;
    QByteArray block;
    block.reserve(kBlockBytes + 4096);
    QVariantList row;
    qint64 rows = 0;
    QString failure;       // set: the copy is ended with this reason
    bool stopped = false;  // by the progress callback
    // The block is cleared even when sending fails. progress is asked only after a successful
    // send, with rows counting every row handed over so far.
    const auto send = [&] {
        if (PQputCopyData(conn, block.constData(), int(block.size())) != 1) failure = serverMessage(conn);
        block.clear();
        if (failure.isEmpty() && progress && !progress(rows)) stopped = true;
    };
    try {
        while (failure.isEmpty() && !stopped) {
            row.clear();
            if (!next(row)) break;
            for (int i = 0; i < row.size(); ++i) {
                if (i > 0) block += '\t';
                appendValue(block, row.at(i));
            }
            block += '\n';
            ++rows;
            if (block.size() >= kBlockBytes) send();
        }
        if (failure.isEmpty() && !stopped && !block.isEmpty()) send();
    } catch (const DbError &e) {
        failure = e.message();
    }
    // Ended with a reason, the server throws the rows away and the transaction fails.
    const QByteArray reason = (stopped ? cancelled : failure).toUtf8();
    // A null reason ends the copy normally, and a non-null one makes the server reject it. A
    // failure of the end itself is recorded only when no earlier reason exists.
    if (PQputCopyEnd(conn, reason.isEmpty() ? nullptr : reason.constData()) != 1 && failure.isEmpty() && !stopped)
        failure = serverMessage(conn);
    // Every result must be read until null before the connection accepts another statement. Only
    // the first failing result's message is kept.
    while (PGresult *r = PQgetResult(conn)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && failure.isEmpty() && !stopped) failure = serverMessage(conn, r);
        PQclear(r);
    }
    // A cancellation is reported ahead of any failure that came with it.
    if (stopped) throw DbError(cancelled);
    if (!failure.isEmpty()) throw DbError(failure);
    return rows;
}

} // namespace store
