/*
 * Holds a working copy of the settings while the dialog is open and stores it without any window.
 * The constructor seeds the copy from the running values and reloads the stored record over it,
 * keeping a second copy of that opening state. check tests values against the beallit field
 * definitions, the number pictures, the item table and the folders. store then runs the right
 * recheck, check, the record store and the INI update, in that order.
 */
#include "admin/SettingsEdit.h"

#include "admin/Rights.h"
#include "base/IniFile.h"
#include "base/Interaction.h"
#include "base/NumberFormat.h"
#include "store/ServerDatabase.h"
#include "store/Schema.h"
#include "store/SettingsChange.h"
#include "store/Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

namespace admin {

namespace {

// Captions of the text fields, for the width message.
struct TextCaption {
    // Member pointer into TBeall, paired with the beallit field name used to find its width and
    // character rules.
    QString TBeall::*member;
    const char *field;
    const char *caption;
};

const TextCaption kTexts[] = {
    {&TBeall::alapvaros, "alapvaros", "Alapértelmezett város"},
    {&TBeall::szallmegj, "szallmegj", "Megjegyzés a szállítólevélen"},
    {&TBeall::formatdb, "formatdb", "mennyiség formátuma"},
    {&TBeall::formatft, "formatft", "pénzformátum"},
    {&TBeall::autocikkszammaszk, "autocikkszammaszk", "Cikkszám maszk"},
    {&TBeall::sendername, "sendername", "küldő neve"},
    {&TBeall::senderemil, "senderemil", "e-mail cím"},
};

} // namespace

bool pictureShowsDigits(const QString &picture)
{
    // 0 and a value with every digit: a picture that shows none of them formats nothing.
    for (const double sample : {1234567.891, -1234567.891, 0.0}) {
        // Every sample must format to text with at least one digit, so a picture has to show
        // positive, negative and zero values.
        const QString text = FormatFloat(picture, sample);
        bool digit = false;
        for (const QChar c : text) digit = digit || c.isDigit();
        if (!digit) return false;
    }
    return true;
}

SettingsEdit::SettingsEdit(const QSqlDatabase &d, const TBeall &live) : values(live), m_db(d)
{
    // values starts from live so the INI-held members keep their running values. LoadSettings then
    // brings in the record as it is stored now.
    LoadSettings(d, values);
    m_opened = values;
}

QString SettingsEdit::quickSaleCustomerName() const
{
    // An id of 0 or below skips the query. An id with no ugyfel row also yields an empty name.
    if (values.gyorsugyfel <= 0) return {};
    return SqlText(m_db, QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel=?"), QString(), {values.gyorsugyfel});
}

void SettingsEdit::pickQuickSaleCustomer(int id)
{
    // Ids of 0 and below are ignored, so a picker returning -1 keeps the current partner.
    if (id > 0) values.gyorsugyfel = id;
}

QStringList SettingsEdit::itemFieldChoices() const
{
    QStringList fields;
    const QSqlRecord r = m_db.record(QStringLiteral("cikkszam"));
    for (int i = 0; i < r.count(); ++i) fields << r.fieldName(i).toLower();
    fields.sort();
    // The leading empty entry, added after sorting the lowercased cikkszam column names, lets a
    // free column be cleared.
    fields.prepend(QString());
    return fields;
}

QString SettingsEdit::check() const
{
    const store::TableDef *t = store::tableDef(QStringLiteral("beallit"));
    for (const TextCaption &c : kTexts) {
        // Without a beallit table definition t is null, and the width and character tests are
        // skipped for every field.
        const store::FieldDef *f = t ? t->field(QLatin1String(c.field)) : nullptr;
        // A width of 0 means no limit. With a width of 20, a 21-character city is refused with 20
        // in the message.
        if (f && f->width > 0 && (values.*c.member).size() > f->width)
            return QStringLiteral("A(z) „%1” legfeljebb %2 karakter lehet.").arg(QString::fromUtf8(c.caption)).arg(f->width);
        // Said here in the dialog's words; the store would refuse the same characters.
        if (f && store::refusesCharacters(*f, values.*c.member))
            return f->keepsLineBreaks()
                ? QStringLiteral("A(z) „%1” a sortörésen kívül nem tartalmazhat vezérlő karaktert.").arg(QString::fromUtf8(c.caption))
                : QStringLiteral("A(z) „%1” nem tartalmazhat sortörést.").arg(QString::fromUtf8(c.caption));
    }
    if (!pictureShowsDigits(values.formatdb))
        return QStringLiteral("Hibás mennyiség formátum: „%1”\r\nA formátum nem mutat számjegyet.").arg(values.formatdb);
    if (!pictureShowsDigits(values.formatft))
        return QStringLiteral("Hibás pénzformátum: „%1”\r\nA formátum nem mutat számjegyet.").arg(values.formatft);
    const QString m[] = {values.m1, values.m2, values.m3, values.m4, values.m5};
    // An empty free column is allowed. Any other must name an existing cikkszam field and is
    // reported by its 1-based position.
    for (int i = 0; i < 5; ++i)
        if (!m[i].isEmpty() && !store::isField(m_db, QStringLiteral("cikkszam"), m[i]))
            return QStringLiteral("Ismeretlen cikktörzs mező a(z) %1. szabad oszlopban: %2").arg(i + 1).arg(m[i]);
    if (values.alapszallhat < 0 || values.szallpld < 0)
        return QStringLiteral("A szállítási határidő és a példányszám nem lehet negatív.");
    const struct { QString TBeall::*member; const char *caption; } folders[] = {
        {&TBeall::databaseFolder, "Adatbázis elérési útvonala"},
        {&TBeall::archivePath, "Adatbázis mentés útvonala"},
        {&TBeall::htmlPath, "HTML exportok mappája"},
        {&TBeall::printerPdfPath, "Elektronikus másolatok mappája"}};
    for (const auto &f : folders) {
        const QString &folder = values.*f.member;
        if (folder == m_opened.*f.member) continue;
        // A changed folder passes when it is empty, an existing directory, or a server entry
        // rather than a path.
        if (!folder.isEmpty() && !QFileInfo(folder).isDir() && !store::isServerEntry(folder))
            return QStringLiteral("A mappa nem létezik (%1):\r\n%2").arg(QString::fromUtf8(f.caption), folder);
    }
    return {};
}

bool SettingsEdit::store(TBeall &live, IniFile *ini)
{
    // The right is tested before the values, so a user whose right was taken away gets the rights
    // message, not a value problem.
    if (!CheckRightAgain(m_db, QStringLiteral("aBeallit"), live)) return false;
    const QString problem = check();
    if (!problem.isEmpty()) {
        ui().error(problem);
        return false;
    }
    try {
        store::changeSettings(m_db, values, live);
    } catch (const DbError &e) {
        ui().error(QStringLiteral("A beállítások mentése sikertelen\r\n") + e.message());
        return false;
    }
    // These INI-held members are copied only after the record store succeeded, so a thrown DbError
    // leaves them in live as they were.
    live.databaseFolder = values.databaseFolder;   // only the archive reads it; the database stays open where it is
    live.archivePath = values.archivePath;
    live.htmlPath = values.htmlPath;
    live.printerSzallLev = values.printerSzallLev;
    live.printerEgyeb = values.printerEgyeb;
    live.printerPdf = values.printerPdf;
    live.printerPdfPath = values.printerPdfPath;
    if (ini) {
        // Remembered for the next start as well, so a printer chosen here is not lost at exit.
        const QString P = QStringLiteral("Printers");
        ini->writeString(P, QStringLiteral("SzallLev"), live.printerSzallLev);
        ini->writeString(P, QStringLiteral("Egyeb"), live.printerEgyeb);
        ini->writeString(P, QStringLiteral("Pdf"), live.printerPdf);
        ini->writeString(P, QStringLiteral("PdfPath"), live.printerPdfPath);
    }
    ui().warning(QStringLiteral("Lehetséges, hogy a program újraindítása szükséges."));
    return true;
}

} // namespace admin
