/*
 * Fills the main window's action table. RegisterMainWindowActions binds each action name to a
 * handler that takes the MainWindow; an "@page" suffix separates actions that behave differently
 * per page. It also sets the print, label and report-export hooks that other code calls. Most
 * handlers read the current row key with currentKey, run a dialog or operation, then call showRow
 * to re-read the page and return to the new or changed row. Stock-report and analysis actions are
 * registered by their own functions at the end.
 */
#include "app/ui/ActionWiring.h"
#include "app/ui/AnalysisActions.h"

#include "admin/ui/SettingsDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/StockReportWiring.h"
#include "base/Interaction.h"
#include "comm/Help.h"
#include "comm/ui/HelpWindows.h"
#include "comm/ui/MailWindow.h"
#include "devices/ui/CashBoxWindow.h"
#include "devices/ui/CashRegisterWindow.h"
#include "devices/ui/LabelWindows.h"
#include "devices/ui/WarrantyWindow.h"
#include "masterdata/ItemSearch.h"
#include "masterdata/ui/CodeTableWindows.h"
#include "masterdata/ui/ItemCodeWindow.h"
#include "masterdata/ui/ItemImportWindow.h"
#include "masterdata/ui/ItemWindows.h"
#include "masterdata/ui/PartnerWindows.h"
#include "masterdata/ui/StockWindows.h"
#include "movements/QuickTrade.h"
#include "movements/ui/DocumentEditor.h"
#include "reports/ui/ReportActions.h"
#include "reports/ui/ReportOutput.h"
#include "reports/export/ExportSource.h"
#include "reports/ui/ExportDialogs.h"
#include "sqlwindow/ui/SqlWindow.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

using Page = MainWindow::Page;

// Invalid when the page has no list or its model has no rows, so handlers only need to test
// isValid.
QVariant currentKey(MainWindow &w, int page)
{
    ListView *l = w.list(page);
    return l && l->model()->rowCount() > 0 ? l->currentKey() : QVariant();
}

// Re-reads a page and moves it to the key (a new or changed row).
void showRow(MainWindow &w, int page, const QVariant &key)
{
    // The page is switched first, so the refresh that follows re-reads the page now shown.
    if (w.page() != page) w.setPage(page);
    w.refreshPage();
    // With an invalid key the page is only re-read, and the cursor is not moved.
    if (key.isValid())
        if (ListView *l = w.list(page)) l->locateKey(key);
}

void newDocument(MainWindow &w, const QString &type)
{
    w.setPage(Page::DocumentsPage);
    // A non-positive id means no document was saved; the documents page is then refreshed without
    // moving.
    const int id = NewDocumentFlow(&w, type);
    showRow(w, Page::DocumentsPage, id > 0 ? QVariant(id) : QVariant());
}

void quickTrade(MainWindow &w, bool purchase, bool fast)
{
    // Works only from the items page; anywhere else the action does nothing.
    if (w.page() != Page::ItemsPage) return;
    const QString code = currentKey(w, Page::ItemsPage).toString();
    masterdata::ItemRecord item;
    // Needs both a selected code and a successful read of that item's row.
    if (code.isEmpty() || !masterdata::ReadItem(store::db(), code, item)) {
        ui().error(QStringLiteral("Nincs kiválasztva cikkszám."));
        return;
    }
    // Stays -1 when the quick call threw. Any negative id, thrown or returned, ends the handler
    // with nothing shown.
    int id = -1;
    try {
        id = purchase ? movements::QuickPurchase(store::db(), Beall(), item)
                      : movements::QuickSale(store::db(), Beall(), item, fast);
    } catch (const DbError &e) {
        ui().error(e.message());
    }
    if (id < 0) return;
    if (fast) {
        // Back on the item list, on the sold item.
        showRow(w, Page::ItemsPage, code);
        return;
    }
    // The new document's row is shown before the editor opens. It is shown again afterwards so the
    // list reflects any edits.
    showRow(w, Page::DocumentsPage, id);
    OpenDocument(&w, purchase ? QStringLiteral("B") : QStringLiteral("S"), id, -1);
    showRow(w, Page::DocumentsPage, id);
}

