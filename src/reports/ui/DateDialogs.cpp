/*
 * Builds the one-day date dialog and its modal wrapper: the constructor fills the date box with
 * the given day or today, OK accepts and Mégsem rejects, and Datumbe runs the dialog with exec and
 * copies the picked day back only when it is accepted. The font and dialog conventions are applied
 * on the first show only, while centring on the screen and focusing the date box happen on every
 * show.
 */
#include "reports/ui/DateDialogs.h"

#include "widgets/Dialog.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

DateInputDialog::DateInputDialog(const QDate &date, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_Datumbe"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Dátum megadása"));
    // An invalid date, such as a default-constructed QDate, falls back to today, so the box never
    // starts without a day.
    dtDatum = new QDateEdit(date.isValid() ? date : QDate::currentDate(), this);
    dtDatum->setObjectName(QStringLiteral("dtDatum"));
    dtDatum->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    dtDatum->setCalendarPopup(false); // the up-down arrows
    dtDatum->setMinimumWidth(140);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    btnMegsem->setObjectName(QStringLiteral("btnMegsem"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(dtDatum);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnMegsem);
    lay->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnMegsem, &QPushButton::clicked, this, &QDialog::reject);
}

QDate DateInputDialog::date() const { return dtDatum->date(); }

void DateInputDialog::showEvent(QShowEvent *e)
{
    // m_shown makes sure the font size and conventions are applied only once, even when the dialog
    // is hidden and shown again.
    if (!m_shown) {
        m_shown = true;
        applyFontSize(this);
        applyDialogConventions(this, false);
    }
    QDialog::showEvent(e);
    // Falls back to the primary screen when the widget has no screen yet; the frame rectangle is
    // centred in the available area, which leaves out task bars.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    dtDatum->setFocus();
}

bool Datumbe(QWidget *parent, QDate &date)
{
    DateInputDialog d(date, parent);
    // A rejected or closed dialog leaves date untouched.
    if (d.exec() != QDialog::Accepted) return false;
    date = d.date();
    return true;
}
