#pragma once
// The item page's keystroke and barcode benchmarks, shared by the file run (bench_mainwindow) and
// the server run (bench_server): the same steps of ours, each beside its engine's bare query.
#include "BenchSupport.h"

#include "app/ui/MainWindow.h"
#include "store/Collation.h"
#include "widgets/ListView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>

namespace bench {

inline const QString kItemSelect = QStringLiteral(
    "SELECT cikkszam, cikkszam_nev, kategoria, mert, nyilv_ar, kisker_ar, db, minkeszlet, fiktiv, termekszam, ubeszar, dat_ubesz "
    "FROM cikkszam WHERE (torolve='N')");

// One name prefix typed into the item page's search box (ordered by name), beside the bare
// indexed query baselineSql binds the prefix and its upper bound to.
inline void itemPageKeystrokes(benchmark::State &state, MainWindow &w, int items, const QString &baselineSql)
{
    const QStringList prefixes = NamePrefixes(items);
    w.setPage(MainWindow::ItemsPage);
    ListView *list = w.list(MainWindow::ItemsPage);
    w.setItemSearchMode(SearchMode::Prefix);
    list->sortByColumn(1); // by name, as a shop assistant searches
    int i = 0;
    QString text;
    pairInTurn(
        state, [&] { text = prefixes[i++ % prefixes.size()]; }, [&] { list->searchBox()->setText(text); },
        [&] { sqlRows(baselineSql, {text, store::nameUpperBound(text)}); }, [list] { bench::settle(list->model()); });
    list->sortByColumn(0);
}

// A whole item code read by the barcode reader (the text, then Enter), beside the lookup by code.
inline void itemPageBarcodes(benchmark::State &state, MainWindow &w, int items)
{
    w.setPage(MainWindow::ItemsPage);
    ListView *list = w.list(MainWindow::ItemsPage);
    w.setItemSearchMode(SearchMode::Barcode);
    QRandomGenerator rng(7);
    QString code;
    pairInTurn(
        state, [&] { code = ShopItemCode(rng.bounded(items)); },
        [&] {
            list->searchBox()->setText(code);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(list->searchBox(), &enter);
        },
        [&] { sqlRows(kItemSelect + QStringLiteral(" AND cikkszam=?"), {code}); }, [list] { bench::settle(list->model()); });
    w.setItemSearchMode(SearchMode::Prefix);
}

} // namespace bench
