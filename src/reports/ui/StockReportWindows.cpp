/*
 * Turns the selection dialogs' requests into report runs and provides the stock-change list window
 * and the document search. RegisterStockReportRequests fills the shared reportRequests() table
 * once; each handler maps a request's fields to a report definition and runs it through RunReport.
 * StockChangeWindow lists undeleted items with their change over a period. Its date action
 * refilters the list through setPeriod, and print, preview and mail all read m_from and m_to, so
 * they follow the last period that was set. AskDocumentNumber wraps DocumentSearchDialog, and
 * FindDocument turns the chosen type and number into a movement id.
 */
#include "reports/ui/StockReportWindows.h"

#include "base/Interaction.h"
#include "base/ItemCode.h"
#include "comm/ui/MailWindow.h"
#include "reports/MovementReports.h"
#include "reports/StockReports.h"
#include "reports/ui/ExportDialogs.h"
#include "reports/ui/ReportOutput.h"
#include "reports/ui/SelectionDialogs.h"
#include "store/Sql.h"
#include "widgets/LanguageHook.h"
#include "widgets/ListWindowFrame.h"
#include "widgets/MenuStyle.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace reports {

namespace {

// Passes RunReport's result through; none of the handlers below look at it.
bool run(QWidget *parent, const ReportDefinition &def) { return RunReport(parent, def); }

} // namespace

void RegisterStockReportRequests()
{
    // The flag keeps a second call from wrapping the itemList handler around itself as its own
    // previous.
    static bool registered = false;
    if (registered) return;
    registered = true;
    ReportRequests &r = reportRequests();
    // The item-list dialog also starts reports made elsewhere (minimum stock by supplier, FIFO,
    // slow-moving stock): those kinds go on to whoever registered before.
    r.itemList = [previous = r.itemList](QWidget *parent, const ItemListRequest &q) {
        // Kinds 0 to 3 always end here. Kind 4 ends here only without bySupplier. Kind 4 with
        // bySupplier, and kinds 5, 6 or any other value, fall through to previous.
        switch (q.kind) {
        case 0: run(parent, ItemListReport(q.categoryFrom, q.categoryTo)); return;
        case 1: run(parent, StockReport(q.categoryFrom, q.categoryTo, q.zeroStock)); return;
        case 2: run(parent, StockRetailReport(q.categoryFrom, q.categoryTo, q.zeroStock)); return;
        case 3: run(parent, CountSheetReport(q.categoryFrom, q.categoryTo)); return;
        case 4:
            if (!q.bySupplier) {
                run(parent, StockReport(q.categoryFrom, q.categoryTo, true, true));
                return;
            }
            break;
        default: break;
        }
        // With no earlier handler, a kind not made here runs nothing and reports nothing.
        if (previous) previous(parent, q);
    };
    r.itemMoves = [](QWidget *parent, const ItemMovesRequest &q) {
        const QString code = NormalizeItemCode(q.cikkszam);   // a typed code, folded as everywhere
        run(parent, q.stockCard ? StockCardReport(code, q.from, q.to) : ItemMovesReport(code, q.from, q.to));
    };
    r.movements = [](QWidget *parent, const MovementsRequest &q) {
        run(parent, q.summed ? MovementSummaryReport(q.type, q.from, q.to) : MovedItemsReport(q.type, q.from, q.to));
    };
    r.priceList = [](QWidget *parent, const PriceListRequest &q) {
        // Page 2 ignores byCategory. Page 1 with byCategory false gives TwoColumnsByName. Page 0,
        // or any value other than 1 or 2, gives a Detailed variant.
        const PriceList kind = q.page == 2 ? PriceList::Compact
                               : q.page == 1 ? (q.byCategory ? PriceList::TwoColumns : PriceList::TwoColumnsByName)
                                             : (q.byCategory ? PriceList::Detailed : PriceList::DetailedByName);
        run(parent, PriceListReport(store::db(), kind, q.categoryFrom, q.categoryTo, q.bookPrice, q.retailPrice));
    };
}

void RunWhatHappened(QWidget *parent)
{
    // The dates are only defaults for the dialog; a cancelled dialog runs no report.
    QDate to = QDate::currentDate(), from = to.addMonths(-1);
    if (!AskPeriod(parent, from, to)) return;
    run(parent, WhatHappenedReport(from, to));
}

