/*
 * Tests the user administration against a seeded database that holds one user, the administrator.
 * Covered are login attempts and the naplo rows they write, the rights a login copies into the
 * session, the password change driven by scripted answers, and the save and delete rules for user
 * records. ScriptedInteraction stands in for the user: it records the texts shown and hands out
 * the queued answers to prompts in order. The Users fixture adds helpers that read a stored
 * password hash, read the log rows in insertion order, and add a user who may only print.
 */
#include "ScriptedInteraction.h"
#include "TestSupport.h"

#include "admin/Users.h"
#include "base/Password.h"
#include "store/Settings.h"
#include "store/Sql.h"

using namespace admin;

namespace {

const QString kAdmin = QStringLiteral("rendszergazda");
const QString kAdminPw = QStringLiteral("mirabox");   // the seed's initial password
// Shown both for an unknown name and for a wrong password.
const QString kInvalid = QStringLiteral("Érvénytelen felhasználó, vagy jelszó");

class Users : public testsupport::DbTest {
protected:
    // Returns the stored jelszo value for a name, bound as a parameter; the tests compare it
    // before and after a change and check its prefix.
    QString hashOf(const QString &name)
    {
        return SqlText(QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = ?"), {}, {name});
    }
    // Log rows as name|datum|sikeres, ordered by the naplo column so the attempts appear in the
    // order they were made.
    QStringList logRows()
    {
        QStringList rows;
        QSqlQuery q = store::run(QStringLiteral("SELECT felhasznalo, datum, sikeres FROM naplo ORDER BY naplo"));
        while (q.next()) rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
        return rows;
    }
    // Anna has only the print flag set to 'I'. Her password is stored through hashPassword, so the
    // login checks can verify it.
    void addPrintOnlyUser()
    {
        ExecSql(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, jelszo, rendszergazda, iras, nyomtathat, cikkszerkeszt, olvasas) "
                               "VALUES ('Anna', ?, 'N', 'N', 'I', 'N', 'N')"), {hashPassword(QStringLiteral("titok"))});
    }
};

} // namespace

TEST_F(Users, WrongThenRightLoginLogsBothAttempts)
{
    ScriptedInteraction user;
    TBeall s;
    // Fixed times passed to LoginAttempt make the logged datum values predictable.
    const QDateTime t1(QDate(2026, 3, 1), QTime(8, 5, 9));
    const QDateTime t2(QDate(2026, 3, 1), QTime(8, 5, 30));

    EXPECT_FALSE(LoginAttempt(db(), kAdmin, QStringLiteral("rossz"), s, t1));
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList{kInvalid});
    EXPECT_TRUE(LoginAttempt(db(), kAdmin, kAdminPw, s, t2));
    // The successful login shows nothing more: the earlier error is the only item shown.
    EXPECT_EQ(user.shown.size(), 1);
    // The failed attempt is logged with N and the success with I, both under the typed name.
    EXPECT_EQ(logRows(), (QStringList{QStringLiteral("rendszergazda|2026-03-01 08:05:09|N"),
                                      QStringLiteral("rendszergazda|2026-03-01 08:05:30|I")}));
    EXPECT_EQ(s.felhasznalo, kAdmin);
    EXPECT_TRUE(s.rendszergazda && s.iras && s.nyomtathat && s.cikkszerkeszt);
}

TEST_F(Users, NameAndPasswordAreCaseSensitiveAndUnknownNamesLogged)
{
    ScriptedInteraction user;
    TBeall s;
    // Four refusals: a name differing only in case, a password differing only in case, an unknown
    // name, and an empty name. Each writes a log row, including the name that has no felhasznalo
    // row.
    EXPECT_FALSE(LoginAttempt(db(), QStringLiteral("Rendszergazda"), kAdminPw, s));
    EXPECT_FALSE(LoginAttempt(db(), kAdmin, QStringLiteral("MIRABOX"), s));
    EXPECT_FALSE(LoginAttempt(db(), QStringLiteral("senki"), QString(), s));
    EXPECT_FALSE(LoginAttempt(db(), QString(), QString(), s));
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList(4, kInvalid));
    const QStringList rows = logRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Rendszergazda|")) && rows[0].endsWith(QStringLiteral("|N")));
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("senki|")));
}

