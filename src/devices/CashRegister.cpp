/*
 * Links the stock database to a cash register through a shared library whose four entry points
 * each take paths of request and result files in one exchange folder. UploadArticles writes the
 * priced items as PLU lines and, when the register accepts them, records in pgepplu which PLU
 * meant which item code on this register. DownloadSales fetches the sales file, parses it into
 * receipts, and BookSales turns each receipt into a posted "S" document in its own transaction.
 * Each receipt is remembered in pgepnyugta by a content key, so a repeated file books nothing
 * twice. Lines that cannot be booked go to a kept file. UploadPlu books pending sales before it
 * renumbers and uploads.
 */
#include "devices/CashRegister.h"

#include "base/CodePage.h"
#include "masterdata/ItemRules.h"
#include "movements/Documents.h"
#include "movements/Posting.h"
#include "store/Numbering.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>
#include <cmath>

namespace devices {

namespace {

// Every exchange file uses CRLF line ends.
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// The library takes at most 255 bytes a path; a longer one would be cut inside it.
QByteArray pathBytes(const QString &path)
{
    // Encoded for the file system with native separators; a longer path throws DbError instead of
    // being cut.
    const QByteArray b = QFile::encodeName(QDir::toNativeSeparators(path));
    if (b.size() > 255) throw DbError(QStringLiteral("A pénztárgép fájl útvonala túl hosszú (legfeljebb 255 bájt):\n%1").arg(path));
    return b;
}

QString micraFile(const QString &micraFolder, const char *name)
{
    return QDir(micraFolder).filePath(QLatin1String(name));
}

// Numbers in messages the Hungarian way.
QString number(double v) { return QString::number(v, 'g', 12).replace(u'.', u','); }

// Keeps any character QChar counts as a digit, plus those listed in allowed, and drops the rest.
QString keepOnly(const QString &text, const QString &allowed)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit() || allowed.contains(c)) out += c;
    return out;
}

} // namespace

// ---- library

bool LoadedRegisterLibrary::load(const QString &path, QString *error)
{
    m_lib.setFileName(path);
    // A missing file and a failed load give separate messages, both with the path in native form.
    if (!QFileInfo::exists(path)) {
        if (error) *error = QStringLiteral("A pénztárgép könyvtára hiányzik: %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!m_lib.load()) {
        if (error)
            *error = QStringLiteral("A pénztárgép könyvtára nem tölthető be: %1\n%2")
                         .arg(QDir::toNativeSeparators(path), m_lib.errorString());
        return false;
    }
    // All four symbols must resolve; if any is missing the library is unloaded again and load
    // fails, so after a true result every pointer is set.
    m_rsaDpMax = reinterpret_cast<OnePath>(m_lib.resolve("__RSaDpMax"));
    m_dArtiMax = reinterpret_cast<OnePath>(m_lib.resolve("__DArtiMax"));
    m_wcArtic = reinterpret_cast<TwoPaths>(m_lib.resolve("__WCArtic"));
    m_rsaPoExN = reinterpret_cast<TwoPaths>(m_lib.resolve("__RSaPoExN"));
    if (!m_rsaDpMax || !m_dArtiMax || !m_wcArtic || !m_rsaPoExN) {
        if (error)
            *error = QStringLiteral("A pénztárgép könyvtárából hiányzik egy függvény (__RSaDpMax, __DArtiMax, "
                                    "__WCArtic, __RSaPoExN): %1").arg(QDir::toNativeSeparators(path));
        m_lib.unload();
        return false;
    }
    return true;
}

// Each wrapper passes the NUL-terminated bytes of its arguments, which live for the whole call.
int LoadedRegisterLibrary::rsaDpMax(const QByteArray &in) { return m_rsaDpMax(in.constData()); }
int LoadedRegisterLibrary::dArtiMax(const QByteArray &in) { return m_dArtiMax(in.constData()); }
int LoadedRegisterLibrary::wcArtic(const QByteArray &in, const QByteArray &out) { return m_wcArtic(in.constData(), out.constData()); }
int LoadedRegisterLibrary::rsaPoExN(const QByteArray &in, const QByteArray &out) { return m_rsaPoExN(in.constData(), out.constData()); }

QString DefaultRegisterLibraryPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("libWinIP.so"));
}

