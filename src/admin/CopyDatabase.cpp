#include "admin/CopyDatabase.h"

#include "base/ConsoleProgress.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerDatabase.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>
#include <cmath>
#include <cstring>

namespace admin {

namespace {

const QString kSource = QStringLiteral("copy-source");
const QString kTarget = QStringLiteral("copy-target");

struct Connections {
    ~Connections()
    {
        store::closeDatabase(kSource);
        store::closeDatabase(kTarget);
    }
};

// Links of a chain where a row does not start from where the one before it ended.
int cardChainBreaks(const QSqlDatabase &d)
{
    return SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM (SELECT nyito, LAG(zaro) OVER (PARTITION BY cikkszam ORDER BY id) AS elozo "
                                    "FROM cikkkarton) k WHERE elozo IS NOT NULL AND ABS(nyito - elozo) > 0.000001"), -1);
}

int cashChainBreaks(const QSqlDatabase &d)
{
    return SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM (SELECT penzvan, osszeg, LAG(penzvan) OVER (ORDER BY cassa) AS elozo "
                                    "FROM cassa) c WHERE elozo IS NOT NULL AND ABS(penzvan - elozo - osszeg) > 0.000001"), -1);
}

QList<QPair<QString, double>> stocks(const QSqlDatabase &d)
{
    QList<QPair<QString, double>> out;
    QSqlQuery q = store::run(d, QStringLiteral("SELECT cikkszam, db FROM cikkszam ORDER BY cikkszam"));
    while (q.next()) out.append({q.value(0).toString(), q.value(1).toDouble()});
    return out;
}

const QString kCancelled = QStringLiteral("A másolás megszakítva; a szerveren nem maradt semmi.");

// Read from the file as a stream and sent with the server's COPY: a statement per batch of rows
// would pay the driver's round trips and the server's parsing for every batch.
void copyTable(const QSqlDatabase &from, const QSqlDatabase &to, const store::TableDef &t, qint64 &done, qint64 total,
               const CopyProgress &progress)
{
    QStringList fields;
    for (const store::FieldDef &f : t.fields) fields << f.name;
    QSqlQuery q = store::run(from, QStringLiteral("SELECT %1 FROM %2%3").arg(fields.join(u','), t.name,
                                   t.key.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + t.key.join(u',')));
    const qint64 before = done;
    done += store::copyRowsToServer(
        to, t.name, fields,
        [&](QVariantList &row) {
            if (!q.next()) return false;
            for (int i = 0; i < fields.size(); ++i) row << q.value(i);
            return true;
        },
        [&](qint64 rows) { return !progress || progress(before + rows, total); }, kCancelled);
}

} // namespace

QString CopyDatabaseToServer(const QString &folder, const QString &serverEntry, const CopyProgress &progress)
{
    if (!store::isServerEntry(serverEntry))
        throw DbError(QStringLiteral("A cél nem adatbázis szerver: %1 (postgresql://gép:port/adatbázis?user=név)").arg(serverEntry));
    if (store::isServerEntry(folder) || !QFileInfo::exists(store::databaseFile(folder)))
        throw DbError(QStringLiteral("Nincs adatbázis ebben a mappában: %1").arg(QDir::toNativeSeparators(folder)));
    Connections closing;
    // The folder's database is brought to the current layout first, so the two match field by field.
    const QSqlDatabase from = store::openDatabase(folder, kSource);
    const QSqlDatabase to = store::connectServer(serverEntry, kTarget);
    store::Transaction tx(to);
    if (!store::serverDatabaseIsEmpty(to))
        throw DbError(QStringLiteral("A cél adatbázis nem üres: %1\r\nMásolni csak egy üres adatbázisba lehet.")
                          .arg(store::describeServer(store::parseServerEntry(serverEntry))));
    store::createOrUpgradeSchema(to);

    qint64 total = 0, done = 0;
    for (const store::TableDef &t : store::schema()) total += SqlInt(from, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name), 0);
    if (progress && !progress(0, total)) throw DbError(kCancelled);
    for (const store::TableDef &t : store::schema()) copyTable(from, to, t, done, total, progress);
    store::syncKeySequences(to);

    // Checked inside the transaction: a copy that does not match is never committed.
    for (const store::TableDef &t : store::schema()) {
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name);
        const int a = SqlInt(from, count, -1), b = SqlInt(to, count, -2);
        if (a != b) throw DbError(QStringLiteral("A másolat hibás: %1 tábla %2 sor helyett %3.").arg(t.name).arg(a).arg(b));
    }
    const auto stockFrom = stocks(from), stockTo = stocks(to);
    for (int i = 0; i < stockFrom.size(); ++i)
        if (stockTo.value(i).first != stockFrom[i].first || std::abs(stockTo.value(i).second - stockFrom[i].second) > 1e-9)
            throw DbError(QStringLiteral("A másolat hibás: %1 készlete eltér.").arg(stockFrom[i].first));
    if (cardChainBreaks(to) != cardChainBreaks(from) || cashChainBreaks(to) != cashChainBreaks(from))
        throw DbError(QStringLiteral("A másolat hibás: a készletkarton vagy a pénztár láncolata eltér."));
    tx.commit();
    // Until the server has statistics of the new rows and has filed the rows its trigram indexes
    // keep waiting in a list (autovacuum gets round to both a while later), its searches read
    // whole tables or that list.
    store::run(to, QStringLiteral("VACUUM ANALYZE"));
    return QStringLiteral("Az adatbázis átmásolva: %1 sor, %2 tábla.").arg(done).arg(store::schema().size());
}

bool IsCopyDatabaseCommand(int argc, char **argv)
{
    return argc > 1 && std::strcmp(argv[1], "--copy-database") == 0;
}

int RunCopyDatabaseCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 3 || args[0] != QLatin1String("--copy-database")) {
        err << QStringLiteral("Használat: QTX_Mirabox --copy-database <adatbázis mappa> postgresql://gép:port/adatbázis?user=név\n");
        return 2;
    }
    try {
        out << CopyDatabaseToServer(args[1], args[2], base::percentSteps(out)) << '\n';
        return 0;
    } catch (const DbError &e) {
        err << QStringLiteral("Hiba: ") << e.message() << '\n';
        return 1;
    }
}

int RunCopyDatabaseCommandLine(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return RunCopyDatabaseCommand(args, out, err);
}

} // namespace admin
