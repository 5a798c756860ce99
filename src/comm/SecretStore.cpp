// libsecret's GLib headers first: Qt's "signals" keyword would break their struct members.
#include <libsecret/secret.h>

#include "comm/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sodium.h>
#include <unistd.h>

namespace comm {

namespace {

// One string attribute, "account", carries the passwordKey value, and a null-named entry ends the
// list. The static keeps the schema alive for every libsecret call.
const SecretSchema *schema()
{
    static const SecretSchema s = {"hu.qtx.Mirabox.Smtp",
                                   SECRET_SCHEMA_NONE,
                                   {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// Takes ownership of the GError and frees it; a null error gives a generic message.
QString takeError(GError *e)
{
    if (!e) return QStringLiteral("ismeretlen hiba");
    const QString text = QString::fromUtf8(e->message);
    g_error_free(e);
    return text;
}

// Written beside the target with mode 0600 from the start, then renamed into place.
bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QByteArray tmp = QFile::encodeName(path + QStringLiteral(".tmp"));
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    qint64 done = 0;
    // The loop continues after short writes; a return of 0 or -1 ends it as a failure.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) ok = false;
        else done += n;
    }
    // fsync and a checked close come before the rename, so the renamed file already holds every
    // byte.
    if (ok) ok = ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    // rename replaces the target in one step, so a reader sees the old file or the new one, never
    // a partial one.
    if (ok) ok = ::rename(tmp.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        if (error) *error = QString::fromLocal8Bit(strerror(errno)) + QStringLiteral(": ") + path;
        ::unlink(tmp.constData());
    }
    return ok;
}

} // namespace

// ---- keyring ----------------------------------------------------------------------------------

bool KeyringSecretStore::store(const QString &key, const QString &secret, QString *error)
{
    GError *e = nullptr;
    const QByteArray k = key.toUtf8(), s = secret.toUtf8();
    const bool ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, "QTX Mirabox SMTP", s.constData(),
                                               nullptr, &e, "account", k.constData(), nullptr);
    // takeError frees e when an error text is asked for; otherwise it is freed here.
    if (!ok && error) *error = takeError(e);
    else if (e) g_error_free(e);
    return ok;
}

QString KeyringSecretStore::lookup(const QString &key)
{
    GError *e = nullptr;
    const QByteArray k = key.toUtf8();
    // Any error is dropped, so a failed lookup and a missing secret both return empty, and
    // readMailSettings then falls back to the old column.
    gchar *p = secret_password_lookup_sync(schema(), nullptr, &e, "account", k.constData(), nullptr);
    if (e) g_error_free(e);
    if (!p) return {};
    const QString s = QString::fromUtf8(p);
    secret_password_free(p);
    return s;
}

void KeyringSecretStore::remove(const QString &key)
{
    GError *e = nullptr;
    const QByteArray k = key.toUtf8();
    // A failure to clear is ignored; remove reports nothing.
    secret_password_clear_sync(schema(), nullptr, &e, "account", k.constData(), nullptr);
    if (e) g_error_free(e);
}

QString KeyringSecretStore::describe() const { return QStringLiteral("a felhasználó kulcstartójában"); }

// ---- file -------------------------------------------------------------------------------------

namespace {

// One line per entry: the base64 key, a tab, then the base64 sealed value. Lines with no tab after
// the first byte, such as the empty last line, are skipped, and a missing file gives an empty
// hash.
QHash<QString, QByteArray> readSealed(const QString &file)
{
    QHash<QString, QByteArray> h;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return h;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const int tab = line.indexOf('\t');
        if (tab > 0) h.insert(QString::fromUtf8(QByteArray::fromBase64(line.left(tab))), QByteArray::fromBase64(line.mid(tab + 1)));
    }
    return h;
}

bool writeSealed(const QString &file, const QHash<QString, QByteArray> &h, QString *error)
{
    QByteArray out;
    // The whole file is rewritten with every entry each time.
    for (auto it = h.cbegin(); it != h.cend(); ++it) out += it.key().toUtf8().toBase64() + '\t' + it.value().toBase64() + '\n';
    return writePrivateFile(file, out, error);
}

} // namespace

