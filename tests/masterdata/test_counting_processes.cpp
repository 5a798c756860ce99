// Stock modification and item code correction under real processes: killed inside their write
// transactions, and a stock modification beside a program that posts documents.
#include "../movements/PostingFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <cmath>
#include <functional>

using namespace testsupport;

namespace {

constexpr double kStartStock = 100;

class CountingProcesses : public PostingTest {
protected:
    QStringList codes;

    // Items with an opening card row, so every chain starts consistent.
    void addItems(int n)
    {
        store::Transaction tx(db());
        for (int i = 1; i <= n; ++i) {
            codes << QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
            addItem(codes.last(), kStartStock, 50);
            ExecSql(db(), QStringLiteral("INSERT INTO cikkkarton (cikkszam, mozgas, sor, mozgaz, prntip, ugyfel, nyito, db, zaro, "
                                         "torol, ar, datum) VALUES (?, 0, 1, 0, 'B', 0, 0, ?, ?, 'N', 0, '2024-01-01')"),
                    {codes.last(), kStartStock, kStartStock});
        }
        tx.commit();
    }

    QString worker(const char *name) const { return QCoreApplication::applicationDirPath() + u'/' + QLatin1String(name); }

    static bool same(double a, double b) { return std::abs(a - b) < 1e-6; }

    // Every card chain runs from 0 to the item's stock; every 'L' card row has its correction.
    QStringList chainProblems()
    {
        QStringList out;
        QHash<QString, double> closing;   // where each chain ends, read in one pass
        QSqlQuery q = store::run(db(), QStringLiteral("SELECT cikkszam, id, nyito, db, zaro FROM cikkkarton ORDER BY cikkszam, id"));
        while (q.next()) {
            const QString code = q.value(0).toString();
            const double running = closing.value(code, 0);
            if (!same(q.value(2).toDouble(), running) || !same(q.value(4).toDouble(), running + q.value(3).toDouble()))
                out << QStringLiteral("%1: card chain broken at row %2").arg(code, q.value(1).toString());
            closing[code] = q.value(4).toDouble();
        }
        QSqlQuery items = store::run(db(), QStringLiteral("SELECT cikkszam, db FROM cikkszam ORDER BY cikkszam"));
        while (items.next())
            if (!same(items.value(1).toDouble(), closing.value(items.value(0).toString(), 0)))
                out << QStringLiteral("%1: stock %2, card ends at %3").arg(items.value(0).toString())
                           .arg(items.value(1).toDouble()).arg(closing.value(items.value(0).toString(), 0));
        // As a set difference: the correlated form has no index to use and grows with the square of
        // the corrections booked over twenty kills.
        const int unmatched = count(QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT mozgas, cikkszam, db FROM cikkkarton WHERE prntip = 'L' "
            "EXCEPT SELECT mozgas, cikkszam, db FROM leltarkorr) x"));
        if (unmatched != 0 || count(QStringLiteral("SELECT COUNT(*) FROM leltarkorr")) != count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton WHERE prntip = 'L'")))
            out << QStringLiteral("corrections and 'L' card rows differ (%1 without a correction)").arg(unmatched);
        if (count(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT mozgas) FROM leltarkorr")) != 0)
            out << QStringLiteral("a correction number used twice");
        return out.mid(0, 10);
    }

    // Waits for the worker's line that starts with marker; the clock's time at it, or -1.
    static qint64 waitForLine(QProcess &p, const QByteArray &marker, const QElapsedTimer &clock, int timeoutMs = 30000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            while (p.canReadLine())
                if (p.readLine().startsWith(marker)) return clock.elapsed();
            if (p.state() != QProcess::Running) return -1;
            p.waitForReadyRead(200);
        }
        return -1;
    }

    // Kills the worker inside the write transaction of a run, at a random moment of it: each worker
    // first commits one whole run (so every kill follows work that counts), then dies within the
    // time the first run's transaction took, in the second. However fast or busy the engine, the
    // kills land where a half applied run would show. After each kill the check must find nothing.
    struct Kills {
        int total = 0;
        int inside = 0;   // before the second run committed
    };
    Kills killRepeatedly(const QStringList &args, const std::function<QStringList()> &check)
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        QElapsedTimer clock;
        clock.start();
        Kills kills;
        // Bounded by kills first; the time limit only stops a machine too busy to get there.
        while (kills.total < 20 && clock.elapsed() < 60000) {
            QProcess p;
            p.start(worker("counting_worker"), QStringList{databaseEntry(), QString::number(rng.generate())} + args);
            EXPECT_TRUE(p.waitForStarted(5000)) << qPrintable(p.errorString());
            const qint64 applying = waitForLine(p, "apply 1", clock);
            const qint64 done = waitForLine(p, "done 1", clock);
            const bool second = waitForLine(p, "apply 2", clock) >= 0;
            if (applying < 0 || done < 0 || !second) {
                ADD_FAILURE() << "the worker did not get through a run: " << qPrintable(QString::fromLocal8Bit(p.readAllStandardError()));
                p.kill();
                p.waitForFinished(5000);
                break;
            }
            QThread::msleep(rng.bounded(qMax<qint64>(2, done - applying)));
            EXPECT_EQ(p.state(), QProcess::Running) << qPrintable(QString::fromLocal8Bit(p.readAllStandardError()));
            p.kill();   // SIGKILL: no clean-up of any kind
            p.waitForFinished(5000);
            ++kills.total;
            if (!p.readAllStandardOutput().contains("done 2")) ++kills.inside;
            reopen();
            const QStringList found = check();
            if (!found.isEmpty()) {
                ADD_FAILURE() << "after kill " << kills.total << ":\n" << qPrintable(found.join(u'\n'));
                break;
            }
        }
        return kills;
    }
};

} // namespace

