#pragma once
// The rights gate: which of the session's four rights an action needs, and what the user is told
// without them. One table serves every window; callers pass the action key and go on only when
// CheckRight returns true.
//
// Action keys (a window-specific action carries its window after '@'):
//   rendszergazda   aFelhasznalo, aLevBeallit                         "Nincs jogosultság a funkcióhoz."
//                   aBeallit, aTulajdonos (owner data dialog)         "Nincs jogosultság a művelethez!"
//                   aSQL, aKeszletModosit                             "Nincs jogosultság a művelethez."
//                   aUj@cassa (cash box window, new entry)            "Nincs jogosultság a művelethez"
//   iras            aUj@items, aSzerkeszt@items, aTorol@items (main window, item tab),
//                   aKategoria, aMe, aSzarmazas                       "Nincs jogosultság a művelethez!"
//                   aKasszaTipus                                      "Nincs jogosultság a művelethez"
//                   aUj@, aSzerkeszt@, aTorol@ + szarmazas|kategoria|mert  (lookup lists)
//                                                                     "Nincs jogosultság a művelethez!"
//                   aUj@cassatip, aSzerkeszt@cassatip, aTorol@cassatip "Nincs jogosultság a művelethez."
//   iras+cikkszerkeszt  aCikktorzsFrissit, aCikkszamJavit             "Nincs jogosultság a művelethez"
//   nyomtathat      aExcelbe, aKeszlet, aEgycikkMozog, aVevoVesz, aVevoOssz, aBevetSzall, aBevetOssz,
//                   aVevoLista, aBeszLista, aHtml, aVevoAdatlap, aVevoBeszAdatlap, aMozgCikk,
//                   aCikkKarton, aCikkKartonBongeszo, aVevoCsakEgy, aCsakEgyBesz, aVevoForg,
//                   aBeszallForg, aArlista, aKassa, aKasszaNyom, aKeszletValtozas, aChKeszletKat,
//                   aChArbevKat, aChArbev, aMiTortent, aErtIdoszak, aTop10
//                                                                     "Nincs jogosultság a művelethez"
// Any other key is open to every user.
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TBeall;

namespace admin {

enum Right : unsigned {
    RightAdmin = 1,      // rendszergazda
    RightWrite = 2,      // iras
    RightPrint = 4,      // nyomtathat
    RightItemEdit = 8,   // cikkszerkeszt
};

struct RightRule {
    QString action;
    unsigned rights;     // all of these are needed
    QString message;
};

// The whole gate, in table order.
const QList<RightRule> &rightRules();
// The rule of an action key, or nullptr when the action is open to everyone.
const RightRule *findRightRule(const QString &action);

// True when the session has every right of the mask.
bool hasRights(const TBeall &session, unsigned rights);

// The gate: true when the action may run for the session's user; otherwise the rule's message
// in the error box and false.
bool CheckRight(const QString &action, const TBeall &session);
bool CheckRight(const QString &action);   // for Beall()

// The gate again at the moment a dialog stores (OK of the settings, owner and mail settings):
// the rights are read afresh from the database (login off: every right; login on: the session
// user's row), so a right taken away since the dialog opened stops the store with the message.
bool CheckRightAgain(const QSqlDatabase &d, const QString &action, const TBeall &session);

} // namespace admin