QString SimulatorLibraryPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("libregistersim.so"));
}

// ---- exchange files

QByteArray RequestHeader() { return QByteArrayLiteral("#1\r\n#\r\n#\r\n"); }

QByteArray SalesDepartmentRequest(const QString &micraFolder)
{
    // One request line after the header: "$", then the sales, sort and dept result paths,
    // separated by tabs.
    return RequestHeader() + '$' + pathBytes(micraFile(micraFolder, "sales.txt")) + '\t'
        + pathBytes(micraFile(micraFolder, "sort.txt")) + '\t' + pathBytes(micraFile(micraFolder, "dept.txt")) + kCrLf;
}

QByteArray ArticleLine(const ArticleItem &item)
{
    // The name is upper-cased, cut to kShortNameLength and padded with blanks to exactly that
    // length, so every line's name column is the same width.
    const QString name = item.pgepnev.toString().toUpper().left(masterdata::kShortNameLength)
                             .leftJustified(masterdata::kShortNameLength, u' ');
    double price = std::round(item.kiskerAr);
    if (price == 0) price = 0;   // no "-0"
    // Example: PLU 42 becomes "$00042", and the rounded price 149.6 becomes "150"; pgepafa and
    // pgepgyujto go out as integers, 0 when empty.
    QByteArray line = '$' + QByteArray::number(item.plu).rightJustified(5, '0');
    // The name goes to Windows-1250 and then through AnsiToCp852, while the item code stays in
    // Windows-1250.
    line += '\t' + base::AnsiToCp852(base::toWindows1250(name));
    line += '\t' + QByteArray::number(item.pgepafa.toInt());
    line += '\t' + QByteArray::number(item.pgepgyujto.toInt());
    line += '\t' + base::toWindows1250(item.cikkszam);
    line += '\t' + QByteArray::number(price, 'f', 0);
    return line + kCrLf;
}

QString EnsureMicraFolder(const QString &programFolder)
{
    const QString folder = QDir(programFolder).filePath(QStringLiteral("Micra"));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("A Micra mappa nem hozható létre: %1").arg(QDir::toNativeSeparators(folder)));
    return folder;
}

void WriteExchangeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes a temporary file and replaces the target only on commit, so a failed write
    // leaves the old file; an open failure, short write or failed commit throws DbError.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw DbError(QStringLiteral("A fájl nem írható: %1\n%2").arg(QDir::toNativeSeparators(path), f.errorString()));
}

// ---- sales file

