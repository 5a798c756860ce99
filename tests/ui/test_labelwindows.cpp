// The item and document label windows and the warranty window, driven headless.
#include "UiTestSupport.h"
#include "ScriptedInteraction.h"
#include "TestSupport.h"

#include "base/Session.h"
#include "devices/LabelBatch.h"
#include "devices/ui/LabelWindows.h"
#include "devices/ui/WarrantyWindow.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using namespace devices;

namespace {

void addItem(const QString &code, const QString &name, int labels)
{
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, szarmazas, mert, minkeszlet, kisker_ar, "
                           "nyilv_ar, db, fiktiv, torolve, vkod) VALUES (?, ?, 'VAS', 'HU', 'db', 0, 100, 0, 0, 'N', 'N', ?)"),
            {code, name, labels});
}

class LabelWindows : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The work and program folders point at this test's temporary folders, and the owner name,
        // money format and write right are set for the window to read.
        Beall().workFolder = m_work.path();
        Beall().programFolder = m_program.path();
        Beall().tulajdonos = QStringLiteral("Bolt Kft.");
        Beall().formatft = QStringLiteral("### ### ##0");
        Beall().iras = true;
        // An empty file named tagjet with owner execute permission goes into the program folder,
        // and the batch written on print begins with that same name.
        QFile tool(m_program.filePath(QStringLiteral("tagjet")));
        tool.open(QIODevice::WriteOnly);
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The label file starts empty in the work folder, and the first test expects the item
        // window's stFile label to show this path.
        m_label = m_work.filePath(QStringLiteral("cimke.lwl"));
        QFile(m_label).open(QIODevice::WriteOnly);
        // The previous starter is kept for TearDown to put back, and the replacement only records
        // each argument list and reports success, so printing never runs a process and the tests
        // read the arguments from starts.
        m_saved = labelToolStarter();
        labelToolStarter() = [this](const QString &, const QStringList &args, const QString &) {
            starts << args;
            return true;
        };
    }
    void TearDown() override
    {
        labelToolStarter() = m_saved;
        WindowTest::TearDown();
    }
    QByteArray batch() const
    {
        QFile f(m_work.filePath(QStringLiteral("dymo.bat")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // The edit goes through the grid's own model, with the column found by field name, so the
    // window's checks and its store apply, and the result is setData's: false when the model
    // refuses the value.
    static bool edit(LabelWindow &w, int row, const QString &field, const QVariant &value)
    {
        SqlListModel *m = testsupport::child<ListView>(w, "list")->model();
        return m->setData(m->index(row, m->columnOfField(field)), value);
    }
    // Messages the window shows are recorded here and read back with texts(), filtered by kind
    // where a kind is given; queued answers are handed out in order.
    ScriptedInteraction user;
    QTemporaryDir m_work, m_program;
    QString m_label;
    QList<QStringList> starts;
    ProcessStarter m_saved;
};

} // namespace

TEST_F(LabelWindows, ItemWindowOpensOnTheItemAndPrintsTheCountedItems)
{
    // Only B2 starts with labels, so the count on opening is 2, and C3 is the row the window is
    // asked to open on.
    addItem(QStringLiteral("A1"), QStringLiteral("Első"), 0);
    addItem(QStringLiteral("B2"), QStringLiteral("Második"), 2);
    addItem(QStringLiteral("C3"), QStringLiteral("Harmadik"), 0);
    // The printer name is set beforehand so that the settings panel can start hidden, and the
    // batch later shows this name in quotes.
    programIni().writeString(QStringLiteral("Dymo"), QStringLiteral("Printer"), QStringLiteral("Címke"));

    LabelWindow w(LabelWindow::Items, QStringLiteral("C3"));
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentKey().toString(), QStringLiteral("C3"));
    EXPECT_EQ(testsupport::child<QLabel>(w, "stSum")->text(), QStringLiteral("Nyomtatandó cimkék száma: 2"));
    EXPECT_EQ(testsupport::child<QLabel>(w, "stFile")->text(), m_label);
    EXPECT_FALSE(testsupport::child<QWidget>(w, "pnlBeallit")->isVisibleTo(&w));
    // A row with labels to print gets a light blue background, while row 0 (A1, with 0 labels) has
    // no background role at all.
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xE6, 0xF2, 0xFF));
    EXPECT_FALSE(testsupport::child<ListView>(w, "list")->model()->index(0, 1).data(Qt::BackgroundRole).isValid());

    // An edit in the grid is stored and counted at once.
    ASSERT_TRUE(edit(w, 0, QStringLiteral("vkod"), 3));
    // Changing A1 from 0 to 3 labels brings the sum from 2 to 3 + 2 = 5.
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT vkod FROM cikkszam WHERE cikkszam='A1'"), -1), 3);
    EXPECT_EQ(testsupport::child<QLabel>(w, "stSum")->text(), QStringLiteral("Nyomtatandó cimkék száma: 5"));
    // Of the three refused edits only the long name (60 > 50 characters) and the count over
    // kMaxLabelCopies raise a message, and the read-only code is refused silently, hence two
    // errors; the stored count stays 3.
    EXPECT_FALSE(edit(w, 0, QStringLiteral("cikkszam"), QStringLiteral("X"))) << "the code is read-only";
    EXPECT_FALSE(edit(w, 0, QStringLiteral("cikkszam_nev"), QString(60, u'n')));
    EXPECT_FALSE(edit(w, 0, QStringLiteral("vkod"), kMaxLabelCopies + 1));
    EXPECT_EQ(user.texts(QStringLiteral("error")),
              QStringList({"A szöveg legfeljebb 50 karakter lehet.", "A címkék száma legfeljebb 999 lehet."}));
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT vkod FROM cikkszam WHERE cikkszam='A1'"), -1), 3);

    // Both rows go to one run of the tool, in the list's order.
    w.print();
    // A successful print adds no error beyond the two from the refused edits above.
    EXPECT_TRUE(user.texts(QStringLiteral("error")).size() == 2) << user.texts().join(u'|').toStdString();
    // C3 has 0 labels and is left out, and A1's line comes first because it comes first in the
    // list.
    EXPECT_TRUE(batch().startsWith("tagjet /printer \"C\xEDmke\" /tray 0 /copies 3 /objdata \"cikkszam=A1\""));
    ASSERT_EQ(starts.size(), 1);
    const qsizetype next = starts[0].indexOf(QStringLiteral("/next"));
    ASSERT_GT(next, 0);
    // The first label's /copies follows the four leading arguments, and the second label's /copies
    // sits five entries after /next, so both labels travel in one started process.
    EXPECT_EQ(starts[0].mid(4, 4), QStringList({"/copies", "3", "/objdata", "cikkszam=A1"}));
    EXPECT_EQ(starts[0].mid(next + 5, 4), QStringList({"/copies", "2", "/objdata", "cikkszam=B2"}));
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentKey().toString(), QStringLiteral("C3")) << "back on the row that was current";

    // Reset sets every item's label count to zero in the database, yet the row that was current
    // stays current.
    w.reset();
    EXPECT_EQ(itemLabelSum(store::db()), 0);
    EXPECT_EQ(testsupport::child<QLabel>(w, "stSum")->text(), QStringLiteral("Nyomtatandó cimkék száma: 0"));
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentKey().toString(), QStringLiteral("C3"));
}

