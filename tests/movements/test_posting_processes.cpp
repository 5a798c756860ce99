// Posting under real processes: killed at random moments, and three at once on one database.
#include "PostingFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <cmath>

using namespace testsupport;

namespace {

// Kills post_worker processes mid-posting, and also runs three of them at once against one
// database, then checks that no half-done posting is left behind. PostingProcesses seeds five
// items P1 to P5 at kStartStock. problems() then walks every cikkkarton chain, every mozgas header
// with its line, card and cassa counts, and the cassa running balance. killWorkers() repeats
// start, random sleep, kill, reopen and problems() until it reaches 20 kills or 15 seconds pass.
// The concurrent test instead waits for three workers to finish a fixed count, then checks
// problems() and exact row counts.
constexpr double kStartStock = 100;

class PostingProcesses : public PostingTest {
protected:
    // These are the item codes problems() checks. The concurrent test narrows the list to P1 and
    // P2 after deleting the other items.
    QStringList codes;
    bool editorDrafts = false;   // drafts built line by line may hold fewer lines than a whole document

    void SetUp() override
    {
        PostingTest::SetUp();
        for (int i = 1; i <= 5; ++i) {
            codes << QStringLiteral("P%1").arg(i);
            addItem(codes.last(), kStartStock, 50);
        }
        ExecSql(db(), QStringLiteral("INSERT INTO ugyfel (ugyfel_nev) VALUES ('Vevő')"));
    }

    // post_worker is looked up beside the test executable, so both must be built into the same
    // folder.
    QString worker() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/post_worker"); }

    // Amounts are compared within 1e-6, so rounding in SQL sums and double arithmetic does not
    // count as a break.
    static bool same(double a, double b) { return std::abs(a - b) < 1e-6; }

    // Everything a half-done posting could break; empty when the database is whole.
    QStringList problems()
    {
        QStringList out;
        for (const QString &code : codes) {
            // Each card row must open at the previous row's close, starting from kStartStock, and
            // close at open plus db. For example, rows of -3 then +2 read 100 to 97, then 97 to
            // 99.
            double running = kStartStock;
            QSqlQuery q = store::run(db(), QStringLiteral("SELECT id, nyito, db, zaro FROM cikkkarton WHERE cikkszam = ? ORDER BY id"), {code});
            while (q.next()) {
                if (!same(q.value(1).toDouble(), running) || !same(q.value(3).toDouble(), running + q.value(2).toDouble()))
                    out << QStringLiteral("%1: card chain broken at row %2").arg(code, q.value(0).toString());
                running = q.value(3).toDouble();
            }
            const double sum = SqlFloat(db(), QStringLiteral("SELECT COALESCE(SUM(db), 0) FROM cikkkarton WHERE cikkszam = ?"), 0, {code});
            // The item's stock must equal kStartStock plus the sum of all db, and must also equal
            // the last close. In the example above that is 100 + (-1) = 99.
            if (!same(item(code, "db"), kStartStock + sum) || !same(item(code, "db"), running))
                out << QStringLiteral("%1: stock %2, card says %3").arg(code).arg(item(code, "db")).arg(kStartStock + sum);
        }
        // Returns one row per document: flags, line count, card rows with sor below 1000 and from
        // 1000 up, cassa rows, cassaba, header ar, the sum of line db*ar, and the absolute amount
        // of the document's first cassa row.
        QSqlQuery docs = store::run(db(), QStringLiteral(
            "SELECT m.mozgas, m.konyvelve, m.storno, "
            "(SELECT COUNT(*) FROM mozgas_sorok s WHERE s.mozgas = m.mozgas), "
            "(SELECT COUNT(*) FROM cikkkarton k WHERE k.mozgas = m.mozgas AND k.sor < 1000), "
            "(SELECT COUNT(*) FROM cikkkarton k WHERE k.mozgas = m.mozgas AND k.sor >= 1000), "
            "(SELECT COUNT(*) FROM cassa c WHERE c.mozgas = m.mozgas), m.cassaba, COALESCE(m.ar, 0), "
            "(SELECT COALESCE(SUM(s.db * s.ar), 0) FROM mozgas_sorok s WHERE s.mozgas = m.mozgas), "
            "(SELECT ABS(c.osszeg) FROM cassa c WHERE c.mozgas = m.mozgas ORDER BY c.cassa LIMIT 1) FROM mozgas m"));
        while (docs.next()) {
            const bool posted = docs.value(1).toString() == QLatin1String("I");
            const bool reversed = docs.value(2).toString() == QLatin1String("I");
            const int lines = docs.value(3).toInt();
            const bool cash = docs.value(7).toString() == QLatin1String("I");
            // A cash document needs one cassa row for its posting and one more for its reversal.
            // Non-cash documents need none.
            const int cashRows = cash ? int(posted) + int(reversed) : 0;
            // Three lines is a complete document. An unposted one may also have none, and in
            // editor mode it may have any count.
            const bool wholeLines = lines == 3 || (!posted && (lines == 0 || editorDrafts));
            // Posted expects one card row below sor 1000 per line, and reversed expects one from
            // 1000 up per line. A posted, reversed cash document of 3 lines therefore needs 3+3
            // card rows and 2 cassa rows, while an untouched draft needs none.
            if (docs.value(4).toInt() != (posted ? lines : 0) || docs.value(5).toInt() != (reversed ? lines : 0)
                || docs.value(6).toInt() != cashRows || !wholeLines)
                out << QStringLiteral("document %1 half done (posted %2, reversed %3, lines %4, card %5+%6, cash %7)")
                           .arg(docs.value(0).toInt()).arg(posted).arg(reversed).arg(lines)
                           .arg(docs.value(4).toInt()).arg(docs.value(5).toInt()).arg(docs.value(6).toInt());
            const double total = docs.value(8).toDouble(), ofLines = docs.value(9).toDouble();
            // This is checked for drafts too: the header total must match its lines at every
            // moment.
            if (!same(total, ofLines))
                out << QStringLiteral("document %1: header total %2, lines %3").arg(docs.value(0).toInt()).arg(total).arg(ofLines);
            // Only the document's first cassa row is compared with the line sum, and only for
            // posted cash documents.
            if (posted && cash && !same(docs.value(10).toDouble(), ofLines))
                out << QStringLiteral("document %1: cash entry %2, lines %3").arg(docs.value(0).toInt())
                           .arg(docs.value(10).toDouble()).arg(ofLines);
        }
        double balance = 0;
        QSqlQuery cash = store::run(db(), QStringLiteral("SELECT cassa, osszeg, penzvan FROM cassa ORDER BY cassa"));
        while (cash.next()) {
            // Each penzvan must be the previous one plus osszeg, starting from zero.
            if (!same(cash.value(2).toDouble(), balance + cash.value(1).toDouble()))
                out << QStringLiteral("cash box chain broken at %1").arg(cash.value(0).toInt());
            balance = cash.value(2).toDouble();
        }
        // At most ten problems are returned, which keeps a failure message readable.
        return out.mid(0, 10);
    }

