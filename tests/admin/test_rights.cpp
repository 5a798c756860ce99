/*
 * Tests the rights gate CheckRight from outside. A table of actions, each with the right bits it
 * needs and its exact refusal text, is run against every combination of the four bits, while a
 * ScriptedInteraction records what the user would see. A second test walks rightRules() for
 * repeated action keys and counts the rules that need only the print bit. A third test checks a
 * session that may only print.
 */
#include "ScriptedInteraction.h"

#include "admin/Rights.h"
#include "store/Settings.h"

#include <QSet>

using namespace admin;

namespace {

// Builds a TBeall with only the four rights flags set from the arguments. The callers pass masked
// bits, and any nonzero masked bit converts to true.
TBeall session(bool admin, bool write, bool print, bool itemEdit)
{
    TBeall b;
    b.rendszergazda = admin;
    b.iras = write;
    b.nyomtathat = print;
    b.cikkszerkeszt = itemEdit;
    return b;
}

// One row of the table: the action key as passed to CheckRight, the bit set it needs (several bits
// mean all of them), and the single error text expected when it is refused.
struct Case {
    const char *action;
    unsigned needs;
    const char *message;
};

// Every family of the gate with its own text; the punctuation differences are deliberate.
const Case kCases[] = {
    {"aFelhasznalo", RightAdmin, "Nincs jogosultság a funkcióhoz."},
    {"aLevBeallit", RightAdmin, "Nincs jogosultság a funkcióhoz."},
    {"aBeallit", RightAdmin, "Nincs jogosultság a művelethez!"},
    {"aTulajdonos", RightAdmin, "Nincs jogosultság a művelethez!"},
    {"aSQL", RightAdmin, "Nincs jogosultság a művelethez."},
    {"aKeszletModosit", RightAdmin, "Nincs jogosultság a művelethez."},
    {"aUj@cassa", RightAdmin, "Nincs jogosultság a művelethez"},
    {"aUj@items", RightWrite, "Nincs jogosultság a művelethez!"},
    {"aSzerkeszt@items", RightWrite, "Nincs jogosultság a művelethez!"},
    {"aTorol@items", RightWrite, "Nincs jogosultság a művelethez!"},
    {"aKategoria", RightWrite, "Nincs jogosultság a művelethez!"},
    {"aMe", RightWrite, "Nincs jogosultság a művelethez!"},
    {"aSzarmazas", RightWrite, "Nincs jogosultság a művelethez!"},
    {"aKasszaTipus", RightWrite, "Nincs jogosultság a művelethez"},
    {"aUj@szarmazas", RightWrite, "Nincs jogosultság a művelethez!"},
    {"aTorol@kategoria", RightWrite, "Nincs jogosultság a művelethez!"},
    {"aSzerkeszt@mert", RightWrite, "Nincs jogosultság a művelethez!"},
    {"aTorol@cassatip", RightWrite, "Nincs jogosultság a művelethez."},
    {"aCikktorzsFrissit", RightWrite | RightItemEdit, "Nincs jogosultság a művelethez"},
    {"aCikkszamJavit", RightWrite | RightItemEdit, "Nincs jogosultság a művelethez"},
    {"aKeszlet", RightPrint, "Nincs jogosultság a művelethez"},
    {"aExcelbe", RightPrint, "Nincs jogosultság a művelethez"},
    {"aKassa", RightPrint, "Nincs jogosultság a művelethez"},
    {"aTop10", RightPrint, "Nincs jogosultság a művelethez"},
};

} // namespace

// Each action against all sixteen right combinations: allowed exactly when every needed right is
// there, and refused with its own text otherwise.
TEST(RightsGate, EveryActionAgainstEveryRightCombination)
{
    for (const Case &c : kCases) {
        // The loop takes masks 0 to 15 as every combination of the four right bits.
        for (unsigned mask = 0; mask < 16; ++mask) {
            // A fresh recorder for each run, so the text check sees only what this one CheckRight
            // call showed.
            ScriptedInteraction user;
            const TBeall s = session(mask & RightAdmin, mask & RightWrite, mask & RightPrint, mask & RightItemEdit);
            // Allowed only when every needed bit is in the mask. For a row needing write and item
            // edit, a mask holding only write gives (mask & needs) != needs, so a refusal is
            // expected.
            const bool expected = (mask & c.needs) == c.needs;
            EXPECT_EQ(CheckRight(QString::fromUtf8(c.action), s), expected) << c.action << " mask " << mask;
            // An allowed action must show nothing at all; a refused one must show exactly one
            // error, carrying the row's text.
            if (expected) EXPECT_TRUE(user.shown.isEmpty()) << c.action;
            else EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList{QString::fromUtf8(c.message)}) << c.action;
        }
    }
}

// That every key names a real action and every other action is open: the main window test
// RightsGate.TableIsCompleteAndUngatedActionsAreOpen, which has the action table.
TEST(RightsGate, NoKeyTwiceAndTheTwentyNinePrintActions)
{
    // Counts only rules whose needed set is exactly the print bit; a rule needing print together
    // with another bit is not counted.
    int print = 0;
    QSet<QString> seen;
    // A repeated key fails here at its second occurrence.
    for (const RightRule &r : rightRules()) {
        EXPECT_FALSE(seen.contains(r.action)) << qPrintable(r.action);
        seen.insert(r.action);
        if (r.rights == RightPrint) ++print;
    }
    EXPECT_EQ(print, 29);
}

TEST(RightsGate, PrintOnlyUserCannotAddItemButCanListStock)
{
    // The recorder catches the refusal from the first call; the second call is allowed and adds
    // nothing, so exactly one text is expected.
    ScriptedInteraction user;
    const TBeall s = session(false, false, true, false);
    EXPECT_FALSE(CheckRight(QStringLiteral("aUj@items"), s));
    EXPECT_TRUE(CheckRight(QStringLiteral("aKeszlet"), s));
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("Nincs jogosultság a művelethez!")});
}
