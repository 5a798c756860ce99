/*
 * Runs an administrator-only dialog for free SQL. The constructor builds each action once and
 * shares it between the menu bar, the tool bar and the editor's popup, and every action is
 * connected to one slot. run() first drops any earlier result, then lets sqlwindow::runKind choose
 * one of three paths: a read-only table file, a single query whose model the grid reads from, or a
 * script run statement by statement with a progress bar. m_result owns the shown model and
 * m_resultSql holds its query. closeResult detaches the grid before it frees the model, and done()
 * calls it whenever the dialog closes.
 */
#include "sqlwindow/ui/SqlWindow.h"

#include "admin/Rights.h"
#include "base/Interaction.h"
#include "base/Session.h"
#include "reports/export/ExportSource.h"
#include "reports/ui/ExportDialogs.h"
#include "sqlwindow/SqlFile.h"
#include "sqlwindow/SqlRunner.h"
#include "sqlwindow/ui/SqlEditor.h"
#include "store/Sql.h"
#include "store/Settings.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using sqlwindow::QueryResultModel;

void OpenSqlWindow(QWidget *parent)
{
    // Without the "aSQL" right the window is never built.
    if (!admin::CheckRight(QStringLiteral("aSQL"))) return;
    // Modal and on the stack: exec returns when the dialog closes, and the destructor runs right
    // after.
    SqlWindow w(parent);
    w.exec();
}

namespace {

QString programFolder()
{
    // The base folder that the open and save dialogs start from, through sqlwindow::sqlFolder.
    return folderOrExecutables(Beall().programFiles());
}

} // namespace