void detailedSearch(MainWindow &w)
{
    const int page = w.page();
    if (page == Page::DocumentsPage) {
        SearchDocument(w);
        return;
    }
    // Any page other than items and customers searches suppliers.
    const masterdata::SearchTarget target = page == Page::ItemsPage ? masterdata::SearchTarget::Items
        : page == Page::CustomersPage ? masterdata::SearchTarget::Customers
                                      : masterdata::SearchTarget::Suppliers;
    const QVariant key = DetailedSearch(&w, target);
    if (key.isValid()) showRow(w, page, key);
}

// The exports of the shown page: "Html export" of its grid, "Excelbe" of its data set.
void exportPageHtml(MainWindow &w)
{
    // Indexed by the page number, so the titles must stay in the same order as the pages, starting
    // at zero.
    static const QString titles[] = {QStringLiteral("Cikktörzs"), QStringLiteral("Vevők"), QStringLiteral("Beszállítók"),
                                     QStringLiteral("Forgalom")};
    ListView *l = w.shownList();
    if (!l) return;
    try {
        auto source = gridRowSource(l);
        ExportGridHtml(&w, *source, titles[w.page()]);
    } catch (const DbError &e) {
        ui().error(QStringLiteral("Hiba: ") + e.message());
    }
}

void exportPageDelimited(MainWindow &w)
{
    ListView *l = w.shownList();
    if (!l) return;
    try {
        auto source = tableRowSource(l);
        // No title is passed; the list view is passed as the last argument.
        ExportDelimited(&w, *source, QString(), l);
    } catch (const DbError &e) {
        ui().error(QStringLiteral("Hiba: ") + e.message());
    }
}

} // namespace

