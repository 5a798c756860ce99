// The stock correction dialog, the stock modification and code correction windows (typed as a
// user counts: code, Enter, value, Enter) and the import window.
#include "UiTestSupport.h"
#include "ScriptedInteraction.h"

#include "masterdata/StockCorrection.h"
#include "masterdata/ui/ItemCodeWindow.h"
#include "masterdata/ui/ItemImportWindow.h"
#include "masterdata/ui/StockWindows.h"
#include "masterdata/ui/WorkColumn.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace testsupport;

namespace {

// Each test points the settings' work folder at its own folder.
class CountingWindows : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Beall().workFolder = folder();
    }
    // fiktiv and torolve default to "N"; the tests pass "I" to make a service or a deleted item.
    // Every item is in category ALT with unit db and zero prices, and its name is the code
    // followed by " neve", which the recode error message below relies on.
    static void addItem(const QString &code, double stock, const char *fiktiv = "N", const char *torolve = "N")
    {
        ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, "
                               "db, fiktiv, torolve) VALUES (?, ?, 'ALT', 'db', 0, 0, 0, ?, ?, ?)"),
                {code, code + QStringLiteral(" neve"), stock, QLatin1String(fiktiv), QLatin1String(torolve)});
    }
    // Reads one numeric column of an item; -999 is the fallback passed to SqlFloat, a value no
    // test here expects.
    static double field(const QString &code, const char *name)
    {
        return SqlFloat(QStringLiteral("SELECT %1 FROM cikkszam WHERE cikkszam = ?").arg(QLatin1String(name)), -999, {code});
    }
    static void typeText(QWidget *w, const QString &text)
    {
        // Sends one key event per character, with key code 0 and the character as the event text.
        for (const QChar c : text) press(w, 0, QString(c));
    }
    // Types a value into the grid's current cell and ends it with Enter, as the keyboard does.
    static void typeIntoCell(QTableView *grid, const QString &text)
    {
        // The key code stays 7 whatever the text; the first character reaches the editor through
        // the event text.
        press(grid, Qt::Key_7, text.left(1));   // the first key opens the editor and lands in it
        auto *editor = grid->findChild<QLineEdit *>(QStringLiteral("workEditor"));
        ASSERT_NE(editor, nullptr);
        typeText(editor, text.mid(1));
        press(editor, Qt::Key_Return);
        // Lets the work queued by Enter, such as moving to the next row and focusing the search
        // box, finish before the caller checks it.
        QApplication::processEvents();
    }
    ScriptedInteraction user;
};

} // namespace

TEST_F(CountingWindows, StockModificationIsTypedAsCodeEnterCountEnterAndApplied)
{
    addItem(QStringLiteral("A1"), 5);
    addItem(QStringLiteral("B1"), 3);
    addItem(QStringLiteral("C1"), 2);
    addItem(QStringLiteral("S1"), 0, "I");          // service: not listed
    addItem(QStringLiteral("T1"), 4, "N", "I");     // deleted: not listed
    StockModificationWindow w;
    w.show();
    QApplication::processEvents();
    const SqlListModel *m = testsupport::child<ListView>(w, "list")->model();
    // Only A1, B1 and C1 remain: the service and the deleted item are left out.
    ASSERT_EQ(m->rowCount(), 3);
    QStringList headings;
    for (int c = 0; c < m->columnCount(); ++c) headings << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"cikkszám", "megnevezés", "kategória", "m.e.", "készlet most", "új készlet"}));
    // Column 2 is shaded grey, while the new-stock column 5 has no background and the
    // current-stock column 4 cannot be edited.
    EXPECT_EQ(m->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
    EXPECT_FALSE(m->index(0, 5).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m->flags(m->index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_TRUE(testsupport::child<QAction>(w, "aExcelbe")->isEnabled() && testsupport::child<QAction>(w, "aHtml")->isEnabled());
    EXPECT_TRUE(testsupport::child<QAction>(w, "aNyomtat")->isEnabled() && testsupport::child<QAction>(w, "aNyomtatKep")->isEnabled()) << "grid print through the report engine";

    // Typing "b" makes B1, row 1, current.
    typeText(testsupport::child<ListView>(w, "list")->searchBox(), QStringLiteral("b"));
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentRow(), 1);
    // Return in the search box jumps to the new-stock column of the current row.
    press(testsupport::child<ListView>(w, "list")->searchBox(), Qt::Key_Return);
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->grid()->currentIndex().column(), 5);
    // The comma decimal "7,5" is stored straight into ujdb as 7.5.
    typeIntoCell(testsupport::child<ListView>(w, "list")->grid(), QStringLiteral("7,5"));
    EXPECT_DOUBLE_EQ(field(QStringLiteral("B1"), "ujdb"), 7.5);
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentRow(), 2) << "Enter moves to the next item";
    EXPECT_TRUE(testsupport::child<ListView>(w, "list")->searchBox()->hasFocus());
    EXPECT_EQ(m->index(1, 5).data().toString(), QStringLiteral("7,5"));

    user.answers << false;   // "Folytassam?" No: nothing happens
    // With the first question declined, the stock stays at 3.
    w.modify();
    EXPECT_DOUBLE_EQ(field(QStringLiteral("B1"), "db"), 3);
    user.answers << true;
    w.modify();
    // Applying copies ujdb into db, shows one info message and writes one stock card row with
    // prntip L; only B1 had a count.
    EXPECT_EQ(user.texts(QStringLiteral("info")), QStringList{QStringLiteral("Készletek frissítése kész.")});
    EXPECT_DOUBLE_EQ(field(QStringLiteral("B1"), "db"), 7.5);
    EXPECT_EQ(m->index(1, 4).data().toString(), QStringLiteral("7,5"));
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM cikkkarton WHERE prntip = 'L'"), 0), 1);

    // reset empties every count, both in the table and in the grid.
    w.reset();
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE ujdb IS NOT NULL"), 0), 0);
    EXPECT_TRUE(m->index(1, 5).data().toString().isEmpty());
}