int SalesInteger(const QString &field)
{
    // Non-digits other than the separators are dropped before parsing, so " 0012 " gives 12; text
    // that still does not parse as an integer gives 0.
    bool ok = false;
    const int v = keepOnly(field, QStringLiteral(",.")).trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

double SalesDecimal(const QString &field)
{
    // Keeps digits, commas, minus signs and dots, then turns commas into dots: "-1,50 Ft" becomes
    // "-1.50", giving -1.5; anything unparsable gives 0.
    QString kept = keepOnly(field.trimmed(), QStringLiteral(",-."));
    kept.replace(u',', u'.');
    bool ok = false;
    const double v = kept.toDouble(&ok);
    return ok ? v : 0;
}

QList<SalesRecord> ParseSalesFile(const QByteArray &bytes)
{
    QList<SalesRecord> out;
    for (QByteArray line : bytes.split('\n')) {
        // Splitting on LF and dropping one trailing CR makes CRLF and LF files parse alike.
        if (line.endsWith('\r')) line.chop(1);
        // Latin-1 maps each byte to one character, so the raw line survives intact for setting
        // aside.
        const QStringList f = QString::fromLatin1(line).split(u'\t');
        // Fields are numbered from 1; a missing one reads as empty.
        auto field = [&f](int n) { return n <= f.size() ? f.at(n - 1) : QString(); };
        // Only lines with "$1" in field 1 and "0" in field 5 are sales; others, including the "#"
        // remarks of a kept file, are skipped. Fields 2, 3, 4, 6, 7 and 8 hold closure, receipt,
        // line, PLU, quantity and amount.
        if (field(1) != QLatin1String("$1") || field(5) != QLatin1String("0")) continue;
        SalesRecord r;
        r.closure = SalesInteger(field(2));
        r.receipt = SalesInteger(field(3));
        r.sor = SalesInteger(field(4));
        r.plu = SalesInteger(field(6));
        r.db = SalesDecimal(field(7));
        r.amount = SalesDecimal(field(8));
        r.line = line;
        out.append(r);
    }
    return out;
}

QString ReceiptReference(int receipt, int closure)
{
    // Receipt 7 of closure 12 gives "0007/0012".
    return QStringLiteral("%1/%2").arg(receipt, 4, 10, QLatin1Char('0')).arg(closure, 4, 10, QLatin1Char('0'));
}

QList<SalesReceipt> GroupReceipts(const QList<SalesRecord> &records)
{
    QList<SalesReceipt> out;
    int previous = -1;
    for (const SalesRecord &r : records) {
        // Consecutive records with the same receipt number form one receipt, named from its first
        // record; the closure is not compared, and a number that comes back after another starts a
        // new group.
        if (out.isEmpty() || r.receipt != previous)
            out.append({ReceiptReference(r.receipt, r.closure), {}});
        out.last().records.append(r);
        previous = r.receipt;
    }
    return out;
}

QString RegisterRemark() { return QStringLiteral("Pénztárgép"); }

SalesDelivery ReadDelivery(const QByteArray &file, const QString &registerId, const std::optional<PluMap> &plu)
{
    // The SHA-1 of the whole file identifies this delivery; plu is the register's stored map, or
    // nullopt to match by the items' current numbering.
    return {registerId, QCryptographicHash::hash(file, QCryptographicHash::Sha1).toHex(), plu,
            GroupReceipts(ParseSalesFile(file))};
}

QByteArray ReceiptKey(const QString &registerId, const SalesReceipt &receipt, int occurrence)
{
    // Parsed values, not the bytes: the same receipt read with other line ends is the same.
    QByteArray text = registerId.toUtf8();
    // The register id leads the text, so the same receipt from another register gets another key.
    for (const SalesRecord &r : receipt.records)
        text += '|' + QByteArray::number(r.closure) + '/' + QByteArray::number(r.receipt) + '/' + QByteArray::number(r.sor)
            + '/' + QByteArray::number(r.plu) + '/' + QByteArray::number(r.db, 'g', 15) + '/'
            + QByteArray::number(r.amount, 'g', 15);
    // The occurrence ends the text, so equal receipts in one file get distinct keys.
    text += '#' + QByteArray::number(occurrence);
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex();
}

namespace {

// The item code and the two prices a document line needs.
struct SoldItem {
    QString cikkszam;
    double kiskerAr = 0, nyilvAr = 0;
};

// The item a PLU meant on this register; none when it names no item.
std::optional<SoldItem> soldItem(const QSqlDatabase &d, const SalesDelivery &delivery, int plu)
{
    QSqlQuery q;
    // With a stored map, the PLU must be in it and its code in cikkszam; without one, the PLU is
    // matched against a positive sorszam, and the lowest item code wins when several share it.
    if (delivery.plu) {
        const auto code = delivery.plu->constFind(plu);
        if (code == delivery.plu->cend()) return std::nullopt;
        q = store::run(d, QStringLiteral("SELECT cikkszam, kisker_ar, nyilv_ar FROM cikkszam WHERE cikkszam = ?"), {*code});
    } else {
        q = store::run(d, QStringLiteral("SELECT cikkszam, kisker_ar, nyilv_ar FROM cikkszam "
                                         "WHERE sorszam = ? AND sorszam > 0 ORDER BY cikkszam"), {plu});
    }
    if (!q.next()) return std::nullopt;
    return SoldItem{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()};
}

void setAside(BookingResult &r, const QString &why, const QList<SalesRecord> &records)
{
    // A remark line is skipped when the file is read as sales, so the kept file can be booked later.
    r.setAside += "# " + base::toWindows1250(why) + kCrLf;
    for (const SalesRecord &rec : records) r.setAside += rec.line + kCrLf;
}

} // namespace

BookingResult BookSales(const QSqlDatabase &d, const TBeall &s, const SalesDelivery &delivery, const QDate &today,
                        const std::function<void(int, int)> &progress)
{
    BookingResult result;
    // Three identical receipts in one file get occurrences 0, 1 and 2; a rerun of the file
    // rebuilds the same three keys, so all three are recognised.
    QHash<QByteArray, int> seen;   // receipt key -> equal receipts before it in this file
    const QList<SalesReceipt> &receipts = delivery.receipts;
    for (int i = 0; i < receipts.size(); ++i) {
        const SalesReceipt &receipt = receipts.at(i);
        // Equal receipts in one file are told apart by their order.
        const QByteArray first = ReceiptKey(delivery.registerId, receipt, 0);
        const int occurrence = seen[first]++;
        const QByteArray key = occurrence == 0 ? first : ReceiptKey(delivery.registerId, receipt, occurrence);

        struct Line { int sor; SoldItem item; double ar, db; };
        QList<Line> lines;
        QList<SalesRecord> unknown;
        QSet<int> used;
        for (const SalesRecord &r : receipt.records) {
            const std::optional<SoldItem> sold = soldItem(d, delivery, r.plu);
            if (!sold) {
                unknown << r;
                continue;
            }
            // The line key is (document, sor): a repeated or unreadable line number must not
            // make the receipt unbookable for good.
            int sor = r.sor;
            while (used.contains(sor)) ++sor;
            used.insert(sor);
            // The unit price is amount divided by quantity: 450 for 3 gives 150, and a quantity of
            // 0 gives 0 rather than a division by zero.
            lines.append({sor, *sold, r.db == 0 ? 0.0 : r.amount / r.db, r.db});
        }
        // Each receipt has its own transaction, committed only after its document and key row are
        // written; the other paths never commit.
        store::Transaction tx(d);
        QString bookedFrom;
        int bookedAs = 0;
        {
            QSqlQuery q = store::run(d, QStringLiteral("SELECT fajl, mozgas FROM pgepnyugta WHERE kulcs = ?"),
                                     {QString::fromLatin1(key)});
            if (q.next()) {
                bookedFrom = q.value(0).toString();
                bookedAs = q.value(1).toInt();
            }
        }
        // Booked from another file: a register reset to an equal receipt, or sales handed over twice.
        // Only the user can tell, so the receipt is kept for them, not booked and not dropped.
        if (!bookedFrom.isEmpty() && bookedFrom.toLatin1() != delivery.fileHash) {
            result.doubtful << receipt.reference;
            setAside(result, QStringLiteral("%1 — egy korábbi letöltésből ugyanez a nyugta már könyvelve (mozgás %2)")
                                 .arg(receipt.reference).arg(bookedAs), receipt.records);
        } else {
            // Lines whose PLU names no item are reported and set aside one by one; the rest of the
            // receipt is still booked.
            for (const SalesRecord &r : unknown) {
                const QString text = QStringLiteral("%1, %2. sor: PLU %3, %4 db, %5 Ft")
                                         .arg(receipt.reference).arg(r.sor).arg(r.plu).arg(number(r.db), number(r.amount));
                result.unknown << text;
                setAside(result, QStringLiteral("%1 — a PLU szám egyik cikknek sincs kiosztva").arg(text), {r});
            }
        }
        // A key already booked from this same file counts as skipped. A new receipt with no known
        // line makes no document and no key row, so a later run tries it again.
        if (!bookedFrom.isEmpty()) {
            if (bookedFrom.toLatin1() == delivery.fileHash) result.skipped << receipt.reference;
        } else if (!lines.isEmpty()) {
            // The document uses the quick customer and the receipt reference. It is marked posted
            // and run through the header hook and posting, and its key row then stores the file
            // hash and document id, all before the commit.
            const int id = movements::CreateDocumentHeader(d, QStringLiteral("S"), RegisterRemark(), s.gyorsugyfel,
                                                           receipt.reference, today);
            for (const Line &l : lines)
                movements::AppendDocumentLine(d, id, l.sor, l.item.cikkszam, l.ar, l.item.kiskerAr, l.item.nyilvAr, l.db);
            movements::RecomputeDocumentTotals(d, id);
            store::run(d, QStringLiteral("UPDATE mozgas SET konyvelve = 'I' WHERE mozgas = ?"), {id});
            store::ApplyHeaderHook(d, id);
            movements::PostDocument(d, s, QStringLiteral("S"), id, false);
            store::run(d, QStringLiteral("INSERT INTO pgepnyugta (kulcs, fajl, mozgas) VALUES (?, ?, ?)"),
                       {QString::fromLatin1(key), QString::fromLatin1(delivery.fileHash), id});
            tx.commit();
            result.documents << id;
        }
        // Reported after every receipt, booked or not: (1, n) up to (n, n).
        if (progress) progress(i + 1, int(receipts.size()));
    }
    return result;
}

// ---- the register link

QString RegisterId(const QString &micraFolder)
{
    // An unreadable or empty id file gets a new UUID written to it, so one exchange folder keeps
    // one id across runs; a failed write throws DbError.
    const QString path = micraFile(micraFolder, "penztargep_azonosito.txt");
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QString id = QString::fromLatin1(f.readAll()).trimmed();
        if (!id.isEmpty()) return id;
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    WriteExchangeFile(path, id.toLatin1() + kCrLf);
    return id;
}

std::optional<PluMap> ReadPluMap(const QSqlDatabase &d, const QString &registerId)
{
    PluMap map;
    QSqlQuery q = store::run(d, QStringLiteral("SELECT plu, cikkszam FROM pgepplu WHERE pgep = ?"), {registerId});
    while (q.next()) map.insert(q.value(0).toInt(), q.value(1).toString());
    // No rows give nullopt rather than an empty map, so soldItem falls back to the items'
    // numbering.
    if (map.isEmpty()) return std::nullopt;
    return map;
}

// ---- operations

int NumberPluItems(const QSqlDatabase &d, const TBeall &s)
{
    // In one transaction every item gets -1, then listed items that are not deleted get 1 to n in
    // item-code order. Example: listed items B, A and C become A=1, B=2, C=3; the -1 keeps the
    // others out of soldItem's positive match.
    store::Transaction tx(d);
    store::run(d, QStringLiteral("UPDATE cikkszam SET sorszam=-1;"));
    QList<std::pair<QString, QString>> items;   // code, name
    {
        QSqlQuery q = store::run(d, QStringLiteral("SELECT cikkszam, cikkszam_nev FROM cikkszam "
                                                   "WHERE (arlistaba='I') and (torolve='N') ORDER BY cikkszam"));
        while (q.next()) items.append({q.value(0).toString(), q.value(1).toString()});
    }
    int plu = 0;
    for (const auto &[code, name] : items) {
        store::run(d, QStringLiteral("UPDATE cikkszam SET sorszam = ? WHERE cikkszam = ?"), {++plu, code});
        // The item table's rules hold for this store too.
        store::run(d, QStringLiteral("UPDATE cikkszam SET pgepnev = ? WHERE cikkszam = ? AND COALESCE(pgepnev, '') = ''"),
                   {masterdata::ShortNameFromName(name), code});
        masterdata::applyItemStoreRules(d, s, code);
    }
    tx.commit();
    return plu;
}

UploadResult UploadArticles(const QSqlDatabase &d, RegisterLibrary &lib, const QString &micraFolder)
{
    UploadResult r;
    const QString dpMax = micraFile(micraFolder, "RSaDpMax.in");
    WriteExchangeFile(dpMax, SalesDepartmentRequest(micraFolder));
    // The first two calls run in this order ahead of the article upload; dArtiMax's result is not
    // read either.
    lib.rsaDpMax(pathBytes(dpMax));   // nothing depends on its result

    const QString artiMax = micraFile(micraFolder, "DArtimax.in");
    WriteExchangeFile(artiMax, RequestHeader());
    lib.dArtiMax(pathBytes(artiMax));

    QByteArray articles = RequestHeader();
    PluMap sent;
    {
        QSqlQuery q = store::run(d, QStringLiteral("SELECT sorszam, pgepnev, pgepafa, pgepgyujto, cikkszam, kisker_ar "
                                                   "FROM cikkszam WHERE (torolve='N') AND (arlistaba='I') ORDER BY sorszam"));
        while (q.next()) {
            ArticleItem a;
            a.plu = q.value(0).toInt();
            a.pgepnev = q.value(1);
            a.pgepafa = q.value(2);
            a.pgepgyujto = q.value(3);
            a.cikkszam = q.value(4).toString();
            a.kiskerAr = q.value(5).toDouble();
            articles += ArticleLine(a);
            // sent holds exactly the lines written, so the stored map matches what the register
            // got.
            sent.insert(a.plu, a.cikkszam);
            ++r.items;
        }
    }
    const QString in = micraFile(micraFolder, "WCArtic.in");
    const QString out = micraFile(micraFolder, "WCArtic.out");
    WriteExchangeFile(in, articles);
    // The old result file is removed, so no earlier result stays beside the new call.
    QFile::remove(out);
    r.status = RegisterStatus(lib.wcArtic(pathBytes(in), pathBytes(out)));
    // After a refused upload the register still sells by the list it had.
    if (r.status == 0) {
        const QString id = RegisterId(micraFolder);
        store::Transaction tx(d);
        store::run(d, QStringLiteral("DELETE FROM pgepplu WHERE pgep = ?"), {id});
        for (auto it = sent.cbegin(); it != sent.cend(); ++it)
            store::run(d, QStringLiteral("INSERT INTO pgepplu (pgep, plu, cikkszam) VALUES (?, ?, ?)"), {id, it.key(), it.value()});
        tx.commit();
    }
    return r;
}

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("A fájl nem olvasható: %1\n%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    return f.readAll();
}

void append(BookingResult &to, const BookingResult &from)
{
    // setAside is not merged here; bookOutFile writes each file's set-aside lines on their own.
    to.documents += from.documents;
    to.skipped += from.skipped;
    to.doubtful += from.doubtful;
    to.unknown += from.unknown;
}

void removeOrThrow(const QString &path)
{
    // An absent file counts as removed; only a failed removal throws.
    if (QFile::exists(path) && !QFile::remove(path))
        throw DbError(QStringLiteral("A fájl nem törölhető: %1").arg(QDir::toNativeSeparators(path)));
}

// Books an out file the register handed over and removes it; what is set aside goes to a kept
// file first, named by the day and the out file, so a repeated run writes the same one again.
void bookOutFile(const QSqlDatabase &d, const TBeall &s, const QString &micraFolder, const QString &out,
                 const QDate &today, const std::function<void(int, int)> &progress, DownloadResult &r)
{
    // Booking comes first, then the kept file, then removal. If booking or writing throws, the out
    // file stays, and the next download books it first, where receipts already committed skip by
    // their keys.
    const QString id = RegisterId(micraFolder);
    const SalesDelivery delivery = ReadDelivery(readAll(out), id, ReadPluMap(d, id));
    const BookingResult booked = BookSales(d, s, delivery, today, progress);
    append(r.booking, booked);
    if (!booked.setAside.isEmpty()) {
        // The kept file's name joins the day as yyyyMMdd with the first 8 hex digits of the file
        // hash.
        const QString kept = micraFile(micraFolder, "Nem_konyvelt_") + today.toString(QStringLiteral("yyyyMMdd")) + u'_'
            + QString::fromLatin1(delivery.fileHash.left(8)) + QStringLiteral(".txt");
        WriteExchangeFile(kept, booked.setAside);
        r.keptFiles << kept;
    }
    removeOrThrow(out);
}

} // namespace

