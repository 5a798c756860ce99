/*
 * DocumentEditing is the editor's model of one document. It loads the header fields into m_edits
 * and the identity fields (number, partner name, copies, flags) beside them, and it reads lines
 * and totals straight from the store. Each line change runs in its own transaction, with a totals
 * recompute inside it. Header edits stay in memory until storeHeader, storeTotals or post writes
 * them, and post assigns the number, sets the flag and posts in one transaction. Most failures are
 * shown through ui() boxes, while load and storeHeader throw DbError.
 */
#include "movements/Editor.h"

#include "base/Messages.h"
#include "movements/Documents.h"
#include "movements/Posting.h"
#include "store/Numbering.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QSqlQuery>

using store::run;

namespace movements {

namespace {

const QString kLineStoreFailed = QStringLiteral("Érvénytelen adat megadás");
const QString kHeaderStoreFailed = QStringLiteral("Érvénytelen, vagy hiányos adat megadás");
// A document must have no line numbered 9999, so the three-step swap stays unambiguous.
constexpr int kSwapSlot = 9999;   // parks a line while two lines change places
// Longer remarks are cut to this many characters before they are stored.
constexpr int kRemarkWidth = 100; // mozgas_sorok.megjegyzes

// An invalid date is stored as null.
QVariant dateValue(const QDate &day) { return day.isValid() ? QVariant(day.toString(Qt::ISODate)) : QVariant(); }
// Only the first ten characters are read, so a stored value with a time part still parses;
// anything else gives an invalid date.
QDate dateOf(const QVariant &v) { return QDate::fromString(v.toString().left(10), Qt::ISODate); }

} // namespace

namespace {

// The item of a picked or typed code; a code without a row gives an empty record of that code.
masterdata::ItemRecord itemOf(const QSqlDatabase &d, const QString &code)
{
    masterdata::ItemRecord item;
    // A code without an item row still gets a line, with only its code set in the record.
    if (!masterdata::ReadItem(d, code, item)) item.cikkszam = code;
    return item;
}

} // namespace

int CreateEditorHeader(const QSqlDatabase &d, const TBeall &s, const QString &type, int partner, const QDate &today)
{
    store::Transaction tx(d);
    const QString day = today.toString(Qt::ISODate);
    // mozgaz 0 marks a header with no number yet; storeHeaderInScope assigns it later.
    QSqlQuery ins = run(d, QStringLiteral(
        "INSERT INTO mozgas (prntip, mozgaz, datum, dat_fizhat, szallhat, konyvelve, storno, teljesult, megjegyzes, "
        "cassaba, ugyfel, kisker_ar, nyilv_ar, ar, pld) VALUES (?, 0, ?, ?, ?, 'N', 'N', 'N', ?, ?, ?, 0, 0, 0, 0)"),
        {type, day, day, day, s.szallmegj, docType(type).toCashBox ? QStringLiteral("I") : QStringLiteral("N"),
         partner > 0 ? QVariant(partner) : QVariant()});
    const int mozgas = ins.lastInsertId().toInt();
    store::ApplyHeaderHook(d, mozgas);
    tx.commit();
    return mozgas;
}

DocumentEditing::DocumentEditing(const QSqlDatabase &d, const TBeall &s, const QString &type, int mozgas, int partner)
    : m_db(d), m_s(s), m_type(type)
{
    // A negative id asks for a new header of the type and partner, which is stored at once before
    // loading.
    m_new = mozgas < 0;
    if (m_new) mozgas = CreateEditorHeader(d, s, type, partner);
    load(mozgas);
}

void DocumentEditing::load(int mozgas)
{
    QSqlQuery h = run(m_db, QStringLiteral(
        "SELECT prntip, ugyfel, datum, megjegyzes, bizonylat, cassaba, szallhat, konyvelve, storno "
        "FROM mozgas WHERE mozgas = ?"), {mozgas});
    // Thrown through the constructor too, so a missing document yields no object.
    if (!h.next()) throw DbError(QStringLiteral("A bizonylat nem található (gépi kód: %1).").arg(mozgas));
    m_mozgas = mozgas;
    // An empty type from the caller is taken from the stored row.
    if (m_type.isEmpty()) m_type = h.value(0).toString();
    // Points into the static traits table, so it stays valid for the object's lifetime.
    m_traits = &docType(m_type);
    m_edits.ugyfel = h.value(1).toInt();
    m_edits.datum = dateOf(h.value(2));
    m_edits.megjegyzes = h.value(3).toString();
    m_edits.bizonylat = h.value(4).toString();
    m_edits.cassaba = h.value(5).toString() == QLatin1String("I");
    m_edits.szallhat = dateOf(h.value(6));
    m_posted = h.value(7).toString() == QLatin1String("I");
    m_storno = h.value(8).toString() == QLatin1String("I");
    h.finish();
    m_typeName = SqlText(m_db, QStringLiteral("SELECT prntip_nev FROM prntip WHERE prntip = ?"), QString(), {m_type});
    // Reads the number, partner name, copy count and flags.
    loadIdentity();
}

void DocumentEditing::loadIdentity()
{
    QSqlQuery h = run(m_db, QStringLiteral("SELECT mozgaz, mozgazstr, ugyfel_nev, pld, konyvelve, storno FROM mozgas "
                                           "WHERE mozgas = ?"), {m_mozgas});
    // A vanished row leaves the previous values in place.
    if (!h.next()) return;
    m_mozgaz = h.value(0).toInt();
    m_mozgazstr = h.value(1).toString();
    m_partnerName = h.value(2).toString();
    m_pld = h.value(3).toInt();
    m_posted = h.value(4).toString() == QLatin1String("I");
    m_storno = h.value(5).toString() == QLatin1String("I");
}

EditorTotals DocumentEditing::totals() const
{
    EditorTotals t;
    QSqlQuery q = run(m_db, QStringLiteral(
        "SELECT mozgas_sorok.mozgas, COUNT(mozgas_sorok.mozgas) AS tetel, SUM(mozgas_sorok.ar*mozgas_sorok.db) AS osszar, "
        "SUM(mozgas_sorok.kisker_ar*mozgas_sorok.db) AS osszkisker_ar, SUM(mozgas_sorok.nyilv_ar*mozgas_sorok.db) AS ossznyilv_ar "
        "FROM mozgas_sorok WHERE mozgas_sorok.mozgas = ? GROUP BY mozgas ORDER BY mozgas"), {m_mozgas});
    // GROUP BY yields no row for a document without lines, so hasLines stays false and the sums
    // stay 0.
    if (q.next()) {
        t.hasLines = true;
        t.tetel = q.value(1).toInt();
        t.osszar = q.value(2).toDouble();
        t.osszkiskerAr = q.value(3).toDouble();
        t.osszNyilvAr = q.value(4).toDouble();
    }
    return t;
}

namespace {

const QString kLineFields = QStringLiteral("SELECT sor, cikkszam, db, ar, kisker_ar, nyilv_ar, vkod, megjegyzes FROM mozgas_sorok ");

EditorLine lineOf(const QSqlQuery &q)
{
    EditorLine l;
    l.sor = q.value(0).toInt();
    l.cikkszam = q.value(1).toString();
    l.db = q.value(2).toDouble();
    l.ar = q.value(3).toDouble();
    l.kiskerAr = q.value(4).toDouble();
    l.nyilvAr = q.value(5).toDouble();
    l.vkod = q.value(6).toInt();
    l.megjegyzes = q.value(7).toString();
    return l;
}

} // namespace

QList<EditorLine> DocumentEditing::lines() const
{
    QList<EditorLine> out;
    QSqlQuery q = run(m_db, kLineFields + QStringLiteral("WHERE mozgas = ? ORDER BY mozgas, sor"), {m_mozgas});
    while (q.next()) out << lineOf(q);
    return out;
}

EditorLine DocumentEditing::line(int sor) const
{
    // A number of 0 or less, like a missing line, gives a default EditorLine; callers test its sor
    // for 0.
    if (sor <= 0) return {};
    QSqlQuery q = run(m_db, kLineFields + QStringLiteral("WHERE mozgas = ? AND sor = ?"), {m_mozgas, sor});
    return q.next() ? lineOf(q) : EditorLine{};
}

void DocumentEditing::writeEdits(bool withDeliveryDate)
{
    QString sql = QStringLiteral("UPDATE mozgas SET ugyfel = ?, datum = ?, megjegyzes = ?, bizonylat = ?, cassaba = ?");
    // The reference is stored in upper case. A partner id of 0 or below and an invalid date are
    // stored as nulls.
    QVariantList binds{m_edits.ugyfel > 0 ? QVariant(m_edits.ugyfel) : QVariant(), dateValue(m_edits.datum),
                       m_edits.megjegyzes, m_edits.bizonylat.toUpper(),
                       m_edits.cassaba ? QStringLiteral("I") : QStringLiteral("N")};
    // storeTotals passes false, which leaves the stored delivery date untouched.
    if (withDeliveryDate) {
        sql += QStringLiteral(", szallhat = ?");
        binds << dateValue(m_edits.szallhat);
    }
    sql += QStringLiteral(" WHERE mozgas = ?");
    binds << m_mozgas;
    run(m_db, sql, binds);
}

// Needs a transaction opened by the caller; storeHeader and post each run it inside theirs.
void DocumentEditing::storeHeaderInScope()
{
    writeEdits(true);
    store::AssignDocumentNumber(m_db, m_mozgas);   // only while it has none
    store::ApplyHeaderHook(m_db, m_mozgas);
}

void DocumentEditing::storeHeader()
{
    {
        store::Transaction tx(m_db);
        storeHeaderInScope();
        tx.commit();
    }
    // Runs after the commit to pick up the number assigned inside the transaction.
    loadIdentity();
}

bool DocumentEditing::storeHeaderChecked()
{
    try {
        storeHeader();
        return true;
    } catch (const DbError &e) {
        // Reloaded so the identity fields match the store after the failed write.
        loadIdentity();
        ui().error(store::failureText(kHeaderStoreFailed, e));
        return false;
    }
}

void DocumentEditing::storeTotals()
{
    try {
        {
            store::Transaction tx(m_db);
            // A posted header keeps its stored fields, and only its totals are recomputed.
            if (!m_posted) writeEdits(false);
            RecomputeDocumentTotals(m_db, m_mozgas);
            tx.commit();
        }
        loadIdentity();
    } catch (const DbError &e) {
        loadIdentity();
        // Failures are shown in a box and never reach the caller.
        ui().error(e.message());
    }
}

bool DocumentEditing::choosePartner()
{
    // A posted document, or a type without partners, keeps its partner.
    if (m_posted || traits().partner == PartnerKind::None) return false;
    const int id = ui().pickCustomer(traits().partner == PartnerKind::Customer);
    // A negative id is a cancelled pick. The choice lives only in m_edits until the header is
    // stored.
    if (id < 0) return false;
    m_edits.ugyfel = id;
    m_partnerName = SqlText(m_db, QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = ?"), QString(), {id});
    return true;
}

bool DocumentEditing::askQuantity(const masterdata::ItemRecord &item, double &qty) const
{
    const QString caption = msg::kQuantityCaption;
    const QString prompt = msg::kQuantityPrompt;
    // For stock-limited types the quantity is capped by the item's stock db, except for items
    // whose fiktiv is 'I'.
    if (traits().stockLimited && item.fiktiv != QLatin1String("I"))
        return ui().askQuantity(caption, prompt, qty, item.db);
    return ui().askNumber(caption, prompt, qty);
}

bool DocumentEditing::insertLine(const masterdata::ItemRecord &item, double qty, double price, int &sor)
{
    try {
        store::Transaction tx(m_db);
        // Takes the number after the highest, so lines stay numbered 1 to count; with the 0
        // fallback the first line gets 1.
        sor = SqlInt(m_db, QStringLiteral("SELECT MAX(sor) FROM mozgas_sorok WHERE mozgas = ?"), 0, {m_mozgas}) + 1;
        run(m_db, QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, megjegyzes, db, vkod, ar, kisker_ar, "
                                 "nyilv_ar) VALUES (?, ?, ?, '', ?, ?, ?, ?, ?)"),
            {m_mozgas, sor, item.cikkszam, qty, LabelCount(qty), price, item.kisker_ar, item.nyilv_ar});
        RecomputeDocumentTotals(m_db, m_mozgas);   // a crash must not leave the header behind its lines
        tx.commit();
        return true;
    } catch (const DbError &e) {
        // sor 0 tells the caller that nothing was added.
        sor = 0;
        ui().error(store::failureText(kLineStoreFailed, e));
        return false;
    }
}

int DocumentEditing::addLineFrom(bool typed, const QString &text)
{
    if (m_posted) return 0;
    masterdata::ItemRecord item;
    if (typed) {
        // A typed code must exist in cikkszam, otherwise the error is shown and 0 returned.
        const QString code = SqlText(m_db, QStringLiteral("SELECT cikkszam FROM cikkszam WHERE cikkszam = ?"), QString(), {text});
        if (code.isEmpty()) {
            ui().error(QStringLiteral("Nem létező cikkszám"));
            return 0;
        }
        item = itemOf(m_db, code);
    } else {
        // A type without an item picker can add lines only by typed code.
        if (!traits().hasItemPicker) return 0;
        const QString code = ui().pickItem(traits().pickKind, text);
        if (code.isEmpty()) return 0;
        item = itemOf(m_db, code);
    }

    // The quantity of a new line starts at 1.
    double qty = 1;
    if (!askQuantity(item, qty)) return 0;

    // arnemkell switches the price prompt off, and the starting price from NewLinePrice is then
    // stored unchecked.
    const bool promptPrice = traits().pricePrompt && !m_s.arnemkell;
    double price = NewLinePrice(traits(), item, promptPrice);
    if (promptPrice && !ui().askNumber(msg::kPriceCaption, msg::kPriceCaption, price)) return 0;

    int sor = 0;
    // On failure insertLine has already shown the error and set sor to 0.
    insertLine(item, qty, price, sor);
    return sor;
}

int DocumentEditing::addLine(const QString &startCode) { return addLineFrom(false, startCode); }

int DocumentEditing::addTypedLine(const QString &typedCode) { return addLineFrom(true, typedCode); }

void DocumentEditing::newLines(int currentSor, const std::function<void(int)> &added)
{
    if (m_posted) return;
    QString start = line(currentSor).cikkszam;
    while (const int sor = addLine(start)) {
        start = line(sor).cikkszam;
        if (added) added(sor);
    }
    // Totals and pending header edits are stored once, after the whole batch.
    storeTotals();
}

int DocumentEditing::addFromCodeBox(const QString &typedCode)
{
    if (m_posted) return 0;
    const int sor = addTypedLine(typedCode);
    storeTotals();
    return sor;
}

bool DocumentEditing::modifyLine(int sor)
{
    if (m_posted) return false;
    const EditorLine old = line(sor);
    if (old.sor == 0) {
        ui().error(QStringLiteral("Nincs módosítható sor."));
        return false;
    }
    if (!traits().hasItemPicker) return false;
    const QString code = ui().pickItem(traits().pickKind, old.cikkszam);
    if (code.isEmpty()) return false;
    const masterdata::ItemRecord item = itemOf(m_db, code);
    // The old quantity and price are the starting values, while kisker_ar and nyilv_ar are
    // refreshed from the picked item.
    double qty = old.db;
    if (!askQuantity(item, qty)) return false;
    double price = old.ar;
    if (traits().pricePrompt && !ui().askNumber(msg::kPriceCaption, msg::kPriceCaption, price)) return false;
    try {
        store::Transaction tx(m_db);
        run(m_db, QStringLiteral("UPDATE mozgas_sorok SET cikkszam = ?, db = ?, vkod = ?, ar = ?, kisker_ar = ?, nyilv_ar = ? "
                                 "WHERE mozgas = ? AND sor = ?"),
            {item.cikkszam, qty, LabelCount(qty), price, item.kisker_ar, item.nyilv_ar, m_mozgas, sor});
        RecomputeDocumentTotals(m_db, m_mozgas);
        tx.commit();
    } catch (const DbError &e) {
        ui().error(store::failureText(kLineStoreFailed, e));
        return false;
    }
    // Also writes the pending header edits of an unposted document.
    storeTotals();
    return true;
}

bool DocumentEditing::deleteLine(int sor)
{
    // Does nothing for a posted document or a missing line.
    if (m_posted || line(sor).sor == 0) return false;
    const bool yes = ui().question(msg::kConfirmDeleteRow, QStringLiteral("Megerősítés"));
    bool removed = false;
    if (yes) {
        QString failure;
        try {
            store::Transaction tx(m_db);
            run(m_db, QStringLiteral("DELETE FROM mozgas_sorok WHERE (mozgas = ?) AND (sor = ?)"), {m_mozgas, sor});
            // Walking up from the first line, each new number is free: it is at most the line's own.
            QList<int> numbers;
            {
                QSqlQuery q = run(m_db, QStringLiteral("SELECT sor FROM mozgas_sorok WHERE mozgas = ? ORDER BY sor"), {m_mozgas});
                while (q.next()) numbers << q.value(0).toInt();
            }
            for (int i = 0; i < numbers.size(); ++i)
                if (numbers[i] != i + 1)
                    run(m_db, QStringLiteral("UPDATE mozgas_sorok SET sor = ? WHERE (mozgas = ?) AND (sor = ?)"),
                        {i + 1, m_mozgas, numbers[i]});
            RecomputeDocumentTotals(m_db, m_mozgas);
            tx.commit();
            removed = true;
        } catch (const DbError &e) {
            failure = e.message();
        }
        if (!failure.isEmpty()) ui().error(failure);
    }
    // Runs even when the question was declined.
    storeTotals();
    return removed;
}

int DocumentEditing::swapLines(int n, int m)
{
    QString failure;
    try {
        store::Transaction tx(m_db);
        // Line m is parked in kSwapSlot, n then takes m's number, and the parked line takes n's.
        run(m_db, QStringLiteral("UPDATE mozgas_sorok SET sor = ? WHERE (sor = ?) AND (mozgas = ?)"), {kSwapSlot, m, m_mozgas});
        run(m_db, QStringLiteral("UPDATE mozgas_sorok SET sor = ? WHERE (sor = ?) AND (mozgas = ?)"), {m, n, m_mozgas});
        run(m_db, QStringLiteral("UPDATE mozgas_sorok SET sor = ? WHERE (sor = ?) AND (mozgas = ?)"), {n, kSwapSlot, m_mozgas});
        tx.commit();
    } catch (const DbError &e) {
        failure = e.message();
    }
    if (!failure.isEmpty()) {
        ui().error(failure);
        return 0;
    }
    // Returns the moved line's new number for the caller to select, or 0 after a failure.
    return m;
}

int DocumentEditing::moveUp(int sor)
{
    // The first line cannot move up.
    if (m_posted || sor <= 1 || line(sor).sor == 0) return 0;
    return swapLines(sor, sor - 1);
}

int DocumentEditing::moveDown(int sor)
{
    if (m_posted || sor < 1 || line(sor).sor == 0) return 0;
    const int count = SqlInt(m_db, QStringLiteral("SELECT COUNT(*) FROM mozgas_sorok WHERE mozgas = ?"), 0, {m_mozgas});
    // Lines are numbered 1 to count, so a sor at or above count is the last line.
    if (sor >= count) return 0;
    return swapLines(sor, sor + 1);
}

bool DocumentEditing::editRemark(int sor)
{
    if (m_posted) return false;
    const EditorLine l = line(sor);
    if (l.sor == 0) return false;
    QString text = l.megjegyzes;
    if (!ui().askLine(QStringLiteral("Megjegyzés"), QStringLiteral("Add meg a megjegyzést"), QString(), text)) return false;
    // A single statement without a transaction or totals recompute, since a remark does not enter
    // the totals.
    try {
        run(m_db, QStringLiteral("UPDATE mozgas_sorok SET megjegyzes = ? WHERE mozgas = ? AND sor = ?"),
            {text.left(kRemarkWidth), m_mozgas, sor});
    } catch (const DbError &e) {
        ui().error(store::failureText(kLineStoreFailed, e));
        return false;
    }
    return true;
}

bool DocumentEditing::post()
{
    // The stored flag decides: another window may have posted the document meanwhile.
    if (SqlText(m_db, QStringLiteral("SELECT konyvelve FROM mozgas WHERE mozgas = ?"), QString(), {m_mozgas})
        == QLatin1String("I")) {
        ui().error(msg::kAlreadyPosted);
        return false;
    }
    // The partner check reads the unsaved m_edits, which storeHeaderInScope writes below.
    if (traits().needsPartner && m_edits.ugyfel <= 0) {
        ui().error(QStringLiteral("Ügyfél megadása kötelező"));
        return false;
    }
    if (SqlInt(m_db, QStringLiteral("SELECT COUNT(sor) FROM mozgas_sorok WHERE mozgas = ?"), 0, {m_mozgas}) == 0) {
        ui().error(QStringLiteral("Mozgásnak nincsenek tételei"));
        return false;
    }
    // Number, flag and posting commit together; the boxes come after, so none holds the write lock.
    QString failure;
    try {
        store::Transaction tx(m_db);
        try {
            // A header failure is rethrown with the header message, so it aborts the whole
            // posting.
            storeHeaderInScope();
        } catch (const DbError &e) {
            throw DbError(store::failureText(kHeaderStoreFailed, e));
        }
        // The flag is set before PostDocument runs, within the same transaction.
        run(m_db, QStringLiteral("UPDATE mozgas SET konyvelve = 'I' WHERE mozgas = ?"), {m_mozgas});
        store::ApplyHeaderHook(m_db, m_mozgas);
        PostDocument(m_db, m_s, m_type, m_mozgas, false);
        tx.commit();
    } catch (const DbError &e) {
        failure = e.message();
    }
    // Runs on success and failure alike, so m_posted and the number match the store.
    loadIdentity();
    if (!failure.isEmpty()) {
        ui().error(failure);
        return false;
    }
    return true;
}

bool DocumentEditing::saveAndPost()
{
    if (!storeHeaderChecked()) return false;
    // storeHeader's reload has refreshed m_posted, so a document posted elsewhere counts as done.
    if (m_posted) return true;
    return post();
}

} // namespace movements