TEST_F(LabelWindows, PrintingIsRefusedWithTheSettingsToFix)
{
    addItem(QStringLiteral("A1"), QStringLiteral("Első"), 0);
    LabelWindow w(LabelWindow::Items, QStringLiteral("A1"));
    w.show();
    testsupport::child<QComboBox>(w, "cbPrinter")->setCurrentText(QStringLiteral("P"));
    w.print();
    // With no item counted, the empty batch is reported before the printer or the label file is
    // checked.
    EXPECT_EQ(user.texts(), QStringList{"Nincs nyomtatható címke"}) << "even with a printer and a label file";

    edit(w, 0, QStringLiteral("vkod"), 1);
    // An empty printer name opens the settings panel and puts focus on the printer box; because
    // the box may be editable, focus can land on its line edit instead.
    testsupport::child<QComboBox>(w, "cbPrinter")->setCurrentText(QString());
    w.print();
    EXPECT_EQ(user.texts().last(), QStringLiteral("Válassz nyomtatót!"));
    EXPECT_TRUE(testsupport::child<QWidget>(w, "pnlBeallit")->isVisible());
    EXPECT_TRUE(w.focusWidget() == testsupport::child<QComboBox>(w, "cbPrinter") || w.focusWidget() == testsupport::child<QComboBox>(w, "cbPrinter")->lineEdit());

    testsupport::child<QWidget>(w, "pnlBeallit")->hide();
    testsupport::child<QComboBox>(w, "cbPrinter")->setCurrentText(QStringLiteral("P"));
    // The panel is hidden first so that showing it again is seen to come from this refusal; a
    // label file that does not exist is refused like a missing printer, with focus on the file
    // field.
    testsupport::child<QLineEdit>(w, "edFile")->setText(m_work.filePath(QStringLiteral("nincs.lwl")));
    w.print();
    EXPECT_EQ(user.texts().last(), QStringLiteral("Válassz címke file-t!"));
    EXPECT_TRUE(testsupport::child<QWidget>(w, "pnlBeallit")->isVisible());
    EXPECT_EQ(w.focusWidget(), testsupport::child<QLineEdit>(w, "edFile"));
    // Neither refusal starts the tool or writes a batch.
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_EQ(batch(), QByteArray("<none>"));
}

