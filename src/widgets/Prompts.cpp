/*
 * Modal prompts for a number or quantity, a text and a masked line. Each has an Ask function that
 * builds the dialog, runs it through runPrompt and writes the entered value back only when the
 * dialog is accepted. The number prompt filters typed characters and checks the parsed number
 * against a limit and a whole-number rule before it accepts. The text prompt can fold its text
 * with NormalizeItemCode as it is typed. The line prompt sizes itself in font-derived dialog units
 * and centres itself on its screen.
 */
#include "widgets/Prompts.h"

#include "base/Interaction.h"
#include "base/ItemCode.h"
#include "base/NumberFormat.h"
#include "base/ParseNumber.h"
#include "store/PromptRules.h"
#include "store/Settings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Enter counts only without Ctrl, Alt or Shift; the keypad modifier is not excluded, so the
// keypad's Enter counts too.
bool isEnter(const QKeyEvent *k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
}

// OK and Cancel are centred between two stretches, and OK is the default button; the widgets are
// created without a parent and get one when the layout is installed in the dialog.
QHBoxLayout *buttonRow(QPushButton *&ok, QPushButton *&cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    ok = new QPushButton(QStringLiteral("OK"));
    cancel = new QPushButton(QStringLiteral("Mégsem"));
    ok->setObjectName(QStringLiteral("btnOk"));
    cancel->setObjectName(QStringLiteral("btnMegsem"));
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch(1);
    return row;
}

// Runs a prompt and gives the keyboard back to the window that was active before it, as the
// message boxes do.
int runPrompt(QDialog &p)
{
    // The active window is taken before exec, because while the prompt runs the prompt itself is
    // the active window.
    QWidget *active = QApplication::activeWindow();
    const int r = p.exec();
    if (active && active != &p) active->activateWindow();
    return r;
}

} // namespace

// ---- number and quantity prompt

NumberPrompt::NumberPrompt(const QString &caption, const QString &prompt, const QString &shown, const QString &freeLine,
                           QWidget *parent)
    : MiraDialog(freeLine.isEmpty() ? QStringLiteral("frm_SzamBeker") : QStringLiteral("frm_MennyisegBeker"),
                 parent ? parent : QApplication::activeWindow())
{
    setWindowTitle(caption);
    auto *lay = new QVBoxLayout(this);
    lay->setSizeConstraint(QLayout::SetFixedSize);
    lay->addWidget(new QLabel(prompt));
    // A non-empty free line also picks the quantity form name in the initialiser list, so the two
    // always go together.
    if (!freeLine.isEmpty()) {
        freeLabel = new QLabel(freeLine);
        freeLabel->setObjectName(QStringLiteral("lblSzabad"));
        lay->addWidget(freeLabel);
    }
    edit = new QLineEdit(shown);
    edit->setObjectName(QStringLiteral("edSzam"));
    edit->setAlignment(Qt::AlignRight);
    edit->setMinimumWidth(220);
    edit->selectAll();
    lay->addWidget(edit);
    lay->addLayout(buttonRow(okButton, cancelButton));
    connect(okButton, &QPushButton::clicked, this, &NumberPrompt::tryAccept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // This installation is redone in showEvent so that it comes after the dialog conventions.
    edit->installEventFilter(this);
}

void NumberPrompt::tryAccept()
{
    const double v = ParseNumber(edit->text());
    // An empty refusal means the number passes; otherwise the error is shown and the dialog stays
    // open with the focus back in the edit.
    const QString refusal = store::NumberRefusal(v, m_limit, m_wholeOnly);
    if (!refusal.isEmpty()) {
        ui().error(refusal);
        edit->setFocus();
        return;
    }
    m_value = v;
    accept();
}

void NumberPrompt::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    // Installed after the dialog conventions, so Enter reaches OK before "Enter moves on".
    edit->removeEventFilter(this);
    edit->installEventFilter(this);
    edit->setFocus();
    edit->selectAll();
}

bool NumberPrompt::eventFilter(QObject *o, QEvent *e)
{
    if (o == edit && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (isEnter(k)) {
            tryAccept();
            return true;
        }
        // The keypad's decimal key types the decimal comma.
        if (k->key() == Qt::Key_Period && (k->modifiers() & Qt::KeypadModifier)) {
            edit->insert(QStringLiteral(","));
            return true;
        }
        const QString t = k->text();
        // Only a single printable character typed without Ctrl or Alt that NumberCharAllowed
        // rejects is swallowed; editing keys, shortcuts and pasted text pass through.
        if (t.size() == 1 && t[0].isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && !store::NumberCharAllowed(t[0]))
            return true;
    }
    return MiraDialog::eventFilter(o, e);
}

