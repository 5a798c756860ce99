/*
 * Registers the main window's partner, stock-analysis and sales actions by action name. Each
 * handler asks for whatever it needs (a partner, a period or a cutoff date) and gives up when that
 * dialog is declined. It then either builds a report definition and runs it through
 * reports::RunReport, or opens an analysis window. Report runs go through report(), which turns a
 * DbError into a single error message. The file also installs the item list dialog's stockAnalysis
 * hook, which claims kind 4 (only with bySupplier), kind 5 and kind 6.
 */
#include "app/ui/AnalysisActions.h"

#include "app/ui/MainWindow.h"
#include "base/Interaction.h"
#include "reports/Fifo.h"
#include "reports/PartnerReports.h"
#include "reports/StockAlerts.h"
#include "reports/ui/AnalysisWindows.h"
#include "reports/ui/ChartWindows.h"
#include "reports/ui/DateDialogs.h"
#include "reports/ui/ReportOutput.h"
#include "reports/ui/SelectionDialogs.h"
#include "store/Sql.h"

namespace {

using W = MainWindow;
using Page = MainWindow::Page;

// Default start of a period: one month before today. QDate clamps the day, so the 31st of a month
// goes back to the last day of a shorter previous month.
QDate monthBack() { return QDate::currentDate().addMonths(-1); }

// Gives -1 unless the given page is the one shown, it has a list and that list has at least one
// row. Otherwise it gives the list's current key as an int.
int currentPartner(W &w, int page)
{
    ListView *l = w.list(page);
    return w.page() == page && l && l->model()->rowCount() > 0 ? l->currentKey().toInt() : -1;
}

// The partner of the shown tab, else the one picked; -1 when the picker was cancelled.
int partnerHereOrPicked(W &w, bool customers)
{
    const int here = currentPartner(w, customers ? Page::CustomersPage : Page::SuppliersPage);
    return here >= 0 ? here : ui().pickCustomer(customers);
}

// Packs the short-form flag and printer name into RunOptions. An empty printer string is passed on
// as it is.
void run(W &w, const reports::ReportDefinition &def, bool shortForm = false, const QString &printer = {})
{
    reports::RunOptions o;
    o.shortForm = shortForm;
    o.printer = printer;
    reports::RunReport(&w, def, o);
}

// Builds the report and runs it; a failed read is told once.
template <typename F>
void report(W &w, F &&build, bool shortForm = false, const QString &printer = {})
{
    // The builder runs inside the try, so a DbError from its query, or from the run, ends in one
    // message instead of leaving the action handler.
    try {
        run(w, build(), shortForm, printer);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
}

// Prefills the period with last month up to today and fills from and to as outputs. A false return
// means the dialog was declined, and every caller stops there.
bool askPeriod(W &w, QDate &from, QDate &to)
{
    from = monthBack();
    to = QDate::currentDate();
    return reports::AskPeriod(&w, from, to);
}

// partner -1 asks for all partners. For deliveries the picker is called with true (customers); for
// receipts it is called with false.
void moves(W &w, bool receipts, bool onePartner)
{
    int partner = -1;
    // The assignment sits inside the condition, so cancelling the picker ends the action before
    // the period is asked.
    if (onePartner && (partner = ui().pickCustomer(!receipts)) < 0) return;
    QDate from, to;
    if (!askPeriod(w, from, to)) return;
    // The detailed receipts use the short choice and the system's default printer.
    report(w, [&] { return reports::PartnerMovesDetailed(store::db(), receipts, from, to, partner); }, receipts,
           receipts ? reports::ResolvePrinter(QString()) : QString());
}

// The browser gets the partner of the shown tab, or -1 when another tab is shown or the list is
// empty. The callback receives a document key.
void turnover(W &w, bool customers)
{
    QDate from, to;
    if (!askPeriod(w, from, to)) return;
    const int here = currentPartner(w, customers ? Page::CustomersPage : Page::SuppliersPage);
    OpenTurnoverBrowser(&w, here, customers, from, to, [&w](int mozgas) {
        // The documents page is shown and refreshed before locateKey, so the key is searched in
        // freshly read rows.
        w.setPage(Page::DocumentsPage);
        w.refreshPage();
        if (ListView *l = w.list(Page::DocumentsPage)) l->locateKey(mozgas);
    });
}

} // namespace

void RegisterAnalysisActions()
{
    // Partner lists and data sheets; the customer and supplier tabs print their list.
    W::setActionHandler(QStringLiteral("aVevoLista"), [](W &w) { report(w, [] { return reports::PartnerList(store::db(), true); }); });
    W::setActionHandler(QStringLiteral("aBeszLista"), [](W &w) { report(w, [] { return reports::PartnerList(store::db(), false); }); });
    // Two names times two suffixes gives four handlers, all printing the partner list of the
    // matching tab.
    for (const char *name : {"aNyomtat", "aNyomtatKep"}) {
        W::setActionHandler(QLatin1String(name) + QStringLiteral("@customers"),
                            [](W &w) { report(w, [] { return reports::PartnerList(store::db(), true); }); });
        W::setActionHandler(QLatin1String(name) + QStringLiteral("@suppliers"),
                            [](W &w) { report(w, [] { return reports::PartnerList(store::db(), false); }); });
    }
    // customers is captured by value, so each of the two handlers keeps its own flag and reads the
    // matching tab.
    for (const bool customers : {true, false})
        W::setActionHandler(customers ? QStringLiteral("aVevoAdatlap") : QStringLiteral("aVevoBeszAdatlap"), [customers](W &w) {
            const int id = partnerHereOrPicked(w, customers);
            // A cancelled picker gives a negative id, and then no report runs.
            if (id >= 0) report(w, [id] { return reports::PartnerSheet(id); });
        });

    // Deliveries and receipts per partner.
    W::setActionHandler(QStringLiteral("aVevoVesz"), [](W &w) { moves(w, false, false); });
    W::setActionHandler(QStringLiteral("aVevoCsakEgy"), [](W &w) { moves(w, false, true); });
    W::setActionHandler(QStringLiteral("aBevetSzall"), [](W &w) { moves(w, true, false); });
    W::setActionHandler(QStringLiteral("aCsakEgyBesz"), [](W &w) { moves(w, true, true); });
    // The summed deliveries run in the short form; the summed receipts below use the full form.
    W::setActionHandler(QStringLiteral("aVevoOssz"), [](W &w) {
        QDate from, to;
        if (askPeriod(w, from, to)) report(w, [&] { return reports::PartnerMovesSummed(store::db(), false, from, to); }, true);
    });
    W::setActionHandler(QStringLiteral("aBevetOssz"), [](W &w) {
        QDate from, to;
        if (askPeriod(w, from, to)) report(w, [&] { return reports::PartnerMovesSummed(store::db(), true, from, to); });
    });

    // Turnover, ranking.
    W::setActionHandler(QStringLiteral("aVevoForg"), [](W &w) { turnover(w, true); });
    W::setActionHandler(QStringLiteral("aBeszallForg"), [](W &w) { turnover(w, false); });
    W::setActionHandler(QStringLiteral("aTop10"), [](W &w) {
        QDate from, to;
        if (askPeriod(w, from, to)) OpenRankingWindow(&w, from, to);
    });

    // Stock analyses.
    W::setActionHandler(QStringLiteral("aMinKlt"), [](W &w) { OpenMinStockWindow(&w); });
    // The cutoff defaults to today; declining the date dialog ends the action.
    W::setActionHandler(QStringLiteral("aElfekvo"), [](W &w) {
        QDate cutoff = QDate::currentDate();
        if (!Datumbe(&w, cutoff)) return;
        // Basis and category bounds are fixed here, whereas the item list dialog's kind 6 takes
        // them from its request.
        report(w, [&] { return reports::SlowMovingReport(u'S', QStringLiteral("000"), QStringLiteral("zzz"), cutoff); });
    });

    // Sales and charts.
    W::setActionHandler(QStringLiteral("aErtIdoszak"), [](W &w) {
        // Unlike askPeriod, the period defaults to today only.
        QDate from = QDate::currentDate(), to = from;
        if (reports::AskPeriod(&w, from, to)) OpenSalesWindow(&w, from, to);
    });
    W::setActionHandler(QStringLiteral("aChArbev"), [](W &w) {
        // The range is passed as year-and-month strings: year Y gives "Y01" to "Y12".
        const QString year = QString::number(QDate::currentDate().year());
        QString from = year + QStringLiteral("01"), to = year + QStringLiteral("12");
        if (reports::AskMonthRange(&w, from, to)) OpenRevenueChart(&w, from, to);
    });
    W::setActionHandler(QStringLiteral("aChArbevKat"), [](W &w) {
        QDate from, to;
        if (askPeriod(w, from, to)) OpenCategoryPie(&w, true, from, to);
    });
    // The stock pie takes no period.
    W::setActionHandler(QStringLiteral("aChKeszletKat"), [](W &w) { OpenCategoryPie(&w, false); });

    // The item list dialog's minimum stock by supplier, FIFO and slow-moving stock.
    reports::reportRequests().stockAnalysis = [](QWidget *parent, const reports::ItemListRequest &r) {
        // Kind 4 is claimed only with bySupplier. Without it, the request falls through to the
        // final false.
        if (r.kind == 4 && r.bySupplier) {
            try {
                reports::RunReport(parent, reports::MinStockReport(store::db(), r.categoryFrom, r.categoryTo));
            } catch (const DbError &e) {
                ui().error(e.message());
            }
            // True is returned even when the report failed, since the error has already been
            // shown.
            return true;
        }
        if (r.kind == 5) {
            OpenFifoWindow(parent, r.categoryFrom, r.categoryTo);
            return true;
        }
        if (r.kind == 6) {
            try {
                reports::RunReport(parent, reports::SlowMovingReport(r.slowBasis, r.categoryFrom, r.categoryTo, r.slowDate));
            } catch (const DbError &e) {
                ui().error(e.message());
            }
            return true;
        }
        // Every other kind, and kind 4 without bySupplier, returns false.
        return false;
    };
}
