#pragma once
// The four small prompts every window asks through ui(): number, quantity, text and line.
// The dialog classes are public so that tests can type into them (their controls by object name:
// edSzam, edSzoveg or edSor, lblSzabad, btnOk, btnMegsem).
#include "widgets/Dialog.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The number prompt and, with a free stock line and a limit, the quantity prompt: a right-aligned
// box taking digits, ',' and '-' only; Enter is OK, Esc cancels; a refused value keeps it open.
class NumberPrompt : public MiraDialog {
    Q_OBJECT
public:
    NumberPrompt(const QString &caption, const QString &prompt, const QString &shown,
                 const QString &freeLine = QString(), QWidget *parent = nullptr);

    void setLimit(std::optional<double> limit) { m_limit = limit; }
    void setWholeOnly(bool on) { m_wholeOnly = on; }
    double value() const { return m_value; }    // the parsed value once accepted

    void tryAccept();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *edit = nullptr;
    QLabel *freeLabel = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    std::optional<double> m_limit;
    bool m_wholeOnly = false;
    double m_value = 0;
};

// The text prompt: folds what is typed as item codes are folded unless the case is kept; a
// password character masks the text.
class TextPrompt : public MiraDialog {
    Q_OBJECT
public:
    TextPrompt(const QString &caption, const QString &prompt, const QString &text, QChar passwordChar, bool keepCase,
               QWidget *parent = nullptr);
    QString text() const;       // what the box holds

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *edit = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
};

// The line prompt, shaped as the platform's standard input box: 180 dialog units wide, margins of
// 8, centred on the screen; one box of at most 255 characters with an input mask, text selected.
class LinePrompt : public QDialog {
    Q_OBJECT
public:
    LinePrompt(const QString &caption, const QString &prompt, const QString &editMask, const QString &text,
               QWidget *parent = nullptr);
    QString text() const;       // what the box holds

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLineEdit *edit = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
};

// limit < 0: none. True on OK with the value written back.
bool AskNumber(const QString &caption, const QString &prompt, double &value, double limit = -1, bool wholeOnly = false);
bool AskQuantity(const QString &caption, const QString &prompt, double &value, double freeStock, bool wholeOnly = false);
bool AskText(const QString &caption, const QString &prompt, QString &text, QChar passwordChar = QChar(),
             bool keepCase = false);
bool AskLine(const QString &caption, const QString &prompt, const QString &editMask, QString &text);
