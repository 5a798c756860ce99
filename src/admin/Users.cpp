#include "admin/Users.h"

#include "base/Interaction.h"
#include "base/Password.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QSqlQuery>

namespace admin {

// Turns a right or a login outcome into the I/N text stored in the tables.
static QString flag(bool b) { return b ? QStringLiteral("I") : QStringLiteral("N"); }

bool checkUser(const QSqlDatabase &d, const QString &name, const QString &password, UserRecord *user)
{
    // An empty name is refused without a query.
    if (name.isEmpty()) return false;
    QSqlQuery q = store::run(d, QStringLiteral("SELECT felhasznalo, jelszo, rendszergazda, iras, nyomtathat, cikkszerkeszt "
                                               "FROM felhasznalo WHERE felhasznalo = ?"), {name});
    while (q.next()) {
        // Compared again here: the name must match exactly, whatever collation the store uses.
        if (q.value(0).toString() != name) continue;
        // The first exactly matching row decides, and a wrong password returns false without
        // looking at any further row.
        if (!verifyPassword(password, q.value(1).toString())) return false;
        if (user) {
            user->felhasznalo = name;
            user->rendszergazda = q.value(2).toString() == QLatin1String("I");
            user->iras = q.value(3).toString() == QLatin1String("I");
            user->nyomtathat = q.value(4).toString() == QLatin1String("I");
            user->cikkszerkeszt = q.value(5).toString() == QLatin1String("I");
        }
        return true;
    }
    return false;
}

bool LoginAttempt(const QSqlDatabase &d, const QString &name, const QString &password, TBeall &session,
                  const QDateTime &now)
{
    UserRecord u;
    const bool ok = checkUser(d, name, password, &u);
    // Every attempt is logged before the outcome is shown, successful or not, with the typed name
    // cut to 50 characters.
    store::run(d, QStringLiteral("INSERT INTO naplo (felhasznalo, datum, sikeres) VALUES (?, ?, ?)"),
               {name.left(50), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), flag(ok)});
    if (!ok) {
        ui().error(QStringLiteral("Érvénytelen felhasználó, vagy jelszó"));
        return false;
    }
    // The session changes only after a successful check, so a refused attempt leaves the previous
    // user and rights in place.
    session.felhasznalo = u.felhasznalo;
    session.rendszergazda = u.rendszergazda;
    session.iras = u.iras;
    session.nyomtathat = u.nyomtathat;
    session.cikkszerkeszt = u.cikkszerkeszt;
    return true;
}

void SetLoginOffSession(TBeall &session)
{
    session.felhasznalo = QStringLiteral("rendszergazda");
    session.rendszergazda = session.iras = session.nyomtathat = session.cikkszerkeszt = true;
}

bool ChangePasswordFlow(const QSqlDatabase &d, const QString &name, const QString &password)
{
    // The current password is tested without writing a naplo row, unlike LoginAttempt.
    if (!checkUser(d, name, password)) {
        ui().error(QStringLiteral("Érvénytelen felhasználó, vagy jelszó"));
        return false;
    }
    QString first, second;
    // Cancelling either prompt returns false and leaves the stored password unchanged.
    if (!ui().askLine(QStringLiteral("Jelszó megadása"), QStringLiteral("Add meg az új jelszót"), QString(), first))
        return false;
    if (!ui().askLine(QStringLiteral("Megerősítés"), QStringLiteral("Add újra az új jelszót"), QString(), second))
        return false;
    if (first != second) {
        ui().error(QStringLiteral("A megadott jelszavak nem egyezőek"));
        return false;
    }
    // The password boxes hold 15 characters, so a longer password is kept as they would take it.
    store::run(d, QStringLiteral("UPDATE felhasznalo SET jelszo = ? WHERE felhasznalo = ?"),
               {hashPassword(first.left(kMaxPassword)), name});
    ui().info(QStringLiteral("Jelszó változtatás kész."));
    return true;
}

UserRecord readUser(const QSqlDatabase &d, const QString &name)
{
    // A name with no row yields the default record, with an empty name and every right false.
    UserRecord u;
    QSqlQuery q = store::run(d, QStringLiteral("SELECT felhasznalo, rendszergazda, iras, nyomtathat, cikkszerkeszt "
                                               "FROM felhasznalo WHERE felhasznalo = ?"), {name});
    if (q.next()) {
        u.felhasznalo = q.value(0).toString();
        u.rendszergazda = q.value(1).toString() == QLatin1String("I");
        u.iras = q.value(2).toString() == QLatin1String("I");
        u.nyomtathat = q.value(3).toString() == QLatin1String("I");
        u.cikkszerkeszt = q.value(4).toString() == QLatin1String("I");
    }
    return u;
}