TEST_F(CountingProcesses, AKilledStockModificationLeavesEveryItemWholeOrUntouched)
{
    addItems(1000);
    const Kills kills = killRepeatedly({QStringLiteral("modify")}, [this] { return chainProblems(); });
    EXPECT_GE(kills.total, 5);
    EXPECT_GT(kills.inside, 0) << "every kill came after the run had committed";
    const int booked = count(QStringLiteral("SELECT COUNT(*) FROM leltarkorr"));
    RecordProperty("kills", kills.total);
    RecordProperty("kills_inside_a_run", kills.inside);
    RecordProperty("corrections", booked);
    EXPECT_GT(booked, 1000) << "the workers barely finished a run: the kills proved little";
}

TEST_F(CountingProcesses, AKilledCodeCorrectionLeavesEveryCodeOldOrNewEverywhere)
{
    addItems(1000);
    {
        store::Transaction tx(db());
        for (const QString &code : codes) {
            ExecSql(db(), QStringLiteral("INSERT INTO cikkment (datum, cikkszam, db) VALUES ('2024.01.01', ?, 1)"), {code});
            ExecSql(db(), QStringLiteral("INSERT INTO leltarkorr (mozgas, cikkszam, db) VALUES (0, ?, 0)"), {code});
            ExecSql(db(), QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db) VALUES (1, ?, ?, 1)"),
                    {codes.indexOf(code) + 1, code});
            ExecSql(db(), QStringLiteral("INSERT INTO cikkcsere (cikk1, cikk2) VALUES (?, ?)"), {code, code});
            ExecSql(db(), QStringLiteral("INSERT INTO vkod (cikkszam) VALUES (?)"), {code});
        }
        tx.commit();
    }
    const QStringList columns{"cikkszam.cikkszam", "cikkkarton.cikkszam", "cikkment.cikkszam", "leltarkorr.cikkszam",
                              "mozgas_sorok.cikkszam", "cikkcsere.cikk1", "cikkcsere.cikk2", "vkod.cikkszam"};
    int flips = 0;
    QString lastLetter = QStringLiteral("P");
    auto check = [&]() {
        QStringList out;
        QSet<QString> letters;
        for (const QString &c : columns) {
            const QString table = c.section(u'.', 0, 0), column = c.section(u'.', 1, 1);
            QSqlQuery q = store::run(db(), QStringLiteral("SELECT substr(%1, 1, 1), COUNT(*) FROM %2 GROUP BY 1").arg(column, table));
            while (q.next()) {
                letters.insert(q.value(0).toString());
                if (q.value(1).toInt() != codes.size())
                    out << QStringLiteral("%1: %2 codes of %3").arg(c, q.value(1).toString(), q.value(0).toString());
            }
        }
        if (letters.size() != 1) out << QStringLiteral("codes mixed: ") + QStringList(letters.values()).join(u',');
        else if (*letters.begin() != lastLetter) {
            ++flips;
            lastLetter = *letters.begin();
        }
        return out;
    };
    const Kills kills = killRepeatedly({QStringLiteral("recode")}, check);
    EXPECT_GE(kills.total, 5);
    EXPECT_GT(kills.inside, 0) << "every kill came after the run had committed";
    RecordProperty("kills", kills.total);
    RecordProperty("kills_inside_a_run", kills.inside);
    RecordProperty("flips_seen", flips);
    EXPECT_GT(flips, 0) << "no run ever committed: the kills proved little";
}

TEST_F(CountingProcesses, AReceiptPostedWhileTheModificationRunsLosesNothing)
{
    addItems(300);
    constexpr int documents = 40;
    QProcess counting, posting;
    counting.start(worker("counting_worker"), {databaseEntry(), QStringLiteral("7"), QStringLiteral("modify"), QStringLiteral("15")});
    posting.start(worker("post_worker"), {databaseEntry(), QStringLiteral("11"), QString::number(documents)});
    for (QProcess *p : {&counting, &posting}) {
        ASSERT_TRUE(p->waitForFinished(60000)) << "worker hung";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << qPrintable(QString::fromLocal8Bit(p->readAllStandardError()));
    }
    reopen();
    const QStringList found = chainProblems();
    EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(u'\n'));
    // Every posted line has its card row (3 lines a document, every fourth reversed).
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton WHERE prntip <> 'L' AND mozgas > 0")),
              documents * 3 + documents / 4 * 3);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM leltarkorr")), 300 * 10);
}
