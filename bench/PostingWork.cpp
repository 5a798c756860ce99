/*
 * Sets up the documents that posting benchmarks post and reverse, puts the shop back after each
 * run, and posts a document in bare SQL as the baseline. preparePostingShop adds five cash
 * documents of 100, 500 and 1000 lines, two of them already posted. take records the highest
 * stock-card and cash ids, the header flags and the stock columns of a document's items. restore
 * then deletes the newer rows and writes the recorded values back, so every iteration starts from
 * the same state. rawPost writes what posting writes: a cash entry, a card row per line, and each
 * item's stock and prices.
 */
#include "PostingWork.h"

#include "BenchSupport.h"
#include "movements/DocumentTypes.h"
#include "movements/Documents.h"
#include "movements/Posting.h"
#include "store/Dialect.h"
#include "store/Schema.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <cmath>

namespace bench {

namespace {

// Lines spread evenly over the item range: with 10 000 items and 100 lines the step is 100, so
// offset 1 takes items 101, 201, …, 9901, and the last line wraps to item 1; quantities run 1 to 7
// by line number.
int makeDocument(const QSqlDatabase &d, const QString &type, int lines, int items, int offset)
{
    store::Transaction tx(d);
    const int id = movements::CreateDocumentHeader(d, type, QStringLiteral("bench"), 0, QString());
    const int step = qMax(1, items / lines);
    for (int l = 1; l <= lines; ++l) {
        const QString code = ShopItemCode((offset + l * step) % items);
        // Both prices are read from the item, and a missing code gives 0; receipts are priced at
        // book price, other types at retail.
        const double nyilv = SqlFloat(d, QStringLiteral("SELECT nyilv_ar FROM cikkszam WHERE cikkszam = ?"), 0, {code});
        const double kisker = SqlFloat(d, QStringLiteral("SELECT kisker_ar FROM cikkszam WHERE cikkszam = ?"), 0, {code});
        movements::AppendDocumentLine(d, id, l, code, type == QLatin1String("B") ? nyilv : kisker, kisker, nyilv, 1 + l % 7);
    }
    // Cash documents, so posting writes the cash box entry too.
    ExecSql(d, QStringLiteral("UPDATE mozgas SET cassaba = 'I' WHERE mozgas = ?"), {id});
    tx.commit();
    return id;
}

// The header flag and the posting go in one transaction, in the same order GenerateShop uses.
void markPosted(const QSqlDatabase &d, const QString &type, int id)
{
    store::Transaction tx(d);
    ExecSql(d, QStringLiteral("UPDATE mozgas SET konyvelve = 'I' WHERE mozgas = ?"), {id});
    movements::PostDocument(d, Beall(), type, id, false);
    tx.commit();
}


// Runs the text unprepared, for the transaction statements rawPost issues directly; a failure
// throws DbError with the driver's message.
void execSql(const QSqlDatabase &d, const QString &sql)
{
    QSqlQuery q(d);
    if (!q.exec(sql)) throw DbError(store::errorText(q));
}

} // namespace

// Any line count other than 100 selects the 1000-line delivery.
int PostingShop::documentFor(int lines, bool posted) const
{
    if (lines == 100) return posted ? receipt100Posted : receipt100;
    return posted ? delivery1000Posted : delivery1000;
}

PostingShop preparePostingShop(const QSqlDatabase &d)
{
    PostingShop s;
    s.d = d;
    // The row count is used as the range the documents draw item codes from.
    s.items = SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM cikkszam"), 0);
    // Offsets 1 to 5 give each document different items; the posted pair is posted once here, so
    // benchmarks can reverse them without posting first.
    s.receipt100 = makeDocument(d, QStringLiteral("B"), 100, s.items, 1);
    s.delivery1000 = makeDocument(d, QStringLiteral("S"), 1000, s.items, 2);
    s.receipt100Posted = makeDocument(d, QStringLiteral("B"), 100, s.items, 3);
    markPosted(d, QStringLiteral("B"), s.receipt100Posted);
    s.delivery1000Posted = makeDocument(d, QStringLiteral("S"), 1000, s.items, 4);
    markPosted(d, QStringLiteral("S"), s.delivery1000Posted);
    s.editor500 = makeDocument(d, QStringLiteral("S"), 500, s.items, 5);
    return s;
}

Snapshot take(const QSqlDatabase &d, int mozgas)
{
    Snapshot s;
    s.mozgas = mozgas;
    // A run's new card and cash rows are those above these maxima, which are 0 when a table is
    // empty.
    s.card = SqlInt(d, QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM cikkkarton"), 0);
    s.cash = SqlInt(d, QStringLiteral("SELECT COALESCE(MAX(cassa), 0) FROM cassa"), 0);
    QSqlQuery h = store::run(d, QStringLiteral("SELECT konyvelve, storno FROM mozgas WHERE mozgas = ?"), {mozgas});
    h.next();
    s.konyvelve = h.value(0);
    s.storno = h.value(1);
    // The columns come in exactly the order of restore's UPDATE: five values, then the key.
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
    // Everything is undone in one transaction: rows added after take, the header flags, then each
    // item's stock, prices and last purchase, bound positionally from its snapshot row.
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

void rawPost(const QSqlDatabase &d, const TBeall &s, int mozgas, bool reversing)
{
    const bool server = store::isPostgres(d);
    if (server) {
        // The server's write lock as a hand-written routine would take it: one advisory lock.
        execSql(d, QStringLiteral("BEGIN"));
        execSql(d, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(store::kApplicationId));
    } else {
        // BEGIN IMMEDIATE takes SQLite's write lock at the start, so no later statement has to
        // wait for it midway.
        execSql(d, QStringLiteral("BEGIN IMMEDIATE"));
    }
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
            // A single INSERT … SELECT writes the cash entry. The amount is price × cash-type
            // factor × sign, and the balance is the newest cash row's penzvan (0 if none) plus
            // that amount: 5000 and a price of 1200 at factor 1 give 6200, or 3800 when reversing.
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

        // Reversal flips the type's stock sign, so its card rows and stock changes cancel the
        // original ones.
        const int typeSign = movements::docType(type).stockSign;
        const int cardSign = reversing ? -typeSign : typeSign;
        const bool receipt = type == QLatin1String("B");
        // Receipts change the book price only under stockEval 1 or utolsoar; the SET list and its
        // bind list below grow in the same order.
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
        // The server's driver lets a result go at the next statement: the lines are read first.
        QList<QVariantList> rows;
        while (lines.next())
            rows << QVariantList{lines.value(0), lines.value(1), lines.value(2), lines.value(3), lines.value(4)};
        lines.finish();
        for (const QVariantList &line : rows) {
            const QString code = line[0].toString();
            const double db = line[2].toDouble(), ar = line[3].toDouble();
            exec(item, {code});
            // A line whose item is missing is skipped and gets no card row.
            if (!item.next()) continue;
            const double before = item.value(0).toDouble();
            const bool service = item.value(1).toString() == QLatin1String("I");
            const double book = item.value(2).toDouble();
            item.finish();
            const double change = cardSign * db;
            // Reversal rows take line number + 1000, so they differ from the original rows;
            // service items record 0 as opening and closing stock.
            exec(card, {code, line[4], mozgas, line[1].toInt() + (reversing ? 1000 : 0), mozgaz, type,
                        ugyfel, service ? 0.0 : before, change, service ? 0.0 : before + change, ar, datum,
                        reversing ? QStringLiteral("I") : QStringLiteral("N")});
            if (!service && typeSign != 0) {
                double price = book;
                // Weighted average under stockEval 1 while the new stock is not zero: 10 at 100
                // plus 5 received at 130 gives (1000 + 650) / 15 = 110. Otherwise the line's own
                // price is used.
                if (bookPrice)
                    price = s.stockEval == 1 && std::abs(before + change) > 1e-9
                        ? (before * book + change * ar) / (before + change) : ar;
                QVariantList binds{change};
                if (bookPrice) binds << price;
                if (receipt && !reversing) binds << ar << datum;
                exec(stock, binds << code);
            }
            // With aregyezo set, retail is set equal to book price after the stock update.
            if (s.aregyezo) exec(same, {code});
        }
    }
    if (reversing) {
        // The number is padded to seven digits in each dialect, so type S with number 42 gives
        // S0000042 as mozgazstr.
        const QString number = server ? QStringLiteral("lpad(mozgaz::text, 7, '0')") : QStringLiteral("printf('%07d', mozgaz)");
        QSqlQuery u = prepared(d, QStringLiteral(
            "UPDATE mozgas SET storno = 'I', konyvelve = 'I', mozgas1 = mozgas, mozgazstr = prntip || %1, "
            "ugyfel_nev = COALESCE((SELECT ugyfel_nev FROM ugyfel WHERE ugyfel.ugyfel = mozgas.ugyfel), '') "
            "WHERE mozgas = ?").arg(number));
        exec(u, {mozgas});
    }
    // One commit covers the cash entry, card rows, stock and header, and it releases the lock
    // taken at the start.
    execSql(d, QStringLiteral("COMMIT"));
}

QString typeOf(const QSqlDatabase &d, int mozgas)
{
    // Returns empty text if the document does not exist.
    return SqlText(d, QStringLiteral("SELECT prntip FROM mozgas WHERE mozgas = ?"), QString(), {mozgas});
}

void setLines(benchmark::State &state, const QSqlDatabase &d, int mozgas)
{
    // Reports the document's line count as the benchmark's lines counter.
    state.counters["lines"] = SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM mozgas_sorok WHERE mozgas = ?"), 0, {mozgas});
}

} // namespace bench
