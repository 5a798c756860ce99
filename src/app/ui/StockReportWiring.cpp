/*
 * Registers the main window's stock report, stock card and snapshot actions as action handlers and
 * provides the document search. Both the stock card handler and the search end in showDocument,
 * which brings up the documents page and moves its grid to the found movement.
 */
#include "app/ui/StockReportWiring.h"

#include "app/ui/MainWindow.h"
#include "masterdata/StockSnapshot.h"
#include "masterdata/ui/SnapshotWindows.h"
#include "masterdata/ui/StockCardWindow.h"
#include "reports/ui/SelectionDialogs.h"
#include "reports/ui/StockReportWindows.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

namespace {

using Page = MainWindow::Page;

QString currentItem(MainWindow &w)
{
    // Off the items page the item reports get an empty item, so they open with no item chosen.
    if (w.page() != Page::ItemsPage) return {};
    ListView *l = w.list(Page::ItemsPage);
    // An empty item list yields an empty key instead of reading the current key of a grid with no
    // rows.
    return l && l->model()->rowCount() > 0 ? l->currentKey().toString() : QString();
}

void showDocument(MainWindow &w, int mozgas)
{
    // The page is switched before locating so the grid being moved is the one shown; the list
    // stays null until the session starts.
    if (w.page() != Page::DocumentsPage) w.setPage(Page::DocumentsPage);
    if (ListView *l = w.list(Page::DocumentsPage)) l->locateKey(mozgas);
}

} // namespace

void SearchDocument(MainWindow &w)
{
    QString type;
    int number = -1;
    if (!reports::AskDocumentNumber(&w, QStringLiteral("BEJSV"), type, number)) return;
    const int id = reports::FindDocument(type, number);
    // Only a positive id is located; for anything else nothing happens.
    if (id > 0) showDocument(w, id);
}

void RegisterStockReportActions()
{
    using W = MainWindow;
    reports::RegisterStockReportRequests();
    // The rights gate runs before each of these.
    W::setActionHandler(QStringLiteral("aKeszlet"), [](W &w) { reports::OpenItemListDialog(&w); });
    W::setActionHandler(QStringLiteral("aArlista"), [](W &w) { reports::OpenPriceListDialog(&w); });
    W::setActionHandler(QStringLiteral("aEgycikkMozog"), [](W &w) { reports::OpenItemMovesDialog(&w, false); });
    W::setActionHandler(QStringLiteral("aCikkKarton"), [](W &w) { reports::OpenItemMovesDialog(&w, true, currentItem(w)); });
    W::setActionHandler(QStringLiteral("aMozgCikk"), [](W &w) { reports::OpenMovementsDialog(&w); });
    W::setActionHandler(QStringLiteral("aMiTortent"), [](W &w) { reports::RunWhatHappened(&w); });
    W::setActionHandler(QStringLiteral("aKeszletValtozas"), [](W &w) { reports::OpenStockChange(&w); });
    W::setActionHandler(QStringLiteral("aCikkKartonBongeszo"), [](W &w) {
        const StockCardResult r = OpenStockCard(&w, currentItem(w));
        // -1 means no movement was picked; register rows never jump to the documents page.
        if (r.mozgas != -1 && !r.registerRow) showDocument(w, r.mozgas);
    });
    // Snapshots check no right.
    W::setActionHandler(QStringLiteral("aKeszletMent"), [](W &) { masterdata::SaveSnapshotFlow(store::db()); });
    W::setActionHandler(QStringLiteral("aKeszletBongeszo"), [](W &w) { OpenSnapshotBrowser(&w); });
}
