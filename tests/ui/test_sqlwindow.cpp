// The SQL window as an administrator uses it: queries into the result page, scripts with their
// first error, the question before a schema change, the selection, table files and .sql files;
// and the editor's colours.
#include "UiTestSupport.h"
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "reports/ui/ExportDialogs.h"
#include "sqlwindow/SqlRunner.h"
#include "sqlwindow/ui/SqlEditor.h"
#include "sqlwindow/ui/SqlWindow.h"
#include "store/Settings.h"
#include "store/Dialect.h"
#include "store/Sql.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace {

// Fixture: the program and database folders point at the test folder, where the SQL folder and
// table files are looked up, and a shown SqlWindow is created.
class SqlWindowTest : public testsupport::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Beall().programFolder = folder();
        Beall().databaseFolder = folder();
        w = std::make_unique<SqlWindow>();
        w->show();
    }
    void TearDown() override
    {
        w.reset();
        WindowTest::TearDown();
    }
    void runText(const QString &text)
    {
        // With no selection, the whole editor text runs.
        testsupport::child<SqlEditor>(*w, "SynEdit")->setPlainText(text);
        testsupport::child<QAction>(*w, "aFuttat")->trigger();
    }
    // -1 once the table is gone.
    int units()
    {
        try {
            return SqlInt("SELECT COUNT(*) FROM mert", 0);
        } catch (const DbError &) {
            return -1;
        }
    }
    std::unique_ptr<SqlWindow> w;
};

} // namespace

TEST_F(SqlWindowTest, QueryShowsItsFirstRowsAtOnceOnTheResultPage)
{
    ScriptedInteraction user;
    // 1.5 million rows: only the first block is read before the page shows.
    runText(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < 1500000)\n"
                           "select x, x * 2 as ketszer from n"));
    ASSERT_NE(w->result(), nullptr);
    EXPECT_EQ(testsupport::child<QTabWidget>(*w, "PageControl")->currentWidget(), testsupport::child<QWidget>(*w, "tsEredmeny"));
    // Only one block of kBlock rows is loaded, and canFetchMore reports that more are waiting.
    EXPECT_EQ(testsupport::child<QTableView>(*w, "DBGrid")->model()->rowCount(), sqlwindow::QueryResultModel::kBlock);
    EXPECT_TRUE(testsupport::child<QTableView>(*w, "DBGrid")->model()->canFetchMore({}));
    EXPECT_EQ(testsupport::child<QTableView>(*w, "DBGrid")->columnWidth(1), 64);
    EXPECT_TRUE(user.shown.isEmpty());

    // An empty table still gives a result model with its columns but no rows.
    runText(QStringLiteral("select * from cikkszam"));
    EXPECT_EQ(testsupport::child<QTableView>(*w, "DBGrid")->model()->rowCount(), 0);
    EXPECT_GT(testsupport::child<QTableView>(*w, "DBGrid")->model()->columnCount(), 5);
}

