// The item picker on the generated shop: opening it, one keystroke in search mode (the barcode
// reader's path) and in filter mode, a whole scanned code ending with Enter, and the detailed
// search. Each is timed beside the single SQL query that reads the same rows, in the same run;
// the "ratio" counter is ours / SQL. A reader sending 20 codes a second leaves 50 ms per code.
#include "ContainsWork.h"

#include "masterdata/ItemSearch.h"
#include "masterdata/Partners.h"
#include "masterdata/ui/ItemPicker.h"
#include "masterdata/ui/PartnerPicker.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

using bench::ms;
using bench::pair;
using bench::pairInTurn;
using bench::press;
using bench::readScreen;
using bench::sqlRows;

namespace {

// The picker's list, reached by its object name as the window tests reach it.
ListView *pickerList(const ItemPicker &w) { return w.findChild<ListView *>(QStringLiteral("list")); }

struct Shop {
    QSqlDatabase d;
    int items = 0;
};

Shop &shop()
{
    static Shop s = [] {
        Shop s;
        s.d = bench::OpenShop(bench::BenchShop());
        s.items = SqlInt(s.d, QStringLiteral("SELECT COUNT(*) FROM cikkszam"), 0);
        return s;
    }();
    return s;
}




const QString kColumns = QStringLiteral("cikkszam, cikkszam_nev, kategoria, kisker_ar, nyilv_ar, db, fiktiv, ubeszar, mert");
const QString kStockRows = QStringLiteral("torolve = 'N' AND fiktiv = 'N'");

void BM_PickerOpen(benchmark::State &state)
{
    shop();
    Beall().cvFindMode = true;
    pair(
        state,
        [&] {
            ItemPicker w(ItemPickKind::PickStockItem, bench::ShopItemCode(shop().items / 2));
            readScreen(pickerList(w));
        },
        [&] {
            sqlRows(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE ") + kStockRows);
            sqlRows(QStringLiteral("SELECT %1 FROM cikkszam WHERE %2 AND cikkszam >= ? ORDER BY cikkszam COLLATE NOCASE, cikkszam LIMIT 200")
                        .arg(kColumns, kStockRows),
                    {bench::ShopItemCode(shop().items / 2)});
        });
}

// One character typed (or scanned) into the search box in search mode: the list moves to the
// first code beginning with the text.
void BM_PickerSearchKeystroke(benchmark::State &state)
{
    shop();
    Beall().cvFindMode = true;
    ItemPicker w(ItemPickKind::PickStockItem, QString());
    QLineEdit *box = pickerList(w)->searchBox();
    QRandomGenerator rng(11);
    QString code, typed;
    QChar c;
    pairInTurn(
        state,
        [&] {
            if (typed.size() >= code.size()) {
                code = bench::ShopItemCode(rng.bounded(shop().items));
                typed.clear();
                box->clear();
            }
            c = code[typed.size()];
            typed += c;
        },
        [&] {
            press(box, c.toUpper().unicode(), QString(c));
            readScreen(pickerList(w));
        },
        [&] {
            sqlRows(QStringLiteral("SELECT %1 FROM cikkszam WHERE %2 AND cikkszam COLLATE NOCASE >= ? AND cikkszam COLLATE NOCASE < ? "
                                   "ORDER BY cikkszam COLLATE NOCASE, cikkszam LIMIT 30")
                        .arg(kColumns, kStockRows),
                    {typed, typed + QString::fromUcs4(U"\U0010FFFF")});
        },
        [&] { bench::settle(pickerList(w)->model()); });
}

// A whole code from the reader: its characters, then Enter, which picks the item. The reader's
// keys arrive queued, as from the window system, and the event loop handles them.
void BM_PickerScanCode(benchmark::State &state)
{
    shop();
    Beall().cvFindMode = true;
    QStringList codes;
    QRandomGenerator rng(13);
    while (codes.size() < 500) {
        const QString code = bench::ShopItemCode(rng.bounded(shop().items));
        if (SqlText(QStringLiteral("SELECT fiktiv FROM cikkszam WHERE cikkszam = ?"), QString(), {code}) == QLatin1String("N")) codes << code;
    }
    ItemPicker w(ItemPickKind::PickStockItem, QString());
    QLineEdit *box = pickerList(w)->searchBox();
    int i = 0, picked = 0;
    QString code;
    pairInTurn(
        state,
        [&] {
            code = codes[i++ % codes.size()];
            w.setResult(0);
            box->clear();
        },
        [&] {
            for (QChar c : code)
                QApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c)));
            QApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
            QApplication::processEvents();
            if (w.result() == QDialog::Accepted && w.currentCode() == code) ++picked;
        },
        [&] {
            sqlRows(QStringLiteral("SELECT %1 FROM cikkszam WHERE %2 AND cikkszam = ?").arg(kColumns, kStockRows), {code});
        },
        [&] { bench::settle(pickerList(w)->model()); });
    state.counters["picked"] = double(picked) / double(state.iterations());
}

