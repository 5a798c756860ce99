#pragma once
// The sending window "Árajánlat/megrendelés küldése ügyfélnek" (frm_Level) and the SMTP settings
// dialog "Elektronikus levél beállításai" (frm_LevelBeallit); thin windows over comm/.
#include "comm/MailMessage.h"
#include "comm/MailSettings.h"
#include "widgets/Dialog.h"

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

class MailWindow : public MiraDialog {
    Q_OBJECT
public:
    MailWindow(const comm::MailDraft &draft, const comm::MailSettings &settings, QWidget *parent = nullptr);
    comm::MailDraft draft() const;
    // "Küldés": true when the server took the message (the window then closes).
    bool send();
    void browse();
    QLineEdit *recipient() const { return m_to; }
    QLineEdit *subject() const { return m_subject; }
    QPlainTextEdit *body() const { return m_body; }
    QLineEdit *attachment() const { return m_file; }
    QProgressBar *progress() const { return m_progress; }
    // Only for tests: an extra trusted certificate of a loopback server.
    void setCaFile(const QString &file) { m_server.caFile = file; }

protected:
    void reject() override;

private:
    comm::SmtpServer m_server;
    QString m_sender;
    QLineEdit *m_to, *m_subject, *m_file;
    QPlainTextEdit *m_body;
    QProgressBar *m_progress;
    QPushButton *m_send, *m_cancel;
    bool m_sending = false;
};

class MailSettingsDialog : public MiraDialog {
    Q_OBJECT
public:
    explicit MailSettingsDialog(QWidget *parent = nullptr);
    QLineEdit *host() const { return m_host; }
    QLineEdit *user() const { return m_user; }
    QLineEdit *password() const { return m_password; }
    QSpinBox *port() const { return m_port; }
    QLineEdit *sender() const { return m_sender; }
    bool ok();

private:
    QLineEdit *m_host, *m_user, *m_password, *m_sender;
    QSpinBox *m_port;
};

// Opens the sending window with the fields filled and the SMTP settings loaded. True when sent.
bool OpenMailWindow(QWidget *parent, const comm::MailDraft &draft);

// "E-Mail" of the documents page: the notice of the document to its customer.
bool OpenDocumentMail(QWidget *parent, int mozgas);

// For reports and exports: the sending window to the report address (INI "Mail"/"KEmil") with
// the subject, text and an optional attached file filled in; the user may change everything.
bool SendReportByMail(QWidget *parent, const QString &subject, const QString &body, const QString &attachment = {});

// "Levélküldés beállításai" (aLevBeallit). True when OK stored.
bool OpenMailSettings(QWidget *parent);
