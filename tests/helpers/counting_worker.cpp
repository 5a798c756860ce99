// Runs stock modifications or item code corrections on a database folder, for the crash and
// concurrency tests.
//   counting_worker FOLDER SEED modify|recode [RUNS]
// modify: every run types a random count for every live item, then applies the counts ("Módosít").
// recode: every run gives every live item P... the code Q... and back ("Módosítások végrehajtása").
// Without RUNS it runs until killed (at most a minute). Prints "ready" once the database is open,
// "apply N" as run N's write transaction of the changes begins and "done N" once it committed, so
// a test can kill it inside a transaction whatever the engine's speed. Exit code 0 when done, 3 on
// a refusal.
#include "base/Interaction.h"
#include "masterdata/ItemCodeCorrection.h"
#include "masterdata/StockCorrection.h"
#include "store/Database.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: counting_worker FOLDER SEED modify|recode [RUNS]\n");
        return 2;
    }
    QRandomGenerator rng(args.at(2).toUInt());
    const bool recode = args.at(3) == QLatin1String("recode");
    const int runs = args.size() > 4 ? args.at(4).toInt() : 0;
    SilentInteraction user(true);
    setUserInteraction(&user);
    try {
        const QSqlDatabase d = store::openDatabase(args.at(1), QStringLiteral("worker"));
        QStringList items;
        QSqlQuery q = store::run(d, QStringLiteral("SELECT cikkszam FROM cikkszam WHERE torolve = 'N' AND fiktiv = 'N'"));
        while (q.next()) items << q.value(0).toString();
        q.finish();
        std::printf("ready\n");
        std::fflush(stdout);

        QElapsedTimer clock;
        clock.start();
        const auto say = [](const char *what, int n) {
            std::printf("%s %d\n", what, n);
            std::fflush(stdout);
        };
        for (int n = 1; runs == 0 ? clock.elapsed() < 60000 : n <= runs; ++n) {
            if (recode) {
                ExecSql(d, QStringLiteral("UPDATE cikkszam SET ujcikkszam = CASE WHEN substr(cikkszam, 1, 1) = 'P' "
                                          "THEN 'Q' || substr(cikkszam, 2) ELSE 'P' || substr(cikkszam, 2) END "
                                          "WHERE torolve = 'N'"));
                const QList<masterdata::CodeChange> changes = masterdata::PendingCodeChanges(d);
                say("apply", n);
                masterdata::ApplyCodeChanges(d, QString(), changes);
            } else {
                {
                    store::Transaction tx(d);
                    for (const QString &code : items)
                        masterdata::SetCountedStock(d, code, double(rng.bounded(200)));
                    tx.commit();
                }
                say("apply", n);
                masterdata::ApplyCountedStocks(d);
            }
            say("done", n);
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "DbError: %s\n", qPrintable(e.message()));
        return 3;
    }
    return 0;
}
