// The runs that rewrite many rows at once, on the generated shop, each beside hand-written SQL
// doing the same reads and writes in one transaction with statements prepared once:
//  - "Módosít" of 10 000 counted items (card row, correction row, stock per item);
//  - an import of 100 000 rows (updates of the shop's items, the rest new items), against the bare
//    UPDATE-else-INSERT of values already parsed (goal: at most 3×);
//  - a code correction of 1 000 items across a stock card of 1.5 million rows, against the
//    per-item UPDATEs of every code column.
// The writes go to a private copy of the shop; every iteration starts from the same state.
#include "BenchSupport.h"

#include "base/CodePage.h"
#include "masterdata/ItemCodeCorrection.h"
#include "masterdata/ItemImport.h"
#include "masterdata/StockCorrection.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using bench::exec;
using bench::prepared;

// bench::pair with a second untimed preparation before the baseline, for runs whose baseline must
// start from the state ours started from.
template <typename Prepare, typename Ours, typename Sql>
void pairFromSameState(benchmark::State &state, Prepare prepare, Ours ours, Sql sql)
{
    // Runs prepare before each side so ours and the baseline both start from the same rows, then
    // times each with steady_clock. Only the time of ours is reported to the benchmark (the run
    // uses manual time), and the baseline reaches the output only through the counters.
    double oursMs = 0, sqlMs = 0;
    for (auto _ : state) {
        prepare();
        auto t0 = std::chrono::steady_clock::now();
        ours();
        auto t1 = std::chrono::steady_clock::now();
        prepare();
        auto t2 = std::chrono::steady_clock::now();
        sql();
        auto t3 = std::chrono::steady_clock::now();
        oursMs += bench::ms(t1 - t0);
        sqlMs += bench::ms(t3 - t2);
        // SetIterationTime expects seconds, so the duration is converted to a double count of
        // seconds here, while the counters below keep milliseconds.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    // With Iterations(3), each counter is the average of three runs.
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["sql_ms"] = sqlMs / n;
    // Ours divided by the baseline, so 300 ms against 100 ms gives 3. The value falls back to 0
    // when the baseline took no time, so there is no division by zero.
    state.counters["ratio"] = sqlMs > 0 ? oursMs / sqlMs : 0;
}

struct Shop {
    QSqlDatabase d;
    int items = 0;
};

Shop &shop()
{
    // A function-local static, built on the first call. It opens a work copy, so the rewrites
    // never touch the generated shop itself. All three benchmarks share this copy, so each one
    // puts back what it changed before it returns.
    static Shop s = [] {
        Shop s;
        s.d = bench::OpenShop(bench::WorkCopy(bench::BenchShop()));
        s.items = SqlInt(s.d, QStringLiteral("SELECT COUNT(*) FROM cikkszam"), 0);
        return s;
    }();
    return s;
}

// The step is items / wanted, at least 1. With 250 000 items and 10 000 wanted, the step is 25 and
// the codes are items 0, 25, 50 and so on. A shop with fewer items than wanted gives every item,
// which is fewer codes than asked for.
QStringList everyNth(int wanted)
{
    const int step = std::max(1, shop().items / wanted);
    QStringList out;
    for (int i = 0; i < shop().items && out.size() < wanted; i += step) out << bench::ShopItemCode(i);
    return out;
}

// ---- "Módosít" ---------------------------------------------------------------------------------

void BM_ModifyStocks(benchmark::State &state)
{
    const QSqlDatabase d = shop().d;
    const QStringList codes = everyNth(10000);
    struct Item { QString code; double db; };
    QList<Item> before;
    // The stock of each chosen item, read once before timing, so every preparation can write it
    // back.
    for (const QString &c : codes) before.append({c, SqlFloat(d, QStringLiteral("SELECT db FROM cikkszam WHERE cikkszam = ?"), 0, {c})});
    // The highest card id and correction number before any run. Everything above them was added by
    // a run and is deleted by the preparation.
    const int lastCard = SqlInt(d, QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM cikkkarton"), 0);
    const int lastCorrection = SqlInt(d, QStringLiteral("SELECT COALESCE(MAX(sorszam), 0) FROM leltarkorr"), 0);

    auto prepare = [&] {
        store::Transaction tx(d);
        ExecSql(d, QStringLiteral("DELETE FROM cikkkarton WHERE id > ?"), {lastCard});
        ExecSql(d, QStringLiteral("DELETE FROM leltarkorr WHERE sorszam > ?"), {lastCorrection});
        QSqlQuery u = prepared(d, QStringLiteral("UPDATE cikkszam SET db = ?, ujdb = ? WHERE cikkszam = ?"));
        // Writing the stock back and setting the counted quantity to stock + 1 gives each chosen
        // item a counted difference of exactly 1.
        for (const Item &i : before) exec(u, {i.db, i.db + 1, i.code});
        tx.commit();
    };
    auto ours = [&] { masterdata::ApplyCountedStocks(d); };
    // The same work by hand: the difference query, then per item the last closing balance, the
    // card row, the correction row and the stock.
    auto sql = [&] {
        store::Transaction tx(d);
        QSqlQuery diff = prepared(d, QStringLiteral("SELECT cikkszam, db, ujdb FROM cikkszam WHERE torolve = 'N' AND fiktiv = 'N' "
                                                    "AND ujdb IS NOT NULL AND ujdb <> db ORDER BY cikkszam"));
        exec(diff, {});
        struct Row { QString code; double db, ujdb; };
        QList<Row> rows;
        while (diff.next()) rows.append({diff.value(0).toString(), diff.value(1).toDouble(), diff.value(2).toDouble()});
        // Correction numbers continue after the largest one already stored, and each item below
        // gets its own number.
        int number = SqlInt(d, QStringLiteral("SELECT MAX(mozgas) FROM leltarkorr"), 0) + 1;
        QSqlQuery last = prepared(d, QStringLiteral("SELECT zaro FROM cikkkarton WHERE cikkszam = ? ORDER BY id DESC LIMIT 1"));
        QSqlQuery card = prepared(d, QStringLiteral("INSERT INTO cikkkarton (cikkszam, mozgas, sor, mozgaz, prntip, ugyfel, nyito, "
                                                    "db, zaro, torol, ar, datum) VALUES (?, ?, 1, ?, 'L', 0, ?, ?, ?, 'N', 0, ?)"));
        QSqlQuery korr = prepared(d, QStringLiteral("INSERT INTO leltarkorr (mozgas, cikkszam, datum, db, megjegyzes) VALUES (?, ?, ?, ?, ?)"));
        QSqlQuery stock = prepared(d, QStringLiteral("UPDATE cikkszam SET db = db + ? WHERE cikkszam = ?"));
        const QString day = QDate::currentDate().toString(Qt::ISODate);
        for (const Row &r : rows) {
            exec(last, {r.code});
            // The opening balance is the closing balance of the item's latest card row, or 0 when
            // the item has no card rows yet. finish() releases the result so the same statement
            // can run for the next item.
            const double nyito = last.next() ? last.value(0).toDouble() : 0;
            last.finish();
            // The correction number is bound as both mozgas and mozgaz. db is the difference and
            // zaro is the counted quantity.
            exec(card, {r.code, number, number, nyito, r.ujdb - r.db, r.ujdb, day});
            exec(korr, {number, r.code, day, r.ujdb - r.db, QStringLiteral("Készletfrissítés")});
            exec(stock, {r.ujdb - r.db, r.code});
            ++number;
        }
        tx.commit();
    };
    pairFromSameState(state, prepare, ours, sql);
    // The final preparation takes the added card and correction rows away again. Clearing ujdb on
    // every item then leaves no pending counts for later runs on the shared copy.
    prepare();
    ExecSql(d, QStringLiteral("UPDATE cikkszam SET ujdb = NULL"));
    state.counters["items"] = double(codes.size());
}
BENCHMARK(BM_ModifyStocks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// ---- import ----------------------------------------------------------------------------------

struct ImportFile {
    // The temporary folder and its file live as long as the static ImportFile, until the program
    // exits.
    QTemporaryDir dir;
    QString path;
    int rows = 100000;
    struct Row { QString code, name; double retail, book; QString shelf; };
    QList<Row> parsed;   // what the baseline writes, parsed beforehand
};

ImportFile &importFile()
{
    // Built once. The first shop().items rows reuse existing codes and become updates; the rest
    // get new codes such as IMP0000123 for row 123. A shop of 20 000 items therefore gives 20 000
    // updates and 80 000 new items.
    static ImportFile f = [] {
        ImportFile f;
        f.path = f.dir.filePath(QStringLiteral("cikkek.csv"));
        QFile out(f.path);
        // A file that cannot be written stops the benchmark with a DbError.
        if (!out.open(QIODevice::WriteOnly)) throw DbError(out.errorString());
        out.write("cikkszam;cikkszam_nev;kisker_ar;nyilv_ar;kategoria;mert;polc\r\n");
        for (int i = 0; i < f.rows; ++i) {
            const QString code = i < shop().items ? bench::ShopItemCode(i) : QStringLiteral("IMP%1").arg(i, 7, 10, QLatin1Char('0'));
            // The prices cycle with the row number: row 1234 gets retail 100.5 + 234 = 334.5 and
            // book 80.25 + 234 = 314.25, and its shelf is P34.
            ImportFile::Row r{code, QStringLiteral("Import árú %1").arg(i), 100.5 + i % 1000, 80.25 + i % 500,
                              QStringLiteral("P%1").arg(i % 40)};
            f.parsed.append(r);
            // The file uses decimal commas and Windows-1250. The parsed list keeps the plain
            // doubles, so the baseline does no parsing.
            out.write(base::toWindows1250(QStringLiteral("%1;%2;%3;%4;K001;db;%5\r\n")
                                               .arg(r.code, r.name, QString::number(r.retail).replace(u'.', u','),
                                                    QString::number(r.book).replace(u'.', u','), r.shelf)));
        }
        return f;
    }();
    return f;
}

void BM_ImportItems(benchmark::State &state)
{
    const QSqlDatabase d = shop().d;
    ImportFile &file = importFile();
    // The columns are read once, outside the timing.
    const QList<masterdata::ImportColumn> columns = masterdata::ReadImportColumns(file.path, false);
    // A copy of the settings, so the two flags changed here do not alter the shared settings.
    TBeall s = Beall();
    s.aregyezo = false;
    s.autocikkszam = false;
    // Only the new items are deleted. Updated items receive the same values on every run, so after
    // this delete both sides see the same state.
    auto prepare = [&] { ExecSql(d, QStringLiteral("DELETE FROM cikkszam WHERE cikkszam LIKE 'IMP%'")); };
    masterdata::ImportResult result;
    auto ours = [&] {
        // A false return is raised as an error rather than counted as a finished import.
        if (!masterdata::ImportItemFile(d, s, file.path, columns, {}, result)) throw DbError(QStringLiteral("cancelled"));
    };
    auto sql = [&] {
        store::Transaction tx(d);
        QSqlQuery upd = prepared(d, QStringLiteral("UPDATE cikkszam SET cikkszam_nev = ?, kisker_ar = ?, nyilv_ar = ?, "
                                                   "kategoria = ?, mert = ?, polc = ? WHERE cikkszam = ?"));
        QSqlQuery ins = prepared(d, QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kisker_ar, nyilv_ar, kategoria, "
                                                   "mert, polc, minkeszlet, db, fiktiv, torolve, arlistaba) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0, 'N', 'N', 'I')"));
        const QString cat = QStringLiteral("K001"), unit = QStringLiteral("db");
        for (const ImportFile::Row &r : file.parsed) {
            exec(upd, {r.name, r.retail, r.book, cat, unit, r.shelf, r.code});
            // No row updated means the code is not in the shop yet, so the row is inserted
            // instead.
            if (upd.numRowsAffected() == 0) exec(ins, {r.code, r.name, r.retail, r.book, cat, unit, r.shelf});
        }
        tx.commit();
    };
    pairFromSameState(state, prepare, ours, sql);
    prepare();
    state.counters["rows"] = double(file.rows);
    // The counts come from the last run of ours.
    state.counters["updated"] = double(result.updated);
    state.counters["created"] = double(result.created);
}
BENCHMARK(BM_ImportItems)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// ---- code correction -------------------------------------------------------------------------

void BM_CorrectItemCodes(benchmark::State &state)
{
    const QSqlDatabase d = shop().d;
    const QStringList codes = everyNth(1000);
    // The run is measured across a stock card of 1.5 million rows whatever the shop: a smaller
    // shop's card (on the private copy) is filled up with copies of its own rows.
    constexpr int kCardRows = 1500000;
    // Copies of the oldest rows are added until the card holds 1.5 million rows, recounting after
    // each commit. From 150 000 rows this gives 300 000, 600 000, 1 200 000, then only the 300 000
    // still missing.
    for (int have = SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM cikkkarton"), 0); have < kCardRows;) {
        store::Transaction tx(d);
        ExecSql(d, QStringLiteral("INSERT INTO cikkkarton (cikkszam, mozgas, sor, mozgaz, prntip, ugyfel, nyito, db, zaro, torol, "
                                  "ar, datum, megjegyzes) SELECT cikkszam, mozgas, sor, mozgaz, prntip, ugyfel, nyito, db, zaro, "
                                  "torol, ar, datum, megjegyzes FROM cikkkarton ORDER BY id LIMIT ?"),
                {std::min(have, kCardRows - have)});
        tx.commit();
        have = SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM cikkkarton"), 0);
    }
    // Both sides recode C... to X... from the same state: the preparation puts the old codes back.
    auto rawRecode = [&](bool forward) {
        store::Transaction tx(d);
        QList<QSqlQuery> updates;
        for (const masterdata::CodeColumn &c : masterdata::itemCodeColumns())
            updates << prepared(d, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(QLatin1String(c.table), QLatin1String(c.column)));
        for (const QString &c : codes)
            for (QSqlQuery &q : updates) exec(q, forward ? QVariantList{u'X' + c, c} : QVariantList{c, u'X' + c});
        tx.commit();
    };
    auto prepare = [&] {
        // Only the first code is checked. If its renamed form exists, the previous side left the
        // codes renamed, and they are put back first.
        if (SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE cikkszam = ?"), 0, {u'X' + codes.first()}) > 0)
            rawRecode(false);
        store::Transaction tx(d);
        // The new code is stored in ujcikkszam, where PendingCodeChanges finds the changes for
        // ours to apply.
        QSqlQuery u = prepared(d, QStringLiteral("UPDATE cikkszam SET ujcikkszam = ? WHERE cikkszam = ?"));
        for (const QString &c : codes) exec(u, {u'X' + c, c});
        tx.commit();
    };
    auto ours = [&] { masterdata::ApplyCodeChanges(d, QString(), masterdata::PendingCodeChanges(d)); };
    auto sql = [&] { rawRecode(true); };
    pairFromSameState(state, prepare, ours, sql);
    // The final preparation puts the old codes back in every code column.
    prepare();
    state.counters["items"] = double(codes.size());
    state.counters["card_rows"] = SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM cikkkarton"), 0);
}
BENCHMARK(BM_CorrectItemCodes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

MIRABOX_BENCH_MAIN()
