/*
 * Connects the mail windows to comm's sending and settings code. MailWindow shows a draft, and
 * send() passes SendMailFlow four things: the edited draft, the SMTP server read at construction,
 * a progress callback and runKeepingThePaint. runKeepingThePaint runs the blocking transfer on a
 * worker thread while a local event loop keeps the window painting. MailSettingsDialog reads the
 * settings, with the password from secrets(), and writes them back through StoreMailSettings after
 * a repeated rights check. The Open functions show the windows modally and turn a DbError into a
 * message and false.
 */
#include "comm/ui/MailWindow.h"

#include "admin/Rights.h"
#include "base/Interaction.h"
#include "comm/DocumentNotice.h"
#include "comm/MailSend.h"
#include "comm/SecretStore.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <thread>

using namespace comm;

namespace {

// The transfer runs off the user-interface thread; the window keeps painting meanwhile.
SendResult runKeepingThePaint(const std::function<SendResult()> &transfer)
{
    // r is written by the worker and read only after join, so it holds the transfer's final
    // result. Clicks and keys are held back while the loop runs, but painting and the queued
    // progress updates go on.
    SendResult r;
    QEventLoop loop;
    std::thread worker([&] {
        r = transfer();
        // The quit is queued to the loop's thread; if it arrives before exec starts, it waits in
        // the queue and still ends the loop.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return r;
}

} // namespace

// The server settings are read once, here; a change saved in the settings dialog shows only in a
// window opened afterwards.
MailWindow::MailWindow(const MailDraft &draft, const MailSettings &settings, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_Level"), parent, PlacementMode::Full), m_server(smtpServer(settings)),
      m_sender(settings.sender)
{
    setWindowTitle(QStringLiteral("Árajánlat/megrendelés küldése ügyfélnek"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_to = new QLineEdit(draft.to);
    m_to->setObjectName(QStringLiteral("edCimzett"));
    m_subject = new QLineEdit(draft.subject);
    m_subject->setObjectName(QStringLiteral("edTargy"));
    form->addRow(QStringLiteral("Címzett"), m_to);
    form->addRow(QStringLiteral("Tárgy"), m_subject);
    lay->addLayout(form);
    lay->addWidget(new QLabel(QStringLiteral("Levél szövege")));
    m_body = new QPlainTextEdit(draft.body);
    m_body->setObjectName(QStringLiteral("mLevel"));
    // Without wrapping, long lines of the notice keep its columns intact.
    m_body->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    m_body->setFont(mono);   // the notice lines its columns up with blanks
    lay->addWidget(m_body, 1);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Csatolt file")));
    m_file = new QLineEdit(draft.attachment);
    m_file->setObjectName(QStringLiteral("edCsatolt"));
    fileRow->addWidget(m_file, 1);
    auto *browse = new QToolButton;
    browse->setObjectName(QStringLiteral("btnTallo"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &MailWindow::browse);
    fileRow->addWidget(browse);
    lay->addLayout(fileRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_send = new QPushButton(QStringLiteral("Küldés"));
    m_send->setObjectName(QStringLiteral("btnKuldes"));
    m_cancel = new QPushButton(QStringLiteral("Mégsem"));
    m_cancel->setObjectName(QStringLiteral("btnMegsem"));
    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    connect(m_cancel, &QPushButton::clicked, this, &MailWindow::reject);
    buttons->addWidget(m_send);
    buttons->addWidget(m_cancel);
    lay->addLayout(buttons);
    m_progress = new QProgressBar;
    // A 0 to 1 range at 0 shows an empty bar until the first report sets the real maximum.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    lay->addWidget(m_progress);
    resize(640, 520);
}

// Fields are taken in MailDraft's order: recipient, subject, body, attachment, the same order the
// constructor read them in.
MailDraft MailWindow::draft() const { return {m_to->text(), m_subject->text(), m_body->toPlainText(), m_file->text()}; }

void MailWindow::browse()
{
    const QString file = ui().openFileName(QStringLiteral("Csatolt file"), QStringLiteral("Minden fájl (*)"), m_file->text());
    // A cancelled file dialog gives an empty name and leaves the current path.
    if (!file.isEmpty()) m_file->setText(file);
}

bool MailWindow::send()
{
    // A call while a transfer runs returns false at once instead of starting a second one.
    if (m_sending) return false;
    m_sending = true;
    m_send->setEnabled(false);
    m_cancel->setEnabled(false);
    m_progress->setValue(0);
    // The callback runs on the worker thread, so it only queues the update onto the bar's thread;
    // the QPointer makes an update that arrives after the bar is gone do nothing.
    QPointer<QProgressBar> bar = m_progress;
    const SendProgress progress = [bar](qint64 sent, qint64 total) {
        QMetaObject::invokeMethod(
            bar, [bar, sent, total] {
                if (!bar) return;
                // The maximum is at least 1, so an empty message never gives a 0 to 0 range.
                // Example: 4096 of 10 000 bytes fills about 41 percent.
                bar->setMaximum(int(qMax<qint64>(1, total)));
                bar->setValue(int(sent));
            },
            Qt::QueuedConnection);
        // Always true: nothing in this window stops a running transfer, and reject() waits it out.
        return true;
    };
    const bool ok = SendMailFlow(draft(), m_server, m_sender, progress, runKeepingThePaint);
    // Whatever the outcome, the bar empties and the buttons come back; only success closes the
    // window as Accepted.
    m_progress->setValue(0);
    m_sending = false;
    m_send->setEnabled(true);
    m_cancel->setEnabled(true);
    if (ok) accept();
    return ok;
}

void MailWindow::reject()
{
    if (m_sending) return;   // the transfer ends by itself (connect and stall limits)
    MiraDialog::reject();
}

// ---------------------------------------------------------------------------------------------

MailSettingsDialog::MailSettingsDialog(QWidget *parent)
    : MiraDialog(QStringLiteral("frm_LevelBeallit"), parent, PlacementMode::Position)
{
    setWindowTitle(QStringLiteral("Elektronikus levél beállításai"));
    // A DbError while reading the settings leaves this constructor; OpenMailSettings catches it,
    // so a half-built dialog is never shown.
    const MailSettings s = readMailSettings(store::db(), secrets());
    auto *lay = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int row = 0;
    // Each call fills one grid row with caption, field and grey hint, then moves down a row.
    auto add = [&](const QString &caption, QWidget *w, const QString &hint) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(w, row, 1);
        auto *h = new QLabel(hint);
        h->setStyleSheet(QStringLiteral("color: gray"));
        grid->addWidget(h, row, 2);
        ++row;
    };
    m_host = new QLineEdit(s.host);
    m_host->setMaxLength(50);
    m_user = new QLineEdit(s.username);
    m_user->setMaxLength(50);
    m_password = new QLineEdit(s.password);
    m_password->setEchoMode(QLineEdit::Password);
    m_port = new QSpinBox;
    m_port->setRange(1, 65535);
    // A stored port outside 1 to 65535, such as 0, shows as 25.
    m_port->setValue(s.port > 0 && s.port <= 65535 ? s.port : 25);
    m_sender = new QLineEdit(s.sender);
    m_sender->setMaxLength(50);
    add(QStringLiteral("kiszolgáló"), m_host, QStringLiteral("pl. mail.pelda.hu (kötelező)"));
    add(QStringLiteral("felhasználónév"), m_user, QStringLiteral("felhasználó neve (általában nem szükséges)"));
    add(QStringLiteral("jelszó"), m_password, QStringLiteral("a kapcsolat jelszava (általában nem szükséges)"));
    add(QStringLiteral("port"), m_port, QStringLiteral("a port általában 25 (kötelező)"));
    add(QStringLiteral("elektronikus levélcím"), m_sender, QStringLiteral("pl. bolt@pelda.hu (kötelező)"));
    lay->addLayout(grid);
    // describe() names the place where the chosen secret store keeps the password.
    auto *where = new QLabel(QStringLiteral("A jelszót a program %1 tárolja, nem az adatbázisban.").arg(secrets().describe()));
    where->setWordWrap(true);
    lay->addWidget(where);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"));
    cancel->setObjectName(QStringLiteral("btnMegsem"));
    connect(ok, &QPushButton::clicked, this, [this] { this->ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    setFixedSize(sizeHint());
}

bool MailSettingsDialog::ok()
{
    // The right is checked again at OK, not only on opening; a refusal or a failed store keeps the
    // dialog open with its entries.
    if (!admin::CheckRightAgain(store::db(), QStringLiteral("aLevBeallit"), Beall())) return false;
    // The order follows MailSettings: host, port, user, password, sender; the spin box keeps the
    // port within range.
    const MailSettings s{m_host->text(), m_port->value(), m_user->text(), m_password->text(), m_sender->text()};
    if (!StoreMailSettings(store::db(), s, secrets())) return false;
    accept();
    return true;
}

// ---------------------------------------------------------------------------------------------

bool OpenMailWindow(QWidget *parent, const MailDraft &draft)
{
    try {
        // A DbError raised while reading the settings or during exec is shown and counted as not
        // sent.
        MailWindow w(draft, readMailSettings(store::db(), secrets()), parent);
        return w.exec() == QDialog::Accepted;
    } catch (const DbError &e) {
        ui().error(e.message());
        return false;
    }
}

bool OpenDocumentMail(QWidget *parent, int mozgas)
{
    DocumentNotice n;
    try {
        // The notice of document mozgas supplies the recipient, subject and body; no file is
        // attached.
        n = DocumentNoticeFlow(store::db(), mozgas, Beall());
    } catch (const DbError &e) {
        ui().error(e.message());
        return false;
    }
    return OpenMailWindow(parent, {n.recipient, n.subject, n.body(), QString()});
}

bool SendReportByMail(QWidget *parent, const QString &subject, const QString &body, const QString &attachment)
{
    // The report address kEmil from the settings becomes the recipient.
    return OpenMailWindow(parent, {Beall().kEmil, subject, body, attachment});
}

bool OpenMailSettings(QWidget *parent)
{
    try {
        MailSettingsDialog d(parent);
        return d.exec() == QDialog::Accepted;
    } catch (const DbError &e) {
        ui().error(e.message());
        return false;
    }
}