TEST_F(SqlWindowTest, FailuresShowTheEngineMessageAndLeaveNoResult)
{
    ScriptedInteraction user;
    runText(QStringLiteral("select * from nincsilyen"));
    // The engine's own words follow in brackets: each engine has its own.
    ASSERT_EQ(user.texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(user.texts(QStringLiteral("error")).first().startsWith(
        QStringLiteral("SQL hiba:\nNincs ilyen tábla az adatbázisban. Ellenőrizze a tábla nevét.\r\n(")));
    EXPECT_TRUE(user.texts(QStringLiteral("error")).first().contains(QStringLiteral("nincsilyen")));
    // A failed query leaves no result, and export stays off.
    EXPECT_EQ(w->result(), nullptr);
    EXPECT_FALSE(testsupport::child<QAction>(*w, "aExport")->isEnabled());
}

TEST_F(SqlWindowTest, ScriptRunsInOrderAndStopsAtTheFirstError)
{
    ScriptedInteraction user;
    const int before = units();
    // 'a;1' has a semicolon inside a string literal, so the splitter must not cut there and the
    // script is three statements. The first runs, the second fails and the third never runs, so
    // the count rises by exactly one.
    runText(QStringLiteral("INSERT INTO mert (mert) VALUES ('a;1');\nINSERT INTO nincs VALUES (1);\nINSERT INTO mert (mert) VALUES ('c');"));
    EXPECT_EQ(units(), before + 1);
    ASSERT_EQ(user.texts().size(), 1);
    EXPECT_TRUE(user.texts().first().startsWith(QStringLiteral("SQL hiba:\nNincs ilyen tábla az adatbázisban.")));
    EXPECT_TRUE(user.texts().first().contains(QStringLiteral("nincs")));
    // After the failure the progress bar stays visible at 1 of 3 statements.
    EXPECT_FALSE(testsupport::child<QProgressBar>(*w, "ProgressBar")->isHidden());
    EXPECT_EQ(testsupport::child<QProgressBar>(*w, "ProgressBar")->value(), 1);
    EXPECT_EQ(testsupport::child<QProgressBar>(*w, "ProgressBar")->maximum(), 3);

    // A last statement without ';' runs as well, and the run reports done with the rows it reached.
    user.shown.clear();
    // A single statement without ';' deletes the row the previous script added.
    runText(QStringLiteral("DELETE FROM mert WHERE mert = 'a;1'"));
    EXPECT_EQ(units(), before);
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("SQL futtatás kész.")});
    EXPECT_TRUE(testsupport::child<QProgressBar>(*w, "ProgressBar")->isHidden());
}

