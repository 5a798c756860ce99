// Partner rows, the postcode-to-town rule and the picker's filter condition.
#include "TestSupport.h"
#include "masterdata/Partners.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QSet>

using namespace masterdata;

namespace {

// Adds nothing to DbTest; the helpers below write and query through store::db().
class PartnerTest : public testsupport::DbTest {};

// Saves a partner with only the name, kind, deleted flag, contact and phone set, and returns the
// key savePartner wrote back into p.ugyfel. The defaults make a live customer: vevo "I" is the
// kind the filter picks with customer=true, and torolve "I" would hide the row.
int addPartner(const QString &name, const QString &vevo = "I", const QString &torolve = "N", const QString &kapcsolat = {},
               const QString &telefon = {})
{
    Partner p;
    p.ugyfel_nev = name;
    p.vevo = vevo;
    p.torolve = torolve;
    p.kapcsolat = kapcsolat;
    p.telefon = telefon;
    savePartner(store::db(), p);
    return p.ugyfel;
}

// Runs partnerFilter's WHERE fragment with its own bind values against ugyfel and collects the
// names into a set, so the checks ignore row order.
QSet<QString> filtered(bool customer, const QString &text)
{
    const PartnerFilter f = partnerFilter(customer, text);
    QSqlQuery q = store::run("SELECT ugyfel_nev FROM ugyfel WHERE " + f.where, f.binds);
    QSet<QString> out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

} // namespace

TEST_F(PartnerTest, TownFollowsThePostcodeOnlyWhenEmptyOrTheDefault)
{
    // A second row of a known postcode: the first one stored wins.
    ExecSql("INSERT INTO irsz (irsz, varos) VALUES ('6720', 'Szeged-Belváros')");
    // Each row is traced with "Budapest" as the default town: 6720 with "Budapest" matches the
    // default exactly and becomes "Szeged", while "budapest" differs in case and is kept.
    const struct {
        const char *postcode, *town, *expected;
    } cases[] = {
        {"6720", "", "Szeged"},                 // empty town: filled
        {"6720", "Budapest", "Szeged"},         // the default town: replaced
        {"6720", "Vác", "Vác"},                 // typed by the user: kept
        {"6720", "budapest", "budapest"},       // differs from the default, if only in case
        {"9999", "", ""},                       // unknown postcode: no change
        {"9999", "Budapest", "Budapest"},
        {"672", "", ""},                        // exact postcode only, no prefix
        {"", "Budapest", "Budapest"},
    };
    for (const auto &c : cases) {
        // The trace names the failing row, since every case runs inside one test.
        SCOPED_TRACE(std::string(c.postcode) + " / " + c.town);
        EXPECT_EQ(townAfterPostcode(db(), QString::fromUtf8(c.postcode), QString::fromUtf8(c.town), "Budapest").toStdString(),
                  c.expected);
    }
}

// newPartner(false, …) gives a live non-customer with key -1 in the settings' default town. The
// first save assigns a key above 0, and saving the read-back row updates it in place, leaving one
// row. Deleting only sets torolve to "I", so readPartner still finds the row.
TEST_F(PartnerTest, NewPartnerIsLiveOfItsKindInTheDefaultTownAndRoundTrips)
{
    TBeall s;
    s.alapvaros = "Győr";
    Partner p = newPartner(false, s);
    EXPECT_EQ(p.vevo, "N");
    EXPECT_EQ(p.torolve, "N");
    EXPECT_EQ(p.cim_varos, "Győr");
    EXPECT_EQ(p.ugyfel, -1);
    p.ugyfel_nev = "Vasudvar Zrt.";
    p.mobil = "301234567";
    p.emil = "info@vasudvar.hu";
    savePartner(db(), p);
    ASSERT_GT(p.ugyfel, 0);

    Partner back = readPartner(db(), p.ugyfel);
    EXPECT_EQ(back.ugyfel_nev, "Vasudvar Zrt.");
    EXPECT_EQ(back.cim_varos, "Győr");
    EXPECT_EQ(back.vevo, "N");
    back.kapcsolat = "Szabó Anna";
    savePartner(db(), back);
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM ugyfel", 0), 1);
    EXPECT_EQ(readPartner(db(), p.ugyfel).kapcsolat, "Szabó Anna");

    deletePartner(db(), p.ugyfel);
    EXPECT_EQ(readPartner(db(), p.ugyfel).torolve, "I");
}

// A 51-character name is refused with a DbError that names the column; the failed save leaves the
// key at -1 and writes no row.
TEST_F(PartnerTest, StoreRefusesOverLongTextsNamingTheField)
{
    Partner p = newPartner(true, TBeall{});
    p.ugyfel_nev = QString(51, u'x');
    try {
        savePartner(db(), p);
        FAIL() << "stored";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("ugyfel_nev")) << e.message().toStdString();
    }
    EXPECT_EQ(p.ugyfel, -1);
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM ugyfel", 0), 0);
}

