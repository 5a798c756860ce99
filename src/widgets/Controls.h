#pragma once
// Small conventions of single controls that several windows share.
class QFrame;
class QLineEdit;
class QString;
class QWidget;

// A raised panel, as the main window's pages frame their parts.
QFrame *raisedPanel(QWidget *parent = nullptr);

// Turns what the user types into capitals (or small letters) as it is typed, keeping the caret.
enum class LetterCase { Upper, Lower };
void forceCase(QLineEdit *edit, LetterCase letters = LetterCase::Upper);

// An edit box (line edit, editable combo box or memo) for a stored field takes at most the
// field's width from the table layouts, so an over-long text never reaches the store.
void limitToField(QWidget *box, const QString &table, const QString &field);