// Registers every main-window action handler and document or report hook. Lambdas take the window
// as an argument, and the loops capture page and flags by value, so each registered handler keeps
// its own copy.
void RegisterMainWindowActions()
{
    using W = MainWindow;
    // Items.
    W::setActionHandler(QStringLiteral("aUj@items"), [](W &w) {
        QString code;
        // A saved item is shown at its new code; a cancelled dialog still re-reads the page.
        if (NewItem(&w, &code)) showRow(w, Page::ItemsPage, code);
        else w.refreshPage();
    });
    W::setActionHandler(QStringLiteral("aSzerkeszt@items"), [](W &w) {
        const QVariant key = currentKey(w, Page::ItemsPage);
        if (key.isValid() && EditItem(&w, key.toString())) showRow(w, Page::ItemsPage, key);
    });
    W::setActionHandler(QStringLiteral("aTorol@items"), [](W &w) {
        const QVariant key = currentKey(w, Page::ItemsPage);
        // The page is re-read only when the delete reports success.
        if (key.isValid() && DeleteItem(&w, key.toString())) w.refreshPage();
    });
    W::setActionHandler(QStringLiteral("aKereso"), detailedSearch);

    // Stock modification, item code correction, item import. The rights gate runs first.
    W::setActionHandler(QStringLiteral("aKeszletModosit"), [](W &w) {
        // The items page is re-read afterwards only if it is the page shown.
        ModifyStocks(&w);
        if (w.page() == Page::ItemsPage) w.refreshPage();
    });
    W::setActionHandler(QStringLiteral("aCikkszamJavit"), [](W &w) {
        CorrectItemCodes(&w);
        if (w.page() == Page::ItemsPage) w.refreshPage();
    });
    W::setActionHandler(QStringLiteral("aCikktorzsFrissit"), [](W &w) {
        // Switches to items before the import, so the refresh after it reloads the item list.
        w.setPage(Page::ItemsPage);
        ImportItems(&w);
        w.refreshPage();
    });

    // Customers and suppliers.
    for (const bool customer : {true, false}) {
        const int page = customer ? Page::CustomersPage : Page::SuppliersPage;
        const QString suffix = customer ? QStringLiteral("@customers") : QStringLiteral("@suppliers");
        W::setActionHandler(QStringLiteral("aUj") + suffix, [customer, page](W &w) {
            int id = -1;
            if (NewPartner(&w, customer, &id)) showRow(w, page, id);
        });
        W::setActionHandler(QStringLiteral("aSzerkeszt") + suffix, [page](W &w) {
            const QVariant key = currentKey(w, page);
            if (key.isValid() && EditPartner(&w, key.toInt())) showRow(w, page, key);
        });
        W::setActionHandler(QStringLiteral("aTorol") + suffix, [page](W &w) {
            const QVariant key = currentKey(w, page);
            if (key.isValid() && DeletePartner(&w, key.toInt())) w.refreshPage();
        });
    }

    // Documents.
    W::setActionHandler(QStringLiteral("aBevet"), [](W &w) { newDocument(w, QStringLiteral("B")); });
    W::setActionHandler(QStringLiteral("aVisszavet"), [](W &w) { newDocument(w, QStringLiteral("V")); });
    W::setActionHandler(QStringLiteral("aSzallito"), [](W &w) { newDocument(w, QStringLiteral("S")); });
    W::setActionHandler(QStringLiteral("aSelejt"), [](W &w) { newDocument(w, QStringLiteral("E")); });
    W::setActionHandler(QStringLiteral("aUjSajatFelh"), [](W &w) { newDocument(w, QStringLiteral("J")); });
    // From a customer the new document has type "S", from a supplier "B", with the partner's id
    // filled in. Other pages, or an empty list, do nothing.
    W::setActionHandler(QStringLiteral("aUjBizonylat"), [](W &w) {
        const int page = w.page();
        if (page != Page::CustomersPage && page != Page::SuppliersPage) return;
        const QVariant partner = currentKey(w, page);
        if (!partner.isValid()) return;
        w.setPage(Page::DocumentsPage);
        int id = -1;
        OpenDocument(&w, page == Page::CustomersPage ? QStringLiteral("S") : QStringLiteral("B"), -1, partner.toInt(), &id);
        showRow(w, Page::DocumentsPage, id > 0 ? QVariant(id) : QVariant());
    });
    W::setActionHandler(QStringLiteral("aSzerkeszt@documents"), [](W &w) {
        const QVariant key = currentKey(w, Page::DocumentsPage);
        if (!key.isValid()) return;
        // An empty type and an existing id open that document as it is stored.
        OpenDocument(&w, QString(), key.toInt(), -1);
        showRow(w, Page::DocumentsPage, key);
    });

    // Quick purchase and sale from the item list.
    W::setActionHandler(QStringLiteral("aVeszek"), [](W &w) { quickTrade(w, true, false); });
    W::setActionHandler(QStringLiteral("aEladok"), [](W &w) { quickTrade(w, false, false); });
    W::setActionHandler(QStringLiteral("aGyorsElad"), [](W &w) { quickTrade(w, false, true); });

    // Code tables and the cash box.
    W::setActionHandler(QStringLiteral("aMe"), [](W &w) { OpenCodeTable(&w, masterdata::CodeTable::Unit); });
    W::setActionHandler(QStringLiteral("aSzarmazas"), [](W &w) { OpenCodeTable(&w, masterdata::CodeTable::Origin); });
    W::setActionHandler(QStringLiteral("aKategoria"), [](W &w) {
        // After the category table changes, the category lists are refreshed before the page
        // itself.
        OpenCodeTable(&w, masterdata::CodeTable::Category);
        w.refreshCategories();
        w.refreshPage();
    });
    W::setActionHandler(QStringLiteral("aKasszaTipus"), [](W &w) { OpenCodeTable(&w, masterdata::CodeTable::CashBoxType); });
    W::setActionHandler(QStringLiteral("aKassa"), [](W &w) { OpenCashBox(&w); });

    // Printouts: the item list as a grid, the current document, its chit, the daily cash report.
    for (const bool preview : {false, true}) {
        const QString name = preview ? QStringLiteral("aNyomtatKep") : QStringLiteral("aNyomtat");
        W::setActionHandler(name + QStringLiteral("@items"), [preview](W &w) {
            reports::PrintGrid(&w, w.list(Page::ItemsPage), !preview, true, QString(), QString(), 8, QStringLiteral("Cikktörzs"));
        });
        W::setActionHandler(name + QStringLiteral("@documents"), [preview](W &w) {
            const QVariant key = currentKey(w, Page::DocumentsPage);
            if (!key.isValid()) return;
            reports::PrintDocumentFromList(&w, key.toInt(), preview);
            // Only a real print re-reads the documents page and returns to the row.
            if (!preview) showRow(w, Page::DocumentsPage, key);
        });
    }
    W::setActionHandler(QStringLiteral("aCetli"), [](W &w) {
        const QVariant key = currentKey(w, Page::DocumentsPage);
        // Prints the chit only while the documents page is shown and has a current row.
        if (w.page() == Page::DocumentsPage && key.isValid()) reports::PrintChit(&w, key.toInt());
    });
    W::setActionHandler(QStringLiteral("aKasszaNyom"), [](W &w) { reports::PrintDailyCash(&w); });

    // Routes document print, preview and chit requests from other windows to the report functions;
    // the type text they pass is not used.
    DocumentPrintHooks &hooks = documentPrintHooks();
    hooks.print = [](QWidget *parent, int mozgas, const QString &, bool printed, bool storno) {
        reports::PrintDocument(parent, mozgas, printed, storno);
    };
    hooks.preview = [](QWidget *parent, int mozgas, const QString &, bool storno) {
        reports::PreviewDocument(parent, mozgas, false, storno);
    };
    hooks.chit = [](QWidget *parent, int mozgas) { reports::PrintChit(parent, mozgas); };

    // A report's rows to a delimited or HTML file: the same query the report prints.
    reports::reportExportHooks().delimited = [](QWidget *parent, const reports::ReportDefinition &r) {
        // A report definition without SQL exports nothing.
        if (r.sql.isEmpty()) return;
        reports::QueryRowSource rows(store::db(), r.sql, r.binds);
        ExportDelimited(parent, rows);
    };
    reports::reportExportHooks().html = [](QWidget *parent, const reports::ReportDefinition &r) {
        if (r.sql.isEmpty()) return;
        reports::QueryRowSource rows(store::db(), r.sql, r.binds);
        ExportGridHtml(parent, rows, r.title);
    };

    // Cash register link.
    W::setActionHandler(QStringLiteral("aPGepPlu"), [](W &w) {
        // The callback re-reads the items page after the upload, only when that page is shown.
        RegisterUploadAction(&w, [&w] { if (w.page() == Page::ItemsPage) w.refreshPage(); });
    });
    W::setActionHandler(QStringLiteral("aPGepForgLetolt"), [](W &w) {
        // One callback switches to the documents page and the other re-reads it.
        RegisterDownloadAction(&w, [&w] { w.setPage(Page::DocumentsPage); }, [&w] { w.refreshPage(); });
    });
    W::setActionHandler(QStringLiteral("aPGepForgAut"), [](W &w) {
        RegisterAutomaticAction(&w, [&w] { w.setPage(Page::DocumentsPage); }, [&w] { w.refreshPage(); });
    });

    // Exports.
    W::setActionHandler(QStringLiteral("aExcelbe"), exportPageDelimited);
    W::setActionHandler(QStringLiteral("aHtmlExport"), exportPageHtml);
    W::setActionHandler(QStringLiteral("aHtml"), [](W &w) { ExportItemTemplates(w.list(Page::ItemsPage)); });

    // Free SQL and the help menu.
    W::setActionHandler(QStringLiteral("aSQL"), [](W &w) { OpenSqlWindow(&w); });
    // The help topic is "frm_Main@" followed by the current page number.
    W::setActionHandler(QStringLiteral("aSugo"), [](W &w) { ShowHelp(&w, QStringLiteral("frm_Main@%1").arg(w.page())); });
    // Installed once during registration, not each time an action runs.
    InstallContextHelp();
    W::setActionHandler(QStringLiteral("aDoksi"), [](W &) { comm::OpenDocumentation(); });
    W::setActionHandler(QStringLiteral("aFontos"), [](W &w) { ShowReadme(&w); });
    W::setActionHandler(QStringLiteral("aLevel"), [](W &) { comm::MailToMaker(); });
    W::setActionHandler(QStringLiteral("aHonlap"), [](W &) { comm::OpenMakerSite(); });
    W::setActionHandler(QStringLiteral("aUjdonsag"), [](W &) { comm::StartNews(); });
    W::setActionHandler(QStringLiteral("aNevjegy"), [](W &w) { ShowAbout(&w); });

    // Settings, owner data and mail. The record is read back and applied whichever button closed
    // the settings or owner window.
    W::setActionHandler(QStringLiteral("aBeallit"), [](W &w) {
        OpenSettingsDialog(&w);
        // The settings are applied whichever button closed the dialog, as the comment above says
        // for both windows.
        w.applySettings();
    });
    W::setActionHandler(QStringLiteral("aTulajdonos"), [](W &w) {
        OpenOwnerDialog(&w);
        w.applySettings();
    });
    W::setActionHandler(QStringLiteral("aLevBeallit"), [](W &w) { OpenMailSettings(&w); });
    W::setActionHandler(QStringLiteral("aLevelKuld"), [](W &w) {
        if (w.page() != Page::DocumentsPage) return;
        const QVariant key = currentKey(w, Page::DocumentsPage);
        if (key.isValid()) OpenDocumentMail(&w, key.toInt());
    });
    W::setActionHandler(QStringLiteral("aLevelUgyfel"), [](W &w) {
        const int page = w.page();
        if (page != Page::CustomersPage && page != Page::SuppliersPage) return;
        const QVariant key = currentKey(w, page);
        if (!key.isValid()) return;
        // Reads the partner's e-mail address by id and trims it. An empty result shows an error
        // instead of opening a mail program.
        const QString address =
            SqlText(QStringLiteral("SELECT emil FROM ugyfel WHERE ugyfel=?"), QString(), {key.toInt()}).trimmed();
        if (address.isEmpty()) {
            ui().error(QStringLiteral("Nincs E-mail cím megadva"));
            return;
        }
        QUrl url(QStringLiteral("mailto:") + address);
        // The subject goes into the mailto URL's query; the desktop service opens the user's mail
        // program.
        url.setQuery(QStringLiteral("subject=QTX Mirabox üzenet"));
        QDesktopServices::openUrl(url);
    });

    // Labels and warranty cards: each on the current row of its own page only.
    W::setActionHandler(QStringLiteral("aDymo"), [](W &w) {
        if (w.page() != Page::ItemsPage) return;
        const QVariant key = currentKey(w, Page::ItemsPage);
        // The current key is passed as a code; afterwards the items page is re-read and returned
        // to that row.
        OpenItemLabels(&w, key.toString());
        showRow(w, Page::ItemsPage, key);
    });
    W::setActionHandler(QStringLiteral("aVKod"), [](W &w) {
        if (w.page() != Page::DocumentsPage) return;
        const QVariant key = currentKey(w, Page::DocumentsPage);
        if (key.isValid()) OpenDocumentLabels(&w, key.toInt());
    });
    W::setActionHandler(QStringLiteral("aGari"), [](W &w) {
        if (w.page() != Page::DocumentsPage) return;
        const QVariant key = currentKey(w, Page::DocumentsPage);
        if (key.isValid()) OpenWarranty(&w, key.toInt());
    });
    // Lets other windows open document labels through the hook table.
    documentPrintHooks().labels = [](QWidget *parent, int mozgas) { OpenDocumentLabels(parent, mozgas); };

    // Stock-report and analysis actions are registered last, by their own modules.
    RegisterStockReportActions();
    RegisterAnalysisActions();
}
