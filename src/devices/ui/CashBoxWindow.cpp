/*
 * Builds and runs the modal cash box ledger window. CashBoxListConfig and CashBoxRowColours
 * describe the joined list that a ListView shows, and the constructor puts the actions, the
 * toolbar with its print button and menu, the context menu and the status bar around it. The day
 * filter keeps m_day, which the list filter, printing and the CSV export all read, so all three
 * cover the same day. New entries and the day question go through the replaceable pickType and
 * askDay functions. The entry, filter and export handlers turn a DbError into a message for the
 * user.
 */
#include "devices/ui/CashBoxWindow.h"

#include "admin/Rights.h"
#include "base/Interaction.h"
#include "masterdata/ui/CodeTableWindows.h"
#include "movements/CashBox.h"
#include "reports/export/ExportSource.h"
#include "reports/ui/DateDialogs.h"
#include "reports/ui/ExportDialogs.h"
#include "reports/ui/ReportActions.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListWindowFrame.h"
#include "widgets/MenuStyle.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The opening, change and closing columns share this one picture, so all three money columns are
// formatted alike.
const QString kAmount = QStringLiteral("### ### ##0");

} // namespace

ListConfig CashBoxListConfig()
{
    ListConfig c;
    c.source.table = QStringLiteral("cassa");
    // Entries whose cash type was deleted drop out of the list, as the join leaves them.
    c.source.from = QStringLiteral("cassa INNER JOIN cassatip ON (cassa.cassatip = cassatip.cassatip)");
    // The opening balance is not stored; it is derived as the closing balance minus the change.
    // For example, penzvan 5000 after osszeg -1200 gives an opening of 6200.
    c.columns = {
        {.field = QStringLiteral("datum"), .heading = QStringLiteral("dátum"), .share = 15, .kind = ColumnKind::Date},
        {.field = QStringLiteral("cassatip_nev"), .heading = QStringLiteral("pénzmozgás"), .share = 25,
         .expr = QStringLiteral("cassatip.cassatip_nev")},
        {.field = QStringLiteral("nyito"), .heading = QStringLiteral("nyitó"), .share = 12, .kind = ColumnKind::Picture,
         .picture = kAmount, .expr = QStringLiteral("cassa.penzvan - cassa.osszeg")},
        {.field = QStringLiteral("osszeg"), .heading = QStringLiteral("változás"), .share = 12, .kind = ColumnKind::Picture,
         .picture = kAmount},
        {.field = QStringLiteral("penzvan"), .heading = QStringLiteral("záró"), .share = 12, .kind = ColumnKind::Picture,
         .picture = kAmount},
        {.field = QStringLiteral("mozgaz"), .heading = QStringLiteral("mozgás"), .share = 12, .kind = ColumnKind::Picture,
         .picture = QStringLiteral("00000")},
        {.field = QStringLiteral("prntip"), .heading = QStringLiteral("mozg.típus"), .share = 12},
    };
    c.margin = 44;
    c.titleClickSorts = false;  // a ledger stays in entry order
    c.focusBoxAfterSort = false;
    return c;
}

RowColours CashBoxRowColours(const SqlListModel::Row &row)
{
    RowColours c;
    // Only a change below zero is coloured. Zero and positive rows return the RowColours
    // untouched.
    if (row.value(QStringLiteral("osszeg")).toDouble() < 0) {
        c.foreground = QColor(Qt::red);
        c.selectedForeground = QColor(Qt::yellow);
    }
    return c;
}

