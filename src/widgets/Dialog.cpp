/*
 * Window conventions shared by the program's dialogs: a window's position and size kept in an INI
 * section named after its object name, the OK/Mégsem row, the program font size, and an event
 * filter that shades the focused edit box and lets Enter press a focused button or move on.
 * MiraDialog applies font, filter and stored placement on its first show, and saves the placement
 * in done.
 */
#include "widgets/Dialog.h"

#include "base/IniFile.h"
#include "base/Placement.h"
#include "base/Session.h"
#include "store/Settings.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

static QRect workArea(QWidget *w)
{
    // A widget not yet on a screen uses the primary one; with no screen at all a fixed 1366×768
    // area is used.
    QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1366, 768);
}

void RestoreWindowPlacement(QWidget *w, IniFile &ini)
{
    const QString sec = w->objectName();
    // Missing keys give 10,10 and the widget's current size, and the rectangle is then passed
    // through fitToWorkArea with the screen's available area.
    QRect r(ini.readInteger(sec, QStringLiteral("Left"), 10), ini.readInteger(sec, QStringLiteral("Top"), 10),
            ini.readInteger(sec, QStringLiteral("Width"), w->width()), ini.readInteger(sec, QStringLiteral("Height"), w->height()));
    r = fitToWorkArea(r, workArea(w));
    w->move(r.topLeft());
    w->resize(r.size());
}

void RestoreWindowPosition(QWidget *w, IniFile &ini)
{
    const QString sec = w->objectName();
    // Only the position is read; the size stays as laid out, and no fitting to the screen is done.
    w->move(ini.readInteger(sec, QStringLiteral("Left"), 10), ini.readInteger(sec, QStringLiteral("Top"), 10));
}

void SaveWindowPosition(QWidget *w, IniFile &ini)
{
    const QString sec = w->objectName();
    ini.writeInteger(sec, QStringLiteral("Left"), w->x());
    ini.writeInteger(sec, QStringLiteral("Top"), w->y());
}

void SaveWindowPlacement(QWidget *w, IniFile &ini)
{
    SaveWindowPosition(w, ini);
    const QString sec = w->objectName();
    ini.writeInteger(sec, QStringLiteral("Width"), w->width());
    ini.writeInteger(sec, QStringLiteral("Height"), w->height());
}

QHBoxLayout *okCancelRow(QPushButton *&ok, QPushButton *&cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("btnOk"));
    cancel = new QPushButton(QStringLiteral("Mégsem"));
    cancel->setObjectName(QStringLiteral("btnMegsem"));
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void applyFontSize(QWidget *w)
{
    QFont f = w->font();
    // A font size of zero or less in the settings gives 9 points.
    f.setPointSize(Beall().fontSize > 0 ? Beall().fontSize : 9);
    w->setFont(f);
}

namespace {

bool isEditBox(QObject *o)
{
    return qobject_cast<QLineEdit *>(o) || qobject_cast<QAbstractSpinBox *>(o) || qobject_cast<QComboBox *>(o)
        || qobject_cast<QPlainTextEdit *>(o) || qobject_cast<QTextEdit *>(o);
}

class ConventionFilter : public QObject {
public:
    ConventionFilter(QObject *parent, bool enterMovesOn) : QObject(parent), m_enter(enterMovesOn) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn && isEditBox(o)) {
            auto *w = static_cast<QWidget *>(o);
            QPalette p = w->palette();
            p.setColor(QPalette::Base, QColor(166, 202, 240));
            w->setPalette(p);
        } else if (e->type() == QEvent::FocusOut && isEditBox(o)) {
            auto *w = static_cast<QWidget *>(o);
            w->setPalette(QPalette());
        } else if (m_enter && e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            // A focused button takes Enter as a press even when it is not an auto-default one
            // (those are off so that Enter on a check box never accepts the whole dialog).
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
                // Consuming the key here keeps Enter on a focused button from also reaching the
                // dialog.
                if (auto *b = qobject_cast<QPushButton *>(o); b && b->isEnabled() && b->isVisible() && !b->autoDefault()) {
                    b->click();
                    return true;
                }
            }
            // Memo boxes keep Enter for new lines; other edit boxes pass focus on.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier
                && isEditBox(o) && !qobject_cast<QPlainTextEdit *>(o) && !qobject_cast<QTextEdit *>(o)) {
                auto *w = static_cast<QWidget *>(o);
                if (QWidget *top = w->window()) {
                    QWidget *next = w->nextInFocusChain();
                    // Skips controls that take no Tab focus or are hidden or disabled; reaching w
                    // again means the chain wrapped with no candidate.
                    while (next && next != w && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()))
                        next = next->nextInFocusChain();
                    // A next control outside this window is not taken, and the key then goes on to
                    // the box.
                    if (next && next != w && top->isAncestorOf(next)) {
                        next->setFocus(Qt::TabFocusReason);
                        return true;
                    }
                }
            }
        }
        return false;
    }

private:
    bool m_enter;
};

void installRecursively(QWidget *w, ConventionFilter *f)
{
    // findChildren searches the whole tree, but only children existing now get the filter, so
    // controls added later are neither shaded nor moved on from.
    for (QWidget *c : w->findChildren<QWidget *>())
        if (isEditBox(c) || qobject_cast<QPushButton *>(c)) c->installEventFilter(f);
}

} // namespace

void applyDialogConventions(QWidget *w, bool enterMovesOn)
{
    auto *f = new ConventionFilter(w, enterMovesOn);
    installRecursively(w, f);
}

MiraDialog::MiraDialog(const QString &name, QWidget *parent, PlacementMode mode, bool enterMovesOn)
    : QDialog(parent), m_mode(mode), m_enterMovesOn(enterMovesOn)
{
    setObjectName(name);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void MiraDialog::showEvent(QShowEvent *e)
{
    // Done once, so a dialog shown again keeps its place and the filter is never installed twice.
    if (!m_shown) {
        m_shown = true;
        applyFontSize(this);
        applyDialogConventions(this, m_enterMovesOn);
        if (m_mode == PlacementMode::Position) RestoreWindowPosition(this, programIni());
        else if (m_mode == PlacementMode::Full) RestoreWindowPlacement(this, programIni());
    }
    QDialog::showEvent(e);
}

void MiraDialog::done(int r)
{
    // Every close through done, whether accept, reject or Escape, writes the placement back.
    if (m_mode == PlacementMode::Position) SaveWindowPosition(this, programIni());
    else if (m_mode == PlacementMode::Full) SaveWindowPlacement(this, programIni());
    QDialog::done(r);
}
