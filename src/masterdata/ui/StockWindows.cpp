/*
 * Holds the single inventory correction dialog and the stock modification window.
 * StockCorrectionDialog has two modes. Built for an item and a direction, it books one correction
 * on OK and keeps the booked number; built from a mozgas, it shows a stored correction read-only.
 * CorrectStock and ShowStockCorrection wrap these two modes. StockModificationWindow lists the
 * items that are neither deleted nor fictive, with an editable new-stock column whose edits are
 * written at once through SetCountedStock. Alaphelyzet clears the counts, and Módosít applies them
 * under a progress bar and then refreshes the list.
 */
#include "masterdata/ui/StockWindows.h"

#include "base/Interaction.h"
#include "widgets/MenuStyle.h"
#include "masterdata/StockCorrection.h"
#include "masterdata/ui/WorkColumn.h"
#include "reports/ui/ExportDialogs.h"
#include "reports/ui/ReportActions.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListWindowFrame.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Any negative direction gives the issue caption; zero and positive values give the receipt
// caption.
QString captionOf(int direction)
{
    return direction < 0 ? QStringLiteral("Leltár korrekciós kiadás") : QStringLiteral("Leltár korrekciós bevét");
}

// Lets the window paint the progress without taking the user's keys or clicks mid-run.
void repaint() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

} // namespace

// ---- single correction ---------------------------------------------------------------------