    // Starts workers in the mode and kills each at a random moment, checking the database after each kill.
    void killWorkers(const QString &mode)
    {
        editorDrafts = mode == QLatin1String("editor");
        // A fresh seed is drawn each run and traced, so a failing run's worker seeds and sleep
        // lengths can be replayed.
        const quint32 seed = QRandomGenerator::global()->generate();
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        QElapsedTimer clock;
        clock.start();
        int kills = 0;
        while (kills < 20 && clock.elapsed() < 15000) {
            QProcess p;
            // The arguments are the database, a per-run seed, 0 in the place where the concurrent
            // test gives its per-worker count, and the mode.
            p.start(worker(), {databaseEntry(), QString::number(rng.generate()), QStringLiteral("0"), mode});
            ASSERT_TRUE(p.waitForStarted(5000)) << qPrintable(p.errorString());
            // The worker's first output is taken as the sign that it has the database open. A kill
            // before that point would test nothing.
            ASSERT_TRUE(p.waitForReadyRead(5000)) << "the worker did not open the database";
            // the editor commits each step on its own, so its documents take longer
            QThread::msleep(editorDrafts ? rng.bounded(50, 800) : rng.bounded(5, 150));
            // If the worker already exited, the kill would prove nothing, so the test stops here
            // and shows its stderr.
            ASSERT_EQ(p.state(), QProcess::Running) << qPrintable(QString::fromLocal8Bit(p.readAllStandardError()));
            p.kill();   // SIGKILL: no clean-up of any kind
            p.waitForFinished(5000);
            ++kills;

            reopen();
            const QStringList found = problems();
            ASSERT_TRUE(found.isEmpty()) << "after kill " << kills << ":\n" << qPrintable(found.join(u'\n'));
        }
        RecordProperty("kills", kills);
        RecordProperty("posted", count(QStringLiteral("SELECT COUNT(*) FROM mozgas WHERE konyvelve = 'I'")));
        // At least 15 kills, more posted documents than kills, and at least one reversal show that
        // the workers got far enough for kills to land inside postings.
        EXPECT_GE(kills, 15);
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM mozgas WHERE konyvelve = 'I'")), kills)
            << "the workers barely posted: the kills proved little";
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM mozgas WHERE storno = 'I'")), 0);
    }
};

} // namespace

TEST_F(PostingProcesses, AKilledPostingLeavesTheDocumentWholeOrUntouched)
{
    killWorkers(QStringLiteral("list"));
}

// A line change and the header totals commit together, so a draft never carries a total its lines
// do not add up to, and the cash entry of a posting matches the lines.
TEST_F(PostingProcesses, AKilledEditorLeavesHeaderTotalsEqualToTheLines)
{
    killWorkers(QStringLiteral("editor"));
}

TEST_F(PostingProcesses, ThreeProgramsPostingAtOnceLoseNothing)
{
    constexpr int perWorker = 40;
    constexpr int workers = 3;
    // two items only, so the programs collide on them all the time
    ExecSql(db(), QStringLiteral("DELETE FROM cikkszam WHERE cikkszam NOT IN ('P1', 'P2')"));
    codes = QStringList{QStringLiteral("P1"), QStringLiteral("P2")};
    QProcess procs[workers];
    for (int i = 0; i < workers; ++i)
        procs[i].start(worker(), {databaseEntry(), QString::number(11 * (i + 1)), QString::number(perWorker)});
    for (QProcess &p : procs) {
        ASSERT_TRUE(p.waitForFinished(60000)) << "worker hung";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << qPrintable(QString::fromLocal8Bit(p.readAllStandardError()));
    }
    reopen();
    const QStringList found = problems();
    EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(u'\n'));
    // 3 lines a document, every fourth reversed
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton")), workers * (perWorker * 3 + perWorker / 4 * 3));
    // There is one cassa row per document plus one per reversal: 40 + 10 = 50 per worker, 150 in
    // all.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cassa")), workers * (perWorker + perWorker / 4));
    // Each prntip and mozgaz pair must be distinct, so no two workers took the same number: 120 in
    // all.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT prntip || '-' || mozgaz) FROM mozgas")), workers * perWorker);
}
