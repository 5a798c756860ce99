/*
 * Turns a document's lines into stock changes and stock card rows, plus a cash entry for cash
 * documents, and undoes them when the reversal flag is set. PostDocument reads the header and
 * recomputes the totals when posting forward. It writes the cash entry, then for each line reads
 * the item, writes its card row through cardRowValues and changes cikkszam.db (and for receipts
 * the price columns). PostFromList sets konyvelve and runs the header hook in that same
 * transaction, then shows the result.
 */
#include "movements/Posting.h"
#include "base/Messages.h"
#include "movements/DocumentTypes.h"

#include "base/Interaction.h"
#include "masterdata/ItemRules.h"
#include "masterdata/PreparedQuery.h"
#include "movements/CashBox.h"
#include "movements/Documents.h"
#include "store/Numbering.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <cmath>

using store::run;

namespace movements {

// Averages the stored stock value with the receipt. Example: 10 in stock at 100 (value 1000) plus
// 5 received at 130 gives (1000 + 650) / 15 = 110. A missing item reads as 0 stock and 0 value, so
// the result is the price itself.
double WeightedBookPrice(const QSqlDatabase &d, const QString &cikkszam, double price, double quantity)
{
    QSqlQuery q = run(d, QStringLiteral("SELECT cikkszam.cikkszam, cikkszam.nyilv_ar, cikkszam.db AS klt, "
                                        "cikkszam.db * cikkszam.nyilv_ar AS kltertek "
                                        "FROM cikkszam WHERE cikkszam = ?"),
                      {cikkszam});
    double klt = 0, value = 0;
    if (q.next()) {
        klt = q.value(2).toDouble();
        value = q.value(3).toDouble();
    }
    // Float noise around zero would give an absurd price; treat it as no stock left.
    if (std::abs(klt + quantity) < 1e-9) return price;
    return (value + quantity * price) / (quantity + klt);
}

namespace {

const QString kCardRow = QStringLiteral(
    "INSERT INTO cikkkarton (cikkszam, megjegyzes, mozgas, sor, mozgaz, prntip, ugyfel, nyito, db, zaro, ar, datum, torol) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// The values of kCardRow for the line; empty when its type moves no stock.
QVariantList cardRowValues(const StockCardLine &l)
{
    // A type with stockSign 0 yields no row, which WriteStockCardRow reports as false and
    // PostDocument skips.
    int sign = docType(l.prntip).stockSign;
    if (sign == 0) return {};
    int sor = l.sor;
    QString torol = QStringLiteral("N");
    if (l.reversing) {
        torol = QStringLiteral("I");
        sor += 1000;
        sign = -sign;
    }
    const double change = l.db * sign;
    // Service items ('I') still record the change in db but show 0 as opening and closing stock.
    const bool service = l.fiktiv == QLatin1String("I");
    const double nyito = service ? 0.0 : l.stockBefore;
    const double zaro = service ? 0.0 : l.stockBefore + change;
    return {l.cikkszam, l.megjegyzes, l.mozgas, sor, l.mozgaz, l.prntip, l.ugyfel, nyito, change, zaro, l.ar, l.datum, torol};
}

} // namespace

bool WriteStockCardRow(const QSqlDatabase &d, const StockCardLine &l)
{
    // Must run inside the stock change's transaction, so the card row and the stock move commit or
    // roll back together.
    Q_ASSERT_X(store::Transaction::isOpen(d), "WriteStockCardRow", "outside the stock change's transaction");
    const QVariantList values = cardRowValues(l);
    if (values.isEmpty()) return false;
    run(d, kCardRow, values);
    return true;
}

void PostDocument(const QSqlDatabase &d, const TBeall &s, const QString &type, int mozgas, bool reversing)
{
    // Covers the cash entry, the card rows and the stock updates, so a throw before commit keeps
    // none of them.
    store::Transaction tx(d);

    QSqlQuery h = run(d, QStringLiteral("SELECT cassaba, mozgaz, ugyfel, datum FROM mozgas WHERE mozgas = ?"), {mozgas});
    if (!h.next()) throw DbError(QStringLiteral("A bizonylat nem található (gépi kód: %1).").arg(mozgas));
    const bool toCashBox = h.value(0).toString() == QLatin1String("I");
    const int mozgaz = h.value(1).toInt();
    const int ugyfel = h.value(2).toInt();
    const QVariant datum = h.value(3);
    h.finish();

    // The cash entry takes the header total: a draft edited by an older program or cut short by a
    // crash may carry a stale one, so posting derives it from the lines it posts.
    if (!reversing) RecomputeDocumentTotals(d, mozgas);
    if (toCashBox) WriteDocumentCashEntry(d, mozgas, reversing);

    struct Line { QString cikkszam; int sor; double db, ar; QString megjegyzes; };
    QList<Line> lines;
    {
        QSqlQuery q = run(d, QStringLiteral("SELECT cikkszam, sor, db, ar, megjegyzes FROM mozgas_sorok "
                                            "WHERE mozgas = ? ORDER BY mozgas, sor"), {mozgas});
        while (q.next())
            lines.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble(),
                          q.value(4).toString()});
    }

