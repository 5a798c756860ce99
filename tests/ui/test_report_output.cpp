// Report output windows: the output choice, the period dialog, the lazy preview, the document and
// grid printouts from the main window, and a real print job through a private CUPS with cups-pdf.
#include "PdfText.h"
#include "PrivateCups.h"
#include "ScriptedInteraction.h"
#include "UiTestSupport.h"
#include "app/ui/ActionWiring.h"
#include "app/ui/MainWindow.h"
#include "reports/CashReport.h"
#include "reports/Periods.h"
#include "reports/engine/ReportRun.h"
#include "reports/ui/OutputChoice.h"
#include "reports/ui/ReportActions.h"
#include "reports/ui/ReportOutput.h"
#include "reports/ui/ReportPreview.h"
#include "reports/ui/SelectionDialogs.h"
#include "store/Sql.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QElapsedTimer>

using namespace reports;
using testsupport::onModal;

namespace {

// Lets the event loop run for ms milliseconds.
void wait(int ms)
{
    // Polls the event loop in slices of up to 20 ms instead of sleeping, so timers, repaints and
    // the preview's page counting keep running while the test waits.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Fixture for the report-window tests: each test gets a scripted user and fixed number pictures,
// and the interaction hook is cleared again afterwards.
class ReportWindows : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Prompts raised through the interaction hook go to user: its queued answers feed the file
        // prompts, and its recorded texts are what the tests check.
        setUserInteraction(&user);
        // Sets the quantity and money pictures explicitly, so every test formats figures with the
        // same pictures.
        Beall().formatdb = QStringLiteral("### ### ##0.###");
        Beall().formatft = QStringLiteral("### ### ##0.00");
    }
    void TearDown() override
    {
        // The hook is cleared before the base teardown, so nothing stays registered that points at
        // user once the fixture is destroyed.
        setUserInteraction(nullptr);
        WindowTest::TearDown();
    }
    // Inserts a movement header of the given type with the given konyvelve flag, dated 2024-03-15,
    // with storno 'N' and pld 0. It adds one line (item X, 2 at 50) and returns the header id; the
    // print tests read pld back to count printed copies.
    int document(const QString &type, const QString &konyvelve)
    {
        QSqlQuery q = store::run(db(), QStringLiteral("INSERT INTO mozgas (prntip, mozgaz, datum, konyvelve, storno, pld) "
                                                      "VALUES (?, 5, '2024-03-15', ?, 'N', 0)"), {type, konyvelve});
        // The line insert needs the new header's key as its mozgas reference, taken from the
        // driver's lastInsertId.
        const int id = q.lastInsertId().toInt();
        ExecSql(db(), QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, ar) VALUES (?, 1, 'X', 2, 50)"), {id});
        return id;
    }
    // Holds the answers the tests queue and the texts the code under test shows.
    ScriptedInteraction user;
};

// A report with one column n counting from 0 to rows-1, with only that field in a detail band 5
// high. The page count grows with rows: 3000 rows give the preview test more than 50 pages.
ReportDefinition longList(int rows)
{
    ReportDefinition r;
    r.title = QStringLiteral("Hosszú lista");
    // The source is a factory that builds a fresh row set whenever the engine asks for one; it
    // captures rows by value, so the lambda outlives the call.
    r.source = [rows] {
        QList<QVector<QVariant>> v;
        for (int i = 0; i < rows; ++i) v.append(QVector<QVariant>{i});
        return std::make_unique<VectorReportRows>(QStringList{"n"}, v);
    };
    r.detail.height = 5;
    r.detail << Element::field(QStringLiteral("n"), 0, 0, 30);
    return r;
}

} // namespace