StockCorrectionDialog::StockCorrectionDialog(const QString &cikkszam, int direction, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_LeltarKorr"), parent), m_code(cikkszam), m_direction(direction < 0 ? -1 : 1)
{
    // The initialiser has already normalised m_direction to -1 or 1, so -5 becomes -1 and 0
    // becomes 1. The quantity starts at 1 and the date at today, in yyyy.MM.dd form.
    build();
    setWindowTitle(captionOf(m_direction));
    edCikkszam->setText(cikkszam);
    edDatum->setText(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    edKorrekcio->setText(QStringLiteral("1"));
}

StockCorrectionDialog::StockCorrectionDialog(int mozgas, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_LeltarKorr"), parent)
{
    // build comes first so the fields exist. A correction that is not found makes the constructor
    // throw, and ShowStockCorrection turns that into a message.
    build();
    masterdata::StoredCorrection c;
    if (!masterdata::ReadStockCorrection(store::db(), mozgas, c))
        throw DbError(QStringLiteral("A korrekció nem található: %1").arg(mozgas));
    m_code = c.cikkszam;
    m_direction = c.direction;
    // The caption follows the sign of the correction's stock card row.
    setWindowTitle(captionOf(c.direction));
    edCikkszam->setText(c.cikkszam);
    edDatum->setText(c.datum.toString(QStringLiteral("yyyy.MM.dd")));
    // The quantity is shown unsigned, with up to 15 significant digits and a decimal comma, so
    // -2.5 shows as 2,5. The sign is carried by m_direction and the caption.
    edKorrekcio->setText(QString::number(std::abs(c.db), 'g', 15).replace(u'.', u','));
    edMegjegyzes->setPlainText(c.megjegyzes);
    // A read-only edKorrekcio is also what makes accept return at once, so this mode can never
    // book.
    edKorrekcio->setReadOnly(true);
    edMegjegyzes->setReadOnly(true);
    // Only the renamed cancel button remains, and it rejects.
    btnOk->hide();
    btnCancel->setText(QStringLiteral("Bezár"));
}

void StockCorrectionDialog::build()
{
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    edCikkszam = new QLineEdit;
    edCikkszam->setObjectName(QStringLiteral("edCikkszam"));
    edCikkszam->setReadOnly(true);
    edDatum = new QLineEdit;
    edDatum->setObjectName(QStringLiteral("edDatum"));
    edDatum->setReadOnly(true);
    edKorrekcio = new QLineEdit;
    edKorrekcio->setObjectName(QStringLiteral("edKorrekcio"));
    QFont big = edKorrekcio->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    edKorrekcio->setFont(big);
    edKorrekcio->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("cikkszám"), edCikkszam);
    form->addRow(QStringLiteral("dátum"), edDatum);
    form->addRow(QStringLiteral("korrekció"), edKorrekcio);
    tabs->addTab(page, QStringLiteral("Korrekció"));
    edMegjegyzes = new QPlainTextEdit;
    edMegjegyzes->setObjectName(QStringLiteral("edMegjegyzes"));
    edMegjegyzes->setTabChangesFocus(true);   // the store keeps no tabs in a memo
    tabs->addTab(edMegjegyzes, QStringLiteral("Megjegyzés"));

    auto *buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = buttons->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &StockCorrectionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(tabs);
    lay->addWidget(buttons);
    edKorrekcio->setFocus();
}

void StockCorrectionDialog::accept()
{
    if (edKorrekcio->isReadOnly()) return;
    QVariant quantity;
    // A quantity that fails to parse, or parses to null, keeps the dialog open with focus back on
    // the field.
    if (!WorkColumnDelegate::parseQuantity(edKorrekcio->text(), quantity) || quantity.isNull()) {
        ui().error(QStringLiteral("Helytelen mennyiség megadás"));
        edKorrekcio->setFocus();
        return;
    }
    try {
        // The parsed amount and m_direction go separately to the booking. Its returned number is
        // kept for bookedNumber.
        m_number = masterdata::BookStockCorrection(store::db(), m_code, quantity.toDouble(), m_direction,
                                                   edMegjegyzes->toPlainText());
    } catch (const DbError &e) {
        ui().error(e.message());   // nothing was written; the dialog stays open
        return;
    }
    // The base accept runs only after a successful booking.
    MiraDialog::accept();
}

int CorrectStock(QWidget *parent, const QString &cikkszam, int direction)
{
    StockCorrectionDialog d(cikkszam, direction, parent);
    // Returns 0 on cancel, so StockCardWindow::correct treats any non-positive result as nothing
    // booked.
    return d.exec() == QDialog::Accepted ? d.bookedNumber() : 0;
}

bool ShowStockCorrection(QWidget *parent, int mozgas)
{
    try {
        StockCorrectionDialog d(mozgas, parent);
        d.exec();
        return true;
    } catch (const DbError &e) {
        ui().error(e.message());
        return false;
    }
}

// ---- stock modification ----------------------------------------------------------------------

namespace {
// Index of the editable ujdb column: cikkszam is 0 and ujdb is 5 in c.columns below, so the two
// must be kept in step.
constexpr int kCountedColumn = 5;
}

StockModificationWindow::StockModificationWindow(QWidget *parent)
    : MiraDialog(QStringLiteral("frm_KeszletModosit"), parent, PlacementMode::Full, false)
{
    setWindowTitle(QStringLiteral("Készletek módosítása"));

    ListConfig c;
    c.source.table = QStringLiteral("cikkszam");
    // Only items that are neither deleted nor fictive take part in counting.
    c.source.filter = QStringLiteral("(torolve='N') AND (fiktiv='N')");
    c.columns = {
        {.field = QStringLiteral("cikkszam"), .heading = QStringLiteral("cikkszám"), .share = 15},
        {.field = QStringLiteral("cikkszam_nev"), .heading = QStringLiteral("megnevezés"), .share = 25},
        {.field = QStringLiteral("kategoria"), .heading = QStringLiteral("kategória"), .share = 15},
        {.field = QStringLiteral("mert"), .heading = QStringLiteral("m.e."), .share = 15},
        {.field = QStringLiteral("db"), .heading = QStringLiteral("készlet most"), .share = 15, .kind = ColumnKind::Quantity},
        {.field = QStringLiteral("ujdb"), .heading = QStringLiteral("új készlet"), .share = 15, .kind = ColumnKind::Quantity,
         .editable = true},
    };
    c.margin = 44;
    c.sortField = QStringLiteral("cikkszam");
    c.titleClickSorts = false;      // the counting flow goes by code
    c.enterInBoxToGrid = true;
    list = new ListView(c, this);
    list->setObjectName(QStringLiteral("list"));
    // Column 0, cikkszam, is the row key, and the cell writer also reads the code from the row.
    list->model()->setKeyColumn(0);
    // Each edited count is written to the store immediately, one call per cell, rather than held
    // until Módosít.
    list->model()->setCellWriter([](const SqlListModel::Row &row, const QString &, const QVariant &value) {
        // A refusal throws; the list shows it once.
        masterdata::SetCountedStock(store::db(), row.value(QStringLiteral("cikkszam")).toString(), value);
    });
    delegate = new WorkColumnDelegate(WorkColumnDelegate::Number, 20, this);
    SetupWorkColumn(list, kCountedColumn, delegate);

    aAlaphelyzet = windowAction(this, "aAlaphelyzet", QStringLiteral("Alaphelyzet"), {});
    aModosit = windowAction(this, "aModosit", QStringLiteral("Módosít"), QKeySequence(Qt::Key_F5));
    aModosit->setToolTip(QStringLiteral("Módosítások végrehajtása"));
    aModosit->setStatusTip(QStringLiteral("Módosítások végrehajtása"));
    aNyomtat = windowAction(this, "aNyomtat", QStringLiteral("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P));
    aNyomtatKep = windowAction(this, "aNyomtatKep", QStringLiteral("Nyom.kép"), QKeySequence(Qt::CTRL | Qt::Key_K));
    aExcelbe = windowAction(this, "aExcelbe", QStringLiteral("Excelbe..."), QKeySequence(Qt::CTRL | Qt::Key_E));
    aHtml = windowAction(this, "aHtml", QStringLiteral("Html export"), QKeySequence(Qt::CTRL | Qt::Key_H));
    aBezar = windowAction(this, "aBezar", QStringLiteral("Bezár"), {});
    // Both print actions share one handler. The only difference is the flag a == aNyomtat, which
    // is true for Nyomtat and false for Nyom.kép.
    for (QAction *a : {aNyomtat, aNyomtatKep})
        connect(a, &QAction::triggered, this, [this, a] {
            reports::PrintGrid(this, list, a == aNyomtat, true, QString(), QString(), 8, windowTitle());
        });
    connect(aExcelbe, &QAction::triggered, this, [this] {
        try {
            auto source = tableRowSource(list);
            ExportDelimited(this, *source, QStringLiteral("Készletmódosítás.csv"), list);
        } catch (const DbError &e) {
            ui().error(QStringLiteral("Hiba: ") + e.message());
        }
    });
    connect(aHtml, &QAction::triggered, this, [this] {
        try {
            auto source = gridRowSource(list);
            ExportGridHtml(this, *source, windowTitle());
        } catch (const DbError &e) {
            ui().error(QStringLiteral("Hiba: ") + e.message());
        }
    });

    connect(aAlaphelyzet, &QAction::triggered, this, &StockModificationWindow::reset);
    connect(aModosit, &QAction::triggered, this, &StockModificationWindow::modify);
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);
    // A close request from the list goes through aBezar, so it ends the dialog the same way the
    // button does.
    connect(list, &ListView::closeRequested, aBezar, &QAction::trigger);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions({aAlaphelyzet, aModosit, aNyomtat, aNyomtatKep, aExcelbe, aHtml, aBezar});

    // The popup offers every tool bar action except Alaphelyzet.
    popup = gridMenu(this, list->grid(), {aModosit, aNyomtat, aNyomtatKep, aExcelbe, aHtml, aBezar});

    auto *heading = listHeading(QStringLiteral("Készletek módosítása"), this);

    QStatusBar *status = list->createStatusBar(this, &counterPanel);

    counterPanel->setObjectName(QStringLiteral("counterPanel"));
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->hide();
    // The progress bar takes the stretch of the status bar and is visible only while Módosít runs.
    status->addWidget(progress, 1);

    layOutListWindow(this, {bar, heading}, list, status);
    resize(760, 480);
}

void StockModificationWindow::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    showSearchFirstListWindow(this, list, m_shown);
}

void StockModificationWindow::reset()
{
    try {
        // The counts are cleared in the store and the list is reloaded to show it; no confirmation
        // is asked.
        masterdata::ClearCountedStocks(store::db());
        list->refresh();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void StockModificationWindow::modify()
{
    // A count still being typed counts too.
    delegate->commitOpenEditor();
    // The open edit is committed before the question, so it is kept even when the run is declined
    // here.
    if (!ui().question(QStringLiteral("A készlet frissítés folyamat nem visszafordítható. Folytassam?"),
                       QStringLiteral("Megerősítés")))
        return;
    bool done = false;
    try {
        progress->setValue(0);
        progress->show();
        // The callback gets the item counter and the total. The maximum is set at n == 0, and the
        // bar repaints only at 0, every 50 items and at the end; with 120 items that is 0, 50, 100
        // and 120. The max with 1 keeps a zero total from giving an empty range.
        masterdata::ApplyCountedStocks(store::db(), QDate::currentDate(), [this](int n, int total) {
            if (n == 0) progress->setMaximum(std::max(total, 1));
            if (n == 0 || n % 50 == 0 || n == total) {
                progress->setValue(n);
                repaint();
            }
        });
        done = true;
    } catch (const DbError &e) {
        progress->hide();
        ui().error(e.message());   // the run was rolled back whole
    }
    // The bar is hidden on both paths. The list is refreshed even after a failure, so it shows the
    // stored state.
    progress->hide();
    try {
        list->refresh();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    // The success message appears only when ApplyCountedStocks returned, and only after the
    // refresh.
    if (done) ui().info(QStringLiteral("Készletek frissítése kész."));
}

void ModifyStocks(QWidget *parent)
{
    try {
        // Construction can throw DbError, in which case no window opens and the error is shown.
        StockModificationWindow w(parent);
        w.exec();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}
