/*
 * Reads, checks and writes item rows of the cikkszam table, and keeps each item's picture in the
 * work folder's Kepek folder. ConfirmItem is the editor's OK: it runs the checks in order, then
 * calls SaveItem. SaveItem applies the table rules, then does an INSERT plus the opening stock
 * entry in one transaction, or an UPDATE. SoftDeleteItem reuses the same write path. The picture
 * functions get their path from insidePath, so a picture is only read, replaced or removed
 * directly inside Kepek.
 */
#include "masterdata/Items.h"

#include "base/Interaction.h"
#include "base/Messages.h"
#include "base/NumberFormat.h"
#include "masterdata/ItemRules.h"
#include "masterdata/StockCorrection.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "store/TextMatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>
#include <cmath>

namespace masterdata {

namespace {

// Holds the 23 columns in one fixed order. ReadItem reads by position, and the INSERT's
// placeholders and bind list follow the same order, so a column added here must be added in all
// three places.
const QString kFields = QStringLiteral(
    "cikkszam, cikkszam_nev, kategoria, szarmazas, mert, megjegyzes, minkeszlet, kisker_ar, nyilv_ar, db, "
    "fiktiv, torolve, ugyfel, termekszam, hiperlink, arlistaba, polc, ubeszar, dat_ubesz, sorszam, pgepnev, "
    "pgepafa, pgepgyujto");

// Optional text columns store NULL rather than an empty string.
QVariant textOrNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QString quoted(const QString &s) { return u'\'' + s + u'\''; }

bool blank(const QString &s) { return s.trimmed().isEmpty(); }

// The first item whose name equals this one ignoring case, as "code : name".
QString sameNameItem(const QSqlDatabase &d, const QString &name)
{
    QVariantList binds;
    // Equality ignores case. Of several items with that name, the one with the lowest code is
    // reported.
    const QString cond = store::matchIgnoringCase(d, QStringLiteral("cikkszam_nev"), name, store::TextMatch::Equals, binds);
    QSqlQuery q = store::run(d, QStringLiteral("SELECT cikkszam, cikkszam_nev FROM cikkszam WHERE %1 ORDER BY cikkszam LIMIT 1").arg(cond),
                             binds);
    return q.next() ? q.value(0).toString() + QStringLiteral(" : ") + q.value(1).toString() : QString();
}

} // namespace

bool ReadItem(const QSqlDatabase &d, const QString &cikkszam, ItemRecord &out)
{
    QSqlQuery q = store::run(d, QStringLiteral("SELECT %1 FROM cikkszam WHERE cikkszam = ?").arg(kFields), {cikkszam});
    if (!q.next()) return false;
    // Each read advances i, so the assignments must stay in kFields order. out is only written
    // when the row exists.
    int i = 0;
    auto text = [&] { return q.value(i++).toString(); };
    auto num = [&] { return q.value(i++).toDouble(); };
    auto var = [&] { return q.value(i++); };
    ItemRecord r;
    r.cikkszam = text();
    r.cikkszam_nev = text();
    r.kategoria = text();
    r.szarmazas = text();
    r.mert = text();
    r.megjegyzes = text();
    r.minkeszlet = num();
    r.kisker_ar = num();
    r.nyilv_ar = num();
    r.db = num();
    r.fiktiv = text();
    r.torolve = text();
    r.ugyfel = var();
    r.termekszam = text();
    r.hiperlink = text();
    r.arlistaba = text();
    r.polc = text();
    r.ubeszar = num();
    r.dat_ubesz = var();
    r.sorszam = var();
    r.pgepnev = text();
    r.pgepafa = var();
    r.pgepgyujto = var();
    out = r;
    return true;
}

void SetNewItemDefaults(const QSqlDatabase &d, const TBeall &s, ItemRecord &item)
{
    if (s.autocikkszam) {
        // The MAX counts all rows, deleted ones too, and with no rows the fallback 0 gives 1. For
        // example, with a largest sorszam of 41 the new row gets 42, and its code is 42 formatted
        // by autocikkszammaszk.
        const int next = SqlInt(d, QStringLiteral("SELECT MAX(sorszam) FROM cikkszam"), 0) + 1;
        item.sorszam = next;
        item.cikkszam = FormatFloat(s.autocikkszammaszk, next);
    }
    item.minkeszlet = 1;
    item.kisker_ar = 0;
    item.nyilv_ar = 0;
    item.fiktiv = QStringLiteral("N");
    item.db = 0;
    item.torolve = QStringLiteral("N");
    item.arlistaba = QStringLiteral("I");
}

bool ConfirmItem(const QSqlDatabase &d, const TBeall &s, ItemState state, ItemRecord &item, ItemField *focus)
{
    // Without a focus pointer, the result goes to a local. Browse runs no check and stores
    // nothing.
    ItemField dummy;
    ItemField &f = focus ? *focus : dummy;
    f = ItemField::None;
    if (state == ItemState::Browse) return true;
    auto fail = [&](const QString &message, ItemField field) {
        ui().error(message);
        f = field;
        return false;
    };
    // The first failing check reports its error and sets the focus. Blank means empty after
    // trimming.
    if (blank(item.cikkszam)) return fail(QStringLiteral("Cikkszám megadása kötelező"), ItemField::Code);
    if (blank(item.cikkszam_nev)) return fail(QStringLiteral("Megnevezés megadása kötelező"), ItemField::Name);
    try {
        // Only a new row is checked for a taken code and a duplicate name. The name question only
        // warns: answering No returns false with the focus on the name, but shows no error
        // message.
        if (state == ItemState::Insert) {
            QSqlQuery q = store::run(d, QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam = ?"), {item.cikkszam});
            if (q.next())
                return fail(QStringLiteral("Ez a cikkszám már használatban van: ") + quoted(q.value(0).toString()), ItemField::Code);
            const QString same = sameNameItem(d, item.cikkszam_nev);
            if (!same.isEmpty()
                && !ui().question(QStringLiteral("Ilyen nevű cikk már van a rendszerben:\r\n") + same + QStringLiteral("\r\nFolytatod?"),
                                  QStringLiteral("Kérdés"))) {
                f = ItemField::Name;
                return false;
            }
        }
        // Category and unit are checked after the duplicate tests, so a new row with a taken code
        // reports that first.
        if (blank(item.kategoria)) return fail(QStringLiteral("Kategória megadása kötelező"), ItemField::Category);
        if (blank(item.mert)) return fail(QStringLiteral("Mértékegység megadása kötelező"), ItemField::Unit);
        SaveItem(d, s, item, state == ItemState::Insert);
    } catch (const DbError &e) {
        // A refused store shows the database text under msg::kBadInput and leaves the focus at
        // None.
        return fail(store::failureText(msg::kBadInput, e), ItemField::None);
    }
    return true;
}

void SaveItem(const QSqlDatabase &d, const TBeall &s, ItemRecord &item, bool isNew)
{
    // The rules run before either statement, so the adjusted values are written, and item carries
    // them back to the caller.
    applyItemTableRules(s, item);
    if (isNew) {
        // The typed stock is the item's first entry, booked with its card row.
        store::Transaction tx(d);
        // The card row goes in with stock 0, and BookOpeningStock then books the typed db as the
        // first entry. The commit is reached only when both succeed.
        store::run(d,
                   QStringLiteral("INSERT INTO cikkszam (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(kFields),
                   {item.cikkszam, item.cikkszam_nev, item.kategoria, textOrNull(item.szarmazas), item.mert,
                    textOrNull(item.megjegyzes), item.minkeszlet, item.kisker_ar, item.nyilv_ar, 0.0, item.fiktiv,
                    item.torolve, item.ugyfel, textOrNull(item.termekszam), textOrNull(item.hiperlink), item.arlistaba,
                    textOrNull(item.polc), item.ubeszar, item.dat_ubesz, item.sorszam, textOrNull(item.pgepnev),
                    item.pgepafa, item.pgepgyujto});
        BookOpeningStock(d, item.cikkszam, item.db, item.fiktiv);
        tx.commit();
        return;
    }
    // The update leaves db, ubeszar, dat_ubesz, sorszam and hiperlink as stored. The code is the
    // key, not a field that changes.
    QSqlQuery q = store::run(
        d,
        QStringLiteral("UPDATE cikkszam SET cikkszam_nev = ?, kategoria = ?, szarmazas = ?, mert = ?, minkeszlet = ?, "
                       "kisker_ar = ?, nyilv_ar = ?, fiktiv = ?, torolve = ?, ugyfel = ?, termekszam = ?, arlistaba = ?, "
                       "polc = ?, pgepnev = ?, pgepafa = ?, pgepgyujto = ? WHERE cikkszam = ?"),
        {item.cikkszam_nev, item.kategoria, textOrNull(item.szarmazas), item.mert, item.minkeszlet, item.kisker_ar,
         item.nyilv_ar, item.fiktiv, item.torolve, item.ugyfel, textOrNull(item.termekszam), item.arlistaba,
         textOrNull(item.polc), textOrNull(item.pgepnev), item.pgepafa, item.pgepgyujto, item.cikkszam});
    // No matched row means the item vanished after it was read. This is thrown as a DbError, like
    // a refused store.
    if (q.numRowsAffected() == 0) throw DbError(QStringLiteral("A cikk időközben törlődött: ") + item.cikkszam);
}

bool SoftDeleteItem(const QSqlDatabase &d, const TBeall &s, const QString &cikkszam)
{
    ItemRecord item;
    // The whole row is read and written back through SaveItem, so the table rules run on delete
    // too. A row removed in between throws DbError.
    if (!ReadItem(d, cikkszam, item)) return false;
    item.torolve = QStringLiteral("I");
    SaveItem(d, s, item, false);
    return true;
}

QString SupplierName(const QSqlDatabase &d, const QVariant &ugyfel)
{
    // A null supplier is looked up as id 0. Any id without a row gives the placeholder text.
    const int id = ugyfel.isNull() ? 0 : ugyfel.toInt();
    QSqlQuery q = store::run(d, QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = ?"), {id});
    return q.next() ? q.value(0).toString() : QStringLiteral("<nincs megadva>");
}

QStringList DistinctShelves(const QSqlDatabase &d)
{
    QStringList out;
    QSqlQuery q = store::run(d, QStringLiteral("SELECT DISTINCT polc FROM cikkszam ORDER BY polc"));
    // NULL shelves are skipped; DISTINCT gives each shelf once, sorted.
    while (q.next())
        if (!q.value(0).isNull()) out << q.value(0).toString();
    return out;
}

QStringList CodeTableValues(const QSqlDatabase &d, const QString &table)
{
    // Only the three code tables: the name goes into the SQL text.
    if (table != QLatin1String("szarmazas") && table != QLatin1String("kategoria") && table != QLatin1String("mert")) return {};
    QStringList out;
    // Each code table has one column named as the table itself.
    QSqlQuery q = store::run(d, QStringLiteral("SELECT %1 FROM %1 ORDER BY %1").arg(table));
    while (q.next()) out << q.value(0).toString();
    return out;
}

// ---- pictures --------------------------------------------------------------------------------

namespace {

QString pictureFolder(const QString &workFolder) { return QDir(workFolder).filePath(QStringLiteral("Kepek")); }

QString safeFileName(const QString &code)
{
    // '%' is escaped too, so an escaped code cannot collide with a code that already holds %XX.
    // For example, "A/B" becomes A%2FB, while "A%2FB" becomes A%252FB.
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|%");
    QString out;
    for (QChar c : code) {
        if (c.unicode() < 32 || c.unicode() == 127 || unsafe.contains(c))
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

// The path when it lies directly in Kepek; empty otherwise.
QString insidePath(const QString &workFolder, const QString &code)
{
    const QString path = ItemPicturePath(workFolder, code);
    if (path.isEmpty()) return {};
    const QFileInfo fi(path);
    // The picture's parent folder, made absolute and cleaned, must equal Kepek itself.
    if (QDir::cleanPath(fi.absolutePath()) != QDir::cleanPath(QFileInfo(pictureFolder(workFolder)).absoluteFilePath()))
        return {};
    return path;
}

// A picture that may be read: a plain file, not a link (which could point anywhere).
QString readablePath(const QString &workFolder, const QString &code)
{
    const QString path = insidePath(workFolder, code);
    if (path.isEmpty()) return {};
    const QFileInfo fi(path);
    // isFile follows links, so isSymLink is tested separately. A link, even one to a plain file,
    // does not count as a picture.
    return fi.isFile() && !fi.isSymLink() ? path : QString();
}

} // namespace

QString ItemPicturePath(const QString &workFolder, const QString &cikkszam)
{
    if (cikkszam.isEmpty()) return {};
    return pictureFolder(workFolder) + u'/' + safeFileName(cikkszam) + QStringLiteral(".jpg");
}

bool ItemPictureExists(const QString &workFolder, const QString &cikkszam)
{
    return !readablePath(workFolder, cikkszam).isEmpty();
}

bool StoreItemPicture(const QString &workFolder, const QString &cikkszam, const QString &source)
{
    // Kepek is created first, even when the code or the source turns out empty below.
    if (!QDir().mkpath(pictureFolder(workFolder))) return false;
    const QString path = insidePath(workFolder, cikkszam);
    if (path.isEmpty() || source.isEmpty()) return false;
    // Choosing the picture's own file counts as a success, with nothing copied.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) return true;
    // Copied beside the target first, so a failed copy leaves the old picture in place.
    const QString temp = pictureFolder(workFolder) + QStringLiteral("/.uj-") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    if (!QFile::copy(source, temp)) return false;
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Removing a link removes the link only; the new picture is always a plain file.
    const QFileInfo old(path);
    // exists() is false for a link whose target is gone, so isSymLink catches such links. The old
    // file is removed first because QFile::rename does not replace an existing file.
    if ((old.exists() || old.isSymLink()) && !QFile::remove(path)) {
        QFile::remove(temp);
        return false;
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

bool DeleteItemPicture(const QString &workFolder, const QString &cikkszam)
{
    const QString path = readablePath(workFolder, cikkszam);
    // readablePath gives empty for links, so a link is never removed here.
    return !path.isEmpty() && QFile::remove(path);
}

bool ChooseItemPicture(const QString &workFolder, const QString &cikkszam)
{
    if (cikkszam.isEmpty()) {
        ui().error(QStringLiteral("Cikkszám megadása nélkül nem lehet képet megadni."));
        return false;
    }
    const QString file = ui().openFileName(QStringLiteral("Kép választása (max 160*160px)"), QStringLiteral("JPEG kép (*.jpg)"));
    // A cancelled dialog gives an empty name and returns false without a message.
    return !file.isEmpty() && StoreItemPicture(workFolder, cikkszam, file);
}

bool AskDeleteItemPicture(const QString &workFolder, const QString &cikkszam)
{
    if (cikkszam.isEmpty()) {
        ui().error(QStringLiteral("Cikkszám megadása nélkül kép törlése nincs értelmezve."));
        return false;
    }
    // Without a readable picture, nothing is asked and false is returned.
    if (!ItemPictureExists(workFolder, cikkszam)) return false;
    if (!ui().question(QStringLiteral("Valóban töröljem a képet?"), QStringLiteral("Megerősítés"))) return false;
    return DeleteItemPicture(workFolder, cikkszam);
}

QRect PictureRect(const QSize &panel, const QSize &picture)
{
    if (picture.isEmpty() || panel.isEmpty()) return {};
    QSize size = picture;
    // Scaling starts when either side reaches the panel's. A 320x200 picture in a 160x120 panel
    // gets f = min(0.5, 0.6) = 0.5, so size 160x100 at (0, 10). A 100x50 picture stays as it is at
    // (30, 35).
    if (picture.width() >= panel.width() || picture.height() >= panel.height()) {
        const double f = std::min(double(panel.width()) / picture.width(), double(panel.height()) / picture.height());
        size = QSize(int(std::lround(picture.width() * f)), int(std::lround(picture.height() * f)));
    }
    return QRect(QPoint((panel.width() - size.width()) / 2, (panel.height() - size.height()) / 2), size);
}

} // namespace masterdata
