// Posting, reversal, document numbering and the editor's add-line path on the generated shop, each
// beside hand-written SQL doing the same reads and writes. The writes go to a private copy of the
// shop, and every iteration puts back what it changed, so each one measures the same work.
#include "BenchSupport.h"
#include "movements/DocumentTypes.h"

#include "movements/Documents.h"
#include "movements/Editor.h"
#include "movements/Posting.h"
#include "store/Numbering.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

struct Shop {
    QSqlDatabase d;
    int items = 0;
    int receipt100 = 0;      // B, 100 lines, not posted
    int delivery1000 = 0;    // S, 1 000 lines, not posted
    int receipt100Posted = 0;
    int delivery1000Posted = 0;
    int editor500 = 0;       // S, 500 lines, not posted
};

int makeDocument(const QSqlDatabase &d, const QString &type, int lines, int items, int offset)
{
    store::Transaction tx(d);
    const int id = movements::CreateDocumentHeader(d, type, QStringLiteral("bench"), 0, QString());
    const int step = qMax(1, items / lines);
    for (int l = 1; l <= lines; ++l) {
        const QString code = bench::ShopItemCode((offset + l * step) % items);
        const double nyilv = SqlFloat(d, QStringLiteral("SELECT nyilv_ar FROM cikkszam WHERE cikkszam = ?"), 0, {code});
        const double kisker = SqlFloat(d, QStringLiteral("SELECT kisker_ar FROM cikkszam WHERE cikkszam = ?"), 0, {code});
        movements::AppendDocumentLine(d, id, l, code, type == QLatin1String("B") ? nyilv : kisker, kisker, nyilv, 1 + l % 7);
    }
    // Cash documents, so posting writes the cash box entry too.
    ExecSql(d, QStringLiteral("UPDATE mozgas SET cassaba = 'I' WHERE mozgas = ?"), {id});
    tx.commit();
    return id;
}

void markPosted(const QSqlDatabase &d, const QString &type, int id)
{
    store::Transaction tx(d);
    ExecSql(d, QStringLiteral("UPDATE mozgas SET konyvelve = 'I' WHERE mozgas = ?"), {id});
    movements::PostDocument(d, Beall(), type, id, false);
    tx.commit();
}

Shop &shop()
{
    static Shop s = [] {
        Shop s;
        s.d = bench::OpenShop(bench::WorkCopy(bench::BenchShop()));
        s.items = SqlInt(s.d, QStringLiteral("SELECT COUNT(*) FROM cikkszam"), 0);
        s.receipt100 = makeDocument(s.d, QStringLiteral("B"), 100, s.items, 1);
        s.delivery1000 = makeDocument(s.d, QStringLiteral("S"), 1000, s.items, 2);
        s.receipt100Posted = makeDocument(s.d, QStringLiteral("B"), 100, s.items, 3);
        markPosted(s.d, QStringLiteral("B"), s.receipt100Posted);
        s.delivery1000Posted = makeDocument(s.d, QStringLiteral("S"), 1000, s.items, 4);
        markPosted(s.d, QStringLiteral("S"), s.delivery1000Posted);
        s.editor500 = makeDocument(s.d, QStringLiteral("S"), 500, s.items, 5);
        return s;
    }();
    return s;
}

// What posting or reversing a document changes, taken before, put back after.
struct Snapshot {
    int mozgas = 0;
    qint64 card = 0, cash = 0;
    QVariant konyvelve, storno;
    QList<QVariantList> items;   // db, nyilv_ar, kisker_ar, ubeszar, dat_ubesz, cikkszam
};

