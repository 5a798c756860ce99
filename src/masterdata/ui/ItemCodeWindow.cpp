/*
 * Sets new codes for live items one cell at a time and then recodes all of them in one step. The
 * constructor clears every pending new code, then lists the rows of cikkszam with torolve='N' and
 * an editable "új cikkszám" column. Each accepted cell edit is written to the database through
 * SetNewItemCode, so the pending codes live in the table rather than in the window. apply() reads
 * them back, checks them and applies them, then refreshes the list. CorrectItemCodes runs the
 * window modally and reports any DbError.
 */
#include "masterdata/ui/ItemCodeWindow.h"

#include "base/Interaction.h"
#include "widgets/MenuStyle.h"
#include "base/ItemCode.h"
#include "masterdata/ItemCodeCorrection.h"
#include "masterdata/ui/WorkColumn.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListWindowFrame.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Zero-based index of the "ujcikkszam" column in the column list below; it must follow that list's
// order.
constexpr int kNewCodeColumn = 3;
}

ItemCodeCorrectionWindow::ItemCodeCorrectionWindow(QWidget *parent)
    : MiraDialog(QStringLiteral("frm_CikkszamJavit"), parent, PlacementMode::Full, false)
{
    setWindowTitle(QStringLiteral("Cikkszámok módosítása"));
    // Every new code starts empty; the counted stocks of the stock modification stay.
    masterdata::ClearNewItemCodes(store::db());

    ListConfig c;
    c.source.table = QStringLiteral("cikkszam");
    c.source.filter = QStringLiteral("torolve='N'");
    c.columns = {
        {.field = QStringLiteral("cikkszam"), .heading = QStringLiteral("cikkszám"), .share = 20},
        {.field = QStringLiteral("cikkszam_nev"), .heading = QStringLiteral("megnevezés"), .share = 40},
        {.field = QStringLiteral("kategoria"), .heading = QStringLiteral("kategória"), .share = 20},
        {.field = QStringLiteral("ujcikkszam"), .heading = QStringLiteral("új cikkszám"), .share = 20, .editable = true},
    };
    c.margin = 44;
    c.sortField = QStringLiteral("cikkszam");
    c.titleClickSorts = false;
    c.enterInBoxToGrid = true;
    // Text typed in the search box is folded the same way as item codes before it is used.
    c.normalizeSearch = NormalizeItemCode;
    list = new ListView(c, this);
    list->setObjectName(QStringLiteral("list"));
    // Column 0 is cikkszam.
    list->model()->setKeyColumn(0);
    // The writer takes the item from the row's cikkszam field, not from the edited column.
    list->model()->setCellWriter([](const SqlListModel::Row &row, const QString &, const QVariant &value) {
        // A refusal throws; the list shows it once.
        masterdata::SetNewItemCode(store::db(), row.value(QStringLiteral("cikkszam")).toString(), value.toString());
    });
    delegate = new WorkColumnDelegate(WorkColumnDelegate::Text, 15, this);
    SetupWorkColumn(list, kNewCodeColumn, delegate);

    aModosit = windowAction(this, "aModosit", QStringLiteral("Módosítások végrehajtása"), QKeySequence(Qt::Key_F5));
    aBezar = windowAction(this, "aBezar", QStringLiteral("Bezár"), {});
    connect(aModosit, &QAction::triggered, this, &ItemCodeCorrectionWindow::apply);
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);
    // The list's close request goes through aBezar, so it ends the same way as the toolbar button.
    connect(list, &ListView::closeRequested, aBezar, &QAction::trigger);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions({aModosit, aBezar});
    // The same two actions also appear on the grid's context menu.
    popup = gridMenu(this, list->grid(), {aModosit, aBezar});

    auto *heading = listHeading(QStringLiteral("Cikkszámok javítása"), this);

    QStatusBar *status = list->createStatusBar(this, &counterPanel);

    // counterPanel is filled in by createStatusBar through the pointer argument, so it can only be
    // named after that call.
    counterPanel->setObjectName(QStringLiteral("counterPanel"));
    layOutListWindow(this, {bar, heading}, list, status);
    resize(700, 460);
}

void ItemCodeCorrectionWindow::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    showSearchFirstListWindow(this, list, m_shown);
}

void ItemCodeCorrectionWindow::apply()
{
    // Committing the open editor first writes a code that is still being typed before
    // PendingCodeChanges reads the table.
    delegate->commitOpenEditor();
    if (!ui().question(QStringLiteral("A cikkszám frissítés folyamat nem visszafordítható. Folytassam?"),
                       QStringLiteral("Megerősítés")))
        return;
    QStringList pictures;
    try {
        // The order is read, check, apply; a non-empty problem text stops the method before
        // anything is changed.
        const QList<masterdata::CodeChange> changes = masterdata::PendingCodeChanges(store::db());
        const QString problem = masterdata::CheckCodeChanges(store::db(), changes);
        if (!problem.isEmpty()) {
            ui().error(problem);
            return;
        }
        masterdata::ApplyCodeChanges(store::db(), Beall().workFolder, changes, &pictures);
    } catch (const DbError &e) {
        ui().error(e.message());   // nothing was recoded
        return;
    }
    // The refresh has its own try block, so a failure after a successful apply is still reported
    // and the picture warning and the final message still appear.
    try {
        list->refresh();
        list->setCurrentRow(0);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    // ApplyCodeChanges fills pictures with the items whose picture could not be renamed; the list
    // is joined with ", ".
    if (!pictures.isEmpty())
        ui().warning(QStringLiteral("Ezeknek a cikkeknek a képét nem sikerült átnevezni:\r\n") + pictures.join(QStringLiteral(", ")));
    ui().info(QStringLiteral("Cikkszám(ok) módosítása kész."));
}

void CorrectItemCodes(QWidget *parent)
{
    try {
        ItemCodeCorrectionWindow w(parent);
        w.exec();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}