    const int sign = docType(type).stockSign;
    const bool receipt = docType(type).type == DocType::Receipt;
    // A receipt sets the book price when stockEval is 1 or utolsoar is set.
    const bool setsBookPrice = receipt && (s.stockEval == 1 || s.utolsoar);
    // Each statement is prepared once for all lines: on a server every preparation is a round trip.
    masterdata::PreparedQuery item(d, QStringLiteral("SELECT db, fiktiv FROM cikkszam WHERE cikkszam = ?"));
    masterdata::PreparedQuery cardRow(d, kCardRow);
    // A forward receipt also stores the last purchase price and date, a reversed receipt only the
    // book price, and other types only db. The values below follow this order: delta, book price,
    // price and date, item code.
    const QString stockChange = receipt && !reversing && setsBookPrice
        ? QStringLiteral("UPDATE cikkszam SET db = db + ?, nyilv_ar = ?, ubeszar = ?, dat_ubesz = ? WHERE cikkszam = ?")
        : receipt && !reversing ? QStringLiteral("UPDATE cikkszam SET db = db + ?, ubeszar = ?, dat_ubesz = ? WHERE cikkszam = ?")
        : receipt && setsBookPrice ? QStringLiteral("UPDATE cikkszam SET db = db + ?, nyilv_ar = ? WHERE cikkszam = ?")
        : QStringLiteral("UPDATE cikkszam SET db = db + ? WHERE cikkszam = ?");
    masterdata::PreparedQuery stockUpdate(d, stockChange);
    for (const Line &line : lines) {
        QSqlQuery &it = item.exec({line.cikkszam});
        // A line whose item is not in cikkszam gets neither a card row nor a stock change.
        if (!it.next()) continue;
        const double stock = it.value(0).toDouble();
        const QString fiktiv = it.value(1).toString();
        it.finish();

        double bookPrice = 0;
        // The weighted price gets the reversed quantity when undoing, which takes the receipt back
        // out of the average. Otherwise the line's own price becomes the book price.
        if (setsBookPrice)
            bookPrice = s.stockEval == 1
                ? WeightedBookPrice(d, line.cikkszam, line.ar, reversing ? -line.db : line.db)
                : line.ar;

        StockCardLine card;
        card.cikkszam = line.cikkszam;
        card.mozgas = mozgas;
        card.sor = line.sor;
        card.megjegyzes = line.megjegyzes;
        card.fiktiv = fiktiv;
        card.datum = datum;
        card.reversing = reversing;
        card.ar = line.ar;
        card.db = line.db;
        card.stockBefore = stock;
        card.ugyfel = ugyfel;
        card.prntip = type;
        card.mozgaz = mozgaz;
        const QVariantList cardValues = cardRowValues(card);
        if (!cardValues.isEmpty()) cardRow.exec(cardValues);

        // Only items flagged 'N' change stock. A service item still got its card row above.
        if (fiktiv == QLatin1String("N") && sign != 0) {
            const double delta = (reversing ? -sign : sign) * line.db;
            QVariantList values{delta};
            if (setsBookPrice) values << bookPrice;
            if (receipt && !reversing) values << line.ar << datum;
            stockUpdate.exec(values << line.cikkszam);
        }
        // The item row counts as stored even when nothing changed: its store rules apply.
        masterdata::applyItemStoreRules(d, s, line.cikkszam);
    }
    tx.commit();
}

void PostDocument(const QString &type, int mozgas, bool reversing)
{
    PostDocument(store::db(), Beall(), type, mozgas, reversing);
}

bool PostFromList(const QSqlDatabase &d, const TBeall &s, int mozgas)
{
    if (mozgas <= 0) return false;
    // Missing stays set when the document is not found, which returns false without any box.
    enum { Missing, AlreadyPosted, Posted } outcome = Missing;
    try {
        store::Transaction tx(d);
        QSqlQuery h = run(d, QStringLiteral("SELECT konyvelve, prntip FROM mozgas WHERE mozgas = ?"), {mozgas});
        if (h.next()) {
            const QString type = h.value(1).toString();
            if (h.value(0).toString() == QLatin1String("I")) {
                outcome = AlreadyPosted;
            } else {
                h.finish();
                // The posted flag, the header hook and the posting share one transaction. A
                // failure in any of them leaves the document unposted and shows the error.
                run(d, QStringLiteral("UPDATE mozgas SET konyvelve = 'I' WHERE mozgas = ?"), {mozgas});
                store::ApplyHeaderHook(d, mozgas);
                PostDocument(d, s, type, mozgas, false);
                tx.commit();
                outcome = Posted;
            }
        }
    } catch (const DbError &e) {
        ui().error(e.message());
        return false;
    }
    // The boxes come after the commit: a modal box must not hold the write lock.
    if (outcome == AlreadyPosted) ui().error(msg::kAlreadyPosted);
    if (outcome == Posted) ui().info(QStringLiteral("Bizonylat könyvelése kész."));
    return outcome == Posted;
}

bool PostFromList(int mozgas) { return PostFromList(store::db(), Beall(), mozgas); }

} // namespace movements