TEST_F(PartnerTest, FilterFindsTextInNameContactOrPhoneOfLivePartnersOfTheKind)
{
    // Fourteen partners are added; the deleted one and the supplier never match a customer search,
    // so an empty text finds 12. For "kov", "Kovács Péter" matches through the name, "Nagy Kft."
    // through the contact and "Szabó" through the phone, with letter case ignored.
    addPartner("Kovács Péter");
    addPartner("Nagy Kft.", "I", "N", "Kovácsné");
    addPartner("Szabó", "I", "N", {}, "KOV-123");
    addPartner("Tóth Bt.");
    addPartner("Kovács Törölt", "I", "I");
    addPartner("Kovács Beszállító", "N");
    addPartner("Kőműves Bt.");
    addPartner("KŐFARAGÓ ZRT");
    addPartner("50% Akció Kft.");
    addPartner("500 Ft-os bolt");
    addPartner("A_B Kft.");
    addPartner("AXB Kft.");
    addPartner("O'Brien Ltd.");
    addPartner("Back\\slash");

    using S = QSet<QString>;
    EXPECT_EQ(filtered(true, "kov"), (S{"Kovács Péter", "Nagy Kft.", "Szabó"}));
    EXPECT_EQ(filtered(false, "kov"), (S{"Kovács Beszállító"}));
    // Wildcards and quotes are found as typed.
    EXPECT_EQ(filtered(true, "50%"), (S{"50% Akció Kft."}));
    // The underscore and the percent sign must match only themselves: "a_b" leaves out "AXB Kft.",
    // and "%" finds just the one name that contains it.
    EXPECT_EQ(filtered(true, "a_b"), (S{"A_B Kft."}));
    EXPECT_EQ(filtered(true, "o'b"), (S{"O'Brien Ltd."}));
    EXPECT_EQ(filtered(true, "k\\s"), (S{"Back\\slash"}));
    EXPECT_EQ(filtered(true, "%"), (S{"50% Akció Kft."}));
    // Accented letters stored in either case.
    EXPECT_EQ(filtered(true, "kő"), (S{"Kőműves Bt.", "KŐFARAGÓ ZRT"}));
    EXPECT_EQ(filtered(true, "").size(), 12);
}

// Runs without a database. Storing drops the brackets, dashes and unfilled underscore places of
// the mask, so a half-typed number keeps its digits: "(30)12_-__-__" becomes "3012". Display puts
// the stored digits back into the mask and returns text of any other shape as it is.
TEST(PartnerMobile, StoredWithoutTheMaskLiterals)
{
    EXPECT_EQ(mobileForStore("(30)123-45-67"), "301234567");
    EXPECT_EQ(mobileForStore("()--"), "");
    EXPECT_EQ(mobileForStore("(30)12_-__-__"), "3012");
    EXPECT_EQ(mobileForDisplay("301234567"), "(30)123-45-67");
    EXPECT_EQ(mobileForDisplay("(20)987-65-43"), "(20)987-65-43");
    EXPECT_EQ(mobileForDisplay("+36 30 123 4567"), "+36 30 123 4567"); // not of the mask: as stored
    EXPECT_EQ(mobileForDisplay(""), "");
}
