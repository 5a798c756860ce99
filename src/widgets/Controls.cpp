/*
 * Helpers that set up one control each: a raised frame, a line edit that turns typed text into one
 * letter case, and an edit box held to a stored field's width.
 */
#include "widgets/Controls.h"

#include "store/Schema.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

QFrame *raisedPanel(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

void forceCase(QLineEdit *edit, LetterCase letters)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, letters](const QString &typed) {
        const QString fixed = letters == LetterCase::Upper ? typed.toUpper() : typed.toLower();
        if (fixed == typed) return;
        // setText moves the caret to the end, so the position read before it is put back
        // afterwards.
        const int pos = edit->cursorPosition();
        edit->setText(fixed);
        edit->setCursorPosition(pos);
    });
}

void limitToField(QWidget *box, const QString &table, const QString &field)
{
    const int width = store::maxLengthFor(table, field);
    Q_ASSERT_X(store::tableDef(table) && store::tableDef(table)->field(field), "limitToField", "no such field");
    // A width of zero or less leaves the box unlimited.
    if (width <= 0) return;
    if (auto *e = qobject_cast<QLineEdit *>(box)) {
        e->setMaxLength(width);
    } else if (auto *c = qobject_cast<QComboBox *>(box)) {
        if (c->lineEdit()) c->lineEdit()->setMaxLength(width);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(box)) {
        // A memo box has no length of its own: a paste past the width is cut back.
        QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, width] {
            const QString t = m->toPlainText();
            if (t.size() <= width) return;
            // setPlainText raises textChanged again, and that pass returns at once because the
            // text now fits.
            m->setPlainText(t.left(width));
            m->moveCursor(QTextCursor::End);
        });
    }
}
