/*
 * Builds the stock card window for one item: a list of its card rows, joined to the customer, item
 * and movement tables, filtered by item code and sorted by id. Row colours come from each row's
 * type and deleted flag. The constructor wires the actions for jump, correct, pickOtherItem, print
 * and the two exports, and installs default dialog hooks (showCorrection, bookCorrection,
 * askPeriod) that callers can replace. showItem changes the filter, m_code and the heading
 * together, so every later action works on the item now shown. OpenStockCard runs the window
 * modally and returns chosen(), turning a DbError into a message and an empty result.
 */
#include "masterdata/ui/StockCardWindow.h"

#include "base/Interaction.h"
#include "masterdata/ui/StockWindows.h"
#include "reports/MovementReports.h"
#include "reports/export/ExportSource.h"
#include "reports/ui/ExportDialogs.h"
#include "reports/ui/ReportOutput.h"
#include "reports/ui/SelectionDialogs.h"
#include "store/Sql.h"
#include "widgets/ListWindowFrame.h"
#include "widgets/MenuStyle.h"

#include <QLabel>
#include <QToolButton>

namespace {

// Shared FROM clause of the list and the delimited export, so both see the same joined tables; the
// LEFT OUTER joins keep card rows whose customer, item or movement row is missing.
const QString kFrom = QStringLiteral("cikkkarton LEFT OUTER JOIN ugyfel ON (cikkkarton.ugyfel = ugyfel.ugyfel) "
                                     "LEFT OUTER JOIN cikkszam ON (cikkkarton.cikkszam = cikkszam.cikkszam) "
                                     "LEFT OUTER JOIN mozgas ON (cikkkarton.mozgas = mozgas.mozgas)");

// List setup for one item's card rows, with the code bound as a parameter. extraFields names
// mozgas, torol and megjegyzes, which have no column but are read by jump, the colour rule and
// updateStatus.
ListConfig stockCardConfig(const QString &code)
{
    ListConfig c;
    c.source.table = QStringLiteral("cikkkarton");
    c.source.from = kFrom;
    c.source.filter = QStringLiteral("cikkkarton.cikkszam = ?");
    c.source.binds = {code};
    c.source.extraFields = {QStringLiteral("mozgas"), QStringLiteral("torol"), QStringLiteral("megjegyzes")};
    c.columns = {
        {.field = QStringLiteral("id"), .heading = QStringLiteral("id"), .share = 11, .kind = ColumnKind::Integer},
        {.field = QStringLiteral("prntip"), .heading = QStringLiteral("típus"), .share = 5, .align = Qt::AlignHCenter},
        {.field = QStringLiteral("mozgaz"), .heading = QStringLiteral("biz.szám"), .share = 10, .kind = ColumnKind::Picture,
         .picture = QStringLiteral("00000")},
        {.field = QStringLiteral("datum"), .heading = QStringLiteral("dátum"), .share = 12, .kind = ColumnKind::Date},
        {.field = QStringLiteral("ugyfel_nev"), .heading = QStringLiteral("ügyfél"), .share = 20,
         .expr = QStringLiteral("ugyfel.ugyfel_nev")},
        {.field = QStringLiteral("ar"), .heading = QStringLiteral("ár"), .share = 12, .kind = ColumnKind::Money},
        {.field = QStringLiteral("nyito"), .heading = QStringLiteral("nyitó"), .share = 10, .kind = ColumnKind::Quantity},
        {.field = QStringLiteral("db"), .heading = QStringLiteral("mennyiség"), .share = 10, .kind = ColumnKind::Quantity},
        {.field = QStringLiteral("zaro"), .heading = QStringLiteral("záró"), .share = 10, .kind = ColumnKind::Quantity},
    };
    c.margin = 40;
    c.sortField = QStringLiteral("id");
    return c;
}

} // namespace

// The deleted flag wins over the type, so a row with torol 'I' is red whatever its prntip. Types
// outside E/J, S/Z and X/Y keep the default colours, and the X/Y branch sets no background.
RowColours StockCardRowColours(const SqlListModel::Row &row)
{
    RowColours c;
    const QString type = row.value(QStringLiteral("prntip")).toString();
    if (row.value(QStringLiteral("torol")).toString() == QLatin1String("I")) {
        c.foreground = Qt::red;
        c.background = QColor(255, 236, 236);
        c.selectedForeground = Qt::red;
    } else if (type == QLatin1String("E") || type == QLatin1String("J")) {
        c.foreground = Qt::darkGreen;
        c.background = QColor(217, 255, 236);
        c.selectedForeground = Qt::white;
    } else if (type == QLatin1String("S") || type == QLatin1String("Z")) {
        c.foreground = Qt::blue;
        c.background = QColor(230, 242, 255);
        c.selectedForeground = Qt::white;
    } else if (type == QLatin1String("X") || type == QLatin1String("Y")) {
        c.foreground = QColor(128, 0, 128);
        c.selectedForeground = QColor(255, 0, 255);
    }
    return c;
}