namespace {

// With login on, a database without an administrator can no longer open its users window.
bool isLastAdministrator(const QSqlDatabase &d, const QString &name)
{
    // True only when no other administrator exists and the named user is one. If a is the only
    // administrator, a gives 0 others and 1 self, so true; a non-administrator b gives 0 self, so
    // false.
    return SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM felhasznalo WHERE rendszergazda = 'I' AND felhasznalo <> ?"), 0, {name}) == 0
        && SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM felhasznalo WHERE rendszergazda = 'I' AND felhasznalo = ?"), 0, {name}) > 0;
}

} // namespace

bool SaveUser(const QSqlDatabase &d, const QString &originalName, const UserRecord &user,
              const QString &password, const QString &passwordAgain)
{
    const bool isNew = originalName.isEmpty();
    // Keeping the stored password needs an existing user with both boxes empty, so a new user
    // always needs a password.
    const bool keepPassword = !isNew && password.isEmpty() && passwordAgain.isEmpty();
    const QString incomplete = QStringLiteral("Hiányos adat megadás");
    if (!keepPassword && password.isEmpty()) {
        ui().error(incomplete);
        return false;
    }
    if (!keepPassword && password != passwordAgain) {
        ui().error(QStringLiteral("Hibás jelszó megadás"));
        return false;
    }
    // A name of only spaces, a name over 15 characters and a password over 15 characters all get
    // the same incomplete-data message.
    if (user.felhasznalo.trimmed().isEmpty() || user.felhasznalo.size() > kMaxUserName || password.size() > kMaxPassword) {
        ui().error(incomplete);
        return false;
    }
    try {
        // The order matches the rights columns of both the INSERT and the UPDATE statements.
        const QVariantList rights = {flag(user.rendszergazda), flag(user.iras), flag(user.nyomtathat), flag(user.cikkszerkeszt)};
        if (isNew) {
            store::run(d, QStringLiteral("INSERT INTO felhasznalo (felhasznalo, jelszo, rendszergazda, iras, nyomtathat, "
                                         "cikkszerkeszt, olvasas) VALUES (?, ?, ?, ?, ?, ?, 'N')"),
                       QVariantList{user.felhasznalo, hashPassword(password)} + rights);
            return true;
        }
        store::Transaction tr(d);
        // Only an edit that takes the administrator right away is tested. An edit that keeps the
        // right needs no test.
        if (!user.rendszergazda && isLastAdministrator(d, originalName)) {
            tr.rollback();
            ui().error(kLastAdministrator);
            return false;
        }
        // Keyed by originalName, so the same statement renames the user and sets the rights.
        QSqlQuery q = keepPassword
            ? store::run(d, QStringLiteral("UPDATE felhasznalo SET felhasznalo = ?, rendszergazda = ?, iras = ?, "
                                           "nyomtathat = ?, cikkszerkeszt = ? WHERE felhasznalo = ?"),
                         QVariantList{user.felhasznalo} + rights + QVariantList{originalName})
            : store::run(d, QStringLiteral("UPDATE felhasznalo SET felhasznalo = ?, jelszo = ?, rendszergazda = ?, "
                                           "iras = ?, nyomtathat = ?, cikkszerkeszt = ? WHERE felhasznalo = ?"),
                         QVariantList{user.felhasznalo, hashPassword(password)} + rights + QVariantList{originalName});
        // Another workstation may have deleted the user meanwhile.
        if (q.numRowsAffected() == 1) {
            tr.commit();
            return true;
        }
    } catch (const DbError &) {
        // A duplicate name or a field the store refuses.
    }
    // Reached after a DbError or when the update changed no row, in both cases without a commit.
    ui().error(incomplete);
    return false;
}

bool DeleteUser(const QSqlDatabase &d, const QString &name)
{
    if (!ui().question(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"))) return false;
    // Checked again under the write lock: the box above may have waited while another
    // workstation changed the users.
    {
        store::Transaction tr(d);
        // A non-administrator, or an administrator while another one remains, is deleted in the
        // same transaction as the test.
        if (!isLastAdministrator(d, name)) {
            store::run(d, QStringLiteral("DELETE FROM felhasznalo WHERE felhasznalo = ?"), {name});
            tr.commit();
            return true;
        }
    }
    // The box comes after the rollback: a modal box must not hold the write lock.
    ui().error(kLastAdministrator);
    return false;
}

} // namespace admin