bool AskNumber(const QString &caption, const QString &prompt, double &value, double limit, bool wholeOnly)
{
    // A negative limit leaves the prompt's own limit unset.
    NumberPrompt p(caption, prompt, FormatFloat(Beall().formatft, value));
    if (limit >= 0) p.setLimit(limit);
    p.setWholeOnly(wholeOnly);
    if (runPrompt(p) != QDialog::Accepted) return false;
    value = p.value();
    return true;
}

bool AskQuantity(const QString &caption, const QString &prompt, double &value, double freeStock, bool wholeOnly)
{
    // The quantity form shows the free-stock line, and its limit is derived from the free stock.
    NumberPrompt p(caption, prompt, FormatFloat(Beall().formatdb, value), store::FreeStockLine(Beall(), freeStock));
    p.setLimit(store::QuantityLimit(Beall(), freeStock));
    p.setWholeOnly(wholeOnly);
    if (runPrompt(p) != QDialog::Accepted) return false;
    value = p.value();
    return true;
}

// ---- text prompt

TextPrompt::TextPrompt(const QString &caption, const QString &prompt, const QString &text, QChar passwordChar,
                       bool keepCase, QWidget *parent)
    : MiraDialog(QStringLiteral("frm_SzovegBeker"), parent ? parent : QApplication::activeWindow())
{
    setWindowTitle(caption);
    auto *lay = new QVBoxLayout(this);
    lay->setSizeConstraint(QLayout::SetFixedSize);
    lay->addWidget(new QLabel(prompt));
    edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("edSzoveg"));
    edit->setMinimumWidth(260);
    // Any non-null passwordChar switches to password echo; the character itself only decides
    // whether this happens.
    if (!passwordChar.isNull()) edit->setEchoMode(QLineEdit::Password);
    if (!keepCase) {
        // The handler is connected before the starting text is set, so the starting text is
        // normalized as well. Its own setText fires textChanged again, and the loop stops once
        // normalizing leaves the text unchanged.
        connect(edit, &QLineEdit::textChanged, edit, [this](const QString &t) {
            const QString n = NormalizeItemCode(t);
            if (n != t) {
                edit->setText(n);
                edit->setCursorPosition(n.size());
            }
        });
    }
    edit->setText(text);
    lay->addWidget(edit);
    lay->addLayout(buttonRow(okButton, cancelButton));
    // OK accepts without any check of the text.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TextPrompt::showEvent(QShowEvent *e)
{
    MiraDialog::showEvent(e);
    // The same reordering as in the number prompt, so Enter reaches this filter first.
    edit->removeEventFilter(this);
    edit->installEventFilter(this);
    edit->setFocus();
}

bool TextPrompt::eventFilter(QObject *o, QEvent *e)
{
    if (o == edit && e->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(e))) {
        accept();
        return true;
    }
    return MiraDialog::eventFilter(o, e);
}

QString TextPrompt::text() const { return edit->text(); }

bool AskText(const QString &caption, const QString &prompt, QString &text, QChar passwordChar, bool keepCase)
{
    TextPrompt p(caption, prompt, text, passwordChar, keepCase);
    if (runPrompt(p) != QDialog::Accepted) return false;
    text = p.text();
    return true;
}

// ---- line prompt

LinePrompt::LinePrompt(const QString &caption, const QString &prompt, const QString &editMask, const QString &text,
                       QWidget *parent)
    : QDialog(parent ? parent : QApplication::activeWindow())
{
    setWindowTitle(caption);
    // A plain QDialog without the MiraDialog conventions; the title bar loses the help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    applyFontSize(this);
    // Dialog units of the font: a quarter of the average character width.
    const QFontMetrics fm(font());
    // The average width is taken over the 52 letters: a 364 px run gives 7, so the margin is 8*7/4
    // = 14 px and the fixed width is 180*7/4 = 315 px.
    const int avg = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int margin = 8 * avg / 4;
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(margin, margin, margin, margin);
    auto *label = new QLabel(prompt);
    label->setWordWrap(true);
    lay->addWidget(label);
    edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("edSor"));
    // At most 255 characters are accepted.
    edit->setMaxLength(255);
    // The mask is applied only when one is given; it is set before the text, so the starting text
    // is fitted to it.
    if (!editMask.isEmpty()) edit->setInputMask(editMask);
    edit->setText(text);
    edit->selectAll();
    lay->addWidget(edit);
    lay->addLayout(buttonRow(okButton, cancelButton));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setFixedWidth(180 * avg / 4);
}

void LinePrompt::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centring runs after QDialog::showEvent so the frame geometry is known; without a screen of
    // its own the dialog uses the primary screen.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->geometry().center());
        move(r.topLeft());
    }
    edit->setFocus();
    edit->selectAll();
}

QString LinePrompt::text() const { return edit->text(); }

// On cancel the caller's text is left unchanged.
bool AskLine(const QString &caption, const QString &prompt, const QString &editMask, QString &text)
{
    LinePrompt p(caption, prompt, editMask, text);
    if (runPrompt(p) != QDialog::Accepted) return false;
    text = p.text();
    return true;
}
