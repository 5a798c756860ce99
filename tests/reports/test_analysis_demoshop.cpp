// The partner, stock and sales reports made by the command line on the demo shop, each read back
// from its PDF; the ranking and a turnover total checked against sums taken from the lines.
#include "PdfText.h"
#include "app/DemoShop.h"
#include "app/ReportCommand.h"
#include "base/NumberFormat.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

// Builds the demo shop in a temporary data folder and takes reference numbers straight from the
// mozgas_sorok lines. It then runs RunReportCommand once per analysis report and reads each PDF
// back to find its title and key values. The top partner by line value and customer 4's signed
// turnover must appear in the ranking and turnover reports, formatted with the loaded settings. A
// turnover report without --partner must exit with 2 and name the missing option.
TEST(AnalysisReportsOnDemoShop, EveryReportRendersAndTotalsAgreeWithTheLines)
{
    QTemporaryDir program, data;
    // The empty INI in the program folder keeps the command's work folder inside the temporary
    // directory.
    QFile ini(program.filePath(QStringLiteral("QTX_Mirabox.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    const QDate today = QDate::currentDate();
    // The report period covers the last 60 days up to today, in the yyyy.MM.dd form the command
    // line takes.
    const QString from = today.addDays(-60).toString(QStringLiteral("yyyy.MM.dd")), to = today.toString(QStringLiteral("yyyy.MM.dd"));

    // Sums from the lines, not from the stored document totals the reports read.
    QString topName;
    double topValue = 0, turnover = 0;
    TBeall s;
    {
        QSqlDatabase d = store::openDatabase(data.path(), QStringLiteral("demo_analysis"), PopulateDemoShop);
        LoadSettings(d, s);
        // The ranking sums line db*ar per partner name over posted, unreversed S and V documents,
        // with the largest first.
        QSqlQuery q = store::run(d, QStringLiteral("SELECT u.ugyfel_nev, SUM(l.db * l.ar) AS v FROM mozgas m "
                                                   "JOIN mozgas_sorok l ON l.mozgas = m.mozgas JOIN ugyfel u ON u.ugyfel = m.ugyfel "
                                                   "WHERE m.prntip IN ('S', 'V') AND m.konyvelve = 'I' AND m.storno = 'N' "
                                                   "GROUP BY u.ugyfel_nev ORDER BY v DESC"));
        ASSERT_TRUE(q.next());
        topName = q.value(0).toString();
        topValue = q.value(1).toDouble();
        // Customer 4 bought and brought one roller back: the return lowers the turnover.
        turnover = SqlFloat(d, QStringLiteral("SELECT SUM(l.db * l.ar * CASE m.prntip WHEN 'V' THEN -1 ELSE 1 END) FROM mozgas m "
                                              "JOIN mozgas_sorok l ON l.mozgas = m.mozgas WHERE m.ugyfel = 4"),
                            0);
        // The handle is dropped before the connection is closed, so nothing holds the database
        // open when the commands open the folder themselves.
        d = QSqlDatabase();
        store::closeDatabase(QStringLiteral("demo_analysis"));
    }
    // Three at 6490, one at 1490 and one at 800, with the 1490 return taken back, give 19470 + 800
    // = 20270.
    EXPECT_DOUBLE_EQ(turnover, 3 * 6490 + 1490 + 800 - 1490);

    const QString pdf = program.filePath(QStringLiteral("r.pdf"));
    // Each case holds the report's arguments and the strings its PDF text must contain. Computed
    // totals go through FormatFloat with the demo's formatft and formatdb, so they match the
    // printed form.
    const struct {
        QStringList args;
        QStringList expected;
    } cases[] = {
        {{"qrUgyfel"}, {"Ügyféltörzs", "Vevők", "Zöldkert Bt."}},
        {{"qrUgyfelB"}, {"Beszállítók", "Vasudvar Nagykereskedés Zrt."}},
        {{"qrUgyfel_reszl", "--partner", "5"}, {"Ügyfél adatlap", "Építő Mester Kft.", "Horváth Zoltán"}},
        {{"qrVevoVesz", "--from", from, "--to", to}, {"Kiszállítások időszakra vevőnként", "Zöldkert Bt.", "VIRAGFOLD"}},
        {{"qrVevoVeszB", "--from", from, "--to", to, "--partner", "3"}, {"Bevételezések időszakra szállítónként", "FALFESTEK5"}},
        {{"qrVevoVeszOssz", "--from", from, "--to", to}, {"Kiszállítások időszakban, vevőnként", "ügyfél összesen"}},
        {{"qrVevoVeszOsszB", "--from", from, "--to", to}, {"Bevételezések időszakban, szállítónként", "Festékház Bt."}},
        {{"qrUgyfForg", "--from", from, "--to", to, "--partner", "4"},
         {"Ügyfél forgalma", "Nagy István", "összesen", FormatFloat(s.formatft, turnover)}},
        {{"qrUgyfelSorba", "--from", from, "--to", to}, {"Ügyfelek vásárlási értékei", topName, FormatFloat(s.formatdb, topValue)}},
        {{"qrFifo", "--category", "000-zzz"}, {"Fifo készletérték", "mindösszesen", "CSAVAR4X40"}},
        {{"qrMinKeszlet"}, {"Minimumkészlet alá csökkent tételek"}},
        {{"qrElfekvo", "--from", to, "--category", "000-zzz"}, {"Elfekvő készletek", "ut.beszerzés", "KALAPACS"}},
        {{"qrElfekvoS", "--from", to, "--category", "000-zzz"}, {"ut.értékesítés", "FALFESTEK5"}},
        {{"qrArbevetel", "--from", from, "--to", to}, {"Árbevétel alakulása", "összesen", "átlagosan"}},
    };
    for (const auto &c : cases) {
        // The old PDF is removed first, so a report that writes nothing cannot pass on the
        // previous file.
        QFile::remove(pdf);
        QString out, err;
        QTextStream o(&out), e(&err);
        // Every run puts --report in front of the case's arguments and the PDF path and data
        // folder behind them.
        const QStringList args = QStringList{QStringLiteral("--report")} + c.args
                                 + QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--database"), data.path()};
        ASSERT_EQ(RunReportCommand(args, program.path(), o, e), 0) << c.args.join(u' ').toStdString() << err.toStdString();
        const QString text = testsupport::pdfText(pdf);
        for (const QString &x : c.expected)
            EXPECT_TRUE(text.contains(x)) << c.args.first().toStdString() << ": " << x.toStdString() << "\n" << text.toStdString();
    }
    // A turnover without its partner is a wrong command line.
    QString out, err;
    QTextStream o(&out), e(&err);
    // Exit code 2 marks a wrong command line, and the message must name the missing --partner.
    EXPECT_EQ(RunReportCommand({"--report", "qrUgyfForg", "--from", from, "--to", to, "--pdf", pdf, "--database", data.path()},
                               program.path(), o, e),
              2);
    EXPECT_TRUE(err.contains(QStringLiteral("--partner"))) << err.toStdString();
}
