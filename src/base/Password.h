#pragma once
#include <QString>

namespace admin {
// Salted slow hash (argon2id) in libsodium's self-describing string form.
QString hashPassword(const QString &password);
// True when the password matches the stored hash. A stored value that is not a hash matches nothing.
bool verifyPassword(const QString &password, const QString &stored);
}
