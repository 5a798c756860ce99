// The export windows as a user drives them: the HTML export saved, opened and mailed, the
// delimited and Excel export from the column list, and the actions of the main window and the
// cash box that open them.
#include "UiTestSupport.h"
#include "ScriptedInteraction.h"
#include "TestSupport.h"

#include "app/ui/ActionWiring.h"
#include "app/ui/MainWindow.h"
#include "base/CodePage.h"
#include "movements/CashBox.h"
#include "devices/ui/CashBoxWindow.h"
#include "reports/ui/ExportDialogs.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using testsupport::onModal;

namespace {

// A file that cannot be opened reads as empty, so a missing export fails the content checks.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList fileLines(const QString &path)
{
    // Exports are read as Windows-1250 with CRLF line ends; the empty piece after the final CRLF
    // is dropped, so a file of four lines gives four entries.
    QStringList lines = base::fromWindows1250(readFile(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void insertItem(const QString &code, const QString &name, double db)
{
    // Every item gets retail price 100 and book price 80, category ALT and unit db.
    ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, torolve, fiktiv) "
            "VALUES (?, ?, 'ALT', 'db', 0, 100, 80, ?, 'N', 'N')",
            {code, name, db});
}

ListConfig itemList()
{
    ListConfig c;
    c.source.table = QStringLiteral("cikkszam");
    // Three grid columns sharing the width 40/40/20; stock is a quantity column, so 2.5 shows as
    // 2,5.
    c.columns = {{.field = "cikkszam", .heading = "cikkszám", .share = 40},
                 {.field = "cikkszam_nev", .heading = "megnevezés", .share = 40},
                 {.field = "db", .heading = "készlet", .share = 20, .kind = ColumnKind::Quantity}};
    c.sortField = QStringLiteral("cikkszam");
    return c;
}

class ExportWindows : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        loadSessionSettings();
        // The shell is program-wide, so it is saved here and restored in TearDown; open and mail
        // only record their arguments, mail adding three entries per call.
        saved = exportShell();
        exportShell().open = [this](const QString &f) { opened << f; };
        exportShell().mail = [this](const QString &s, const QString &t, const QString &f) { mailed << s << t << f; };
        // Three items give three data rows, plus the heading row in the exports.
        insertItem("A1", "Alma", 1);
        insertItem("B2", "Körte", 2.5);
        insertItem("C3", "Szilva", 0);
    }
    void TearDown() override
    {
        exportShell() = saved;
        WindowTest::TearDown();
    }
    QString path(const QString &name) const { return out.filePath(name); }

    ScriptedInteraction user;
    QTemporaryDir out;
    ExportShell saved;
    QStringList opened, mailed;
};

} // namespace