TEST_F(Users, LoginTakesTheUsersOwnRights)
{
    addPrintOnlyUser();
    ScriptedInteraction user;
    // The assertions below show that the login cleared the flags Anna lacks.
    TBeall s;   // starts with every right, as with the login switched off
    ASSERT_TRUE(LoginAttempt(db(), QStringLiteral("Anna"), QStringLiteral("titok"), s));
    EXPECT_EQ(s.felhasznalo, QStringLiteral("Anna"));
    EXPECT_FALSE(s.rendszergazda);
    EXPECT_FALSE(s.iras);
    EXPECT_TRUE(s.nyomtathat);
    EXPECT_FALSE(s.cikkszerkeszt);

    // Switching the login off gives the administrator's name and every right back.
    SetLoginOffSession(s);
    EXPECT_EQ(s.felhasznalo, kAdmin);
    EXPECT_TRUE(s.rendszergazda && s.iras && s.nyomtathat && s.cikkszerkeszt);
}

TEST_F(Users, PasswordChangeRefusalsAndSuccess)
{
    const QString before = hashOf(kAdmin);
    {
        ScriptedInteraction user;   // wrong current password: no prompt, no log row
        EXPECT_FALSE(ChangePasswordFlow(db(), kAdmin, QStringLiteral("rossz")));
        EXPECT_EQ(user.texts(), QStringList{kInvalid});
    }
    {
        ScriptedInteraction user;
        // Answers are used in prompt order; two different answers lead to both prompts followed by
        // the mismatch error.
        user.answers << QStringLiteral("uj1") << QStringLiteral("uj2");
        EXPECT_FALSE(ChangePasswordFlow(db(), kAdmin, kAdminPw));
        EXPECT_EQ(user.texts(), (QStringList{QStringLiteral("Add meg az új jelszót"), QStringLiteral("Add újra az új jelszót"),
                                             QStringLiteral("A megadott jelszavak nem egyezőek")}));
    }
    {
        ScriptedInteraction user;   // cancelling the second prompt stops quietly
        user.answers << QStringLiteral("uj1") << QVariant();
        EXPECT_FALSE(ChangePasswordFlow(db(), kAdmin, kAdminPw));
        EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList());
    }
    // None of the three refused attempts changed the stored hash.
    EXPECT_EQ(hashOf(kAdmin), before);
    {
        ScriptedInteraction user;
        user.answers << QStringLiteral("Uj-Jelszo") << QStringLiteral("Uj-Jelszo");
        EXPECT_TRUE(ChangePasswordFlow(db(), kAdmin, kAdminPw));
        EXPECT_EQ(user.texts(QStringLiteral("info")), QStringList{QStringLiteral("Jelszó változtatás kész.")});
    }
    // ChangePasswordFlow writes no naplo rows, even when the current password was wrong.
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(checkUser(db(), kAdmin, QStringLiteral("Uj-Jelszo")));
    EXPECT_FALSE(checkUser(db(), kAdmin, kAdminPw));
    // The new password is stored as an Argon2id encoded hash.
    EXPECT_TRUE(hashOf(kAdmin).startsWith(QStringLiteral("$argon2id$")));
}

TEST_F(Users, SaveRulesRefuseBadInput)
{
    UserRecord u{QStringLiteral("Bela"), false, true, false, false};
    const QString incomplete = QStringLiteral("Hiányos adat megadás");
    const QString mismatch = QStringLiteral("Hibás jelszó megadás");
    // Each case refuses with one message. A missing name, a name or password of 16 characters, a
    // taken name, or a new user without a password give "incomplete"; two boxes that differ, even
    // only in case, give "mismatch". For an existing user, only the second box filled is
    // "incomplete", and only the first is "mismatch".
    struct Case { QString original; QString name; QString pw, pw2; QString message; } cases[] = {
        {{}, QStringLiteral("Bela"), {}, {}, incomplete},                           // new user needs a password
        {{}, QStringLiteral("Bela"), QStringLiteral("a"), QStringLiteral("b"), mismatch},
        {{}, QStringLiteral("Bela"), QStringLiteral("abc"), QStringLiteral("ABC"), mismatch},
        {{}, QString(), QStringLiteral("a"), QStringLiteral("a"), incomplete},
        {{}, QStringLiteral("x").repeated(16), QStringLiteral("a"), QStringLiteral("a"), incomplete},
        {{}, QStringLiteral("Bela"), QStringLiteral("p").repeated(16), QStringLiteral("p").repeated(16), incomplete},
        {{}, kAdmin, QStringLiteral("a"), QStringLiteral("a"), incomplete},         // name taken
        {kAdmin, kAdmin, {}, QStringLiteral("a"), incomplete},                    // one box only
        {kAdmin, kAdmin, QStringLiteral("a"), {}, mismatch},
    };
    for (const Case &c : cases) {
        ScriptedInteraction user;
        u.felhasznalo = c.name;
        EXPECT_FALSE(SaveUser(db(), c.original, u, c.pw, c.pw2)) << qPrintable(c.name) << qPrintable(c.pw);
        EXPECT_EQ(user.texts(), QStringList{c.message}) << qPrintable(c.name) << qPrintable(c.pw);
    }
    // No refused save inserted a row.
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM felhasznalo"), -1), 1);
}

