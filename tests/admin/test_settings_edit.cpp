// The settings dialog's edit and the owner data, headless: every field round trip, the picture
// check, the free columns, the right checked again at OK, and the owner row made when missing.
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "admin/OwnerEdit.h"
#include "admin/SettingsEdit.h"
#include "base/IniFile.h"
#include "store/Owner.h"
#include "store/SettingsChange.h"
#include "store/Sql.h"

#include <QDir>

using admin::SettingsEdit;

namespace {

// field, value typed in the dialog, value expected in the beallit row
struct RoundTrip {
    // Matched against the names in store::editedSettingsFields(), and also used by column() as the
    // beallit column to read back.
    const char *field;
    // A bool, int or string matching the kind of member the field points at; after storing, get()
    // on live must return an equal value.
    QVariant typed;
    QString stored;
};

// Writes v into the TBeall member the field points at, choosing by which pointer-to-member kind
// the variant holds. Anything that is neither a bool nor an int member is taken as a QString
// member.
void set(TBeall &b, const store::SettingsField &f, const QVariant &v)
{
    if (auto flag = std::get_if<bool TBeall::*>(&f.member)) b.**flag = v.toBool();
    else if (auto num = std::get_if<int TBeall::*>(&f.member)) b.**num = v.toInt();
    else b.*std::get<QString TBeall::*>(f.member) = v.toString();
}

// Linear search by name; it returns nullptr for an unknown name, which the round-trip test asserts
// against.
const store::SettingsField *fieldOf(const char *name)
{
    for (const store::SettingsField &f : store::editedSettingsFields())
        if (qstrcmp(f.name, name) == 0) return &f;
    return nullptr;
}

// Reads the member back as a QVariant of the same kind that set() writes, so it compares equal to
// the typed value.
QVariant get(const TBeall &b, const store::SettingsField &f)
{
    if (auto flag = std::get_if<bool TBeall::*>(&f.member)) return b.**flag;
    if (auto num = std::get_if<int TBeall::*>(&f.member)) return b.**num;
    return b.*std::get<QString TBeall::*>(f.member);
}

} // namespace

// live holds the session settings loaded from the test database, ini receives what store writes to
// the ini file, and folders supplies a real, existing directory for the path settings.
class SettingsEditTest : public testsupport::DbTest {
protected:
    ScriptedInteraction user;
    TBeall live;
    IniFile ini;
    QTemporaryDir folders;

    // Runs the base set-up before LoadSettings reads through db().
    void SetUp() override
    {
        DbTest::SetUp();
        LoadSettings(db(), live);
        live.databaseFolder = folder();
    }
    // Reads one beallit column as text, with NULL returned as "<null>" so it cannot be mistaken
    // for an empty value. The field name is pasted into the SQL text, so only the fixed names used
    // in these tests go through it.
    QString column(const char *field)
    {
        return SqlText(db(), QStringLiteral("SELECT %1 FROM beallit").arg(QLatin1String(field)), QStringLiteral("<null>"));
    }
};

TEST_F(SettingsEditTest, EveryFieldIsStoredAndReadBackAtOnce)
{
    // A real customer row, so the stored quick-sale id can be resolved back to the name "Bolti
    // vevő" further down.
    const int customer = store::run(db(), QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, vevo, torolve) VALUES ('Bolti vevő', 'I', 'N')"))
                             .lastInsertId()
                             .toInt();
    const RoundTrip cases[] = {
        {"szallevvanar", false, "N"}, {"arnemkell", true, "I"},        {"kellkassza", true, "I"},
        {"datmodosit", true, "I"},    {"alapvaros", "Győr", "Győr"},  {"usemapi", true, "I"},
        {"szinez", false, "N"},       {"teljeskep", true, "I"},       {"gyorsugyfel", customer, QString::number(customer)},
        {"alapszallhat", 15, "15"},   {"szallpld", 3, "3"},           {"szallmegj", "Fizetés 8 napon belül,\r\nátutalással.", "Fizetés 8 napon belül,\r\nátutalással."},
        {"aregyezo", true, "I"},      {"utolsoar", true, "I"},        {"lehetnegativ", true, "I"},
        {"formatdb", "0.00", "0.00"}, {"formatft", "#,##0 Ft", "#,##0 Ft"}, {"m1", "polc", "polc"},
        {"m2", "", ""},               {"m3", "termekszam", "termekszam"}, {"m4", "db", "db"},
        {"m5", "kisker_ar", "kisker_ar"}, {"autocikkszam", true, "I"}, {"autocikkszammaszk", "AB000", "AB000"},
        {"vanbelep", true, "I"},      {"vanpenztargep", true, "I"},   {"sendername", "Bolt", "Bolt"},
        {"senderemil", "bolt@pelda.hu", "bolt@pelda.hu"},
    };
    // Ties the table to the field list: a field added to editedSettingsFields() without a row here
    // fails the test.
    ASSERT_EQ(std::size(cases), size_t(store::editedSettingsFields().size()));

    SettingsEdit edit(db(), live);
    for (const RoundTrip &c : cases) {
        const store::SettingsField *f = fieldOf(c.field);
        ASSERT_TRUE(f) << c.field;
        set(edit.values, *f, c.typed);
    }
    // Paths and printer names are set outside the field table. The paths use the existing
    // temporary folder so the folder check passes.
    edit.values.htmlPath = folders.path();
    edit.values.archivePath = folders.path();
    edit.values.printerEgyeb = QStringLiteral("Irodai");
    edit.values.printerSzallLev = QStringLiteral("Raktári");
    edit.values.printerPdf = QStringLiteral("PDF");
    edit.values.printerPdfPath = folders.path();
    // On a refusal, the recorded texts are printed to show the reason.
    ASSERT_TRUE(edit.store(live, &ini)) << user.texts().join('|').toStdString();
    // A successful store shows exactly one notice.
    EXPECT_EQ(user.texts(), QStringList{"Lehetséges, hogy a program újraindítása szükséges."});

    // Each field is checked twice: in the beallit row, and in live, so store must also update the
    // session it is given.
    for (const RoundTrip &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(column(c.field), c.stored);
        EXPECT_EQ(get(live, *fieldOf(c.field)), c.typed);
    }
    EXPECT_EQ(SettingsEdit(db(), live).quickSaleCustomerName(), "Bolti vevő");
    EXPECT_EQ(live.htmlPath, folders.path());
    EXPECT_EQ(live.archivePath, folders.path());
    EXPECT_EQ(live.printerEgyeb, "Irodai");
    // The delivery-note printer and the PDF folder are checked in the ini file's Printers section
    // rather than in the table.
    EXPECT_EQ(ini.readString("Printers", "SzallLev"), "Raktári");
    EXPECT_EQ(ini.readString("Printers", "PdfPath"), folders.path());
}