void OpenStockChange(QWidget *parent)
{
    // Both ends default to today; cancelling the dialog opens no window.
    QDate from = QDate::currentDate(), to = from;
    if (!AskPeriod(parent, from, to)) return;
    // A DbError from building or running the window is shown as a message rather than thrown to
    // the menu.
    try {
        StockChangeWindow w(from, to, parent);
        w.exec();
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

// ---- stock change window ------------------------------------------------------------------------

StockChangeWindow::StockChangeWindow(const QDate &from, const QDate &to, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_KeszletValtozas"), parent, PlacementMode::Full, false), m_from(from), m_to(to)
{
    setWindowTitle(QStringLiteral("Készletváltozások dátumra"));
    // Rows are the undeleted items of cikkszam, joined through StockChangeFrom and bound to the
    // period. The odb and netto columns are computed expressions, which is why they cannot be
    // sorted.
    ListConfig c;
    c.source.table = QStringLiteral("cikkszam");
    c.source.from = StockChangeFrom();
    c.source.filter = QStringLiteral("cikkszam.torolve = 'N'");
    c.source.binds = StockChangeBinds(from, to);
    c.columns = {
        {.field = QStringLiteral("cikkszam"), .heading = QStringLiteral("cikkszám"), .share = 20},
        {.field = QStringLiteral("cikkszam_nev"), .heading = QStringLiteral("megnevezés"), .share = 30},
        {.field = QStringLiteral("db"), .heading = QStringLiteral("készlet"), .share = 15, .kind = ColumnKind::Quantity},
        {.field = QStringLiteral("odb"), .heading = QStringLiteral("változás"), .share = 15, .kind = ColumnKind::Quantity,
         .expr = QLatin1String(kStockChangeOdb), .sortable = false},
        {.field = QStringLiteral("netto"), .heading = QStringLiteral("nettó"), .share = 20, .kind = ColumnKind::Money,
         .expr = QLatin1String(kStockChangeNetto), .sortable = false},
    };
    c.margin = 44;
    c.sortField = QStringLiteral("cikkszam");
    c.titleClickSorts = false;      // the printout follows the window's item code order
    list = new ListView(c, this);
    list->setObjectName(QStringLiteral("list"));
    // Column 0, the item code, identifies a row in the model.
    list->model()->setKeyColumn(0);
    list->grid()->setSelectionBehavior(QAbstractItemView::SelectRows);

    periodPanel = new QLabel(PeriodCaption(from, to), this);
    periodPanel->setObjectName(QStringLiteral("pnlIdoszak"));
    QFont f = periodPanel->font();
    f.setBold(true);
    periodPanel->setFont(f);

    ListWindowActions acts(this, list->grid());
    aDatum = acts.add(QStringLiteral("aDatum"), QStringLiteral("Dátum"), QKeySequence(), [this] {
        // Works on copies: a cancelled dialog, or a setPeriod that throws, leaves m_from and m_to
        // as they were. With askPeriod empty the action does nothing.
        QDate a = m_from, b = m_to;
        if (!askPeriod || !askPeriod(a, b)) return;
        try {
            setPeriod(a, b);
        } catch (const DbError &e) {
            ui().error(e.message());
        }
    });
    aDatum->setToolTip(QStringLiteral("Dátum megadás"));
    // ask is false, so no options dialog appears. The report is rebuilt from m_from and m_to on
    // every call, not from the rows in the grid.
    const auto printOut = [this](bool preview) {
        RunOptions o;
        o.ask = false;
        o.output = preview ? Output::Preview : Output::Print;
        o.printer = ResolvePrinter(QString());    // the system's default printer
        RunReport(this, StockChangeReport(m_from, m_to), o);
    };
    aNyomtat = acts.add(QStringLiteral("aNyomtat"), QStringLiteral("Nyomtatás"), QKeySequence(Qt::CTRL | Qt::Key_P),
                        [printOut] { printOut(false); });
    aNyomtatKep = acts.add(QStringLiteral("aNyomtatKep"), QStringLiteral("Nyomtatási kép"), QKeySequence(Qt::CTRL | Qt::Key_K),
                           [printOut] { printOut(true); });
    aExcelbe = acts.add(QStringLiteral("aExcelbe"), QStringLiteral("Excelbe..."), QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
        try {
            // Unlike printing, the export takes the rows from the grid itself.
            auto rows = gridRowSource(list);
            ExportDelimited(this, *rows, QStringLiteral("Keszletvaltozas.csv"), list);
        } catch (const DbError &e) {
            ui().error(QStringLiteral("Hiba: ") + e.message());
        }
    });
    aLevel = acts.add(QStringLiteral("aLevel"), QStringLiteral("E-Mail"), QKeySequence(Qt::CTRL | Qt::Key_M), [this] {
        try {
            // The subject carries the period caption; the body comes from mailText, which runs its
            // own query.
            SendReportByMail(this, QStringLiteral("Készletváltozások: ") + PeriodCaption(m_from, m_to), mailText());
        } catch (const DbError &e) {
            ui().error(e.message());
        }
    });
    aLevel->setToolTip(QStringLiteral("Küldés levélben"));
    aBezar = acts.add(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    popup = acts.menu;
    bindListKeys(list, {.close = aBezar});

    QStatusBar *status = list->createStatusBar(this, &counterPanel);
    counterPanel->setObjectName(QStringLiteral("counterPanel"));
    layOutListWindow(this, {acts.bar, periodPanel}, list, status);
    // Set last; a test can replace it after construction.
    askPeriod = [this](QDate &a, QDate &b) { return AskPeriod(this, a, b); };
    resize(780, 480);
}

void StockChangeWindow::setPeriod(const QDate &from, const QDate &to)
{
    // The filter goes first. If it throws, the stored period and the caption keep the old values,
    // so they never describe rows that are not shown.
    list->model()->setFilter(QStringLiteral("cikkszam.torolve = 'N'"), StockChangeBinds(from, to));
    m_from = from;
    m_to = to;
    periodPanel->setText(PeriodCaption(from, to));
    // Puts the cursor back on the first row of the new result.
    list->setCurrentRow(0);
}

QString StockChangeWindow::mailText() const
{
    QList<StockChangeLine> lines;
    // This is a separate query from the grid's. Columns 0 to 3 are read as code, name and two
    // numbers.
    QSqlQuery q = store::run(StockChangeSql(), StockChangeBinds(m_from, m_to));
    while (q.next())
        lines.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()});
    return StockChangeMailText(PeriodCaption(m_from, m_to), lines);
}

void StockChangeWindow::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    showListWindow(this, list, m_shown);
}

