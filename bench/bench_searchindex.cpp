// What the trigram index behind the searches for text inside names and codes costs on writes:
// the item editor's store beside its raw UPDATE, and raw writes of 1 000 items (insert, rename,
// delete) on the shop with the index beside the same on a copy without it. Posting writes no
// searched field, so no trigger of the index runs there (bench_posting shows it unchanged).
#include "BenchSupport.h"

#include "masterdata/Items.h"
#include "store/Database.h"
#include "store/Dialect.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

using bench::exec;
using bench::pair;
using bench::prepared;

namespace {

struct Shops {
    QSqlDatabase indexed, bare;
    int items = 0;
};

Shops &shops()
{
    static Shops s = [] {
        Shops s;
        s.indexed = bench::OpenShop(bench::WorkCopy(bench::BenchShop()));
        s.bare = store::openDatabase(bench::WorkCopy(bench::BenchShop()), QStringLiteral("bare"));
        if (!store::isPostgres(s.bare))
            for (const char *t : {"cikkszam_kereso", "ugyfel_kereso"}) {
                for (const char *w : {"_i", "_d", "_u"}) ExecSql(s.bare, QStringLiteral("DROP TRIGGER IF EXISTS %1%2").arg(t, w));
                ExecSql(s.bare, QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
            }
        s.items = SqlInt(s.indexed, QStringLiteral("SELECT COUNT(*) FROM cikkszam"), 0);
        return s;
    }();
    return s;
}

// The editor's OK on an item whose name changed: the save rules and the UPDATE of its fields.
void BM_ItemEditorStore(benchmark::State &state)
{
    const QSqlDatabase d = shops().indexed;
    int i = 0;
    masterdata::ItemRecord item;
    QSqlQuery upd = prepared(d, QStringLiteral("UPDATE cikkszam SET cikkszam_nev = ?, kategoria = ?, szarmazas = ?, mert = ?, "
                                               "minkeszlet = ?, kisker_ar = ?, nyilv_ar = ?, fiktiv = ?, torolve = ?, ugyfel = ?, "
                                               "termekszam = ?, arlistaba = ?, polc = ?, pgepnev = ?, pgepafa = ?, pgepgyujto = ? "
                                               "WHERE cikkszam = ?"));
    pair(
        state, [&] { masterdata::SaveItem(d, Beall(), item, false); },
        [&] {
            exec(upd, {item.cikkszam_nev + u'x', item.kategoria, item.szarmazas, item.mert, item.minkeszlet, item.kisker_ar,
                       item.nyilv_ar, item.fiktiv, item.torolve, item.ugyfel, item.termekszam, item.arlistaba, item.polc,
                       item.pgepnev, item.pgepafa, item.pgepgyujto, item.cikkszam});
        },
        [&] {
            masterdata::ReadItem(d, bench::ShopItemCode(i++ * 7919 % shops().items), item);
            item.cikkszam_nev = QStringLiteral("Átnevezett tipli %1").arg(i);
        });
}

// 1 000 items inserted, renamed and deleted in one transaction by raw SQL: with the index (ours)
// and on the copy without it (the sql side), so the ratio is what the index adds to writes of
// searched fields.
void BM_ItemWritesWithIndex(benchmark::State &state)
{
    const int n = int(state.range(0));
    const auto writes = [n](const QSqlDatabase &d) {
        store::Transaction tx(d);
        QSqlQuery ins = prepared(d, QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, "
                                                   "kisker_ar, nyilv_ar, db, fiktiv, torolve, polc) "
                                                   "VALUES (?, ?, 'K001', 'db', 1, 100, 80, 0, 'N', 'N', ?)"));
        QSqlQuery ren = prepared(d, QStringLiteral("UPDATE cikkszam SET cikkszam_nev = ? WHERE cikkszam = ?"));
        for (int i = 0; i < n; ++i)
            exec(ins, {QStringLiteral("W%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("Írószer tipli %1 mm").arg(i),
                       QStringLiteral("P%1").arg(i % 40)});
        for (int i = 0; i < n; ++i)
            exec(ren, {QStringLiteral("Átnevezett árú %1").arg(i), QStringLiteral("W%1").arg(i, 7, 10, QLatin1Char('0'))});
        ExecSql(d, QStringLiteral("DELETE FROM cikkszam WHERE cikkszam >= 'W' AND cikkszam < 'X'"));
        tx.commit();
    };
    pair(state, [&] { writes(shops().indexed); }, [&] { writes(shops().bare); });
}

} // namespace

BENCHMARK(BM_ItemEditorStore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemWritesWithIndex)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

MIRABOX_BENCH_MAIN()
