// The SMTP settings: the row holds no password, the secret file is the user's alone and sealed,
// and the checks of the settings dialog.
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "comm/MailSettings.h"
#include "comm/SecretStore.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>

using namespace comm;

// Tests storing and reading the SMTP settings through a FileSecretStore kept under a temporary
// home folder. StoreMailSettings writes the mail row without the password and puts the password in
// the store, and readMailSettings joins them back. ScriptedInteraction records the error that a
// refused value shows. The tests check what lands in the row and on disk, how a password still
// left in the row is carried over, and which values are refused.
class MailSettingsTest : public testsupport::DbTest {
protected:
    ScriptedInteraction user;
    QTemporaryDir home;
    // The secret files live in a folder of this name inside the temporary home.
    QString config() const { return QDir(home.path()).filePath(QStringLiteral("QTX_Mirabox")); }
};

TEST_F(MailSettingsTest, ThePasswordLivesSealedInTheUsersFolderNotInTheDatabase)
{
    FileSecretStore secrets(config());
    const MailSettings s{"smtp.pelda.hu", 587, "bolt", "Titkos-Jelszó-42", "Bolt <bolt@pelda.hu>"};
    ASSERT_TRUE(StoreMailSettings(db(), s, secrets)) << user.texts().join('|').toStdString();

    // COALESCE turns NULL into an empty string, so either one counts as no password. The fallback
    // text appears only when no row exists.
    EXPECT_EQ(SqlText(db(), QStringLiteral("SELECT COALESCE(pwd, '') FROM mail"), QStringLiteral("<no row>")), "");
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM mail"), -1), 1);
    const MailSettings back = readMailSettings(db(), secrets);
    EXPECT_EQ(back.host, s.host);
    EXPECT_EQ(back.port, 587);
    EXPECT_EQ(back.username, s.username);
    EXPECT_EQ(back.password, s.password);
    EXPECT_EQ(back.sender, s.sender);

    for (const char *name : {"mail.key", "mail.secrets"}) {
        SCOPED_TRACE(name);
        QFile f(QDir(config()).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Neither file may hold the password as plain text, and neither may be readable or
        // writable by group or others.
        EXPECT_FALSE(f.readAll().contains("Titkos"));
        EXPECT_EQ(f.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);
    }
    // Another user (no key) reads nothing; a new password replaces the old, an empty one removes it.
    EXPECT_EQ(FileSecretStore(QDir(home.path()).filePath("mas")).lookup(passwordKey(s)), "");
    MailSettings changed = s;
    changed.password = QStringLiteral("új");
    ASSERT_TRUE(StoreMailSettings(db(), changed, secrets));
    EXPECT_EQ(readMailSettings(db(), secrets).password, "új");
    changed.password.clear();
    ASSERT_TRUE(StoreMailSettings(db(), changed, secrets));
    EXPECT_EQ(readMailSettings(db(), secrets).password, "");
}

TEST_F(MailSettingsTest, APasswordLeftInTheRowIsUsedUntilTheSettingsAreStored)
{
    FileSecretStore secrets(config());
    // The password sits in pwd while the secret store holds nothing yet.
    ExecSql(db(), QStringLiteral("INSERT INTO mail (host, port, username, pwd, Emil) VALUES ('h', 25, 'u', 'regi', 'a@b.hu')"));
    MailSettings s = readMailSettings(db(), secrets);
    EXPECT_EQ(s.password, "regi");
    ASSERT_TRUE(StoreMailSettings(db(), s, secrets));
    // Storing moves the password out: pwd is emptied, while reading still returns the same
    // password from the store.
    EXPECT_EQ(SqlText(db(), QStringLiteral("SELECT pwd FROM mail"), QString()), "");
    EXPECT_EQ(readMailSettings(db(), secrets).password, "regi");
}

TEST_F(MailSettingsTest, BadValuesAreRefusedAndNothingIsStored)
{
    FileSecretStore secrets(config());
    // A line break in any field, a port outside 1 to 65535 (0 and 70000 here) and a sender that is
    // not an address are each refused with one message.
    const struct {
        MailSettings s;
        QString message;
    } cases[] = {
        {{"smtp.pelda.hu\r\nRCPT TO:<x@y.hu>", 25, "", "", "a@b.hu"}, "A mezők nem tartalmazhatnak sortörést."},
        {{"smtp.pelda.hu", 25, "", "", "a@b.hu\nBcc: x@y.hu"}, "A mezők nem tartalmazhatnak sortörést."},
        {{"smtp.pelda.hu", 0, "", "", "a@b.hu"}, "A port 1 és 65535 közötti szám lehet."},
        {{"smtp.pelda.hu", 70000, "", "", "a@b.hu"}, "A port 1 és 65535 közötti szám lehet."},
        {{"smtp.pelda.hu", 25, "", "", "nem cím"}, "Hibás elektronikus levélcím: nem cím"},
    };
    for (const auto &c : cases) {
        // shown is cleared for each case, so exactly one error is expected every time.
        user.shown.clear();
        EXPECT_FALSE(StoreMailSettings(db(), c.s, secrets));
        EXPECT_EQ(user.texts("error"), QStringList{c.message});
    }
    // No refused case wrote a row.
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM mail"), -1), 0);
}
