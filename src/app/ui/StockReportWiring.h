#pragma once
// The main window's stock, price-list and movement reports, the stock card browser, the stock
// snapshots and the document search.
class MainWindow;

void RegisterStockReportActions();
// "Keresés" (Ctrl+T) on the document page: the type and number asked, then the grid moved to
// that document; nothing happens when there is none.
void SearchDocument(MainWindow &w);