bool FileSecretStore::store(const QString &key, const QString &secret, QString *error)
{
    if (sodium_init() < 0) {
        if (error) *error = QStringLiteral("a titkosító könyvtár nem indítható");
        return false;
    }
    if (!QDir().mkpath(m_folder)) {
        if (error) *error = QStringLiteral("a mappa nem hozható létre: ") + m_folder;
        return false;
    }
    // The folder is limited to its owner before any key or secret is written into it.
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString keyFile = QDir(m_folder).filePath(QStringLiteral("mail.key"));
    QByteArray k;
    {
        QFile f(keyFile);
        if (f.open(QIODevice::ReadOnly)) k = f.readAll();
    }
    // A missing or wrong-sized key file gets a new random key. Secrets sealed under the old key
    // then fail to open, and lookup returns empty for them.
    if (k.size() != crypto_secretbox_KEYBYTES) {
        k.resize(crypto_secretbox_KEYBYTES);
        crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(k.data()));
        if (!writePrivateFile(keyFile, k, error)) return false;
    }
    const QByteArray plain = secret.toUtf8();
    // The layout is the nonce, then the MAC and ciphertext. With libsodium's 24-byte nonce and
    // 16-byte MAC, an 8-byte password seals to 48 bytes.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          plain.size(), nonce, reinterpret_cast<const unsigned char *>(k.constData()));
    const QString file = QDir(m_folder).filePath(QStringLiteral("mail.secrets"));
    // Read, change, write: other keys' entries are kept, and the same key is replaced.
    QHash<QString, QByteArray> h = readSealed(file);
    h.insert(key, sealed);
    return writeSealed(file, h, error);
}

QString FileSecretStore::lookup(const QString &key)
{
    if (sodium_init() < 0) return {};
    QFile f(QDir(m_folder).filePath(QStringLiteral("mail.key")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray k = f.readAll();
    const QByteArray sealed = readSealed(QDir(m_folder).filePath(QStringLiteral("mail.secrets"))).value(key);
    // The plaintext length; a key not in the file gives an empty value, so len is negative and
    // lookup returns empty.
    const qint64 len = sealed.size() - qint64(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    if (k.size() != crypto_secretbox_KEYBYTES || len < 0) return {};
    QByteArray plain(len, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    // The MAC is verified before decrypting; a wrong key or altered bytes make the call fail, and
    // nothing is returned.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(k.constData()))
        != 0)
        return {};
    return QString::fromUtf8(plain);
}

void FileSecretStore::remove(const QString &key)
{
    const QString file = QDir(m_folder).filePath(QStringLiteral("mail.secrets"));
    QHash<QString, QByteArray> h = readSealed(file);
    // The file is rewritten only when the key was there, and a write failure is ignored.
    if (h.remove(key)) writeSealed(file, h, nullptr);
}

QString FileSecretStore::describe() const
{
    return QStringLiteral("titkosítva a felhasználó saját mappájában (%1)").arg(QDir::toNativeSeparators(m_folder));
}

// ---- choice -----------------------------------------------------------------------------------

bool secretServiceAvailable()
{
    // Without a session bus GLib would try to start one; that is not ours to do.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;
    GError *e = nullptr;
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &e);
    if (!bus) {
        if (e) g_error_free(e);
        return false;
    }
    auto ask = [bus](const char *method, GVariant *args) -> GVariant * {
        return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    };
    bool found = false;
    // Asks first whether a running process owns the secrets name, then whether the bus can
    // activate one. Each call waits at most 2000 ms.
    if (GVariant *r = ask("NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"))) {
        gboolean owned = false;
        g_variant_get(r, "(b)", &owned);
        found = owned;
        g_variant_unref(r);
    }
    if (!found) {
        if (GVariant *r = ask("ListActivatableNames", nullptr)) {
            GVariantIter *it = nullptr;
            const gchar *name = nullptr;
            g_variant_get(r, "(as)", &it);
            while (g_variant_iter_loop(it, "&s", &name))
                if (g_strcmp0(name, "org.freedesktop.secrets") == 0) found = true;
            g_variant_iter_free(it);
            g_variant_unref(r);
        }
    }
    // Drops the reference that g_bus_get_sync returned.
    g_object_unref(bus);
    return found;
}

QString userConfigFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("QTX_Mirabox"));
}

namespace {
SecretStore *&installed()
{
    // A store put in through setSecrets; it is not owned here.
    static SecretStore *s = nullptr;
    return s;
}
} // namespace

SecretStore &secrets()
{
    // An installed store takes priority. Otherwise the choice is made once, on the first call: the
    // keyring when the service answers, else the encrypted file store. That choice is kept for the
    // rest of the process.
    if (installed()) return *installed();
    static std::unique_ptr<SecretStore> chosen;
    if (!chosen) {
        if (secretServiceAvailable()) chosen = std::make_unique<KeyringSecretStore>();
        else chosen = std::make_unique<FileSecretStore>(userConfigFolder());
    }
    return *chosen;
}

// Passing null brings back the chosen store. The caller keeps ownership and must keep the store
// alive while it is installed.
void setSecrets(SecretStore *store) { installed() = store; }

} // namespace comm