SqlWindow::SqlWindow(QWidget *parent) : MiraDialog(QStringLiteral("frm_SQL"), parent, PlacementMode::Position, false)
{
    setWindowTitle(QStringLiteral("SQL lekérdezés"));
    // act parents each action to the window and adds it there, so with Qt::WindowShortcut its keys
    // work wherever focus is in the dialog, the editor included. An empty hint makes the tool tip
    // fall back to the text, so aExport's tip is "Export".
    auto act = [this](const char *name, const QString &text, const QString &hint, const QList<QKeySequence> &keys) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setStatusTip(hint);
        a->setToolTip(hint.isEmpty() ? text : hint);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    aUj = act("aUj", QStringLiteral("Új SQL file"), QStringLiteral("Új SQL"), {QKeySequence(Qt::CTRL | Qt::Key_N)});
    aMegnyit = act("aMegnyit", QStringLiteral("Megnyit"), QStringLiteral("SQL megnyitása"), {QKeySequence(Qt::CTRL | Qt::Key_O)});
    aMent = act("aMent", QStringLiteral("Mentés"), QStringLiteral("SQL mentése"), {QKeySequence(Qt::CTRL | Qt::Key_S)});
    aExport = act("aExport", QStringLiteral("Export"), QString(), {QKeySequence(Qt::CTRL | Qt::Key_E)});
    // Three shortcuts: F5, and Ctrl with either the main Return key or the keypad Enter.
    aFuttat = act("aFuttat", QStringLiteral("Futtat"), QStringLiteral("SQL lekérdezés"),
                  {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    aBezar = act("aBezar", QStringLiteral("Bezár"), QString(), {});
    // Export stays off until showResult has a query's result to offer.
    aExport->setEnabled(false);

    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu"));
    QMenu *file = menuBar->addMenu(QStringLiteral("Fájl"));
    file->setObjectName(QStringLiteral("mnFajl"));
    file->addActions({aUj, aMegnyit, aMent});
    file->addSeparator();
    file->addAction(aExport);
    file->addSeparator();
    file->addAction(aBezar);
    QMenu *sql = menuBar->addMenu(QStringLiteral("SQL"));
    sql->setObjectName(QStringLiteral("mnSQL"));
    sql->addAction(aFuttat);

    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({aUj, aMegnyit, aMent});
    toolBar->addSeparator();
    toolBar->addAction(aFuttat);
    toolBar->addSeparator();
    toolBar->addActions({aExport, aBezar});

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl"));
    tsSQL = new QWidget;
    tsSQL->setObjectName(QStringLiteral("tsSQL"));
    editor = new SqlEditor(tsSQL);
    editor->setObjectName(QStringLiteral("SynEdit"));
    auto *l1 = new QVBoxLayout(tsSQL);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(editor);
    tsEredmeny = new QWidget;
    tsEredmeny->setObjectName(QStringLiteral("tsEredmeny"));
    grid = new QTableView(tsEredmeny);
    grid->setObjectName(QStringLiteral("DBGrid"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row height follows the font, plus 6 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    auto *l2 = new QVBoxLayout(tsEredmeny);
    l2->setContentsMargins(0, 0, 0, 0);
    l2->addWidget(grid);
    pages->addTab(tsSQL, QStringLiteral("SQL"));
    pages->addTab(tsEredmeny, QStringLiteral("Eredmény"));

    popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu"));
    popup->addActions({aFuttat, aUj, aMegnyit, aMent});
    // The editor's own context menu is replaced by the window's popup; the point arrives in editor
    // coordinates, so it is mapped to global before exec.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { popup->exec(editor->mapToGlobal(p)); });

    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("ProgressBar"));
    progress->setVisible(false);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->setMenuBar(menuBar);
    lay->addWidget(toolBar);
    // Stretch 1 gives all extra height to the tab pages, not to the tool bar or the progress bar.
    lay->addWidget(pages, 1);
    lay->addWidget(progress);

    connect(aUj, &QAction::triggered, this, &SqlWindow::newFile);
    connect(aMegnyit, &QAction::triggered, this, &SqlWindow::openFile);
    connect(aMent, &QAction::triggered, this, &SqlWindow::saveFile);
    connect(aExport, &QAction::triggered, this, &SqlWindow::exportResult);
    connect(aFuttat, &QAction::triggered, this, &SqlWindow::run);
    // Bezár goes through reject and so through done(), which releases the result.
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);
    resize(760, 520);
}

SqlWindow::~SqlWindow()
{
    // The grid is a child widget and is destroyed after m_result frees the model, so it is
    // detached first and never refers to a freed model.
    grid->setModel(nullptr);
}

void SqlWindow::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    // Focus returns to the editor each time the window is shown.
    editor->setFocus();
}

void SqlWindow::done(int r)
{
    closeResult();
    MiraDialog::done(r);
}

void SqlWindow::newFile() { editor->clear(); }

void SqlWindow::openFile()
{
    const QString path = ui().openFileName(QStringLiteral("SQL megnyitás"), QStringLiteral("SQL állományok (*.sql)"),
                                           sqlwindow::sqlFolder(programFolder()));
    if (path.isEmpty()) return;
    QString text, err;
    // The path is read in its withSqlExtension form, and that same form is remembered as the file
    // name.
    if (!sqlwindow::readSqlFile(sqlwindow::withSqlExtension(path), text, &err)) {
        ui().error(err);
        return;
    }
    editor->setPlainText(text);
    // Set only after a successful read, so a failed open keeps the earlier name and text.
    m_fileName = sqlwindow::withSqlExtension(path);
}

void SqlWindow::saveFile()
{
    // The save dialog starts at the last opened or saved file, or else in the SQL folder.
    const QString start = m_fileName.isEmpty() ? sqlwindow::sqlFolder(programFolder()) : m_fileName;
    const QString chosen = ui().saveFileName(QStringLiteral("SQL mentése"), QStringLiteral("SQL file-ok (*.sql)"), start);
    if (chosen.isEmpty()) return;
    const QString path = sqlwindow::withSqlExtension(chosen);
    QString err;
    if (!sqlwindow::writeSqlFile(path, editor->toPlainText(), &err)) {
        ui().error(err);
        return;
    }
    // Remembered only once the write succeeded.
    m_fileName = path;
}

void SqlWindow::closeResult()
{
    // Order matters: the grid lets go of the model before the model is freed.
    grid->setModel(nullptr);
    m_result.reset();
    m_resultSql.clear();
    aExport->setEnabled(false);
}

void SqlWindow::showResult(std::unique_ptr<QueryResultModel> model, const QString &sql)
{
    // run calls closeResult beforehand, so the grid holds no old model when this assignment frees
    // it.
    m_result = std::move(model);
    m_resultSql = sql;
    // Queued: the grid asks for rows while it lays itself out, no box belongs in the middle.
    connect(m_result.get(), &sqlwindow::QueryResultModel::readFailed, this,
            [](const QString &message) { ui().error(sqlwindow::sqlErrorText(message)); }, Qt::QueuedConnection);
    grid->setModel(m_result.get());
    // Every column starts 64 pixels wide, whatever its content.
    for (int c = 0; c < m_result->columnCount(); ++c) grid->setColumnWidth(c, 64);
    // Only a query's result goes to the export; a table of another file is only looked at.
    aExport->setEnabled(!m_result->isTableFile());
    pages->setCurrentWidget(tsEredmeny);
}

void SqlWindow::run()
{
    // Every run starts from an empty result, so a failed run leaves the grid empty and export off.
    closeResult();
    progress->setVisible(false);
    const QString text = editor->statementText().trimmed();
    switch (sqlwindow::runKind(text)) {
    case sqlwindow::RunKind::Table:
        try {
            // No query text is passed, so m_resultSql stays empty and exportResult refuses this
            // result.
            showResult(sqlwindow::openTableFile(sqlwindow::parseTableLine(text, Beall().databaseFolder)));
        } catch (const DbError &e) {
            ui().error(e.message());
        }
        return;
    case sqlwindow::RunKind::Query:
        try {
            // A comment after the closing ';' is no second statement for the engine to refuse.
            const QStringList parts = sqlwindow::splitStatements(text);
            // If splitting yields exactly one statement, that statement is sent; otherwise the
            // whole text goes to the engine as it stands.
            const QString query = parts.size() == 1 ? parts.first() : text;
            // The wait cursor covers building the model; the constructor may throw, so the catch
            // restores the cursor too.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            auto model = std::make_unique<QueryResultModel>(store::db(), query);
            QApplication::restoreOverrideCursor();
            showResult(std::move(model), query);
        } catch (const DbError &e) {
            QApplication::restoreOverrideCursor();
            // A refusal text from refusalOf is shown instead of the engine's message when there is
            // one.
            const QString why = sqlwindow::refusalOf(sqlwindow::splitStatements(text));
            ui().error(why.isEmpty() ? sqlwindow::sqlErrorText(e.message()) : why);
        }
        return;
    case sqlwindow::RunKind::Script:
        runScript(text);
        return;
    }
}

void SqlWindow::runScript(const QString &text)
{
    const QStringList statements = sqlwindow::splitStatements(text);
    // A refused script stops before any statement runs.
    if (const QString why = sqlwindow::refusalOf(statements); !why.isEmpty()) {
        ui().error(why);
        return;
    }
    // The loop stops at the first schema-changing statement, so one question covers them all;
    // after a yes, break goes on to the run.
    for (const QString &s : statements) {
        if (!sqlwindow::changesSchema(s)) continue;
        // Asked once, before anything runs, so a "no" leaves the database as it was.
        if (!ui().question(QStringLiteral("A parancsok között táblát törlő vagy az adatbázis szerkezetét módosító is van:\n\n%1\n\n"
                                          "Biztosan futtatja?").arg(s.left(300)),
                           QStringLiteral("Megerősítés")))
            return;
        break;
    }
    // qMax(1, …) keeps the maximum above zero for an empty list; a 0..0 range would turn the bar
    // into a busy indicator.
    progress->setRange(0, qMax(1, int(statements.size())));
    progress->setValue(0);
    progress->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Called with the count of finished statements; processEvents repaints the bar but holds back
    // clicks and keys, so nothing can start a second run mid-script.
    const sqlwindow::ScriptOutcome out = sqlwindow::runScript(store::db(), statements, [this](int done) {
        progress->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    // The rollback note is appended both to an error and to a success message.
    const QString undone = out.rolledBack ? QStringLiteral("\n\n") + sqlwindow::rolledBackText() : QString();
    if (!out.ok()) {
        // On error the bar stays visible at the count reached.
        ui().error(sqlwindow::sqlErrorText(out.error) + undone);
        return;
    }
    // A run that ended with a rollback is reported as a warning rather than as plain success.
    if (out.rolledBack) ui().warning(QStringLiteral("SQL futtatás kész.") + undone);
    else ui().info(QStringLiteral("SQL futtatás kész."));
    progress->setVisible(false);
}

void SqlWindow::exportResult()
{
    // Nothing to export without a result, for a table file, or without its query text.
    if (!m_result || m_result->isTableFile() || m_resultSql.isEmpty()) return;
    // The export reads the query again from its first row, streaming, whatever the grid has read.
    try {
        // The source wraps the text as a subquery: no closing ';', and a line end after a comment.
        QString sql = sqlwindow::splitStatements(m_resultSql).value(0);
        // For example, "SELECT * FROM t; -- all" first loses its ';'; the appended '\n' then ends
        // any trailing line comment, so it cannot swallow the wrapping subquery's closing text.
        if (sql.endsWith(u';')) sql.chop(1);
        reports::QueryRowSource source(store::db(), sql + u'\n');
        ExportDelimited(this, source);
    } catch (const DbError &e) {
        ui().error(sqlwindow::sqlErrorText(e.message()));
    }
}
