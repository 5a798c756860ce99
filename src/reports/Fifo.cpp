/*
 * Turns newest-first goods receipt lines into FIFO stock layers and prints them. LayerWalker
 * keeps, for the current item, the stock still to cover and whether it is used up. The input must
 * come grouped by item, because only a change of item resets that state. FifoLayers runs the
 * walker over an in-memory list. CalculateFifo stages counted receipt lines in fifotmp, walks them
 * in that order and writes every layer to fifo inside one transaction, and FifoReport then prints
 * fifo.
 */
#include "reports/Fifo.h"

#include "store/Sql.h"

namespace reports {

namespace {

// Walks receipt lines item after item and hands out the layers.
class LayerWalker {
public:
    template <typename Out>
    void take(const QString &item, double db, double ar, double stock, Out &&out)
    {
        // The state resets only when the item changes. An item that reappeared after another one
        // would start again from its full stock.
        if (item != m_item) {
            m_item = item;
            m_remaining = stock;
            m_finished = false;
        }
        if (m_finished) return;
        if (m_remaining < db) {
            // Each layer carries the item's full starting stock as osszdb, not what remains.
            out(FifoLayer{item, ar, m_remaining, stock});
            m_finished = true;
        } else {
            out(FifoLayer{item, ar, db, stock});
            m_remaining -= db;
        }
    }

private:
    QString m_item;
    double m_remaining = 0;
    bool m_finished = false;
};

} // namespace

QList<FifoLayer> FifoLayers(const QList<FifoReceipt> &receipts)
{
    QList<FifoLayer> out;
    LayerWalker w;
    // The layers come out in the order of the receipts.
    for (const FifoReceipt &r : receipts) w.take(r.cikkszam, r.db, r.ar, r.stock, [&](const FifoLayer &l) { out << l; });
    return out;
}

int CalculateFifo(const QSqlDatabase &db, const QString &categoryFrom, const QString &categoryTo,
                  const std::function<bool(int, int)> &progress)
{
    // All the deletes and inserts run inside t. Returning early on a progress stop leaves without
    // commit.
    store::Transaction t(db);
    store::run(db, QStringLiteral("DELETE FROM fifotmp"));
    store::run(db, QStringLiteral("DELETE FROM fifo"));
    // Newest receipt document first; lines of one document in their line order.
    store::run(db,
               QStringLiteral("INSERT INTO fifotmp (mozgas, mozgaz, sor, cikkszam, db, ar, osszdb) "
                              "SELECT m.mozgas, m.mozgaz, s.sor, s.cikkszam, s.db, s.ar, c.db "
                              "FROM mozgas_sorok s "
                              "INNER JOIN mozgas m ON m.mozgas = s.mozgas "
                              "INNER JOIN cikkszam c ON c.cikkszam = s.cikkszam "
                              "WHERE m.prntip = 'B' AND m.konyvelve = 'I' AND m.storno = 'N' AND c.db > 0 "
                              "AND c.kategoria BETWEEN ? AND ? "
                              "ORDER BY s.cikkszam, m.mozgas DESC, s.sor"),
               {categoryFrom, categoryTo});
    // The count is only queried when there is a progress callback. Otherwise total stays 0 and is
    // never used.
    const int total = progress ? SqlInt(db, QStringLiteral("SELECT COUNT(*) FROM fifotmp"), 0) : 0;

    // The walk needs the rows grouped by item and newest first, as the insert ordered them; here
    // they are read back ordered by the fifotmp column.
    QSqlQuery staged = store::run(db, QStringLiteral("SELECT cikkszam, db, ar, osszdb FROM fifotmp ORDER BY fifotmp"));
    QSqlQuery insert(db);
    // The insert is prepared once and rebound for each layer, and a failed prepare or exec stops
    // the run with DbError.
    if (!insert.prepare(QStringLiteral("INSERT INTO fifo (cikkszam, ar, db, osszdb) VALUES (?, ?, ?, ?)")))
        throw DbError(store::errorText(insert));
    LayerWalker w;
    int done = 0, layers = 0;
    const auto write = [&](const FifoLayer &l) {
        insert.bindValue(0, l.cikkszam);
        insert.bindValue(1, l.ar);
        insert.bindValue(2, l.db);
        insert.bindValue(3, l.osszdb);
        if (!insert.exec()) throw DbError(store::errorText(insert));
        ++layers;
    };
    while (staged.next()) {
        w.take(staged.value(0).toString(), staged.value(1).toDouble(), staged.value(2).toDouble(),
               staged.value(3).toDouble(), write);
        // Progress is reported only at 2000, 4000 and so on. A run with fewer than 2000 staged
        // lines never calls it and cannot be stopped.
        if (progress && (++done % 2000) == 0 && !progress(done, total)) return -1;
    }
    t.commit();
    return layers;
}

ReportDefinition FifoReport(const QString &caption)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrFifo");
    r.title = QStringLiteral("Fifo készletérték");
    r.footerTitle = QStringLiteral("Cikk karton");
    r.footerLabel = QStringLiteral("qrFifo");
    r.owner = OwnerForm::Full;
    // Two page columns; every x position below stays inside one column.
    r.page.columns = 2;
    r.sql = QStringLiteral("SELECT f.fifo, f.cikkszam, c.cikkszam_nev, c.kategoria, f.db, f.ar, f.db * f.ar AS ertek "
                           "FROM fifo f INNER JOIN cikkszam c ON c.cikkszam = f.cikkszam "
                           "ORDER BY c.kategoria, f.cikkszam, f.fifo");
    r.pageHeader.height = 24;
    r.pageHeader << Element::label(QStringLiteral("Fifo készletérték"), 0, 0, 110).size(14).bold()
                 << Element::label(caption, 0, 8, 110).size(10);
    r.pageHeader << Element::line(0, 23, 190);

