// A sales download under a real process killed at random moments.
#include "../movements/PostingFixture.h"
#include "RegisterSimFixture.h"

#include "devices/CashRegister.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

using namespace testsupport;

namespace {

class RegisterProcesses : public PostingTest, protected RegisterSimFixture {};

} // namespace

TEST_F(RegisterProcesses, AKilledDownloadBooksEveryReceiptWholeOrNotAtAll)
{
    constexpr int kReceipts = 200;
    // A fresh seed per run, printed by SCOPED_TRACE on failure, so a failing schedule of kills can
    // be repeated.
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    QRandomGenerator rng(seed);

    QTemporaryDir program;
    const QString micra = devices::EnsureMicraFolder(program.path());
    for (int i = 1; i <= 5; ++i) {
        addItem(QStringLiteral("P%1").arg(i), 1000, 50, QStringLiteral("N"), 100);
        ExecSql(db(), QStringLiteral("UPDATE cikkszam SET arlistaba = 'I' WHERE cikkszam = ?"), {QStringLiteral("P%1").arg(i)});
    }
    devices::LoadedRegisterLibrary lib;
    QString why;
    ASSERT_TRUE(lib.load(QStringLiteral(REGISTERSIM_LIBRARY), &why)) << qPrintable(why);
    // All five items are on the price list, so all get numbered, PLU 1 to 5.
    ASSERT_EQ(devices::NumberPluItems(db(), settings), 5);
    ASSERT_EQ(devices::UploadArticles(db(), lib, micra).status, 0);

    SimulatorSales sales;
    ASSERT_TRUE(sales.ok());
    QMap<QString, int> expected;
    double sold = 0;
    // Each receipt gets one to three lines of one to three pieces on a random PLU of 1 to 5; sold
    // totals the pieces for the final stock and cash checks.
    for (int r = 1; r <= kReceipts; ++r) {
        const int lines = 1 + int(rng.bounded(3));
        for (int l = 0; l < lines; ++l) {
            const int quantity = 1 + int(rng.bounded(3));
            ASSERT_EQ(sales.sell(micra, 1 + int(rng.bounded(5)), quantity), 0);
            sold += quantity;
        }
        ASSERT_EQ(sales.close(micra), r);
        // The check needs each reference's line count; every receipt here is in closure 1.
        expected.insert(devices::ReceiptReference(r, 1), lines);
    }

    // The worker executable sits next to this test binary and runs one download on the given
    // database, folder and library.
    const QString worker = QCoreApplication::applicationDirPath() + QStringLiteral("/register_worker");
    const QStringList args{databaseEntry(), micra, QStringLiteral(REGISTERSIM_LIBRARY)};
    QElapsedTimer clock;
    clock.start();
    int kills = 0, midway = 0;
    // Stops when all receipts are booked, after 30 kills or after 20 seconds, whichever comes
    // first.
    while (registerDocumentCount(db()) < kReceipts && kills < 30 && clock.elapsed() < 20000) {
        QProcess p;
        p.start(worker, args);
        ASSERT_TRUE(p.waitForStarted(5000)) << qPrintable(p.errorString());
        // The worker's first output signals that it has opened the database, so a kill falls
        // inside the download rather than before it.
        ASSERT_TRUE(p.waitForReadyRead(5000)) << "the worker did not open the database";
        // Short waits: on an idle machine a whole download takes well under a second.
        QThread::msleep(rng.bounded(2, 60));
        // A worker that already finished is not killed or counted.
        if (p.state() == QProcess::Running) {
            p.kill();   // SIGKILL: no clean-up of any kind
            ++kills;
        }
        p.waitForFinished(5000);

        // Reopening reads the database as the killed process left it on disk.
        reopen();
        const int booked = registerDocumentCount(db());
        // Only kills that left some but not all receipts booked hit the booking itself.
        if (booked > 0 && booked < kReceipts) ++midway;
        // After every kill each booked receipt must be whole, with the expected number of lines
        // and nothing doubled.
        const QStringList found = registerProblems(db(), expected);
        ASSERT_TRUE(found.isEmpty()) << "after kill " << kills << ":\n" << qPrintable(found.join(u'\n'));
    }
    RecordProperty("kills", kills);
    RecordProperty("kills_midway", midway);
    EXPECT_GE(midway, 3) << "the kills barely hit the booking: they proved little";

    // A last download finishes the rest, without doubles.
    QProcess last;
    last.start(worker, args);
    ASSERT_TRUE(last.waitForFinished(60000));
    EXPECT_EQ(last.exitCode(), 0) << qPrintable(QString::fromLocal8Bit(last.readAllStandardError()));
    reopen();
    EXPECT_EQ(registerDocumentCount(db()), kReceipts);
    const QStringList found = registerProblems(db(), expected);
    EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(u'\n'));
    // Five items of 1000 pieces each, minus every piece sold.
    EXPECT_DOUBLE_EQ(SqlFloat(db(), QStringLiteral("SELECT SUM(db) FROM cikkszam"), 0), 5000 - sold);
    // Every item sells at kisker_ar 100, so the newest cassa row's penzvan must equal sold × 100.
    EXPECT_DOUBLE_EQ(SqlFloat(db(), QStringLiteral("SELECT penzvan FROM cassa ORDER BY cassa DESC LIMIT 1"), 0), sold * 100);
    EXPECT_FALSE(QFile::exists(QDir(micra).filePath(QStringLiteral("RSaPoExN.out"))));
}