TEST_F(LabelWindows, ClosingKeepsTheSettingsEvenWithoutPrinting)
{
    {
        LabelWindow w(LabelWindow::Items, QString());
        testsupport::child<QComboBox>(w, "cbPrinter")->setCurrentText(QStringLiteral("Zebra"));
        testsupport::child<QCheckBox>(w, "chk_kategoria")->setChecked(true);
        testsupport::child<QCheckBox>(w, "chk_cikkszam")->setChecked(false);
        w.reject();
    }
    EXPECT_EQ(programIni().readString(QStringLiteral("Dymo"), QStringLiteral("Printer")), QStringLiteral("Zebra"));
    // No file was chosen here, yet the window filled its file field with m_label, which is the
    // path stored.
    EXPECT_EQ(programIni().readString(QStringLiteral("Dymo"), QStringLiteral("File")), m_label);
    EXPECT_EQ(programIni().readString(QStringLiteral("Dymo"), QStringLiteral("kategoria")), QStringLiteral("1"));
    EXPECT_EQ(programIni().readString(QStringLiteral("Dymo"), QStringLiteral("cikkszam")), QStringLiteral("0"));

    // Once the stored label file is deleted, the reopened window shows an empty file field, while
    // the unchecked field box is still restored from the settings.
    QFile::remove(m_label);
    LabelWindow again(LabelWindow::Items, QString());
    EXPECT_TRUE(testsupport::child<QLineEdit>(again, "edFile")->text().isEmpty()) << "a label file that is gone shows as empty";
    EXPECT_FALSE(testsupport::child<QCheckBox>(again, "chk_cikkszam")->isChecked());
}

TEST_F(LabelWindows, DocumentWindowCountsPerLineAndResetsOnlyItsDocument)
{
    addItem(QStringLiteral("A1"), QStringLiteral("Első"), 0);
    // Document 7 has two lines, with 3 + 1 = 4 labels, and document 8 is there only to show that
    // reset leaves other documents alone.
    ExecSql(QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, kisker_ar, vkod, megjegyzes) VALUES "
                           "(7, 1, 'A1', 2.6, 120, 3, 'egy'), (7, 2, 'A1', 1, 130, 1, 'kettő'), (8, 1, 'A1', 5, 0, 0, '')"));
    programIni().writeString(QStringLiteral("Dymo"), QStringLiteral("Printer"), QStringLiteral("P"));
    LabelWindow w(LabelWindow::DocumentLines, 7);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vonalkód nyomtatás (Dymo címkenyomtató)"));
    ASSERT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 2);
    // Column 2 shows the item's name from cikkszam, which is not a column of mozgas_sorok.
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->index(0, 2).data().toString(), QStringLiteral("Első"));
    EXPECT_EQ(testsupport::child<QLabel>(w, "stSum")->text(), QStringLiteral("Nyomtatandó cimkék száma: 4"));
    testsupport::child<ListView>(w, "list")->setCurrentRow(1);

    // Lines are neither added nor deleted here.
    testsupport::press(testsupport::child<ListView>(w, "list")->grid(), Qt::Key_Delete, {}, Qt::ControlModifier);
    testsupport::press(testsupport::child<ListView>(w, "list")->grid(), Qt::Key_Insert);
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM mozgas_sorok WHERE mozgas=7"), 0), 2);

    ASSERT_TRUE(edit(w, 0, QStringLiteral("vkod"), 0));
    EXPECT_EQ(testsupport::child<QLabel>(w, "stSum")->text(), QStringLiteral("Nyomtatandó cimkék száma: 1"));
    w.print();
    ASSERT_EQ(starts.size(), 1) << "a line edited to 0 leaves the batch";
    EXPECT_TRUE(starts[0].contains(QStringLiteral("cikkszam=A1")));
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->rowCount(), 2) << "and stays in the grid";
    // Row 1 was current before printing; afterwards the first line of the same item, row 0, is
    // current.
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->currentRow(), 0) << "back on the first line of the current item";

    w.reset();
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT vkod FROM mozgas_sorok WHERE mozgas=7 AND sor=1"), -1), 3);
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT vkod FROM mozgas_sorok WHERE mozgas=8"), -1), 0);
    EXPECT_EQ(testsupport::child<QLabel>(w, "stSum")->text(), QStringLiteral("Nyomtatandó cimkék száma: 4"));

    // A line received in thousands gets as many labels when written: printing says which one.
    EXPECT_FALSE(edit(w, 1, QStringLiteral("vkod"), 5000));
    EXPECT_EQ(user.texts(QStringLiteral("error")).last(), QStringLiteral("A címkék száma legfeljebb 999 lehet."));
    // The model refuses 5000 labels, so the count is written straight into the table; print must
    // then catch it itself, naming the item and the count and starting nothing.
    ExecSql(QStringLiteral("UPDATE mozgas_sorok SET db = 5000, vkod = 5000 WHERE mozgas = 7 AND sor = 2"));
    starts.clear();
    w.print();
    EXPECT_EQ(user.texts(QStringLiteral("error")).last(),
              QStringLiteral("A1: 5000 címke egy sorban.\r\nA címkék száma legfeljebb 999 lehet. Javítsa a sor címkeszámát."));
    EXPECT_TRUE(starts.isEmpty());
}

