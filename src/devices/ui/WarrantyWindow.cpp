/*
 * Shows the lines of one document with their serial numbers and works on the current line: it
 * appends a serial, clears the line's serials, or previews or prints the warranty card. Each
 * change is written through the devices store functions, keyed by the document id and line number,
 * and the list is then re-read so the gari column shows the result. Database errors from any step
 * are shown in an error box rather than passed on.
 */
#include "devices/ui/WarrantyWindow.h"

#include "base/Interaction.h"
#include "devices/Warranty.h"
#include "reports/WarrantyCard.h"
#include "reports/ui/ReportOutput.h"
#include "store/Sql.h"
#include "widgets/ListWindowFrame.h"
#include "widgets/LanguageHook.h"
#include "widgets/ListView.h"
#include "widgets/MenuStyle.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The lines of one document, bound by its id and fixed to line order. The gari column has no
// editable flag, so serials change only through adding and clearing.
ListConfig warrantyConfig(int mozgas)
{
    ListConfig c;
    c.source.table = QStringLiteral("mozgas_sorok");
    c.source.filter = QStringLiteral("mozgas_sorok.mozgas = ?");
    c.source.binds = {mozgas};
    c.columns = {
        {.field = QStringLiteral("sor"), .heading = QStringLiteral("sor"), .share = 10, .kind = ColumnKind::Integer},
        {.field = QStringLiteral("cikkszam"), .heading = QStringLiteral("cikkszám"), .share = 25},
        {.field = QStringLiteral("db"), .heading = QStringLiteral("mennyiség"), .share = 10, .kind = ColumnKind::Quantity},
        {.field = QStringLiteral("gari"), .heading = QStringLiteral("gyártási számok"), .share = 55},
    };
    c.margin = 44;
    c.sortField = QStringLiteral("sor");
    c.titleClickSorts = false;
    c.focusBoxAfterSort = false;
    return c;
}

} // namespace

// print false opens the preview and true prints. ask is set to false before the run. A DbError
// from building the card is shown, and the window stays open.
void WarrantyWindow::card(bool print)
{
    // The report printer of the settings is taken when it is installed.
    try {
        reports::RunOptions o;
        o.ask = false;
        o.output = print ? reports::Output::Print : reports::Output::Preview;
        reports::RunReport(this, reports::WarrantyCard(store::db(), m_mozgas), o);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

// The title label uses the default font in bold at 1.4 times its size, so a 10 pt font becomes 14
// pt.
WarrantyWindow::WarrantyWindow(int mozgas, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_Gari"), parent, PlacementMode::Full, false), m_mozgas(mozgas)
{
    setWindowTitle(QStringLiteral("Garancia (gyártási számok)"));
    lblCim = new QLabel(QStringLiteral("Garanciajegy készítés"), this);
    lblCim->setObjectName(QStringLiteral("lblCim"));
    QFont f = lblCim->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lblCim->setFont(f);

    list = new ListView(warrantyConfig(mozgas), this);

    list->setObjectName(QStringLiteral("list"));
    list->setSearchMode(SearchMode::Off);
    list->searchBox()->setEnabled(false);
    list->searchBox()->hide();
    list->model()->setKeyColumn(-1);

    // Insert, Ctrl+Delete and Esc reach the window through the list's keyboard scheme.
    aHozzaad = windowAction(this, "aHozzaad", QStringLiteral("Hozzáad"), QKeySequence(Qt::Key_Insert), Qt::WidgetShortcut);
    aTorol = windowAction(this, "aTorol", QStringLiteral("Töröl"), QKeySequence(Qt::CTRL | Qt::Key_Delete), Qt::WidgetShortcut);
    aNyomtatkep = windowAction(this, "aNyomtatkep", QStringLiteral("Nyom.kép"), QKeySequence(Qt::CTRL | Qt::Key_K), Qt::WindowShortcut);
    aNyomtatkep->setToolTip(QStringLiteral("Nyomtatási kép"));
    aNyomtat = windowAction(this, "aNyomtat", QStringLiteral("Nyomtatás"), QKeySequence(Qt::CTRL | Qt::Key_P), Qt::WindowShortcut);
    aBezar = windowAction(this, "aBezar", QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape), Qt::WidgetShortcut);

    connect(aHozzaad, &QAction::triggered, this, &WarrantyWindow::addSerial);
    connect(aTorol, &QAction::triggered, this, &WarrantyWindow::clearSerials);
    connect(aNyomtatkep, &QAction::triggered, this, [this] { card(false); });
    connect(aNyomtat, &QAction::triggered, this, [this] { card(true); });
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);
    connect(list, &ListView::newRequested, aHozzaad, &QAction::trigger);
    connect(list, &ListView::deleteRequested, aTorol, &QAction::trigger);
    connect(list, &ListView::closeRequested, aBezar, &QAction::trigger);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions({aHozzaad, aTorol, aNyomtatkep, aNyomtat, aBezar});

    QStatusBar *status = list->createStatusBar(this, &stCounter);

    stCounter->setObjectName(QStringLiteral("stCounter"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 0);
    lay->addWidget(bar);
    lay->addWidget(lblCim);
    lay->addWidget(list, 1);
    lay->addWidget(status);
    resize(700, 420);
    LanguageHook(this);
}

// Does nothing without a current line or when the prompt is cancelled. Otherwise the entry is
// appended to that line, keyed by the document and its sor value, and the list is refreshed.
void WarrantyWindow::addSerial()
{
    const SqlListModel::Row line = list->currentRecord();
    if (!line.isValid()) return;
    QString entry;
    if (!ui().askText(QStringLiteral("Gyártási szám"), QStringLiteral("Gyártási szám"), entry)) return;
    try {
        devices::appendSerialNumber(store::db(), m_mozgas, line.value(QStringLiteral("sor")).toInt(), entry);
        list->refresh();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

// Clears every serial of the current line at once, with no confirmation. Without a current line it
// does nothing.
void WarrantyWindow::clearSerials()
{
    const SqlListModel::Row line = list->currentRecord();
    if (!line.isValid()) return;
    try {
        devices::clearSerialNumbers(store::db(), m_mozgas, line.value(QStringLiteral("sor")).toInt());
        list->refresh();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void WarrantyWindow::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    showListWindow(this, list, m_shown);
}

// The window is modal and lives on the stack. When the lines cannot be read, the DbError is shown
// and no window opens.
void OpenWarranty(QWidget *parent, int mozgas)
{
    try {
        WarrantyWindow w(mozgas, parent);
        w.exec();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}