    // One page column is 93 mm wide.
    Group category{QStringLiteral("kategoria")};
    category.header.height = 10;
    category.header << Element::field(QStringLiteral("kategoria"), 0, 0.5, 40).bold().asText()
                    << Element::label(QStringLiteral("menny."), 30, 5, 20).size(7).italic().right()
                    << Element::label(QStringLiteral("ár"), 52, 5, 20).size(7).italic().right()
                    << Element::label(QStringLiteral("érték"), 73, 5, 20).size(7).italic().right();
    category.footer.height = 6;
    category.footer << Element::label(QStringLiteral("kat. összesen"), 0, 0.5, 40).bold()
                    << Element::sum(QStringLiteral("ertek"), 53, 0.5, 40).right().pic(kFormatFt).bold();
    Group item{QStringLiteral("cikkszam")};
    item.header.height = 5;
    item.header << Element::field(QStringLiteral("cikkszam"), 0, 0.5, 25).asText().bold()
                << Element::field(QStringLiteral("cikkszam_nev"), 26, 0.5, 67);
    item.footer.height = 6;
    item.footer << Element::label(QStringLiteral("cikksz. összesen"), 0, 0.5, 28).size(8)
                << Element::sum(QStringLiteral("db"), 30, 0.5, 20).right().pic(kFormatDb).size(8)
                << Element::sum(QStringLiteral("ertek"), 53, 0.5, 40).right().pic(kFormatFt).size(8);
    // The rule is placed at the top of the item footer, over the quantity and value totals.
    item.footer << Element::line(30, 0, 63);
    r.groups = {category, item};
    r.detail.height = 4.5;
    r.detail << Element::field(QStringLiteral("db"), 30, 0.3, 20).right().pic(kFormatDb).size(8)
             << Element::field(QStringLiteral("ar"), 52, 0.3, 20).right().pic(kFormatFt).size(8)
             << Element::field(QStringLiteral("ertek"), 73, 0.3, 20).right().pic(kFormatFt).size(8);
    r.summary.height = 8;
    r.summary.ruleAbove = true;
    r.summary << Element::label(QStringLiteral("mindösszesen"), 0, 1, 40).bold()
              << Element::sum(QStringLiteral("ertek"), 43, 1, 50).right().pic(kFormatFt).bold();
    return r;
}

} // namespace reports