// One character typed in filter mode; its baseline reads the count and first block of the same
// condition, through the index where it serves the text.
void BM_PickerFilterKeystroke(benchmark::State &state)
{
    shop();
    bench::itemPickerFilterKeystrokes(state);
}

void BM_PickerFilterKeystroke_baseline(benchmark::State &state)
{
    shop();
    bench::typedTexts(state, bench::kItemFilterWords, [](const QString &typed) {
        const masterdata::SqlCondition f = masterdata::NarrowedNow(masterdata::PickerFilter(ItemPickKind::PickStockItem, false, typed));
        sqlRows(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE ") + f.where, f.binds);
        sqlRows(QStringLiteral("SELECT %1 FROM cikkszam WHERE %2 ORDER BY cikkszam COLLATE NOCASE, cikkszam LIMIT 200").arg(kColumns, f.where),
                f.binds);
    });
}

// The detailed item search by a name fragment; its baseline is the plain scan of the seven fields
// it replaces, reading the same first screen.
void BM_DetailedSearchItems(benchmark::State &state)
{
    shop();
    bench::detailedItemSearches(state);
}

// The same with code fragments every shop holds in 100 items.
void BM_DetailedSearchItemsSameAnswer(benchmark::State &state)
{
    shop();
    bench::detailedItemSearches(state, bench::kDetailedSameAnswerWords);
}

void BM_DetailedSearchItems_baseline(benchmark::State &state)
{
    shop();
    bench::detailedWords(state, [](const QString &word) {
        const QString x = u'%' + word.toUpper() + u'%';
        sqlRows(QStringLiteral("SELECT cikkszam, cikkszam_nev FROM cikkszam WHERE (UPPER(cikkszam_nev) LIKE ? OR UPPER(cikkszam) LIKE ? OR "
                               "UPPER(szarmazas) LIKE ? OR UPPER(termekszam) LIKE ? OR UPPER(megjegyzes) LIKE ? OR UPPER(polc) LIKE ? OR "
                               "UPPER(kategoria) LIKE ?) AND torolve = 'N' ORDER BY cikkszam LIMIT 30"),
                {x, x, x, x, x, x, x});
    });
}

// The partner picker, one character typed in filter mode (name, contact or phone containing the
// text); its baseline reads the count and first block of the same condition through the index.
void BM_PartnerPickerFilterKeystroke(benchmark::State &state)
{
    shop();
    bench::partnerPickerFilterKeystrokes(state);
}

void BM_PartnerPickerFilterKeystroke_baseline(benchmark::State &state)
{
    shop();
    bench::typedTexts(state, bench::kPartnerFilterWords, [](const QString &typed) {
        const masterdata::PartnerFilter f = masterdata::NarrowedNow(masterdata::partnerFilter(true, typed));
        sqlRows(QStringLiteral("SELECT COUNT(*) FROM ugyfel WHERE ") + f.where, f.binds);
        sqlRows(QStringLiteral("SELECT ugyfel, ugyfel_nev, kapcsolat, telefon, cim_irsz, cim_varos, cim_cim FROM ugyfel "
                               "WHERE %1 ORDER BY ugyfel_nev LIMIT 200").arg(f.where), f.binds);
    });
}

// The partner picker, one character typed in search mode: the name's start, the prefix the filter
// is held against.
void BM_PartnerPickerSearchKeystroke(benchmark::State &state)
{
    shop();
    Beall().uvFindMode = true;
    PartnerPicker w(true);
    ListView *list = w.findChild<ListView *>(QStringLiteral("list"));
    const QStringList words{QStringLiteral("partner 0045"), QStringLiteral("partner 0771")};
    int i = 0;
    QString typed;
    pair(
        state,
        [&] {
            bench::typeNextLetter(list->searchBox(), words, i, typed);
            bench::readScreen(list);
        },
        [&] {
            sqlRows(QStringLiteral("SELECT ugyfel, ugyfel_nev, kapcsolat, telefon, cim_irsz, cim_varos, cim_cim FROM ugyfel "
                                   "WHERE torolve = 'N' AND vevo = 'I' AND ugyfel_nev >= ? ORDER BY ugyfel_nev LIMIT 30"),
                    {typed});
        });
}

} // namespace

BENCHMARK(BM_PartnerPickerFilterKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartnerPickerFilterKeystroke_baseline)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartnerPickerSearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerOpen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerSearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerScanCode)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerFilterKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerFilterKeystroke_baseline)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailedSearchItems)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailedSearchItems_baseline)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailedSearchItemsSameAnswer)->UseManualTime()->Unit(benchmark::kMillisecond);

MIRABOX_BENCH_MAIN()