TEST_F(ExportWindows, HtmlExportMailsKeepingTheWindowAndSavesOpeningTheFile)
{
    // The folder does not exist yet; the dialog creates it when it writes.
    Beall().htmlPath = path("html/nincs-meg");     // created on the first save
    ListView list(itemList());
    auto source = gridRowSource(&list);
    HtmlExportDialog d(*source, "Készletek módosítása", "", "");
    // The default name comes from the title in lower case, with each accented letter made an
    // underscore and the space a hyphen: "Készletek módosítása" becomes k_szletek-m_dos_t_sa.htm.
    EXPECT_EQ(testsupport::child<QLineEdit>(d, "edPath")->text(), path("html/nincs-meg/k_szletek-m_dos_t_sa.htm"));
    EXPECT_TRUE(testsupport::child<QCheckBox>(d, "cbOpen")->isChecked());

    // "E-Mail": written without opening, handed to the mail program, the window stays.
    ASSERT_TRUE(d.mail());
    EXPECT_FALSE(testsupport::child<QCheckBox>(d, "cbOpen")->isChecked());
    const QString mailedFile = path("html/nincs-meg/k_szletek-m_dos_t_sa.htm");
    EXPECT_EQ(mailed, (QStringList{"Html küldés", "Html küldés", mailedFile}));
    EXPECT_TRUE(opened.isEmpty());
    // A result of 0 means the dialog was neither accepted nor rejected; it stays open.
    EXPECT_EQ(d.result(), 0);
    const QByteArray html = readFile(mailedFile);
    // One row tag for the heading and one for each of the three items.
    EXPECT_EQ(html.count("  <tr>\r\n"), 4);
    EXPECT_TRUE(html.contains(base::toWindows1250("<strong><p align=\"right\">készlet</strong>")));
    EXPECT_TRUE(html.contains("<p align=\"right\">2,5</font>"));   // formatdb as the grid shows it

    // An unwritable place: the reason, the window stays, nothing moves.
    QFile plain(path("plainfile"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    testsupport::child<QLineEdit>(d, "edPath")->setText(path("plainfile/x.htm"));
    EXPECT_FALSE(d.save());
    ASSERT_EQ(user.texts("error").size(), 1);
    EXPECT_TRUE(user.texts("error")[0].startsWith("Hiba: ")) << user.texts("error")[0].toStdString();
    // A failed save leaves the remembered folder as it was.
    EXPECT_EQ(Beall().htmlPath, path("html/nincs-meg"));

    // OK: saved, opened, its folder remembered, the window closed.
    testsupport::child<QLineEdit>(d, "edPath")->setText(path("masik/lista.htm"));
    testsupport::child<QCheckBox>(d, "cbOpen")->setChecked(true);
    ASSERT_TRUE(d.save());
    EXPECT_EQ(opened, QStringList{path("masik/lista.htm")});
    // A successful save stores the file's folder as the new HTML folder.
    EXPECT_EQ(Beall().htmlPath, path("masik"));
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
}

TEST_F(ExportWindows, DelimitedWindowWritesTheTickedColumnsOrAnExcelWorkbook)
{
    ListView list(itemList());
    auto source = tableRowSource(&list);
    DelimitedExportDialog d(*source, path("lista.csv"));
    int lastRow = -1;
    // exported receives a row count; storing count − 1 checks the last row index, 2 for three
    // items.
    d.exported = [&](int rows) { lastRow = rows - 1; };
    // every field of the table, all ticked, the grid's titles where it shows the field
    ASSERT_EQ(testsupport::child<QListWidget>(d, "lstFields")->count(), source->columns().size());
    EXPECT_EQ(testsupport::child<QListWidget>(d, "lstFields")->item(0)->text(), "cikkszám");
    EXPECT_EQ(testsupport::child<QListWidget>(d, "lstFields")->item(2)->text(), "kategoria");
    EXPECT_EQ(testsupport::child<QButtonGroup>(d, "grpDelimiter")->checkedId(), 0);
    EXPECT_EQ(testsupport::child<QButtonGroup>(d, "grpQualifier")->checkedId(), 2);

    testsupport::child<QPushButton>(d, "btnNone")->click();
    testsupport::child<QListWidget>(d, "lstFields")->item(0)->setCheckState(Qt::Checked);
    // Item 9 is db, listed under the grid's title "készlet".
    testsupport::child<QListWidget>(d, "lstFields")->item(9)->setCheckState(Qt::Checked);   // db
    testsupport::child<QButtonGroup>(d, "grpDelimiter")->button(3)->click();                 // "Cső (|)"
    testsupport::child<QButtonGroup>(d, "grpQualifier")->button(0)->click();                 // the double quote
    ASSERT_TRUE(d.runExport());
    // Each value is wrapped in double quotes and followed by the pipe, the last one too, so every
    // line ends with |; the quantity 2.5 is written as 2,5.
    EXPECT_EQ(fileLines(path("lista.csv")), (QStringList{R"("cikkszám"|"készlet"|)", R"("A1"|"1"|)", R"("B2"|"2,5"|)", R"("C3"|"0"|)"}));
    EXPECT_EQ(user.texts("info"), QStringList{path("lista.csv") + " file kész."});
    EXPECT_EQ(lastRow, 2);
    // Stop is disabled once the export has finished.
    EXPECT_FALSE(testsupport::child<QPushButton>(d, "btnStop")->isEnabled());

    // .XLS: a workbook, every column there, the unticked ones hidden; the delimited options play no part.
    testsupport::child<QLineEdit>(d, "edFile")->setText(path("lista.XLS"));
    testsupport::child<QCheckBox>(d, "cbOpen")->setChecked(true);
    ASSERT_TRUE(d.runExport());
    // The .XLS name is changed to .XLSX, and that file is the one opened.
    EXPECT_EQ(testsupport::child<QLineEdit>(d, "edFile")->text(), path("lista.XLSX"));
    EXPECT_EQ(opened, QStringList{path("lista.XLSX")});
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    // The workbook adds no info message; the single one is from the delimited export.
    EXPECT_EQ(user.texts("info").size(), 1);
    QProcess unzip;
    // Reads the sheet XML out of the workbook with the external unzip program.
    unzip.start("unzip", {"-p", path("lista.XLSX"), "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    const QByteArray sheet = unzip.readAllStandardOutput();
    // Every column except the two ticked ones is hidden.
    EXPECT_EQ(sheet.count("hidden=\"1\""), source->columns().size() - 2);
    EXPECT_TRUE(sheet.contains("<t>Körte</t>"));

    // An empty name asks for one; cancelling writes nothing.
    DelimitedExportDialog e(*source, "");
    testsupport::child<QLineEdit>(e, "edFile")->clear();
    // The empty answer cancels the file name prompt.
    user.answers << QString();
    EXPECT_FALSE(e.runExport());
    EXPECT_EQ(user.texts("saveFileName"), QStringList{"Filenév"});
}

TEST_F(ExportWindows, MainWindowExportsTheShownPage)
{
    QTemporaryDir program;
    Beall().programFolder = program.path();
    Beall().m1 = "nincsilyenmezo";      // a grid column bound to no field
    // The handlers are program-wide: the other tests get the main window they expect back.
    struct Handlers {
        // Constructing registers the handlers, and destruction clears them for each action and
        // each per-page variant, also when an assertion ends the test early.
        Handlers() { RegisterMainWindowActions(); }
        ~Handlers()
        {
            for (const MainWindow::ActionDef &d : MainWindow::actionTable()) {
                const QString name = QLatin1String(d.name);
                MainWindow::setActionHandler(name, nullptr);
                for (const char *page : {"@items", "@customers", "@suppliers", "@documents"})
                    MainWindow::setActionHandler(name + QLatin1String(page), nullptr);
            }
        }
    } handlers;
    auto w = std::make_unique<MainWindow>();
    w->startSession();
    for (const char *name : {"aExcelbe", "aHtmlExport", "aHtml"}) EXPECT_TRUE(w->action(name)->isEnabled()) << name;

    // Stock HTML export: needs the print right, then the templates of the program folder.
    Beall().nyomtathat = false;
    // The first run stops on the missing print right and the second on the missing templates, each
    // with one error, in that order.
    w->runAction("aHtml");
    Beall().nyomtathat = true;
    w->runAction("aHtml");
    EXPECT_EQ(user.texts("error"), (QStringList{"Nincs jogosultság a művelethez", "Forrás állomány nem található"}));
    QDir().mkpath(program.filePath("Html"));
    // The three templates are copied into the Html folder, where the export writes index.htm.
    for (const char *t : {"teteje.htm", "sor.htm", "alja.htm"})
        QFile::copy(testsupport::sourcePath(QStringLiteral("data/html/") + t), program.filePath(QStringLiteral("Html/") + t));
    w->runAction("aHtml");
    EXPECT_EQ(opened, QStringList{program.filePath("Html/index.htm")});
    // The file is written in Windows-1250, so the expected text is encoded the same way.
    EXPECT_TRUE(readFile(program.filePath("Html/index.htm")).contains(base::toWindows1250("<td>B2</td><td>Körte</td>")));

    // "Html export" of the item grid: the unbound column is left out of every row.
    onModal([&](QDialog *dlg) {
        auto *h = qobject_cast<HtmlExportDialog *>(dlg);
        ASSERT_TRUE(h);
        // The default name ends with cikkt_rzs.htm, made with the same replacement of accented
        // letters.
        EXPECT_TRUE(testsupport::child<QLineEdit>(*h, "edPath")->text().endsWith("/cikkt_rzs.htm"));
        testsupport::child<QLineEdit>(*h, "edPath")->setText(path("cikk.htm"));
        testsupport::child<QCheckBox>(*h, "cbOpen")->setChecked(false);
        testsupport::child<QPushButton>(*h, "btnOk")->click();
    });
    w->runAction("aHtmlExport");
    const QByteArray html = readFile(path("cikk.htm"));
    const int columns = w->list(MainWindow::ItemsPage)->model()->columnCount();
    // One bgcolor per exported column: all grid columns but the unbound one.
    EXPECT_EQ(html.count("bgcolor"), columns - 1);
    EXPECT_FALSE(html.contains("nincsilyenmezo"));

    // "Excelbe": every field of the item table; the list ends on the last exported row.
    onModal([&](QDialog *dlg) {
        auto *e = qobject_cast<DelimitedExportDialog *>(dlg);
        ASSERT_TRUE(e);
        testsupport::child<QLineEdit>(*e, "edFile")->setText(path("cikk.csv"));
        testsupport::child<QPushButton>(*e, "btnStart")->click();
        testsupport::child<QPushButton>(*e, "btnClose")->click();
    });
    w->runAction("aExcelbe");
    const QStringList lines = fileLines(path("cikk.csv"));
    ASSERT_EQ(lines.size(), 4);
    // Semicolon-separated with no qualifier, headings taken from the grid titles where the grid
    // shows the field.
    EXPECT_TRUE(lines[0].startsWith("cikkszám;megnevezés;kategoria;szarmazas;")) << lines[0].toStdString();
    // Every field is followed by a semicolon, so 26 semicolons mean 26 fields.
    EXPECT_EQ(lines[0].count(u';'), 26);  // every field of the item table
    // Empty fields stay empty between separators, and the stock of 2.5 is written as 2,5.
    EXPECT_TRUE(lines[2].startsWith("B2;Körte;ALT;;db;;0;100;80;2,5;N;N;")) << lines[2].toStdString();
    // Row 2 is the last of the three exported rows.
    EXPECT_EQ(w->list(MainWindow::ItemsPage)->currentRow(), 2);
}

TEST_F(ExportWindows, CashBoxExportsItsQueryAsFilteredAndItsGrid)
{
    // An F entry of 1000 on May 1, then a K entry of 300 on May 2.
    movements::AddManualCashEntry(store::db(), "F", 1000, QDate(2024, 5, 1));
    movements::AddManualCashEntry(store::db(), "K", 300, QDate(2024, 5, 2));
    CashBoxWindow w;
    EXPECT_TRUE(testsupport::child<QAction>(w, "aExcelbe")->isEnabled());
    EXPECT_TRUE(testsupport::child<QAction>(w, "aHtml")->isEnabled());
    // askDay stands in for the day prompt: it sets the day and returns true to accept it.
    w.askDay = [](QDate &day) {
        day = QDate(2024, 5, 2);
        return true;
    };
    // Only cash rows of the chosen day remain.
    w.setDayFilter(true);

    onModal([&](QDialog *dlg) {
        auto *e = qobject_cast<DelimitedExportDialog *>(dlg);
        ASSERT_TRUE(e);
        testsupport::child<QLineEdit>(*e, "edFile")->setText(path("kassza.csv"));
        testsupport::child<QPushButton>(*e, "btnStart")->click();
        testsupport::child<QPushButton>(*e, "btnClose")->click();
    });
    testsupport::child<QAction>(w, "aExcelbe")->trigger();
    // Only the May 2 row is written, with the query's fields rather than the grid's: opening 1000,
    // amount −300, closing 700.
    EXPECT_EQ(fileLines(path("kassza.csv")),
              (QStringList{"cassa;id;datum;cassatip_nev;nyito;osszeg;zaro;mozgas;mozgaz;prntip;",
                           "2;0;2024.05.02;Kifizetés;1000;-300;700;;;;"}));

    onModal([&](QDialog *dlg) {
        auto *h = qobject_cast<HtmlExportDialog *>(dlg);
        ASSERT_TRUE(h);
        EXPECT_TRUE(testsupport::child<QLineEdit>(*h, "edPath")->text().endsWith("/kassza.htm"));
        testsupport::child<QLineEdit>(*h, "edPath")->setText(path("kassza.htm"));
        testsupport::child<QCheckBox>(*h, "cbOpen")->setChecked(false);
        testsupport::child<QPushButton>(*h, "btnOk")->click();
    });
    testsupport::child<QAction>(w, "aHtml")->trigger();
    const QByteArray html = readFile(path("kassza.htm"));
    EXPECT_TRUE(html.contains("<title>Kassza</title>"));
    // The HTML comes from the grid and shows the filtered row's amount.
    EXPECT_TRUE(html.contains("<p align=\"right\">-300</font>"));
    // The footer counts the single filtered row.
    EXPECT_TRUE(html.contains(base::toWindows1250("Összesen 1 sor.")));
}
