#pragma once
// "SQL lekérdezés": administrators run free SQL on the program's connection. A query shows its
// rows lazily on the "Eredmény" page, other text runs as a script statement by statement, a first
// line "TABLE:<file>[:<table>]" shows a table of another SQLite file read-only.
#include "widgets/Dialog.h"

#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QProgressBar;
class QTabWidget;
class QTableView;
class QToolBar;
class SqlEditor;
namespace sqlwindow { class QueryResultModel; }

// The main window's "Szabad lekérdezés": checks the administrator right, then opens the window.
void OpenSqlWindow(QWidget *parent);

class SqlWindow : public MiraDialog {
    Q_OBJECT
public:
    explicit SqlWindow(QWidget *parent = nullptr);
    ~SqlWindow() override;

    void newFile();      // "Új SQL file": empties the editor, the file name stays
    void openFile();     // "Megnyit"
    void saveFile();     // "Mentés"
    void run();          // "Futtat"
    void exportResult(); // "Export"

    QString fileName() const { return m_fileName; }
    sqlwindow::QueryResultModel *result() const { return m_result.get(); }

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    SqlEditor *editor;
    QMenuBar *menuBar;
    QToolBar *toolBar;
    QMenu *popup;
    QAction *aUj, *aMegnyit, *aMent, *aExport, *aFuttat, *aBezar;
    QTabWidget *pages;
    QWidget *tsSQL, *tsEredmeny;
    QTableView *grid;
    QProgressBar *progress;
    void closeResult();
    void showResult(std::unique_ptr<sqlwindow::QueryResultModel> model, const QString &sql = {});
    void runScript(const QString &text);

    std::unique_ptr<sqlwindow::QueryResultModel> m_result;
    QString m_fileName;
    QString m_resultSql;    // the query behind the shown result; empty for a table file
};