Snapshot take(const QSqlDatabase &d, int mozgas)
{
    Snapshot s;
    s.mozgas = mozgas;
    s.card = SqlInt(d, QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM cikkkarton"), 0);
    s.cash = SqlInt(d, QStringLiteral("SELECT COALESCE(MAX(cassa), 0) FROM cassa"), 0);
    QSqlQuery h = store::run(d, QStringLiteral("SELECT konyvelve, storno FROM mozgas WHERE mozgas = ?"), {mozgas});
    h.next();
    s.konyvelve = h.value(0);
    s.storno = h.value(1);
    QSqlQuery q = store::run(d, QStringLiteral("SELECT db, nyilv_ar, kisker_ar, ubeszar, dat_ubesz, cikkszam FROM cikkszam "
                                               "WHERE cikkszam IN (SELECT cikkszam FROM mozgas_sorok WHERE mozgas = ?)"),
                             {mozgas});
    while (q.next())
        s.items << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)};
    return s;
}

void restore(const QSqlDatabase &d, const Snapshot &s)
{
    store::Transaction tx(d);
    ExecSql(d, QStringLiteral("DELETE FROM cikkkarton WHERE id > ?"), {s.card});
    ExecSql(d, QStringLiteral("DELETE FROM cassa WHERE cassa > ?"), {s.cash});
    ExecSql(d, QStringLiteral("UPDATE mozgas SET konyvelve = ?, storno = ? WHERE mozgas = ?"),
            {s.konyvelve, s.storno, s.mozgas});
    QSqlQuery u(d);
    u.prepare(QStringLiteral("UPDATE cikkszam SET db = ?, nyilv_ar = ?, kisker_ar = ?, ubeszar = ?, dat_ubesz = ? "
                             "WHERE cikkszam = ?"));
    for (const QVariantList &row : s.items) {
        for (const QVariant &v : row) u.addBindValue(v);
        if (!u.exec()) throw DbError(store::errorText(u));
    }
    tx.commit();
}

QSqlQuery prepared(const QSqlDatabase &d, const QString &sql)
{
    QSqlQuery q(d);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(store::errorText(q));
    return q;
}

void exec(QSqlQuery &q, const QVariantList &binds)
{
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds.at(i));
    if (!q.exec()) throw DbError(store::errorText(q));
}

void execSql(const QSqlDatabase &d, const QString &sql)
{
    QSqlQuery q(d);
    if (!q.exec(sql)) throw DbError(store::errorText(q));
}

