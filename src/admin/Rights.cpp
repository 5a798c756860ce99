/*
 * Turns one table of action keys into the rights gate. buildRules fills the list once,
 * findRightRule indexes it by key, and hasRights compares a rule's mask with the four flags of a
 * TBeall. CheckRight judges the rights the session already holds, while CheckRightAgain also
 * rereads them from the database before a store. A key with no rule passes both gates silently,
 * and a refusal shows its rule's message in the error box.
 */
#include "admin/Rights.h"

#include "admin/Users.h"
#include "base/Interaction.h"
#include "base/Messages.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QHash>

namespace admin {

namespace {

// The texts differ on purpose: each family of windows has always said it its own way.
const QString kFunkcio = QStringLiteral("Nincs jogosultság a funkcióhoz.");
const QString kFelkialt = QStringLiteral("Nincs jogosultság a művelethez!");
const QString kPont = QStringLiteral("Nincs jogosultság a művelethez.");

QList<RightRule> buildRules()
{
    QList<RightRule> r;
    // Appends one rule per key with the same mask and message, so a group of keys shares one line
    // of the table.
    auto add = [&r](const QStringList &actions, unsigned rights, const QString &msg) {
        for (const QString &a : actions) r.append({a, rights, msg});
    };
    add({QStringLiteral("aFelhasznalo"), QStringLiteral("aLevBeallit")}, RightAdmin, kFunkcio);
    add({QStringLiteral("aBeallit"), QStringLiteral("aTulajdonos")}, RightAdmin, kFelkialt);
    add({QStringLiteral("aSQL"), QStringLiteral("aKeszletModosit")}, RightAdmin, kPont);
    add({QStringLiteral("aUj@cassa")}, RightAdmin, msg::kNoRight);

    add({QStringLiteral("aUj@items"), QStringLiteral("aSzerkeszt@items"), QStringLiteral("aTorol@items"),
         QStringLiteral("aKategoria"), QStringLiteral("aMe"), QStringLiteral("aSzarmazas")},
        RightWrite, kFelkialt);
    add({QStringLiteral("aKasszaTipus")}, RightWrite, msg::kNoRight);
    // Builds the nine lookup-list keys by joining each action prefix with each list name, for
    // example aTorol@mert.
    for (const char *list : {"szarmazas", "kategoria", "mert"})
        for (const char *act : {"aUj@", "aSzerkeszt@", "aTorol@"})
            add({QLatin1String(act) + QLatin1String(list)}, RightWrite, kFelkialt);
    add({QStringLiteral("aUj@cassatip"), QStringLiteral("aSzerkeszt@cassatip"), QStringLiteral("aTorol@cassatip")},
        RightWrite, kPont);

    // Both bits must be held: the mask 2|8 = 10 refuses a user who has iras but not cikkszerkeszt.
    add({QStringLiteral("aCikktorzsFrissit"), QStringLiteral("aCikkszamJavit")}, RightWrite | RightItemEdit, msg::kNoRight);

    add({QStringLiteral("aExcelbe"), QStringLiteral("aKeszlet"), QStringLiteral("aEgycikkMozog"),
         QStringLiteral("aVevoVesz"), QStringLiteral("aVevoOssz"), QStringLiteral("aBevetSzall"),
         QStringLiteral("aBevetOssz"), QStringLiteral("aVevoLista"), QStringLiteral("aBeszLista"),
         QStringLiteral("aHtml"), QStringLiteral("aVevoAdatlap"), QStringLiteral("aVevoBeszAdatlap"),
         QStringLiteral("aMozgCikk"), QStringLiteral("aCikkKarton"), QStringLiteral("aCikkKartonBongeszo"),
         QStringLiteral("aVevoCsakEgy"), QStringLiteral("aCsakEgyBesz"), QStringLiteral("aVevoForg"),
         QStringLiteral("aBeszallForg"), QStringLiteral("aArlista"), QStringLiteral("aKassa"),
         QStringLiteral("aKasszaNyom"), QStringLiteral("aKeszletValtozas"), QStringLiteral("aChKeszletKat"),
         QStringLiteral("aChArbevKat"), QStringLiteral("aChArbev"), QStringLiteral("aMiTortent"),
         QStringLiteral("aErtIdoszak"), QStringLiteral("aTop10")},
        RightPrint, msg::kNoRight);
    return r;
}

} // namespace

const QList<RightRule> &rightRules()
{
    static const QList<RightRule> rules = buildRules();
    return rules;
}

const RightRule *findRightRule(const QString &action)
{
    // Built on the first lookup from the static list, so the stored indexes stay valid for the
    // life of the program. QHash::insert keeps the last index when two rules share a key.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QList<RightRule> &rules = rightRules();
        for (int i = 0; i < rules.size(); ++i) h.insert(rules[i].action, i);
        return h;
    }();
    const auto it = index.constFind(action);
    // Points into the static list rather than a copy, so the rule stays usable after the call.
    return it == index.constEnd() ? nullptr : &rightRules()[*it];
}

bool hasRights(const TBeall &s, unsigned rights)
{
    // Each set bit of the mask is tested against its own flag, so a mask of 0 passes every
    // session.
    if ((rights & RightAdmin) && !s.rendszergazda) return false;
    if ((rights & RightWrite) && !s.iras) return false;
    if ((rights & RightPrint) && !s.nyomtathat) return false;
    if ((rights & RightItemEdit) && !s.cikkszerkeszt) return false;
    return true;
}

bool CheckRight(const QString &action, const TBeall &session)
{
    const RightRule *rule = findRightRule(action);
    // A key without a rule is an open action, so it passes here with no message.
    if (!rule || hasRights(session, rule->rights)) return true;
    ui().error(rule->message);
    return false;
}

bool CheckRight(const QString &action) { return CheckRight(action, Beall()); }

bool CheckRightAgain(const QSqlDatabase &d, const QString &action, const TBeall &session)
{
    const RightRule *rule = findRightRule(action);
    if (!rule) return true;
    // When beallit has no row, the empty default is not I, so the recheck treats login as off and
    // grants every right.
    const bool loginOn =
        SqlText(d, QStringLiteral("SELECT vanbelep FROM beallit ORDER BY az LIMIT 1"), QString()) == QLatin1String("I");
    TBeall now;
    if (loginOn) {
        // A user whose row has gone since login reads back with every right false, so any ruled
        // action is then refused.
        const UserRecord u = readUser(d, session.felhasznalo);
        now.rendszergazda = u.rendszergazda;
        now.iras = u.iras;
        now.nyomtathat = u.nyomtathat;
        now.cikkszerkeszt = u.cikkszerkeszt;
    } else {
        SetLoginOffSession(now);
    }
    // The session's own rights still count: a right never granted is not granted by a re-read.
    if (hasRights(session, rule->rights) && hasRights(now, rule->rights)) return true;
    ui().error(rule->message);
    return false;
}

} // namespace admin
