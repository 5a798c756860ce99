#include "sqlwindow/SqlRunner.h"

#include "store/Collation.h"
#include "store/Dialect.h"
#include "store/SearchIndex.h"
#include "store/Sql.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <optional>

namespace sqlwindow {

namespace {

// The engine's message behind the program's Hungarian sentence for the common mistakes, in the same
// words on both engines.
QString engineText(const QSqlError &e)
{
    // The driver's own refusals (several statements at once) come with "not an error" from SQLite.
    const QString db = e.databaseText().trimmed();
    return store::explainEngineError(db.isEmpty() || db == QLatin1String("not an error") ? e.driverText().trimmed() : db);
}

// A statement's failure; on the server the store's text, which says when the connection broke.
QString failureText(const QSqlQuery &q)
{
    if (q.driver() && q.driver()->dbmsType() == QSqlDriver::PostgreSQL) return store::errorText(q);
    return engineText(q.lastError());
}

} // namespace

QString refusalOf(const QStringList &statements)
{
    for (const QString &s : statements)
        if (const QString why = refusal(s); !why.isEmpty()) return why;
    return {};
}

QString rolledBackText()
{
    return QStringLiteral("A szkript BEGIN-nel kezdett tranzakciója nem zárult le COMMIT-tal, ezért a program "
                          "visszavonta: a BEGIN óta futott utasítások változásai nem maradtak meg.");
}

QueryResultModel::QueryResultModel(const QSqlDatabase &db, const QString &sql, QObject *parent)
    : QAbstractTableModel(parent)
{
    if (const QString why = refusalOf(splitStatements(sql)); !why.isEmpty()) throw DbError(why);
    QSqlDatabase on = db;   // let go before the query's own connection may be dropped
    if (!store::keepsForwardOnlyResults(db)) {
        // The server would run every statement of the text and show the last; the file refuses.
        if (splitStatements(sql).size() > 1)
            throw DbError(store::explainEngineError(QStringLiteral("Unable to execute multiple statements at a time")));
        // The server's driver streams a result only while nothing else runs on its connection: the
        // query gets a connection of its own, so the grid reads in blocks whatever the program's
        // windows do meanwhile, instead of the whole result before the first row shows.
        static QAtomicInt counter;
        m_queryConnection = QStringLiteral("sqlwindow_query_%1").arg(counter.fetchAndAddRelaxed(1));
        on = QSqlDatabase::cloneDatabase(db, m_queryConnection);
        if (!on.open()) {
            const QString err = engineText(on.lastError());
            on = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_queryConnection);
            throw DbError(err);
        }
    }
    m_query = QSqlQuery(on);
    on = QSqlDatabase();
    m_query.setForwardOnly(true);
    if (!m_query.exec(sql)) {
        const QString err = failureText(m_query);
        dropQueryConnection();
        throw DbError(err);
    }
    if (!m_query.isSelect()) {
        m_atEnd = true;
        m_query.finish();
        return;
    }
    const QSqlRecord rec = m_query.record();
    for (int i = 0; i < rec.count(); ++i) m_names << rec.fieldName(i);
    readBlock(m_rows);
    if (!m_readError.isEmpty()) {
        dropQueryConnection();
        throw DbError(m_readError);
    }
}

void QueryResultModel::dropQueryConnection()
{
    m_query = QSqlQuery();
    if (m_queryConnection.isEmpty()) return;
    QSqlDatabase::database(m_queryConnection, false).close();
    QSqlDatabase::removeDatabase(m_queryConnection);
    m_queryConnection.clear();
}

QueryResultModel::~QueryResultModel()
{
    dropQueryConnection();
    if (!m_ownConnection.isEmpty()) {
        QSqlDatabase::database(m_ownConnection, false).close();
        QSqlDatabase::removeDatabase(m_ownConnection);
    }
}

void QueryResultModel::readBlock(QVector<QVector<QVariant>> &into)
{
    const int columns = m_names.size();
    for (int n = 0; n < kBlock; ++n) {
        if (!m_query.next()) {
            // A result that streams can fail half way (the server computes rows as they are read):
            // that is no end of the rows.
            if (m_query.lastError().isValid()) m_readError = failureText(m_query);
            // At the end the statement is reset, so it holds no read snapshot of the database.
            m_atEnd = true;
            m_query.finish();
            return;
        }
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c) row[c] = m_query.value(c);
        into.append(std::move(row));
    }
}

int QueryResultModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int QueryResultModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_names.size()); }

QVariant QueryResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_names.size()) return {};
    const QVariant &v = m_rows.at(index.row()).at(index.column());
    if (role == Qt::TextAlignmentRole) {
        const int t = v.typeId();
        const bool number = t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (role == Qt::DisplayRole && v.typeId() == QMetaType::QByteArray) return QStringLiteral("(BLOB)");
    return v;
}

QVariant QueryResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return m_names.value(section);
    return section + 1;
}

bool QueryResultModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && !m_atEnd; }

void QueryResultModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd) return;
    QVector<QVector<QVariant>> block;
    readBlock(block);
    if (!block.isEmpty()) {
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + block.size() - 1));
        m_rows += block;
        endInsertRows();
    }
    if (!m_readError.isEmpty()) emit readFailed(m_readError);
}

