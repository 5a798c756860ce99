#include "widgets/Controls.h"

#include <QFrame>
#include <QLineEdit>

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
        const int pos = edit->cursorPosition();
        edit->setText(fixed);
        edit->setCursorPosition(pos);
    });
}
