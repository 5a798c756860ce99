#pragma once
// Users of the felhasznalo table: login, the login log, password change, storing and deleting.
// Passwords are kept as argon2id hashes (admin/Password.h), never as text.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

struct TBeall;

namespace admin {

constexpr int kMaxUserName = 15;
constexpr int kMaxPassword = 15;
inline const QString kLastAdministrator =
    QStringLiteral("Az utolsó rendszergazda nem törölhető, és a rendszergazda joga sem vehető el tőle: "
                   "előbb adj rendszergazda jogot egy másik felhasználónak.");

struct UserRecord {
    QString felhasznalo;
    bool rendszergazda = false;
    bool iras = false;
    bool nyomtathat = false;
    bool cikkszerkeszt = false;
};

// Exact, case-sensitive name and password check. On success fills *user (when given).
bool checkUser(const QSqlDatabase &d, const QString &name, const QString &password, UserRecord *user = nullptr);

// One press of OK in the login window: logs the attempt in naplo (typed name, time, 'I'/'N'),
// and on success sets the session's user and rights; on refusal shows
// "Érvénytelen felhasználó, vagy jelszó". Throws DbError when the store fails.
bool LoginAttempt(const QSqlDatabase &d, const QString &name, const QString &password, TBeall &session,
                  const QDateTime &now = QDateTime::currentDateTime());

// Login switched off: the administrator with every right.
void SetLoginOffSession(TBeall &session);

// "Új jelszó" of the login window: checks name and password (no log row), asks the new password
// twice and stores it. Returns true when the password was changed.
bool ChangePasswordFlow(const QSqlDatabase &d, const QString &name, const QString &password);

UserRecord readUser(const QSqlDatabase &d, const QString &name);

// "OK" of the user edit dialog. originalName is empty for a new user. With an existing user both
// password boxes left empty keep the stored password. Shows "Hiányos adat megadás" or
// "Hibás jelszó megadás" and returns false when the record is not stored.
bool SaveUser(const QSqlDatabase &d, const QString &originalName, const UserRecord &user,
              const QString &password, const QString &passwordAgain);

// Asks "Valóban töröljem a sort?" and deletes the user on Yes. Returns true when deleted.
// Neither SaveUser nor DeleteUser leaves the database without an administrator.
bool DeleteUser(const QSqlDatabase &d, const QString &name);

} // namespace admin