// A BEGIN the script leaves open, at its end or at a failure, is undone and said; after the window
// the program's own stores go on and last. A statement that reaches outside the database is
// refused before anything runs.
TEST_F(SqlWindowTest, AScriptsOpenTransactionIsUndoneAndSaid)
{
    ScriptedInteraction user;
    const int before = units();
    // A BEGIN left open at the end gives a warning ending with the rolled-back text, and the
    // insert is undone.
    runText(QStringLiteral("BEGIN;\nINSERT INTO mert (mert) VALUES ('nyitva');"));
    ASSERT_EQ(user.texts(QStringLiteral("warning")).size(), 1) << user.texts().join(u'\n').toStdString();
    EXPECT_EQ(user.texts(QStringLiteral("warning")).first(), QStringLiteral("SQL futtatás kész.\n\n") + sqlwindow::rolledBackText());

    // A failure inside the open transaction gives an error ending with the rolled-back text.
    runText(QStringLiteral("BEGIN;\nINSERT INTO mert (mert) VALUES ('hibas');\nUPDATE nincsilyen SET a = 1;"));
    ASSERT_EQ(user.texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(user.texts(QStringLiteral("error")).first().startsWith(QStringLiteral("SQL hiba:\nNincs ilyen tábla")));
    EXPECT_TRUE(user.texts(QStringLiteral("error")).first().endsWith(sqlwindow::rolledBackText()));

    // ATTACH is refused before anything runs, so 'elotte' is not inserted either.
    runText(QStringLiteral("INSERT INTO mert (mert) VALUES ('elotte');\nATTACH 'masik.db' AS masik;"));
    EXPECT_TRUE(user.texts(QStringLiteral("error")).last().startsWith(QStringLiteral("Az SQL ablak csak a program adatbázisán dolgozik")));
    w.reset();

    // After the window closes, no engine transaction may be left open, and the program's own
    // transaction must commit.
    EXPECT_FALSE(store::engineInTransaction(db()));
    {
        store::Transaction tx(db());
        ExecSql(QStringLiteral("INSERT INTO mert (mert) VALUES ('utana')"));
        tx.commit();
    }
    // Reopening shows the commit lasted: only 'utana' was added.
    reopen();
    EXPECT_EQ(units(), before + 1);
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM mert WHERE mert = 'utana'"), 0), 1);
}

TEST_F(SqlWindowTest, SchemaChangeAsksFirstAndNoRunsNothing)
{
    ScriptedInteraction user;
    // The first question is answered no, the second yes.
    user.answers << false << true;
    const QString script = QStringLiteral("DELETE FROM mert;\nDROP TABLE mert;");
    const int before = units();
    runText(script);
    EXPECT_EQ(user.texts(QStringLiteral("question")).size(), 1);
    EXPECT_TRUE(user.texts().first().contains(QStringLiteral("DROP TABLE mert;")));
    // Answering no skips the DELETE as well, even though it comes before the DROP.
    EXPECT_EQ(units(), before);

    runText(script);
    // Answering yes runs both statements, so the table is gone and units returns -1.
    EXPECT_EQ(units(), -1);
    EXPECT_EQ(user.texts().last(), QStringLiteral("SQL futtatás kész."));
}

TEST_F(SqlWindowTest, OnlyTheSelectionRuns)
{
    ScriptedInteraction user;
    const int before = units();
    testsupport::child<SqlEditor>(*w, "SynEdit")->setPlainText(QStringLiteral("DELETE FROM mert;\nSELECT 'kijelolt' AS mi;"));
    QTextCursor c = testsupport::child<SqlEditor>(*w, "SynEdit")->textCursor();
    // Moves down to line two and selects to its end, so only the SELECT runs.
    c.movePosition(QTextCursor::Down);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    testsupport::child<SqlEditor>(*w, "SynEdit")->setTextCursor(c);
    testsupport::child<QAction>(*w, "aFuttat")->trigger();
    EXPECT_EQ(units(), before);
    ASSERT_NE(w->result(), nullptr);
    // The result holds the SELECT's value, and the DELETE on line one never ran.
    EXPECT_EQ(w->result()->data(w->result()->index(0, 0)).toString(), QStringLiteral("kijelolt"));
}

TEST_F(SqlWindowTest, TableFileShowsReadOnlyAndKeepsExportOff)
{
    SKIP_ON_SERVER();
    ScriptedInteraction user;
    runText(QStringLiteral("SELECT 1"));
    EXPECT_TRUE(testsupport::child<QAction>(*w, "aExport")->isEnabled());

    // The program's own database file, looked at as another file would be.
    runText(QStringLiteral("TABLE:mirabox.db:prntip"));
    ASSERT_NE(w->result(), nullptr) << user.texts().join(u'\n').toStdString();
    EXPECT_TRUE(w->result()->isTableFile());
    EXPECT_GT(w->result()->rowCount(), 0);
    EXPECT_FALSE(testsupport::child<QAction>(*w, "aExport")->isEnabled());

    // A missing file gives an error and leaves no result.
    runText(QStringLiteral("TABLE:nincs.db"));
    EXPECT_EQ(w->result(), nullptr);
    EXPECT_TRUE(user.texts(QStringLiteral("error")).last().startsWith(QStringLiteral("A tábla file nem található")));
}

TEST_F(SqlWindowTest, ExportWritesTheWholeQueryResult)
{
    ScriptedInteraction user;
    // More rows than the grid has read, and a closing ';' with a comment after it.
    runText(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300)\n"
                           "SELECT 'sor' || x AS nev FROM n; -- vége"));
    ASSERT_TRUE(testsupport::child<QAction>(*w, "aExport")->isEnabled());
    const QString target = QDir(folder()).filePath(QStringLiteral("eredmeny.csv"));
    bool written = false;
    testsupport::onModal([&](QDialog *d) {
        auto *e = qobject_cast<DelimitedExportDialog *>(d);
        ASSERT_NE(e, nullptr);
        testsupport::child<QLineEdit>(*e, "edFile")->setText(target);
        testsupport::child<QCheckBox>(*e, "cbOpen")->setChecked(false);
        // The export runs directly in the handler; rejecting afterwards only closes the dialog.
        written = e->runExport();
        d->reject();
    });
    testsupport::child<QAction>(*w, "aExport")->trigger();
    EXPECT_TRUE(written) << user.texts().join(u'\n').toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    EXPECT_EQ(lines.value(1), QByteArray("sor1;\r"));
    EXPECT_EQ(lines.value(300), QByteArray("sor300;\r"));
}