TEST_F(SettingsEditTest, PicturesThatShowNoDigitsAndUnknownColumnsAreRefused)
{
    const struct {
        QString formatdb, formatft, m1;
        QString message;   // empty: accepted
    } cases[] = {
        {"### ### ##0.###", "### ### ##0.##", "kategoria", ""},
        {"", "0.00", "", ""},
        {"abc", "0", "", "Hibás mennyiség formátum: „abc”\r\nA formátum nem mutat számjegyet."},
        {"0", "\"Ft\"", "", "Hibás pénzformátum: „\"Ft\"”\r\nA formátum nem mutat számjegyet."},
        {"0", "0;;", "", ""},
        {"0", "0", "nincs_ilyen", "Ismeretlen cikktörzs mező a(z) 1. szabad oszlopban: nincs_ilyen"},
        {"0", "0", "cikkszam; DROP TABLE beallit", "Ismeretlen cikktörzs mező a(z) 1. szabad oszlopban: cikkszam; DROP TABLE beallit"},
        {"0123456789012345", "0", "", "A(z) „mennyiség formátuma” legfeljebb 15 karakter lehet."},
        {"0\t0", "0", "", "A(z) „mennyiség formátuma” nem tartalmazhat sortörést."},
    };
    // Expected outcomes: a picture showing no digit is refused, as are an unknown column name in
    // m1 (reported as slot 1), a 16-character picture against the 15-character limit, and a tab in
    // a picture; an empty quantity picture and "0;;" pass.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formatdb.toStdString() + " / " + c.formatft.toStdString() + " / " + c.m1.toStdString());
        // A fresh edit for each case, so values from the previous case do not carry over.
        SettingsEdit edit(db(), live);
        edit.values.formatdb = c.formatdb;
        edit.values.formatft = c.formatft;
        edit.values.m1 = c.m1;
        EXPECT_EQ(edit.check(), c.message);
    }
    // The delivery note remark is edited as several lines: only its line breaks are let through.
    SettingsEdit remark(db(), live);
    // The tab is refused even though the CR LF in the same remark is let through.
    remark.values.szallmegj = QStringLiteral("első sor\r\nmásodik\tsor");
    EXPECT_EQ(remark.check(), QStringLiteral("A(z) „Megjegyzés a szállítólevélen” a sortörésen kívül nem tartalmazhat vezérlő karaktert."));

    // A refused store leaves the row alone and says why once.
    const QString before = column("formatft");
    SettingsEdit edit(db(), live);
    edit.values.formatft = QStringLiteral("Ft");
    // "Ft" shows no digit. store refuses it, shows one error and leaves the row unchanged.
    EXPECT_FALSE(edit.store(live, &ini));
    EXPECT_EQ(user.texts("error").size(), 1);
    EXPECT_EQ(column("formatft"), before);
}

