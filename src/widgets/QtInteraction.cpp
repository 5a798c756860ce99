#include "widgets/QtInteraction.h"

#include "masterdata/ItemCode.h"
#include "movements/ParseNumber.h"
#include "store/NumberFormat.h"
#include "store/Settings.h"
#include "widgets/Dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>

static void box(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QWidget *active = QApplication::activeWindow();
    QMessageBox m(icon, caption, text, QMessageBox::Ok, active);
    m.exec();
    if (active) active->activateWindow();
}

void QtInteraction::error(const QString &text) { box(QMessageBox::Critical, QStringLiteral("Hiba"), text); }
void QtInteraction::warning(const QString &text) { box(QMessageBox::Warning, QStringLiteral("Figyelmeztetés"), text); }
void QtInteraction::info(const QString &text) { box(QMessageBox::Information, QStringLiteral("Üzenet"), text); }

bool QtInteraction::question(const QString &text, const QString &caption)
{
    QWidget *active = QApplication::activeWindow();
    QMessageBox m(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, active);
    m.setDefaultButton(QMessageBox::Yes);
    const bool yes = m.exec() == QMessageBox::Yes;
    if (active) active->activateWindow();
    return yes;
}

namespace {

// The number prompt: digits, comma and minus only; a limit refused with its message.
class NumberPrompt : public MiraDialog {
public:
    NumberPrompt(const QString &caption, const QString &prompt, const QString &shown, const QString &freeLine)
        : MiraDialog(QStringLiteral("frm_SzamBeker"))
    {
        setWindowTitle(caption);
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(prompt));
        if (!freeLine.isEmpty()) lay->addWidget(new QLabel(freeLine));
        edit = new QLineEdit(shown);
        edit->setAlignment(Qt::AlignRight);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\-]*")), edit));
        edit->selectAll();
        lay->addWidget(edit);
        auto *bb = new QDialogButtonBox;
        bb->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
        bb->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
        lay->addWidget(bb);
        connect(bb, &QDialogButtonBox::accepted, this, &NumberPrompt::tryAccept);
        connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
        setFixedSize(sizeHint().expandedTo(QSize(260, 0)));
    }
    double limit = -1;
    bool wholeOnly = false;
    double value = 0;
    QLineEdit *edit;

private:
    void tryAccept()
    {
        value = ParseNumber(edit->text());
        if (wholeOnly && value != std::floor(value)) {
            ui().error(QStringLiteral("Ehhez a mértékegységhez csak egész szám adható."));
            return;
        }
        if (limit >= 0 && value > limit) {
            ui().error(QStringLiteral("Túl nagy szám, legfeljebb ") + FormatFloat(QStringLiteral("### ### ##0.0"), limit) + QStringLiteral(" lehet."));
            return;
        }
        accept();
    }
};

// Enter in the prompts' single box means OK, not "next control".
bool runPrompt(NumberPrompt &p, double &value)
{
    if (p.exec() != QDialog::Accepted) return false;
    value = p.value;
    return true;
}

} // namespace

bool QtInteraction::askNumber(const QString &caption, const QString &prompt, double &value, double limit, bool wholeOnly)
{
    NumberPrompt p(caption, prompt, FormatFloat(Beall().formatft, value), QString());
    p.limit = limit;
    p.wholeOnly = wholeOnly;
    return runPrompt(p, value);
}

bool QtInteraction::askQuantity(const QString &caption, const QString &prompt, double &value, double freeStock, bool wholeOnly)
{
    NumberPrompt p(caption, prompt, FormatFloat(Beall().formatdb, value),
                   QStringLiteral("Szabad: ") + FormatFloat(Beall().formatdb, freeStock));
    p.limit = Beall().lehetnegativ ? 999999 : freeStock;
    p.wholeOnly = wholeOnly;
    return runPrompt(p, value);
}

bool QtInteraction::askText(const QString &caption, const QString &prompt, QString &text, QChar passwordChar, bool keepCase)
{
    MiraDialog d(QStringLiteral("frm_SzovegBeker"));
    d.setWindowTitle(caption);
    auto *lay = new QVBoxLayout(&d);
    lay->addWidget(new QLabel(prompt));
    auto *edit = new QLineEdit(text);
    if (!passwordChar.isNull()) edit->setEchoMode(QLineEdit::Password);
    if (!keepCase) {
        edit->setText(NormalizeItemCode(text));
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
            const QString n = NormalizeItemCode(t);
            if (n != t) {
                edit->setText(n);
                edit->setCursorPosition(n.size());
            }
        });
    }
    lay->addWidget(edit);
    auto *bb = new QDialogButtonBox;
    bb->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    bb->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
    lay->addWidget(bb);
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    d.setFixedSize(d.sizeHint().expandedTo(QSize(300, 0)));
    if (d.exec() != QDialog::Accepted) return false;
    text = edit->text();
    return true;
}

bool QtInteraction::askLine(const QString &caption, const QString &prompt, const QString &editMask, QString &text)
{
    QDialog d(QApplication::activeWindow());
    d.setWindowTitle(caption);
    auto *lay = new QVBoxLayout(&d);
    auto *label = new QLabel(prompt);
    label->setWordWrap(true);
    lay->addWidget(label);
    auto *edit = new QLineEdit;
    edit->setMaxLength(255);
    if (!editMask.isEmpty()) edit->setInputMask(editMask);
    edit->setText(text);
    edit->selectAll();
    lay->addWidget(edit);
    auto *bb = new QDialogButtonBox;
    bb->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    bb->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole);
    lay->addWidget(bb);
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted) return false;
    text = edit->text();
    return true;
}

std::function<int(bool)> &QtInteraction::customerPicker()
{
    static std::function<int(bool)> f;
    return f;
}

int QtInteraction::pickCustomer(bool customers)
{
    return customerPicker() ? customerPicker()(customers) : -1;
}

std::function<QString(ItemPickKind, const QString &, TCikk &)> &QtInteraction::itemPicker()
{
    static std::function<QString(ItemPickKind, const QString &, TCikk &)> f;
    return f;
}

QString QtInteraction::pickItem(ItemPickKind kind, const QString &startCode, TCikk &item)
{
    return itemPicker() ? itemPicker()(kind, startCode, item) : QString();
}

QString QtInteraction::openFileName(const QString &title, const QString &filter, const QString &dir)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, dir, filter);
}

QString QtInteraction::saveFileName(const QString &title, const QString &filter, const QString &dir)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, dir, filter);
}