StockCardWindow::StockCardWindow(const QString &cikkszam, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_CikkKarton"), parent, PlacementMode::Full, false), m_code(cikkszam)
{
    setWindowTitle(QStringLiteral("Cikkszám karton"));
    list = new ListView(stockCardConfig(cikkszam), this);
    list->setObjectName(QStringLiteral("list"));
    list->model()->setColourRule(StockCardRowColours);

    heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("pnlCim"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 2);
    heading->setFont(f);

    // Actions added through acts go on both the tool bar and the popup menu. The three print and
    // export actions are later taken back off the bar and offered through one split button
    // instead.
    ListWindowActions acts(this, list->grid());
    aKorrBevet = acts.add(QStringLiteral("aKorrBevet"), QStringLiteral("Korr.bevét"), QKeySequence(Qt::SHIFT | Qt::Key_F5),
                          [this] { correct(1); });
    aKorrBevet->setToolTip(QStringLiteral("Leltár korrekciós bevét"));
    aKorrKiadas = acts.add(QStringLiteral("aKorrKiadas"), QStringLiteral("Korr.kiadás"), QKeySequence(Qt::Key_F6),
                           [this] { correct(-1); });
    aKorrKiadas->setToolTip(QStringLiteral("Leltár korrekciós kiadás"));
    aCikkszam = acts.add(QStringLiteral("aCikkszam"), QStringLiteral("Cikkszám..."), QKeySequence(Qt::Key_F3),
                         [this] { pickOtherItem(); });
    aCikkszam->setToolTip(QStringLiteral("Cikkszám választása"));
    acts.bar->addSeparator();
    acts.menu->addSeparator();
    aNyomtat = acts.add(QStringLiteral("aNyomtat"), QStringLiteral("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); });
    aExcelbe = acts.add(QStringLiteral("aExcelbe"), QStringLiteral("Excelbe..."), QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
        try {
            // Runs its own query, with cikkkarton.* and the joined names rather than the grid's
            // columns, ordered by id like the list. m_code is the item shown now, which may differ
            // from the one the window opened with.
            reports::QueryRowSource rows(store::db(),
                                         QStringLiteral("SELECT cikkkarton.*, cikkszam.cikkszam_nev, ugyfel.ugyfel_nev, mozgas.bizonylat FROM ")
                                             + kFrom + QStringLiteral(" WHERE cikkkarton.cikkszam = ? ORDER BY cikkkarton.id"),
                                         {m_code});
            ExportDelimited(this, rows);
        } catch (const DbError &e) {
            ui().error(QStringLiteral("Hiba: ") + e.message());
        }
    });
    aHtml = acts.add(QStringLiteral("aHtml"), QStringLiteral("Html export"), QKeySequence(Qt::CTRL | Qt::Key_H), [this] {
        try {
            // Exports the grid's rows as shown. The item name in the subtitle is read with an
            // empty default when the item row is missing.
            auto rows = gridRowSource(list);
            const QString name = SqlText(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam = ?"), QString(), {m_code});
            ExportGridHtml(this, *rows, QStringLiteral("Cikk-karton"), m_code + QStringLiteral(" - ") + name);
        } catch (const DbError &e) {
            ui().error(QStringLiteral("Hiba: ") + e.message());
        }
    });
    acts.bar->removeAction(aNyomtat);
    acts.bar->removeAction(aExcelbe);
    acts.bar->removeAction(aHtml);
    // The tool bar's "Nyomtat" opens the print and export choices.
    auto *printMenu = new QMenu(this);
    printMenu->addActions({aNyomtat, aExcelbe, aHtml});
    auto *printButton = new QToolButton(acts.bar);
    printButton->setDefaultAction(aNyomtat);
    printButton->setMenu(printMenu);
    // With MenuButtonPopup, clicking the button runs Nyomtat and its arrow opens the menu with all
    // three actions.
    printButton->setPopupMode(QToolButton::MenuButtonPopup);
    acts.bar->addWidget(printButton);
    acts.bar->addSeparator();
    acts.menu->addSeparator();
    aUgras = acts.add(QStringLiteral("aUgras"), QStringLiteral("Ugrás"), QKeySequence(Qt::Key_Return), [this] { jump(); });
    aBezar = acts.add(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    popup = acts.menu;
    bindListKeys(list, {.accept = aUgras, .close = aBezar});

    QStatusBar *status = list->createStatusBar(this, &counterPanel, &remarkPanel);
    counterPanel->setObjectName(QStringLiteral("counterPanel"));
    remarkPanel->setObjectName(QStringLiteral("remarkPanel"));
    layOutListWindow(this, {acts.bar, heading}, list, status);
    connect(list, &ListView::currentRowChanged, this, [this] { updateStatus(); });

    // Default hooks open the real dialogs. Callers may replace them after construction, and each
    // use checks for an empty function first.
    showCorrection = [this](int mozgas) { ShowStockCorrection(this, mozgas); };
    bookCorrection = [this](const QString &code, int direction) { return CorrectStock(this, code, direction); };
    askPeriod = [this](QDate &from, QDate &to) { return reports::AskPeriod(this, from, to); };

    showItem(cikkszam);
    resize(820, 480);
}

void StockCardWindow::showItem(const QString &cikkszam)
{
    // A DbError from any step here reaches the caller: pickOtherItem, or the constructor and
    // through it OpenStockCard.
    list->setFilter(QStringLiteral("cikkkarton.cikkszam = ?"), {cikkszam});
    m_code = cikkszam;
    const QString name = SqlText(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam = ?"), QString(), {cikkszam});
    heading->setText(QStringLiteral("Cikk karton  ") + cikkszam + QStringLiteral("  ") + name);
    // Because the list is sorted by id, row 0 is the oldest card row.
    list->setCurrentRow(0);
    updateStatus();
}

void StockCardWindow::updateStatus()
{
    // With no rows an empty, invalid Row is used, so the panel shows only its label.
    const SqlListModel::Row r = list->model()->rowCount() > 0 ? list->currentRecord() : SqlListModel::Row();
    remarkPanel->setText(QStringLiteral("Megjegyzés: ") + (r.isValid() ? r.value(QStringLiteral("megjegyzes")).toString() : QString()));
}

void StockCardWindow::jump()
{
    if (list->model()->rowCount() == 0) return;
    const SqlListModel::Row r = list->currentRecord();
    const int mozgas = r.value(QStringLiteral("mozgas")).toInt();
    // An 'L' row opens its stored correction (by default read-only, through ShowStockCorrection)
    // and leaves the window open. Any other row records its mozgas and closes with Accepted, which
    // OpenStockCard returns through chosen().
    if (r.value(QStringLiteral("prntip")).toString() == QLatin1String("L")) {
        if (showCorrection) showCorrection(mozgas);
        return;
    }
    m_chosen = mozgas;
    accept();
}

void StockCardWindow::correct(int direction)
{
    // A correction books on the item of the current row; an empty card offers none.
    if (list->model()->rowCount() == 0) return;
    // If the row has no cikkszam value, the shown item is used. bookCorrection returns the booked
    // number; zero (cancel) or less leaves the list untouched.
    const QString code = list->currentRecord().value(QStringLiteral("cikkszam")).toString();
    if (!bookCorrection || bookCorrection(code.isEmpty() ? m_code : code, direction) <= 0) return;
    try {
        list->refresh();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    // The last row, the highest id, is selected even when the refresh failed.
    list->setCurrentRow(list->model()->rowCount() - 1);
}

void StockCardWindow::pickOtherItem()
{
    // An empty code means the picker was cancelled.
    const QString code = ui().pickItem(ItemPickKind::PickItem, QString());
    if (code.isEmpty()) return;
    try {
        showItem(code);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

void StockCardWindow::print()
{
    // The period defaults to the month up to today. askPeriod may change both dates and returns
    // false on cancel, which prints nothing.
    QDate to = QDate::currentDate(), from = to.addMonths(-1);
    if (!askPeriod || !askPeriod(from, to)) return;
    reports::RunOptions o;
    reports::RunReport(this, reports::StockCardReport(m_code, from, to), o);
}

StockCardResult StockCardWindow::chosen() const
{
    StockCardResult r;
    r.mozgas = m_chosen;
    // registerRow reflects the row current at closing, whether or not the window closed with a
    // jump; an empty list leaves it false.
    if (list->model()->rowCount() > 0) {
        const QString type = list->currentRecord().value(QStringLiteral("prntip")).toString();
        r.registerRow = type == QLatin1String("G") || type == QLatin1String("P");
    }
    return r;
}

void StockCardWindow::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    showListWindow(this, list, m_shown);
}

StockCardResult OpenStockCard(QWidget *parent, const QString &cikkszam)
{
    QString code = cikkszam;
    // Only an empty code opens the picker. Cancelling it returns the default result, with mozgas
    // -1.
    if (code.isEmpty()) code = ui().pickItem(ItemPickKind::PickStockItemOrNew, QString());
    if (code.isEmpty()) return {};
    try {
        // The constructor can throw DbError while loading. In that case no window is shown and the
        // error is reported.
        StockCardWindow w(code, parent);
        w.exec();
        return w.chosen();
    } catch (const DbError &e) {
        ui().error(e.message());
        return {};
    }
}