// The baseline of posting and reversal: the statements a hand-written routine needs for the same
// reads and writes, each prepared once, in one transaction.
void rawPost(const QSqlDatabase &d, const TBeall &s, int mozgas, bool reversing)
{
    execSql(d, QStringLiteral("BEGIN IMMEDIATE"));
    QString type;
    {
        QSqlQuery h = prepared(d, QStringLiteral("SELECT cassaba, mozgaz, ugyfel, datum, prntip, storno FROM mozgas "
                                                 "WHERE mozgas = ?"));
        exec(h, {mozgas});
        h.next();
        const bool toCash = h.value(0).toString() == QLatin1String("I");
        const QVariant mozgaz = h.value(1), ugyfel = h.value(2), datum = h.value(3);
        type = h.value(4).toString();
        h.finish();
        if (toCash) {
            QSqlQuery c = prepared(d, QStringLiteral(
                "INSERT INTO cassa (datum, cassatip, osszeg, penzvan, id, mozgas, mozgaz, prntip) "
                "SELECT m.datum, p.cassatip, m.ar * t.szorzo * ?, "
                "COALESCE((SELECT l.penzvan FROM cassa l WHERE l.cassa = (SELECT MAX(x.cassa) FROM cassa x)), 0) "
                "+ m.ar * t.szorzo * ?, m.mozgas, m.mozgas, m.mozgaz, m.prntip "
                "FROM mozgas m JOIN prntip p ON p.prntip = m.prntip JOIN cassatip t ON t.cassatip = p.cassatip "
                "WHERE m.mozgas = ?"));
            const int sign = reversing ? -1 : 1;
            exec(c, {sign, sign, mozgas});
        }

        const int typeSign = movements::docType(type).stockSign;
        const int cardSign = reversing ? -typeSign : typeSign;
        const bool receipt = type == QLatin1String("B");
        const bool bookPrice = receipt && (s.stockEval == 1 || s.utolsoar);
        QSqlQuery lines = prepared(d, QStringLiteral("SELECT cikkszam, sor, db, ar, megjegyzes FROM mozgas_sorok "
                                                     "WHERE mozgas = ? ORDER BY mozgas, sor"));
        QSqlQuery item = prepared(d, QStringLiteral("SELECT db, fiktiv, nyilv_ar FROM cikkszam WHERE cikkszam = ?"));
        QSqlQuery card = prepared(d, QStringLiteral(
            "INSERT INTO cikkkarton (cikkszam, megjegyzes, mozgas, sor, mozgaz, prntip, ugyfel, nyito, db, zaro, ar, "
            "datum, torol) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QString setPart = QStringLiteral("db = db + ?");
        if (bookPrice) setPart += QStringLiteral(", nyilv_ar = ?");
        if (receipt && !reversing) setPart += QStringLiteral(", ubeszar = ?, dat_ubesz = ?");
        QSqlQuery stock = prepared(d, QStringLiteral("UPDATE cikkszam SET %1 WHERE cikkszam = ?").arg(setPart));
        QSqlQuery same(d);
        if (s.aregyezo) same = prepared(d, QStringLiteral("UPDATE cikkszam SET kisker_ar = nyilv_ar WHERE cikkszam = ?"));
        exec(lines, {mozgas});
        while (lines.next()) {
            const QString code = lines.value(0).toString();
            const double db = lines.value(2).toDouble(), ar = lines.value(3).toDouble();
            exec(item, {code});
            if (!item.next()) continue;
            const double before = item.value(0).toDouble();
            const bool service = item.value(1).toString() == QLatin1String("I");
            const double book = item.value(2).toDouble();
            item.finish();
            const double change = cardSign * db;
            exec(card, {code, lines.value(4), mozgas, lines.value(1).toInt() + (reversing ? 1000 : 0), mozgaz, type,
                        ugyfel, service ? 0.0 : before, change, service ? 0.0 : before + change, ar, datum,
                        reversing ? QStringLiteral("I") : QStringLiteral("N")});
            if (!service && typeSign != 0) {
                double price = book;
                if (bookPrice)
                    price = s.stockEval == 1 && std::abs(before + change) > 1e-9
                        ? (before * book + change * ar) / (before + change) : ar;
                QVariantList binds{change};
                if (bookPrice) binds << price;
                if (receipt && !reversing) binds << ar << datum;
                exec(stock, binds << code);
            }
            if (s.aregyezo) exec(same, {code});
        }
    }
    if (reversing) {
        QSqlQuery u = prepared(d, QStringLiteral(
            "UPDATE mozgas SET storno = 'I', konyvelve = 'I', mozgas1 = mozgas, mozgazstr = prntip || printf('%07d', mozgaz), "
            "ugyfel_nev = COALESCE((SELECT ugyfel_nev FROM ugyfel WHERE ugyfel.ugyfel = mozgas.ugyfel), '') "
            "WHERE mozgas = ?"));
        exec(u, {mozgas});
    }
    execSql(d, QStringLiteral("COMMIT"));
}

QString typeOf(const QSqlDatabase &d, int mozgas)
{
    return SqlText(d, QStringLiteral("SELECT prntip FROM mozgas WHERE mozgas = ?"), QString(), {mozgas});
}

void setItems(benchmark::State &state, int mozgas)
{
    state.counters["lines"] =
        SqlInt(shop().d, QStringLiteral("SELECT COUNT(*) FROM mozgas_sorok WHERE mozgas = ?"), 0, {mozgas});
}

int documentFor(int lines, bool posted)
{
    Shop &s = shop();
    if (lines == 100) return posted ? s.receipt100Posted : s.receipt100;
    return posted ? s.delivery1000Posted : s.delivery1000;
}

// One iteration: the measured step, then the shop put back with the clock stopped.
template <class Step>
void measureAndRestore(benchmark::State &state, int mozgas, Step step)
{
    const QSqlDatabase &d = shop().d;
    const Snapshot before = take(d, mozgas);
    for (auto _ : state) {
        step();
        state.PauseTiming();
        restore(d, before);
        state.ResumeTiming();
    }
    setItems(state, mozgas);
}

void BM_Post(benchmark::State &state)
{
    const int id = documentFor(int(state.range(0)), false);
    const QString type = typeOf(shop().d, id);
    measureAndRestore(state, id, [&] { movements::PostDocument(shop().d, Beall(), type, id, false); });
}

void BM_Post_baseline(benchmark::State &state)
{
    const int id = documentFor(int(state.range(0)), false);
    measureAndRestore(state, id, [&] { rawPost(shop().d, Beall(), id, false); });
}

void BM_Reverse(benchmark::State &state)
{
    const int id = documentFor(int(state.range(0)), true);
    measureAndRestore(state, id, [&] {
        if (!movements::ReverseDocument(shop().d, Beall(), id)) state.SkipWithError("not reversed");
    });
}

void BM_Reverse_baseline(benchmark::State &state)
{
    const int id = documentFor(int(state.range(0)), true);
    measureAndRestore(state, id, [&] { rawPost(shop().d, Beall(), id, true); });
}

BENCHMARK(BM_Post)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Post_baseline)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reverse)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reverse_baseline)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Document numbering should cost the same on any shop: the largest number comes off the index.
void BM_NextDocumentNumber(benchmark::State &state)
{
    const QSqlDatabase &d = shop().d;
    for (auto _ : state) benchmark::DoNotOptimize(store::NextDocumentNumber(d, QStringLiteral("S")));
    state.counters["flat"] = 1;
}

