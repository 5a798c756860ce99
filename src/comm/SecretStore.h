#pragma once
// Where the SMTP password lives: never in the shared database file. The user's keyring through
// libsecret when a Secret Service runs on the session bus; otherwise a file in the user's own
// config folder, encrypted with a key kept beside it (both readable by the user only), so a copy
// of the shop's folder carries no password.
#include <QString>

namespace comm {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // False with a reason when it cannot be kept.
    virtual bool store(const QString &key, const QString &secret, QString *error) = 0;
    // Empty when there is none.
    virtual QString lookup(const QString &key) = 0;
    virtual void remove(const QString &key) = 0;
    virtual QString describe() const = 0;   // where the secret is kept, for the settings dialog
};

class KeyringSecretStore : public SecretStore {
public:
    bool store(const QString &key, const QString &secret, QString *error) override;
    QString lookup(const QString &key) override;
    void remove(const QString &key) override;
    QString describe() const override;
};

// mail.key (the key) and mail.secrets (the sealed secrets) in the folder, mode 0600.
class FileSecretStore : public SecretStore {
public:
    explicit FileSecretStore(const QString &folder) : m_folder(folder) {}
    bool store(const QString &key, const QString &secret, QString *error) override;
    QString lookup(const QString &key) override;
    void remove(const QString &key) override;
    QString describe() const override;

private:
    QString m_folder;
};

// True when the session bus has (or can start) a Secret Service.
bool secretServiceAvailable();

// The user's own config folder of the program (~/.config/QTX_Mirabox).
QString userConfigFolder();

// The store in use: chosen on first use (keyring when available), or the one a test installed.
SecretStore &secrets();
void setSecrets(SecretStore *store);

} // namespace comm