TEST_F(ReportWindows, OutputChoiceOffersPrintersOnlyForPrintingAndTheShortFormNone)
{
    // Printers A and B, with B remembered. The later dialogs show what the two flags do: a true
    // third argument hides the printer controls and a true fourth shows rbHtml.
    OutputChoiceDialog full({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("B"), false, false);
    EXPECT_EQ(testsupport::child<QComboBox>(full, "cbPrinter")->currentText(), QStringLiteral("B"));
    // The printer box follows the output radio: it stays disabled until Print is chosen.
    EXPECT_FALSE(testsupport::child<QComboBox>(full, "cbPrinter")->isEnabled());
    testsupport::child<QRadioButton>(full, "rbPrint")->setChecked(true);
    EXPECT_TRUE(testsupport::child<QComboBox>(full, "cbPrinter")->isEnabled());
    EXPECT_EQ(full.choice(), Output::Print);
    EXPECT_TRUE(testsupport::child<QRadioButton>(full, "rbHtml")->isHidden());

    // A remembered printer missing from an empty list leaves the box empty with no entry added,
    // and the choice falls back to Preview.
    OutputChoiceDialog noPrinter({}, QStringLiteral("Eltűnt"), false, true);
    EXPECT_EQ(testsupport::child<QComboBox>(noPrinter, "cbPrinter")->count(), 0);
    EXPECT_EQ(testsupport::child<QComboBox>(noPrinter, "cbPrinter")->currentText(), QString());
    EXPECT_FALSE(testsupport::child<QRadioButton>(noPrinter, "rbHtml")->isHidden());
    EXPECT_EQ(noPrinter.choice(), Output::Preview);

    // In the short form both the printer box and its label are hidden.
    OutputChoiceDialog shortForm({QStringLiteral("A")}, QString(), true, false);
    EXPECT_TRUE(testsupport::child<QComboBox>(shortForm, "cbPrinter")->isHidden());
    EXPECT_TRUE(testsupport::child<QLabel>(shortForm, "lblPrinter")->isHidden());
}

TEST_F(ReportWindows, PeriodDialogThisWeekButtonAndCancel)
{
    // The start dates are far from today, so matching thisWeek can only come from the week button.
    QDate from(2020, 1, 1), to(2020, 1, 2);
    onModal([](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("btnHet"))->click();
        d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    // On OK, AskPeriod writes the chosen range back through from and to and returns true.
    ASSERT_TRUE(AskPeriod(nullptr, from, to));
    EXPECT_EQ(std::make_pair(from, to), thisWeek(QDate::currentDate()));

    onModal([](QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("btnBezar"))->click(); });
    QDate a(2020, 1, 1), b(2020, 1, 2);
    // Closing with btnBezar returns false and leaves the caller's dates as they were.
    EXPECT_FALSE(AskPeriod(nullptr, a, b));
    EXPECT_EQ(a, QDate(2020, 1, 1));
}

TEST_F(ReportWindows, MonthRangeIsStoredWithoutTheDot)
{
    QString from = QStringLiteral("202401"), to = QStringLiteral("202412");
    onModal([](QDialog *d) {
        auto *edIg = d->findChild<QLineEdit *>(QStringLiteral("edIg"));
        // The month is typed with a dot, as the field shows it, and must come back as plain
        // yyyyMM: 2024.06 gives 202406, while the untouched start stays 202401.
        edIg->setText(QStringLiteral("2024.06"));
        d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    ASSERT_TRUE(AskMonthRange(nullptr, from, to));
    EXPECT_EQ(from, QStringLiteral("202401"));
    EXPECT_EQ(to, QStringLiteral("202406"));
}

TEST_F(ReportWindows, PreviewShowsPageOneAtOnceAndCountsTheRestWhileOpen)
{
    // 3000 rows make the report long enough that counting every page takes visible time.
    ReportRun run(longList(3000), db(), Beall());
    // Building the preview renders only page 1, so pagesKnown is at most 2 and the trailing '+'
    // marks the total as not yet known.
    ReportPreview w(run, QString());
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_FALSE(testsupport::child<QLabel>(w, "pageView")->pixmap().isNull());
    EXPECT_LE(run.pagesKnown(), 2);       // only what page 1 needed
    EXPECT_TRUE(w.pageText().endsWith(u'+'));
    w.show();
    // Waits while the preview counts its remaining pages, polling for up to 400 × 50 ms = 20 s
    // before the assertion gives up.
    for (int i = 0; i < 400 && w.counting(); ++i) wait(50);
    ASSERT_FALSE(w.counting());
    EXPECT_GT(run.pagesKnown(), 50);
    // Once counting ends, the '+' goes and the text reads "1 / N", where N is the known page
    // count.
    EXPECT_EQ(w.pageText(), QStringLiteral("1 / %1").arg(run.pagesKnown()));
    // Pages are zero-based: aLast lands on N-1, and aPrev then steps back to N-2.
    testsupport::child<QAction>(w, "aLast")->trigger();
    EXPECT_EQ(w.currentPage(), run.pagesKnown() - 1);
    testsupport::child<QAction>(w, "aPrev")->trigger();
    EXPECT_EQ(w.currentPage(), run.pagesKnown() - 2);
}

TEST_F(ReportWindows, PreviewFitsThePageToTheWidthOnFirstShowAndAfterResizing)
{
    ReportRun run(longList(300), db(), Beall());
    ReportPreview w(run, QString());
    auto *page = testsupport::child<QLabel>(w, "pageView");
    // The page label sits in the scroll area's content widget, so the scroll area is two parents
    // up; the assertion stops the test if the nesting differs.
    auto *scroll = qobject_cast<QScrollArea *>(page->parentWidget()->parentWidget());
    ASSERT_TRUE(scroll);
    const auto fitsWidth = [&] {
        // A fit leaves 20 pixels of the viewport free and allows 2 pixels of rounding. For
        // example, a 620-pixel viewport expects a page 598 to 602 pixels wide.
        const int room = scroll->viewport()->width() - 20;
        return std::abs(page->width() - room) <= 2;
    };
    w.show();
    wait(200);
    // A width over 400 shows the fit was applied on first show and the page was not left at a
    // small size.
    EXPECT_GT(page->width(), 400);
    EXPECT_TRUE(fitsWidth()) << page->width() << " in " << scroll->viewport()->width();
    // After the window shrinks, the page must be refitted to the narrower viewport.
    w.resize(600, 700);
    wait(100);
    EXPECT_TRUE(fitsWidth()) << page->width() << " in " << scroll->viewport()->width();
}

TEST_F(ReportWindows, PreviewPdfButtonWritesTheFileAndRemembersTheFolder)
{
    QTemporaryDir out;
    ReportRun run(CashReport(QDate(2024, 3, 15), true), db(), Beall());
    ReportPreview w(run, QString());
    // The answer is the name the save prompt returns, given without an extension; the file is then
    // read back as kassza.pdf.
    user.answers.enqueue(out.filePath(QStringLiteral("kassza")));
    testsupport::child<QAction>(w, "aPdf")->trigger();
    EXPECT_TRUE(testsupport::pdfText(out.filePath(QStringLiteral("kassza.pdf"))).contains(QStringLiteral("Cassa")));
    // A successful save remembers its folder both in the session settings and in the program INI,
    // under Printers/PdfPath.
    EXPECT_EQ(Beall().printerPdfPath, out.path());
    EXPECT_EQ(programIni().readString(QStringLiteral("Printers"), QStringLiteral("PdfPath")), out.path());

    // A path inside a folder that does not exist must fail and be reported as an error starting
    // "Hiba: ".
    user.answers.enqueue(out.filePath(QStringLiteral("nincs/kassza.pdf")));
    testsupport::child<QAction>(w, "aPdf")->trigger();
    ASSERT_FALSE(user.texts(QStringLiteral("error")).isEmpty());
    EXPECT_TRUE(user.texts(QStringLiteral("error")).last().startsWith(QStringLiteral("Hiba: ")));
}

TEST_F(ReportWindows, MainWindowPrintsOnlyPostedDocumentsAndPrintActionsFollowThePage)
{
    // Registers the main window's named actions before the window is built.
    RegisterMainWindowActions();
    // A draft: type S with konyvelve 'N', so it is not posted.
    const int draft = document(QStringLiteral("S"), QStringLiteral("N"));
    MainWindow w;
    w.startSession();
    w.setPage(MainWindow::DocumentsPage);
    ASSERT_TRUE(w.list(MainWindow::DocumentsPage)->locateKey(draft));
    // The print actions stay enabled on the documents page even for a draft; the posted check
    // happens only when an action runs.
    EXPECT_TRUE(w.action(QStringLiteral("aNyomtat"))->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("aCetli"))->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("aKasszaNyom"))->isEnabled());
    // Previewing the unposted document must give exactly this one error and leave pld at 0.
    w.runAction(QStringLiteral("aNyomtatKep"));
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList{QStringLiteral("A bizonylat még nincs könyvelve")});
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT pld FROM mozgas WHERE mozgas=?"), -1, {draft}), 0);

    // The same action names follow the page: on customers aNyomtat prints the customer list, and
    // on items aNyomtatKep previews the grid.
    w.setPage(MainWindow::CustomersPage);
    EXPECT_TRUE(w.action(QStringLiteral("aNyomtat"))->isEnabled()); // the customer list
    w.setPage(MainWindow::ItemsPage);
    EXPECT_TRUE(w.action(QStringLiteral("aNyomtatKep"))->isEnabled());
    // The item list previewed as a grid: the preview opens on page 1 with the list's title.
    onModal([](QDialog *d) {
        // The handler gets the modal window; rejecting it ends the preview's exec, so runAction
        // returns.
        auto *p = qobject_cast<ReportPreview *>(d);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->windowTitle().contains(QStringLiteral("Cikktörzs")));
        d->reject();
    });
    w.runAction(QStringLiteral("aNyomtatKep"));
}