void BM_NextDocumentNumber_baseline(benchmark::State &state)
{
    const QSqlDatabase &d = shop().d;
    for (auto _ : state) {
        QSqlQuery q = prepared(d, QStringLiteral("SELECT MAX(mozgaz) FROM mozgas INDEXED BY idx_mozg_tipus WHERE prntip = ?"));
        exec(q, {QStringLiteral("S")});
        q.next();
        benchmark::DoNotOptimize(q.value(0).toInt() + 1);
    }
}

BENCHMARK(BM_NextDocumentNumber)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NextDocumentNumber_baseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The editor open on a document of 500 lines; one item typed into the code box.
void restoreEditorDocument(const QSqlDatabase &d, int mozgas)
{
    store::Transaction tx(d);
    ExecSql(d, QStringLiteral("DELETE FROM mozgas_sorok WHERE mozgas = ? AND sor > 500"), {mozgas});
    movements::RecomputeDocumentTotals(d, mozgas);
    tx.commit();
}

void BM_EditorAddLine(benchmark::State &state)
{
    Shop &s = shop();
    movements::DocumentEditing editor(s.d, Beall(), QString(), s.editor500);
    const QString code = bench::ShopItemCode(7);
    for (auto _ : state) {
        if (editor.addFromCodeBox(code) != 501) state.SkipWithError("line not added");
        benchmark::DoNotOptimize(editor.totals());
        state.PauseTiming();
        restoreEditorDocument(s.d, s.editor500);
        state.ResumeTiming();
    }
}

void BM_EditorAddLine_baseline(benchmark::State &state)
{
    Shop &s = shop();
    const QString code = bench::ShopItemCode(7);
    for (auto _ : state) {
        QSqlQuery ins = prepared(s.d, QStringLiteral(
            "INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, megjegyzes, db, vkod, ar, kisker_ar, nyilv_ar) "
            "VALUES (?, 501, ?, '', 1, 1, 140, 140, 100)"));
        exec(ins, {s.editor500, code});
        QSqlQuery totals = prepared(s.d, QStringLiteral(
            "SELECT COUNT(*), SUM(ar * db), SUM(kisker_ar * db), SUM(nyilv_ar * db) FROM mozgas_sorok WHERE mozgas = ?"));
        exec(totals, {s.editor500});
        totals.next();
        benchmark::DoNotOptimize(totals.value(1).toDouble());
        state.PauseTiming();
        totals.finish();
        restoreEditorDocument(s.d, s.editor500);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_EditorAddLine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorAddLine_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

MIRABOX_BENCH_MAIN()