TEST_F(LabelWindows, WarrantyWindowAppendsClearsAndRefusesWhatDoesNotFit)
{
    ExecSql(QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db) VALUES (5, 1, 'A1', 1), (5, 2, 'B2', 2)"));
    // A NULL gari column reads as "<null>", which tells a cleared list apart from an empty one.
    auto serials = [](int sor) {
        return SqlText(QStringLiteral("SELECT gari FROM mozgas_sorok WHERE mozgas=5 AND sor=?"), QStringLiteral("<null>"), {sor});
    };
    WarrantyWindow w(5);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Garancia (gyártási számok)"));
    testsupport::child<ListView>(w, "list")->setCurrentRow(0);
    // The four answers are consumed in order: the Insert key and the first addSerial take the two
    // texts, which are trimmed and upper-cased; the null QVariant cancels and appends nothing; the
    // empty string is accepted and adds an empty entry.
    user.answers << QStringLiteral(" ab12 ") << QStringLiteral("CD3") << QVariant() << QString();
    testsupport::press(testsupport::child<ListView>(w, "list")->grid(), Qt::Key_Insert);
    w.addSerial();
    w.addSerial();  // cancelled
    // Each serial number is appended with a "; " after it, and the grid shows the stored column at
    // once.
    EXPECT_EQ(serials(1), QStringLiteral("AB12; CD3; "));
    EXPECT_EQ(testsupport::child<ListView>(w, "list")->model()->index(0, 3).data().toString(), QStringLiteral("AB12; CD3; "));
    w.addSerial();
    EXPECT_EQ(serials(1), QStringLiteral("AB12; CD3; ; "));

    // Adding 250 characters plus "; " to the 13 already stored gives 265, over the 255 limit that
    // the error message names, so the column is left unchanged.
    user.answers << QString(250, u'X');
    w.addSerial();
    EXPECT_EQ(serials(1), QStringLiteral("AB12; CD3; ; "));
    ASSERT_EQ(user.texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(user.texts(QStringLiteral("error"))[0].contains(QStringLiteral("255")));

    // Ctrl+Delete on the grid sets the current line's serial numbers to NULL rather than removing
    // the line.
    testsupport::press(testsupport::child<ListView>(w, "list")->grid(), Qt::Key_Delete, {}, Qt::ControlModifier);
    EXPECT_EQ(serials(1), QStringLiteral("<null>"));
    testsupport::child<ListView>(w, "list")->setCurrentRow(1);
    w.clearSerials();
    EXPECT_EQ(serials(2), QStringLiteral("<null>"));
}

TEST_F(LabelWindows, WithoutWriteRightOnlyTheLabelCountIsEditable)
{
    addItem(QStringLiteral("A1"), QStringLiteral("Első"), 0);
    // Without the write right, the name and the retail price are refused, but the label count can
    // still be changed and stored.
    Beall().iras = false;
    LabelWindow w(LabelWindow::Items, QStringLiteral("A1"));
    EXPECT_FALSE(edit(w, 0, QStringLiteral("cikkszam_nev"), QStringLiteral("Más")));
    EXPECT_FALSE(edit(w, 0, QStringLiteral("kisker_ar"), 1));
    EXPECT_TRUE(edit(w, 0, QStringLiteral("vkod"), 4));
    EXPECT_EQ(SqlText(QStringLiteral("SELECT cikkszam_nev || '/' || kisker_ar || '/' || vkod FROM cikkszam"), {}),
              QStringLiteral("Első/100.0/4"));
}