std::unique_ptr<QueryResultModel> openTableFile(const TableSpec &spec, QObject *parent)
{
    if (!QFileInfo(spec.file).isFile()) throw DbError(QStringLiteral("A tábla file nem található: %1").arg(spec.file));
    static QAtomicInt counter;
    const QString name = QStringLiteral("sqlwindow_table_%1").arg(counter.fetchAndAddRelaxed(1));
    QString table;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(spec.file);
        // Read-only: a table of another database is looked at, never changed from here.
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=15000"));
        auto drop = [&] {
            d.close();
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        };
        if (!d.open()) {
            const QString err = engineText(d.lastError());
            drop();
            throw DbError(err);
        }
        try {
            store::registerCollations(d);   // another database of the program orders names by it
        } catch (...) {
            drop();
            throw;
        }
        QStringList tables = d.tables(QSql::Tables);
        tables.removeIf(store::isSearchIndexTable); // the search index's own tables are no data
        auto find = [&](const QString &wanted) {
            for (const QString &t : tables)
                if (t.compare(wanted, Qt::CaseInsensitive) == 0) return t;
            return QString();
        };
        if (!spec.table.isEmpty()) table = find(spec.table);
        else if (!(table = find(QFileInfo(spec.file).completeBaseName())).isEmpty()) {}
        else if (tables.size() == 1) table = tables.first();
        if (table.isEmpty()) {
            drop();
            const QString wanted = spec.table.isEmpty() ? QFileInfo(spec.file).completeBaseName() : spec.table;
            throw DbError(QStringLiteral("A(z) %1 file nem tartalmaz %2 nevű táblát.").arg(spec.file, wanted));
        }
    }
    // The name comes from the file's own table list, so it is safe to quote into the text.
    QString quoted = table;
    quoted.replace(u'"', QLatin1String("\"\""));
    std::unique_ptr<QueryResultModel> m;
    try {
        m = std::make_unique<QueryResultModel>(QSqlDatabase::database(name, false),
                                               QStringLiteral("SELECT * FROM \"%1\"").arg(quoted), parent);
    } catch (...) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
        throw;
    }
    m->m_ownConnection = name;
    return m;
}

ScriptOutcome runScript(const QSqlDatabase &db, const QStringList &statements, const std::function<void(int)> &progress)
{
    ScriptOutcome out;
    out.error = refusalOf(statements);
    if (!out.ok()) {
        out.refused = true;
        return out;
    }
    // The window is modal: no flow of the program holds a transaction the script could join.
    Q_ASSERT(!store::Transaction::isOpen(db));
    // The script's BEGIN takes the write lock as every writer of the program does; the guard's
    // destructor undoes what is left open whichever way this function is left.
    std::optional<store::Transaction> tx;
    const auto step = [&](const QString &statement) -> QString {
        const TransactionStep kind = transactionStep(statement);
        switch (kind) {
        case TransactionStep::Begin:
            if (tx) return QStringLiteral("A tranzakció már nyitva van: előbb zárja le COMMIT vagy ROLLBACK paranccsal.");
            tx.emplace(db);
            return {};
        case TransactionStep::Commit:
        case TransactionStep::Rollback:
            if (!tx)
                return kind == TransactionStep::Commit
                    ? QStringLiteral("Nincs nyitott tranzakció, amelyet a COMMIT lezárhatna: BEGIN nélkül minden "
                                     "utasítás azonnal véglegesül.")
                    : QStringLiteral("Nincs nyitott tranzakció, amelyet a ROLLBACK visszavonhatna: BEGIN nélkül minden "
                                     "utasítás azonnal véglegesül, a korábbiak változásai megmaradtak.");
            if (kind == TransactionStep::Commit) tx->commit();
            else tx->rollback();
            tx.reset();
            return {};
        case TransactionStep::Savepoint:
            if (!tx) return QStringLiteral("A SAVEPOINT, a RELEASE és a ROLLBACK TO csak a szkript BEGIN-nel kezdett "
                                           "tranzakcióján belül használható.");
            break;
        case TransactionStep::None:
            break;
        }
        QSqlQuery q(db);
        if (!q.exec(statement)) return failureText(q);
        // The count of the engine counts for a statement that changes rows only: the file repeats
        // the last change's count after any other statement.
        static const QStringList changing{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                          QStringLiteral("REPLACE")};
        if (changing.contains(firstKeyword(statement)) && q.numRowsAffected() >= 0) {
            out.changedRows += q.numRowsAffected();
            out.changedAny = true;
        }
        q.finish();
        return {};
    };
    for (const QString &statement : statements) {
        try {
            out.error = step(statement);
        } catch (const DbError &e) {
            out.error = e.message();
        }
        if (!out.ok()) break;
        ++out.done;
        if (progress) progress(out.done);
    }
    if (tx) {
        tx.reset();
        out.rolledBack = true;
    }
    // Nothing of the engine's stays open either, should a statement have begun one unseen.
    if (store::engineInTransaction(db)) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        out.rolledBack = true;
    }
    return out;
}

} // namespace sqlwindow