TEST_F(Users, SaveNewEditAndDelete)
{
    ScriptedInteraction user;
    UserRecord u{QStringLiteral("Bela"), false, true, true, false};
    // Fifteen characters are accepted, one below the 16 that is refused above.
    ASSERT_TRUE(SaveUser(db(), {}, u, QStringLiteral("x").repeated(15), QStringLiteral("x").repeated(15)));
    // The four flags given in u come out as NIIN in column order, and olvasas is stored as N.
    EXPECT_EQ(SqlText(QStringLiteral("SELECT rendszergazda || iras || nyomtathat || cikkszerkeszt || olvasas FROM felhasznalo "
                                     "WHERE felhasznalo = 'Bela'"), {}), QStringLiteral("NIINN"));
    const QString hash = hashOf(QStringLiteral("Bela"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));

    // Both password boxes empty: rights and name change, the password stays.
    u.felhasznalo = QStringLiteral("Béla");
    u.cikkszerkeszt = true;
    u.iras = false;
    ASSERT_TRUE(SaveUser(db(), QStringLiteral("Bela"), u, {}, {}));
    // The row is found by its old name and renamed, and the hash is left untouched.
    EXPECT_EQ(hashOf(QStringLiteral("Béla")), hash);
    const UserRecord back = readUser(db(), QStringLiteral("Béla"));
    EXPECT_FALSE(back.iras);
    EXPECT_TRUE(back.nyomtathat && back.cikkszerkeszt);
    EXPECT_TRUE(user.shown.isEmpty());

    // The first delete question is answered no, so nothing is removed; the second is confirmed.
    user.answers << false << true;
    EXPECT_FALSE(DeleteUser(db(), QStringLiteral("Béla")));
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM felhasznalo"), -1), 2);
    EXPECT_TRUE(DeleteUser(db(), QStringLiteral("Béla")));
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM felhasznalo"), -1), 1);
    EXPECT_EQ(user.texts(QStringLiteral("question")), QStringList(2, QStringLiteral("Valóban töröljem a sort?")));
    // Saving a user another workstation deleted meanwhile is refused.
    EXPECT_FALSE(SaveUser(db(), QStringLiteral("Béla"), u, {}, {}));
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList{QStringLiteral("Hiányos adat megadás")});
}

TEST_F(Users, TheLastAdministratorCanBeNeitherDeletedNorDemoted)
{
    ScriptedInteraction user;
    // Picks the seeded administrator.
    const QString admin = SqlText(QStringLiteral("SELECT felhasznalo FROM felhasznalo WHERE rendszergazda = 'I'"), {});
    ASSERT_FALSE(admin.isEmpty());
    UserRecord demoted{admin, false, true, true, true};
    // Demoting and deleting the only administrator both fail with kLastAdministrator, the delete
    // even after a yes to its question.
    EXPECT_FALSE(SaveUser(db(), admin, demoted, {}, {}));
    user.answers << true;
    EXPECT_FALSE(DeleteUser(db(), admin));
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList(2, kLastAdministrator));
    EXPECT_EQ(SqlText(QStringLiteral("SELECT rendszergazda FROM felhasznalo WHERE felhasznalo = ?"), {}, {admin}), QStringLiteral("I"));

    // With a second administrator the first may go.
    UserRecord second{QStringLiteral("Masodik"), true, true, true, true};
    // With a second administrator the first can be demoted. Masodik is then the only
    // administrator, so deleting Masodik is refused while the demoted user can be deleted.
    ASSERT_TRUE(SaveUser(db(), {}, second, QStringLiteral("jelszo"), QStringLiteral("jelszo")));
    EXPECT_TRUE(SaveUser(db(), admin, demoted, {}, {}));
    user.answers << true;
    EXPECT_FALSE(DeleteUser(db(), QStringLiteral("Masodik")));
    user.answers << true;
    EXPECT_TRUE(DeleteUser(db(), admin));
}
