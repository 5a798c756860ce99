// The label tool run as the program runs it: a separate process given an argument list. The
// recording engine shows the calls; the real engine's PDF is read back with poppler and zbar.
#include "PrivateCups.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Only the exit code and standard output are kept; standard error is not read.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
};

ToolRun runTagjet(const QStringList &args, const QString &engine, const QString &cupsServer = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAGJET_ENGINE"), engine);
    if (!cupsServer.isEmpty()) env.insert(QStringLiteral("CUPS_SERVER"), cupsServer);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAGJET_EXE), args);
    // A timeout marks the test failed but still returns whatever was read.
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), p.readAllStandardOutput()};
}

// An unreadable or missing file gives an empty string, which matches none of the expected records.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Empty when the program is not on PATH, which the tests use to decide whether to skip.
QString tool(const QString &name) { return QStandardPaths::findExecutable(name); }

// Exit status is ignored; callers check only the output.
QByteArray runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// name labels failures; calls is the expected record, one tab-separated line per engine call.
struct CommandCase {
    const char *name;
    QStringList args;
    QString calls;
};

} // namespace

TEST(Tagjet, CommandLineGivesTheCallsInOrder)
{
    // The record shows calls in engine order, not argument order: in the fourth-from-last case
    // /objdata comes first, yet the printer line precedes "number 1 /copies". Nameless entries,
    // including "=harom" with its empty name, are numbered 1, 2, 3 among themselves. The third
    // print field is false in every case.
    const QList<CommandCase> cases{
        {"no arguments: no printer, no file, one copy on tray 0", {}, "print\t1\tfalse\t0\n"},
        {"switches ignore case and blanks",
         {"/COPIES", "3", " /Printer ", "Címke 1", "/TRAY", "2", "a.lwl"},
         "printer\tCímke 1\nopen\ta.lwl\nprint\t3\tfalse\t2\n"},
        {"numbers read as atoi", {"/copies", "x", "/tray", " -4kg"}, "print\t0\tfalse\t-4\n"},
        {"the last file name wins, untrimmed", {"first.lwl", " second.lwl"}, "open\t second.lwl\nprint\t1\tfalse\t0\n"},
        {"an object name ends at the first equals sign", {"/objdata", "cikkszam=A=B"}, "text\tcikkszam\tA=B\nprint\t1\tfalse\t0\n"},
        {"%20 becomes a line break", {"/objdata", "megjegyzes=Elso%20sor"}, "text\tmegjegyzes\tElso\\nsor\nprint\t1\tfalse\t0\n"},
        {"nameless entries count 1, 2, 3 around named ones",
         {"/objdata", "egy", "/objdata", "nev=x", "/objdata", "ketto", "/objdata", "=harom"},
         "number\t1\tegy\ntext\tnev\tx\nnumber\t2\tketto\nnumber\t3\tharom\nprint\t1\tfalse\t0\n"},
        {"a switch takes the next argument whatever it is", {"/objdata", "/copies", "/printer", "/tray"},
         "printer\t/tray\nnumber\t1\t/copies\nprint\t1\tfalse\t0\n"},
        {"a switch given last is ignored", {"a.lwl", "/copies"}, "open\ta.lwl\nprint\t1\tfalse\t0\n"},
        {"a Qt option is data", {"-reverse", "/objdata", "-platform=x"}, "open\t-reverse\ntext\t-platform\tx\nprint\t1\tfalse\t0\n"},
        {"jobs after /next print in order, each with its own switches",
         {"/copies", "2", "/objdata", "cikkszam=A", "a.lwl", " /Next ", "/objdata", "cikkszam=B", "b.lwl"},
         "open\ta.lwl\ntext\tcikkszam\tA\nprint\t2\tfalse\t0\nopen\tb.lwl\ntext\tcikkszam\tB\nprint\t1\tfalse\t0\n"},
        {"/next as a switch's value is data", {"/objdata", "/next"}, "number\t1\t/next\nprint\t1\tfalse\t0\n"},
    };
    // A fresh folder per case keeps one case's record from leaking into the next.
    for (const CommandCase &c : cases) {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("calls.txt"));
        const ToolRun r = runTagjet(c.args, QStringLiteral("record:") + record);
        EXPECT_EQ(r.exitCode, 0) << c.name;
        // A successful run prints nothing on standard output.
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
        EXPECT_EQ(readAll(record), c.calls) << c.name;
    }
}