TEST_F(SettingsEditTest, OnlyAFolderChangedToOneThatDoesNotExistIsRefused)
{
    // The folders the program runs with are missing (a default never made, a stick pulled out):
    // the other settings can still be stored.
    const QString gone = QDir(folders.path()).filePath(QStringLiteral("nincs"));
    // All three folder settings in live point at a path that does not exist. An edit that leaves
    // them as they are still passes check() and store().
    live.htmlPath = gone;
    live.archivePath = gone;
    live.printerPdfPath = gone;
    SettingsEdit unchanged(db(), live);
    unchanged.values.alapvaros = QStringLiteral("Pécs");
    EXPECT_EQ(unchanged.check(), QString());
    EXPECT_TRUE(unchanged.store(live, &ini)) << user.texts().join('|').toStdString();

    // Changing a folder to a missing one is refused with a message naming the setting, followed by
    // the typed path; changing it to an existing folder or to empty is accepted.
    const struct { QString TBeall::*member; QString typed; QString message; } cases[] = {
        {&TBeall::htmlPath, QDir(gone).filePath("html"), QStringLiteral("A mappa nem létezik (HTML exportok mappája):\r\n")},
        {&TBeall::archivePath, QDir(gone).filePath("arch"), QStringLiteral("A mappa nem létezik (Adatbázis mentés útvonala):\r\n")},
        {&TBeall::printerPdfPath, QDir(gone).filePath("pdf"), QStringLiteral("A mappa nem létezik (Elektronikus másolatok mappája):\r\n")},
        {&TBeall::htmlPath, folders.path(), QString()},
        {&TBeall::htmlPath, QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        SettingsEdit edit(db(), live);
        edit.values.*c.member = c.typed;
        // The expected text is the row's prefix with the typed path appended, e.g. the HTML prefix
        // followed by the path ending in nincs/html.
        EXPECT_EQ(edit.check(), c.message.isEmpty() ? QString() : c.message + c.typed);
    }
}

TEST_F(SettingsEditTest, ARightTakenAwayMeanwhileStopsTheStore)
{
    // The user logged in as an administrator; another workstation then took the right away.
    ExecSql(db(), QStringLiteral("UPDATE beallit SET vanbelep='I'"));
    // The felhasznalo row for bela has rendszergazda 'N' while live still claims the right, so
    // store consults the table and refuses.
    ExecSql(db(), QStringLiteral("INSERT INTO felhasznalo (felhasznalo, jelszo, iras, rendszergazda, nyomtathat, cikkszerkeszt) "
                                 "VALUES ('bela', 'x', 'I', 'N', 'I', 'I')"));
    live.felhasznalo = QStringLiteral("bela");
    live.rendszergazda = true;
    SettingsEdit edit(db(), live);
    edit.values.alapvaros = QStringLiteral("Pécs");
    EXPECT_FALSE(edit.store(live, &ini));
    EXPECT_EQ(user.texts(), QStringList{"Nincs jogosultság a művelethez!"});
    // The column still holds the value it had before the test.
    EXPECT_EQ(column("alapvaros"), "Budapest");

    store::OwnerRecord o = store::readOwner(db());
    o.tulajdonos = QStringLiteral("Más Kft.");
    // StoreOwner is refused in the same situation and leaves the owner name unchanged.
    EXPECT_FALSE(admin::StoreOwner(db(), o, live));
    EXPECT_EQ(store::readOwner(db()).tulajdonos, "Saját cég neve");

    // Granting the flag in the table lets the same edit object store, and live picks up the new
    // city.
    ExecSql(db(), QStringLiteral("UPDATE felhasznalo SET rendszergazda='I' WHERE felhasznalo='bela'"));
    EXPECT_TRUE(edit.store(live, &ini));
    EXPECT_EQ(live.alapvaros, "Pécs");
}

TEST_F(SettingsEditTest, OwnerRowIsMadeWhenMissingAndTheNameFollowsAtOnce)
{
    // With no owner row, StoreOwner has to insert one.
    ExecSql(db(), QStringLiteral("DELETE FROM tulajdonos"));
    store::OwnerRecord o;
    o.tulajdonos = QStringLiteral("Árvíztűrő Kft.");
    o.adoszam = QStringLiteral("12345678241");
    o.tcim = QStringLiteral("Telep utca 2.");
    ASSERT_TRUE(admin::StoreOwner(db(), o, live)) << user.texts().join('|').toStdString();
    // The session's owner name changes at once, and exactly one row exists afterwards.
    EXPECT_EQ(live.tulajdonos, "Árvíztűrő Kft.");
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM tulajdonos"), -1), 1);
    EXPECT_EQ(store::readOwner(db()).tcim, "Telep utca 2.");

    // Twelve characters exceed the 11-character limit: refused with one error, and the stored tax
    // number is kept.
    o.adoszam = QStringLiteral("123456789012");
    EXPECT_FALSE(admin::StoreOwner(db(), o, live));
    EXPECT_EQ(user.texts("error"), QStringList{"A(z) „adószám” legfeljebb 11 karakter lehet."});
    EXPECT_EQ(store::readOwner(db()).adoszam, "12345678241");
}