TEST_F(CountingWindows, ACountThatIsNotANumberIsRefused)
{
    QVariant v;
    // Spaces, including the thousands separator, are dropped and the comma read as the decimal
    // point: " 1 234,5 " gives 1234.5.
    EXPECT_TRUE(WorkColumnDelegate::parseQuantity(QStringLiteral(" 1 234,5 "), v));
    EXPECT_DOUBLE_EQ(v.toDouble(), 1234.5);
    // An empty string is accepted and gives a null value.
    EXPECT_TRUE(WorkColumnDelegate::parseQuantity(QString(), v));
    EXPECT_TRUE(v.isNull()) << "an emptied cell clears the count";
    // A bare minus sign is refused.
    EXPECT_FALSE(WorkColumnDelegate::parseQuantity(QStringLiteral("-"), v));
}

TEST_F(CountingWindows, CorrectionDialogRefusesAnEmptyQuantityThenBooksAndShowsTheStoredOne)
{
    addItem(QStringLiteral("A1"), 5);
    // With -1, the 2,5 entered below takes the stock of A1 from 5 to 2.5.
    StockCorrectionDialog d(QStringLiteral("A1"), -1);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Leltár korrekciós kiadás"));
    EXPECT_EQ(d.objectName(), QStringLiteral("frm_LeltarKorr"));
    testsupport::child<QLineEdit>(d, "edKorrekcio")->clear();
    // Accepting with an empty quantity shows the error, leaves the dialog rejected and books
    // nothing.
    d.accept();
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList{QStringLiteral("Helytelen mennyiség megadás")});
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM leltarkorr"), -1), 0);

    testsupport::child<QLineEdit>(d, "edKorrekcio")->setText(QStringLiteral("2,5"));
    testsupport::child<QPlainTextEdit>(d, "edMegjegyzes")->setPlainText(QStringLiteral("eltört"));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // bookedNumber returns the booked correction's number, 1 here, which the viewer below opens
    // read-only.
    EXPECT_EQ(d.bookedNumber(), 1);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("A1"), "db"), 2.5);

    StockCorrectionDialog view(1);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Leltár korrekciós kiadás"));
    EXPECT_EQ(testsupport::child<QLineEdit>(view, "edKorrekcio")->text(), QStringLiteral("2,5"));
    EXPECT_EQ(testsupport::child<QPlainTextEdit>(view, "edMegjegyzes")->toPlainText(), QStringLiteral("eltört"));
    EXPECT_TRUE(testsupport::child<QLineEdit>(view, "edKorrekcio")->isReadOnly());
    EXPECT_TRUE(testsupport::child<QPlainTextEdit>(view, "edMegjegyzes")->isReadOnly());
    EXPECT_TRUE(testsupport::child<QPushButton>(view, "btnOk")->isHidden());
    EXPECT_EQ(testsupport::child<QPushButton>(view, "btnCancel")->text(), QStringLiteral("Bezár"));
    // An unknown number makes ShowStockCorrection return false and show an error naming that
    // number.
    EXPECT_FALSE(ShowStockCorrection(nullptr, 99));
    EXPECT_EQ(user.texts(QStringLiteral("error")).last(), QStringLiteral("A korrekció nem található: 99"));
}