TEST(Tagjet, StartUpFailuresAreReportedOnStandardOutput)
{
    QTemporaryDir dir;
    const ToolRun unknown = runTagjet({QStringLiteral("a.lwl")}, QStringLiteral("nosuchengine"));
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.out, QByteArray("Fatal Error: MFC initialization failed\n"));

    // The missing folder is never created, so the recording engine cannot open its file; the run
    // reports that as a failure to create the engine, unlike the first message with no trailing
    // newline.
    const QString record = dir.filePath(QStringLiteral("missing/calls.txt"));
    const ToolRun noEngine = runTagjet({QStringLiteral("a.lwl")}, QStringLiteral("record:") + record);
    EXPECT_EQ(noEngine.exitCode, 1);
    EXPECT_EQ(noEngine.out, QByteArray("Error: Cannot create the DymoAddIn."));
    EXPECT_FALSE(QFile::exists(record));
}

TEST(Tagjet, CopiesAboveTheLimitAreRefusedAndNothingPrints)
{
    // 2147483647 is the largest int; the limit is 999 copies per label.
    const QList<QStringList> cases{
        {"/copies", "2147483647", "a.lwl"},
        {"/copies", "5", "a.lwl", "/next", "/copies", "1000", "a.lwl"},   // a later job stops the earlier ones too
    };
    for (const QStringList &args : cases) {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("calls.txt"));
        const ToolRun r = runTagjet(args, QStringLiteral("record:") + record);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        // The message names the refused value: 1000 in the second case, not the earlier job's 5.
        EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("Hiba: a példányszám (/copies %1) túl nagy, egy címkéből legfeljebb "
                                                           "999 példány nyomtatható. Semmi sem lett kinyomtatva.\n")
                                                .arg(args.contains("1000") ? 1000 : 2147483647));
        // The limit is checked before any engine starts, so even the valid earlier job is not
        // printed.
        EXPECT_FALSE(QFile::exists(record)) << "no engine was started";
    }
}