// ---- document search ----------------------------------------------------------------------------

DocumentSearchDialog::DocumentSearchDialog(const QString &allowedTypes, QWidget *parent)
    : MiraDialog(QStringLiteral("BizKeres"), parent)
{
    setWindowTitle(QStringLiteral("Bizonylat keresés"));
    auto *group = new QGroupBox(QStringLiteral("Bizonylat típus"), this);
    auto *gl = new QVBoxLayout(group);
    types = new QButtonGroup(this);
    types->setObjectName(QStringLiteral("grpTipus"));
    try {
        // allowedTypes is tested with QString::contains, so it is read as a string of codes. For
        // example, with "SB" the codes S, B and SB all pass.
        QSqlQuery q = store::run(QStringLiteral("SELECT prntip, prntip_nev FROM prntip ORDER BY prntip"));
        while (q.next()) {
            const QString code = q.value(0).toString();
            if (code.isEmpty() || !allowedTypes.contains(code)) continue;
            // The leading '&' makes the code's first character the button's keyboard mnemonic.
            auto *b = new QRadioButton(u'&' + code + u':' + q.value(1).toString(), group);
            b->setObjectName(QStringLiteral("rb") + code);
            // Button ids are positions in m_codes (0, 1, 2 in insertion order), which lets type()
            // map the checked id back to its code.
            types->addButton(b, int(m_codes.size()));
            m_codes << code;
            gl->addWidget(b);
        }
    } catch (const DbError &e) {
        // After a failure the dialog still opens, with whatever types were read before it.
        ui().error(e.message());
    }
    // With no types there is nothing to check. checkedId() is then -1, and type() returns an empty
    // string through QStringList::value.
    if (QAbstractButton *b = types->button(0)) b->setChecked(true);
    edSzam = new QLineEdit(this);
    edSzam->setObjectName(QStringLiteral("edSzam"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(group);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("bizonylatszám"), this));
    row->addWidget(edSzam, 1);
    lay->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    edSzam->setFocus();
}

QString DocumentSearchDialog::type() const { return m_codes.value(types->checkedId()); }
int DocumentSearchDialog::number() const { return ParseDocumentNumber(edSzam->text()); }

bool AskDocumentNumber(QWidget *parent, const QString &allowedTypes, QString &type, int &number)
{
    DocumentSearchDialog d(allowedTypes, parent);
    // The hook is attached before exec so it applies while the dialog is shown.
    LanguageHook(&d);
    if (d.exec() != QDialog::Accepted) return false;
    type = d.type();
    number = d.number();
    return true;
}

int FindDocument(const QString &type, int number)
{
    // Zero or negative numbers, including the -1 that number() gives for unreadable text, return
    // -1 without a query.
    if (number <= 0) return -1;
    // When several movements match, the ordering puts the lowest mozgas first.
    return SqlInt(QStringLiteral("SELECT mozgas FROM mozgas WHERE prntip = ? AND mozgaz = ? ORDER BY mozgas"), -1, {type, number});
}

} // namespace reports
