/*
 * Hashes and checks passwords as libsodium argon2 strings, and makes sure the library is set up
 * before either call.
 */
#include "base/Password.h"

#include <sodium.h>
#include <stdexcept>

namespace admin {

static void initSodium()
{
    // The function-local static runs sodium_init once per process; if it fails, the failure is
    // kept, so every later call throws too.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium init failed");
}

QString hashPassword(const QString &password)
{
    initSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &password, const QString &stored)
{
    initSodium();
    const QByteArray h = stored.toLatin1();
    // A stored value without the argon2 prefix, such as plain or empty text, is rejected before
    // libsodium reads it.
    if (!h.startsWith("$argon2")) return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

} // namespace admin
