/*
 * Builds the login window with a user name box, a masked password box and three buttons, and runs
 * it modally through RunLogin, which returns true only when the dialog was accepted. OK passes
 * both texts and Beall() to admin::LoginAttempt; a true result accepts, otherwise the password is
 * cleared for another try. The second button hands the same texts to admin::ChangePasswordFlow and
 * leaves the window open. A std::exception from either call goes to failed, which shows it and
 * rejects, so RunLogin then returns false.
 */
#include "admin/ui/LoginDialog.h"

#include "admin/Users.h"
#include "admin/ui/AdminWindows.h"
#include "base/Interaction.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

LoginDialog::LoginDialog(QWidget *parent) : MiraDialog(QStringLiteral("frm_Login"), parent, PlacementMode::None)
{
    setWindowTitle(QStringLiteral("Belépés azonosítás"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edFelhasznalo = new QLineEdit;
    edFelhasznalo->setObjectName(QStringLiteral("edFelhasznalo"));
    edFelhasznalo->setMaxLength(admin::kMaxUserName);
    edJelszo = new QLineEdit;
    edJelszo->setObjectName(QStringLiteral("edJelszo"));
    edJelszo->setMaxLength(admin::kMaxPassword);
    edJelszo->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Felhasználó"), edFelhasznalo);
    form->addRow(QStringLiteral("Jelszó"), edJelszo);
    lay->addLayout(form);
    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("OK"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnUjJelszo = new QPushButton(QStringLiteral("Új jelszó"));
    btnUjJelszo->setObjectName(QStringLiteral("btnUjJelszo"));
    btnMegsem = new QPushButton(QStringLiteral("Mégsem"));
    btnMegsem->setObjectName(QStringLiteral("btnMegsem"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnUjJelszo);
    buttons->addWidget(btnMegsem);
    lay->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &LoginDialog::okClicked);
    connect(btnUjJelszo, &QPushButton::clicked, this, &LoginDialog::newPasswordClicked);
    connect(btnMegsem, &QPushButton::clicked, this, &QDialog::reject);
    // At least 300 pixels wide, as tall as the layout needs, and not resizable.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

void LoginDialog::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    // Placed here rather than in the constructor so the final size is centred, on the dialog's own
    // screen or on the primary screen when it has none yet.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    edFelhasznalo->setFocus();
}

void LoginDialog::failed(const std::exception &e)
{
    ui().error(QStringLiteral("Ismeretlen hiba, indítsa újra a programot.\n") + QString::fromStdString(e.what()));
    reject();
}

void LoginDialog::okClicked()
{
    try {
        if (admin::LoginAttempt(store::db(), edFelhasznalo->text(), edJelszo->text(), Beall())) {
            accept();
            return;
        }
        // Only the password is cleared, so the typed user name stays for the retry.
        edJelszo->clear();
        edJelszo->setFocus();
    } catch (const std::exception &e) {
        failed(e);
    }
}

void LoginDialog::newPasswordClicked()
{
    try {
        // The window stays open whatever the flow does; only an exception closes it, through
        // failed.
        admin::ChangePasswordFlow(store::db(), edFelhasznalo->text(), edJelszo->text());
    } catch (const std::exception &e) {
        failed(e);
    }
}

bool RunLogin(QWidget *parent)
{
    LoginDialog d(parent);
    return d.exec() == QDialog::Accepted;
}