DownloadResult DownloadSales(const QSqlDatabase &d, const TBeall &s, RegisterLibrary &lib, const QString &micraFolder,
                             const QDate &today, const std::function<void(int, int)> &progress)
{
    DownloadResult r;
    const QString in = micraFile(micraFolder, "RSaPoExN.in");
    const QString out = micraFile(micraFolder, "RSaPoExN.out");

    // Sales handed over by a run that was cut off: the register no longer has them.
    if (QFileInfo(out).size() > 0) {
        bookOutFile(d, s, micraFolder, out, today, progress, r);
        r.leftoverBooked = true;
    }

    WriteExchangeFile(in, RequestHeader());
    WriteExchangeFile(out, QByteArray());
    r.status = RegisterStatus(lib.rsaPoExN(pathBytes(in), pathBytes(out)));
    // A non-zero status removes the result file and books nothing from this call.
    if (r.status != 0) {
        QFile::remove(out);
        return r;
    }
    bookOutFile(d, s, micraFolder, out, today, progress, r);
    return r;
}

PluUploadResult UploadPlu(const QSqlDatabase &d, const TBeall &s, RegisterLibrary &lib, const QString &micraFolder,
                          const std::function<void()> &itemsNumbered, const QDate &today)
{
    PluUploadResult r;
    // Pending sales are booked first; a refused download stops the whole run before any
    // renumbering. Renumbering then happens before the upload, so sales never meet numbers that
    // changed under them.
    r.download = DownloadSales(d, s, lib, micraFolder, today);
    if (r.download.status != 0) return r;
    NumberPluItems(d, s);
    if (itemsNumbered) itemsNumbered();
    r.upload = UploadArticles(d, lib, micraFolder);
    r.uploaded = true;
    return r;
}