CashBoxWindow::CashBoxWindow(QWidget *parent) : MiraDialog(QStringLiteral("frm_Cassa"), parent, PlacementMode::Full)
{
    setWindowTitle(QStringLiteral("Kassza"));

    list = new ListView(CashBoxListConfig(), this);

    list->setObjectName(QStringLiteral("list"));
    // The ledger has no search: the box stays hidden and disabled, typing in the grid does nothing.
    list->setSearchMode(SearchMode::Off);
    list->searchBox()->setEnabled(false);
    list->searchBox()->hide();
    list->model()->setKeyColumn(0);
    list->model()->setColourRule(CashBoxRowColours);
    list->setCurrentRow(0);

    // Insert and Esc reach the window through the list's keyboard scheme; the others are
    // shortcuts of the window.
    aUj = windowAction(this, "aUj", QStringLiteral("Új sor"), QKeySequence(Qt::Key_Insert), Qt::WidgetShortcut);
    aSzur = windowAction(this, "aSzur", QStringLiteral("Dátum szűrés"), QKeySequence(Qt::Key_F9), Qt::WindowShortcut);
    aSzur->setCheckable(true);
    aNyomtat = windowAction(this, "aNyomtat", QStringLiteral("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P), Qt::WindowShortcut);
    aNyomtatKep = windowAction(this, "aNyomtatKep", QStringLiteral("Nyomtatási kép"), QKeySequence(Qt::CTRL | Qt::Key_K), Qt::WindowShortcut);
    aExcelbe = windowAction(this, "aExcelbe", QStringLiteral("Excelbe..."), QKeySequence(Qt::CTRL | Qt::Key_E), Qt::WindowShortcut);
    aHtml = windowAction(this, "aHtml", QStringLiteral("Html export"), QKeySequence(Qt::CTRL | Qt::Key_H), Qt::WindowShortcut);
    aBezar = windowAction(this, "aBezar", QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape), Qt::WidgetShortcut);
    // Both print entries lead to the output choice, which offers preview and paper alike.
    for (QAction *a : {aNyomtat, aNyomtatKep})
        connect(a, &QAction::triggered, this, [this] { reports::PrintCashBox(this, m_day); });

    connect(aUj, &QAction::triggered, this, &CashBoxWindow::newEntry);
    connect(aSzur, &QAction::triggered, this, &CashBoxWindow::setDayFilter);
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);
    connect(aExcelbe, &QAction::triggered, this, &CashBoxWindow::exportCsv);
    connect(aHtml, &QAction::triggered, this, &CashBoxWindow::exportHtml);
    // The list's own Insert and Esc keys reach the actions through these two signals. This way,
    // the right check in newEntry applies to the key as well.
    connect(list, &ListView::newRequested, aUj, &QAction::trigger);
    connect(list, &ListView::closeRequested, aBezar, &QAction::trigger);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(aUj);
    bar->addAction(aSzur);
    auto *printMenu = new QMenu(this);
    printMenu->addAction(aNyomtat);
    printMenu->addAction(aNyomtatKep);
    // A click on the button runs aNyomtat, while its arrow opens the menu with both print entries.
    btnNyomtat = new QToolButton(bar);
    btnNyomtat->setObjectName(QStringLiteral("btnNyomtat"));
    btnNyomtat->setDefaultAction(aNyomtat);
    btnNyomtat->setMenu(printMenu);
    btnNyomtat->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(btnNyomtat);
    bar->addAction(aBezar);

    popup = new QMenu(this);
    popup->addActions({aUj, aSzur});
    popup->addSeparator();
    popup->addActions({aNyomtat, aNyomtatKep, aExcelbe, aHtml});
    popup->addSeparator();
    popup->addAction(aBezar);
    QTableView *grid = list->grid();
    // The signal gives the position in viewport coordinates, so it is mapped from the viewport to
    // the screen before the popup opens there.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &pos) { popup->exec(grid->viewport()->mapToGlobal(pos)); });

    // createStatusBar fills counterPanel through the pointer, which must happen before the next
    // line names it.
    QStatusBar *status = list->createStatusBar(this, &counterPanel);

    counterPanel->setObjectName(QStringLiteral("counterPanel"));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 0);
    lay->addWidget(bar);
    lay->addWidget(list, 1);
    lay->addWidget(status);

    // Each dialog hands the keyboard back to this window when it closes.
    pickType = [this] {
        int sign = 0;   // the entry takes the sign from the type itself
        const QString code = PickCashBoxTypeAndSign(this, QString(), true, sign);
        // The window is activated again on both answers, cancel included, before the code goes
        // back to NewManualCashEntry.
        activateWindow();
        return code;
    };
    askDay = [this](QDate &day) {
        const bool ok = Datumbe(this, day);
        activateWindow();
        return ok;
    };

    resize(720, 420);
}