TEST_F(ReportWindows, PrintsThroughARealCupsQueueOneJobPerCopy)
{
    testsupport::PrivateCups cups;
    // start returns an empty string on success, or the reason it failed, which becomes the skip
    // message.
    const QString why = cups.start();
    if (!why.isEmpty()) GTEST_SKIP() << "no private CUPS scheduler: " << why.toStdString();
    // CUPS_SERVER points this process's CUPS client at the private scheduler; the check for the
    // PDF queue then catches a process still talking to another server.
    qputenv("CUPS_SERVER", cups.server.toLocal8Bit());
    if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("PDF")))
        GTEST_SKIP() << "this process already talks to another CUPS server (run the test on its own, as ctest does)";
    // A remembered printer that disappeared: the default printer takes the job.
    EXPECT_EQ(ResolvePrinter(QStringLiteral("Eltűnt nyomtató")), QStringLiteral("PDF"));

    // The folder cups-pdf writes finished jobs into.
    const QString outDir = testsupport::PrivateCups::outFolder();
    // New jobs by time, not by name: cups-pdf names a job by its title and number, and a private
    // scheduler counts from 1 again, so a file left by an earlier run has the same name.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    // Asks for two copies, aimed at a remembered printer that no longer exists, so the job goes to
    // the default PDF queue.
    Beall().szallpld = 2;
    Beall().szallevvanar = true;
    Beall().printerSzallLev = QStringLiteral("Eltűnt nyomtató");
    // The document is posted (konyvelve 'I'), since unposted documents are refused.
    const int id = document(QStringLiteral("S"), QStringLiteral("I"));
    ASSERT_TRUE(PrintDocument(nullptr, id, false, false));
    // pld holds 2 after the job is handed over, one per copy.
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT pld FROM mozgas WHERE mozgas=?"), -1, {id}), 2);

    // cups-pdf writes each job as it comes through its filters; a job is out once poppler reads it.
    const auto readable = [](const QString &path) {
        // A file counts as finished only when pdfinfo exits 0 within 10 s and reports a page
        // count; a file cups-pdf is still writing fails that check.
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {path});
        return p.waitForFinished(10000) && p.exitCode() == 0 && p.readAllStandardOutput().contains("Pages:");
    };
    QStringList jobs;
    // Polls for up to 600 × 100 ms = 60 s. Each round re-collects the files modified since
    // started, and the loop stops once there are at least two and all of them are readable.
    for (int i = 0; i < 600; ++i) {
        wait(100);
        jobs.clear();
        for (const QFileInfo &f : QDir(outDir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
            if (f.lastModified() >= started) jobs << f.filePath();
        if (jobs.size() >= 2 && std::all_of(jobs.begin(), jobs.end(), readable)) break;
    }
    // The found jobs are deleted before judging, so job files do not pile up in the shared output
    // folder.
    for (const QString &j : jobs) QFile::remove(j);
    if (jobs.size() != 2) {
        // section(u'/', 0, -3) drops the last two parts of the server path, e.g. /tmp/c/run/sock
        // gives /tmp/c, whose log folder holds the scheduler's error log; the log goes into the
        // failure message.
        QFile log(cups.server.section(u'/', 0, -3) + QStringLiteral("/log/error_log"));
        log.open(QIODevice::ReadOnly);
        FAIL() << "cups-pdf wrote " << jobs.size() << " jobs (2 expected) to " << outDir.toStdString() << "\n"
               << log.readAll().toStdString();
    }
    // The copy numbers themselves are read back from the PDF path (cups-pdf re-renders the text
    // through PostScript, which leaves it unreadable to pdftotext).
}

TEST_F(ReportWindows, DailyCashReportAsksTheDayThenTheOutputAndWritesThePdf)
{
    // One cash entry on the day the dialog will pick, so the report has a line to show.
    ExecSql(db(), QStringLiteral("INSERT INTO cassa (datum, cassatip, osszeg, penzvan, id) VALUES ('2024-03-15', 'F', 500, 500, 0)"));
    QTemporaryDir out;
    // Answer for the PDF save prompt that follows the output choice.
    user.answers.enqueue(out.filePath(QStringLiteral("napi.pdf")));
    // The inner onModal is armed while the day dialog is open, so it catches the output choice
    // that opens after the day is accepted.
    onModal([](QDialog *day) {
        day->findChild<QDateEdit *>(QStringLiteral("dtDatum"))->setDate(QDate(2024, 3, 15));
        onModal([](QDialog *choice) {
            EXPECT_EQ(choice->objectName(), QStringLiteral("NyomValaszt"));
            // This full form of the choice shows the printer box.
            EXPECT_FALSE(choice->findChild<QComboBox *>(QStringLiteral("cbPrinter"))->isHidden());
            choice->findChild<QRadioButton *>(QStringLiteral("rbPdf"))->setChecked(true);
            choice->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        });
        day->accept();
    });
    PrintDailyCash(nullptr);
    const QString text = testsupport::pdfText(out.filePath(QStringLiteral("napi.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("2024.03.15"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Befizetés")));
}

#include "movements/ui/DocumentEditor.h"

TEST_F(ReportWindows, DocumentEditorPrintButtonsPreviewThePostedDocument)
{
    RegisterMainWindowActions();
    // A posted document of type B.
    const int id = document(QStringLiteral("B"), QStringLiteral("I"));
    DocumentEditor w(QStringLiteral("B"), id, -1);
    EXPECT_TRUE(testsupport::child<QAction>(w, "aNyomtat")->isEnabled());
    EXPECT_TRUE(testsupport::child<QAction>(w, "aNyomtatKep")->isEnabled());
    EXPECT_TRUE(testsupport::child<QAction>(w, "aCetli")->isEnabled());
    bool previewed = false;
    // previewed stays false unless the modal window is a ReportPreview whose text starts "1 / 1":
    // the one-line document fits one page, and the count is complete at once.
    onModal([&previewed](QDialog *d) {
        auto *p = qobject_cast<ReportPreview *>(d);
        previewed = p && p->pageText().startsWith(QStringLiteral("1 / 1"));
        d->reject();
    });
    testsupport::child<QAction>(w, "aNyomtatKep")->trigger();
    EXPECT_TRUE(previewed);
    // A preview is not a printout, so pld stays 0.
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT pld FROM mozgas WHERE mozgas=?"), -1, {id}), 0);
}