TEST_F(SqlWindowTest, SaveAndOpenUseTheSqlFolderAndRememberTheName)
{
    ScriptedInteraction user;
    const QString sqlDir = QDir(folder()).filePath(QStringLiteral("SQL"));
    testsupport::child<SqlEditor>(*w, "SynEdit")->setPlainText(QStringLiteral("SELECT * FROM cikkszam;"));
    // The answer has no extension; the save adds .sql inside the SQL folder.
    user.answers << QDir(sqlDir).filePath(QStringLiteral("keszlet"));
    testsupport::child<QAction>(*w, "aMent")->trigger();
    EXPECT_EQ(w->fileName(), QDir(sqlDir).filePath(QStringLiteral("keszlet.sql")));
    EXPECT_TRUE(QFile::exists(w->fileName()));

    // aUj clears the editor but keeps the remembered file name.
    testsupport::child<QAction>(*w, "aUj")->trigger();
    EXPECT_TRUE(testsupport::child<SqlEditor>(*w, "SynEdit")->toPlainText().isEmpty());
    EXPECT_EQ(w->fileName(), QDir(sqlDir).filePath(QStringLiteral("keszlet.sql")));

    user.answers << w->fileName();
    testsupport::child<QAction>(*w, "aMegnyit")->trigger();
    EXPECT_EQ(testsupport::child<SqlEditor>(*w, "SynEdit")->toPlainText(), QStringLiteral("SELECT * FROM cikkszam;"));
    // The recorded texts are the two prompt titles, save first, then open.
    EXPECT_EQ(user.texts(), (QStringList{QStringLiteral("SQL mentése"), QStringLiteral("SQL megnyitás")}));
}

TEST(SqlEditorTest, HighlightsGutterAndCurrentLine)
{
    SqlEditor e;
    e.setPlainText(QStringLiteral("select 42, 'szoveg' -- megjegyzes\n/* több\nsoros */ x"));
    e.resize(400, 200);
    e.show();
    // Returns the foreground of the format range that covers pos in the given block, or an invalid
    // QColor when no range covers it.
    auto colourAt = [&](int block, int pos) {
        const QTextBlock b = e.document()->findBlockByNumber(block);
        for (const QTextLayout::FormatRange &r : b.layout()->formats())
            if (pos >= r.start && pos < r.start + r.length) return r.format.foreground().color();
        return QColor();
    };
    EXPECT_EQ(colourAt(0, 8), SqlHighlighter::numberColour());     // 42
    EXPECT_EQ(colourAt(0, 13), SqlHighlighter::stringColour());    // szoveg
    EXPECT_EQ(colourAt(0, 25), SqlHighlighter::commentColour());   // megjegyzes
    EXPECT_EQ(colourAt(1, 3), SqlHighlighter::commentColour());    // több
    EXPECT_EQ(colourAt(2, 2), SqlHighlighter::commentColour());    // soros */
    EXPECT_EQ(colourAt(2, 9), QColor());                           // x after the comment

    // The current line is marked by a single extra selection with this background.
    ASSERT_EQ(e.extraSelections().size(), 1);
    EXPECT_EQ(e.extraSelections().first().format.background().color(), QColor(0xE1, 0xF0, 0xFF));
    // The gutter is at least wide enough for three digits.
    EXPECT_GE(e.gutterWidth(), e.fontMetrics().horizontalAdvance(QStringLiteral("999")));
    // With no selection, the statement text is the whole editor text.
    EXPECT_EQ(e.statementText(), e.toPlainText());
}