void CashBoxWindow::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    showListWindow(this, list, m_shown);
}

void CashBoxWindow::newEntry()
{
    // This right is checked on each new entry, in addition to the aKassa check the caller makes
    // before opening the window.
    if (!admin::CheckRight(QStringLiteral("aUj@cassa"))) return;
    try {
        // A false result returns without refreshing or moving the cursor.
        if (!movements::NewManualCashEntry(store::db(), Beall(), pickType)) return;
        list->refresh();
    } catch (const DbError &e) {
        ui().error(QStringLiteral("Hiányos, vagy hibás adatmegadás") + QStringLiteral("\r\n") + e.message());
        return;
    }
    // This line is reached only after a successful entry. The ledger keeps entry order and cannot
    // be sorted by its titles, so the cursor goes to the last row.
    list->setCurrentRow(list->model()->rowCount() - 1);
}

void CashBoxWindow::setDayFilter(bool on)
{
    try {
        if (on) {
            QDate day = QDate::currentDate();
            // If askDay is unset or the day question is cancelled, the checked action is turned
            // back off and the current filter stays in force.
            if (!askDay || !askDay(day)) {
                aSzur->setChecked(false);
                return;
            }
            // The day is bound as ISO yyyy-MM-dd text, the same form exportCsv binds, so the list
            // and the export select the same rows.
            list->setFilter(QStringLiteral("cassa.datum = ?"), {day.toString(Qt::ISODate)});
            m_day = day;
        } else {
            list->setFilter(QString());
            // A null m_day marks the filter as off; filterDay returns it and the export and print
            // paths test it.
            m_day = QDate();
        }
        // The check is set explicitly because setDayFilter can also be called directly, not only
        // through the toggled action.
        aSzur->setChecked(on);
    } catch (const DbError &e) {
        ui().error(e.message());
        // m_day changes only after setFilter has succeeded. On failure, the check mark therefore
        // follows the filter that is still in force.
        aSzur->setChecked(!m_day.isNull());
    }
}

void CashBoxWindow::exportCsv()
{
    // The ledger's own query; the day filter narrows it as it narrows the list.
    QString sql = QStringLiteral(
        "SELECT c.cassa, c.id, c.datum, ct.cassatip_nev, c.penzvan - c.osszeg AS nyito, c.osszeg, c.penzvan AS zaro,"
        " c.mozgas, c.mozgaz, c.prntip FROM cassa AS c INNER JOIN cassatip AS ct ON (c.cassatip = ct.cassatip)");
    // Without a day filter, binds stays empty and the query covers the whole ledger, ordered by
    // c.cassa.
    QVariantList binds;
    if (!m_day.isNull()) {
        sql += QStringLiteral(" WHERE c.datum = ?");
        binds << m_day.toString(Qt::ISODate);
    }
    sql += QStringLiteral(" ORDER BY c.cassa");
    try {
        reports::QueryRowSource source(store::db(), sql, binds, {}, QStringLiteral("cassa"));
        ExportDelimited(this, source);
    } catch (const DbError &e) {
        ui().error(QStringLiteral("Hiba: ") + e.message());
    }
    // The keyboard comes back to the ledger after the export, whether it succeeded or failed.
    activateWindow();
}

void CashBoxWindow::exportHtml()
{
    try {
        // Unlike exportCsv, this export reads the rows from the grid itself, so it holds what the
        // list currently shows.
        auto source = gridRowSource(list);
        ExportGridHtml(this, *source, QStringLiteral("Kassza"));
    } catch (const DbError &e) {
        ui().error(QStringLiteral("Hiba: ") + e.message());
    }
    activateWindow();
}

void OpenCashBox(QWidget *parent)
{
    try {
        // The constructor throws DbError when the ledger cannot be read, so this catch also covers
        // opening the window. exec runs it modally.
        CashBoxWindow w(parent);
        w.exec();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}