QString SkippedMessage(const BookingResult &r)
{
    // The count covers every skipped receipt, but at most 20 references are listed.
    if (r.skipped.isEmpty()) return {};
    return QStringLiteral("%1 nyugta már könyvelve volt, ezeket kihagytam:\n%2")
        .arg(r.skipped.size()).arg(r.skipped.mid(0, 20).join(QStringLiteral(", ")));
}

QString SetAsideMessage(const DownloadResult &r)
{
    const BookingResult &b = r.booking;
    // Text appears only when a kept file was written: up to 30 unknown lines with a count of the
    // rest, up to 20 doubtful references, then the kept files' paths.
    if (r.keptFiles.isEmpty()) return {};
    QStringList parts;
    if (!b.unknown.isEmpty()) {
        QStringList shown = b.unknown.mid(0, 30);
        if (b.unknown.size() > shown.size()) shown << QStringLiteral("… és még %1 tétel").arg(b.unknown.size() - shown.size());
        parts << QStringLiteral("%1 eladási tétel olyan PLU számra hivatkozik, amely egyik cikknek sincs kiosztva:\n%2")
                     .arg(b.unknown.size()).arg(shown.join(u'\n'));
    }
    if (!b.doubtful.isEmpty())
        parts << QStringLiteral("%1 nyugta pontosan egyezik egy korábbi letöltésből már könyvelt nyugtával:\n%2")
                     .arg(b.doubtful.size()).arg(b.doubtful.mid(0, 20).join(QStringLiteral(", ")));
    QStringList files;
    for (const QString &f : r.keptFiles) files << QDir::toNativeSeparators(f);
    return QStringLiteral("A pénztárgép alábbi eladásait nem könyveltem.\n\n%1\n\nAz eladásokat ebben a fájlban "
                          "megőriztem:\n%2").arg(parts.join(QStringLiteral("\n\n")), files.join(u'\n'));
}

} // namespace devices