TEST(Tagjet, RealLabelToPdfScansBackAndShowsItsTexts)
{
    // The real-engine tests depend on outside tools and skip when they are absent.
    if (tool(QStringLiteral("pdftoppm")).isEmpty() || tool(QStringLiteral("zbarimg")).isEmpty()
        || tool(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils and zbar-tools are needed";
    const QString label = testsupport::sourcePath(QStringLiteral("data/cimke.lwl"));
    // symbology is the prefix that zbarimg prints before the decoded data.
    struct Case { QString code; QByteArray symbology; };
    // EAN-13 only with a valid check digit; anything else as Code 128.
    const QList<Case> cases{{QStringLiteral("5990000000009"), "EAN-13"},
                            {QStringLiteral("5990000000004"), "CODE-128"},
                            {QStringLiteral("CSAV-M6/20"), "CODE-128"}};
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("cimke.pdf"));
        // Given a file path as printer, the render engine writes a PDF there; the quote, percent
        // sign and ő test how texts pass through, and the extra field must not make the run fail.
        const ToolRun r = runTagjet({QStringLiteral("/printer"), pdf, QStringLiteral("/copies"), QStringLiteral("2"),
                                 QStringLiteral("/objdata"), QStringLiteral("cikkszam=") + c.code,
                                 QStringLiteral("/objdata"), QStringLiteral("cikkszam_nev=Csavar \"M6\" 100% ő"),
                                 QStringLiteral("/objdata"), QStringLiteral("megjegyzes=Első%20sor"),
                                 QStringLiteral("/objdata"), QStringLiteral("nincsilyen=semmi"), label},
                                QStringLiteral("render"));
        ASSERT_EQ(r.exitCode, 0) << c.code.toStdString();
        ASSERT_TRUE(QFile::exists(pdf));

        // Rendered at 300 dpi for zbar; only files matching lap*.png are counted as pages.
        runTool(tool(QStringLiteral("pdftoppm")), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                                   dir.filePath(QStringLiteral("lap"))});
        const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("lap*.png")});
        EXPECT_EQ(pages.size(), 2) << "one page per copy";
        ASSERT_FALSE(pages.isEmpty());
        // Only the first copy is scanned, since both copies carry the same code.
        const QByteArray scanned = runTool(tool(QStringLiteral("zbarimg")), {QStringLiteral("-q"), dir.filePath(pages[0])});
        EXPECT_EQ(scanned.trimmed(), c.symbology + ':' + c.code.toUtf8());

        const QString texts = QString::fromUtf8(runTool(tool(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")}));
        EXPECT_TRUE(texts.contains(QStringLiteral("Csavar \"M6\" 100% ő"))) << texts.toStdString();
        // The %20 becomes a line break on the label, which pdftotext reads back as a newline.
        EXPECT_TRUE(texts.contains(QStringLiteral("Első\nsor"))) << texts.toStdString();
    }
}

TEST(Tagjet, RealLabelsGoToANamedCupsQueueAsOneJobInTheLabelsPageSize)
{
    if (tool(QStringLiteral("pdftoppm")).isEmpty() || tool(QStringLiteral("zbarimg")).isEmpty()
        || tool(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils and zbar-tools are needed";
    // The destructor stops the scheduler even when the test skips or an assertion returns early.
    testsupport::PrivateCups cups;
    const QString why = cups.start();
    if (!why.isEmpty()) GTEST_SKIP() << "no private CUPS scheduler: " << why.toStdString();
    const QString outDir = testsupport::PrivateCups::outFolder();
    // PDFs already in the shared folder are listed first, so only a new file counts as the job.
    const QStringList before = QDir(outDir).entryList({QStringLiteral("*.pdf")}, QDir::Files);

    // Two jobs of one run reach the queue as one job, in their order.
    const QString label = testsupport::sourcePath(QStringLiteral("data/cimke.lwl"));
    // The first job prints 2 copies and the second falls back to 1, so one job of 3 pages is
    // expected.
    const ToolRun r = runTagjet({QStringLiteral("/printer"), QStringLiteral("PDF"), QStringLiteral("/copies"), QStringLiteral("2"),
                                 QStringLiteral("/objdata"), QStringLiteral("cikkszam=CUPS-01"), label, QStringLiteral("/next"),
                                 QStringLiteral("/printer"), QStringLiteral("PDF"), QStringLiteral("/objdata"),
                                 QStringLiteral("cikkszam=CUPS-02"), label},
                                QStringLiteral("render"), cups.server);
    ASSERT_EQ(r.exitCode, 0);

    // cups-pdf writes the job through its filters; it is out once poppler reads it.
    QString job;
    QByteArray info;
    // Up to 300 tries at 100 ms, about 30 seconds; a new file counts only once pdfinfo reads it,
    // because cups-pdf may still be writing it.
    for (int i = 0; i < 300 && info.isEmpty(); ++i) {
        QThread::msleep(100);
        for (const QString &f : QDir(outDir).entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
            if (before.contains(f)) continue;
            QProcess p;
            p.start(tool(QStringLiteral("pdfinfo")), {QDir(outDir).filePath(f)});
            p.waitForFinished(10000);
            if (p.exitCode() == 0) {
                job = QDir(outDir).filePath(f);
                info = p.readAllStandardOutput();
            }
        }
    }
    ASSERT_FALSE(job.isEmpty()) << "no job came out of the queue";
    // pdfinfo pads the field, and that exact spacing is matched.
    EXPECT_TRUE(info.contains("Pages:           3")) << info.toStdString();
    // 57 x 32 mm is 161.6 x 90.7 points, in either orientation.
    const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch m = size.match(QString::fromLatin1(info));
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    // Sorting the two sides ignores orientation: 57 mm times 72/25.4 is 161.6 points and 32 mm is
    // 90.7, checked to within 2 points.
    const double a = std::min(m.captured(1).toDouble(), m.captured(2).toDouble());
    const double b = std::max(m.captured(1).toDouble(), m.captured(2).toDouble());
    EXPECT_NEAR(a, 90.7, 2);
    EXPECT_NEAR(b, 161.6, 2);

    QTemporaryDir dir;
    runTool(tool(QStringLiteral("pdftoppm")), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), job,
                                               dir.filePath(QStringLiteral("lap"))});
    // Sorted by name so lap-1, lap-2 and lap-3 come in page order.
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("lap*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pages.size(), 3);
    QList<QByteArray> scanned;
    for (const QString &page : pages) scanned << runTool(tool(QStringLiteral("zbarimg")), {QStringLiteral("-q"), dir.filePath(page)}).trimmed();
    // Two copies of the first job followed by one of the second confirm that job order is kept.
    EXPECT_EQ(scanned, QList<QByteArray>({"CODE-128:CUPS-01", "CODE-128:CUPS-01", "CODE-128:CUPS-02"}));
    // The job sits in the user's cups-pdf folder, outside any temporary folder, so it is removed
    // here; a failed assertion above skips this step.
    QFile::remove(job);
}