TEST_F(CountingWindows, CodeCorrectionWindowSearchesFoldedCodesAndRecodes)
{
    addItem(QStringLiteral("ALMA"), 1);
    addItem(QStringLiteral("DOB"), 1);
    addItem(QStringLiteral("DOBOZ"), 1);
    // Before the window opens, every item gets the new code REGI and a count of 4.
    ExecSql(QStringLiteral("UPDATE cikkszam SET ujcikkszam = 'REGI', ujdb = 4"));
    ItemCodeCorrectionWindow w;
    w.show();
    QApplication::processEvents();
    // Opening empties every new code; the counts of the stock modification stay.
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE ujcikkszam <> ''"), -1), 0);
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE ujdb = 4"), -1), 3);

    // The typed "dő" becomes "DO": the search box upper-cases and folds accents, and the prefix
    // matches DOB at row 1 after ALMA.
    typeText(testsupport::child<ListView>(w, "list")->searchBox(), QStringLiteral("dő"));
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->searchBox()->text(), QStringLiteral("DO"));
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentRow(), 1);
    press(testsupport::child<ListView>(w, "list")->searchBox(), Qt::Key_Return);
    // ZDOB becomes DOB's new code, and Enter moves on to row 2.
    typeIntoCell(testsupport::child<ListView>(w, "list")->grid(), QStringLiteral("ZDOB"));
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentRow(), 2);

    user.answers << true;
    // The confirmed apply renames DOB to ZDOB, shows one info message and returns the list to row
    // 0.
    w.apply();
    EXPECT_EQ(user.texts(QStringLiteral("info")), QStringList{QStringLiteral("Cikkszám(ok) módosítása kész.")});
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE cikkszam = 'ZDOB'"), -1), 1);
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentRow(), 0);

    // A new code that belongs to another item: the error, nothing recoded.
    testsupport::child<ListView>(w, "list")->model()->setData(testsupport::child<ListView>(w, "list")->model()->index(0, 3), QStringLiteral("DOBOZ"));
    user.answers << true;
    w.apply();
    // The error names the item, the new code and the name of the item that already uses it.
    EXPECT_EQ(user.texts(QStringLiteral("error")),
              QStringList{QStringLiteral("A(z) ALMA cikk új cikkszáma (DOBOZ) már létezik: DOBOZ neve")});
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE cikkszam = 'ALMA'"), -1), 1);
}

TEST_F(CountingWindows, ImportWindowShowsTheLogAndKeepsItsPathsForTheIniFile)
{
    // A1 to A3 already exist, so their file rows update them, while N1 and N2 are new.
    for (const char *code : {"A1", "A2", "A3"}) addItem(QLatin1String(code), 0);
    const QString path = folder() + QStringLiteral("/cikk.csv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("cikkszam;cikkszam_nev;ar;kategoria;mert\nA1;Alma;1;;\nA2;Alma;1;;\nA3;Alma;1;;\nN1;Narancs;1;ALT;db\nN2;Dinnye;1;ALT;db\n");
    }
    Beall().cfLocfile = path;
    Beall().cfSeparator = 1;
    ItemImportWindow w;
    QStringList log;
    // The log is captured here instead of being shown.
    w.showLog = [&](const QStringList &lines) { log = lines; };
    ASSERT_EQ(testsupport::child<QListWidget>(w, "lbColumns")->count(), 5);
    EXPECT_EQ(testsupport::child<QListWidget>(w, "lbColumns")->item(2)->text(), QStringLiteral("[ar]"));
    EXPECT_EQ(testsupport::child<QListWidget>(w, "lbColumns")->item(2)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(testsupport::child<QPushButton>(w, "btnDownload")->isHidden()) << "local access hides the download";
    ASSERT_TRUE(w.startImport());
    ASSERT_GE(log.size(), 9);
    EXPECT_EQ(log.mid(2, 2), (QStringList{"Frissített sorok: 3", "Új sorok        : 2"}));
    EXPECT_EQ(log.mid(7, 2), (QStringList{"N1;Narancs", "N2;Dinnye"}));

    // Download failures in the user's words; nothing is imported then.
    testsupport::child<QRadioButton>(w, "rbHttp")->setChecked(true);
    EXPECT_FALSE(testsupport::child<QPushButton>(w, "btnDownload")->isHidden());
    // The first download fails reaching the server, and the second fails creating the local file
    // in a folder that does not exist.
    testsupport::child<QLineEdit>(w, "edHttp")->setText(QStringLiteral("http://127.0.0.1:1/cikk.csv"));
    testsupport::child<QLineEdit>(w, "edLocal")->setText(folder() + QStringLiteral("/le.csv"));
    EXPECT_FALSE(w.download());
    testsupport::child<QLineEdit>(w, "edLocal")->setText(folder() + QStringLiteral("/nincs/le.csv"));
    EXPECT_FALSE(w.download());
    const QStringList errors = user.texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Hiba letöltés közben: Kiszolgáló nem elérhető, vagy\r\n"
                                                    "speciális proxibeállítások szükségesek\r\n")));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("File létrehozási hiba: ")));

    // Closing the window writes the last HTTP and local paths back to the settings and leaves the
    // separator unchanged.
    w.reject();
    EXPECT_EQ(Beall().cfHttp, QStringLiteral("http://127.0.0.1:1/cikk.csv"));
    EXPECT_EQ(Beall().cfLocal, folder() + QStringLiteral("/nincs/le.csv"));
    EXPECT_EQ(Beall().cfSeparator, 1);
}
